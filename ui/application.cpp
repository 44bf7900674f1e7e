#include "ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <string_view>

QString ApplicationTitleFor(const QString& ProgramPath)
{
    QString Name = QFileInfo(ProgramPath).fileName();
    if (qsizetype Dot = Name.indexOf(u'.'); Dot >= 0)
        Name.truncate(Dot);
    if (Name.isEmpty())
        return Name;
    // The first character stays as it is, a surrogate pair taken whole.
    qsizetype First = Name.at(0).isHighSurrogate() && Name.size() > 1 ? 2 : 1;
    return Name.left(First) + Name.mid(First).toLower();
}

void InitializeApplication()
{
    QCoreApplication::setApplicationName(ApplicationTitleFor(QCoreApplication::applicationFilePath()));
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

std::string ErrorBoxText(const std::string& Message)
{
    if (Message.empty())
        return Message;
    // Step back over UTF-8 continuation bytes to the start of the last character.
    std::size_t Last = Message.size() - 1;
    while (Last > 0 && (static_cast<unsigned char>(Message[Last]) & 0xC0) == 0x80)
        --Last;
    // char_traits<char> compares as unsigned char, so a multi-byte character is greater.
    bool Greater = std::string_view(Message).substr(Last).compare(".") > 0;
    return Greater ? Message + "." : Message;
}

void ShowException(const std::exception& Failure)
{
    QMessageBox Box(QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(ErrorBoxText(Failure.what())),
                    QMessageBox::Ok, QApplication::activeWindow());
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

void HandleEvent(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Failure) {
        ShowException(Failure);
    }
}

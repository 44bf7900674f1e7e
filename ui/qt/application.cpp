#include "ui/qt/application.h"

#include "ui/application_title.h"
#include "ui/error_box_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextEdit>
#include <QTranslator>

bool LoadToolkitTranslation()
{
    // Installed once and kept for the life of the program.
    static QTranslator* Japanese = nullptr;
    if (Japanese)
        return true;
    // Sizes and dates follow the application's locale, translated or not.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (!Translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Translator;
        return false;
    }
    QCoreApplication::installTranslator(Translator);
    Japanese = Translator;
    return true;
}

void InitializeApplication()
{
    LoadToolkitTranslation();
    const QByteArray ProgramPath = QCoreApplication::applicationFilePath().toUtf8();
    QCoreApplication::setApplicationName(QString::fromStdString(ApplicationTitleFor(ProgramPath.toStdString())));
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

namespace {

// What the two boxes' icons say, for a screen reader, which reads the box's title and text
// but cannot see the icon that tells an error from a note.
constexpr char16_t ErrorBoxDescription[] = u"エラー";
constexpr char16_t NoteBoxDescription[] = u"警告";

// Qt's part for a box's details takes no focus and has no name: the keyboard could not
// reach the list to read or copy it, nor a screen reader tell what it is.
void ReachableByKeyboard(QTextEdit* Details)
{
    if (!Details)
        return;
    Details->setAccessibleName(QString::fromUtf8(ListDetailsName.data(), qsizetype(ListDetailsName.size())));
    Details->setFocusPolicy(Qt::StrongFocus);
    Details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ShowBox(QMessageBox::Icon Icon, const std::string& Text, const std::string& Details)
{
    QMessageBox Box(Icon, ApplicationTitle(), QString::fromUtf8(Text), QMessageBox::Ok, QApplication::activeWindow());
    Box.setAccessibleDescription(
        QString::fromUtf16(Icon == QMessageBox::Critical ? ErrorBoxDescription : NoteBoxDescription));
    Box.setTextFormat(Qt::PlainText);
    if (!Details.empty()) {
        Box.setDetailedText(QString::fromUtf8(Details));
        ReachableByKeyboard(Box.findChild<QTextEdit*>());
    }
    Box.exec();
}

}  // namespace

void ShowErrorBox(const std::string& Text, const std::string& Details)
{
    ShowBox(QMessageBox::Critical, Text, Details);
}

void ShowException(const std::exception& Failure)
{
    ShowErrorBox(ErrorBoxText(Failure.what()));
}

void ShowNoteBox(const std::string& Text, const std::string& Details)
{
    ShowBox(QMessageBox::Warning, Text, Details);
}

void HandleEvent(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Failure) {
        ShowException(Failure);
    }
}

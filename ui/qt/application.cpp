/*
 * Sets up the application object's title and texts and shows messages and failures in modal boxes.
 * InitializeApplication needs an existing QApplication, since the program path and the translator
 * depend on it. The title it stores as the application name later captions the boxes. A handler's
 * exception goes from HandleEvent through ShowException and ShowErrorBox to ShowBox.
 */
#include "ui/qt/application.h"

#include "ui/application_title.h"
#include "ui/error_box_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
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
    // Japanese is set only after a successful load, so a failed call installs nothing and a later
    // call tries again; the locale set above stays either way.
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

void ShowBox(QMessageBox::Icon Icon, const std::string& Text, const std::string& Details)
{
    QMessageBox Box(Icon, ApplicationTitle(), QString::fromUtf8(Text), QMessageBox::Ok, QApplication::activeWindow());
    // With the automatic format, a text holding angle brackets could be drawn as rich text.
    Box.setTextFormat(Qt::PlainText);
    if (!Details.empty())
        Box.setDetailedText(QString::fromUtf8(Details));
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

// The exception ends here and the caller goes on as if Handler had returned; a caller that needs
// to know must record the failure inside Handler, as RunExtractHere does.
void HandleEvent(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Failure) {
        ShowException(Failure);
    }
}

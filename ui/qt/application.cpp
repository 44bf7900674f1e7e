#include "ui/qt/application.h"

#include "ui/application_title.h"
#include "ui/error_box_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>
#include <QTranslator>

#include <algorithm>
#include <string_view>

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

// QMessageBox wraps its text by itself, between any two Japanese characters, once the box
// would grow wider than half its screen or 500 pixels; the text's lines are broken here
// instead (BrokenForBox), in the label's font, to what the box holds within that width.
QString LaidOutForBox(QMessageBox& Box, const TBoxText& Text)
{
    const auto* Label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics Metrics(Label ? Label->font() : Box.font());
    const QScreen* Screen = Box.screen();
    const int Limit = std::min(Screen ? Screen->availableGeometry().width() / 2 : 500, 500);
    // What the box takes besides its text (icon, margins, spacing), from a text wide enough
    // that the button row is narrower.
    const QString Probe(60, QLatin1Char('x'));
    Box.setText(Probe);
    Box.layout()->activate();
    const int Besides = Box.layout()->totalMinimumSize().width() - Metrics.horizontalAdvance(Probe);
    const TTextWidth WidthOf = [&Metrics](std::string_view Piece) {
        return Metrics.horizontalAdvance(QString::fromUtf8(Piece.data(), qsizetype(Piece.size())));
    };
    // A few pixels of the label's own rounding to spare.
    return QString::fromStdString(BrokenForBox(Text, WidthOf, Limit - Besides - 4));
}

void ShowBox(QMessageBox::Icon Icon, const TBoxText& Text, const std::string& Details)
{
    QMessageBox Box(Icon, ApplicationTitle(), {}, QMessageBox::Ok, QApplication::activeWindow());
    Box.setAccessibleDescription(
        QString::fromUtf16(Icon == QMessageBox::Critical ? ErrorBoxDescription : NoteBoxDescription));
    Box.setTextFormat(Qt::PlainText);
    Box.setText(LaidOutForBox(Box, Text));
    // A screen reader reads the text as it was written, not as its lines fall in the box.
    if (auto* Label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        Label->setAccessibleName(QString::fromStdString(Text.Text));
    if (!Details.empty()) {
        Box.setDetailedText(QString::fromUtf8(Details));
        auto* Field = Box.findChild<QTextEdit*>();
        ReachableByKeyboard(Field);
        // A file a line, however long: the part scrolls sideways rather than break one.
        if (Field)
            Field->setLineWrapMode(QTextEdit::NoWrap);
    }
    Box.exec();
}

}  // namespace

void ShowErrorBox(const TBoxText& Text, const std::string& Details)
{
    ShowBox(QMessageBox::Critical, Text, Details);
}

void ShowException(const std::exception& Failure)
{
    ShowErrorBox({ErrorBoxText(Failure.what()), {}});
}

void ShowNoteBox(const TBoxText& Text, const std::string& Details)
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

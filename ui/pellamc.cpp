/*
 * Builds the fixed-size main window and answers its buttons. The constructor creates and styles
 * the widgets, prepares one file dialog that is used again at each choice, and connects the
 * clicks. Choosing a file puts its path in the name box and makes its folder the current
 * directory. Converting reads the name box and the check box and holds the event loop meanwhile,
 * its status texts coming back through SetStatusText.
 */
#include "ui/pellamc.h"

#include "ui/application.h"
#include "ui/pictures.h"
#include "ui_pellamc.h"

#include "conversion/resource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyledItemDelegate>

// Does not own the form: main points it at a form on its stack and sets it back to null after the
// event loop. It is still null while the form's constructor runs.
TPellam_Main* Pellam_Main = nullptr;

namespace {

constexpr int ClientWidth = 333;
constexpr int ClientHeight = 62;
constexpr int ListItemHeight = 12;

// The form's font, with a Gothic face of the same metrics behind it where the first
// family is not installed.
QFont FormFont()
{
    QFont Font;
    Font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    Font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: the text must fit a window of fixed pixel size whatever the screen's
    // resolution.
    Font.setPixelSize(12);
    // Setting even the default values marks them as chosen, so that a parent's or the
    // application's font cannot fill them in.
    Font.setWeight(QFont::Normal);
    Font.setItalic(false);
    Font.setUnderline(false);
    Font.setStrikeOut(false);
    return Font;
}

// The system's status-bar font, resolved in full so that the form's font does not show
// through it.
QFont StatusBarFont()
{
    QFont Font = QApplication::font("QStatusBar");
    Font.setResolveMask(QFont::AllPropertiesResolved);
    return Font;
}

// Gives every row of a list the same height.
class TFixedRowHeight : public QStyledItemDelegate {
public:
    TFixedRowHeight(int Height, QObject* Parent) : QStyledItemDelegate(Parent), Height(Height) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), Height};
    }

private:
    int Height;
};

// Draws check boxes with the classic 13 x 13 box, so that the box fits a check box that is
// 13 pixels high.
class TClassicCheckBoxStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
    {
        if (Metric == PM_IndicatorWidth || Metric == PM_IndicatorHeight)
            return CheckBoxSize;
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }

private:
    static constexpr int CheckBoxSize = 13;
};

}  // namespace

TPellam_Main::TPellam_Main(QWidget* Parent) : QMainWindow(Parent), Form(std::make_unique<Ui::TPellam_Main>())
{
    // Creates the widgets that Form's pointers name, so it comes before any use of them.
    Form->setupUi(this);
    // CustomizeWindowHint drops the default decorations and leaves those listed: there is no
    // maximize button, as the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowIcon(QIcon(QPixmap::fromImage(ApplicationIcon())));
    setFont(FormFont());

    Form->filename->setItemDelegate(new TFixedRowHeight(ListItemHeight, Form->filename));
    Form->FileSelect->setIcon(QIcon(QPixmap::fromImage(FolderGlyph())));
    auto* CheckBoxStyle = new TClassicCheckBoxStyle;
    // QWidget::setStyle does not take ownership, so the form is made the style's parent and
    // deletes it.
    CheckBoxStyle->setParent(this);
    Form->LirraText->setStyle(CheckBoxStyle);

    Form->St->setFont(StatusBarFont());
    SimpleText = new QLabel(Form->St);
    SimpleText->setObjectName(QStringLiteral("SimpleText"));
    // Keeps a file name that holds < or & from being read as markup.
    SimpleText->setTextFormat(Qt::PlainText);
    Form->St->addWidget(SimpleText, 1);
    SimpleText->setText(QString::fromUtf8(CreditLine));

    FileOpen = new QFileDialog(this);
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    FileOpen->setOption(QFileDialog::DontUseNativeDialog);
    FileOpen->setAcceptMode(QFileDialog::AcceptOpen);
    FileOpen->setFileMode(QFileDialog::AnyFile);
    FileOpen->setNameFilters({QStringLiteral("Sorvathリソースファイル(*.fx)"),
                              QStringLiteral("テキストファイル(*.txt)"),
                              QStringLiteral("すべてのファイル(*.*)")});
    FileOpen->selectNameFilter(FileOpen->nameFilters().constFirst());
    // A name typed without a suffix gets this one: GAME becomes GAME.fx.
    FileOpen->setDefaultSuffix(QStringLiteral("fx"));
    FileOpen->setSizeGripEnabled(true);

    // Qt does not support exceptions that pass through its event loop, so both handlers run inside
    // HandleEvent.
    connect(Form->FileSelect, &QPushButton::clicked, this, [this] { HandleEvent([this] { FileSelectClick(); }); });
    connect(Form->Button1, &QPushButton::clicked, this, [this] { HandleEvent([this] { Button1Click(); }); });

    // Uses the window's width and height, so it must follow setFixedSize.
    CentreOnDesktop();
}

TPellam_Main::~TPellam_Main() = default;

QString TPellam_Main::StatusText() const
{
    return SimpleText->text();
}

void TPellam_Main::FileSelectClick()
{
    if (LastChosen.isEmpty())
        FileOpen->setDirectory(QDir::currentPath());
    else
        FileOpen->selectFile(LastChosen);
    // A cancelled dialog leaves LastChosen, the name box and the current directory as they were.
    if (FileOpen->exec() != QDialog::Accepted || FileOpen->selectedFiles().isEmpty())
        return;

    LastChosen = FileOpen->selectedFiles().constFirst();
    Form->filename->setCurrentText(LastChosen);
    // Changes the directory of the whole process: after /data/a.fx is chosen, a typed b.fx means
    // /data/b.fx.
    QDir::setCurrent(QFileInfo(LastChosen).absolutePath());
}

void TPellam_Main::Button1Click()
{
    ConvertResource(QFile::encodeName(Form->filename->currentText()).toStdString(), Form->LirraText->isChecked(),
                    [this](const std::string& Text) { SetStatusText(Text); });
}

void TPellam_Main::SetStatusText(const std::string& Text)
{
    QString Shown = QString::fromUtf8(Text);
    if (Shown == SimpleText->text())
        return;
    SimpleText->setText(Shown);
    // The conversion holds the event loop, so paint the progress text now.
    SimpleText->repaint();
}

void TPellam_Main::CentreOnDesktop()
{
    // The area spans all screens of the virtual desktop, and its origin can be negative, hence the
    // added x and y. On a single 1920 x 1080 screen at 0,0 the window goes to 793,509.
    QRect Desktop = screen()->virtualGeometry();
    move(Desktop.x() + (Desktop.width() - width()) / 2, Desktop.y() + (Desktop.height() - height()) / 2);
}

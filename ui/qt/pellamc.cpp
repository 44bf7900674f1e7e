#include "ui/qt/pellamc.h"

#include "ui/busy_moment.h"
#include "ui/file_to_open.h"
#include "ui/form_layout.h"
#include "ui/qt/accessible_controls.h"
#include "ui/qt/application.h"
#include "ui/qt/desktop_places.h"
#include "ui/qt/file_details.h"
#include "ui/qt/file_dialog_children.h"
#include "ui/qt/pictures.h"
#include "ui/qt/status_line.h"
// uic names setupUi's parameter after the form, which is also the global Pellam_Main.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_pellamc.h"
#pragma GCC diagnostic pop

#include "conversion/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

TPellam_Main* Pellam_Main = nullptr;

namespace {

QString Text(std::string_view Utf8)
{
    return QString::fromUtf8(Utf8.data(), qsizetype(Utf8.size()));
}

// The form's font, with a Gothic face of the same metrics behind it where the first
// family is not installed.
QFont FormFont()
{
    QFont Font;
    Font.setFamilies({Text(FormLayout::FontFamily), Text(FormLayout::FallbackFontFamily)});
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(FormLayout::FontPixelHeight);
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
    TFixedRowHeight(int AHeight, QObject* Parent) : QStyledItemDelegate(Parent), Height(AHeight) {}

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

// Places the form's controls and gives them their texts and tab order. The status bar is
// docked by the main window; of its place only the height is the form's.
void LayOutControls(QWidget* Form)
{
    std::vector<QWidget*> TabChain(FormLayout::Controls.size(), nullptr);
    for (const FormLayout::TControl& Control : FormLayout::Controls) {
        auto* Widget = Form->findChild<QWidget*>(Text(Control.Name));
        if (!Widget)
            qFatal("pellam: the form lacks the control %s of its layout", std::string(Control.Name).c_str());
        if (auto* Bar = qobject_cast<QStatusBar*>(Widget))
            Bar->setFixedHeight(Control.Height);
        else
            Widget->setGeometry(Control.Left, Control.Top, Control.Width, Control.Height);
        if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
            Button->setText(Text(Control.Caption));
        if (!Control.AccessibleName.empty())
            Widget->setAccessibleName(Text(Control.AccessibleName));
        if (!Control.AccessibleDescription.empty())
            Widget->setAccessibleDescription(Text(Control.AccessibleDescription));
        if (Control.TabOrder && std::size_t(*Control.TabOrder) < TabChain.size())
            TabChain[std::size_t(*Control.TabOrder)] = Widget;
    }
    std::erase(TabChain, nullptr);
    for (std::size_t I = 1; I < TabChain.size(); ++I)
        QWidget::setTabOrder(TabChain[I - 1], TabChain[I]);
}

QStringList OpenFilterTexts()
{
    QStringList Texts;
    for (const FormLayout::TFilter& Filter : FormLayout::OpenFilters)
        Texts.append(Text(Filter.Text));
    return Texts;
}

// The patterns of the filter whose text is FilterText, as the form gives them.
QStringList PatternsOf(const QString& FilterText)
{
    for (const FormLayout::TFilter& Filter : FormLayout::OpenFilters)
        if (Text(Filter.Text) == FilterText)
            return Text(Filter.Pattern).split(u';');
    return {};
}

// The local files that a drag carries, as files named on the command line are taken; none
// for anything else (text, a remote address, a folder).
QStringList DraggedFiles(const QMimeData* Data)
{
    if (!Data || !Data->hasUrls())
        return {};
    std::vector<std::string> Named;
    for (const QUrl& Url : Data->urls())
        Named.push_back(Url.isLocalFile() ? Url.toLocalFile().toStdString() : std::string());
    QStringList Files;
    for (const std::string& File : FilesToOpen(Named))
        Files.append(QString::fromStdString(File));
    return Files;
}

}  // namespace

TPellam_Main::TPellam_Main(QWidget* Parent) : QMainWindow(Parent), Form(std::make_unique<Ui::TPellam_Main>())
{
    // Before the first control exists, so that each gets the interface meant for it.
    InstallAccessibleControls();
    Form->setupUi(this);
    setWindowTitle(Text(FormLayout::Caption));
    LayOutControls(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(FormLayout::ClientWidth, FormLayout::ClientHeight);
    setWindowIcon(QIcon(QPixmap::fromImage(ApplicationIcon())));
    setFont(FormFont());

    // An editable box does not draw its placeholder; having one keeps Qt from making the
    // first name added to the empty list the box's text.
    Form->filename->setPlaceholderText(Form->filename->accessibleName());
    Form->filename->setItemDelegate(new TFixedRowHeight(FormLayout::NameListItemHeight, Form->filename));
    Form->filename->setMaxVisibleItems(int(TRecentNames::MostNames));
    Form->FileSelect->setIcon(QIcon(QPixmap::fromImage(FolderGlyph())));
    auto* CheckBoxStyle = new TClassicCheckBoxStyle;
    CheckBoxStyle->setParent(this);
    Form->LirraText->setStyle(CheckBoxStyle);

    Form->St->setFont(StatusBarFont());
    SimpleText = new TStatusLine(Form->St);
    SimpleText->setObjectName(QStringLiteral("SimpleText"));
    Form->St->addWidget(SimpleText, 1);
    SimpleText->ShowText(QString::fromUtf8(CreditLine));

    // A drop anywhere on the window opens the file; the name box would paste its address.
    setAcceptDrops(true);
    Form->filename->lineEdit()->setAcceptDrops(false);
    // The field is what a screen reader lands on when typing: it is read as the box is.
    Form->filename->lineEdit()->setAccessibleName(Form->filename->accessibleName());
    Form->filename->lineEdit()->setAccessibleDescription(Form->filename->accessibleDescription());
    // A list of many files chosen together is longer than a line edit holds by default
    // (32767 characters); cut, it would convert only the files before the cut.
    Form->filename->lineEdit()->setMaxLength(std::numeric_limits<int>::max());

    connect(Form->FileSelect, &QPushButton::clicked, this, [this] { ::HandleEvent([this] { FileSelectClick(); }); });
    connect(Form->Button1, &QPushButton::clicked, this, [this] { Sequence.Press(); });

    CentreOnDesktop();
}

TPellam_Main::~TPellam_Main() = default;

QString TPellam_Main::StatusText() const
{
    return SimpleText->text();
}

void TPellam_Main::FileSelectClick()
{
    const std::unique_ptr<QFileDialog> FileOpen = MakeFileOpen();
    const bool Confirmed = FileOpen->exec() == QDialog::Accepted;
    KeepFileOpenState(*FileOpen);
    QStringList Chosen = FileOpen->selectedFiles();
    if (!Confirmed || Chosen.isEmpty())
        return;
    if (Chosen.size() == 1)
        Chosen.front() = WithDefaultExtension(Chosen.front());
    OpenFiles(Chosen);
}

std::unique_ptr<QFileDialog> TPellam_Main::MakeFileOpen()
{
    auto FileOpen = std::make_unique<QFileDialog>(this);
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    FileOpen->setOption(QFileDialog::DontUseNativeDialog);
    FileOpen->setAcceptMode(QFileDialog::AcceptOpen);
    FileOpen->setFileMode(QFileDialog::AnyFile);
    FileOpen->setNameFilters(OpenFilterTexts());
    FileOpen->selectNameFilter(FileOpenFilter.isEmpty() ? FileOpen->nameFilters().constFirst() : FileOpenFilter);
    FileOpen->setSizeGripEnabled(true);
    ShowFileDetailsInLocale(FileOpen.get());
    FileDialogChildren::ListByPatterns(FileOpen.get(), PatternsOf);
    FileDialogChildren::LetChooseSeveral(FileOpen.get());
    FileDialogChildren::LabelBoxes(FileOpen.get());
    if (!FileOpenState.isEmpty())
        FileOpen->restoreState(FileOpenState);
    if (!FileOpenGeometry.isEmpty())
        FileOpen->restoreGeometry(FileOpenGeometry);
    if (LastChosen.isEmpty())
        FileOpen->setDirectory(QDir::currentPath());
    else
        FileOpen->selectFile(LastChosen);
    return FileOpen;
}

void TPellam_Main::KeepFileOpenState(const QFileDialog& Dialog)
{
    FileOpenFilter = Dialog.selectedNameFilter();
    FileOpenState = Dialog.saveState();
    FileOpenGeometry = Dialog.saveGeometry();
}

// A name chosen without an extension that names no file is taken with the default
// extension, when that names one. Qt's own default suffix would be added even to the
// name of a file that exists (a resource file may be named just "fx").
QString TPellam_Main::WithDefaultExtension(const QString& Selected)
{
    if (QFileInfo::exists(Selected) || !QFileInfo(Selected).suffix().isEmpty())
        return Selected;
    const QString Extended = Selected + u'.' + Text(FormLayout::DefaultExtension);
    return QFileInfo(Extended).isFile() ? Extended : Selected;
}

void TPellam_Main::OpenFile(const QString& Path)
{
    OpenFiles({Path});
}

void TPellam_Main::OpenFiles(const QStringList& Paths)
{
    if (Paths.isEmpty())
        return;
    std::vector<std::string> Named;
    for (const QString& Path : Paths)
        Named.push_back(Path.toStdString());
    const TChosenFiles Chosen = ChosenFilesFor(Named, QDir::currentPath().toStdString());
    LastChosen = QString::fromStdString(Chosen.FirstFullPath);
    Form->filename->setCurrentText(QString::fromStdString(Chosen.BoxText));
    QDir::setCurrent(QString::fromStdString(Chosen.Folder));
}

void TPellam_Main::dragEnterEvent(QDragEnterEvent* Event)
{
    if (!DraggedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TPellam_Main::dragMoveEvent(QDragMoveEvent* Event)
{
    if (!DraggedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TPellam_Main::dropEvent(QDropEvent* Event)
{
    const QStringList Files = DraggedFiles(Event->mimeData());
    if (Files.isEmpty()) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    ::HandleEvent([this, &Files] { OpenFiles(Files); });
}

void TPellam_Main::Button1Click()
{
    Sequence.Button1Click();
}

std::string TPellam_Main::NameBoxText() const
{
    return QFile::encodeName(Form->filename->currentText()).toStdString();
}

bool TPellam_Main::LirraTextChecked() const
{
    return Form->LirraText->isChecked();
}

std::string TPellam_Main::CurrentFolder() const
{
    return QDir::currentPath().toStdString();
}

void TPellam_Main::ListNames(const std::vector<std::string>& Names)
{
    // The list changes under the text without touching it, so that a screen reader hears
    // no change of the name box's text: clear() would empty the field, and the first name
    // added to an empty box would become its text but for the placeholder (constructor).
    QComboBox* Box = Form->filename;
    const QString Typed = Box->currentText();
    while (Box->count() > 0)
        Box->removeItem(Box->count() - 1);
    for (const std::string& Listed : Names)
        Box->addItem(QString::fromStdString(Listed));
    // Even to the index it has, setCurrentIndex would empty the field.
    if (Box->currentIndex() != -1)
        Box->setCurrentIndex(-1);
    if (Box->currentText() != Typed)
        Box->setEditText(Typed);
}

void TPellam_Main::ShowNotConvertedBox(const TListBoxText& Box)
{
    ShowErrorBox(Box.Shown(), Box.Details);
}

void TPellam_Main::ShowNotesBox(const TListBoxText& Box)
{
    ShowNoteBox(Box.Shown(), Box.Details);
}

void TPellam_Main::HandleEvent(const std::function<void()>& Handler)
{
    ::HandleEvent(Handler);
}

void TPellam_Main::WhileBusy(bool& CloseRequested,
                             const std::function<void(const std::function<void()>& Breathe)>& Conversion)
{
    TBusyMoment Busy(CloseRequested);
    Conversion([&Busy] { Busy.Breathe(); });
}

std::unique_ptr<TDesktopPlaces> TPellam_Main::DesktopPlaces(bool& CloseRequested)
{
    return std::make_unique<TSessionBusPlaces>(CloseRequested);
}

bool TPellam_Main::IsActive() const
{
    return isActiveWindow();
}

void TPellam_Main::CloseWindow()
{
    close();
}

void TPellam_Main::ShowStatusText(const std::string& Text)
{
    QString Shown = QString::fromUtf8(Text);
    if (Shown == SimpleText->text())
        return;
    SimpleText->ShowText(Shown);
    // The conversion holds the event loop between its breaths, so paint the text now.
    SimpleText->repaint();
}

void TPellam_Main::CentreOnDesktop()
{
    QRect Desktop = screen()->virtualGeometry();
    move(Desktop.x() + (Desktop.width() - width()) / 2, Desktop.y() + (Desktop.height() - height()) / 2);
}

#include "ui/win32/pellamc.h"

#include "ui/file_to_open.h"
#include "ui/form_layout.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/application.h"
#include "ui/busy_moment.h"
#include "ui/name_box_conversion.h"
#include "ui/progress_display.h"
#include "ui/win32/pictures.h"
#include "ui/win32/resource_ids.h"
#include "conversion/win32/wide_text.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

TPellam_Main* Pellam_Main = nullptr;

namespace {

// The form's controls by the names that the layout gives them.
struct TControlId {
    std::string_view Name;
    int Id;
};

constexpr TControlId ControlIds[] = {
    {"filename", IDC_FILENAME}, {"Button1", IDC_BUTTON1},     {"FileSelect", IDC_FILESELECT},
    {"St", IDC_ST},             {"LirraText", IDC_LIRRATEXT},
};

constexpr int IdOf(std::string_view Name)
{
    for (const TControlId& Control : ControlIds)
        if (Control.Name == Name)
            return Control.Id;
    return 0;
}

// Every control of the shared layout has its place in the form: the build says so when
// one lacks an id here.
static_assert(std::ranges::all_of(FormLayout::Controls,
                                  [](const FormLayout::TControl& Control) { return IdOf(Control.Name) != 0; }),
              "a control of the layout has no id in the Windows form");

// The letter after the "&" of a caption, upper-cased; none when the caption marks none.
std::optional<wchar_t> MnemonicOf(std::wstring_view Caption)
{
    const std::size_t Mark = Caption.find(L'&');
    if (Mark == std::wstring_view::npos || Mark + 1 >= Caption.size())
        return std::nullopt;
    return static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(CharUpperW(
        reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(Caption[Mark + 1])))));
}

std::wstring WindowText(HWND Window)
{
    std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
    return Text;
}

std::wstring CurrentDirectory()
{
    std::wstring Folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    Folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(Folder.size()), Folder.data()));
    return Folder;
}

int ScreenPixelsPerInch()
{
    HDC Screen = GetDC(nullptr);
    const int PixelsPerInch = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    return PixelsPerInch > 0 ? PixelsPerInch : 96;
}

// The open dialog's filters as GetOpenFileNameW reads them: text and pattern, each ended by
// a zero, and one more zero at the end. The layout's all-files pattern "*" matches every
// name on Windows, as "*.*" does.
std::wstring OpenFilterList()
{
    std::wstring List;
    for (const FormLayout::TFilter& Filter : FormLayout::OpenFilters) {
        List += WideReplacingInvalid(Filter.Text);
        List += L'\0';
        List += WideReplacingInvalid(Filter.Pattern);
        List += L'\0';
    }
    return List;
}

// What the open dialog gives back in Chosen: one file's full path, or for several the
// folder and then each file's name, each ended by a zero, with one more zero at the end.
std::vector<std::wstring> ChosenPaths(const std::vector<wchar_t>& Chosen)
{
    std::vector<std::wstring> Parts;
    for (const wchar_t* Part = Chosen.data(); *Part; Part += std::wcslen(Part) + 1)
        Parts.emplace_back(Part);
    if (Parts.size() <= 1)
        return Parts;
    std::wstring Folder = Parts.front();
    if (Folder.back() != L'\\')
        Folder += L'\\';
    std::vector<std::wstring> Paths;
    for (std::size_t Index = 1; Index < Parts.size(); ++Index)
        Paths.push_back(Folder + Parts[Index]);
    return Paths;
}

// The open dialog writes the names chosen into the caller's buffer, which must hold them
// all: Windows refuses a choice that does not fit (FNERR_BUFFERTOOSMALL) and Wine writes
// past the buffer's end. So the buffer, lCustData's, grows with the selection, as each
// change of it is told and once more before the choice is taken.
UINT_PTR CALLBACK GrowWithTheSelection(HWND Child, UINT Message, WPARAM, LPARAM LParam)
{
    if (Message != WM_NOTIFY)
        return 0;
    auto* Notice = reinterpret_cast<OFNOTIFYW*>(LParam);
    if (Notice->hdr.code != CDN_SELCHANGE && Notice->hdr.code != CDN_FILEOK)
        return 0;
    HWND Dialog = GetParent(Child);
    const LRESULT Names = SendMessageW(Dialog, CDM_GETSPEC, 0, 0);
    const LRESULT Folder = SendMessageW(Dialog, CDM_GETFOLDERPATH, 0, 0);
    if (Names < 0 || Folder < 0)
        return 0;
    // The folder and each name, each ended by a zero, and one more: no longer than the
    // folder and the names as the name field quotes them.
    const std::size_t Needed = std::size_t(Names) + std::size_t(Folder) + 2;
    auto& Buffer = *reinterpret_cast<std::vector<wchar_t>*>(Notice->lpOFN->lCustData);
    if (Needed <= Buffer.size())
        return 0;
    Buffer.assign(2 * Needed, L'\0');
    Notice->lpOFN->lpstrFile = Buffer.data();
    Notice->lpOFN->nMaxFile = static_cast<DWORD>(Buffer.size());
    return 0;
}

std::wstring DroppedFile(HDROP Drop, UINT Index)
{
    std::wstring Name(DragQueryFileW(Drop, Index, nullptr, 0) + 1, L'\0');
    Name.resize(DragQueryFileW(Drop, Index, Name.data(), static_cast<UINT>(Name.size())));
    return Name;
}

// Marks the form busy for as long as it lives.
class TConvertingMark {
public:
    explicit TConvertingMark(bool& ABusy) : Busy(ABusy) { Busy = true; }
    ~TConvertingMark() { Busy = false; }
    TConvertingMark(const TConvertingMark&) = delete;
    TConvertingMark& operator=(const TConvertingMark&) = delete;

private:
    bool& Busy;
};

}  // namespace

// The status bar is docked: its edges at 96 dpi are the client area's left, right and bottom.
static_assert(FormLayout::FindControl("St")->Left == 0 &&
              FormLayout::FindControl("St")->Width == FormLayout::ClientWidth &&
              FormLayout::FindControl("St")->Top + FormLayout::FindControl("St")->Height == FormLayout::ClientHeight);

RECT ScaledPlace(const FormLayout::TControl& Control, int PixelsPerInch)
{
    const auto Scale = [PixelsPerInch](int Pixels) { return MulDiv(Pixels, PixelsPerInch, 96); };
    return RECT{Scale(Control.Left), Scale(Control.Top), Scale(Control.Left + Control.Width),
                Scale(Control.Top + Control.Height)};
}

TPellam_Main::TPellam_Main() : TPellam_Main(ScreenPixelsPerInch())
{
}

TPellam_Main::TPellam_Main(int APixelsPerInch) : PixelsPerInch(APixelsPerInch)
{
    Form = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PELLAM_MAIN), nullptr, FormProcedure,
                              reinterpret_cast<LPARAM>(this));
}

TPellam_Main::~TPellam_Main()
{
    if (Form)
        DestroyWindow(Form);
    for (HICON Icon : {FolderGlyph, BigIcon, SmallIcon})
        if (Icon)
            DestroyIcon(Icon);
    for (HFONT Font : {FormFont, StatusFont})
        if (Font)
            DeleteObject(Font);
}

INT_PTR CALLBACK TPellam_Main::FormProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_INITDIALOG) {
        auto* Self = reinterpret_cast<TPellam_Main*>(LParam);
        SetWindowLongPtrW(Window, DWLP_USER, LParam);
        Self->Form = Window;
        Self->Initialize();
        return TRUE;
    }
    auto* Self = reinterpret_cast<TPellam_Main*>(GetWindowLongPtrW(Window, DWLP_USER));
    return Self ? Self->Respond(Message, WParam, LParam) : FALSE;
}

INT_PTR TPellam_Main::Respond(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_COMMAND:
        Command(LOWORD(WParam), HIWORD(WParam));
        return TRUE;
    case WM_DRAWITEM:
        if (WParam != IDC_FILENAME)
            return FALSE;
        DrawNameListRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
        return TRUE;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(WParam));
        return TRUE;
    case WM_SETCURSOR:
        // Over any of its controls, the window shows the wait cursor while it converts.
        if (!Converting)
            return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetWindowLongPtrW(Form, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CLOSE:
        // A close sent by another program (WM_CLOSE, or the system menu's close, which
        // comes as WM_CLOSE) reaches the form during a conversion's breath: it is kept
        // until the conversion has ended, as a posted one is.
        if (Converting)
            CloseRequested = true;
        else
            DestroyWindow(Form);
        return TRUE;
    case WM_DESTROY:
        Form = nullptr;
        PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

void TPellam_Main::Initialize()
{
    filename = GetDlgItem(Form, IDC_FILENAME);
    Button1 = GetDlgItem(Form, IDC_BUTTON1);
    FileSelect = GetDlgItem(Form, IDC_FILESELECT);
    St = GetDlgItem(Form, IDC_ST);
    LirraText = GetDlgItem(Form, IDC_LIRRATEXT);

    SetWindowTextW(Form, WideReplacingInvalid(FormLayout::Caption).c_str());
    TakeFonts();
    LayOutControls();
    TakePictures();

    // A list of many files chosen together is longer than an edit control lets the user
    // type by default (32767 characters): no limit, so that the list can be typed on.
    SendMessageW(filename, CB_LIMITTEXT, 0, 0);
    SendMessageW(St, SB_SIMPLE, TRUE, 0);
    SetStatusText(CreditLine);
    CheckDlgButton(Form, IDC_LIRRATEXT, BST_UNCHECKED);

    DragAcceptFiles(Form, TRUE);
    SizeAndCentre();
}

int TPellam_Main::Scaled(int Pixels) const
{
    return MulDiv(Pixels, PixelsPerInch, 96);
}

// Every control takes the form's font but the status bar, which keeps the system's.
void TPellam_Main::TakeFonts()
{
    const std::wstring Family = WideReplacingInvalid(FormLayout::FontFamily);
    FormFont = CreateFontW(-Scaled(FormLayout::FontPixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Family.c_str());
    for (HWND Control : {filename, Button1, FileSelect, LirraText})
        SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont), FALSE);

    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0))
        StatusFont = CreateFontIndirectW(&Metrics.lfStatusFont);
    if (StatusFont)
        SendMessageW(St, WM_SETFONT, reinterpret_cast<WPARAM>(StatusFont), FALSE);
}

// Places the controls in pixels, gives them their texts and accessible names, and orders
// them for the Tab key, all from the shared layout.
void TPellam_Main::LayOutControls()
{
    std::vector<std::pair<int, HWND>> TabChain;
    for (const FormLayout::TControl& Control : FormLayout::Controls) {
        HWND Window = GetDlgItem(Form, IdOf(Control.Name));
        if (!Window)  // the form's resource script lacks a control that its ids name
            FatalAppExitW(0, L"The form lacks a control of its layout.");
        const RECT Place = ScaledPlace(Control, PixelsPerInch);
        MoveWindow(Window, Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top, FALSE);
        if (Window == Button1 || Window == LirraText)
            SetWindowTextW(Window, WideReplacingInvalid(Control.Caption).c_str());
        // A picture button draws no text; its text is where screen readers find its name.
        if (Window == FileSelect)
            SetWindowTextW(Window, WideReplacingInvalid(Control.AccessibleName).c_str());
        if (!Control.AccessibleName.empty())
            SetAccessibleName(Window, WideReplacingInvalid(Control.AccessibleName));
        if (Control.TabOrder)
            TabChain.emplace_back(*Control.TabOrder, Window);
    }
    std::sort(TabChain.begin(), TabChain.end());
    HWND Previous = HWND_TOP;
    for (const auto& [Order, Window] : TabChain) {
        SetWindowPos(Window, Previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Previous = Window;
    }

    // The name box's field is as high as the layout says, and each row of its list is
    // NameListItemHeight high. The field's frame around its text is not the same on every
    // system, so the text's height is corrected by what the field is off, until it fits.
    const RECT NamePlace = ScaledPlace(*FormLayout::FindControl("filename"), PixelsPerInch);
    const LONG Wanted = NamePlace.bottom - NamePlace.top;
    LRESULT TextHeight = SendMessageW(filename, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int Round = 0; Round < 4 && TextHeight > 0; ++Round) {
        RECT Field{};
        GetWindowRect(filename, &Field);
        const LONG Off = Wanted - (Field.bottom - Field.top);
        if (Off == 0)
            break;
        TextHeight += Off;
        SendMessageW(filename, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), TextHeight);
    }
    SendMessageW(filename, CB_SETITEMHEIGHT, 0, Scaled(FormLayout::NameListItemHeight));
    SendMessageW(filename, CB_SETMINVISIBLE, TRecentNames::MostNames, 0);
    SizeNameList();
}

// The drop-down list is as high as its rows, and one row high when it has none: the
// combo box's window reaches down over the list it drops, and an empty list takes all of
// that height.
void TPellam_Main::SizeNameList()
{
    const LRESULT Count = SendMessageW(filename, CB_GETCOUNT, 0, 0);
    const int Rows = static_cast<int>(std::max<LRESULT>(Count, 1));
    const RECT Place = ScaledPlace(*FormLayout::FindControl("filename"), PixelsPerInch);
    constexpr int ListBorders = 2;
    const int Height = Place.bottom - Place.top + Rows * Scaled(FormLayout::NameListItemHeight) + ListBorders;
    SetWindowPos(filename, nullptr, 0, 0, Place.right - Place.left, Height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TPellam_Main::TakePictures()
{
    HINSTANCE Program = GetModuleHandleW(nullptr);
    BigIcon = ApplicationIcon(Program, GetSystemMetrics(SM_CXICON));
    SmallIcon = ApplicationIcon(Program, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(Form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
    SendMessageW(Form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
    FolderGlyph = ::FolderGlyph(Program);
    SendMessageW(FileSelect, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(FolderGlyph));
}

void TPellam_Main::DrawNameListRow(const DRAWITEMSTRUCT& Row) const
{
    if (Row.itemID == static_cast<UINT>(-1))
        return;
    const bool Selected = (Row.itemState & ODS_SELECTED) != 0;
    FillRect(Row.hDC, &Row.rcItem, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    std::wstring Text(static_cast<std::size_t>(SendMessageW(filename, CB_GETLBTEXTLEN, Row.itemID, 0)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(
        SendMessageW(filename, CB_GETLBTEXT, Row.itemID, reinterpret_cast<LPARAM>(Text.data()))));
    RECT Place = Row.rcItem;
    Place.left += Scaled(2);
    const int Mode = SetBkMode(Row.hDC, TRANSPARENT);
    const COLORREF Colour = SetTextColor(Row.hDC, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(Row.hDC, Text.c_str(), static_cast<int>(Text.size()), &Place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(Row.hDC, Colour);
    SetBkMode(Row.hDC, Mode);
    if (Row.itemState & ODS_FOCUS)
        DrawFocusRect(Row.hDC, &Row.rcItem);
}

void TPellam_Main::SizeAndCentre()
{
    RECT Frame{0, 0, Scaled(FormLayout::ClientWidth), Scaled(FormLayout::ClientHeight)};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongPtrW(Form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Form, GWL_EXSTYLE)));
    const int Width = Frame.right - Frame.left;
    const int Height = Frame.bottom - Frame.top;
    const int Left = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - Width) / 2;
    const int Top = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - Height) / 2;
    SetWindowPos(Form, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TPellam_Main::PressedByMnemonic(const MSG& Message)
{
    if (Message.message != WM_SYSCHAR || !Form || (Message.hwnd != Form && !IsChild(Form, Message.hwnd)))
        return false;
    const std::optional<wchar_t> Mnemonic =
        MnemonicOf(WideReplacingInvalid(FormLayout::FindControl("Button1")->Caption));
    const auto Pressed = static_cast<wchar_t>(
        reinterpret_cast<std::uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(Message.wParam))));
    if (!Mnemonic || Pressed != *Mnemonic || !IsWindowEnabled(Button1))
        return false;
    Command(IDC_BUTTON1, BN_CLICKED);
    return true;
}

void TPellam_Main::Command(WORD Control, WORD Notification)
{
    // Enter and Escape come as IDOK and IDCANCEL from the dialog manager: the form has no
    // default or cancel button, so they do nothing.
    if (Notification != BN_CLICKED)
        return;
    if (Control == IDC_BUTTON1) {
        HandleEvent(Form, [this] { Button1Click(); });
        // A close asked for during the conversion is carried out now that it has ended,
        // and after its error box, if it failed.
        if (std::exchange(CloseRequested, false))
            PostMessageW(Form, WM_CLOSE, 0, 0);
    } else if (Control == IDC_FILESELECT)
        HandleEvent(Form, [this] { FileSelectClick(); });
}

void TPellam_Main::FileSelectClick()
{
    const std::wstring Filters = OpenFilterList();
    const std::wstring DefaultExtension = WideReplacingInvalid(FormLayout::DefaultExtension);
    const std::wstring Folder = CurrentDirectory();
    std::vector<wchar_t> Chosen(32768, L'\0');
    OPENFILENAMEW FileOpen{};
    for (;;) {
        std::copy_n(LastChosen.begin(), std::min(LastChosen.size(), Chosen.size() - 1), Chosen.begin());
        FileOpen = OPENFILENAMEW{};
        FileOpen.lStructSize = sizeof FileOpen;
        FileOpen.hwndOwner = Form;
        FileOpen.lpstrFilter = Filters.c_str();
        FileOpen.nFilterIndex = FilterIndex;
        FileOpen.lpstrFile = Chosen.data();
        FileOpen.nMaxFile = static_cast<DWORD>(Chosen.size());
        FileOpen.lpstrInitialDir = LastChosen.empty() ? Folder.c_str() : nullptr;
        FileOpen.lpstrDefExt = DefaultExtension.c_str();
        FileOpen.lpfnHook = GrowWithTheSelection;
        FileOpen.lCustData = reinterpret_cast<LPARAM>(&Chosen);
        // No OFN_NOCHANGEDIR: the chosen file's folder becomes the current directory.
        FileOpen.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK;
        if (GetOpenFileNameW(&FileOpen))
            break;
        // The dialog makes each folder it shows current; a cancelled choice changes nothing.
        SetCurrentDirectoryW(Folder.c_str());
        // A choice typed so long that it outgrew the buffer after the last change of the
        // selection is asked for again, with room for it, rather than lost.
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL)
            return;
        Chosen.assign(4 * Chosen.size(), L'\0');
    }

    FilterIndex = FileOpen.nFilterIndex;
    OpenFiles(ChosenPaths(Chosen));
}

void TPellam_Main::OpenFiles(const std::vector<std::wstring>& Paths)
{
    if (Paths.empty())
        return;
    std::vector<std::string> Named;
    for (const std::wstring& Path : Paths)
        Named.push_back(Utf8ReplacingInvalid(Path));
    const TChosenFiles Chosen = ChosenFilesFor(Named, Utf8ReplacingInvalid(CurrentDirectory()));
    LastChosen = WideReplacingInvalid(Chosen.FirstFullPath);
    SetWindowTextW(filename, WideReplacingInvalid(Chosen.BoxText).c_str());
    SetCurrentDirectoryW(WideReplacingInvalid(Chosen.Folder).c_str());
}

void TPellam_Main::OpenFile(const std::wstring& Path)
{
    OpenFiles({Path});
}

void TPellam_Main::DropFiles(HDROP Drop)
{
    std::vector<std::string> Named;
    const UINT Count = DragQueryFileW(Drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT Index = 0; Index < Count; ++Index)
        Named.push_back(Utf8ReplacingInvalid(DroppedFile(Drop, Index)));
    DragFinish(Drop);

    std::vector<std::wstring> Files;
    for (const std::string& File : FilesToOpen(Named))
        Files.push_back(WideReplacingInvalid(File));
    HandleEvent(Form, [this, &Files] { OpenFiles(Files); });
}

void TPellam_Main::Button1Click()
{
    TNameBoxOutcome Outcome;
    {
        TBusyMoment Busy(CloseRequested);
        const TConvertingMark Mark(Converting);
        TProgressDisplay Display([this](const std::string& Text) { SetStatusText(Text); },
                                 [this, &Busy] {
                                     Busy.Breathe();
                                     return CloseRequested;
                                 });
        const bool WrapLines = IsDlgButtonChecked(Form, IDC_LIRRATEXT) == BST_CHECKED;
        Outcome = ConvertNameBox(Utf8ReplacingInvalid(WindowText(filename)), WrapLines, Display);
    }
    if (!Outcome.Status.empty())
        SetStatusText(Outcome.Status);
    RememberConverted(Outcome.Converted);
    if (!Outcome.NotConverted.Text.empty())
        ShowErrorBox(Form, Outcome.NotConverted.Text, Outcome.NotConverted.Details);
    if (!Outcome.Notes.Text.empty())
        ShowNoteBox(Form, Outcome.Notes.Text, Outcome.Notes.Details);
}

// The name box lists each file by its full path, so that it names the same file after the
// dialog has made another folder current. The typed text stays as it is.
void TPellam_Main::RememberConverted(const std::vector<std::string>& Names)
{
    if (Names.empty())
        return;
    const std::string Folder = Utf8ReplacingInvalid(CurrentDirectory());
    Recent.AddEach(Names, [&Folder](const std::string& Name) { return ChosenFileFor(Name, Folder).FullPath; });
    const std::wstring Typed = WindowText(filename);
    SendMessageW(filename, CB_RESETCONTENT, 0, 0);
    for (const std::string& Listed : Recent.Names())
        SendMessageW(filename, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideReplacingInvalid(Listed).c_str()));
    SetWindowTextW(filename, Typed.c_str());
    SizeNameList();
}

void TPellam_Main::SetStatusText(const std::string& Text)
{
    std::wstring Shown = WideReplacingInvalid(Text);
    if (Shown == StatusShown)
        return;
    StatusShown = std::move(Shown);
    SendMessageW(St, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(StatusShown.c_str()));
    // The conversion holds the message loop, so paint the progress text now.
    UpdateWindow(St);
}

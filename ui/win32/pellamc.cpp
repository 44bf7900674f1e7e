#include "ui/win32/pellamc.h"

// The form's messages and events: the buttons, drops, the close, and its part in the
// convert sequence. Its layout is in pellamc_layout.cpp, the open dialog in open_dialog.cpp.
#include "front_end/win32/wide_text.h"
#include "ui/busy_moment.h"
#include "ui/file_to_open.h"
#include "ui/form_layout.h"
#include "ui/win32/application.h"
#include "ui/win32/resource_ids.h"

#include "conversion/resource.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

TPellam_Main* Pellam_Main = nullptr;

namespace {

// The letter after the "&" of a caption, upper-cased; none when the caption marks none.
std::optional<wchar_t> MnemonicOf(std::wstring_view Caption)
{
    const std::size_t Mark = Caption.find(L'&');
    if (Mark == std::wstring_view::npos || Mark + 1 >= Caption.size())
        return std::nullopt;
    return static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(
        CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(Caption[Mark + 1])))));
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

std::wstring DroppedFile(HDROP Drop, UINT Index)
{
    std::wstring Name(DragQueryFileW(Drop, Index, nullptr, 0) + 1, L'\0');
    Name.resize(DragQueryFileW(Drop, Index, Name.data(), static_cast<UINT>(Name.size())));
    return Name;
}

}  // namespace

TPellam_Main::TPellam_Main() : TPellam_Main(ScreenPixelsPerInch()) {}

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
    if (Message == TShellTaskbar::ButtonCreatedMessage()) {
        Taskbar.ButtonCreated();
        return TRUE;
    }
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
        if (!Sequence.Converting())
            return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetWindowLongPtrW(Form, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CLOSE:
        // A close sent by another program (WM_CLOSE, or the system menu's close, which
        // comes as WM_CLOSE) reaches the form during a conversion's breath: it is kept
        // until the conversion has ended, as a posted one is.
        if (Sequence.MayCloseNow())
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
    ShowStatusText(CreditLine);
    CheckDlgButton(Form, IDC_LIRRATEXT, BST_UNCHECKED);

    DragAcceptFiles(Form, TRUE);
    SizeAndCentre();
}

bool TPellam_Main::PressedByMnemonic(const MSG& Message)
{
    if (Message.message != WM_SYSCHAR || !Form || (Message.hwnd != Form && !IsChild(Form, Message.hwnd)))
        return false;
    const std::optional<wchar_t> Mnemonic =
        MnemonicOf(WideReplacingInvalid(FormLayout::FindControl("Button1")->Caption));
    const auto Pressed =
        static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(Message.wParam))));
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
    if (Control == IDC_BUTTON1)
        Sequence.Press();
    else if (Control == IDC_FILESELECT)
        ::HandleEvent(Form, [this] { FileSelectClick(); });
}

void TPellam_Main::FileSelectClick()
{
    if (const auto Chosen = FileOpen.Execute(Form))
        OpenFiles(*Chosen);
}

void TPellam_Main::Button1Click()
{
    Sequence.Button1Click();
}

void TPellam_Main::OpenFiles(const std::vector<std::wstring>& Paths)
{
    if (Paths.empty())
        return;
    std::vector<std::string> Named;
    for (const std::wstring& Path : Paths)
        Named.push_back(Utf8ReplacingInvalid(Path));
    const TChosenFiles Chosen = ChosenFilesFor(Named, Utf8ReplacingInvalid(CurrentDirectory()));
    FileOpen.LastChosen = WideReplacingInvalid(Chosen.FirstFullPath);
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
    ::HandleEvent(Form, [this, &Files] { OpenFiles(Files); });
}

std::string TPellam_Main::NameBoxText() const
{
    return Utf8ReplacingInvalid(WindowText(filename));
}

bool TPellam_Main::LirraTextChecked() const
{
    return IsDlgButtonChecked(Form, IDC_LIRRATEXT) == BST_CHECKED;
}

std::string TPellam_Main::CurrentFolder() const
{
    return Utf8ReplacingInvalid(CurrentDirectory());
}

void TPellam_Main::ListNames(const std::vector<std::string>& Names)
{
    const std::wstring Typed = WindowText(filename);
    SendMessageW(filename, CB_RESETCONTENT, 0, 0);
    for (const std::string& Listed : Names)
        SendMessageW(filename, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideReplacingInvalid(Listed).c_str()));
    SetWindowTextW(filename, Typed.c_str());
    SizeNameList();
}

void TPellam_Main::ShowNotConvertedBox(const TListBoxText& Box)
{
    ShowErrorBox(Form, Box.Shown(), Box.Details);
}

void TPellam_Main::ShowNotesBox(const TListBoxText& Box)
{
    ShowNoteBox(Form, Box.Shown(), Box.Details);
}

void TPellam_Main::HandleEvent(const std::function<void()>& Handler)
{
    ::HandleEvent(Form, Handler);
}

void TPellam_Main::WhileBusy(bool& CloseRequested,
                             const std::function<void(const std::function<void()>& Breathe)>& Conversion)
{
    TBusyMoment Busy(CloseRequested);
    Conversion([&Busy] { Busy.Breathe(); });
}

// The task bar has no cancel of its own: CloseRequested is set by a close alone.
std::unique_ptr<TDesktopPlaces> TPellam_Main::DesktopPlaces(bool&)
{
    return std::make_unique<TTaskbarPlaces>(Taskbar, Form);
}

bool TPellam_Main::IsActive() const
{
    return Form && GetForegroundWindow() == Form;
}

void TPellam_Main::CloseWindow()
{
    // Through the message, as any other close, so that the form is destroyed by its own
    // procedure once the press has returned.
    PostMessageW(Form, WM_CLOSE, 0, 0);
}

void TPellam_Main::ShowStatusText(const std::string& Text)
{
    std::wstring Shown = WideReplacingInvalid(Text);
    if (Shown == StatusShown)
        return;
    StatusShown = std::move(Shown);
    SendMessageW(St, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(StatusShown.c_str()));
    // The conversion holds the message loop, so paint the progress text now.
    UpdateWindow(St);
}

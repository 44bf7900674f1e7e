// The Windows form as the program builds it: places, styles, fonts, texts and tab order,
// in numbers and texts of the tests' own; conversions by Button1Click; files opened from the command
// line or a drop; and failures in the error box.
#include "ui/win32/pellamc.h"

#include "front_end/win32/wide_text.h"
#include "tests/ui/win32/window_test_support.h"
#include "ui/win32/application.h"
#include "ui/win32/message_box.h"
#include "ui/win32/resource_ids.h"

#include "conversion/resource.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

int ScreenDpi()
{
    HDC Screen = GetDC(nullptr);
    const int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    return Dpi;
}

// Where each control lies in the client area at a screen density, in pixels (left, top,
// right, bottom), and the client area's size: numbers of their own, so that a wrong one in
// the shared layout shows here too.
struct TScreenCase {
    int Dpi;
    int ClientWidth;
    int ClientHeight;
    int FontPixels;  // the form's font and the name list's items
    std::array<std::pair<int, RECT>, 5> Places;
};

constexpr TScreenCase ScreenCases[] = {
    {96,
     333,
     62,
     12,
     {{{IDC_FILENAME, {4, 4, 253, 24}},
       {IDC_BUTTON1, {280, 4, 329, 25}},
       {IDC_FILESELECT, {256, 4, 277, 25}},
       {IDC_ST, {0, 43, 333, 62}},
       {IDC_LIRRATEXT, {8, 28, 261, 41}}}}},
    {120,
     416,
     78,
     15,
     {{{IDC_FILENAME, {5, 5, 316, 30}},
       {IDC_BUTTON1, {350, 5, 411, 31}},
       {IDC_FILESELECT, {320, 5, 346, 31}},
       {IDC_ST, {0, 54, 416, 78}},
       {IDC_LIRRATEXT, {10, 35, 326, 51}}}}},
    {144,
     500,
     93,
     18,
     {{{IDC_FILENAME, {6, 6, 380, 36}},
       {IDC_BUTTON1, {420, 6, 494, 38}},
       {IDC_FILESELECT, {384, 6, 416, 38}},
       {IDC_ST, {0, 65, 500, 93}},
       {IDC_LIRRATEXT, {12, 42, 392, 62}}}}},
    {168,
     583,
     109,
     21,
     {{{IDC_FILENAME, {7, 7, 443, 42}},
       {IDC_BUTTON1, {490, 7, 576, 44}},
       {IDC_FILESELECT, {448, 7, 485, 44}},
       {IDC_ST, {0, 75, 583, 109}},
       {IDC_LIRRATEXT, {14, 49, 457, 72}}}}},
};

const TScreenCase* ScreenCaseAt(int Dpi)
{
    for (const TScreenCase& Case : ScreenCases)
        if (Case.Dpi == Dpi)
            return &Case;
    return nullptr;
}

// The case of this screen's density; the tests run on a screen of one of them.
const TScreenCase& ThisScreen()
{
    const TScreenCase* Case = ScreenCaseAt(ScreenDpi());
    if (!Case)
        ADD_FAILURE() << "the screen has " << ScreenDpi() << " dpi, a density with no case here";
    return Case ? *Case : ScreenCases[0];
}

void ExpectPlace(const RECT& Place, const RECT& Expected)
{
    EXPECT_EQ(Place.left, Expected.left);
    EXPECT_EQ(Place.top, Expected.top);
    EXPECT_EQ(Place.right, Expected.right);
    EXPECT_EQ(Place.bottom, Expected.bottom);
}

LOGFONTW FontOf(HWND Control)
{
    LOGFONTW Font{};
    const auto Handle = reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0));
    GetObjectW(Handle ? static_cast<HGDIOBJ>(Handle) : GetStockObject(SYSTEM_FONT), sizeof Font, &Font);
    return Font;
}

LONG_PTR StyleOf(HWND Window)
{
    return GetWindowLongPtrW(Window, GWL_STYLE);
}

std::wstring StatusText(HWND Bar)
{
    // In simple mode, part 0 is the simple text.
    const auto Length = LOWORD(SendMessageW(Bar, SB_GETTEXTLENGTHW, 0, 0));
    std::wstring Text(std::size_t(Length) + 1, L'\0');
    SendMessageW(Bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(Text.data()));
    Text.resize(std::size_t(Length));
    return Text;
}

std::wstring CurrentDirectory()
{
    std::wstring Folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    Folder.resize(GetCurrentDirectoryW(DWORD(Folder.size()), Folder.data()));
    return Folder;
}

bool SameFolder(const std::filesystem::path& A, const std::filesystem::path& B)
{
    return std::filesystem::equivalent(A, B);
}

// A drop of Files, as the shell hands it to a window that accepts files.
HDROP DropOf(const std::vector<std::wstring>& Files)
{
    std::size_t Characters = 1;
    for (const std::wstring& File : Files)
        Characters += File.size() + 1;
    HGLOBAL Memory = GlobalAlloc(GHND, sizeof(DROPFILES) + Characters * sizeof(wchar_t));
    auto* Drop = static_cast<DROPFILES*>(GlobalLock(Memory));
    Drop->pFiles = sizeof(DROPFILES);
    Drop->fWide = TRUE;
    auto* Names = reinterpret_cast<wchar_t*>(Drop + 1);
    for (const std::wstring& File : Files) {
        std::memcpy(Names, File.c_str(), (File.size() + 1) * sizeof(wchar_t));
        Names += File.size() + 1;
    }
    GlobalUnlock(Memory);
    return static_cast<HDROP>(Memory);
}

class PellamcTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartFolder = CurrentDirectory();
        Form = std::make_unique<TPellam_Main>();
        ASSERT_NE(Form->Handle(), nullptr) << "the form was not made from its resource";
    }

    void TearDown() override
    {
        Form.reset();
        // The form ends the message loop when it goes; the next test's boxes need one.
        MSG Quit;
        PeekMessageW(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        SetCurrentDirectoryW(StartFolder.c_str());
    }

    HWND Control(int Id) const { return GetDlgItem(Form->Handle(), Id); }

    RECT PlaceInClientArea(HWND Window) const
    {
        RECT Place{};
        GetWindowRect(Window, &Place);
        MapWindowPoints(nullptr, Form->Handle(), reinterpret_cast<POINT*>(&Place), 2);
        return Place;
    }

    std::wstring StartFolder;
    std::unique_ptr<TPellam_Main> Form;
};

TEST_F(PellamcTest, ControlsSitWhereTheLayoutPutsThemScaledToTheScreen)
{
    for (const auto& [Id, Expected] : ThisScreen().Places) {
        SCOPED_TRACE(Id);
        HWND Window = Control(Id);
        ASSERT_NE(Window, nullptr);
        ExpectPlace(PlaceInClientArea(Window), Expected);
    }
}

// The form built as for screens of other densities. At 144 dpi the status bar's top, 64.5,
// and its height, 28.5, both round up, and at 168 dpi its top, 75.25, and height, 33.25,
// both round down: scaled apart, the bar would overrun the client area's bottom by a pixel
// or stop a pixel short of it.
class PellamcDpiTest : public testing::TestWithParam<TScreenCase> {
protected:
    void TearDown() override
    {
        MSG Quit;
        PeekMessageW(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
};

TEST_P(PellamcDpiTest, ControlsMeetAsAt96DpiAndTheStatusBarEndsOnTheClientAreasBottom)
{
    const TScreenCase& Screen = GetParam();
    TPellam_Main Form(Screen.Dpi);
    ASSERT_NE(Form.Handle(), nullptr);

    RECT Client{};
    GetClientRect(Form.Handle(), &Client);
    EXPECT_EQ(Client.right, Screen.ClientWidth);
    EXPECT_EQ(Client.bottom, Screen.ClientHeight);

    const auto PlaceOf = [&Form](int Id) {
        RECT Place{};
        GetWindowRect(GetDlgItem(Form.Handle(), Id), &Place);
        MapWindowPoints(nullptr, Form.Handle(), reinterpret_cast<POINT*>(&Place), 2);
        return Place;
    };
    for (const auto& [Id, Expected] : Screen.Places) {
        SCOPED_TRACE(Id);
        ExpectPlace(PlaceOf(Id), Expected);
    }

    const RECT Bar = PlaceOf(IDC_ST);
    EXPECT_EQ(Bar.left, 0);
    EXPECT_EQ(Bar.right, Client.right);
    EXPECT_EQ(Bar.bottom, Client.bottom) << "the status bar does not end on the client area's bottom";
}

INSTANTIATE_TEST_SUITE_P(Screens, PellamcDpiTest, testing::ValuesIn(ScreenCases),
                         [](const testing::TestParamInfo<TScreenCase>& Info) {
                             return std::to_string(Info.param.Dpi) + "Dpi";
                         });

TEST_F(PellamcTest, FormIsAFixedCentredWindowWithMinimiseButNoMaximise)
{
    RECT Client{};
    GetClientRect(Form->Handle(), &Client);
    EXPECT_EQ(Client.right, ThisScreen().ClientWidth);
    EXPECT_EQ(Client.bottom, ThisScreen().ClientHeight);
    EXPECT_EQ(WindowText(Form->Handle()), L"Sorvath Resource<->Text Converter");

    const LONG_PTR Style = StyleOf(Form->Handle());
    EXPECT_TRUE(Style & WS_CAPTION);
    EXPECT_TRUE(Style & WS_SYSMENU);
    EXPECT_TRUE(Style & WS_MINIMIZEBOX);
    EXPECT_FALSE(Style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(Style & WS_THICKFRAME) << "the border can be dragged";

    RECT Frame{};
    GetWindowRect(Form->Handle(), &Frame);
    const int Across = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2;
    const int Down = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2;
    EXPECT_LE(std::abs((Frame.left + Frame.right) / 2 - Across), 1);
    EXPECT_LE(std::abs((Frame.top + Frame.bottom) / 2 - Down), 1);
}

TEST_F(PellamcTest, TabStepsThroughNameBoxButton1FileSelectAndLirraText)
{
    const int Order[] = {IDC_FILENAME, IDC_BUTTON1, IDC_FILESELECT, IDC_LIRRATEXT, IDC_FILENAME};
    HWND At = Control(Order[0]);
    for (std::size_t I = 1; I < std::size(Order); ++I) {
        At = GetNextDlgTabItem(Form->Handle(), At, FALSE);
        EXPECT_EQ(GetDlgCtrlID(At), Order[I]) << "step " << I;
    }
    EXPECT_FALSE(StyleOf(Control(IDC_ST)) & WS_TABSTOP);
}

TEST_F(PellamcTest, NoButtonIsTheDefaultSoEnterPressesNothing)
{
    const LRESULT Default = SendMessageW(Form->Handle(), DM_GETDEFID, 0, 0);
    if (HIWORD(Default) == DC_HASDEFID) {
        EXPECT_EQ(GetDlgItem(Form->Handle(), LOWORD(Default)), nullptr) << "default button " << LOWORD(Default);
    }
    for (int Id : {IDC_BUTTON1, IDC_FILESELECT})
        EXPECT_EQ(StyleOf(Control(Id)) & BS_TYPEMASK, BS_PUSHBUTTON) << Id;

    // A resource file that Button1 would convert, named in the name box.
    TTemporaryFolder Folder;
    WriteResource(Folder.Path() / "game.fx", "HELLO.TXT", "carried");
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    SetWindowTextW(Control(IDC_FILENAME), L"game.fx");
    const std::wstring StatusBefore = StatusText(Control(IDC_ST));

    COMBOBOXINFO Parts{};
    Parts.cbSize = sizeof Parts;
    ASSERT_TRUE(GetComboBoxInfo(Control(IDC_FILENAME), &Parts));
    ASSERT_NE(Parts.hwndItem, nullptr) << "the name box has no edit field";
    SetFocus(Parts.hwndItem);

    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this, &Parts] {
        // Enter in the name box, through the dialog manager as the program's message loop
        // hands it on, and as the IDOK that the dialog manager makes of it.
        for (UINT Key : {WM_KEYDOWN, WM_CHAR, WM_KEYUP}) {
            MSG Enter{};
            Enter.hwnd = Parts.hwndItem;
            Enter.message = Key;
            Enter.wParam = VK_RETURN;
            Enter.lParam = Key == WM_KEYUP ? LPARAM(0xC01C0001) : LPARAM(0x001C0001);
            if (!IsDialogMessageW(Form->Handle(), &Enter)) {
                TranslateMessage(&Enter);
                DispatchMessageW(&Enter);
            }
        }
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Whatever those queued is handled before the checks.
        MSG Queued;
        while (PeekMessageW(&Queued, nullptr, 0, 0, PM_REMOVE)) {
            if (Queued.message == WM_QUIT) {
                PostQuitMessage(int(Queued.wParam));
                break;
            }
            if (!IsDialogMessageW(Form->Handle(), &Queued)) {
                TranslateMessage(&Queued);
                DispatchMessageW(&Queued);
            }
        }
    });
    EXPECT_FALSE(Box) << "Enter brought up a box: " << Utf8ReplacingInvalid(Box ? Box->Text : L"");
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "HELLO.TXT")) << "Enter converted the file";
    EXPECT_EQ(StatusText(Control(IDC_ST)), StatusBefore);
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)), L"game.fx");

    // Escape reaches the form as IDCANCEL; it may not close it.
    SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(Form->Handle()));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "HELLO.TXT"));
}

TEST_F(PellamcTest, ControlsTakeTheFormsFontAndTheStatusBarTheSystems)
{
    for (int Id : {IDC_FILENAME, IDC_BUTTON1, IDC_FILESELECT, IDC_LIRRATEXT}) {
        SCOPED_TRACE(Id);
        const LOGFONTW Font = FontOf(Control(Id));
        EXPECT_EQ(std::wstring(Font.lfFaceName), L"ＭＳ Ｐゴシック");
        EXPECT_EQ(Font.lfHeight, -ThisScreen().FontPixels);
        EXPECT_EQ(Font.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(Font.lfWeight, FW_NORMAL);
        EXPECT_FALSE(Font.lfItalic || Font.lfUnderline || Font.lfStrikeOut);
    }
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0));
    const LOGFONTW Status = FontOf(Control(IDC_ST));
    EXPECT_EQ(std::wstring(Status.lfFaceName), std::wstring(Metrics.lfStatusFont.lfFaceName));
    EXPECT_EQ(Status.lfHeight, Metrics.lfStatusFont.lfHeight);
    // Smoothed as the system smooths its status-bar font.
    EXPECT_EQ(Status.lfQuality, Metrics.lfStatusFont.lfQuality);
}

// What the status bar writes with: a proportional face, as the form's is. Under Wine this
// holds in a prefix that gives the system's Japanese UI font a face (the test prefix does).
TEST_F(PellamcTest, TheStatusBarWritesInAProportionalFace)
{
    for (int Id : {IDC_ST, IDC_LIRRATEXT}) {
        SCOPED_TRACE(Id);
        HWND Window = Control(Id);
        HDC Drawing = GetDC(Window);
        const HGDIOBJ Before = SelectObject(Drawing, reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)));
        TEXTMETRICW Metrics{};
        ASSERT_TRUE(GetTextMetricsW(Drawing, &Metrics));
        wchar_t Face[LF_FACESIZE] = {};
        GetTextFaceW(Drawing, LF_FACESIZE, Face);
        SelectObject(Drawing, Before);
        ReleaseDC(Window, Drawing);
        // TMPF_FIXED_PITCH set means a variable pitch.
        EXPECT_TRUE(Metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "fixed-width face " << Utf8ReplacingInvalid(Face);
        EXPECT_EQ(Metrics.tmCharSet, SHIFTJIS_CHARSET) << Utf8ReplacingInvalid(Face);
    }
}

TEST_F(PellamcTest, ControlsStartAsTheFormDescribesThem)
{
    HWND Name = Control(IDC_FILENAME);
    EXPECT_EQ(StyleOf(Name) & 3, CBS_DROPDOWN);
    EXPECT_EQ(SendMessageW(Name, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(WindowText(Name), L"");
    COMBOBOXINFO Parts{};
    Parts.cbSize = sizeof Parts;
    ASSERT_TRUE(GetComboBoxInfo(Name, &Parts));
    EXPECT_EQ(SendMessageW(Parts.hwndList, LB_GETITEMHEIGHT, 0, 0), ThisScreen().FontPixels);

    EXPECT_EQ(WindowText(Control(IDC_BUTTON1)), L"変換(&C)");
    EXPECT_EQ(WindowText(Control(IDC_LIRRATEXT)), L"Lirra 形式のテキストに変換");
    EXPECT_EQ(StyleOf(Control(IDC_LIRRATEXT)) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(IsDlgButtonChecked(Form->Handle(), IDC_LIRRATEXT), BST_UNCHECKED);

    HWND Select = Control(IDC_FILESELECT);
    EXPECT_TRUE(StyleOf(Select) & BS_ICON);
    EXPECT_NE(SendMessageW(Select, BM_GETIMAGE, IMAGE_ICON, 0), 0) << "no folder glyph";
    // The hint is the button's name for screen readers, its undrawn text, and no tooltip.
    EXPECT_EQ(WindowText(Select), L"ファイルの選択");
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr), nullptr);

    HWND Bar = Control(IDC_ST);
    EXPECT_TRUE(SendMessageW(Bar, SB_ISSIMPLE, 0, 0));
    EXPECT_FALSE(StyleOf(Bar) & SBARS_SIZEGRIP);
    EXPECT_EQ(StatusText(Bar), WideReplacingInvalid(CreditLine));
}

// What a screen reader reads for a control: the name of its accessible object.
std::wstring AccessibleNameOf(HWND Control)
{
    IAccessible* Object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(Control, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&Object))))
        return L"(no accessible object)";
    VARIANT Self{};
    Self.vt = VT_I4;
    Self.lVal = CHILDID_SELF;
    BSTR Name = nullptr;
    std::wstring Result = SUCCEEDED(Object->get_accName(Self, &Name)) && Name ? Name : L"";
    SysFreeString(Name);
    Object->Release();
    return Result;
}

// The picture button has no text to show, so its name comes from the layout. (Names given
// through the accessibility property service, as the other controls get theirs, are
// not read back by Wine.)
TEST_F(PellamcTest, FileSelectIsNamedForScreenReaders)
{
    EXPECT_EQ(AccessibleNameOf(Control(IDC_FILESELECT)), L"ファイルの選択");
}

// A control as a screen reader reads it: its role's text and its name.
struct TReadControl {
    int Id;
    std::wstring Role;
    std::wstring Name;
};

std::wstring RoleTextOf(IAccessible* Object)
{
    VARIANT Self{};
    Self.vt = VT_I4;
    Self.lVal = CHILDID_SELF;
    VARIANT Role{};
    if (FAILED(Object->get_accRole(Self, &Role)) || Role.vt != VT_I4)
        return L"(no role)";
    std::wstring Text(GetRoleTextW(static_cast<DWORD>(Role.lVal), nullptr, 0) + 1, L'\0');
    Text.resize(GetRoleTextW(static_cast<DWORD>(Role.lVal), Text.data(), static_cast<UINT>(Text.size())));
    return Text;
}

// The controls that a screen reader finds under the form's accessible object, each read
// through its window's own object, as Wine gives the tree: the form's children are the
// windows of its controls.
std::vector<TReadControl> ReadFormTree(HWND Form)
{
    IAccessible* Root = nullptr;
    if (FAILED(AccessibleObjectFromWindow(Form, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&Root))))
        return {};
    long Count = 0;
    Root->get_accChildCount(&Count);
    std::vector<VARIANT> Children(static_cast<std::size_t>(std::max(Count, 0L)));
    long Got = 0;
    if (Count > 0)
        AccessibleChildren(Root, 0, Count, Children.data(), &Got);
    std::vector<TReadControl> Read;
    for (long Index = 0; Index < Got; ++Index) {
        VARIANT& Child = Children[std::size_t(Index)];
        if (Child.vt != VT_DISPATCH || !Child.pdispVal) {
            VariantClear(&Child);
            continue;
        }
        IAccessible* Object = nullptr;
        HWND Window = nullptr;
        if (SUCCEEDED(Child.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&Object)))) {
            WindowFromAccessibleObject(Object, &Window);
            Object->Release();
        }
        VariantClear(&Child);
        IAccessible* Client = nullptr;
        if (Window && SUCCEEDED(AccessibleObjectFromWindow(Window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                                           reinterpret_cast<void**>(&Client)))) {
            Read.push_back({GetDlgCtrlID(Window), RoleTextOf(Client), AccessibleNameOf(Window)});
            Client->Release();
        }
    }
    Root->Release();
    return Read;
}

// Under Wine a control's accessible name is its window text, its "&" dropped: each
// control but the name box is named so, the status bar by the text that its simple part
// hides. (The name box's window text is the name typed in it; its name is the one given
// through the accessibility property service, which Windows reads and Wine does not.)
TEST_F(PellamcTest, EveryControlIsNamedInTheFormsAccessibleTree)
{
    const std::vector<TReadControl> Read = ReadFormTree(Form->Handle());
    std::vector<int> Ids;
    for (const TReadControl& Control : Read) {
        Ids.push_back(Control.Id);
        EXPECT_NE(Control.Role, L"(no role)") << Control.Id;
    }
    EXPECT_EQ(Ids, (std::vector<int>{IDC_FILENAME, IDC_BUTTON1, IDC_FILESELECT, IDC_LIRRATEXT, IDC_ST}));
    const std::pair<int, std::wstring> Named[] = {
        {IDC_BUTTON1, L"変換(C)"},
        {IDC_FILESELECT, L"ファイルの選択"},
        {IDC_LIRRATEXT, L"Lirra 形式のテキストに変換"},
        {IDC_ST, L"状態"},
    };
    for (const auto& [Id, Name] : Named) {
        // The clang that lints the tree captures no structured binding in a lambda: a copy.
        const int Wanted = Id;
        const auto Found =
            std::find_if(Read.begin(), Read.end(), [Wanted](const TReadControl& C) { return C.Id == Wanted; });
        ASSERT_NE(Found, Read.end()) << Id;
        EXPECT_EQ(Found->Name, Name) << Id;
    }
    // The status bar shows its own text all the same.
    EXPECT_EQ(StatusText(Control(IDC_ST)), WideReplacingInvalid(CreditLine));
}

// The big and small icons of the window are the program's own.
TEST_F(PellamcTest, WindowCarriesTheApplicationIcon)
{
    const auto Big = reinterpret_cast<HICON>(SendMessageW(Form->Handle(), WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(Big, nullptr);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Big, &Info));
    BITMAP Size{};
    GetObjectW(Info.hbmColor, sizeof Size, &Size);
    DeleteObject(Info.hbmColor);
    DeleteObject(Info.hbmMask);
    EXPECT_EQ(Size.bmWidth, GetSystemMetrics(SM_CXICON));
    EXPECT_NE(SendMessageW(Form->Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

struct TConversionCase {
    const char* Name;
    bool Wrap;
    std::string Carried;
    std::string Expected;
};

class PellamcConversionTest : public PellamcTest, public testing::WithParamInterface<TConversionCase> {};

TEST_P(PellamcConversionTest, Button1ConvertsTheTypedRelativeNameIntoTheCurrentDirectory)
{
    const TConversionCase& Case = GetParam();
    TTemporaryFolder Folder;
    WriteResource(Folder.Path() / "game.fx", "HELLO.TXT", Case.Carried);
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    SetWindowTextW(Control(IDC_FILENAME), L"game.fx");
    CheckDlgButton(Form->Handle(), IDC_LIRRATEXT, Case.Wrap ? BST_CHECKED : BST_UNCHECKED);

    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    EXPECT_FALSE(Box) << "the conversion failed: " << Utf8ReplacingInvalid(Box ? Box->Text : L"");
    EXPECT_EQ(ReadBytes(Folder.Path() / "HELLO.TXT"), Case.Expected);
    EXPECT_EQ(StatusText(Control(IDC_ST)), WideReplacingInvalid(CreditLine));
}

const std::string Line(56, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, PellamcConversionTest,
    testing::Values(TConversionCase{"Plain", false,
                                    "AB\r\nCD\x1A"
                                    "EF",
                                    "AB\r\nCD\x1A"
                                    "EF"},
                    TConversionCase{"Wrapped", true, Line + Line + "xyz", Line + "\r\n" + Line + "\r\nxyz"}),
    [](const testing::TestParamInfo<TConversionCase>& Info) { return std::string(Info.param.Name); });

// The height of the name box's drop-down list as it shows when dropped.
int DroppedListHeight(HWND NameBox)
{
    SendMessageW(NameBox, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO Parts{};
    Parts.cbSize = sizeof Parts;
    RECT List{};
    if (GetComboBoxInfo(NameBox, &Parts))
        GetWindowRect(Parts.hwndList, &List);
    SendMessageW(NameBox, CB_SHOWDROPDOWN, FALSE, 0);
    return List.bottom - List.top;
}

std::vector<std::wstring> ListedNames(HWND NameBox)
{
    std::vector<std::wstring> Names;
    const LRESULT Count = SendMessageW(NameBox, CB_GETCOUNT, 0, 0);
    for (LRESULT Row = 0; Row < Count; ++Row) {
        std::wstring Name(static_cast<std::size_t>(SendMessageW(NameBox, CB_GETLBTEXTLEN, Row, 0)) + 1, L'\0');
        Name.resize(
            static_cast<std::size_t>(SendMessageW(NameBox, CB_GETLBTEXT, Row, reinterpret_cast<LPARAM>(Name.data()))));
        Names.push_back(Name);
    }
    return Names;
}

// The name box lists the files converted by their full paths in Windows' spelling (which
// files, in what order: convert_sequence_test), the typed text staying; its drop-down is as
// high as its rows, one row when it has none, and a listed name chosen converts that file.
TEST_F(PellamcTest, TheNameBoxListsTheConvertedFilesInRowsOfItsOwnHeight)
{
    TTemporaryFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "res");
    WriteResource(Folder.Path() / "res" / "a.fx", "A.TXT", "carried");
    WriteResource(Folder.Path() / "b.fx", "B.TXT", "carried");
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    ShowWindow(Form->Handle(), SW_SHOWNOACTIVATE);
    HWND NameBox = Control(IDC_FILENAME);
    const int Row = ThisScreen().FontPixels;  // the height of a row of the list
    const int Borders = 4;                    // at most two pixels above and below the rows
    EXPECT_GE(DroppedListHeight(NameBox), Row);
    EXPECT_LE(DroppedListHeight(NameBox), Row + Borders) << "an empty list drops more than a row";

    auto Convert = [this, NameBox](const std::wstring& Name) {
        SetWindowTextW(NameBox, Name.c_str());
        return WatchForBox(ApplicationTitle(),
                           [this] {
                               SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                                            reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
                           })
            .has_value();
    };
    const std::wstring A = CurrentDirectory() + L"\\res\\a.fx";
    const std::wstring B = CurrentDirectory() + L"\\b.fx";
    EXPECT_FALSE(Convert(L"b.fx"));
    EXPECT_FALSE(Convert(L"res\\a.fx"));
    EXPECT_EQ(ListedNames(NameBox), (std::vector<std::wstring>{A, B}));
    EXPECT_EQ(WindowText(NameBox), L"res\\a.fx") << "the typed text stays";
    EXPECT_GE(DroppedListHeight(NameBox), 2 * Row);
    EXPECT_LE(DroppedListHeight(NameBox), 2 * Row + Borders);

    // A listed name chosen converts that file again.
    std::filesystem::remove(Folder.Path() / "B.TXT");
    SetWindowTextW(NameBox, L"");
    SendMessageW(NameBox, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(WindowText(NameBox), B);
    EXPECT_FALSE(Convert(WindowText(NameBox)));
    EXPECT_EQ(ReadBytes(Folder.Path() / "B.TXT"), "carried");
    EXPECT_EQ(ListedNames(NameBox), (std::vector<std::wstring>{B, A}));
}

// A text that a byte 26 cut short is converted: the note on it comes in a box with the
// warning icon, captioned as the error box, and the status bar shows the credit line.
TEST_F(PellamcTest, ANoteOnAGoodConversionShowsTheWarningBox)
{
    TTemporaryFolder Folder;
    WriteResource(Folder.Path() / "game.fx", "HELLO.TXT", std::string(60, 'x') + "\x1A" + std::string(10, 'y'));
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    SetWindowTextW(Control(IDC_FILENAME), L"game.fx");
    CheckDlgButton(Form->Handle(), IDC_LIRRATEXT, BST_CHECKED);
    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    ASSERT_TRUE(Box) << "no note box captioned with the application's title";
    EXPECT_TRUE(Box->WarningIcon) << "not the warning icon";
    EXPECT_FALSE(Box->StopIcon);
    EXPECT_TRUE(Box->OnlyOk);
    EXPECT_NE(Box->Text.find(L"オフセット 60 の 0x1A から後ろの 11 バイト"), std::wstring::npos)
        << Utf8ReplacingInvalid(Box->Text);
    EXPECT_EQ(Box->Text.back(), L'.');
    EXPECT_EQ(StatusText(Control(IDC_ST)), WideReplacingInvalid(CreditLine));
    EXPECT_EQ(ReadBytes(Folder.Path() / "HELLO.TXT"), std::string(56, 'x') + "\r\n" + std::string(4, 'x'));
    EXPECT_EQ(SendMessageW(Control(IDC_FILENAME), CB_GETCOUNT, 0, 0), 1) << "the file converted is listed";
}

struct TSentCloseCase {
    const char* Name;
    UINT Message;
    WPARAM WParam;
};

class PellamcSentCloseTest : public PellamcTest, public testing::WithParamInterface<TSentCloseCase> {};

// A close that another program sends in the middle of a conversion reaches the form while
// the conversion breathes: it is kept, the form stays until the file is written whole, and
// then it closes. The output is held (a file named hold beside it: the test's hook on the
// writes, see CMakeLists.txt) until the close has been answered, so that it comes while the
// conversion runs however the threads are scheduled.
TEST_P(PellamcSentCloseTest, TheFormClosesOnlyOnceTheConversionHasEnded)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    const std::string Carried(std::size_t(96) << 20, '\0');
    WriteResource(Folder.Path() / "big.fx", "BIG.BIN", Carried);
    SetWindowTextW(Control(IDC_FILENAME), L"big.fx");
    const HWND Window = Form->Handle();
    const std::filesystem::path Output = Folder.Path() / "BIG.BIN";
    const std::filesystem::path Hold = Folder.Path() / "hold";
    std::ofstream(Hold).put('h');

    std::atomic<bool> Ended = false;
    std::atomic<bool> Answered = false;
    std::thread Closer([&] {
        while (!Ended && !std::filesystem::exists(Output))
            Sleep(1);
        DWORD_PTR Result = 0;
        // Answered only from a breath of the conversion: after it, the test pumps no
        // messages until this thread has ended.
        Answered = !Ended && SendMessageTimeoutW(Window, GetParam().Message, GetParam().WParam, 0, SMTO_NORMAL, 60000,
                                                 &Result) != 0;
        std::filesystem::remove(Hold);
    });
    SendMessageW(Window, WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    const bool StoodTheConversion = IsWindow(Window) != FALSE;
    Ended = true;
    Closer.join();
    ASSERT_TRUE(Answered) << "the close sent during the conversion was not answered";
    EXPECT_TRUE(StoodTheConversion) << "the form was destroyed in the middle of the conversion";
    EXPECT_EQ(std::filesystem::file_size(Output), Carried.size());

    MSG Message;
    while (IsWindow(Window) && PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&Message);
    EXPECT_FALSE(IsWindow(Window)) << "the form did not close after the conversion";
}

INSTANTIATE_TEST_SUITE_P(Requests, PellamcSentCloseTest,
                         testing::Values(TSentCloseCase{"Close", WM_CLOSE, 0},
                                         TSentCloseCase{"SystemMenuClose", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const testing::TestParamInfo<TSentCloseCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// A close that another program sends while a list writes its second file stops the list:
// the status line says at once that the form closes after that file, which is written
// whole, the third is not begun, and then the form closes.
TEST_F(PellamcTest, ACloseDuringAListStopsItAfterTheFileThatRuns)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    const std::string Carried(std::size_t(96) << 20, '\0');
    WriteResource(Folder.Path() / "a.fx", "A.BIN", "alpha");
    WriteResource(Folder.Path() / "big.fx", "BIG.BIN", Carried);
    WriteResource(Folder.Path() / "c.fx", "C.BIN", "gamma");
    SetWindowTextW(Control(IDC_FILENAME), L"\"a.fx\" \"big.fx\" \"c.fx\"");
    const HWND Window = Form->Handle();
    const HWND Bar = Control(IDC_ST);
    const std::filesystem::path Output = Folder.Path() / "BIG.BIN";
    const std::wstring Closing = L"BIG.BIN の変換を終えたら閉じます (2/3)";
    // Held until the status line has been read, as in the test above.
    const std::filesystem::path Hold = Folder.Path() / "hold";
    std::ofstream(Hold).put('h');

    std::atomic<bool> Ended = false;
    std::atomic<bool> Answered = false;
    std::atomic<bool> ToldWhileWriting = false;
    std::thread Closer([&] {
        while (!Ended && !std::filesystem::exists(Output))
            Sleep(1);
        DWORD_PTR Result = 0;
        Answered = !Ended && SendMessageTimeoutW(Window, WM_CLOSE, 0, 0, SMTO_NORMAL, 60000, &Result) != 0;
        // The status bar answers from the conversion's breaths too.
        const ULONGLONG GiveUp = GetTickCount64() + 60000;
        while (Answered && !Ended && !ToldWhileWriting && GetTickCount64() < GiveUp) {
            const bool Writing = std::filesystem::file_size(Output) < Carried.size();
            ToldWhileWriting = Writing && StatusText(Bar) == Closing;
            if (!Writing)
                break;
        }
        std::filesystem::remove(Hold);
    });
    SendMessageW(Window, WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    const bool StoodTheList = IsWindow(Window) != FALSE;
    Ended = true;
    Closer.join();
    ASSERT_TRUE(Answered) << "the close sent during the list was not answered";
    EXPECT_TRUE(ToldWhileWriting) << "the status line did not say, while the file was written, that the form closes";
    EXPECT_TRUE(StoodTheList) << "the form was destroyed in the middle of the list";
    EXPECT_EQ(ReadBytes(Folder.Path() / "A.BIN"), "alpha");
    EXPECT_EQ(std::filesystem::file_size(Output), Carried.size());
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "C.BIN")) << "the file after the close was begun";

    MSG Message;
    while (IsWindow(Window) && PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&Message);
    EXPECT_FALSE(IsWindow(Window)) << "the form did not close after the list";
}

// Five failures of long names, each line wider than a box: the box shows them with their
// lines broken to fit its text, each name whole on a line, no line begun by a bracket, and
// no field for a list it does not have.
TEST_F(PellamcTest, AFewLongFailuresComeWithTheirLinesBrokenToFit)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    std::vector<std::wstring> Names;
    std::vector<std::wstring> Paths;
    for (int Index = 1; Index <= 5; ++Index) {
        Names.push_back(L"resource-file-with-a-long-name-number-" + std::to_wstring(Index) + L".fx");
        WriteBytes(Folder.Path() / Names.back(), "short");
        Paths.push_back((Folder.Path() / Names.back()).wstring());
    }
    Form->OpenFiles(Paths);
    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    ASSERT_TRUE(Box) << "no error box captioned with the application's title";
    const std::wstring Short = L": リソースファイルが短すぎます (128 バイトのヘッダーがありません)";
    std::wstring Unbroken;
    for (const std::wstring& Name : Names)
        Unbroken += (Unbroken.empty() ? L"" : L"\n") + Name + Short;
    EXPECT_EQ(Spaceless(Box->Text), Spaceless(Unbroken));
    EXPECT_GT(std::count(Box->Text.begin(), Box->Text.end(), L'\n'), 4) << "no line was broken";
    EXPECT_TRUE(Box->LinesFit) << Utf8ReplacingInvalid(Box->Text);
    for (const std::wstring& Name : Names)
        EXPECT_NE(Box->Text.find(Name + L":"), std::wstring::npos) << Utf8ReplacingInvalid(Name);
    EXPECT_EQ(Box->Text.find(L"\n)"), std::wstring::npos) << Utf8ReplacingInvalid(Box->Text);
    EXPECT_TRUE(Box->Details.empty());
    EXPECT_TRUE(Box->StopIcon);
    EXPECT_TRUE(Box->OnlyOk);
}

std::wstring ClipboardText()
{
    std::wstring Text;
    if (!OpenClipboard(nullptr))
        return L"(no clipboard)";
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* Locked = static_cast<const wchar_t*>(GlobalLock(Data))) {
            Text = Locked;
            GlobalUnlock(Data);
        }
    }
    CloseClipboard();
    return Text;
}

// Ctrl+C on a box, whose OK button has the focus, copies it as Windows' message box is
// copied: its caption, its text as written (not as its lines were broken), OK.
TEST_F(PellamcTest, CtrlCCopiesABoxAsAMessageBoxIsCopied)
{
    const std::wstring Caption = L"copied box";
    const std::string Long = "resource-file-with-a-long-name-number-1.fx: "
                             "リソースファイルが短すぎます (128 バイトのヘッダーがありません)";
    ASSERT_TRUE(OpenClipboard(nullptr) && EmptyClipboard() && CloseClipboard());
    const std::optional<TSeenBox> Box = WatchForBox(
        Caption,
        [&] {
            ShowMessageBox(nullptr, Caption, IDI_HAND, {Long + "\nsecond line", {}}, {});
        },
        [](HWND Shown) { PostMessageW(GetDlgItem(Shown, IDOK), WM_CHAR, 0x03, 0); });
    ASSERT_TRUE(Box) << "no box";
    EXPECT_NE(Box->Text.find(L'\n'), Box->Text.find(L"\nsecond")) << "the long line was not broken";
    const std::wstring Rule = L"---------------------------\r\n";
    EXPECT_EQ(ClipboardText(), Rule + Caption + L"\r\n" + Rule + WideReplacingInvalid(Long) + L"\r\nsecond line\r\n" +
                                   Rule + L"OK\r\n" + Rule);
}

// A short text under a longer caption, as the version's box: the box is wide enough for
// the caption to be shown whole.
TEST_F(PellamcTest, ABoxOfAShortTextShowsItsCaptionWhole)
{
    const std::wstring Caption = L"a caption much longer than the text of its box";
    const std::optional<TSeenBox> Box = WatchForBox(Caption, [&Caption] {
        ShowMessageBox(nullptr, Caption, IDI_INFORMATION, {"pellam 1.0", {}}, {});
    });
    ASSERT_TRUE(Box) << "no box";
    EXPECT_EQ(Box->Text, L"pellam 1.0");
    EXPECT_TRUE(Box->CaptionWhole);
    EXPECT_TRUE(Box->OnlyOk);
}

// A list of which 300 files fail shows a box that fits the screen: how many failed and the
// first five, with every failure in a field below, which scrolls and can be copied.
TEST_F(PellamcTest, ALongListOfFailuresShowsABoxThatFitsTheScreen)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    std::vector<std::wstring> Paths;
    for (int Index = 1; Index <= 300; ++Index) {
        const std::wstring Name = L"short-" + std::to_wstring(1000 + Index).substr(1) + L".fx";
        WriteBytes(Folder.Path() / Name, "short");
        Paths.push_back((Folder.Path() / Name).wstring());
    }
    WriteResource(Folder.Path() / "good.fx", "GOOD.TXT", "carried");
    Paths.push_back((Folder.Path() / "good.fx").wstring());
    Form->OpenFiles(Paths);
    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    ASSERT_TRUE(Box) << "no error box captioned with the application's title";
    const std::wstring Short = L": リソースファイルが短すぎます (128 バイトのヘッダーがありません)";
    EXPECT_EQ(Spaceless(Box->Text), Spaceless(L"300 個のファイルを変換できませんでした。はじめの 5 個:\nshort-001.fx" +
                                              Short + L"\nshort-002.fx" + Short + L"\nshort-003.fx" + Short +
                                              L"\nshort-004.fx" + Short + L"\nshort-005.fx" + Short));
    EXPECT_TRUE(Box->LinesFit) << Utf8ReplacingInvalid(Box->Text);
    std::wstring Whole;
    for (int Index = 1; Index <= 300; ++Index)
        Whole += (Index > 1 ? L"\r\n" : L"") + (L"short-" + std::to_wstring(1000 + Index).substr(1) + L".fx") + Short;
    EXPECT_TRUE(Box->Details == Whole) << "the field holds " << Box->Details.size() << " characters of "
                                       << Whole.size();
    EXPECT_TRUE(Box->StopIcon);
    EXPECT_TRUE(Box->OnlyOk);
    EXPECT_TRUE(Box->FitsTheScreen);
    EXPECT_EQ(ReadBytes(Folder.Path() / "GOOD.TXT"), "carried");
    EXPECT_EQ(StatusText(Control(IDC_ST)), L"1 個を書き出し、300 個は変換できませんでした");
}

// A list's outcome stands until the next press: a press on a missing file then shows its
// box over the credit line, as after a fresh start, not over the list's outcome.
TEST_F(PellamcTest, AFailureAfterAListShowsTheCreditLine)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    WriteResource(Folder.Path() / "a.fx", "A.BIN", "alpha");
    const auto Press = [this](const wchar_t* Names) {
        SetWindowTextW(Control(IDC_FILENAME), Names);
        return WatchForBox(ApplicationTitle(), [this] {
            SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
        });
    };
    ASSERT_TRUE(Press(L"\"a.fx\" \"missing.fx\""));
    EXPECT_EQ(StatusText(Control(IDC_ST)), L"1 個を書き出し、1 個は変換できませんでした");
    const std::optional<TSeenBox> Box = Press(L"missing.fx");
    ASSERT_TRUE(Box) << "no error box for the missing file";
    EXPECT_EQ(Box->Text, L"ファイルが見つかりません.");
    EXPECT_EQ(StatusText(Control(IDC_ST)), WideReplacingInvalid(CreditLine));
}

// A list of more names than an edit control takes by default (32767 characters) goes into
// the name box whole, every file of it is converted, and the user can type on after it.
TEST_F(PellamcTest, ALongListIsHeldWholeAndConverted)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    constexpr int Count = 300;
    std::vector<std::wstring> Paths;
    std::wstring List;
    for (int Index = 0; Index < Count; ++Index) {
        const std::string Number = std::string(Index < 10 ? "00" : Index < 100 ? "0" : "") + std::to_string(Index);
        const std::wstring Name =
            L"a-resource-file-with-a-rather-long-name-in-a-list-of-many-chosen-at-once-from-one-folder-of-the-disk-" +
            std::wstring(Number.begin(), Number.end()) + L".fx";
        WriteResource(Folder.Path() / Name, "R" + Number + ".TXT", Number);
        Paths.push_back((Folder.Path() / Name).wstring());
        List += (List.empty() ? L"\"" : L" \"") + Name + L"\"";
    }
    ASSERT_GT(List.size(), 32767u);

    Form->OpenFiles(Paths);
    const std::wstring Held = WindowText(Control(IDC_FILENAME));
    ASSERT_TRUE(Held == List) << "the name box holds " << Held.size() << " of the list's " << List.size()
                              << " characters";
    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    EXPECT_FALSE(Box) << "an error box: " << Utf8ReplacingInvalid(Box->Text);
    EXPECT_EQ(StatusText(Control(IDC_ST)), L"300 個のファイルを書き出しました");
    for (int Index = 0; Index < Count; ++Index) {
        const std::string Number = std::string(Index < 10 ? "00" : Index < 100 ? "0" : "") + std::to_string(Index);
        ASSERT_EQ(ReadBytes(Folder.Path() / ("R" + Number + ".TXT")), Number);
    }

    COMBOBOXINFO Parts{};
    Parts.cbSize = sizeof Parts;
    ASSERT_TRUE(GetComboBoxInfo(Control(IDC_FILENAME), &Parts));
    const auto End = static_cast<WPARAM>(List.size());
    SendMessageW(Parts.hwndItem, EM_SETSEL, End, static_cast<LPARAM>(End));
    SendMessageW(Parts.hwndItem, WM_CHAR, L'x', 0);
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)).size(), List.size() + 1) << "a key typed after the list was refused";
}

TEST_F(PellamcTest, AFailureShowsTheStopBoxAndTheFormGoesOn)
{
    TTemporaryFolder Folder;
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    SetWindowTextW(Control(IDC_FILENAME), L"missing.fx");
    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    ASSERT_TRUE(Box) << "no error box captioned with the application's title";
    EXPECT_EQ(Box->Text, L"ファイルが見つかりません.");
    EXPECT_TRUE(Box->StopIcon) << "not the stop icon";
    EXPECT_TRUE(Box->OnlyOk) << "not one OK button";
    EXPECT_TRUE(IsWindow(Form->Handle()));
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)), L"missing.fx");
}

// A name with an unpaired surrogate has no UTF-8 spelling: turned into UTF-8 it would read
// U+FFFD, the name of another file here. It is refused, and neither file is converted.
TEST_F(PellamcTest, ANameWithoutAUtf8SpellingIsRefusedAndNothingIsConverted)
{
    TTemporaryFolder Folder;
    WriteResource(Folder.Path() / L"\uFFFD.fx", "B.BIN", "carried");
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    SetWindowTextW(Control(IDC_FILENAME), L"\xD800.fx");
    const std::optional<TSeenBox> Box = WatchForBox(ApplicationTitle(), [this] {
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON1, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BUTTON1)));
    });
    ASSERT_TRUE(Box) << "no error box";
    EXPECT_EQ(
        Spaceless(Box->Text),
        Spaceless(L"ファイル名「\uFFFD.fx」には文字として読めないバイトがあり、ウィンドウでは元の名前のまま扱えません"
                  L" (別のファイルと取り違えるおそれがあります)。ファイル名を変えてから変換してください."));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "B.BIN"));
}

TEST_F(PellamcTest, AnOpenedFileFillsTheNameBoxAndBecomesTheCurrentDirectory)
{
    TTemporaryFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "sub");
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));
    Form->OpenFile(L"sub\\..\\sub\\game.fx");
    const std::filesystem::path Shown = WindowText(Control(IDC_FILENAME));
    EXPECT_TRUE(Shown.is_absolute()) << Shown.string();
    EXPECT_EQ(Shown.filename(), L"game.fx");
    EXPECT_TRUE(SameFolder(Shown.parent_path(), Folder.Path() / "sub")) << Shown.string();
    EXPECT_TRUE(SameFolder(CurrentDirectory(), Folder.Path() / "sub"));
}

// The open dialog's parts, by the control identifiers of the common dialog's template.
constexpr int FileTypeBox = 0x470;     // cmb1
constexpr int ReadOnlyBox = 0x410;     // chx1
constexpr int FileNameBox = 0x47C;     // cmb13
constexpr int OldFileNameBox = 0x480;  // edt1

HWND FileNameField(HWND Dialog)
{
    HWND Field = GetDlgItem(Dialog, FileNameBox);
    return Field ? Field : GetDlgItem(Dialog, OldFileNameBox);
}

// What the open dialog showed when it came up.
struct TSeenDialog {
    std::vector<std::wstring> FileTypes;
    LRESULT SelectedType = -1;
    bool ReadOnlyBoxShown = true;
    bool Resizable = false;
    std::wstring FileName;
};

TSeenDialog Look(HWND Dialog)
{
    TSeenDialog Seen;
    HWND Types = GetDlgItem(Dialog, FileTypeBox);
    const LRESULT Count = SendMessageW(Types, CB_GETCOUNT, 0, 0);
    for (LRESULT I = 0; I < Count; ++I) {
        std::wstring Text(std::size_t(SendMessageW(Types, CB_GETLBTEXTLEN, WPARAM(I), 0)) + 1, L'\0');
        Text.resize(std::size_t(SendMessageW(Types, CB_GETLBTEXT, WPARAM(I), reinterpret_cast<LPARAM>(Text.data()))));
        Seen.FileTypes.push_back(Text);
    }
    Seen.SelectedType = SendMessageW(Types, CB_GETCURSEL, 0, 0);
    HWND ReadOnly = GetDlgItem(Dialog, ReadOnlyBox);
    Seen.ReadOnlyBoxShown = ReadOnly && IsWindowVisible(ReadOnly);
    Seen.Resizable = (GetWindowLongPtrW(Dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
    Seen.FileName = WindowText(FileNameField(Dialog));
    return Seen;
}

// Types Name into the dialog's file name box and confirms it, as Enter would.
void Choose(HWND Dialog, const std::wstring& Name)
{
    SendMessageW(FileNameField(Dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Name.c_str()));
    PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Dialog, IDOK)));
}

void Cancel(HWND Dialog)
{
    PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(PellamcTest, FileSelectOpensTheDialogWithTheLayoutsFiltersAndTakesTheChoice)
{
    TTemporaryFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "res");
    WriteBytes(Folder.Path() / "res" / "game.fx", "x");
    ASSERT_TRUE(SetCurrentDirectoryW(Folder.Path().c_str()));

    TSeenDialog First;
    ASSERT_TRUE(WatchForDialog(
        Form->Handle(),
        [&First](HWND Dialog) {
            First = Look(Dialog);
            Choose(Dialog, L"res\\game");
        },
        [this] { Form->FileSelectClick(); }))
        << "no open dialog";
    EXPECT_EQ(First.FileTypes, (std::vector<std::wstring>{L"Sorvathリソースファイル(*.fx)", L"テキストファイル(*.txt)",
                                                          L"すべてのファイル(*.*)"}));
    EXPECT_EQ(First.SelectedType, 0) << "the first filter is not selected";
    EXPECT_FALSE(First.ReadOnlyBoxShown);
    EXPECT_TRUE(First.Resizable);

    // The default extension completes the typed name; the file's folder becomes current.
    const std::filesystem::path Chosen = Folder.Path() / "res" / "game.fx";
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)), Chosen.lexically_normal().wstring());
    EXPECT_TRUE(SameFolder(CurrentDirectory(), Folder.Path() / "res"));

    // Next time the dialog opens on the file chosen last; cancelling changes nothing.
    SetCurrentDirectoryW(Folder.Path().c_str());
    TSeenDialog Second;
    ASSERT_TRUE(WatchForDialog(
        Form->Handle(),
        [&Second](HWND Dialog) {
            Second = Look(Dialog);
            Cancel(Dialog);
        },
        [this] { Form->FileSelectClick(); }));
    EXPECT_NE(Second.FileName.find(L"game.fx"), std::wstring::npos) << Utf8ReplacingInvalid(Second.FileName);
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)), Chosen.lexically_normal().wstring());
    EXPECT_TRUE(SameFolder(CurrentDirectory(), Folder.Path()));
}

// Several names typed in the dialog as its list of quoted names, as selecting several files
// writes them there, come back as the name box's list, from their folder.
TEST_F(PellamcTest, FileSelectTakesSeveralFilesAtOnce)
{
    TTemporaryFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "res");
    WriteBytes(Folder.Path() / "res" / "a one.fx", "x");
    WriteBytes(Folder.Path() / "res" / "b.fx", "y");
    ASSERT_TRUE(SetCurrentDirectoryW((Folder.Path() / "res").c_str()));

    ASSERT_TRUE(WatchForDialog(
        Form->Handle(), [](HWND Dialog) { Choose(Dialog, L"\"b.fx\" \"a one.fx\""); },
        [this] { Form->FileSelectClick(); }))
        << "no open dialog";
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)), L"\"b.fx\" \"a one.fx\"");
    EXPECT_TRUE(SameFolder(CurrentDirectory(), Folder.Path() / "res"));
}

BOOL CALLBACK NoteFileList(HWND Child, LPARAM Found)
{
    wchar_t Class[32] = {};
    GetClassNameW(Child, Class, 32);
    if (lstrcmpW(Class, L"SysListView32") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(Found) = Child;
    return FALSE;
}

// 500 files whose names come to far more than the 32,768 characters that the dialog's
// buffer began with, all selected in its list as a click and a shift-click select them,
// and confirmed: every one of them comes back, in the name box's list.
TEST_F(PellamcTest, FileSelectTakesFiveHundredFilesSelectedInItsList)
{
    TTemporaryFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "res");
    std::vector<std::wstring> Names;
    for (int Index = 1; Index <= 500; ++Index) {
        Names.push_back(L"a-resource-file-with-a-rather-long-name-in-a-list-chosen-at-once-" +
                        std::to_wstring(1000 + Index).substr(1) + L".fx");
        WriteBytes(Folder.Path() / "res" / Names.back(), "x");
    }
    ASSERT_TRUE(SetCurrentDirectoryW((Folder.Path() / "res").c_str()));
    LRESULT Listed = 0;
    ASSERT_TRUE(WatchForDialog(
        Form->Handle(),
        [&Listed](HWND Dialog) {
            HWND List = nullptr;
            // The dialog lists the folder in the background: as long as it takes, up to a minute.
            const ULONGLONG GiveUp = GetTickCount64() + 60000;
            while ((!List || Listed < 500) && GetTickCount64() < GiveUp) {
                Sleep(20);
                EnumChildWindows(Dialog, NoteFileList, reinterpret_cast<LPARAM>(&List));
                Listed = List ? SendMessageW(List, LVM_GETITEMCOUNT, 0, 0) : 0;
            }
            LVITEMW Selected{};
            Selected.stateMask = LVIS_SELECTED;
            Selected.state = LVIS_SELECTED;
            SendMessageW(List, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Selected));
            PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(Dialog, IDOK)));
        },
        [this] { Form->FileSelectClick(); }))
        << "no open dialog";
    ASSERT_EQ(Listed, 500) << "the dialog did not list the 500 files";
    std::wstring Box;
    for (const std::wstring& Name : Names)
        Box += (Box.empty() ? L"\"" : L" \"") + Name + L"\"";
    ASSERT_GT(Box.size(), 32768u);
    const std::wstring Held = WindowText(Control(IDC_FILENAME));
    EXPECT_TRUE(Held == Box) << "the name box holds " << Held.size() << " characters of the list's " << Box.size()
                             << ": " << Utf8ReplacingInvalid(Held.substr(0, 200));
    EXPECT_TRUE(SameFolder(CurrentDirectory(), Folder.Path() / "res"));
}

struct TDropCase {
    const char* Name;
    std::vector<std::wstring> Dropped;  // relative to the test's folder
    std::wstring Box;                   // "{}" stands for the test's folder; empty: refused
    std::wstring Current;               // the current directory then, relative to it
};

class PellamcDropTest : public PellamcTest, public testing::WithParamInterface<TDropCase> {};

TEST_P(PellamcDropTest, DroppedFilesAreOpenedAsIfChosen)
{
    TTemporaryFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "a");
    std::filesystem::create_directories(Folder.Path() / "b");
    WriteBytes(Folder.Path() / "a" / "one.fx", "x");
    WriteBytes(Folder.Path() / "b" / "two.fx", "y");
    WriteBytes(Folder.Path() / "b" / "three.fx", "z");
    std::vector<std::wstring> Dropped;
    for (const std::wstring& Name : GetParam().Dropped)
        Dropped.push_back((Folder.Path() / Name).wstring());

    SendMessageW(Form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(Dropped)), 0);
    if (GetParam().Box.empty()) {
        EXPECT_EQ(WindowText(Control(IDC_FILENAME)), L"");
        EXPECT_EQ(CurrentDirectory(), StartFolder);
        return;
    }
    std::wstring Box = GetParam().Box;
    if (const std::size_t At = Box.find(L"{}"); At != std::wstring::npos)
        Box.replace(At, 2, Folder.Path().lexically_normal().wstring());
    EXPECT_EQ(WindowText(Control(IDC_FILENAME)), Box);
    EXPECT_TRUE(SameFolder(CurrentDirectory(), Folder.Path() / GetParam().Current));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PellamcDropTest,
    testing::Values(TDropCase{"OneFile", {L"a\\one.fx"}, L"{}\\a\\one.fx", L"a"},
                    TDropCase{"SeveralAsAListFromTheFirstOnesFolder",
                              {L"b\\two.fx", L"a\\one.fx", L"b\\three.fx"},
                              L"\"two.fx\" \"{}\\a\\one.fx\" \"three.fx\"",
                              L"b"},
                    TDropCase{"AFolderAmongFilesIsLeftOut", {L"a", L"b\\two.fx"}, L"{}\\b\\two.fx", L"b"},
                    TDropCase{"AFolderIsRefused", {L"a"}, L"", L""}),
    [](const testing::TestParamInfo<TDropCase>& Info) { return std::string(Info.param.Name); });

}  // namespace

// The form's layout: its controls placed, scaled to the screen's DPI, with their texts,
// fonts, pictures and tab order, all from the shared layout (ui/form_layout.h), and the rows
// of the name box's list drawn.
#include "ui/win32/pellamc.h"

#include "front_end/win32/wide_text.h"
#include "ui/form_layout.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/pictures.h"
#include "ui/win32/resource_ids.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The form's controls by the names that the layout gives them.
struct TControlId {
    std::string_view Name;
    int Id;
};

constexpr TControlId ControlIds[] = {
    {"filename", IDC_FILENAME},   {"Button1", IDC_BUTTON1}, {"FileSelect", IDC_FILESELECT}, {"St", IDC_ST},
    {"LirraText", IDC_LIRRATEXT},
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
        // So is the status bar's, which shows only its simple part's text (set later).
        if (Window == FileSelect || Window == St)
            SetWindowTextW(Window, WideReplacingInvalid(Control.AccessibleName).c_str());
        if (!Control.AccessibleName.empty())
            SetAccessibleName(Window, WideReplacingInvalid(Control.AccessibleName));
        if (!Control.AccessibleDescription.empty())
            SetAccessibleDescription(Window, WideReplacingInvalid(Control.AccessibleDescription));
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
    SetWindowPos(filename, nullptr, 0, 0, Place.right - Place.left, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

/*
 * Shows a long list in a modal dialog that is sized in code. ShowListBox gathers strings, icon and
 * font in one TListBox and passes its address through DialogBoxParamW; BoxProcedure gets it back
 * with WM_INITDIALOG and hands it to Initialize, which fills the controls and has LayOut measure
 * the text and place everything. The structure lives on ShowListBox's stack, which outlasts the
 * dialog because the call returns only once the box is closed.
 */
#include "ui/win32/list_box.h"

#include "front_end/win32/wide_text.h"
#include "ui/error_box_text.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/resource_ids.h"

#include <algorithm>

namespace {

struct TListBox {
    std::wstring Caption;
    LPCWSTR Icon = nullptr;
    std::wstring Text;
    std::wstring Details;
    // Null when the system's metrics cannot be read; the measuring functions then use the stock
    // GUI font.
    HFONT Font = nullptr;
};

// A multi-line edit control breaks lines at CR LF alone.
std::wstring WithLineEnds(const std::wstring& Lines)
{
    std::wstring Ended;
    Ended.reserve(Lines.size() + Lines.size() / 16);
    for (wchar_t Character : Lines) {
        // Expects bare LF: "a\nb" becomes "a\r\nb", while a CR already there would be doubled.
        if (Character == L'\n')
            Ended += L'\r';
        Ended += Character;
    }
    return Ended;
}

HFONT MessageFont()
{
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0))
        return nullptr;
    // The caller owns the new font and has to delete it.
    return CreateFontIndirectW(&Metrics.lfMessageFont);
}

// The height that Text takes at Width pixels in Font, lines broken as a static control
// breaks them.
int TextHeight(HWND Window, HFONT Font, const std::wstring& Text, int Width)
{
    HDC Context = GetDC(Window);
    const HGDIOBJ Before = SelectObject(Context, Font ? Font : GetStockObject(DEFAULT_GUI_FONT));
    RECT Place{0, 0, Width, 0};
    DrawTextW(Context, Text.c_str(), static_cast<int>(Text.size()), &Place,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    // The font must be out of the context before ShowListBox deletes it, so the earlier object
    // goes back in first.
    SelectObject(Context, Before);
    ReleaseDC(Window, Context);
    return Place.bottom - Place.top;
}

int LineHeight(HWND Window, HFONT Font)
{
    HDC Context = GetDC(Window);
    const HGDIOBJ Before = SelectObject(Context, Font ? Font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Context, &Metrics);
    SelectObject(Context, Before);
    ReleaseDC(Window, Context);
    return Metrics.tmHeight;
}

RECT WorkAreaOf(HWND Window)
{
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof Monitor;
    // The nearest monitor is taken even for a window that lies off every screen; the primary
    // monitor's work area is the fallback.
    if (GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &Monitor))
        return Monitor.rcWork;
    RECT Area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
    return Area;
}

// Lays the box out in pixels, top to bottom: icon and text, the field with the whole list,
// the button; as wide as a message box grows at most, and never taller than the work area,
// which the field gives way to.
void LayOut(HWND Box, const TListBox& Shown)
{
    // Distances scale with the font: a line of 15 pixels gives a unit of 10, so the text is 400
    // wide, the button 60 by 25, and with a 32-pixel icon the client area is 462 wide.
    const int Unit = MulDiv(LineHeight(Box, Shown.Font), 2, 3);
    const int Margin = Unit;
    const int IconSize = GetSystemMetrics(SM_CXICON);
    const int TextWidth = 40 * Unit;
    const int TextLeft = Margin + IconSize + Margin;
    const int ClientWidth = TextLeft + TextWidth + Margin;
    const int ButtonWidth = 6 * Unit;
    const int ButtonHeight = 2 * Unit + Unit / 2;
    const RECT Area = WorkAreaOf(GetWindow(Box, GW_OWNER) ? GetWindow(Box, GW_OWNER) : Box);

    // With a client height of zero, what remains is the caption and borders: a top of -30 and a
    // bottom of 8 make a frame height of 38.
    RECT Frame{0, 0, ClientWidth, 0};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_EXSTYLE)));
    const int FrameHeight = -Frame.top + Frame.bottom;
    const int Room = (Area.bottom - Area.top) - FrameHeight;

    const int LinesHeight = LineHeight(Box, Shown.Font);
    int TextHeightShown = std::max(TextHeight(Box, Shown.Font, Shown.Text, TextWidth), IconSize);
    // The four margins are those above the text, above the field, above the button and below it;
    // with a unit of 10 this is 65.
    const int Fixed = Margin + Margin + Margin + ButtonHeight + Margin;
    // The text gives way only when even a field of three lines would not fit below it.
    TextHeightShown = std::min(TextHeightShown, Room - Fixed - 3 * LinesHeight);
    // With lines of 15, a text of 45 and a room of 700, 590 pixels are left and the field stops at
    // 16 lines, 240; with a room of 300 it gets the remaining 190.
    const int FieldHeight = std::clamp(Room - Fixed - TextHeightShown, 3 * LinesHeight, 16 * LinesHeight);
    const int FieldTop = Margin + TextHeightShown + Margin;
    const int ButtonTop = FieldTop + FieldHeight + Margin;
    const int ClientHeight = ButtonTop + ButtonHeight + Margin;

    MoveWindow(GetDlgItem(Box, IDC_LIST_BOX_ICON), Margin, Margin, IconSize, IconSize, FALSE);
    MoveWindow(GetDlgItem(Box, IDC_LIST_BOX_TEXT), TextLeft, Margin, TextWidth, TextHeightShown, FALSE);
    MoveWindow(GetDlgItem(Box, IDC_LIST_BOX_DETAILS), Margin, FieldTop, ClientWidth - 2 * Margin, FieldHeight, FALSE);
    MoveWindow(GetDlgItem(Box, IDOK), ClientWidth - Margin - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight, FALSE);

    RECT Outer{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&Outer, static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_EXSTYLE)));
    const int Width = Outer.right - Outer.left;
    const int Height = std::min<int>(Outer.bottom - Outer.top, Area.bottom - Area.top);
    // Centred in the work area; the zero keeps the left edge on screen when the box is wider than
    // the area.
    const int Left = Area.left + std::max(0, static_cast<int>(Area.right - Area.left - Width) / 2);
    const int Top = Area.top + std::max(0, static_cast<int>(Area.bottom - Area.top - Height) / 2);
    SetWindowPos(Box, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Initialize(HWND Box, const TListBox& Shown)
{
    SetWindowTextW(Box, Shown.Caption.c_str());
    for (int Control : {IDC_LIST_BOX_TEXT, IDC_LIST_BOX_DETAILS, IDOK})
        SendDlgItemMessageW(Box, Control, WM_SETFONT, reinterpret_cast<WPARAM>(Shown.Font), FALSE);
    SendDlgItemMessageW(Box, IDC_LIST_BOX_ICON, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, Shown.Icon)),
                        0);
    SetDlgItemTextW(Box, IDC_LIST_BOX_TEXT, Shown.Text.c_str());
    // The whole list, however long: an edit control holds 32767 characters unless told.
    SendDlgItemMessageW(Box, IDC_LIST_BOX_DETAILS, EM_SETLIMITTEXT, 0, 0);
    SetDlgItemTextW(Box, IDC_LIST_BOX_DETAILS, WithLineEnds(Shown.Details).c_str());
    SetAccessibleName(GetDlgItem(Box, IDC_LIST_BOX_DETAILS), WideReplacingInvalid(ListDetailsName));
    LayOut(Box, Shown);
    // The IDI_ constants are resource numbers cast to pointers, so comparing the pointers compares
    // the numbers.
    MessageBeep(Shown.Icon == IDI_HAND ? MB_ICONSTOP : MB_ICONWARNING);
}

INT_PTR CALLBACK BoxProcedure(HWND Box, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_INITDIALOG:
        Initialize(Box, *reinterpret_cast<const TListBox*>(LParam));
        // The OK button takes the focus, as in a message box.
        SetFocus(GetDlgItem(Box, IDOK));
        // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
        return FALSE;
    case WM_COMMAND:
        // Escape and the title bar's close button arrive as IDCANCEL, and close the box just as OK
        // does.
        if (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL) {
            EndDialog(Box, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowListBox(HWND Owner, const std::wstring& Caption, LPCWSTR Icon, const std::wstring& Text,
                 const std::wstring& Details)
{
    TListBox Shown{Caption, Icon, Text, Details, MessageFont()};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LIST_BOX), Owner, BoxProcedure,
                    reinterpret_cast<LPARAM>(&Shown));
    // WM_SETFONT leaves ownership with the sender, so the font is deleted here, once the controls
    // that draw with it are gone.
    if (Shown.Font)
        DeleteObject(Shown.Font);
}

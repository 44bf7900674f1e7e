#include "ui/win32/message_box.h"

#include "front_end/win32/wide_text.h"
#include "ui/error_box_text.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/resource_ids.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

namespace {

struct TShownBox {
    std::wstring Caption;
    LPCWSTR Icon = nullptr;
    TBoxText Text;
    std::wstring Details;
    HFONT Font = nullptr;
    HFONT CaptionFont = nullptr;
};

// A multi-line edit control breaks lines at CR LF alone.
std::wstring WithLineEnds(const std::wstring& Lines)
{
    std::wstring Ended;
    Ended.reserve(Lines.size() + Lines.size() / 16);
    for (wchar_t Character : Lines) {
        if (Character == L'\n')
            Ended += L'\r';
        Ended += Character;
    }
    return Ended;
}

NONCLIENTMETRICSW NonClientMetrics()
{
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0))
        Metrics.cbSize = 0;
    return Metrics;
}

HFONT MessageFont()
{
    const NONCLIENTMETRICSW Metrics = NonClientMetrics();
    return Metrics.cbSize ? CreateFontIndirectW(&Metrics.lfMessageFont) : nullptr;
}

HFONT CaptionFont()
{
    const NONCLIENTMETRICSW Metrics = NonClientMetrics();
    return Metrics.cbSize ? CreateFontIndirectW(&Metrics.lfCaptionFont) : nullptr;
}

// A device context of Window with Font selected, for measuring text, given back at the end.
class TMeasuring {
public:
    TMeasuring(HWND AWindow, HFONT Font) : Window(AWindow), Context(GetDC(AWindow))
    {
        Before = SelectObject(Context, Font ? Font : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~TMeasuring()
    {
        SelectObject(Context, Before);
        ReleaseDC(Window, Context);
    }
    TMeasuring(const TMeasuring&) = delete;
    TMeasuring& operator=(const TMeasuring&) = delete;

    int Width(const std::wstring& Text) const
    {
        SIZE Size{};
        GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Size);
        return Size.cx;
    }

    int LineHeight() const
    {
        TEXTMETRICW Metrics{};
        GetTextMetricsW(Context, &Metrics);
        return Metrics.tmHeight;
    }

private:
    HWND Window;
    HDC Context;
    HGDIOBJ Before;
};

// The box's text with its lines broken to MostWidth, and the width of its widest line.
struct TLaidOutText {
    std::wstring Lines;
    int Widest = 0;
    int Count = 1;
};

TLaidOutText LaidOut(const TMeasuring& Measuring, const TBoxText& Text, int MostWidth)
{
    const TTextWidth WidthOf = [&Measuring](std::string_view Piece) {
        return Measuring.Width(WideReplacingInvalid(Piece));
    };
    TLaidOutText Laid{WideReplacingInvalid(BrokenForBox(Text, WidthOf, MostWidth))};
    std::size_t Begin = 0;
    for (;;) {
        const std::size_t End = std::min(Laid.Lines.find(L'\n', Begin), Laid.Lines.size());
        Laid.Widest = std::max(Laid.Widest, Measuring.Width(Laid.Lines.substr(Begin, End - Begin)));
        if (End == Laid.Lines.size())
            return Laid;
        ++Laid.Count;
        Begin = End + 1;
    }
}

RECT WorkAreaOf(HWND Window)
{
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof Monitor;
    if (GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &Monitor))
        return Monitor.rcWork;
    RECT Area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
    return Area;
}

RECT FrameFor(HWND Box, int ClientWidth, int ClientHeight)
{
    RECT Frame{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_EXSTYLE)));
    return Frame;
}

// The client width that the caption needs to be shown whole: its text, the close button,
// and a margin on either side.
int CaptionWidth(HWND Box, const TShownBox& Shown, int Margin)
{
    const TMeasuring Measuring(Box, Shown.CaptionFont);
    return Margin + Measuring.Width(Shown.Caption) + Margin + GetSystemMetrics(SM_CXSIZE) + Margin;
}

// Lays the box out in pixels, top to bottom: icon and text, the field with the whole list
// when there is one, the button. The text's lines are broken to at most the width that a
// message box grows to; a box with a list is that wide, for the list's sake, and never
// taller than the work area, which the field gives way to.
void LayOut(HWND Box, const TShownBox& Shown)
{
    const TMeasuring Measuring(Box, Shown.Font);
    const int LinesHeight = Measuring.LineHeight();
    const int Unit = MulDiv(LinesHeight, 2, 3);
    const int Margin = Unit;
    const int IconSize = GetSystemMetrics(SM_CXICON);
    const int MostTextWidth = 40 * Unit;
    const int TextLeft = Margin + IconSize + Margin;
    const int ButtonWidth = 6 * Unit;
    const int ButtonHeight = 2 * Unit + Unit / 2;
    const bool WithDetails = !Shown.Details.empty();

    const TLaidOutText Text = LaidOut(Measuring, Shown.Text, MostTextWidth);
    SetDlgItemTextW(Box, IDC_MESSAGE_BOX_TEXT, Text.Lines.c_str());
    // A screen reader reads the text as it was written, not as its lines fall in the box.
    SetAccessibleName(GetDlgItem(Box, IDC_MESSAGE_BOX_TEXT), WideReplacingInvalid(Shown.Text.Text));
    // A pixel to spare, since the control draws what is measured here.
    const int TextWidth = WithDetails ? MostTextWidth : Text.Widest + 1;
    const int ClientWidth =
        std::max({TextLeft + TextWidth + Margin, Margin + ButtonWidth + Margin, CaptionWidth(Box, Shown, Margin)});

    const RECT Area = WorkAreaOf(GetWindow(Box, GW_OWNER) ? GetWindow(Box, GW_OWNER) : Box);
    const RECT EmptyFrame = FrameFor(Box, ClientWidth, 0);
    const int Room = (Area.bottom - Area.top) - (EmptyFrame.bottom - EmptyFrame.top);
    const int Fixed = Margin + Margin + ButtonHeight + Margin + (WithDetails ? Margin : 0);
    const int FieldLeast = WithDetails ? 3 * LinesHeight : 0;
    // The text gives way only when even a field of three lines would not fit below it.
    const int TextHeight = std::min(Text.Count * LinesHeight, Room - Fixed - FieldLeast);
    const int TopHeight = std::max(TextHeight, IconSize);
    const int FieldHeight = WithDetails ? std::clamp(Room - Fixed - TopHeight, FieldLeast, 16 * LinesHeight) : 0;
    const int FieldTop = Margin + TopHeight + Margin;
    const int ButtonTop = FieldTop + (WithDetails ? FieldHeight + Margin : 0);
    const int ClientHeight = ButtonTop + ButtonHeight + Margin;

    MoveWindow(GetDlgItem(Box, IDC_MESSAGE_BOX_ICON), Margin, Margin, IconSize, IconSize, FALSE);
    // A text shorter than the icon stands by its middle, as in a message box.
    MoveWindow(GetDlgItem(Box, IDC_MESSAGE_BOX_TEXT), TextLeft, Margin + (TopHeight - TextHeight) / 2,
               ClientWidth - TextLeft - Margin, TextHeight, FALSE);
    if (WithDetails)
        MoveWindow(GetDlgItem(Box, IDC_MESSAGE_BOX_DETAILS), Margin, FieldTop, ClientWidth - 2 * Margin, FieldHeight,
                   FALSE);
    MoveWindow(GetDlgItem(Box, IDOK), ClientWidth - Margin - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight, FALSE);

    const RECT Outer = FrameFor(Box, ClientWidth, ClientHeight);
    const int Width = std::min<int>(Outer.right - Outer.left, Area.right - Area.left);
    const int Height = std::min<int>(Outer.bottom - Outer.top, Area.bottom - Area.top);
    const int Left = Area.left + std::max(0, static_cast<int>(Area.right - Area.left - Width) / 2);
    const int Top = Area.top + std::max(0, static_cast<int>(Area.bottom - Area.top - Height) / 2);
    SetWindowPos(Box, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT SoundOf(LPCWSTR Icon)
{
    if (Icon == IDI_HAND)
        return MB_ICONSTOP;
    if (Icon == IDI_WARNING)
        return MB_ICONWARNING;
    return MB_ICONINFORMATION;
}

void Initialize(HWND Box, const TShownBox& Shown)
{
    SetWindowTextW(Box, Shown.Caption.c_str());
    for (int Control : {IDC_MESSAGE_BOX_TEXT, IDC_MESSAGE_BOX_DETAILS, IDOK})
        SendDlgItemMessageW(Box, Control, WM_SETFONT, reinterpret_cast<WPARAM>(Shown.Font), FALSE);
    SendDlgItemMessageW(Box, IDC_MESSAGE_BOX_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, Shown.Icon)), 0);
    if (Shown.Details.empty()) {
        DestroyWindow(GetDlgItem(Box, IDC_MESSAGE_BOX_DETAILS));
    } else {
        // The whole list, however long: an edit control holds 32767 characters unless told.
        SendDlgItemMessageW(Box, IDC_MESSAGE_BOX_DETAILS, EM_SETLIMITTEXT, 0, 0);
        SetDlgItemTextW(Box, IDC_MESSAGE_BOX_DETAILS, WithLineEnds(Shown.Details).c_str());
        SetAccessibleName(GetDlgItem(Box, IDC_MESSAGE_BOX_DETAILS), WideReplacingInvalid(ListDetailsName));
    }
    LayOut(Box, Shown);
    MessageBeep(SoundOf(Shown.Icon));
}

// What Ctrl+C copies of the box, as Windows' message box gives it: the caption, the text as
// it was written and the button, between lines of dashes.
std::wstring CopiedText(const TShownBox& Shown)
{
    const std::wstring Rule = L"---------------------------\r\n";
    return Rule + Shown.Caption + L"\r\n" + Rule + WithLineEnds(WideReplacingInvalid(Shown.Text.Text)) + L"\r\n" +
           Rule + L"OK\r\n" + Rule;
}

void CopyToClipboard(HWND Box, const std::wstring& Text)
{
    if (!OpenClipboard(Box))
        return;
    EmptyClipboard();
    const SIZE_T Bytes = (Text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Bytes)) {
        if (void* Locked = GlobalLock(Memory)) {
            CopyMemory(Locked, Text.c_str(), Bytes);
            GlobalUnlock(Memory);
            if (!SetClipboardData(CF_UNICODETEXT, Memory))
                GlobalFree(Memory);
        } else {
            GlobalFree(Memory);
        }
    }
    CloseClipboard();
}

// Ctrl+C on the OK button, which has the focus, copies the box; the dialog manager hands the
// button the character, which is no mnemonic.
LRESULT CALLBACK OkButtonKeys(HWND Button, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR)
{
    constexpr WPARAM CtrlC = 0x03;
    if (Message == WM_CHAR && WParam == CtrlC) {
        SendMessageW(GetParent(Button), WM_COPY, 0, 0);
        return 0;
    }
    return DefSubclassProc(Button, Message, WParam, LParam);
}

INT_PTR CALLBACK BoxProcedure(HWND Box, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(Box, DWLP_USER, LParam);
        Initialize(Box, *reinterpret_cast<const TShownBox*>(LParam));
        SetWindowSubclass(GetDlgItem(Box, IDOK), OkButtonKeys, 0, 0);
        // The OK button takes the focus, as in a message box.
        SetFocus(GetDlgItem(Box, IDOK));
        return FALSE;
    case WM_COPY:
        CopyToClipboard(Box, CopiedText(*reinterpret_cast<const TShownBox*>(GetWindowLongPtrW(Box, DWLP_USER))));
        return TRUE;
    case WM_DESTROY:
        RemoveWindowSubclass(GetDlgItem(Box, IDOK), OkButtonKeys, 0);
        return FALSE;
    case WM_COMMAND:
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

void ShowMessageBox(HWND Owner, const std::wstring& Caption, LPCWSTR Icon, const TBoxText& Text,
                    const std::string& Details)
{
    TShownBox Shown{Caption, Icon, Text, WideReplacingInvalid(Details), MessageFont(), CaptionFont()};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MESSAGE_BOX), Owner, BoxProcedure,
                    reinterpret_cast<LPARAM>(&Shown));
    for (HFONT Font : {Shown.Font, Shown.CaptionFont})
        if (Font)
            DeleteObject(Font);
}

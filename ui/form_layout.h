#pragma once

#include <array>
#include <optional>
#include <string_view>

// The main form as both windows build it: caption, size, font, the controls' places and
// texts, and the open dialog's filters. Places are in pixels within the client area,
// designed at 96 pixels per inch. Texts are UTF-8.
namespace FormLayout {

inline constexpr std::string_view Caption = "Sorvath Resource<->Text Converter";
inline constexpr int ClientWidth = 333;
inline constexpr int ClientHeight = 62;

// The form's font; where its family is not installed, the fallback, a Gothic face of the
// same metrics, stands in. No style (regular weight, upright, no lines).
inline constexpr std::string_view FontFamily = "ＭＳ Ｐゴシック";
inline constexpr std::string_view FallbackFontFamily = "IPAPGothic";
inline constexpr int FontPixelHeight = 12;

// The height of each row in the name box's drop-down list.
inline constexpr int NameListItemHeight = 12;

struct TControl {
    std::string_view Name;
    int Left;
    int Top;
    int Width;
    int Height;
    std::string_view Caption;         // "&" marks the Alt key's letter
    std::string_view Hint;            // never shown as a tooltip
    std::optional<int> TabOrder;      // none for a control that takes no focus
    std::string_view AccessibleName;  // what a screen reader calls the control
    // What a screen reader says of the control after its name, when asked what it does.
    std::string_view AccessibleDescription;
};

// In the form's declared order. The status bar is docked to the bottom edge; its text is
// the status line, set at run time.
inline constexpr std::array<TControl, 5> Controls{{
    {"filename", 4, 4, 249, 20, "", "", 0, "変換するファイル",
     "変換する .fx ファイルの名前。一覧から前に変換したファイルを選べます"},
    {"Button1", 280, 4, 49, 21, "変換(&C)", "", 1, "変換", "名前のファイルの中身を取り出します"},
    {"FileSelect", 256, 4, 21, 21, "", "ファイルの選択", 2, "ファイルの選択", "変換するファイルをダイアログで選びます"},
    {"St", 0, 43, 333, 19, "", "", std::nullopt, "状態", "変換の進み具合と結果"},
    {"LirraText", 8, 28, 253, 13, "Lirra 形式のテキストに変換", "", 4, "Lirra 形式のテキストに変換",
     "取り出した中身を 56 バイトごとに改行した Lirra 形式のテキストにします"},
}};

// The control named Name; nullptr when there is none.
constexpr const TControl* FindControl(std::string_view Name)
{
    for (const TControl& Control : Controls)
        if (Control.Name == Name)
            return &Control;
    return nullptr;
}

// The open dialog's filters, in the order offered; the first is selected when the dialog
// first opens.
struct TFilter {
    std::string_view Text;
    std::string_view Pattern;
};

// The last entry lists every file. Its text keeps the customary "(*.*)", but its pattern
// is "*": some toolkits read "*.*" literally, as names that hold a dot.
inline constexpr std::array<TFilter, 3> OpenFilters{{
    {"Sorvathリソースファイル(*.fx)", "*.fx"},
    {"テキストファイル(*.txt)", "*.txt"},
    {"すべてのファイル(*.*)", "*"},
}};

// Added to a name typed into the open dialog without an extension.
inline constexpr std::string_view DefaultExtension = "fx";

}  // namespace FormLayout

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How a box's text (UTF-8, lines ended by '\n') is broken into lines that fit the box, the
// same for both windows: each toolkit measures, this decides where a line ends. A toolkit
// that wraps by itself breaks Japanese between any two characters, so a line's last word
// ("ん)") or a bracket comes alone on a line of its own, and a file name breaks in two;
// lines that already fit are never wrapped again.

// Bytes Begin to End of a box's text.
struct TTextRange {
    std::size_t Begin = 0;
    std::size_t End = 0;
    friend bool operator==(const TTextRange&, const TTextRange&) = default;
};

// A box's text and where in it a file or folder is named: a name is kept whole on a line,
// and broken (after a "/" or "\" where it can) only when it is wider than the box.
struct TBoxText {
    std::string Text;
    std::vector<TTextRange> Names;

    void Add(std::string_view Plain);
    void AddName(std::string_view Name);
    void Add(const TBoxText& More);
};

// The width of a piece of text, in the unit of the box's width (pixels, or a terminal's
// columns).
using TTextWidth = std::function<int(std::string_view Utf8)>;

// Box's text with a line end put where each of its lines must break to be at most Width
// wide as WidthOf measures it. A line breaks after a space, or between two characters of
// which one is Japanese (or of another script written without spaces) but not inside a
// katakana word; never before a closing bracket or a punctuation mark that closes ("、",
// ")", ":", "ー", a small kana), never after an opening bracket, never inside a name. Of
// the breaks that fit, the latest between two parts of the text (after a colon, "、" or
// "。", before " (") is taken when it leaves the line half full, else the latest of all.
// Where the last line would hold one character alone, with or without closing marks
// ("ん)"), or be shorter than a quarter of Width ("せん)"), the line before it breaks
// earlier. Spaces at a break are left out; a line's leading spaces begin each line that it
// breaks into. A piece that fits no line (one word or name wider than Width) is broken
// where it must.
std::string BrokenForBox(const TBoxText& Box, const TTextWidth& WidthOf, int Width);

// The columns that Utf8 takes on a terminal: two for each wide character, one for each
// other.
int TerminalColumns(std::string_view Utf8);

// The lines of a paragraph that a terminal showed in lines of their own joined into one
// line, as a box that breaks its lines itself shows it: with a space between them, or
// none where both sides are wide characters (Japanese runs on without one).
std::string JoinedLines(const std::vector<std::string_view>& Lines);

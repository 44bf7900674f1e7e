#include "ui/box_lines.h"

#include <algorithm>
#include <cstdint>
#include <optional>

void TBoxText::Add(std::string_view Plain)
{
    Text += Plain;
}

void TBoxText::AddName(std::string_view Name)
{
    Names.push_back({Text.size(), Text.size() + Name.size()});
    Text += Name;
}

void TBoxText::Add(const TBoxText& More)
{
    const std::size_t Shift = Text.size();
    for (const TTextRange& Name : More.Names)
        Names.push_back({Name.Begin + Shift, Name.End + Shift});
    Text += More.Text;
}

namespace {

// One character of a text: its code point and where its bytes begin.
struct TCharacter {
    char32_t Code;
    std::size_t Begin;
};

// The characters of Utf8; a byte that begins no valid sequence is a character of its own.
std::vector<TCharacter> CharactersOf(std::string_view Utf8)
{
    std::vector<TCharacter> Characters;
    std::size_t At = 0;
    while (At < Utf8.size()) {
        const auto Lead = static_cast<unsigned char>(Utf8[At]);
        const std::size_t Length = Lead < 0x80 ? 1 : Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
        char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        std::size_t Taken = 1;
        while (Taken < Length && At + Taken < Utf8.size() &&
               (static_cast<unsigned char>(Utf8[At + Taken]) & 0xC0) == 0x80)
            Code = (Code << 6) | (static_cast<unsigned char>(Utf8[At + Taken++]) & 0x3F);
        if (Taken < Length)
            Code = Lead, Taken = 1;
        Characters.push_back({Code, At});
        At += Taken;
    }
    return Characters;
}

// East Asian wide and full-width characters: the scripts written without spaces between
// words, their punctuation, and the full-width forms.
bool IsWide(char32_t Code)
{
    return (Code >= 0x1100 && Code <= 0x115F) || (Code >= 0x2E80 && Code <= 0x303E) ||
           (Code >= 0x3041 && Code <= 0x33FF) || (Code >= 0x3400 && Code <= 0x4DBF) ||
           (Code >= 0x4E00 && Code <= 0x9FFF) || (Code >= 0xA000 && Code <= 0xA4CF) ||
           (Code >= 0xAC00 && Code <= 0xD7A3) || (Code >= 0xF900 && Code <= 0xFAFF) ||
           (Code >= 0xFE30 && Code <= 0xFE4F) || (Code >= 0xFF00 && Code <= 0xFF60) ||
           (Code >= 0xFFE0 && Code <= 0xFFE6) || (Code >= 0x20000 && Code <= 0x3FFFD);
}

// Katakana, full and half width: a run of it is one word (a loanword, "ヘッダー"), which a line
// keeps whole as it keeps a Latin word.
bool IsKatakana(char32_t Code)
{
    return (Code >= 0x30A0 && Code <= 0x30FF) || (Code >= 0x31F0 && Code <= 0x31FF) ||
           (Code >= 0xFF66 && Code <= 0xFF9F);
}

bool IsSpace(char32_t Code)
{
    return Code == U' ' || Code == U'\t';
}

// Marks that close what comes before them: no line begins with one.
bool Closes(char32_t Code)
{
    constexpr std::u32string_view Closing = U")]},.:;!?%、。，．：；！？）］｝」』】〕〉》〗〙〟’”ー～・…"
                                            U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ";
    return Closing.find(Code) != std::u32string_view::npos;
}

// Marks that open what follows them: no line ends with one.
bool Opens(char32_t Code)
{
    constexpr std::u32string_view Opening = U"([{（［｛「『【〔〈《〖〘〝‘“";
    return Opening.find(Code) != std::u32string_view::npos;
}

// One line of a box's text (no line end in it) and how it may break.
class TLine {
public:
    TLine(std::string_view Line, std::vector<TTextRange> NamesInLine)
        : Text(Line), Characters(CharactersOf(Line)), Names(std::move(NamesInLine))
    {
    }

    std::size_t Count() const { return Characters.size(); }

    // The characters that the line's first Bytes hold.
    std::size_t CharactersIn(std::size_t Bytes) const
    {
        return std::size_t(std::count_if(Characters.begin(), Characters.end(),
                                         [Bytes](const TCharacter& Each) { return Each.Begin < Bytes; }));
    }
    std::size_t Byte(std::size_t Index) const { return Index < Count() ? Characters[Index].Begin : Text.size(); }

    // Characters From up to To, the spaces at their end left out.
    std::string_view Piece(std::size_t From, std::size_t To) const
    {
        while (To > From && IsSpace(Characters[To - 1].Code))
            --To;
        return Text.substr(Byte(From), Byte(To) - Byte(From));
    }

    // Whether a line may break before the character at Index (0 < Index < Count()).
    bool BreaksBefore(std::size_t Index) const
    {
        if (InsideName(Index))
            return false;
        const char32_t Before = Characters[Index - 1].Code;
        const char32_t After = Characters[Index].Code;
        if (IsSpace(After))
            return false;
        if (IsSpace(Before))
            return !Closes(After);
        if (Closes(After) || Opens(Before))
            return false;
        // A name ends a word wherever it stands, so that one does not run on into the next.
        if (AtAnEdgeOfAName(Index))
            return true;
        if (IsKatakana(Before) && IsKatakana(After))
            return false;
        return IsWide(Before) || IsWide(After);
    }

    // How well a line that must break inside a piece wider than the box (a word, or names
    // run together) breaks before Index, the higher the better: inside as few names as
    // can be, then after a folder's separator, then before any character but a closing
    // mark.
    int ForcedBreakRank(std::size_t Index) const
    {
        const std::size_t At = Characters[Index].Begin;
        const auto Depth = std::count_if(Names.begin(), Names.end(),
                                         [At](const TTextRange& Name) { return Name.Begin < At && At < Name.End; });
        const char32_t Before = Characters[Index - 1].Code;
        const bool AfterSeparator = Before == U'/' || Before == U'\\';
        return 100 - 10 * int(Depth) + (AfterSeparator ? 2 : 0) + (Closes(Characters[Index].Code) ? 0 : 1);
    }

    // Whether a break before Index lies between two parts of a text: after a colon (a name
    // and what is said of it) or a Japanese comma or full stop, or before a bracket that
    // opens after a space (a text and its detail).
    bool BetweenParts(std::size_t Index) const
    {
        if (Opens(Characters[Index].Code) && IsSpace(Characters[Index - 1].Code))
            return true;
        std::size_t Before = Index;
        while (Before > 0 && IsSpace(Characters[Before - 1].Code))
            --Before;
        constexpr std::u32string_view Ends = U":：、。";
        return Before > 0 && Ends.find(Characters[Before - 1].Code) != std::u32string_view::npos;
    }

    // The characters From up to To (the end, unless given) that are not spaces or closing
    // marks.
    std::size_t Letters(std::size_t From, std::size_t To = SIZE_MAX) const
    {
        const auto Begin = Characters.begin() + std::ptrdiff_t(From);
        const auto End = Characters.begin() + std::ptrdiff_t(std::min(To, Count()));
        return std::size_t(std::count_if(
            Begin, End, [](const TCharacter& Each) { return !IsSpace(Each.Code) && !Closes(Each.Code); }));
    }

private:
    bool InsideName(std::size_t Index) const
    {
        const std::size_t At = Characters[Index].Begin;
        return std::any_of(Names.begin(), Names.end(),
                           [At](const TTextRange& Name) { return Name.Begin < At && At < Name.End; });
    }

    bool AtAnEdgeOfAName(std::size_t Index) const
    {
        const std::size_t At = Characters[Index].Begin;
        return std::any_of(Names.begin(), Names.end(),
                           [At](const TTextRange& Name) { return Name.Begin == At || Name.End == At; });
    }

    std::string_view Text;
    std::vector<TCharacter> Characters;
    std::vector<TTextRange> Names;
};

// Where the line that begins at From ends: the latest break at which it fits Width, or
// the latest between two parts of the text when that leaves the line half full.
std::size_t EndOfLine(const TLine& Line, std::size_t From, const TTextWidth& WidthOf, int Width)
{
    std::optional<std::size_t> Latest;
    std::optional<std::size_t> BetweenParts;
    for (std::size_t Index = From + 1; Index < Line.Count(); ++Index) {
        if (!Line.BreaksBefore(Index) || Line.Piece(From, Index).empty())
            continue;
        const int Filled = WidthOf(Line.Piece(From, Index));
        if (Filled > Width)
            break;
        Latest = Index;
        if (Line.BetweenParts(Index) && Filled * 2 >= Width)
            BetweenParts = Index;
    }
    if (BetweenParts)
        return *BetweenParts;
    if (Latest)
        return *Latest;
    // Nothing fits: the first word or name is wider than the box, and breaks inside.
    std::size_t Best = From + 1;
    int BestRank = -1;
    for (std::size_t Index = From + 1; Index < Line.Count(); ++Index) {
        if (WidthOf(Line.Piece(From, Index)) > Width)
            break;
        if (Line.ForcedBreakRank(Index) >= BestRank)
            Best = Index, BestRank = Line.ForcedBreakRank(Index);
    }
    return Best;
}

// Whether the piece of the line from Index to its end would be a last line too short to
// stand alone: one character (with or without closing marks, "ん)"), or the tail of a
// phrase ("せん)") under a quarter of the width.
bool ShortLast(const TLine& Line, std::size_t Index, const TTextWidth& WidthOf, int Width)
{
    return Line.Letters(Index) < 2 || WidthOf(Line.Piece(Index, Line.Count())) * 4 < Width;
}

// End, moved back to an earlier break of the line that From begins when the rest from End
// would be its last line, and a short one; not so far back that this line holds one
// character alone instead.
std::size_t WithoutShortLast(const TLine& Line, std::size_t From, std::size_t End, const TTextWidth& WidthOf, int Width)
{
    if (WidthOf(Line.Piece(End, Line.Count())) > Width || !ShortLast(Line, End, WidthOf, Width))
        return End;
    for (std::size_t Index = End - 1; Index > From && Line.Letters(From, Index) >= 2; --Index) {
        if (!Line.BreaksBefore(Index) || ShortLast(Line, Index, WidthOf, Width))
            continue;
        return WidthOf(Line.Piece(Index, Line.Count())) <= Width ? Index : End;
    }
    return End;
}

// The line broken; the lines that it breaks into begin with its own leading spaces, so that
// an indented paragraph stays indented, unless they take half the width, when the line
// loses them.
std::string BrokenLine(const TLine& Line, const TTextWidth& WidthOf, int Width)
{
    const std::string_view Whole = Line.Piece(0, Line.Count());
    std::string Indent(Whole.substr(0, std::min(Whole.find_first_not_of(" \t"), Whole.size())));
    std::size_t From = 0;
    if (WidthOf(Indent) * 2 > Width) {
        From = Line.CharactersIn(Indent.size());
        Indent.clear();
    }
    const TTextWidth Indented = [&](std::string_view Piece) { return WidthOf(Indent + std::string(Piece)); };
    std::string Broken;
    const TTextWidth* Measure = &WidthOf;
    while ((*Measure)(Line.Piece(From, Line.Count())) > Width) {
        const std::size_t End = WithoutShortLast(Line, From, EndOfLine(Line, From, *Measure, Width), *Measure, Width);
        Broken += Line.Piece(From, End);
        Broken += '\n' + Indent;
        From = End;
        Measure = &Indented;
    }
    return Broken += Line.Piece(From, Line.Count());
}

// The names of Box that lie in the line from Begin to End, counted from Begin: those that
// Box marks, and those that its texts quote in 「」, as the messages quote a file's name.
std::vector<TTextRange> NamesWithin(const TBoxText& Box, std::size_t Begin, std::size_t End)
{
    std::vector<TTextRange> Within;
    for (const TTextRange& Name : Box.Names)
        if (Name.Begin < End && Name.End > Begin)
            Within.push_back({std::max(Name.Begin, Begin) - Begin, std::min(Name.End, End) - Begin});
    const std::string_view Line = std::string_view(Box.Text).substr(Begin, End - Begin);
    constexpr std::string_view Opening = "「";
    constexpr std::string_view Closing = "」";
    for (std::size_t Open = Line.find(Opening); Open != std::string_view::npos; Open = Line.find(Opening, Open + 1)) {
        const std::size_t Close = Line.find(Closing, Open + Opening.size());
        if (Close == std::string_view::npos)
            break;
        Within.push_back({Open, Close + Closing.size()});
    }
    return Within;
}

}  // namespace

std::string BrokenForBox(const TBoxText& Box, const TTextWidth& WidthOf, int Width)
{
    std::string Broken;
    const std::string_view Text = Box.Text;
    std::size_t Begin = 0;
    for (;;) {
        const std::size_t End = std::min(Text.find('\n', Begin), Text.size());
        Broken += BrokenLine(TLine(Text.substr(Begin, End - Begin), NamesWithin(Box, Begin, End)), WidthOf, Width);
        if (End == Text.size())
            return Broken;
        Broken += '\n';
        Begin = End + 1;
    }
}

int TerminalColumns(std::string_view Utf8)
{
    int Columns = 0;
    for (const TCharacter& Each : CharactersOf(Utf8))
        Columns += IsWide(Each.Code) ? 2 : 1;
    return Columns;
}

std::string JoinedLines(const std::vector<std::string_view>& Lines)
{
    std::string Joined;
    for (std::string_view Line : Lines) {
        const std::size_t First = Line.find_first_not_of(" \t");
        if (First == std::string_view::npos)
            continue;
        Line = Line.substr(First, Line.find_last_not_of(" \t") - First + 1);
        if (!Joined.empty()) {
            const bool RunsOn = IsWide(CharactersOf(Joined).back().Code) && IsWide(CharactersOf(Line).front().Code);
            if (!RunsOn)
                Joined += ' ';
        }
        Joined += Line;
    }
    return Joined;
}

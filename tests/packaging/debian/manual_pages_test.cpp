// Each program's manual pages, in English and in Japanese, against the tables that its
// --help is made from: the options in the order and spelling of --help, the range of -j,
// the options that exclude each other, the exit statuses, the signals that stop a run; the
// Japanese pages' spacing, and no word that the glossary of CONTRIBUTING.md sets aside, in
// the pages, the help texts or the sources of what the programs say.
#include "console/arguments.h"
#include "console/console_texts.h"
#include "console/convert_run.h"
#include "console/posix/stop_signals.h"
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path SourceFolder = PELLAM_SOURCE_DIR;

std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    EXPECT_TRUE(In) << "cannot read " << Path;
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

std::vector<std::string> LinesOf(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    return Lines;
}

// A roff text as the reader sees it: the escapes of dashes, font changes, quotes and the
// break marks of the Japanese pages undone.
std::string Unescaped(std::string Text)
{
    static const std::vector<std::pair<std::string, std::string>> Escapes{
        {"\\-", "-"},    {"\\:", ""},     {"\\fR", ""},  {"\\fP", ""}, {"\\fB", ""}, {"\\fI", ""},
        {"\\(lq", "\""}, {"\\(rq", "\""}, {"\\e", "\\"}, {"\\ ", " "}, {"\\&", ""},
    };
    for (const auto& [Escape, Meaning] : Escapes)
        for (std::size_t At = Text.find(Escape); At != std::string::npos; At = Text.find(Escape, At + Meaning.size()))
            Text.replace(At, Escape.size(), Meaning);
    return Text;
}

// A macro's arguments, split at spaces outside double quotes.
std::vector<std::string> MacroArguments(const std::string& Rest)
{
    std::vector<std::string> Arguments;
    std::string Current;
    bool Quoted = false;
    bool Any = false;
    for (char Byte : Rest) {
        if (Byte == '"') {
            Quoted = !Quoted;
            Any = true;
        } else if (Byte == ' ' && !Quoted) {
            if (Any)
                Arguments.push_back(Current);
            Current.clear();
            Any = false;
        } else {
            Current += Byte;
            Any = true;
        }
    }
    if (Any)
        Arguments.push_back(Current);
    return Arguments;
}

// One input line as text: a font macro's words (".BR \-t , \-\-list" alternates fonts and
// joins its arguments, ".B" joins them with spaces), a plain line as it is; other
// requests give nothing.
std::string LineText(const std::string& Line)
{
    if (!Line.starts_with("."))
        return Unescaped(Line);
    const std::size_t Space = Line.find(' ');
    const std::string Macro = Line.substr(1, Space == std::string::npos ? std::string::npos : Space - 1);
    const std::vector<std::string> Arguments =
        Space == std::string::npos ? std::vector<std::string>{} : MacroArguments(Line.substr(Space + 1));
    std::string Text;
    if (Macro == "B" || Macro == "I") {
        for (const std::string& Argument : Arguments)
            Text += (Text.empty() ? "" : " ") + Argument;
    } else if (Macro == "BR" || Macro == "RB" || Macro == "IR" || Macro == "RI" || Macro == "BI" || Macro == "IB") {
        for (const std::string& Argument : Arguments)
            Text += Argument;
    }
    return Unescaped(Text);
}

// A manual page read into its sections, and the options section into its tagged paragraphs.
struct TManualPage {
    std::map<std::string, std::vector<std::string>> Sections;  // section heading: its input lines
    std::vector<std::string> Tags;                             // each .TP's tag, in order
    std::map<std::string, std::string> Paragraphs;             // tag: the paragraph's text

    std::string SectionText(const std::string& Heading) const
    {
        std::string Text;
        if (auto Found = Sections.find(Heading); Found != Sections.end())
            for (const std::string& Line : Found->second)
                if (const std::string Words = LineText(Line); !Words.empty())
                    Text += (Text.empty() ? "" : " ") + Words;
        return Text;
    }
};

TManualPage ReadManualPage(const std::filesystem::path& Path, const std::string& OptionsHeading)
{
    TManualPage Page;
    std::string Section;
    for (const std::string& Line : LinesOf(ReadFile(Path))) {
        if (Line.starts_with(".SH ")) {
            Section = MacroArguments(Line.substr(4)).empty() ? "" : Line.substr(4);
            Section.erase(std::remove(Section.begin(), Section.end(), '"'), Section.end());
            continue;
        }
        Page.Sections[Section].push_back(Line);
    }
    const std::vector<std::string>& Options = Page.Sections[OptionsHeading];
    std::string Tag;
    for (std::size_t Index = 0; Index < Options.size(); ++Index) {
        if (Options[Index] == ".TP" && Index + 1 < Options.size()) {
            Tag = LineText(Options[++Index]);
            Page.Tags.push_back(Tag);
        } else if (const std::string Words = LineText(Options[Index]); !Tag.empty() && !Words.empty()) {
            std::string& Paragraph = Page.Paragraphs[Tag];
            Paragraph += (Paragraph.empty() ? "" : " ") + Words;
        }
    }
    return Page;
}

// What a page of one language calls its sections, and how it says the shared facts.
struct TLanguage {
    std::string Name;
    std::string PageSuffix;  // ".1", ".ja.1"
    std::string Options;
    std::string ExitStatus;
    std::string Description;
    std::string JobsRange;       // before the most jobs
    std::string ConflictBefore;  // before the other option's name
    std::string ConflictAfter;   // after it
};

const TLanguage English{"English", ".1", "OPTIONS", "EXIT STATUS", "DESCRIPTION", "1 to ", "Cannot be given with ",
                        "."};
const TLanguage Japanese{"Japanese", ".ja.1",   "オプション", "終了ステータス",
                         "説明",     "1 から ", "",           " とは一緒に指定できません"};

// The tag that --help's spellings of an option give in a manual page.
std::string ConvertTag(const TOptionSpelling& Option)
{
    const std::string Value = Option.Value.empty() ? "" : std::string(Option.Value);
    std::string Tag = Option.Short != '\0' ? std::string{'-', Option.Short} + (Value.empty() ? "" : " " + Value) + ", "
                                           : std::string();
    return Tag + "--" + std::string(Option.Long) + (Value.empty() ? "" : "=" + Value);
}

std::vector<std::string> ConvertTags()
{
    std::vector<std::string> Tags;
    for (const TOptionSpelling& Option : ConvertOptions())
        Tags.push_back(ConvertTag(Option));
    return Tags;
}

// The window's options that Linux offers, as its --help spells them, and then FILE, the
// argument that its help tells of after them.
std::vector<std::string> WindowTags()
{
    std::vector<std::string> Tags;
    for (const CommandLine::TWindowOption& Option : CommandLine::WindowOptions()) {
        std::string Tag = Option.Short.empty() ? std::string() : std::string(Option.Short) + ", ";
        Tag += std::string(Option.Long) + (Option.Value.empty() ? "" : " " + std::string(Option.Value));
        Tags.push_back(Tag);
    }
    Tags.push_back("FILE");
    return Tags;
}

struct TPageCase {
    std::string Program;
    const TLanguage* Language;
    std::vector<std::string> Tags;
    std::vector<int> ExitStatuses;
};

std::vector<TPageCase> PageCases()
{
    const std::vector<int> ConvertStatuses{ExitStatus::AllConverted, ExitStatus::NotAllConverted,
                                           ExitStatus::UsageError, ExitStatus::Fatal, ExitStatus::Stopped};
    const std::vector<int> WindowStatuses{0, CommandLine::NoDisplayStatus, CommandLine::UsageErrorStatus};
    return {
        {"pellam-convert", &English, ConvertTags(), ConvertStatuses},
        {"pellam-convert", &Japanese, ConvertTags(), ConvertStatuses},
        {"pellam", &English, WindowTags(), WindowStatuses},
        {"pellam", &Japanese, WindowTags(), WindowStatuses},
    };
}

void PrintTo(const TPageCase& Case, std::ostream* Out)
{
    *Out << Case.Program << " in " << Case.Language->Name;
}

class ManualPage : public testing::TestWithParam<TPageCase> {
protected:
    std::filesystem::path Path() const
    {
        return SourceFolder / "packaging/debian/man" / (GetParam().Program + GetParam().Language->PageSuffix);
    }
    TManualPage Read() const { return ReadManualPage(Path(), GetParam().Language->Options); }
};

std::string Listed(const std::vector<std::string>& Items)
{
    std::string Text;
    for (const std::string& Item : Items)
        Text += "\n  " + Item;
    return Text;
}

TEST_P(ManualPage, TellsOfEachOptionAsHelpSpellsItInItsOrder)
{
    EXPECT_EQ(Read().Tags, GetParam().Tags)
        << Path() << " tells of" << Listed(Read().Tags) << "\nwhere --help has" << Listed(GetParam().Tags);
}

TEST_P(ManualPage, NamesEachExitStatus)
{
    // Without the sections of the pages it refers to, "pellam-convert(1)".
    const std::string Text =
        std::regex_replace(Read().SectionText(GetParam().Language->ExitStatus), std::regex("\\([0-9]\\)"), "");
    ASSERT_FALSE(Text.empty()) << Path() << " has no exit status section";
    for (int Status : GetParam().ExitStatuses)
        EXPECT_TRUE(std::regex_search(Text, std::regex("(^|[^0-9])" + std::to_string(Status) + "([^0-9]|$)")))
            << Path() << " does not name exit status " << Status << ": " << Text;
}

// The range of -j and the pairs that cannot be given together, in the paragraph of each
// option as --help says them.
// pellam-convert's pages alone: the window's options take no value and exclude none, and
// the window is stopped by its close, not by a signal.
class ConverterManualPage : public ManualPage {};

TEST_P(ConverterManualPage, SaysWhatHelpSaysOfTheOptionsValuesAndConflicts)
{
    const TManualPage Page = Read();
    const TLanguage& Language = *GetParam().Language;
    const auto ParagraphOf = [&Page](TOptionName Name) {
        for (const TOptionSpelling& Option : ConvertOptions())
            if (Option.Name == Name)
                if (auto Found = Page.Paragraphs.find(ConvertTag(Option)); Found != Page.Paragraphs.end())
                    return Found->second;
        return std::string();
    };
    const std::string Range = Language.JobsRange + std::to_string(MostJobs);
    EXPECT_NE(ParagraphOf(TOptionName::Jobs).find(Range), std::string::npos)
        << Path() << " does not give -j's range, " << Range << ": " << ParagraphOf(TOptionName::Jobs);
    EXPECT_NE(ConsoleText::Help().find("1 から " + std::to_string(MostJobs)), std::string::npos)
        << "--help does not give -j's range:\n"
        << ConsoleText::Help();

    const auto Place = [](TOptionName Name) {
        const std::vector<TOptionSpelling>& Options = ConvertOptions();
        return std::find_if(Options.begin(), Options.end(),
                            [Name](const auto& Option) { return Option.Name == Name; }) -
               Options.begin();
    };
    ASSERT_FALSE(ConflictingOptions().empty());
    for (const TOptionConflict& Conflict : ConflictingOptions()) {
        const bool FirstEarlier = Place(Conflict.First) < Place(Conflict.Second);
        const TOptionName Earlier = FirstEarlier ? Conflict.First : Conflict.Second;
        const TOptionName Later = FirstEarlier ? Conflict.Second : Conflict.First;
        const std::string Said = Language.ConflictBefore + ShownOptionName(Earlier) + Language.ConflictAfter;
        EXPECT_NE(ParagraphOf(Later).find(Said), std::string::npos)
            << Path() << ": " << ShownOptionName(Later) << " does not say \"" << Said << "\": " << ParagraphOf(Later);
        EXPECT_NE(ConsoleText::Help().find("(" + ShownOptionName(Earlier) + " とは一緒に指定できない)"),
                  std::string::npos)
            << "--help does not say that " << ShownOptionName(Later) << " excludes " << ShownOptionName(Earlier);
        const TConvertArguments Both =
            ParseConvertArguments({ShownOptionName(Earlier), ShownOptionName(Later), "a.fx"});
        EXPECT_EQ(Both.Action, TConvertArguments::TAction::UsageError)
            << ShownOptionName(Earlier) << " and " << ShownOptionName(Later) << " were taken together";
    }
}

TEST_P(ConverterManualPage, NamesEachSignalThatStopsARun)
{
    const std::string Text = Read().SectionText(GetParam().Language->Description);
    for (const TStopSignal& Signal : StopSignals)
        EXPECT_NE(Text.find(Signal.Name), std::string::npos) << Path() << " does not name " << Signal.Name;
}

std::string CaseName(const testing::TestParamInfo<TPageCase>& Info)
{
    std::string Name = Info.param.Program + "_" + Info.param.Language->Name;
    std::replace(Name.begin(), Name.end(), '-', '_');
    return Name;
}

std::vector<TPageCase> ConverterCases()
{
    std::vector<TPageCase> Cases = PageCases();
    std::erase_if(Cases, [](const TPageCase& Case) { return Case.Program != "pellam-convert"; });
    return Cases;
}

INSTANTIATE_TEST_SUITE_P(EachProgramAndLanguage, ManualPage, testing::ValuesIn(PageCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(EachLanguage, ConverterManualPage, testing::ValuesIn(ConverterCases()), CaseName);

// The README's table of pellam-convert's options: each option of the table but help and
// version (which its text names) in the spellings of --help, and no other.
TEST(ReadMe, TellsOfTheConvertersOptionsAndStopSignals)
{
    std::set<std::string> Told;
    std::string Text;
    bool InConverter = false;
    const std::regex Spelling("`(-[^`]*)`");
    for (const std::string& Line : LinesOf(ReadFile(SourceFolder / "README.md"))) {
        if (Line.starts_with("## "))
            InConverter = Line.find("pellam-convert") != std::string::npos;
        if (!InConverter)
            continue;
        Text += Line + " ";
        if (!Line.starts_with("| `"))
            continue;
        const std::string FirstCell = Line.substr(0, Line.find(" |", 2));
        for (std::sregex_iterator Match(FirstCell.begin(), FirstCell.end(), Spelling), End; Match != End; ++Match)
            Told.insert((*Match)[1]);
    }
    std::set<std::string> Expected;
    for (const TOptionSpelling& Option : ConvertOptions()) {
        if (Option.Name == TOptionName::Help || Option.Name == TOptionName::Version)
            continue;
        const std::string Value = Option.Value.empty() ? "" : std::string(Option.Value);
        if (Option.Short != '\0')
            Expected.insert(std::string{'-', Option.Short} + (Value.empty() ? "" : " " + Value));
        Expected.insert("--" + std::string(Option.Long) + (Value.empty() ? "" : "=" + Value));
    }
    EXPECT_EQ(Told, Expected) << "README.md's table of options is not --help's";
    for (const TStopSignal& Signal : StopSignals)
        EXPECT_NE(Text.find(Signal.Name), std::string::npos) << "README.md does not name " << Signal.Name;
}

// Kana and kanji: a run of them takes a space before and after a run of Latin letters and
// digits ("ステータスは 1 つずつ"), as the program's own texts have it.
bool IsJapaneseLetter(char32_t Character)
{
    return (Character >= 0x3041 && Character <= 0x30FF && Character != 0x30FB) ||
           (Character >= 0x4E00 && Character <= 0x9FFF) || (Character >= 0xFF66 && Character <= 0xFF9F);
}

bool IsLatin(char32_t Character)
{
    return Character < 0x80 && std::isalnum(static_cast<int>(Character));
}

std::u32string Decoded(const std::string& Text)
{
    std::u32string Characters;
    for (std::size_t At = 0; At < Text.size();) {
        const unsigned char Lead = static_cast<unsigned char>(Text[At]);
        const int Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
        char32_t Character = Length == 1 ? Lead : Lead & (0x3F >> (Length - 1));
        for (int Next = 1; Next < Length && At + Next < Text.size(); ++Next)
            Character = (Character << 6) | (static_cast<unsigned char>(Text[At + Next]) & 0x3F);
        Characters += Character;
        At += Length;
    }
    return Characters;
}

// Each place where Latin and Japanese letters touch, as a few characters around it.
std::vector<std::string> UnspacedJoins(const std::string& Line)
{
    std::vector<std::string> Joins;
    const std::u32string Characters = Decoded(Line);
    for (std::size_t At = 0; At + 1 < Characters.size(); ++At) {
        const char32_t Left = Characters[At];
        const char32_t Right = Characters[At + 1];
        if ((IsJapaneseLetter(Left) && IsLatin(Right)) || (IsLatin(Left) && IsJapaneseLetter(Right)))
            Joins.push_back(Line);
    }
    return Joins;
}

TEST(JapaneseText, PutsASpaceBetweenJapaneseAndLatinLetters)
{
    std::vector<std::pair<std::string, std::string>> Texts;  // where: its text
    for (const std::string Program : {"pellam", "pellam-convert"})
        for (const std::string& Line : LinesOf(ReadFile(SourceFolder / "packaging/debian/man" / (Program + ".ja.1"))))
            if (!Line.starts_with("."))
                Texts.emplace_back(Program + ".ja.1", LineText(Line));
    for (const std::string& Line : LinesOf(ConsoleText::Help()))
        Texts.emplace_back("pellam-convert --help", Line);
    for (auto System : {CommandLine::TSystem::Linux, CommandLine::TSystem::Windows})
        for (const std::string& Line : LinesOf(CommandLine::HelpText("pellam", System)))
            Texts.emplace_back("pellam --help", Line);
    ASSERT_GT(Texts.size(), 40U);
    for (const auto& [Where, Text] : Texts)
        for (const std::string& Join : UnspacedJoins(Text))
            ADD_FAILURE() << Where << ": no space between Japanese and Latin letters in: " << Join;
}

// The words that the glossary of CONTRIBUTING.md sets aside: its table's third column,
// comma-separated.
std::vector<std::string> WordsSetAside()
{
    std::vector<std::string> Words;
    bool InGlossary = false;
    for (const std::string& Line : LinesOf(ReadFile(SourceFolder / "CONTRIBUTING.md"))) {
        if (Line.starts_with("## "))
            InGlossary = Line == "## Glossary";
        if (!InGlossary || !Line.starts_with("| ") || Line.starts_with("| English") || Line.starts_with("|--"))
            continue;
        std::vector<std::string> Cells;
        std::istringstream Row(Line.substr(1));
        for (std::string Cell; std::getline(Row, Cell, '|');)
            Cells.push_back(Cell);
        if (Cells.size() < 3)
            continue;
        std::istringstream Aside(Cells[2]);
        for (std::string Word; std::getline(Aside, Word, ',');) {
            Word.erase(0, Word.find_first_not_of(" `"));
            Word.erase(Word.find_last_not_of(" `") + 1);
            if (!Word.empty() && Word != "—")
                Words.push_back(Word);
        }
    }
    return Words;
}

// A text with each run of spaces and line breaks as one space, so that a word that a text
// wraps onto its next line is found as the same word.
std::string SpacesJoined(const std::string& Text)
{
    std::string Joined;
    for (char Byte : Text) {
        const bool Space = Byte == ' ' || Byte == '\t' || Byte == '\n' || Byte == '\r';
        if (!Space)
            Joined += Byte;
        else if (!Joined.empty() && Joined.back() != ' ')
            Joined += ' ';
    }
    return Joined;
}

TEST(Glossary, NoTextUsesAWordThatItSetsAside)
{
    const std::vector<std::string> Aside = WordsSetAside();
    ASSERT_GE(Aside.size(), 2U) << "CONTRIBUTING.md's glossary sets no words aside";
    std::vector<std::pair<std::string, std::string>> Texts{
        {"pellam-convert --help", ConsoleText::Help()},
        {"pellam --help", CommandLine::HelpText("pellam", CommandLine::TSystem::Linux)},
        {"pellam.exe --help", CommandLine::HelpText("pellam", CommandLine::TSystem::Windows)},
    };
    Texts.emplace_back("README.md", ReadFile(SourceFolder / "README.md"));
    // The manual pages and every source of what the programs say.
    for (const char* Folder : {"packaging", "console", "ui", "front_end", "conversion"})
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(SourceFolder / Folder))
            if (Entry.is_regular_file() && std::regex_search(Entry.path().filename().string(),
                                                             std::regex("\\.(cpp|h|1|in|wxs|rc|desktop|xml|py)$")))
                Texts.emplace_back(std::filesystem::relative(Entry.path(), SourceFolder).string(),
                                   ReadFile(Entry.path()));
    ASSERT_GT(Texts.size(), 50U);
    for (const auto& [Where, Text] : Texts) {
        const std::string OneLine = SpacesJoined(Text);
        for (const std::string& Word : Aside)
            EXPECT_EQ(OneLine.find(Word), std::string::npos) << Where << " says \"" << Word << "\"";
    }
}

}  // namespace

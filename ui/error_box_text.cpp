#include "ui/error_box_text.h"

#include "ui/list_texts.h"

#include "conversion/printable_name.h"
#include "front_end/utf8_paths.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

std::string ErrorBoxText(const std::string& Message)
{
    if (Message.empty())
        return Message;
    // Step back over UTF-8 continuation bytes to the start of the last character.
    std::size_t Last = Message.size() - 1;
    while (Last > 0 && (static_cast<unsigned char>(Message[Last]) & 0xC0) == 0x80)
        --Last;
    // char_traits<char> compares as unsigned char, so a multi-byte character is greater.
    const bool Greater = std::string_view(Message).substr(Last).compare(".") > 0;
    return Greater ? Message + "." : Message;
}

namespace {

// A file of a list that a box tells of: its name and what the box says of it.
struct TToldFile {
    std::string Name;
    std::string Text;
};

std::vector<TToldFile> NotConverted(const std::vector<TFileOutcome>& Outcomes)
{
    std::vector<TToldFile> Told;
    for (const TFileOutcome& Outcome : Outcomes)
        if (!WasConverted(Outcome))
            Told.push_back({Outcome.FileName, Outcome.Text});
    return Told;
}

std::vector<TToldFile> WithNotes(const std::vector<TFileOutcome>& Outcomes)
{
    std::vector<TToldFile> Told;
    for (const TFileOutcome& Outcome : Outcomes)
        if (Outcome.Outcome == TOutcome::Converted && !Outcome.Note.empty())
            Told.push_back({Outcome.FileName, Outcome.Note});
    return Told;
}

// The folder part of Name and its own name; no folder for a name without one.
std::pair<std::string, std::string> FolderAndOwnName(const std::string& Name)
{
    const std::filesystem::path Path = Utf8Paths::PathOf(Name);
    if (!Path.has_parent_path() || !Path.has_filename())
        return {{}, Name};
    return {Utf8Paths::Utf8Of(Path.parent_path()), Utf8Paths::Utf8Of(Path.filename())};
}

// A line for each of Files, and for each folder a line before its files when every file
// is named with its folder: a folder named on every line makes every line long and wraps
// it, with the files' own names lost among the folders'. A list whose names are partly
// bare (files of the current directory) is shown as it was named, since a bare name under a
// folder's line would read as one of that folder's.
TBoxText LinesOf(const std::vector<TToldFile>& Files)
{
    std::vector<std::pair<std::string, std::string>> Split;
    for (const TToldFile& File : Files)
        Split.push_back(FolderAndOwnName(File.Name));
    const bool ByFolder =
        std::none_of(Split.begin(), Split.end(), [](const auto& FolderAndName) { return FolderAndName.first.empty(); });
    TBoxText Lines;
    std::optional<std::string> Folder;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        if (Index > 0)
            Lines.Add("\n");
        if (ByFolder && Split[Index].first != Folder) {
            Folder = Split[Index].first;
            Lines.Add(ListText::FilesInFolder(*Folder));
            Lines.Add("\n");
        }
        Lines.AddName(PrintableName(ByFolder ? Split[Index].second : Files[Index].Name));
        Lines.Add(": " + ErrorBoxText(Files[Index].Text));
    }
    return Lines;
}

// Files as a box shows them: all of them when they are few, else Heading (for the number
// shown and Count) over the first few, and the whole in the Details.
TListBoxText BoxOf(const std::vector<TToldFile>& Files, std::string (*Heading)(std::size_t Shown, std::size_t Count))
{
    if (Files.size() <= FirstLinesShown) {
        const TBoxText Lines = LinesOf(Files);
        return {Lines.Text, {}, Lines.Names};
    }
    TBoxText Shown;
    Shown.Add(Heading(FirstLinesShown, Files.size()) + "\n");
    Shown.Add(LinesOf({Files.begin(), Files.begin() + std::ptrdiff_t(FirstLinesShown)}));
    return {Shown.Text, LinesOf(Files).Text, Shown.Names};
}

}  // namespace

std::string ListErrorBoxText(const std::vector<TFileOutcome>& Outcomes)
{
    return LinesOf(NotConverted(Outcomes)).Text;
}

std::string ListNoteBoxText(const std::vector<TFileOutcome>& Outcomes)
{
    return LinesOf(WithNotes(Outcomes)).Text;
}

TListBoxText ListErrorBox(const std::vector<TFileOutcome>& Outcomes, std::size_t NotBegun)
{
    TListBoxText Box = BoxOf(NotConverted(Outcomes), ListText::FirstNotConverted);
    // Said in a box that the failures show anyway: a box of its own would stand in the way
    // of the close that the user asked for.
    if (NotBegun > 0 && !Box.Text.empty())
        Box.Text += "\n\n" + ListText::NotBegun(NotBegun);
    return Box;
}

TListBoxText ListNoteBox(const std::vector<TFileOutcome>& Outcomes)
{
    return BoxOf(WithNotes(Outcomes), ListText::FirstNotes);
}

#include "ui/error_box_text.h"

#include "ui/list_texts.h"

#include "conversion/printable_name.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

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

std::string ListErrorBoxText(const std::vector<TFileOutcome>& Outcomes)
{
    std::string Text;
    for (const TFileOutcome& Outcome : Outcomes) {
        if (WasConverted(Outcome))
            continue;
        if (!Text.empty())
            Text += '\n';
        Text += PrintableName(Outcome.FileName) + ": " + ErrorBoxText(Outcome.Text);
    }
    return Text;
}

std::string ListNoteBoxText(const std::vector<TFileOutcome>& Outcomes)
{
    std::string Text;
    for (const TFileOutcome& Outcome : Outcomes) {
        if (Outcome.Outcome != TOutcome::Converted || Outcome.Note.empty())
            continue;
        if (!Text.empty())
            Text += '\n';
        Text += PrintableName(Outcome.FileName) + ": " + ErrorBoxText(Outcome.Note);
    }
    return Text;
}

namespace {

// Lines, one a file of Count, as a box shows them: all of them when they are few, else
// Heading (for the number shown and Count) over the first few, the whole in the Details.
TListBoxText BoxOfLines(const std::string& Lines, std::size_t Count,
                        std::string (*Heading)(std::size_t Shown, std::size_t Count))
{
    if (Count <= FirstLinesShown)
        return {Lines, {}};
    std::size_t End = 0;
    for (std::size_t Line = 0; Line < FirstLinesShown; ++Line)
        End = Lines.find('\n', End) + 1;
    return {Heading(FirstLinesShown, Count) + "\n" + Lines.substr(0, End - 1), Lines};
}

}  // namespace

TListBoxText ListErrorBox(const std::vector<TFileOutcome>& Outcomes, std::size_t NotBegun)
{
    const auto Count = std::size_t(std::count_if(Outcomes.begin(), Outcomes.end(),
                                                 [](const TFileOutcome& Outcome) { return !WasConverted(Outcome); }));
    TListBoxText Box = BoxOfLines(ListErrorBoxText(Outcomes), Count, ListText::FirstNotConverted);
    // Said in a box that the failures show anyway: a box of its own would stand in the way
    // of the close that the user asked for.
    if (NotBegun > 0 && !Box.Text.empty())
        Box.Text += "\n\n" + ListText::NotBegun(NotBegun);
    return Box;
}

TListBoxText ListNoteBox(const std::vector<TFileOutcome>& Outcomes)
{
    const auto Count = std::size_t(std::count_if(Outcomes.begin(), Outcomes.end(), [](const TFileOutcome& Outcome) {
        return Outcome.Outcome == TOutcome::Converted && !Outcome.Note.empty();
    }));
    return BoxOfLines(ListNoteBoxText(Outcomes), Count, ListText::FirstNotes);
}

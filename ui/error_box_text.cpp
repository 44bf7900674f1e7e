#include "ui/error_box_text.h"

#include "conversion/printable_name.h"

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

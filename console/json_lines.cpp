#include "console/json_lines.h"

#include "conversion/printable_name.h"

#include <cstddef>

namespace {

constexpr char Hex[] = "0123456789abcdef";

bool IsUtf8(const std::string& Text)
{
    for (std::size_t Next = 0; Next < Text.size();) {
        const std::size_t Length = Utf8SequenceLength(Text, Next);
        if (Length == 0)
            return false;
        Next += Length;
    }
    return true;
}

std::string HexOf(const std::string& Bytes)
{
    std::string Digits;
    for (char Character : Bytes) {
        const auto Byte = static_cast<unsigned char>(Character);
        Digits += Hex[Byte >> 4];
        Digits += Hex[Byte & 0xF];
    }
    return Digits;
}

void AppendEscaped(std::string& Out, unsigned char Byte)
{
    switch (Byte) {
    case '"':
        Out += "\\\"";
        return;
    case '\\':
        Out += "\\\\";
        return;
    case '\b':
        Out += "\\b";
        return;
    case '\f':
        Out += "\\f";
        return;
    case '\n':
        Out += "\\n";
        return;
    case '\r':
        Out += "\\r";
        return;
    case '\t':
        Out += "\\t";
        return;
    default:
        if (Byte < 0x20) {
            Out += "\\u00";
            Out += Hex[Byte >> 4];
            Out += Hex[Byte & 0xF];
        } else {
            Out += static_cast<char>(Byte);
        }
    }
}

class TObject {
public:
    void Field(const char* Key, const std::optional<std::string>& Value)
    {
        Name(Key);
        Text += Value ? JsonString(*Value) : "null";
        if (Value && !IsUtf8(*Value)) {
            Name(std::string(Key) + "_bytes");
            Text += "\"" + HexOf(*Value) + "\"";
        }
    }

    void Field(const char* Key, const std::optional<std::int64_t>& Value)
    {
        Name(Key);
        Text += Value ? std::to_string(*Value) : "null";
    }

    std::string Line() const { return Text + "}\n"; }

private:
    void Name(const std::string& Key) { Text += (Text.size() > 1 ? ", " : "") + JsonString(Key) + ": "; }

    std::string Text = "{";
};

}  // namespace

std::string JsonString(const std::string& Text)
{
    static constexpr char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD
    std::string Out = "\"";
    for (std::size_t Next = 0; Next < Text.size();) {
        const std::size_t Length = Utf8SequenceLength(Text, Next);
        if (Length == 0) {
            Out += Replacement;
            ++Next;
        } else if (Length == 1) {
            AppendEscaped(Out, static_cast<unsigned char>(Text[Next++]));
        } else {
            Out.append(Text, Next, Length);
            Next += Length;
        }
    }
    return Out + "\"";
}

std::string JsonLine(const TJsonRecord& Record)
{
    TObject Object;
    Object.Field("file", std::optional(Record.File));
    Object.Field("stored_name", Record.StoredName);
    Object.Field("size", Record.Size);
    Object.Field("output", Record.Output);
    Object.Field("outcome", std::optional(Record.Outcome));
    Object.Field("text", Record.Text);
    Object.Field("note", Record.Note);
    Object.Field("repeat_of", Record.RepeatOf);
    return Object.Line();
}

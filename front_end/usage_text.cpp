/*
 * Builds the messages by joining strings. Only the usage line and the whole report end in a line
 * end, so an error text can be placed inside a report.
 */
#include "front_end/usage_text.h"

namespace UsageText {

std::string UsageLine(std::string_view Program, std::string_view Synopsis)
{
    return "使い方: " + std::string(Program) + " " + std::string(Synopsis) + "\n";
}

std::string UnknownOption(std::string_view Option)
{
    return "不明なオプションです: " + std::string(Option);
}

std::string AmbiguousOption(std::string_view Option, const std::vector<std::string>& Candidates)
{
    std::string Text = "あいまいなオプションです: " + std::string(Option) + " (";
    // The separator goes before each candidate but the first: "--list" and "--lirra" give
    // "--list、--lirra".
    for (std::size_t Index = 0; Index < Candidates.size(); ++Index)
        Text += (Index ? "、" : "") + Candidates[Index];
    return Text + " のどれか)";
}

std::string Report(std::string_view Program, std::string_view Synopsis, std::string_view Error)
{
    const std::string Name(Program);
    return Name + ": " + std::string(Error) + "\n" + UsageLine(Program, Synopsis) + "詳しくは「" + Name +
           " --help」を見てください\n";
}

}  // namespace UsageText

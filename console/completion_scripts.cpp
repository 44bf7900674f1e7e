/*
 * Turns the table of ConvertOptions() into the description that shell completions are made from,
 * with each summary taken from the help texts.
 */
#include "console/completion_scripts.h"

#include "console/arguments.h"
#include "console/console_texts.h"

ShellCompletion::TProgram CompletedConvertProgram()
{
    ShellCompletion::TProgram Program{"pellam-convert", {}};
    for (const TOptionSpelling& Option : ConvertOptions()) {
        // The folder test comes first: that option has a value name too, and would otherwise count
        // as Other.
        const ShellCompletion::TValue Value = Option.Name == TOptionName::Folder ? ShellCompletion::TValue::Folder
                                              : Option.Value.empty()             ? ShellCompletion::TValue::None
                                                                                 : ShellCompletion::TValue::Other;
        Program.Options.push_back({Option.Short, std::string(Option.Long), std::string(Option.Value), Value,
                                   ConsoleText::OptionSummary(Option.Name), false});
    }
    return Program;
}

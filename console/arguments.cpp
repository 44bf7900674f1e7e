#include "console/arguments.h"

#include "console/console_texts.h"

#include <string_view>

namespace {

TConvertArguments UsageError(std::string Error)
{
    TConvertArguments Wrong;
    Wrong.Action = TConvertArguments::TAction::UsageError;
    Wrong.Error = std::move(Error);
    return Wrong;
}

TConvertArguments Showing(TConvertArguments::TAction Action)
{
    TConvertArguments Show;
    Show.Action = Action;
    return Show;
}

}  // namespace

TConvertArguments ParseConvertArguments(const std::vector<std::string>& Arguments,
                                        const std::set<std::size_t>& Unreadable)
{
    TConvertArguments Parsed;
    bool OptionsEnded = false;
    for (std::size_t Index = 0; Index < Arguments.size(); ++Index) {
        const std::string& Argument = Arguments[Index];
        if (OptionsEnded || Argument.size() < 2 || Argument[0] != '-') {
            if (Unreadable.contains(Index))
                Parsed.UnreadableFiles.insert(Parsed.Files.size());
            Parsed.Files.push_back(Argument);
        } else if (Argument == "--") {
            OptionsEnded = true;
        } else if (Argument == "--help") {
            return Showing(TConvertArguments::TAction::ShowHelp);
        } else if (Argument == "--version") {
            return Showing(TConvertArguments::TAction::ShowVersion);
        } else if (Argument == "--lirra") {
            Parsed.WrapLines = true;
        } else if (Argument.starts_with("--")) {
            return UsageError(ConsoleText::UnknownOption(Argument));
        } else {
            // A cluster of short options; -C takes the rest of the cluster or the next
            // argument as its folder.
            for (std::size_t Letter = 1; Letter < Argument.size(); ++Letter) {
                if (Argument[Letter] == 'v') {
                    Parsed.Verbose = true;
                } else if (Argument[Letter] == 'C') {
                    if (Letter + 1 < Argument.size())
                        Parsed.OutputFolder = Argument.substr(Letter + 1);
                    else if (Index + 1 < Arguments.size())
                        Parsed.OutputFolder = Arguments[++Index];
                    else
                        return UsageError(ConsoleText::FolderMissing());
                    Parsed.OutputFolderUnreadable = Unreadable.contains(Index);
                    if (Parsed.OutputFolder->empty())
                        return UsageError(ConsoleText::FolderMissing());
                    break;
                } else {
                    return UsageError(ConsoleText::UnknownOption(std::string{'-', Argument[Letter]}));
                }
            }
        }
    }
    if (Parsed.Files.empty())
        return UsageError(ConsoleText::NoFiles());
    return Parsed;
}

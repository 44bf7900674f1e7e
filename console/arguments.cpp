#include "console/arguments.h"

#include "console/console_texts.h"

#include <charconv>
#include <optional>

namespace {

using TAction = TConvertArguments::TAction;

// The options whose long name Long spells whole, or failing that begins.
std::vector<const TOptionSpelling*> OptionsOfLong(std::string_view Long)
{
    std::vector<const TOptionSpelling*> Beginning;
    if (Long.empty())
        return Beginning;
    for (const TOptionSpelling& Option : ConvertOptions()) {
        if (Option.Long.empty() || !Option.Long.starts_with(Long))
            continue;
        if (Option.Long == Long)
            return {&Option};
        Beginning.push_back(&Option);
    }
    return Beginning;
}

// Rows without a letter hold '\0'; the first test keeps a NUL byte inside an argument from
// matching one of them, such as Lirra.
const TOptionSpelling* OptionOfShort(char Letter)
{
    for (const TOptionSpelling& Option : ConvertOptions())
        if (Option.Short != '\0' && Option.Short == Letter)
            return &Option;
    return nullptr;
}

// A whole number from 1 to MostJobs, in decimal digits alone: no sign, no space.
std::optional<unsigned> JobsOf(const std::string& Value)
{
    unsigned Jobs = 0;
    const char* End = Value.data() + Value.size();
    // from_chars skips no space and takes no "+", and none of "-" for an unsigned. "4x" stops at
    // the "x", so Stop differs from End; a number too big for unsigned comes back as a Failure.
    // Leading zeros pass: "007" is 7.
    const auto [Stop, Failure] = std::from_chars(Value.data(), End, Jobs);
    if (Value.empty() || Failure != std::errc{} || Stop != End || Jobs < 1 || Jobs > MostJobs)
        return std::nullopt;
    return Jobs;
}

class TParse {
public:
    TParse(const std::vector<std::string>& AArguments, const std::set<std::size_t>& AUnreadable,
           const std::set<std::size_t>& AExpanded, TConvertSystem ASystem)
        : Arguments(AArguments), Unreadable(AUnreadable), Expanded(AExpanded), System(ASystem)
    {
    }

    TConvertArguments Run()
    {
        bool OptionsEnded = false;
        for (Index = 0; Index < Arguments.size() && Parsed.Action == TAction::Convert; ++Index) {
            const std::string& Argument = Arguments[Index];
            if (!OptionsEnded && System == TConvertSystem::Windows && Argument == "/?" && !Expanded.contains(Index))
                Apply(*OptionOfShort('h'), {});
            else if (OptionsEnded || Expanded.contains(Index) || Argument.size() < 2 || Argument[0] != '-')
                AddFile(Argument);
            else if (Argument == "--")
                OptionsEnded = true;
            else if (Argument.starts_with("--"))
                TakeLong(Argument);
            else
                TakeShortCluster(Argument);
        }
        if (Parsed.Action == TAction::Convert)
            RefuseWhatCannotGoTogether();
        return Parsed;
    }

private:
    void AddFile(const std::string& Argument)
    {
        // The size before push_back is the position the new file gets in Files. For "-v a b" with
        // argument 2 unreadable, "b" is entered as 1, not 2.
        if (Unreadable.contains(Index))
            Parsed.UnreadableFiles.insert(Parsed.Files.size());
        Parsed.Files.push_back(Argument);
    }

    // "--name", "--name=value", or "--name value" for an option that takes one.
    void TakeLong(const std::string& Argument)
    {
        const std::size_t Equals = Argument.find('=');
        const std::vector<const TOptionSpelling*> Options =
            OptionsOfLong(std::string_view(Argument).substr(2, Equals - 2));
        if (Options.empty())
            return Fail(ConsoleText::UnknownOption(Argument));
        if (Options.size() > 1) {
            std::vector<std::string> Candidates;
            for (const TOptionSpelling* Candidate : Options)
                Candidates.push_back("--" + std::string(Candidate->Long));
            return Fail(ConsoleText::AmbiguousOption(Argument.substr(0, Equals), Candidates));
        }
        const TOptionSpelling* Option = Options.front();
        if (Option->Value.empty()) {
            if (Equals != std::string::npos)
                return Fail(ConsoleText::SwitchTakesNoValue("--" + std::string(Option->Long)));
            return Apply(*Option, {});
        }
        if (Equals != std::string::npos)
            return Apply(*Option, Argument.substr(Equals + 1));
        TakeNextAsValue(*Option);
    }

    // A cluster of short options; one that takes a value takes the rest of the cluster or
    // the next argument.
    void TakeShortCluster(const std::string& Argument)
    {
        // "-vC DIR" applies v, then finds C last and takes DIR. In "-j4k" the value is "4k", which
        // is refused, and "-C=out" names the folder "=out". The test of Action ends the cluster
        // after "-h", so that later letters cannot alter the result.
        for (std::size_t Letter = 1; Letter < Argument.size() && Parsed.Action == TAction::Convert; ++Letter) {
            const TOptionSpelling* Option = OptionOfShort(Argument[Letter]);
            if (!Option)
                return Fail(ConsoleText::UnknownOption(std::string{'-', Argument[Letter]}));
            if (Option->Value.empty()) {
                Apply(*Option, {});
            } else if (Letter + 1 < Argument.size()) {
                return Apply(*Option, Argument.substr(Letter + 1));
            } else {
                return TakeNextAsValue(*Option);
            }
        }
    }

    void TakeNextAsValue(const TOptionSpelling& Option)
    {
        if (Index + 1 >= Arguments.size())
            return Fail(ValueMissing(Option.Name));
        // The next argument is taken whatever it looks like: "-C -v" names a folder "-v". Index
        // moves before Apply, which looks up under Index whether the value was unreadable, and the
        // loop in Run then skips the value.
        ++Index;
        Apply(Option, Arguments[Index]);
    }

    static std::string ValueMissing(TOptionName Name)
    {
        switch (Name) {
        case TOptionName::Folder:
            return ConsoleText::FolderMissing();
        case TOptionName::NewName:
            return ConsoleText::NewNameMissing();
        default:
            return ConsoleText::JobsMissing();
        }
    }

    void Apply(const TOptionSpelling& Option, const std::string& Value)
    {
        switch (Option.Name) {
        case TOptionName::List:
            Parsed.List = true;
            break;
        case TOptionName::Keep:
            Parsed.KeepOldFiles = true;
            break;
        case TOptionName::ToStandardOutput:
            Parsed.ToStandardOutput = true;
            break;
        case TOptionName::Recursive:
            Parsed.Recursive = true;
            break;
        case TOptionName::Folder:
            if (Value.empty())
                return Fail(ConsoleText::FolderMissing());
            Parsed.OutputFolder = Value;
            Parsed.OutputFolderUnreadable = Unreadable.contains(Index);
            break;
        case TOptionName::Jobs:
            if (std::optional<unsigned> Jobs = JobsOf(Value))
                Parsed.Jobs = *Jobs;
            else
                Fail(ConsoleText::BadJobs(Value));
            break;
        case TOptionName::Lirra:
            Parsed.WrapLines = true;
            break;
        case TOptionName::Repack:
            Parsed.Repack = true;
            break;
        case TOptionName::NewName:
            Parsed.NewName = Value;
            Parsed.NewNameUnreadable = Unreadable.contains(Index);
            break;
        case TOptionName::Backup:
            Parsed.Backup = true;
            break;
        case TOptionName::NoBackup:
            Parsed.Backup = false;
            break;
        case TOptionName::Json:
            Parsed.Json = true;
            break;
        case TOptionName::Verbose:
            Parsed.Verbose = true;
            break;
        case TOptionName::Quiet:
            Parsed.Quiet = true;
            break;
        case TOptionName::Help:
            Parsed = TConvertArguments{};
            Parsed.Action = TAction::ShowHelp;
            break;
        case TOptionName::Version:
            Parsed = TConvertArguments{};
            Parsed.Action = TAction::ShowVersion;
            break;
        }
    }

    bool Given(TOptionName Name) const
    {
        switch (Name) {
        case TOptionName::List:
            return Parsed.List;
        case TOptionName::ToStandardOutput:
            return Parsed.ToStandardOutput;
        case TOptionName::Verbose:
            return Parsed.Verbose;
        case TOptionName::Quiet:
            return Parsed.Quiet;
        case TOptionName::Repack:
            return Parsed.Repack;
        case TOptionName::Json:
            return Parsed.Json;
        case TOptionName::NewName:
            return Parsed.NewName.has_value();
        case TOptionName::Backup:
            return Parsed.Backup == true;
        case TOptionName::NoBackup:
            return Parsed.Backup == false;
        default:
            return false;
        }
    }

    void RefuseWhatCannotGoTogether()
    {
        for (const TOptionConflict& Conflict : ConflictingOptions())
            if (Given(Conflict.First) && Given(Conflict.Second))
                return Fail(
                    ConsoleText::OptionsConflict(ShownOptionName(Conflict.First), ShownOptionName(Conflict.Second)));
        if (!Parsed.Repack)
            for (TOptionName Name : RepackOnlyOptions())
                if (Given(Name))
                    return Fail(ConsoleText::NeedsRepack(ShownOptionName(Name), ShownOptionName(TOptionName::Repack)));
        if (Parsed.Files.empty())
            Fail(ConsoleText::NoFiles());
    }

    void Fail(std::string Error)
    {
        Parsed = TConvertArguments{};
        Parsed.Action = TAction::UsageError;
        Parsed.Error = std::move(Error);
    }

    const std::vector<std::string>& Arguments;
    const std::set<std::size_t>& Unreadable;
    const std::set<std::size_t>& Expanded;
    TConvertSystem System;
    std::size_t Index = 0;
    TConvertArguments Parsed;
};

}  // namespace

const std::vector<TOptionSpelling>& ConvertOptions()
{
    // The long names are GNU tar's where tar has the option.
    static const std::vector<TOptionSpelling> Options{
        {TOptionName::List, 't', "list", ""},
        {TOptionName::Keep, 'k', "keep-old-files", ""},
        {TOptionName::ToStandardOutput, 'O', "to-stdout", ""},
        {TOptionName::Recursive, 'r', "recursive", ""},
        {TOptionName::Folder, 'C', "directory", "DIR"},
        {TOptionName::Jobs, 'j', "jobs", "N"},
        {TOptionName::Lirra, '\0', "lirra", ""},
        {TOptionName::Repack, '\0', "repack", ""},
        {TOptionName::NewName, '\0', "name", "NEW"},
        {TOptionName::Backup, '\0', "backup", ""},
        {TOptionName::NoBackup, '\0', "no-backup", ""},
        {TOptionName::Json, '\0', "json", ""},
        {TOptionName::Verbose, 'v', "verbose", ""},
        {TOptionName::Quiet, 'q', "quiet", ""},
        {TOptionName::Help, 'h', "help", ""},
        {TOptionName::Version, '\0', "version", ""},
    };
    return Options;
}

const std::vector<TOptionConflict>& ConflictingOptions()
{
    static const std::vector<TOptionConflict> Conflicts{
        {TOptionName::List, TOptionName::ToStandardOutput}, {TOptionName::Quiet, TOptionName::Verbose},
        {TOptionName::List, TOptionName::Repack},           {TOptionName::ToStandardOutput, TOptionName::Repack},
        {TOptionName::ToStandardOutput, TOptionName::Json}, {TOptionName::Json, TOptionName::Verbose},
    };
    return Conflicts;
}

const std::vector<TOptionName>& RepackOnlyOptions()
{
    static const std::vector<TOptionName> Options{TOptionName::NewName, TOptionName::Backup, TOptionName::NoBackup};
    return Options;
}

std::string ShownOptionName(TOptionName Name)
{
    for (const TOptionSpelling& Option : ConvertOptions())
        if (Option.Name == Name)
            return Option.Short != '\0' ? std::string{'-', Option.Short} : "--" + std::string(Option.Long);
    return {};
}

TConvertArguments ParseConvertArguments(const std::vector<std::string>& Arguments,
                                        const std::set<std::size_t>& Unreadable, const std::set<std::size_t>& Expanded,
                                        TConvertSystem System)
{
    return TParse(Arguments, Unreadable, Expanded, System).Run();
}

/*
 * Builds completion scripts for bash, zsh and fish from a program's table of options and writes
 * them into a folder. Bash, Zsh and Fish each walk the table and return a whole script as one
 * string; they share no state beyond that table, so they can be called alone and in any order.
 * WriteInto serves as the body of a command line tool: it takes the folder from the arguments, has
 * the three scripts made and written, and turns the outcome into an exit code.
 */
#include "front_end/shell_completions.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace ShellCompletion {

namespace {

std::string LongForm(const TOption& Option)
{
    return "--" + Option.Long;
}

std::string ShortForm(const TOption& Option)
{
    // A Short of '\0' marks an option without a short form; callers test for the empty string
    // returned here.
    return Option.Short != '\0' ? std::string{'-', Option.Short} : std::string();
}

// The description inside single quotes of a shell: a quote ends them.
std::string SingleQuoted(const std::string& Text)
{
    std::string Quoted = "'";
    // Closes the quoting, adds an escaped quote and opens the quoting again: don't becomes
    // 'don'\''t'.
    for (char Byte : Text)
        Quoted += Byte == '\'' ? std::string("'\\''") : std::string(1, Byte);
    return Quoted + "'";
}

// A description inside zsh's _arguments brackets, where "[", "]", ":" and "\" mean more.
std::string ZshDescription(const std::string& Text)
{
    std::string Escaped;
    for (char Byte : Text) {
        if (Byte == '[' || Byte == ']' || Byte == ':' || Byte == '\\')
            Escaped += '\\';
        Escaped += Byte;
    }
    return Escaped;
}

bool AnyEndsOptions(const TProgram& Program)
{
    return std::any_of(Program.Options.begin(), Program.Options.end(),
                       [](const TOption& Option) { return Option.EndsOptions; });
}

// The bash function's name: "_pellam_convert" for pellam-convert.
std::string BashFunction(const std::string& Program)
{
    std::string Name = "_" + Program;
    std::replace(Name.begin(), Name.end(), '-', '_');
    return Name;
}

// Bash lines that return with files alone once an option that ends the options, or "--",
// stands before the word completed.
std::string BashOptionsEnded(const TProgram& Program)
{
    // Bash also reads the empty result as a sign to leave $ended out of its test, since nothing
    // then declares it.
    if (!AnyEndsOptions(Program))
        return {};
    // Grows into a case pattern such as "--|--files".
    std::string Ends = "--";
    for (const TOption& Option : Program.Options)
        if (Option.EndsOptions)
            Ends += "|" + LongForm(Option);
    // The loop stops short of cword, so the word still being typed does not end the options.
    return "    local ended=false i\n"
           "    for ((i = 1; i < cword; i++)); do\n"
           "        case ${words[i]} in " +
           Ends +
           ") ended=true ;; esac\n"
           "    done\n"
           "\n";
}

}  // namespace

std::string Bash(const TProgram& Program)
{
    std::string Words;
    std::string WithValue;
    for (const TOption& Option : Program.Options) {
        if (!ShortForm(Option).empty())
            Words += ShortForm(Option) + " ";
        // The "=" marks an option that takes a value. The script looks for it at the end of the
        // first match and then adds no space, so that the value can follow at once.
        Words += LongForm(Option) + (Option.ValueName.empty() ? " " : "= ");
        if (!Option.ValueName.empty() && !Option.EndsOptions) {
            const std::string Names =
                ShortForm(Option).empty() ? LongForm(Option) : ShortForm(Option) + " | " + LongForm(Option);
            // With a short form the branch begins like "-d | --directory)". A folder value
            // completes to folders; any other returns without suggestions instead of falling
            // through to options or files.
            WithValue += "        " + Names + ")\n" +
                         (Option.Value == TValue::Folder ? "            _filedir -d\n" : "") +
                         "            return\n            ;;\n";
        }
    }
    // Drops the space after the last word. The table must hold at least one option, as pop_back
    // needs a string that is not empty.
    Words.pop_back();
    const std::string Ended = BashOptionsEnded(Program);
    // An option that ends the options takes the files as words of their own, not as its value.
    for (const TOption& Option : Program.Options)
        if (Option.EndsOptions && !Option.ValueName.empty())
            Words.replace(Words.find(LongForm(Option) + "="), LongForm(Option).size() + 1, LongForm(Option));
    // The order inside the function matters. _init_completion -s splits "--name=value" so that
    // $prev holds the option, and the case must see it before "$split && return" leaves. The
    // search for an ended option list precedes the test of $cur that uses its result.
    return "# bash completion for " + Program.Name + ", made from its table of options.\n" +
           BashFunction(Program.Name) +
           "()\n"
           "{\n"
           "    local cur prev words cword split\n"
           "    _init_completion -s || return\n"
           "\n" +
           (WithValue.empty() ? std::string() : "    case $prev in\n" + WithValue + "    esac\n") +
           "    $split && return\n"
           "\n" +
           Ended + "    if [[ " + (Ended.empty() ? "" : "$ended == false && ") +
           "$cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           Words +
           "' -- \"$cur\"))\n"
           "        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
           "        return\n"
           "    fi\n"
           "\n"
           "    # _filedir takes the extension in capitals too; the program takes \".fx\" alone.\n"
           "    _filedir fx\n"
           "    local entry\n"
           "    local -a kept=()\n"
           "    for entry in \"${COMPREPLY[@]}\"; do\n"
           "        [[ $entry == *.fx || -d $entry ]] && kept+=(\"$entry\")\n"
           "    done\n"
           "    COMPREPLY=(\"${kept[@]}\")\n"
           "} &&\n"
           "    complete -F " +
           BashFunction(Program.Name) + " " + Program.Name + "\n";
}

std::string Zsh(const TProgram& Program)
{
    std::string ArgumentLines;
    for (const TOption& Option : Program.Options) {
        const std::string Description = "[" + ZshDescription(Option.Summary) + "]";
        // Short form and value name are left out here; the closing '*:' line completes the files
        // that follow.
        if (Option.EndsOptions) {
            // "(-)": no option after it, only the files.
            ArgumentLines += "  '(-)" + LongForm(Option) + Description + "' \\\n";
            continue;
        }
        // Takes the form ":message:action"; a single space as the action shows the message but
        // offers no matches.
        std::string Value;
        if (!Option.ValueName.empty())
            Value = ":" + Option.ValueName + ":" + (Option.Value == TValue::Folder ? "_directories" : " ");
        // "=" lets the value follow an equals sign or stand as the next word; "+" after a short
        // form lets it follow directly or as the next word.
        const std::string Equals = Option.ValueName.empty() ? "" : "=";
        if (ShortForm(Option).empty()) {
            ArgumentLines += "  '" + LongForm(Option) + Equals + Description + Value + "' \\\n";
        } else {
            const std::string Mark = Option.ValueName.empty() ? "" : "+";
            // Gives, for example, '(-d --directory)'{-d+,--directory=}'[...]:...'. The braces stay
            // outside the quotes so that zsh expands them into one spec for each spelling; the
            // list in parentheses keeps one from being offered after the other.
            ArgumentLines += "  '(" + ShortForm(Option) + " " + LongForm(Option) + ")'{" + ShortForm(Option) + Mark +
                             "," + LongForm(Option) + Equals + "}'" + Description + Value + "' \\\n";
        }
    }
    // The backslash ending each argument line carries the command on to the files line, which must
    // come last.
    return "#compdef " + Program.Name + "\n# zsh completion for " + Program.Name +
           ", made from its table of options.\n"
           "_arguments -s -S \\\n" +
           ArgumentLines + "  '*:resource file:_files -g \"*.fx(-.)\"'\n";
}

std::string Fish(const TProgram& Program)
{
    const std::string Command = "complete -c " + Program.Name;
    // C++ leaves \\.fx in the script and fish's single quotes reduce it to \.fx, a literal full
    // stop in the pattern. The optional part after a tab lets through entries that carry a
    // description.
    std::string Lines = "# fish completion for " + Program.Name +
                        ", made from its table of options.\n"
                        // Names ending in ".fx" and folders alone: __fish_complete_suffix
                        // would offer every file, those first.
                        + Command +
                        " -f -a '(__fish_complete_path (commandline -ct) | "
                        "string match -r -- \"^[^\\t]*(?:\\\\.fx|/)(?:\\t.*)?\\$\")'\n";
    // This condition goes on the option lines only, so files are still offered after the options
    // have ended.
    std::string NotEnded;
    for (const TOption& Option : Program.Options)
        if (Option.EndsOptions)
            NotEnded += " -n 'not __fish_seen_argument -l " + Option.Long + "'";
    for (const TOption& Option : Program.Options) {
        std::string Line = Command + NotEnded;
        if (!ShortForm(Option).empty())
            Line += " -s " + std::string(1, Option.Short);
        // -x requires a value and offers no files for it, so an option that ends the options goes
        // without it unless its value is a folder.
        Line += " -l " + Option.Long;
        // fish hands the function "--directory=" with the folder's beginning.
        if (Option.Value == TValue::Folder)
            Line += " -x -a '(__fish_complete_directories (commandline -ct | string replace -r -- \"^" +
                    LongForm(Option) + "=\" \"\"))'";
        else if (!Option.ValueName.empty() && !Option.EndsOptions)
            Line += " -x";
        Lines += Line + " -d " + SingleQuoted(Option.Summary) + "\n";
    }
    return Lines;
}

namespace {

bool WriteFile(const std::string& Name, const std::string& Text)
{
    // Binary mode keeps the line ends as "\n" on Windows too.
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    Out << Text;
    // Flushing first brings a failed write to light; a failed open also ends up here as false.
    return static_cast<bool>(Out.flush());
}

}  // namespace

int WriteInto(int argc, char** argv, const TProgram& Program)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string Folder = argv[1];
    // The names are those by which each shell finds a command's completion. The first failure
    // stops the chain, and files already written stay.
    const bool Written = WriteFile(Folder + "/" + Program.Name, Bash(Program)) &&
                         WriteFile(Folder + "/_" + Program.Name, Zsh(Program)) &&
                         WriteFile(Folder + "/" + Program.Name + ".fish", Fish(Program));
    if (!Written)
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], Folder.c_str());
    return Written ? 0 : 1;
}

}  // namespace ShellCompletion

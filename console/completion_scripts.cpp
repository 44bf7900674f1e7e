/*
 * Builds the completion scripts for bash, zsh and fish as strings, walking the table of options
 * once for each script and turning a row into that shell's own notation. The zsh and fish scripts
 * also carry the first line of the option's help text, while bash lists the names alone. Small
 * helpers spell the names and escape the descriptions. The option that takes a folder is told
 * apart by its TOptionName, and any other value is completed with nothing.
 */
#include "console/completion_scripts.h"

#include "console/arguments.h"
#include "console/console_texts.h"

namespace {

std::string LongForm(const TOptionSpelling& Option)
{
    return "--" + std::string(Option.Long);
}

// The empty result also tells callers that the option has no letter, as with --lirra.
std::string ShortForm(const TOptionSpelling& Option)
{
    return Option.Short != '\0' ? std::string{'-', Option.Short} : std::string();
}

// The description inside single quotes of a shell: a quote ends them.
std::string SingleQuoted(const std::string& Text)
{
    std::string Quoted = "'";
    // A single quote cannot be escaped inside the quotes, so they are closed, an escaped quote is
    // added and they are opened again: it's becomes 'it'\''s'. Going byte by byte leaves UTF-8
    // whole, since no byte of a longer character equals an ASCII one.
    for (char Byte : Text)
        Quoted += Byte == '\'' ? std::string("'\\''") : std::string(1, Byte);
    return Quoted + "'";
}

// A description inside zsh's _arguments brackets, where "[", "]", ":" and "\" mean more.
std::string ZshDescription(const std::string& Text)
{
    std::string Escaped;
    for (char Byte : Text) {
        // "a:b" becomes "a\:b". A single quote is left as it is, and ZshCompletion puts the result
        // between single quotes, so a summary must hold none.
        if (Byte == '[' || Byte == ']' || Byte == ':' || Byte == '\\')
            Escaped += '\\';
        Escaped += Byte;
    }
    return Escaped;
}

bool TakesFolder(const TOptionSpelling& Option)
{
    return Option.Name == TOptionName::Folder;
}

}  // namespace

std::string BashCompletion()
{
    std::string Words;
    std::string WithValue;
    for (const TOptionSpelling& Option : ConvertOptions()) {
        if (!ShortForm(Option).empty())
            Words += ShortForm(Option) + " ";
        // The row of -j adds "-j --jobs= ", that of --lirra only "--lirra ". The "=" at the end is
        // what the script later looks for to leave out the space after the word, so that the value
        // can follow at once.
        Words += LongForm(Option) + (Option.Value.empty() ? " " : "= ");
        if (!Option.Value.empty()) {
            // Makes a case pattern such as "-C | --directory". No "=" is needed in it:
            // _init_completion -s splits "--directory=x" and puts the option's name in prev.
            const std::string Names =
                ShortForm(Option).empty() ? LongForm(Option) : ShortForm(Option) + " | " + LongForm(Option);
            WithValue += "        " + Names + ")\n" + (TakesFolder(Option) ? "            _filedir -d\n" : "") +
                         "            return\n            ;;\n";
        }
    }
    // Drops the space after the last word; this relies on the table having at least one row.
    Words.pop_back();
    return "# bash completion for pellam-convert, made from its table of options.\n"
           "_pellam_convert()\n"
           "{\n"
           "    local cur prev words cword split\n"
           "    _init_completion -s || return\n"
           "\n"
           "    case $prev in\n" +
           WithValue +
           "    esac\n"
           "    $split && return\n"
           "\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           Words +
           "' -- \"$cur\"))\n"
           "        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
           "        return\n"
           "    fi\n"
           "\n"
           "    # _filedir takes the extension in capitals too; the converter takes \".fx\" alone.\n"
           "    _filedir fx\n"
           "    local entry\n"
           "    local -a kept=()\n"
           "    for entry in \"${COMPREPLY[@]}\"; do\n"
           "        [[ $entry == *.fx || -d $entry ]] && kept+=(\"$entry\")\n"
           "    done\n"
           "    COMPREPLY=(\"${kept[@]}\")\n"
           "} &&\n"
           "    complete -F _pellam_convert pellam-convert\n";
}

std::string ZshCompletion()
{
    std::string ArgumentLines;
    for (const TOptionSpelling& Option : ConvertOptions()) {
        const std::string Description = "[" + ZshDescription(ConsoleText::OptionSummary(Option.Name)) + "]";
        std::string Value;
        // Gives ":DIR:_directories" for the folder and ":N: " for the jobs. The single space as
        // action tells _arguments that a value is due but that there is nothing to offer.
        if (!Option.Value.empty())
            Value = ":" + std::string(Option.Value) + ":" + (TakesFolder(Option) ? "_directories" : " ");
        if (ShortForm(Option).empty()) {
            ArgumentLines +=
                "  '" + LongForm(Option) + (Option.Value.empty() ? "" : "=") + Description + Value + "' \\\n";
        } else {
            // The jobs row becomes '(-j --jobs)'{-j+,--jobs=}'[...]:N: '. The names in parentheses
            // are not offered again once one of them is typed, and the braces stand outside the
            // quotes so that zsh expands them into two specifications. "+" and "=" let the value
            // follow in the same word or in the next.
            const std::string Mark = Option.Value.empty() ? "" : "+";
            ArgumentLines += "  '(" + ShortForm(Option) + " " + LongForm(Option) + ")'{" + ShortForm(Option) + Mark +
                             "," + LongForm(Option) + (Option.Value.empty() ? "" : "=") + "}'" + Description + Value +
                             "' \\\n";
        }
    }
    // The backslash that ends every option line keeps _arguments one command down to the file
    // pattern. -s allows joined letters and -S ends the options at "--", as the parser does.
    return "#compdef pellam-convert\n"
           "# zsh completion for pellam-convert, made from its table of options.\n"
           "_arguments -s -S \\\n" +
           ArgumentLines + "  '*:resource file:_files -g \"*.fx(-.)\"'\n";
}

std::string FishCompletion()
{
    // Backslashes are read by C++, by fish's single quotes and again by the double quotes when the
    // -a text runs: the four before ".fx" are two in the script and one in the pattern. The part
    // after the tab allows for a candidate's description.
    std::string Lines = "# fish completion for pellam-convert, made from its table of options.\n"
                        // Names ending in ".fx" and folders alone: __fish_complete_suffix
                        // would offer every file, those first.
                        "complete -c pellam-convert -f -a '(__fish_complete_path (commandline -ct) | "
                        "string match -r -- \"^[^\\t]*(?:\\\\.fx|/)(?:\\t.*)?\\$\")'\n";
    for (const TOptionSpelling& Option : ConvertOptions()) {
        std::string Line = "complete -c pellam-convert";
        if (!ShortForm(Option).empty())
            Line += " -s " + std::string(1, Option.Short);
        // fish wants the bare letter and name after -s and -l, so the table's fields are used here
        // without their dashes.
        Line += " -l " + std::string(Option.Long);
        // fish hands the function "--directory=" with the folder's beginning.
        if (TakesFolder(Option))
            Line += " -x -a '(__fish_complete_directories (commandline -ct | string replace -r -- \"^" +
                    LongForm(Option) + "=\" \"\"))'";
        else if (!Option.Value.empty())
            Line += " -x";
        // With -x an option requires a value and offers no files, so --jobs, which has no -a list,
        // completes to nothing.
        Lines += Line + " -d " + SingleQuoted(ConsoleText::OptionSummary(Option.Name)) + "\n";
    }
    return Lines;
}

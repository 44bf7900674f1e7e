#include "console_options.h"

#include "bench_files.h"
#include "programs.h"

#include <fstream>
#include <stdexcept>

namespace {

TCase Shell(const std::string& Name, const TOptionSets& Sets, const std::string& Script,
            const std::vector<std::string>& Arguments = {})
{
    std::vector<std::string> Words{"-c", Script};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    return {Name, [Output = Sets.Output] { EmptyFolder(Output); },
            [Name, Words, Folder = Sets.Folder] {
                if (RunProgram("/bin/sh", Words, Folder) != 0)
                    throw std::runtime_error(Name + " failed");
            }};
}

// A tar file of the carried bytes of some of the files, for tar to extract.
std::filesystem::path TarOf(const TManyFiles& Files, std::size_t First, std::size_t Count, const std::string& Name)
{
    const std::filesystem::path List = Files.Carried.parent_path() / (Name + ".list");
    std::filesystem::path Archive = Files.Carried.parent_path() / (Name + ".tar");
    {
        std::ofstream Names(List);
        for (std::size_t Index = First; Index < First + Count; ++Index)
            Names << Files.StoredNames[Index] << '\n';
    }
    if (RunProgram("tar", {"cf", Archive.string(), "-T", List.string()}, Files.Carried) != 0)
        throw std::runtime_error("tar cannot make " + Archive.string());
    return Archive;
}

TCase TarExtract(const std::string& Name, const TOptionSets& Sets, const std::filesystem::path& Archive)
{
    return {Name, [Output = Sets.Output] { EmptyFolder(Output); },
            [Archive, Output = Sets.Output] {
                if (RunProgram("tar", {"xf", Archive.string(), "-C", Output.string()}, Output) != 0)
                    throw std::runtime_error("tar xf failed");
            }};
}

}  // namespace

// GNU tar, one thread, on the same sets; tail through a pipe into cat, the floor of a
// pipe; and the loops a user writes, one process per file: tail, pellam-convert, and
// /bin/true for what a start alone costs.
std::vector<TCase> OptionYardsticks(const TOptionSets& Sets, const TManyFiles& Files, std::size_t Small,
                                    const std::filesystem::path& PellamConvert)
{
    const std::string Big = Sets.BigResource.string();
    const std::string Out = Sets.Output.string();
    return {
        TarExtract("TarSmall", Sets, TarOf(Files, 0, Small, "small")),
        TarExtract("TarLarge", Sets, TarOf(Files, Small, Files.ResourceNames.size() - Small, "large")),
        Shell("ToStdoutPipe", Sets, "\"$0\" -O \"$1\" | cat", {PellamConvert.string(), Big}),
        Shell("TailPipe", Sets, "tail -c +129 \"$0\" | cat", {Big}),
        Shell("ProcessEach", Sets, "cd sample && for f in *.fx; do \"$0\" -C \"$1\" \"$f\" || exit 1; done",
              {PellamConvert.string(), Out}),
        Shell("TailEach", Sets, "cd sample && for f in *.fx; do tail -c +129 \"$f\" > \"$0/${f%.fx}\"; done", {Out}),
        Shell("TrueEach", Sets, "cd sample && for f in *.fx; do /bin/true; done"),
    };
}

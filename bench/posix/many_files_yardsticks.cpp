#include "many_files.h"

#include "bench_files.h"
#include "programs.h"

#include <stdexcept>

// GNU tar extracting the carried bytes from one tar file into an empty folder: the floor
// a user knows for many small files. And the loop a user would write today, one tail
// per file.
std::vector<TYardstick> ManyFilesYardsticks(const TManyFiles& Files, const std::filesystem::path&)
{
    const std::filesystem::path Archive = Files.Carried.parent_path() / "carried.tar";
    if (RunProgram("tar", {"cf", Archive.string(), "."}, Files.Carried) != 0)
        throw std::runtime_error("tar cannot make " + Archive.string());
    const std::string Loop = "for f in *.fx; do tail -c +129 \"$f\" > \"$0/${f%.fx}\"; done";
    auto EmptyOutput = [Output = Files.Output] { EmptyFolder(Output); };
    return {
        {{"TarExtract", EmptyOutput,
          [Archive, Output = Files.Output] {
              if (RunProgram("tar", {"xf", Archive.string(), "-C", Output.string()}, Output) != 0)
                  throw std::runtime_error("tar xf failed");
          }},
         1.5,
         "within 1.5 x tar's time"},
        {{"ShellLoop", EmptyOutput,
          [Loop, Files] {
              if (RunProgram("/bin/sh", {"-c", Loop, Files.Output.string()}, Files.Sources) != 0)
                  throw std::runtime_error("the shell loop failed");
          }},
         1.0 / 20,
         "at least 20 x faster than the loop"},
    };
}

// On a POSIX system the names themselves: the command line has room for them all.
std::vector<std::string> PellamConvertArguments(const TManyFiles& Files)
{
    std::vector<std::string> Arguments{"-C", Files.Output.string()};
    Arguments.insert(Arguments.end(), Files.ResourceNames.begin(), Files.ResourceNames.end());
    return Arguments;
}

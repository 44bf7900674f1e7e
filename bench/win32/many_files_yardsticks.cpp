#include "many_files.h"

#include "bench_files.h"
#include "plain_copy.h"
#include "programs.h"

#include "front_end/utf8_paths.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Utf8Paths::Utf8Of;

constexpr std::size_t ProcessPerFileSample = 200;

}  // namespace

// Windows has no tar and no tail of its own to compare with (and a Windows program under
// Wine cannot wait for a Unix one), so its yardsticks are the system's own: the floor is
// the carried bytes copied into as many new files through CreateFileW, ReadFile and
// WriteFile in this process; the loop is one process per file, as a batch file's
// "for %f in (*.fx) do pellam-convert ..." or a file manager that starts one per
// selected file would run.
std::vector<TYardstick> ManyFilesYardsticks(const TManyFiles& Files, const std::filesystem::path& PellamConvert)
{
    auto EmptyOutput = [Output = Files.Output] { EmptyFolder(Output); };
    const std::size_t Sample = std::min<std::size_t>(ProcessPerFileSample, Files.ResourceNames.size());
    return {
        {{"CopyEachFile", EmptyOutput,
          [Files] {
              for (std::size_t Index = 0; Index < Files.ResourceNames.size(); ++Index)
                  PlainCopy(Utf8Of(Files.Sources / Files.ResourceNames[Index]), 128,
                            Utf8Of(Files.Output / Files.StoredNames[Index]), 128 * 1024);
          }},
         1.5,
         "within 1.5 x the plain copy into as many files"},
        // A process starts in tens of milliseconds under Wine: the loop runs over the first
        // ProcessPerFileSample files, and its time is scaled to all of them.
        {{"ProcessPerFile", EmptyOutput,
          [Files, PellamConvert, Sample] {
              for (std::size_t Index = 0; Index < Sample; ++Index)
                  if (RunProgram(PellamConvert.string(), {"-C", Files.Output.string(), Files.ResourceNames[Index]},
                                 Files.Sources) != 0)
                      throw std::runtime_error("pellam-convert failed on " + Files.ResourceNames[Index]);
          },
          static_cast<double>(Files.ResourceNames.size()) / static_cast<double>(Sample)},
         1.0 / 20,
         "at least 20 x faster than one process per file"},
    };
}

// A Windows command line holds 32767 characters, too few for ten thousand names: the
// program expands the wildcard itself, as it does for a user typing it into cmd.exe.
std::vector<std::string> PellamConvertArguments(const TManyFiles& Files)
{
    return {"-C", Files.Output.string(), "*.fx"};
}

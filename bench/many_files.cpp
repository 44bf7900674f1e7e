/*
 * Writes the many resource files and their plain twins, small ones first, with both name lists in
 * the same order.
 */
#include "many_files.h"

#include "bench_files.h"

#include <cstdio>

TManyFiles WriteManyFiles(std::size_t Small, std::size_t Large)
{
    TManyFiles Files;
    const std::filesystem::path Here = std::filesystem::current_path();
    Files.Sources = Here / "many";
    Files.Carried = Here / "carried";
    Files.Output = Here / "out";
    EmptyFolder(Files.Sources);
    EmptyFolder(Files.Carried);
    EmptyFolder(Files.Output);
    for (std::size_t Index = 0; Index < Small + Large; ++Index) {
        char Resource[32];
        char Stored[32];
        std::snprintf(Resource, sizeof Resource, "r%06zu.fx", Index + 1);
        std::snprintf(Stored, sizeof Stored, "F%06zu.BIN", Index + 1);
        const std::size_t Size = Index < Small ? 4 * 1024 : 1024 * 1024;
        // Both calls get the same size and seed, so the twins carry equal bytes. Index 0 gives
        // r000001.fx and F000001.BIN with seed 1.
        WriteBenchResource(Files.Sources / Resource, Stored, Size, Index + 1);
        WriteBenchCarried(Files.Carried / Stored, Size, Index + 1);
        Files.ResourceNames.push_back(Resource);
        Files.StoredNames.push_back(Stored);
    }
    return Files;
}

// Writes the fuzzer's seed corpus into the folder named by its argument: resource files
// that reach each path of a conversion, each behind the byte that chooses the wrap.
#include "tests/support/resource_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path Folder = argv[1];
    std::filesystem::create_directories(Folder);
    const std::string Line(56, 'L');
    const std::vector<std::pair<std::string, std::string>> Seeds = {
        {std::string(1, '\0'), ResourceBytes("OUT.BIN", "carried bytes")},
        {std::string(1, '\1'), ResourceBytes("OUT.TXT", Line + Line + "tail")},
        {std::string(1, '\1'), ResourceBytes("CUT.TXT", "text\x1A" "behind")},
        {std::string(1, '\0'), ResourceBytes("\x95\x5C\x8E\xA6.BIN", "two-byte name")},  // 表示: 0x5C as a trail byte
        {std::string(1, '\0'), ResourceBytes("SIXTEEN_BYTES.AB", "")},
        {std::string(1, '\0'), ResourceBytes("", "no name")},
        {std::string(1, '\0'), ResourceBytes("../up", "path")},
        {std::string(1, '\1'), ResourceBytes("in.fx", "itself")},
        {std::string(1, '\0'), std::string(100, 'h')},
    };
    for (std::size_t I = 0; I < Seeds.size(); ++I) {
        std::ofstream Out(Folder / ("seed-" + std::to_string(I)), std::ios::binary);
        Out << Seeds[I].first << Seeds[I].second;
        if (!Out)
            return 1;
    }
    return 0;
}

// Writes a small resource file to try the window on: "make run" and "make run-windows"
// start the window in the folder that holds it. It carries a short text under the stored name SAMPLE.TXT.
// Usage: sample_resource OUTPUT.fx
#include "conversion/resource_writer.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char StoredName[] = "SAMPLE.TXT";
const char Carried[] = "This text was carried in sample.fx. Tick the Lirra option and convert again to see it\n"
                       "cut into lines of 56 bytes, each full line followed by CR LF.\n";

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.fx\n", argv[0]);
        return 2;
    }
    const std::string Bytes = ResourceFileBytes(StoredName, Carried);
    std::ofstream Out(argv[1], std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

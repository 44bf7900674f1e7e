// Writes a small resource file to try the window on: "make run" starts the window in the
// folder that holds it. It carries a short text under the stored name SAMPLE.TXT.
// Usage: sample_resource OUTPUT.fx
//
// A resource file is a 128-byte header followed by the carried file; header bytes 64 to 79
// hold the stored name in Shift-JIS, padded with zero bytes.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr std::size_t StoredNameAt = 64;

const char StoredName[] = "SAMPLE.TXT";
const char Carried[] =
    "This text was carried in sample.fx. Tick the Lirra option and convert again to see it\n"
    "cut into lines of 56 bytes, each full line followed by CR LF.\n";

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.fx\n", argv[0]);
        return 2;
    }
    std::string Bytes(HeaderSize, '\0');
    Bytes.replace(StoredNameAt, sizeof StoredName - 1, StoredName);
    Bytes += Carried;
    std::ofstream Out(argv[1], std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

// Writes a resource file for the script tests.
// Usage: make_resource OUTPUT STORED-NAME CARRIED-FILE
//        make_resource OUTPUT STORED-NAME --zeros MIB   (carries MIB mebibytes of zero bytes)
#include "tests/support/resource_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

std::string ReadWhole(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

}  // namespace

int main(int argc, char* argv[])
{
    try {
        const bool Zeros = argc == 5 && std::string(argv[3]) == "--zeros";
        if (argc != 4 && !Zeros) {
            std::fprintf(stderr, "usage: %s OUTPUT STORED-NAME (CARRIED-FILE | --zeros MIB)\n", argv[0]);
            return 2;
        }
        const std::string Carried = Zeros ? std::string(std::stoul(argv[4]) << 20, '\0') : ReadWhole(argv[3]);
        WriteResourceFile(argv[1], argv[2], Carried);
        return 0;
    } catch (const std::exception& Failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], Failure.what());
        return 1;
    }
}

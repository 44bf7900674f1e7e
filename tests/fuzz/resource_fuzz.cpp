// Fuzzes a conversion over the bytes of a resource file. The first input byte chooses the
// Lirra wrap (its lowest bit); the rest is the resource file. Each input is converted in
// an emptied scratch folder inside a folder of its own, and must end in one of three ways:
// success, with the carried bytes (or their Lirra text) under the stored name and nothing
// else written; a refusal before anything is written; or a failure of the library's own
// kinds. Anything else, and any file outside the scratch folder, stops the fuzzer.
#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "conversion/stored_name.h"
#include "conversion/system_names.h"
#include "tests/support/lirra_reference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path Jail;     // holds the scratch folder and nothing else
fs::path Scratch;  // the current directory of every conversion

[[noreturn]] void Stop(const std::string& Why)
{
    std::fprintf(stderr, "resource_fuzz: %s\n", Why.c_str());
    std::abort();
}

std::string Contents(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

std::set<std::string> NamesIn(const fs::path& Folder)
{
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder))
        Names.insert(Entry.path().filename().string());
    return Names;
}

void EmptyScratch()
{
    for (const auto& Entry : fs::directory_iterator(Scratch))
        fs::remove_all(Entry.path());
}

void CheckNothingOutsideScratch()
{
    if (NamesIn(Jail) != std::set<std::string>{Scratch.filename().string()})
        Stop("a file was written outside the scratch folder");
}

// The name the output must have had, when the header names one at all.
std::string ExpectedName(const std::string& Resource)
{
    TResourceHeader Header;
    std::memcpy(Header.Bytes, Resource.data(), TResourceHeader::Size);
    return DecodeCodePage932(RawStoredName(Header)).value_or("");
}

void CheckSuccess(const std::string& Resource, bool Wrap)
{
    const std::string Name = ExpectedName(Resource);
    if (NamesIn(Scratch) != std::set<std::string>{"in.fx", Name})
        Stop("a success left other files than the resource file and the output");
    const std::string Carried = Resource.substr(TResourceHeader::Size);
    if (Contents(Scratch / Name) != (Wrap ? ReferenceWrap(Carried) : Carried))
        Stop("a success left wrong bytes in the output");
}

// A note comes with a wrapped text that a byte 26 ended with more than that byte behind it,
// and with nothing else.
void CheckNote(const std::string& Resource, bool Wrap, const std::string& Note)
{
    const std::string Carried = Resource.substr(TResourceHeader::Size);
    const std::size_t EndMark = Carried.find('\x1A');
    const bool Cut = Wrap && EndMark != std::string::npos && Carried.size() - EndMark > 1;
    if (Cut == Note.empty())
        Stop(Cut ? "a text cut at a byte 26 came without its note" : "a note came with a whole output");
}

// A text cut at a byte 26 is a success with a note, so every refusal comes before
// anything is written.
void CheckRefusal()
{
    if (NamesIn(Scratch) != std::set<std::string>{"in.fx"})
        Stop("a refusal left files behind");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string Template = (fs::temp_directory_path() / "pellam-fuzz-XXXXXX").string();
    if (!mkdtemp(Template.data()))
        Stop("cannot make a scratch folder");
    Jail = Template;
    Scratch = Jail / "scratch";
    fs::create_directory(Scratch);
    fs::current_path(Scratch);
    std::atexit([] {
        std::error_code Ignored;
        fs::remove_all(Jail, Ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const bool Wrap = Data[0] & 1;
    const std::string Resource(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    EmptyScratch();
    {
        std::ofstream Out("in.fx", std::ios::binary);
        Out.write(Resource.data(), static_cast<std::streamsize>(Resource.size()));
    }
    std::string Status;
    try {
        const std::optional<TWrittenFile> Written =
            ConvertResource("in.fx", Wrap, [&](const std::string& Text) { Status = Text; });
        if (!Written || Status != CreditLine)
            Stop("a success did not end on the credit line");
        CheckSuccess(Resource, Wrap);
        CheckNote(Resource, Wrap, Written->Note);
    } catch (const EConversionError&) {
        CheckRefusal();
    } catch (const EInOutError& Failure) {
        // Names the file system cannot hold (too long in UTF-8, say) fail to open.
        if (NamesIn(Scratch) != std::set<std::string>{"in.fx"})
            Stop("a failed open left files behind: " + std::string(Failure.what()));
    }
    CheckNothingOutsideScratch();
    return 0;
}

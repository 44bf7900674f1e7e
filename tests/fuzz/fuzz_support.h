#pragma once

// What the fuzz target's modes share: the scratch folders each input runs in, how a
// broken rule is reported, and how a folder's contents and a conversion's due output are
// read.
#include <filesystem>
#include <locale.h>
#include <map>
#include <optional>
#include <set>
#include <string>

// A folder that holds the scratch folder of the running input and nothing else. Each input
// has a scratch folder of its own, deleted once it has run: on exFAT through FUSE, a file
// deleted under one spelling of its name cannot be created again under another one in the
// same folder for as long as the system keeps the node of that spelling.
struct TPlace {
    std::filesystem::path Jail;
    std::filesystem::path Scratch;  // empty between inputs
    bool FoldsCase = false;
    unsigned Inputs = 0;
};

extern TPlace Plain;
extern std::optional<TPlace> Folding;
extern TPlace* Here;  // where the running input converts

extern bool KeepGoing;
extern std::map<std::string, int> Breaks;  // with KeepGoing: each break, and how many inputs broke it
extern std::string RunDescription;         // what the running input converts, for the break's report

// A broken rule, with KeepGoing.
struct TBreak {
    std::string Why;
};

// At the end of the run, and before an abort, which skips what atexit() registered: the
// input that broke a rule is kept by libFuzzer, and runs again from nothing.
void RemovePlaces();

// A rule is broken: the input is reported and the fuzzer stops (with KeepGoing, TBreak).
[[noreturn]] void Stop(const std::string& Why);

// The fuzzer's own setup failed: no input is to blame, and no run can go on.
[[noreturn]] void Fatal(const std::string& Why);

// The bytes of a file as the file system holds them, the kernel's pages of it let go
// first where Fresh (see fuzz_support.cpp).
std::string Contents(const std::filesystem::path& Path, bool Fresh);

void WriteFile(const std::filesystem::path& Path, const std::string& Bytes);

std::set<std::string> NamesIn(const std::filesystem::path& Folder);

// A name as a folder that folds letter case compares it: exFAT's table upcases every
// letter that Unicode gives an upper case, as towupper() does in a UTF-8 locale; bytes
// that are no UTF-8 compare as they are.
extern locale_t Utf8Locale;
std::string Folded(const std::string& Name);

// Whether two paths in the scratch folder name one file where the input runs.
bool SameName(const std::string& One, const std::string& Other);

// Every file and folder in the scratch folder, by its path from there, with its bytes.
using TFolderState = std::map<std::string, std::string>;
inline constexpr char FolderMark[] = "\0(folder)";
TFolderState StateOfScratch();

// The entry of State that Name denotes, if any.
TFolderState::const_iterator Find(const TFolderState& State, const std::string& Name);

// Makes a new scratch folder in Place, or in the running input's place, and enters it;
// leaves it for its jail and deletes it.
void EnterNewScratch(TPlace& Place);
void EnterNewScratch();
void LeaveScratch(TPlace& Place);
void LeaveScratch();

// Rule 1: no file was written outside the scratch folder.
void CheckNothingOutsideScratch();

// What a resource file's conversion must write: its carried bytes, or their Lirra text.
std::string ExpectedOutput(const std::string& Resource, bool Wrap);

// The name the output must have had, when the header names one at all.
std::string ExpectedName(const std::string& Resource);

// Bytes as a report shows them: printable ASCII as it is, the rest as \xNN.
std::string Printable(const std::string& Bytes);

TPlace MakePlace(const std::filesystem::path& Under);

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A scratch folder, made the current directory while it lives, removed with its files.
class TScratchFolder {
public:
    TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    ~TScratchFolder();

    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Previous;
    std::filesystem::path Folder;
};

// Writes a resource file carrying CarriedSize varied bytes, none of them 26, stored under
// StoredName. Written in pieces, so that it needs no memory of its size. Seed varies the
// bytes from file to file.
void WriteBenchResource(const std::filesystem::path& Name, const std::string& StoredName, std::size_t CarriedSize,
                        std::uint64_t Seed = 0);

// The carried bytes of such a file alone, as a plain file.
void WriteBenchCarried(const std::filesystem::path& Name, std::size_t CarriedSize, std::uint64_t Seed = 0);

// Empties a folder, making it when it is not there.
void EmptyFolder(const std::filesystem::path& Folder);

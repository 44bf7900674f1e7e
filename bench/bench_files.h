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
    std::filesystem::path Folder;
    std::filesystem::path Previous;
};

// Writes a resource file carrying CarriedSize varied bytes, none of them 26, stored under
// StoredName. Written in pieces, so that it needs no memory of its size.
void WriteBenchResource(const std::string& Name, const std::string& StoredName, std::size_t CarriedSize);

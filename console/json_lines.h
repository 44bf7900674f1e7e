#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The lines of --json: one JSON object per file, on a line of its own, valid JSON
// whatever bytes the names hold. A string is UTF-8 with JSON's escapes (\" \\ \b \f \n \r
// \t, \u00XX for the other control characters); a name that is no valid UTF-8 has each
// byte outside a valid sequence written as U+FFFD in its field, and the field's name
// with "_bytes" holds every byte of the name in lower-case hex ("file_bytes": "ff2e6678"
// for the name FF 2E 66 78), so that a script can still reach the file.

// What a line tells of one file. Fields that are none are written as null.
struct TJsonRecord {
    std::string File;  // the resource file, as the user named it or -r found it
    std::optional<std::string> StoredName;
    std::optional<std::int64_t> Size;   // of the output, or of the carried file for -t
    std::optional<std::string> Output;  // the output as the user reaches it, or the new resource file
    // "converted", "listed" (-t) or "repacked" for a file done well; else "not_resource",
    // "refused", "failed", "stopped" or "repeated".
    std::string Outcome;
    std::optional<std::string> Text;  // the refusal's or failure's text, or the stop's
    std::optional<std::string> Note;
    std::optional<std::string> RepeatOf;  // for a file named twice, the name it came under first
};

// The line, ending in "\n".
std::string JsonLine(const TJsonRecord& Record);

// A JSON string of Text, and where Text is no valid UTF-8 what JsonLine gives its field.
std::string JsonString(const std::string& Text);

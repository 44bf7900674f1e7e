#pragma once

#include "conversion/byte_stream.h"
#include "conversion/names_in_texts.h"
#include "conversion/progress.h"
#include "conversion/system_file.h"
#include "conversion/written_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

class TFolder;

// Lirra text: the bytes of a file in their order, with CR LF (13, 10) inserted after
// every 56th byte. Every byte counts, CR and LF bytes of the source among them, and a
// last line shorter than 56 bytes gets no line end. The text ends at the source's first
// byte 26 (Ctrl+Z), which is not copied.
inline constexpr std::size_t LirraLineLength = 56;

// The line rule, for text as it comes: CR LF after every 56th byte. Target is any writer
// with WriteBytes(const unsigned char*, std::size_t) and WriteLineEnd(); the pass through
// a temporary file and the text written to a stream both wrap through here.
class TLirraLines {
public:
    template <class TTarget>
    void Write(std::span<const unsigned char> Text, TTarget& Target)
    {
        for (std::size_t Done = 0; Done < Text.size();) {
            const std::size_t Run = std::min(Text.size() - Done, LirraLineLength - Column);
            Target.WriteBytes(Text.data() + Done, Run);
            Done += Run;
            Column += Run;
            if (Column == LirraLineLength) {
                Column = 0;
                Target.WriteLineEnd();
            }
        }
    }

private:
    std::size_t Column = 0;  // bytes written since the last line end
};

// Lirra text written to a stream as the source's bytes come, with no file of its own: the
// same text as the pass through a temporary file writes.
class TLirraStream {
public:
    explicit TLirraStream(TByteStream& Stream) : Out{Stream} {}

    // The next bytes of the source; from its first byte 26 on they are counted, not written.
    void Take(const unsigned char* Bytes, std::size_t Count);

    // The text written so far, under Name: its size, and the note that the pass through a
    // file would give when a byte 26 left bytes out.
    TWrittenFile Written(const std::string& Name) const;

private:
    struct TTarget {
        TByteStream& Stream;
        std::int64_t Written = 0;
        void WriteBytes(const unsigned char* Bytes, std::size_t Count);
        void WriteLineEnd();
    };

    TTarget Out;
    TLirraLines Lines;
    std::int64_t Read = 0;                // bytes of the source taken
    std::optional<std::int64_t> EndMark;  // the offset of its first byte 26
};

// The temporary name that the source takes during the pass: "tmp$$$" + the stored name.
std::string LirraTemporaryName(const std::string& StoredName);

// Rewrites the file StoredName in the current directory as Lirra text, by way of the
// temporary file "tmp$$$" + StoredName, which it deletes at the end, and returns the text
// file it wrote. When a byte 26 before the end of the file left bytes out of the text,
// the pass has ended well all the same, and the result's Note says so.
// Raises EConversionError, before reading or writing anything, when the file cannot be
// moved to its temporary name because that name is taken; and when what lies under
// either name afterwards is not the file that was moved (another program swapped it). A
// failed file operation raises EInOutError.
TWrittenFile WrapToLirraText(const std::string& StoredName);

// The same for the file StoredName of Folder that the extraction has just written, whose
// identity it knows:
// when the name no longer denotes that file (another program put its own there), the
// pass refuses before it moves or writes anything. Progress, when given, hears how many
// bytes of the extracted file the pass has read; the refusals name the files as Names
// says. Returns the text file it wrote; none when Stop was asked for, which the pass
// looks at after each block, leaving the extracted file under the temporary name.
std::optional<TWrittenFile> WrapToLirraText(const TFolder& Folder, const std::string& StoredName,
                                            const TFileIdentity& Extracted, const ProgressSink& Progress = {},
                                            const TNamesInTexts& Names = {}, const std::stop_token& Stop = {});

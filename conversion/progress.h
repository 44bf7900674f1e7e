#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// How far a conversion has come, for a display of its progress.
struct TProgress {
    // The extraction copies the carried file; the wrap pass rewrites it as Lirra text.
    enum class TPass { Extraction, Wrap };
    TPass Pass = TPass::Extraction;
    // Bytes the pass has read so far, of the Total it expects: the size of its source
    // when it began. A source that grows meanwhile takes Done past Total.
    std::int64_t Done = 0;
    std::int64_t Total = 0;
};

// The share of its Total that a pass has done, in whole per cent: 0 to 100, 100 only once
// it has read all it expected (a source that grew is 100, not more). None when the Total
// is not known: a file system that does not tell a file's size reports 0.
std::optional<int> ShareDone(const TProgress& Progress);

// What a display of progress puts before the share to say which pass runs: "Lirra 形式"
// in the wrap pass, nothing in the extraction. The window and the console say the same.
std::string_view PassLabel(TProgress::TPass Pass);

// Called at the start of each pass and after each block it moves. What it raises is a
// failure, which leaves the conversion with the files closed and what has been written as
// it is; a caller that wants the conversion to stop asks for it through a stop token.
using ProgressSink = std::function<void(const TProgress&)>;

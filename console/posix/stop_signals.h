#pragma once

#include <csignal>
#include <string_view>

// The signals that stop a conversion between two blocks, with the names that pellam-convert's
// manual gives them. A closed terminal or a dropped ssh connection (SIGHUP) is a stop like
// any other: the output being written is not left cut in the middle of a block.
struct TStopSignal {
    int Number;
    std::string_view Name;
};

inline constexpr TStopSignal StopSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

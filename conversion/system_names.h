#pragma once

#include <optional>
#include <string>

// Why this system cannot hold a plain file of that bare name in a folder, as the text
// of a refusal; nothing when it can. Windows refuses device names, a few characters and
// a trailing space or full stop; POSIX systems take any name without "/".
std::optional<std::string> WhyNameCannotBeHeld(const std::string& Name);

#pragma once

#include <string_view>

// What the program's command line offers, in the words that its help shows. The command
// line only opens a file in the window; converting is always the user's press.
namespace CommandLine {

inline constexpr std::string_view Description =
    "Opens the window of the Sorvath resource converter. With FILE, the window starts with\n"
    "FILE in its name box and FILE's folder as the current directory, as if FILE had been\n"
    "chosen in the open dialog; nothing is converted until Convert is pressed.";
inline constexpr std::string_view FileArgument = "FILE";
inline constexpr std::string_view FileDescription =
    "The resource files to open; several fill the name box as a list of quoted names.";
inline constexpr std::string_view FileSyntax = "[FILE...]";

// The program's version, as "pellam --version" shows it.
std::string_view ProgramVersion();

}  // namespace CommandLine

#pragma once

#include <string>

// Runs pellam-convert.exe, found beside this program, without a console window on each
// file of this process's command line in turn, as "pellam-convert.exe OPTIONS -C FOLDER --
// FILE" with the file's own folder; ConverterOptions may be empty. When any file was not
// done, one message box titled pellam shows what the converter said about it. Returns the
// exit status: 0 when every file was done, else 1.
int RunShellVerb(const std::wstring& ConverterOptions);

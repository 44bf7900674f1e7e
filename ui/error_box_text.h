#pragma once

#include <string>

// An exception's message as the error box shows it: with "." appended when its last
// character, a multi-byte UTF-8 character taken whole, compares byte-wise greater than ".".
// So "I/O エラー (32)" is shown as it is and "ファイルが見つかりません" with a full stop.
std::string ErrorBoxText(const std::string& Message);

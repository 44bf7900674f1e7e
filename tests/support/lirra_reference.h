#pragma once

#include <string>

// The Lirra text of Source, written from the format's description apart from the
// library's pass, for tests to compare against: the bytes up to the first byte 26, with
// CR LF after every 56th of them.
std::string ReferenceWrap(const std::string& Source);

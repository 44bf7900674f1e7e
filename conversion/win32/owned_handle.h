#pragma once

#include <windows.h>

#include <memory>

// A Windows HANDLE that closes itself when it goes, on every way out of a function.
struct THandleCloser {
    void operator()(HANDLE Handle) const { ::CloseHandle(Handle); }
};
using TOwnedHandle = std::unique_ptr<void, THandleCloser>;

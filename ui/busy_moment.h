#pragma once

#include <memory>

// While it lives, the program is busy with a conversion, which holds the one thread: the
// wait cursor shows, and what the user types, clicks or drops on the window meanwhile waits
// in the window system's queue. When the busy moment ends, that input is taken from the
// queue and dropped, so that it is not replayed on a window that has moved on.
// Each window toolkit has its own source (ui/qt, ui/win32).
class TBusyMoment {
public:
    TBusyMoment();
    ~TBusyMoment();

    TBusyMoment(const TBusyMoment&) = delete;
    TBusyMoment& operator=(const TBusyMoment&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> State;
};

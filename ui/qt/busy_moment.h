#pragma once

// While it lives, the program is busy: the wait cursor shows. The conversion holds the one
// thread, so what the user types or clicks meanwhile waits in the window system's queue;
// when the busy moment ends, that input is taken from the queue and dropped, so that it
// is not replayed on a window that has moved on.
class TBusyMoment {
public:
    TBusyMoment();
    ~TBusyMoment();

    TBusyMoment(const TBusyMoment&) = delete;
    TBusyMoment& operator=(const TBusyMoment&) = delete;
};

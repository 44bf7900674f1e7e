#pragma once

#include <windows.h>

// While it lives, the program is busy: the wait cursor shows. The conversion holds the one
// thread, so what the user types, clicks or drops on the window meanwhile waits in the
// thread's queue; when the busy moment ends, the keyboard and mouse messages and the
// dropped files are taken from the queue and dropped, so that they are not replayed on a
// window that has moved on.
class TBusyMoment {
public:
    TBusyMoment();
    ~TBusyMoment();

    TBusyMoment(const TBusyMoment&) = delete;
    TBusyMoment& operator=(const TBusyMoment&) = delete;

private:
    HCURSOR Previous = nullptr;
};

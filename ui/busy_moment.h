#pragma once

#include <memory>

// While it lives, the program is busy with a conversion, which holds the one thread: the
// wait cursor shows, and the window takes no input. Breathe, called often during the
// conversion, lets the window paint and answer the window system (its pings, its checks
// for a hung window, other programs' messages) while what the user types, clicks or drops
// meanwhile is dropped, so that it is never replayed on a window that has moved on. A
// request to close the window is not carried out in the middle of a write: it sets
// CloseRequested as soon as a breath takes it, so that the caller can say so and stop a
// list after its running file, and close the window once the conversion has ended.
// Each window toolkit has its own source (ui/qt, ui/win32).
class TBusyMoment {
public:
    explicit TBusyMoment(bool& CloseRequested);
    ~TBusyMoment();

    TBusyMoment(const TBusyMoment&) = delete;
    TBusyMoment& operator=(const TBusyMoment&) = delete;

    // Takes what the window system has queued: paints, answers, drops input, keeps a close.
    void Breathe();

private:
    struct TState;
    std::unique_ptr<TState> State;
};

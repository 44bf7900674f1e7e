// Pings an X window as a window manager does (_NET_WM_PING, which the window answers by
// sending the message back to the root window) and waits for the answer.
// Usage: ping_window WINDOW-ID TIMEOUT-MS
// Prints the milliseconds the answer took and exits 0; exits 1 when none came in time.
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW-ID TIMEOUT-MS\n", argv[0]);
        return 2;
    }
    Display* Connection = XOpenDisplay(nullptr);
    if (!Connection) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const auto Pinged = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const long TimeoutMs = std::strtol(argv[2], nullptr, 10);
    const Window Root = DefaultRootWindow(Connection);
    const Atom Protocols = XInternAtom(Connection, "WM_PROTOCOLS", False);
    const Atom Ping = XInternAtom(Connection, "_NET_WM_PING", False);
    // The answer goes to the root window, seen by those that select StructureNotify there
    // (as Qt sends it) or SubstructureNotify (as Wine does).
    XSelectInput(Connection, Root, StructureNotifyMask | SubstructureNotifyMask);

    // A time stamp of our own tells our ping's answer from any other.
    static unsigned long Serial = 0;
    const long Stamp = static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff) +
                       static_cast<long>(++Serial);
    XEvent Message{};
    Message.xclient.type = ClientMessage;
    Message.xclient.window = Pinged;
    Message.xclient.message_type = Protocols;
    Message.xclient.format = 32;
    Message.xclient.data.l[0] = static_cast<long>(Ping);
    Message.xclient.data.l[1] = Stamp;
    Message.xclient.data.l[2] = static_cast<long>(Pinged);
    const auto Sent = std::chrono::steady_clock::now();
    XSendEvent(Connection, Pinged, False, NoEventMask, &Message);
    XFlush(Connection);

    const auto Deadline = Sent + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        while (XPending(Connection)) {
            XEvent Event;
            XNextEvent(Connection, &Event);
            if (Event.type == ClientMessage && Event.xclient.message_type == Protocols &&
                static_cast<Atom>(Event.xclient.data.l[0]) == Ping && Event.xclient.data.l[1] == Stamp) {
                const auto Took =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Sent);
                std::printf("%lld\n", static_cast<long long>(Took.count()));
                XCloseDisplay(Connection);
                return 0;
            }
        }
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        if (Left.count() <= 0)
            break;
        pollfd Wait{ConnectionNumber(Connection), POLLIN, 0};
        poll(&Wait, 1, static_cast<int>(Left.count()));
    }
    std::fprintf(stderr, "%s: no answer within %ld ms\n", argv[0], TimeoutMs);
    XCloseDisplay(Connection);
    return 1;
}

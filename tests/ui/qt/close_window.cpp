// Asks an X window to close, as a window manager's close button does: a WM_DELETE_WINDOW
// message. A bare X server has no window manager to send it.
// Usage: close_window WINDOW-ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* Connection = XOpenDisplay(nullptr);
    if (!Connection) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    XEvent Message{};
    Message.xclient.type = ClientMessage;
    Message.xclient.window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    Message.xclient.message_type = XInternAtom(Connection, "WM_PROTOCOLS", False);
    Message.xclient.format = 32;
    Message.xclient.data.l[0] = static_cast<long>(XInternAtom(Connection, "WM_DELETE_WINDOW", False));
    Message.xclient.data.l[1] = CurrentTime;
    Status Sent = XSendEvent(Connection, Message.xclient.window, False, NoEventMask, &Message);
    XSync(Connection, False);
    XCloseDisplay(Connection);
    return Sent ? 0 : 1;
}

// Covers part of the screen with a black window for a while, then takes it away, so that
// what lay under it must be painted again.
// Usage: cover_window X Y WIDTH HEIGHT MILLISECONDS
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT MILLISECONDS\n", argv[0]);
        return 2;
    }
    Display* Connection = XOpenDisplay(nullptr);
    if (!Connection) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const int ScreenNumber = DefaultScreen(Connection);
    XSetWindowAttributes Attributes{};
    // Placed by us, not by the window manager, and black.
    Attributes.override_redirect = True;
    Attributes.background_pixel = BlackPixel(Connection, ScreenNumber);
    const Window Cover = XCreateWindow(
        Connection, RootWindow(Connection, ScreenNumber), std::atoi(argv[1]), std::atoi(argv[2]),
        static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &Attributes);
    XMapRaised(Connection, Cover);
    XSync(Connection, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[5])));
    XUnmapWindow(Connection, Cover);
    XDestroyWindow(Connection, Cover);
    XSync(Connection, False);
    XCloseDisplay(Connection);
    return 0;
}

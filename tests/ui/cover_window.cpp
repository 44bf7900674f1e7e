// Covers part of the screen with a black window until told to stop, then takes it away, so
// that what lay under it must be painted again. It prints "covered" once the cover is on
// the screen, and takes it away when its standard input ends (or gives a line).
// Usage: cover_window X Y WIDTH HEIGHT
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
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
    const Window Cover =
        XCreateWindow(Connection, RootWindow(Connection, ScreenNumber), std::atoi(argv[1]), std::atoi(argv[2]),
                      static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &Attributes);
    XMapRaised(Connection, Cover);
    // Once the server has taken the map, the cover's black is on the screen.
    XSync(Connection, False);
    std::puts("covered");
    std::fflush(stdout);
    for (int Read = std::getchar(); Read != EOF && Read != '\n'; Read = std::getchar()) {
    }
    XUnmapWindow(Connection, Cover);
    XDestroyWindow(Connection, Cover);
    XSync(Connection, False);
    XCloseDisplay(Connection);
    return 0;
}

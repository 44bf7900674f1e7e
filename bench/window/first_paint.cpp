// Starts a program and tells how long its window took to show: from the start to the
// moment the window titled TITLE is mapped and its pixels on the screen are no longer the
// empty screen's black, as the user first sees it painted.
// Usage: first_paint TITLE PROGRAM [ARGUMENT...]
// Prints the milliseconds, ends the program (SIGTERM) and exits 0; exits 1 when no such
// window was painted within 30 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

std::string TitleOf(Display* Connection, Window Candidate)
{
    const Atom NetName = XInternAtom(Connection, "_NET_WM_NAME", False);
    const Atom Utf8 = XInternAtom(Connection, "UTF8_STRING", False);
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0;
    unsigned long Left = 0;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(Connection, Candidate, NetName, 0, 1024, False, Utf8, &Type, &Format, &Count, &Left,
                           &Data) == Success &&
        Data) {
        std::string Title(reinterpret_cast<char*>(Data), Count);
        XFree(Data);
        return Title;
    }
    char* Name = nullptr;
    if (XFetchName(Connection, Candidate, &Name) && Name) {
        std::string Title(Name);
        XFree(Name);
        return Title;
    }
    return {};
}

// The viewable window titled Title among Root's children and grandchildren (a window
// manager's frame holds the program's window).
std::optional<Window> FindWindow(Display* Connection, Window Root, const std::string& Title, int Depth = 0)
{
    Window Parent = 0;
    Window Unused = 0;
    Window* Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(Connection, Root, &Unused, &Parent, &Children, &Count))
        return std::nullopt;
    std::optional<Window> Found;
    for (unsigned Index = 0; Index < Count && !Found; ++Index) {
        XWindowAttributes Attributes{};
        if (!XGetWindowAttributes(Connection, Children[Index], &Attributes) || Attributes.map_state != IsViewable)
            continue;
        if (TitleOf(Connection, Children[Index]) == Title)
            Found = Children[Index];
        else if (Depth < 2)
            Found = FindWindow(Connection, Children[Index], Title, Depth + 1);
    }
    if (Children)
        XFree(Children);
    return Found;
}

// Whether a tenth of the window's pixels on the screen are other than black.
bool LooksPainted(Display* Connection, Window Shown)
{
    XWindowAttributes Attributes{};
    if (!XGetWindowAttributes(Connection, Shown, &Attributes) || Attributes.width < 4 || Attributes.height < 4)
        return false;
    int X = 0;
    int Y = 0;
    Window Child = 0;
    const Window Root = DefaultRootWindow(Connection);
    XTranslateCoordinates(Connection, Shown, Root, 0, 0, &X, &Y, &Child);
    XImage* Image =
        XGetImage(Connection, Root, X, Y, unsigned(Attributes.width), unsigned(Attributes.height), AllPlanes, ZPixmap);
    if (!Image)
        return false;
    long Lit = 0;
    for (int Row = 0; Row < Attributes.height; Row += 2)
        for (int Column = 0; Column < Attributes.width; Column += 2)
            Lit += XGetPixel(Image, Column, Row) != 0 ? 1 : 0;
    XDestroyImage(Image);
    const long Sampled = long((Attributes.height + 1) / 2) * long((Attributes.width + 1) / 2);
    return Lit * 10 >= Sampled;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Display* Connection = XOpenDisplay(nullptr);
    if (!Connection) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const std::string Title = argv[1];
    const TClock::time_point Started = TClock::now();
    const pid_t Program = fork();
    if (Program == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int Result = 1;
    const TClock::time_point Deadline = Started + std::chrono::seconds(30);
    while (TClock::now() < Deadline) {
        const std::optional<Window> Shown = FindWindow(Connection, DefaultRootWindow(Connection), Title);
        if (Shown && LooksPainted(Connection, *Shown)) {
            const auto Took = std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - Started);
            std::printf("%.1f\n", double(Took.count()) / 1000.0);
            Result = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(Program, SIGTERM);
    waitpid(Program, nullptr, 0);
    XCloseDisplay(Connection);
    if (Result != 0)
        std::fprintf(stderr, "%s: no window titled '%s' was painted within 30 s\n", argv[0], Title.c_str());
    return Result;
}

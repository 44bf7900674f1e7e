// The yardstick of the Windows window's start-up: a bare Win32 window of the same client
// size with one label, and nothing else, titled "bare window".
#include <windows.h>

namespace {

LRESULT CALLBACK Respond(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show)
{
    WNDCLASSW Class{};
    Class.lpfnWndProc = Respond;
    Class.hInstance = Instance;
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = L"BareWindow";
    RegisterClassW(&Class);
    RECT Frame{0, 0, 333, 62};
    AdjustWindowRect(&Frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND Window =
        CreateWindowW(L"BareWindow", L"bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      Frame.right - Frame.left, Frame.bottom - Frame.top, nullptr, nullptr, Instance, nullptr);
    CreateWindowW(L"STATIC", L"Sorvath リソース変換ツール", WS_CHILD | WS_VISIBLE, 4, 4, 320, 20, Window, nullptr,
                  Instance, nullptr);
    ShowWindow(Window, Show);
    MSG Message;
    while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
    return 0;
}

// Watches another program's window from outside, as Windows and the task bar do when they
// decide whether a window hangs: for SECONDS, four times a second, IsHungAppWindow must be
// false and SendMessageTimeout with SMTO_ABORTIFHUNG must get its answer within AnswerTime;
// meanwhile the window's status bar text is read (SB_GETTEXTW, through memory lent in the
// window's own process) and each new text printed as a line of UTF-8 on standard output.
// Given UNTIL-TEXT, it stops as soon as the status bar shows that text, and SECONDS is the
// most it waits for it.
// Usage: hang_probe.exe WINDOW-TITLE SECONDS [UNTIL-TEXT]
// Exits 0 when the window answered every time (and showed UNTIL-TEXT), 1 when it did not
// answer, 2 when there is no such window or no status bar to read, 3 when UNTIL-TEXT was
// not shown in time.
#include "front_end/win32/wide_text.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

// How long an answer may take: only a safety net. A window whose thread stops taking
// messages is called hung by IsHungAppWindow after five seconds, and SMTO_ABORTIFHUNG then
// gives up at once; the tests hold the conversion meanwhile, so an answer that comes at all
// came while it ran. A window that breathes answers in milliseconds, a starved one later.
constexpr UINT AnswerTime = 30000;

void Write(HANDLE Stream, const std::wstring& Text)
{
    const std::string Bytes = Utf8ReplacingInvalid(Text) + '\n';
    DWORD Written = 0;
    WriteFile(Stream, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
}

void Complain(const std::wstring& Text)
{
    Write(GetStdHandle(STD_ERROR_HANDLE), L"hang_probe: " + Text);
}

// The status bar's simple text, read into memory of the window's own process, since a
// pointer of ours means nothing there. Empty when it cannot be read in time.
class TStatusReader {
public:
    explicit TStatusReader(HWND ABar) : Bar(ABar)
    {
        DWORD Owner = 0;
        GetWindowThreadProcessId(Bar, &Owner);
        Process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, Owner);
        if (Process)
            Lent = VirtualAllocEx(Process, nullptr, Room * sizeof(wchar_t), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~TStatusReader()
    {
        if (Lent)
            VirtualFreeEx(Process, Lent, 0, MEM_RELEASE);
        if (Process)
            CloseHandle(Process);
    }
    TStatusReader(const TStatusReader&) = delete;
    TStatusReader& operator=(const TStatusReader&) = delete;

    bool Usable() const { return Lent != nullptr; }

    std::wstring Text() const
    {
        DWORD_PTR Length = 0;
        if (!SendMessageTimeoutW(Bar, SB_GETTEXTLENGTHW, SimplePart, 0, SMTO_ABORTIFHUNG, AnswerTime, &Length))
            return {};
        const std::size_t Count = std::min<std::size_t>(LOWORD(Length), Room - 1);
        DWORD_PTR Ignored = 0;
        if (!SendMessageTimeoutW(Bar, SB_GETTEXTW, SimplePart, reinterpret_cast<LPARAM>(Lent), SMTO_ABORTIFHUNG,
                                 AnswerTime, &Ignored))
            return {};
        std::wstring Text(Count, L'\0');
        SIZE_T Read = 0;
        if (!ReadProcessMemory(Process, Lent, Text.data(), Count * sizeof(wchar_t), &Read))
            return {};
        Text.resize(Read / sizeof(wchar_t));
        return Text;
    }

private:
    // A status bar in simple mode reads its one text as part 0.
    static constexpr WPARAM SimplePart = 0;
    static constexpr std::size_t Room = 1024;
    HWND Bar = nullptr;
    HANDLE Process = nullptr;
    void* Lent = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 3 && argc != 4) {
        Complain(L"usage: hang_probe.exe WINDOW-TITLE SECONDS [UNTIL-TEXT]");
        return 2;
    }
    const HWND Window = FindWindowW(nullptr, argv[1]);
    const HWND Bar = Window ? FindWindowExW(Window, nullptr, STATUSCLASSNAMEW, nullptr) : nullptr;
    if (!Bar) {
        Complain(std::wstring(L"no window titled '") + argv[1] + L"' with a status bar");
        return 2;
    }
    TStatusReader Status(Bar);
    if (!Status.Usable()) {
        Complain(L"cannot lend memory to the window's process");
        return 2;
    }
    const HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
    const ULONGLONG End = GetTickCount64() + static_cast<ULONGLONG>(_wtoi(argv[2])) * 1000;
    const wchar_t* Until = argc == 4 ? argv[3] : nullptr;
    std::wstring Shown;
    int Checks = 0;
    while (GetTickCount64() < End && IsWindow(Window)) {
        if (IsHungAppWindow(Window)) {
            Complain(L"IsHungAppWindow is true after " + std::to_wstring(Checks) + L" checks");
            return 1;
        }
        DWORD_PTR Result = 0;
        if (!SendMessageTimeoutW(Window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, AnswerTime, &Result)) {
            Complain(L"SendMessageTimeout got no answer (error " + std::to_wstring(GetLastError()) + L")");
            return 1;
        }
        if (std::wstring Text = Status.Text(); !Text.empty() && Text != Shown) {
            Shown = Text;
            Write(Out, Shown);
            if (Until && Shown == Until)
                return 0;
        }
        ++Checks;
        Sleep(250);
    }
    if (Until) {
        Complain(std::wstring(L"the status bar did not show '") + Until + L"'");
        return 3;
    }
    return 0;
}

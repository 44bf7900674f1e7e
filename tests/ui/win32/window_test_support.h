#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// A fresh folder under the system's temporary folder, removed with what it holds.
class TTemporaryFolder {
public:
    TTemporaryFolder();
    ~TTemporaryFolder();

    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Folder;
};

void WriteBytes(const std::filesystem::path& File, const std::string& Bytes);
std::string ReadBytes(const std::filesystem::path& File);

// A resource file: the 128-byte header with StoredName at offset 64, then Carried.
void WriteResource(const std::filesystem::path& File, const std::string& StoredName, const std::string& Carried);

std::wstring WindowText(HWND Window);

// What an error or note box showed, read by a watcher while the box was up, before it pressed OK.
struct TSeenBox {
    std::wstring Caption;
    std::wstring Text;
    bool StopIcon = false;
    bool WarningIcon = false;
    bool OnlyOk = false;
    // A box of the program's own after a list: what its field of the whole list holds.
    std::wstring Details;
    // Whether the box, frame and all, lay within the work area of its screen.
    bool FitsTheScreen = false;
    // Whether each line of Text fits the width of the control that shows it, in its font.
    bool LinesFit = false;
    // Whether the caption, in the system's caption font, and the close button fit the box's
    // width: a caption that does not is cut short.
    bool CaptionWhole = false;
};

// Text without its spaces and line ends: a box's text as its lines were broken to fit the
// box (a break leaves out the space it falls on) compares with the text it was made of.
std::wstring Spaceless(std::wstring Text);

// Runs Action on this thread while another thread waits, up to ten seconds and no longer
// than Action runs, for a message box captioned Caption, reads it, hands it to Before
// when given, and presses its OK button. None when no box came.
std::optional<TSeenBox> WatchForBox(const std::wstring& Caption, const std::function<void()>& Action,
                                    const std::function<void(HWND)>& Before = {});

// Runs Action on this thread while another thread waits, up to ten seconds and no longer
// than Action runs, for a dialog owned by Owner, and hands it to Handle, which must close
// it. False when no dialog came.
bool WatchForDialog(HWND Owner, const std::function<void(HWND)>& Handle, const std::function<void()>& Action);

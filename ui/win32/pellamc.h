#pragma once

#include <windows.h>
#include <shellapi.h>

#include "ui/convert_sequence.h"
#include "ui/converting_window.h"
#include "ui/form_layout.h"
#include "ui/win32/open_dialog.h"
#include "ui/win32/taskbar_places.h"

#include <string>
#include <vector>

// Where Control sits in the client area on a screen of PixelsPerInch, in pixels: each of
// its edges is scaled on its own and its size is what lies between them, so that controls
// that meet at 96 dpi still meet, and the status bar, whose bottom edge is the client
// area's, ends exactly on the bottom of the scaled client area.
RECT ScaledPlace(const FormLayout::TControl& Control, int PixelsPerInch);

// The main form, a modeless dialog made from its resource: the name box `filename`, the
// folder button `FileSelect` that picks the file through `FileOpen`, the Convert button
// `Button1`, the Lirra option `LirraText` and the status bar `St`. Files can also be
// dropped on it. Fixed at a client area of 333 x 62 pixels at 96 dpi, scaled to the
// screen's DPI, and centred on the desktop. What Convert does is the shared sequence's
// (convert_sequence.h); the form is its window. Its layout is in pellamc_layout.cpp.
class TPellam_Main : private TConvertingWindow {
public:
    // The form scaled to the screen's DPI.
    TPellam_Main();
    // The form scaled as on a screen of PixelsPerInch pixels per inch.
    explicit TPellam_Main(int PixelsPerInch);
    ~TPellam_Main() override;

    TPellam_Main(const TPellam_Main&) = delete;
    TPellam_Main& operator=(const TPellam_Main&) = delete;

    // The form's window, for the message loop's dialog keys.
    HWND Handle() const { return Form; }

    // Alt and the letter marked in Button1's caption press the button and leave the focus
    // where it is, so that the name box keeps it. True when Message was that key.
    bool PressedByMnemonic(const MSG& Message);

    // Takes Path as if it had been confirmed in FileOpen: its full path goes into the name
    // box, its folder becomes the current directory, and the dialog opens on it next.
    void OpenFile(const std::wstring& Path);

    // Takes Paths as if they had been chosen together: one goes in as OpenFile puts it, and
    // several as the list of their names, with the first one's folder as the current
    // directory.
    void OpenFiles(const std::vector<std::wstring>& Paths);

    // Runs FileOpen; a confirmed file's full path goes into the name box, and its folder
    // becomes the current directory.
    void FileSelectClick();

    // Converts the file named in the name box, wrapping it as Lirra text when ticked.
    void Button1Click();

private:
    static INT_PTR CALLBACK FormProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    INT_PTR Respond(UINT Message, WPARAM WParam, LPARAM LParam);

    void Initialize();
    void LayOutControls();
    void SizeAndCentre();
    void TakeFonts();
    void TakePictures();
    void Command(WORD Control, WORD Notification);
    void DropFiles(HDROP Drop);
    void DrawNameListRow(const DRAWITEMSTRUCT& Row) const;
    void SizeNameList();

    // The form as the convert sequence's window.
    std::string NameBoxText() const override;
    bool LirraTextChecked() const override;
    std::string CurrentFolder() const override;
    void ShowStatusText(const std::string& Text) override;
    void ListNames(const std::vector<std::string>& Names) override;
    void ShowNotConvertedBox(const TListBoxText& Box) override;
    void ShowNotesBox(const TListBoxText& Box) override;
    void HandleEvent(const std::function<void()>& Handler) override;
    void WhileBusy(bool& CloseRequested,
                   const std::function<void(const std::function<void()>& Breathe)>& Conversion) override;
    std::unique_ptr<TDesktopPlaces> DesktopPlaces(bool& CloseRequested) override;
    bool IsActive() const override;
    void CloseWindow() override;

    int Scaled(int Pixels) const;

    HWND Form = nullptr;
    HWND filename = nullptr;
    HWND Button1 = nullptr;
    HWND FileSelect = nullptr;
    HWND St = nullptr;
    HWND LirraText = nullptr;

    int PixelsPerInch = 96;
    HFONT FormFont = nullptr;
    HFONT StatusFont = nullptr;
    HICON FolderGlyph = nullptr;
    HICON BigIcon = nullptr;
    HICON SmallIcon = nullptr;
    TFileOpen FileOpen;
    TShellTaskbar Taskbar;
    std::wstring StatusShown;
    TConvertSequence Sequence{*this};
};

// The program's one main form, while it runs.
extern TPellam_Main* Pellam_Main;

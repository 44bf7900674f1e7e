/*
 * Keeps the one title that captions the program's boxes, and turns a standard exception leaving an
 * event handler into an error box. InitializeApplication has to run before the rest, since the
 * title is empty until then.
 */
#include "ui/win32/application.h"

#include "front_end/win32/wide_text.h"
#include "ui/application_title.h"
#include "ui/error_box_text.h"
#include "ui/win32/message_box.h"

#include <vector>

namespace {

std::wstring Title;

std::wstring ProgramFile()
{
    std::vector<wchar_t> Buffer(MAX_PATH);
    for (;;) {
        const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
        // A path that does not fit is cut and the buffer's size returned, so 260 of 260 means
        // another try with 520; a whole path returns its length without the zero.
        if (Length < Buffer.size())
            return std::wstring(Buffer.data(), Length);
        Buffer.resize(Buffer.size() * 2);
    }
}

}  // namespace

void InitializeApplication()
{
    Title = WideReplacingInvalid(ApplicationTitleFor(Utf8ReplacingInvalid(ProgramFile())));
}

const std::wstring& ApplicationTitle()
{
    return Title;
}

void ShowErrorBox(HWND Owner, const TBoxText& Text, const std::string& Details)
{
    ShowMessageBox(Owner, Title, IDI_HAND, Text, Details);
}

void ShowException(HWND Owner, const std::exception& Failure)
{
    ShowErrorBox(Owner, {ErrorBoxText(Failure.what()), {}});
}

void ShowNoteBox(HWND Owner, const TBoxText& Text, const std::string& Details)
{
    ShowMessageBox(Owner, Title, IDI_WARNING, Text, Details);
}

void HandleEvent(HWND Owner, const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Failure) {
        ShowException(Owner, Failure);
    }
}

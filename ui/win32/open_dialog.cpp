#include "ui/win32/open_dialog.h"

#include "front_end/win32/wide_text.h"
#include "ui/form_layout.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cwchar>

namespace {

std::wstring CurrentDirectory()
{
    std::wstring Folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    Folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(Folder.size()), Folder.data()));
    return Folder;
}

// The open dialog's filters as GetOpenFileNameW reads them: text and pattern, each ended by
// a zero, and one more zero at the end. The layout's all-files pattern "*" matches every
// name on Windows, as "*.*" does.
std::wstring OpenFilterList()
{
    std::wstring List;
    for (const FormLayout::TFilter& Filter : FormLayout::OpenFilters) {
        List += WideReplacingInvalid(Filter.Text);
        List += L'\0';
        List += WideReplacingInvalid(Filter.Pattern);
        List += L'\0';
    }
    return List;
}

// What the open dialog gives back in Chosen: one file's full path, or for several the
// folder and then each file's name, each ended by a zero, with one more zero at the end.
std::vector<std::wstring> ChosenPaths(const std::vector<wchar_t>& Chosen)
{
    std::vector<std::wstring> Parts;
    for (const wchar_t* Part = Chosen.data(); *Part; Part += std::wcslen(Part) + 1)
        Parts.emplace_back(Part);
    if (Parts.size() <= 1)
        return Parts;
    std::wstring Folder = Parts.front();
    if (Folder.back() != L'\\')
        Folder += L'\\';
    std::vector<std::wstring> Paths;
    for (std::size_t Index = 1; Index < Parts.size(); ++Index)
        Paths.push_back(Folder + Parts[Index]);
    return Paths;
}

// The open dialog writes the names chosen into the caller's buffer, which must hold them
// all: Windows refuses a choice that does not fit (FNERR_BUFFERTOOSMALL) and Wine writes
// past the buffer's end. So the buffer, lCustData's, grows with the selection, as each
// change of it is told and once more before the choice is taken.
UINT_PTR CALLBACK GrowWithTheSelection(HWND Child, UINT Message, WPARAM, LPARAM LParam)
{
    if (Message != WM_NOTIFY)
        return 0;
    auto* Notice = reinterpret_cast<OFNOTIFYW*>(LParam);
    if (Notice->hdr.code != CDN_SELCHANGE && Notice->hdr.code != CDN_FILEOK)
        return 0;
    HWND Dialog = GetParent(Child);
    const LRESULT Names = SendMessageW(Dialog, CDM_GETSPEC, 0, 0);
    const LRESULT Folder = SendMessageW(Dialog, CDM_GETFOLDERPATH, 0, 0);
    if (Names < 0 || Folder < 0)
        return 0;
    // The folder and each name, each ended by a zero, and one more: no longer than the
    // folder and the names as the name field quotes them.
    const std::size_t Needed = std::size_t(Names) + std::size_t(Folder) + 2;
    auto& Buffer = *reinterpret_cast<std::vector<wchar_t>*>(Notice->lpOFN->lCustData);
    if (Needed <= Buffer.size())
        return 0;
    Buffer.assign(2 * Needed, L'\0');
    Notice->lpOFN->lpstrFile = Buffer.data();
    Notice->lpOFN->nMaxFile = static_cast<DWORD>(Buffer.size());
    return 0;
}

}  // namespace

std::optional<std::vector<std::wstring>> TFileOpen::Execute(HWND Owner)
{
    const std::wstring Filters = OpenFilterList();
    const std::wstring DefaultExtension = WideReplacingInvalid(FormLayout::DefaultExtension);
    const std::wstring Folder = CurrentDirectory();
    std::vector<wchar_t> Chosen(32768, L'\0');
    OPENFILENAMEW FileOpen{};
    for (;;) {
        std::copy_n(LastChosen.begin(), std::min(LastChosen.size(), Chosen.size() - 1), Chosen.begin());
        FileOpen = OPENFILENAMEW{};
        FileOpen.lStructSize = sizeof FileOpen;
        FileOpen.hwndOwner = Owner;
        FileOpen.lpstrFilter = Filters.c_str();
        FileOpen.nFilterIndex = FilterIndex;
        FileOpen.lpstrFile = Chosen.data();
        FileOpen.nMaxFile = static_cast<DWORD>(Chosen.size());
        FileOpen.lpstrInitialDir = LastChosen.empty() ? Folder.c_str() : nullptr;
        FileOpen.lpstrDefExt = DefaultExtension.c_str();
        FileOpen.lpfnHook = GrowWithTheSelection;
        FileOpen.lCustData = reinterpret_cast<LPARAM>(&Chosen);
        // No OFN_NOCHANGEDIR: the chosen file's folder becomes the current directory.
        FileOpen.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK;
        if (GetOpenFileNameW(&FileOpen))
            break;
        // The dialog makes each folder it shows current; a cancelled choice changes nothing.
        SetCurrentDirectoryW(Folder.c_str());
        // A choice typed so long that it outgrew the buffer after the last change of the
        // selection is asked for again, with room for it, rather than lost.
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL)
            return std::nullopt;
        Chosen.assign(4 * Chosen.size(), L'\0');
    }

    FilterIndex = FileOpen.nFilterIndex;
    return ChosenPaths(Chosen);
}

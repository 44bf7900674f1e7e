#include "console/win32/wildcard_arguments.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/wide_names.h"
#include "front_end/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace {

bool HasWildcard(std::wstring_view Text)
{
    return Text.find_first_of(L"*?") != std::wstring_view::npos;
}

// What comes before the last component: its folder with the separator, or a drive's
// "C:", or nothing.
std::wstring FolderPartOf(const std::wstring& Pattern)
{
    const std::size_t Separator = Pattern.find_last_of(L"\\/");
    if (Separator != std::wstring::npos)
        return Pattern.substr(0, Separator + 1);
    if (Pattern.size() >= 2 && Pattern[1] == L':')
        return Pattern.substr(0, 2);
    return {};
}

// The names of the pattern's folder that match it, sorted; none when the folder cannot be
// read or nothing matches.
std::vector<std::wstring> MatchesOf(const std::wstring& Pattern)
{
    WIN32_FIND_DATAW Found;
    HANDLE Search = ::FindFirstFileExW(Pattern.c_str(), FindExInfoBasic, &Found, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    if (Search == INVALID_HANDLE_VALUE)
        return {};
    const auto CloseSearch = [](HANDLE Handle) { ::FindClose(Handle); };
    std::unique_ptr<void, decltype(CloseSearch)> Owned(Search, CloseSearch);
    std::vector<std::wstring> Names;
    do {
        const std::wstring Name = Found.cFileName;
        if (Name != L"." && Name != L"..")
            Names.push_back(Name);
    } while (::FindNextFileW(Search, &Found));
    // The folder's own order is the file system's (Wine gives the Linux directory's): the
    // order of the names makes a run's files come alike everywhere, ties broken exactly.
    std::sort(Names.begin(), Names.end(), [](const std::wstring& Left, const std::wstring& Right) {
        const int Folded = ::CompareStringOrdinal(Left.data(), static_cast<int>(Left.size()), Right.data(),
                                                  static_cast<int>(Right.size()), TRUE);
        return Folded != CSTR_EQUAL ? Folded == CSTR_LESS_THAN : Left < Right;
    });
    return Names;
}

class TExpansion {
public:
    TWildcardArguments Run(const std::vector<std::wstring>& Arguments)
    {
        for (const std::wstring& Argument : Arguments) {
            const std::wstring Folder = FolderPartOf(Argument);
            std::vector<std::wstring> Matches;
            // "/?" asks for help as in every Windows program, never for the one-character
            // names at the root of the drive.
            if (Argument != L"/?" && HasWildcard(std::wstring_view(Argument).substr(Folder.size())) &&
                !HasWildcard(Folder))
                Matches = MatchesOf(Argument);
            if (Matches.empty())
                Add(Argument, false);
            for (const std::wstring& Name : Matches)
                Add(Folder + Name, true);
        }
        return std::move(Expanded);
    }

private:
    void Add(const std::wstring& Argument, bool FromExpansion)
    {
        if (FromExpansion)
            Expanded.Expanded.insert(Expanded.Arguments.size());
        try {
            Expanded.Arguments.push_back(NarrowNameOrRaise(Argument));
        } catch (const EInOutError&) {
            Expanded.Unreadable.insert(Expanded.Arguments.size());
            Expanded.Arguments.push_back(Utf8ReplacingInvalid(Argument));
        }
    }

    TWildcardArguments Expanded;
};

}  // namespace

TWildcardArguments ExpandWildcardArguments(const std::vector<std::wstring>& Arguments)
{
    return TExpansion().Run(Arguments);
}

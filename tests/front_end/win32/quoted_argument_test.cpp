/*
 * Checks QuotedArgument in two ways: by what Windows' own parser reads back, and by the exact
 * quoted text. The round trip puts each argument into a command line, which ArgumentsOf splits
 * again, and compares the result with the original. The exact checks pin down how backslashes are
 * treated, which a round trip alone would leave open.
 */
#include "front_end/win32/quoted_argument.h"

#include "front_end/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The arguments that Windows reads back from a command line, by the rules that the C
// runtime follows too.
std::vector<std::wstring> ArgumentsOf(const std::wstring& CommandLine)
{
    int Count = 0;
    wchar_t** Read = ::CommandLineToArgvW(CommandLine.c_str(), &Count);
    // The array and its strings share one block, so they are copied before LocalFree releases it.
    std::vector<std::wstring> Arguments(Read, Read + Count);
    ::LocalFree(Read);
    return Arguments;
}

struct TArgumentCase {
    const char* Label;
    std::wstring Argument;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TArgumentCase.
void PrintTo(const TArgumentCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class QuotedArgumentRoundTrip : public testing::TestWithParam<TArgumentCase> {};

TEST_P(QuotedArgumentRoundTrip, IsReadBackAsItIs)
{
    const std::wstring Argument = GetParam().Argument;
    // The parser reads the program name by simpler rules, so the tested argument comes second.
    // "next" shows that its closing quote really closes: an undoubled backslash at the end would
    // escape that quote and draw "next" in.
    const std::vector<std::wstring> Read =
        ArgumentsOf(L"program.exe " + QuotedArgument(Argument) + L" " + QuotedArgument(L"next"));
    // Stops the test here on a wrong count, since the lines below index up to Read[2].
    ASSERT_EQ(Read.size(), 3u) << Utf8ReplacingInvalid(QuotedArgument(Argument));
    EXPECT_EQ(Read[1], Argument) << Utf8ReplacingInvalid(QuotedArgument(Argument));
    EXPECT_EQ(Read[2], L"next");
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuotedArgumentRoundTrip,
                         testing::Values(TArgumentCase{"Plain", L"plain"}, TArgumentCase{"Empty", L""},
                                         TArgumentCase{"TwoWords", L"two words"}, TArgumentCase{"Option", L"-C"},
                                         TArgumentCase{"FolderEndingInBackslash", L"C:\\Program Files\\pellam\\"},
                                         TArgumentCase{"NetworkShare", L"\\\\server\\share"},
                                         TArgumentCase{"Quotes", L"say \"hi\""}, TArgumentCase{"QuotesAlone", L"\"\""},
                                         TArgumentCase{"BackslashBeforeAQuote", L"\\\""},
                                         TArgumentCase{"BackslashesBeforeAQuote", L"a\\\\\"b"},
                                         TArgumentCase{"JapaneseAfterATab", L"\t\u65E5\u672C\u8A9E \u8868\u793A.fx"}),
                         [](const testing::TestParamInfo<TArgumentCase>& Info) {
                             return std::string(Info.param.Label);
                         });

TEST(QuotedArgumentTest, AQuoteIsEscapedAndItsBackslashesDoubled)
{
    // One backslash before a quote becomes three: two for itself, one to escape the quote.
    EXPECT_EQ(QuotedArgument(L"a\\\"b"), L"\"a\\\\\\\"b\"");
    // The last backslash meets the closing quote and is doubled; the one after "C:" stays single.
    EXPECT_EQ(QuotedArgument(L"C:\\out\\"), L"\"C:\\out\\\\\"");
    EXPECT_EQ(QuotedArgument(L"C:\\out\\x"), L"\"C:\\out\\x\"");
}

}  // namespace

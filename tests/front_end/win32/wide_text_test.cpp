#include "front_end/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideTextTest, JapaneseTextGoesToWindowsAndBackUnchanged)
{
    const std::string Text = "\xE5\x87\xBA\xE5\x8A\x9B\xE4\xB8\xAD... \xEF\xBD\xB1 \xF0\x9F\x98\x80";  // 出力中... ｱ 😀
    const std::wstring Wide = WideReplacingInvalid(Text);
    EXPECT_EQ(Wide, L"\u51FA\u529B\u4E2D... \uFF71 \U0001F600");
    EXPECT_EQ(Utf8ReplacingInvalid(Wide), Text);
}

TEST(WideTextTest, NothingStaysNothing)
{
    EXPECT_EQ(WideReplacingInvalid(""), L"");
    EXPECT_EQ(Utf8ReplacingInvalid(L""), "");
}

// A text is shown even when a name in it is malformed: the rest of it is kept.
TEST(WideTextTest, AnInvalidSequenceBecomesTheReplacementCharacter)
{
    EXPECT_EQ(WideReplacingInvalid("a\xFF"
                                   "b"),
              L"a\uFFFDb");
    const wchar_t LoneSurrogate[] = {L'a', wchar_t(0xD800), L'b', 0};
    EXPECT_EQ(Utf8ReplacingInvalid(LoneSurrogate), "a\xEF\xBF\xBD"
                                                   "b");
}

}  // namespace

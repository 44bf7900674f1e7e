/*
 * Checks the form's layout table as plain data: positions and sizes, tab order, names, captions,
 * accessibility texts and the file filters. Several tests walk all of Controls, so a control added
 * to the table is checked by them without a new test. Others look one control up with FindControl
 * and pin its exact values. Overlap and TabChain turn the table into the answers that two of the
 * tests compare. The tests change nothing in the table, so they can run in any order.
 */
#include "ui/form_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using FormLayout::Controls;
using FormLayout::TControl;

bool Overlap(const TControl& A, const TControl& B)
{
    // The comparisons are strict, so controls that only touch do not overlap: with A at Left 0,
    // Width 10 and B at Left 10, the test 10 < 0 + 10 is false.
    return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Top + B.Height &&
           B.Top < A.Top + A.Height;
}

std::vector<std::string_view> TabChain()
{
    // Pointers to the table's own elements; the loop must bind by reference, or they would dangle.
    // The condition asks whether an order is present, not what it is, so an order of 0 counts too.
    std::vector<const TControl*> Focusable;
    for (const TControl& Control : Controls)
        if (Control.TabOrder)
            Focusable.push_back(&Control);
    // Dereferencing TabOrder is valid here because only controls that have one were collected.
    // std::sort leaves equal orders in an unspecified sequence, so the chain is well defined only
    // while the orders are unique.
    std::sort(Focusable.begin(), Focusable.end(),
              [](const TControl* A, const TControl* B) { return *A->TabOrder < *B->TabOrder; });
    std::vector<std::string_view> Names;
    for (const TControl* Control : Focusable)
        Names.push_back(Control->Name);
    return Names;
}

TEST(FormLayoutTest, EveryControlLiesWithinTheClientArea)
{
    for (const TControl& Control : Controls) {
        SCOPED_TRACE(std::string(Control.Name));
        EXPECT_GE(Control.Left, 0);
        EXPECT_GE(Control.Top, 0);
        // A control of zero or negative size would pass the edge checks below, so the size is
        // checked on its own.
        EXPECT_GT(Control.Width, 0);
        EXPECT_GT(Control.Height, 0);
        // Left + Width is the first column past the control, so it may equal ClientWidth.
        EXPECT_LE(Control.Left + Control.Width, FormLayout::ClientWidth);
        EXPECT_LE(Control.Top + Control.Height, FormLayout::ClientHeight);
    }
}

TEST(FormLayoutTest, NoTwoControlsOverlap)
{
    // J starts after I, so each pair is compared once and no control is compared with itself,
    // which would count as an overlap.
    for (std::size_t I = 0; I < Controls.size(); ++I)
        for (std::size_t J = I + 1; J < Controls.size(); ++J)
            EXPECT_FALSE(Overlap(Controls[I], Controls[J])) << Controls[I].Name << " and " << Controls[J].Name;
}

TEST(FormLayoutTest, StatusBarSpansTheBottomEdge)
{
    const TControl* St = FormLayout::FindControl("St");
    // ASSERT ends the test here on null, before the lines below dereference the pointer.
    ASSERT_NE(St, nullptr);
    EXPECT_EQ(St->Left, 0);
    EXPECT_EQ(St->Width, FormLayout::ClientWidth);
    EXPECT_EQ(St->Top + St->Height, FormLayout::ClientHeight);
    // With no tab order, the status bar stays out of TabChain.
    EXPECT_FALSE(St->TabOrder);
}

TEST(FormLayoutTest, TabStepsThroughNameBoxConvertFolderAndOption)
{
    EXPECT_EQ(TabChain(), (std::vector<std::string_view>{"filename", "Button1", "FileSelect", "LirraText"}));
    std::set<int> Orders;
    for (const TControl& Control : Controls)
        if (Control.TabOrder) {
            // insert gives false in second when the order is already in the set.
            EXPECT_TRUE(Orders.insert(*Control.TabOrder).second) << "tab order taken twice: " << *Control.TabOrder;
        }
}

TEST(FormLayoutTest, NamesAreUniqueAndFound)
{
    std::set<std::string_view> Names;
    for (const TControl& Control : Controls) {
        EXPECT_TRUE(Names.insert(Control.Name).second) << Control.Name;
        // Compares addresses, not contents: the lookup must return this very element of the table.
        EXPECT_EQ(FormLayout::FindControl(Control.Name), &Control);
    }
    EXPECT_EQ(FormLayout::FindControl("FileOpen"), nullptr);
}

TEST(FormLayoutTest, ConvertButtonHasItsAltKeyLetter)
{
    const TControl* Button1 = FormLayout::FindControl("Button1");
    ASSERT_NE(Button1, nullptr);
    EXPECT_NE(Button1->Caption.find("(&C)"), std::string_view::npos);
}

TEST(FormLayoutTest, FolderButtonIsNamedByItsHintOnly)
{
    const TControl* FileSelect = FormLayout::FindControl("FileSelect");
    ASSERT_NE(FileSelect, nullptr);
    EXPECT_TRUE(FileSelect->Caption.empty());
    EXPECT_EQ(FileSelect->Hint, "ファイルの選択");
    EXPECT_EQ(FileSelect->AccessibleName, FileSelect->Hint);
}

TEST(FormLayoutTest, ScreenReaderCanTellEveryControlApart)
{
    std::set<std::string_view> Names;
    for (const TControl& Control : Controls) {
        EXPECT_FALSE(Control.AccessibleName.empty()) << Control.Name;
        EXPECT_TRUE(Names.insert(Control.AccessibleName).second) << Control.Name;
    }
}

// A description says what the control does, beyond what its name already says.
TEST(FormLayoutTest, ScreenReaderCanTellWhatEveryControlDoes)
{
    for (const TControl& Control : Controls) {
        EXPECT_FALSE(Control.AccessibleDescription.empty()) << Control.Name;
        EXPECT_NE(Control.AccessibleDescription, Control.AccessibleName) << Control.Name;
        EXPECT_NE(Control.AccessibleDescription, Control.Caption) << Control.Name;
    }
}

TEST(FormLayoutTest, ResourceAndTextFiltersShowTheirPatternInTheirText)
{
    // Every filter text names its pattern in brackets; only "every file" is written "*.*",
    // as users know it, while its pattern matches names without a dot too.
    for (const FormLayout::TFilter& Filter : FormLayout::OpenFilters) {
        SCOPED_TRACE(std::string(Filter.Text));
        const std::string_view Shown = Filter.Pattern == "*" ? "*.*" : Filter.Pattern;
        const std::string Bracketed = "(" + std::string(Shown) + ")";
        EXPECT_TRUE(Filter.Text.ends_with(Bracketed));
    }
    EXPECT_EQ(FormLayout::OpenFilters.front().Pattern, "*.fx");
    EXPECT_EQ(FormLayout::OpenFilters.back().Pattern, "*");
    // The extension is held without its dot: the pattern "*.fx" less its first character is ".fx",
    // which must equal "." followed by "fx".
    EXPECT_EQ(std::string(".") + std::string(FormLayout::DefaultExtension),
              FormLayout::OpenFilters.front().Pattern.substr(1));
}

}  // namespace

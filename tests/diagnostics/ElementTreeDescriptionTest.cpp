/*
 * Renders small simulated accessibility trees with describeElementTree and compares the text, or
 * its line count and ending, with what is expected. Tests build their tree under `root` on the
 * shared `ax` desktop, call describe, and then look at the read counters that `ax` and its
 * elements keep. Those counters show which elements and attributes were asked for, which the text
 * alone cannot prove. The later tests use cyclic, very wide and non-finite input, where the depth
 * limit, the element budget or the number format has to hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "SimDesktopFixture.h"
#include "diagnostics/ElementTreeDescription.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor {
namespace {

// The 400 is spelled out here and in the 401u, 399u and 400 * 8 expectations, while the loops use
// treeNodeLimit; a new limit has to be carried into all of them.
constexpr const char* truncationNote = "\u2026 truncated at 400 nodes";

class ElementTreeDescription : public testing::SimDesktopFixture {
  protected:
    // A role is all that root starts with, so a plain describe() gives "AXWindow" and each further
    // part in an expected text comes from a line of the test itself.
    sim::SimElement& root = ax.newElement("AXWindow");

    std::string describe() { return describe(root); }
    std::string describe(sim::SimElement& node) {
        return describeElementTree(ax, ax.element(node));
    }

    // Lines are separated by newlines with none at the end, hence the plus one. Empty text would
    // count as 1, and a newline inside a title would count as well.
    static std::size_t lineCount(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    }
};

TEST_F(ElementTreeDescription, ElementWithNothingReadableIsAQuestionMark) {
    sim::SimElement& bare = ax.newElement(std::nullopt);
    // The role is absent and the child list fails to read, so nothing is left to print; the
    // question mark stands where the role would be.
    bare.failRead(ax::children);
    EXPECT_EQ(describe(bare), "?");
}

TEST_F(ElementTreeDescription, AllPartsInTheirOrder) {
    root.role = "AXGroup";
    root.subrole = "AXNotificationCenterBanner";
    root.identifier = "banner-1";
    root.title = "Hello";
    root.description = "World";
    // Coordinates are cut toward zero: 10.9 gives 10 and -20.9 gives -20, where rounding down
    // would give -21. The height 60.5 becomes 60.
    root.setFrame(Rect::make(10.9, -20.9, 300, 60.5));
    EXPECT_EQ(describe(),
              "AXGroup AXNotificationCenterBanner id=banner-1 title=\"Hello\" desc=\"World\" "
              "frame=10,-20 300x60");
}

TEST_F(ElementTreeDescription, EmptySubroleKeepsItsPlace) {
    // A subrole that is present but empty still brings its separating blank, hence the two blanks
    // before id=x. An absent subrole adds none.
    root.subrole = "";
    root.identifier = "x";
    EXPECT_EQ(describe(), "AXWindow  id=x");
}

TEST_F(ElementTreeDescription, EmptyIdentifierTitleAndDescriptionAreLeftOut) {
    root.identifier = "";
    root.title = "";
    root.description = "";
    EXPECT_EQ(describe(), "AXWindow");
}

TEST_F(ElementTreeDescription, MistypedValuesAreLeftOut) {
    root.answerRead(ax::role, 1.0);
    root.answerRead(ax::subrole, true);
    root.answerRead(ax::title, std::vector<AXUIElement>{});
    root.answerRead(ax::position, AXValue{Size{1, 2}});
    // The size is well-formed, so the missing frame can only be due to the position, which holds a
    // Size instead of a Point.
    root.size = Size{3, 4};
    root.answerRead(ax::children, std::string("children"));
    EXPECT_EQ(describe(), "?");
}

TEST_F(ElementTreeDescription, FrameNeedsBothPositionAndSize) {
    root.position = Point{1, 2};
    EXPECT_EQ(describe(), "AXWindow");
    root.size = Size{3, 4};
    EXPECT_EQ(describe(), "AXWindow frame=1,2 3x4");
}

TEST_F(ElementTreeDescription, PreOrderWithTwoBlanksPerLevel) {
    sim::SimElement& a = ax.addChild(root, "AXGroup");
    // Indentation is two blanks times the depth: the group at depth 1 gets two, its button at
    // depth 2 gets four.
    ax.addChild(a, "AXButton").title = "Close";
    ax.addChild(a, "AXStaticText").description = "Body";
    ax.addChild(root, "AXImage");
    EXPECT_EQ(describe(),
              "AXWindow\n"
              "  AXGroup\n"
              "    AXButton title=\"Close\"\n"
              "    AXStaticText desc=\"Body\"\n"
              "  AXImage");
}

TEST_F(ElementTreeDescription, NothingIsEscaped) {
    root.title = "say \"hi\"\nnow";
    // The raw newline spreads this one element over two lines, so counting lines counts elements
    // only while no title contains a newline.
    EXPECT_EQ(describe(), "AXWindow title=\"say \"hi\"\nnow\"");
}

TEST_F(ElementTreeDescription, LongTitleShowsItsFirstFortyCharacters) {
    // The title has 39 + 5 = 44 characters and is cut after the b, with no mark for the cut. The
    // description has exactly 40 and stays whole.
    root.title = std::string(39, 'a') + "bcdef";
    root.description = std::string(40, 'z');
    EXPECT_EQ(describe(), "AXWindow title=\"" + std::string(39, 'a') + "b\" desc=\"" +
                              std::string(40, 'z') + "\"");
}

TEST_F(ElementTreeDescription, TitlesAreCountedInUserPerceivedCharacters) {
    std::string accented;
    for (int i = 0; i < 45; ++i) {
        // Each character is two code points and three bytes, so the kept 40 take 120 bytes; a
        // limit in bytes or code points would cut much earlier.
        accented += "e\u0301";  // e and a combining acute: one character
    }
    root.title = accented;
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        expected += "e\u0301";
    }
    EXPECT_EQ(describe(), "AXWindow title=\"" + expected + "\"");

    // 39 letters, then a family of four joined by ZWJ: the family is the 40th character.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // The family is seven code points in 25 bytes. Counting code points would cut after the first
    // person and leave a different picture.
    root.title = std::string(39, 'x') + family + "tail";
    EXPECT_EQ(describe(), "AXWindow title=\"" + std::string(39, 'x') + family + "\"");

    // Flags are pairs of regional indicators.
    const std::string flag = "\U0001F1E9\U0001F1EA";
    // Four regional indicators in a row have to be split into pairs: the first flag is character
    // 40 and is kept, the second is 41 and is dropped.
    root.title = std::string(39, 'x') + flag + flag;
    EXPECT_EQ(describe(), "AXWindow title=\"" + std::string(39, 'x') + flag + "\"");
}

TEST_F(ElementTreeDescription, InvalidUtf8InATitleIsCopiedWithoutFailing) {
    root.title = std::string("ab\xFF\xC3", 4) + std::string(50, 'c');
    const std::string text = describe();
    // Each ill-formed byte counts as one character: a, b, the two bytes and 36 of the c make 40.
    // The bytes come out unchanged, not replaced.
    EXPECT_EQ(text, "AXWindow title=\"ab\xFF\xC3" + std::string(36, 'c') + "\"");
}

TEST_F(ElementTreeDescription, ExactlyFourHundredElementsEndWithTheNote) {
    // Root counts too, so 399 children make 400 elements. The note appears once the budget is used
    // up, even though nothing was left out here: 400 element lines plus the note are 401.
    for (int i = 0; i < treeNodeLimit - 1; ++i) {
        ax.addChild(root);
    }
    const std::string text = describe();
    EXPECT_EQ(lineCount(text), 401u);
    EXPECT_TRUE(text.ends_with("\n  AXGroup\n" + std::string(truncationNote)))
        << text.substr(0, 80);
}

TEST_F(ElementTreeDescription, ThreeHundredNinetyNineElementsHaveNoNote) {
    // One child fewer: 398 children and root leave one element of the budget unused, so no note is
    // added.
    for (int i = 0; i < treeNodeLimit - 2; ++i) {
        ax.addChild(root);
    }
    const std::string text = describe();
    EXPECT_EQ(lineCount(text), 399u);
    EXPECT_EQ(text.find("truncated"), std::string::npos);
}

TEST_F(ElementTreeDescription, ElementsPastTheBudgetAreNeverAsked) {
    std::vector<sim::SimElement*> children;
    for (int i = 0; i < 600; ++i) {
        children.push_back(&ax.addChild(root));
    }
    const std::string text = describe();
    EXPECT_EQ(lineCount(text), 401u);
    EXPECT_TRUE(text.ends_with(truncationNote));
    // Root is the first element, so children[i] is number i + 2: index 398 is the last within the
    // budget and index 399 the first beyond it.
    EXPECT_GT(children[398]->readCount(), 0);  // the 400th element
    for (std::size_t i = 399; i < children.size(); ++i) {
        ASSERT_EQ(children[i]->readCount(), 0) << i;
    }
}

TEST_F(ElementTreeDescription, ElementsAtDepthEightAreListedButTheirChildrenAreNotRead) {
    sim::SimElement& deepest = chain(root, 8);
    deepest.title = "deep";
    sim::SimElement& below = ax.addChild(deepest);
    const std::string text = describe();
    // Root is at depth 0, so depths 0 to 8 give nine lines, and the last is indented by 8 * 2 = 16
    // blanks.
    EXPECT_EQ(lineCount(text), 9u);
    EXPECT_TRUE(text.ends_with("\n" + std::string(16, ' ') + "AXGroup title=\"deep\"")) << text;
    // The limit applies before the child list is fetched, so the deepest element costs one read
    // less than those above it.
    EXPECT_EQ(deepest.reads.count(std::string(ax::children)), 0u);
    EXPECT_EQ(below.readCount(), 0);
}

TEST_F(ElementTreeDescription, ReadsAtMostEightAttributesPerElement) {
    for (int i = 0; i < 10; ++i) {
        ax.addChild(root).setFrame(Rect::make(0, 0, 1, 1));
    }
    root.setFrame(Rect::make(0, 0, 1, 1));
    ax.resetCounters();
    describe();
    // Eleven elements at exactly eight reads: role, subrole, identifier, title, description,
    // position, size and children. Attributes that were never set are asked for as well.
    EXPECT_EQ(ax.totalReads(), 11 * 8);
}

// -- Hostile trees.

TEST_F(ElementTreeDescription, ElementThatIsItsOwnChildStopsAtTheDepthLimit) {
    root.children.push_back(&root);
    const std::string text = describe();
    // Nothing recognises an element already visited; root is listed once per depth from 0 to 8,
    // far below the budget, hence no note.
    EXPECT_EQ(lineCount(text), 9u);
    EXPECT_EQ(text.find("truncated"), std::string::npos);
}

// The levels hold 1, 2, 4 up to 256 visits, 511 in all, so the budget of 400 ends the walk before
// the depth limit can exhaust it.
TEST_F(ElementTreeDescription, SelfDoublingCycleStopsAtTheBudget) {
    root.children.push_back(&root);
    root.children.push_back(&root);  // 511 elements down to depth 8
    const std::string text = describe();
    EXPECT_EQ(lineCount(text), 401u);
    EXPECT_TRUE(text.ends_with(truncationNote));
    EXPECT_LE(ax.totalReads(), 400 * 8);
}

TEST_F(ElementTreeDescription, HugeFanOutStopsAtTheBudget) {
    sim::SimElement& wide = ax.addChild(root);
    for (int i = 0; i < 100000; ++i) {
        ax.addChild(wide);
    }
    const std::string text = describe();
    EXPECT_EQ(lineCount(text), 401u);
    // The bound covers the entire walk: the 99,600 or so children beyond the budget must not cost
    // a single read.
    EXPECT_LE(ax.totalReads(), 400 * 8);
}

TEST_F(ElementTreeDescription, AbsurdFramesHaveATextForm) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    ax.addChild(root, "A").setFrame(Rect::make(nan, nan, nan, nan));
    ax.addChild(root, "B").setFrame(Rect::make(-inf, inf, 1, 1));
    // Neither 1e300 nor -1e19 fits a 64-bit integer, whose lower end is about -9.2e18, and
    // converting such a double to an integer is undefined in C++. The text must therefore come
    // from the double itself.
    ax.addChild(root, "C").setFrame(Rect::make(1e300, -1e19, 5, -5));
    const std::string text = describe();
    EXPECT_NE(text.find("\n  A frame=nan,nan nanxnan"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  B frame=-inf,inf 1x1"), std::string::npos) << text;
    // Only the leading digits of the 301-digit number are compared; the part after the comma is
    // searched for separately.
    EXPECT_NE(text.find("\n  C frame=1000000000000000052504760255204420248704468581108159154915"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(",-10000000000000000000 5x-5"), std::string::npos) << text;
}

TEST_F(ElementTreeDescription, DestroyedElementIsAQuestionMark) {
    // The role is still set on the simulated element, yet nothing of it can be read once it is
    // destroyed.
    root.destroyed = true;
    EXPECT_EQ(describe(), "?");
}

}  // namespace
}  // namespace quillmoor

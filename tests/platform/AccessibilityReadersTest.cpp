/*
 * Checks that the accessibility readers turn whatever another process answers into either a value
 * of the wanted type or an absence. Each test shapes one simulated element, through its fields or
 * by overriding its answers, and reads it back through the handle the fixture made for it. A frame
 * is put together from two attributes, so it is absent as soon as either of them is.
 */
#include <gtest/gtest.h>

#include "SimDesktopFixture.h"
#include "platform/AccessibilityReaders.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor {
namespace {

class AccessibilityReaders : public testing::SimDesktopFixture {
  protected:
    sim::SimElement& node = ax.newElement("AXGroup");
    AXUIElement element = ax.element(node);
};

TEST_F(AccessibilityReaders, ReadPresentValues) {
    node.subrole = "";
    node.setFrame(Rect::make(10, 20, 300, 60));
    sim::SimElement& child = ax.addChild(node);
    EXPECT_EQ(readStringAttribute(ax, element, ax::role), "AXGroup");
    EXPECT_EQ(readStringAttribute(ax, element, ax::subrole), "");  // empty is still a value
    EXPECT_EQ(readFrame(ax, element), Rect::make(10, 20, 300, 60));
    const auto children = readElementArrayAttribute(ax, element, ax::children);
    ASSERT_EQ(children.size(), 1u);
    // The handle is requested afresh here, so handles to the same node must compare equal.
    EXPECT_EQ(children[0], ax.element(child));
}

// Each row is one way another process can answer badly; every one must read as absent.
TEST_F(AccessibilityReaders, FailedMissingAndMistypedReadsAreAbsent) {
    // The failing rows put the error in the code, one with a readable string beside it, so the
    // code has to be checked before the value. The others report success and can only be caught by
    // their type.
    const struct {
        const char* fault;
        AXResult<AXAttributeValue> answer;
    } faults[] = {
        {"failing call", {ax::cannotComplete, {}}},
        {"no value", {ax::noValue, {}}},
        {"invalid element", {ax::invalidUIElement, std::string("stale")}},
        {"mistyped number", {ax::success, 3.0}},
        {"mistyped bool", {ax::success, true}},
        {"empty variant", {ax::success, std::monostate{}}},
    };
    for (const auto& f : faults) {
        // All the attributes are spoiled at once, so each of the three readers below meets the
        // same fault.
        for (auto attribute : {ax::role, ax::children, ax::position, ax::size}) {
            node.readOverrides[std::string(attribute)] = f.answer;
        }
        EXPECT_EQ(readStringAttribute(ax, element, ax::role), std::nullopt) << f.fault;
        EXPECT_TRUE(readElementArrayAttribute(ax, element, ax::children).empty()) << f.fault;
        EXPECT_EQ(readFrame(ax, element), std::nullopt) << f.fault;
    }
}

TEST_F(AccessibilityReaders, ValueOfTheOtherTypeIsAbsent) {
    // The right kind of container with a size inside where a point belongs. The size attribute
    // itself is good, so only the position can make the frame absent.
    node.answerRead(ax::position, AXValue{Size{1, 2}});
    node.size = Size{5, 5};
    EXPECT_EQ(readValueAttribute(ax, element, ax::position, AXValueType::cgPoint), std::nullopt);
    EXPECT_EQ(readFrame(ax, element), std::nullopt);
    node.answerRead(ax::position, std::string("10,20"));
    EXPECT_EQ(readFrame(ax, element), std::nullopt);
}

TEST_F(AccessibilityReaders, FrameNeedsBothPositionAndSize) {
    node.position = Point{1, 2};
    EXPECT_EQ(readFrame(ax, element), std::nullopt);
    node.size = Size{3, 4};
    node.position.reset();
    EXPECT_EQ(readFrame(ax, element), std::nullopt);
}

TEST_F(AccessibilityReaders, DestroyedElementReadsNothing) {
    node.setFrame(Rect::make(0, 0, 10, 10));
    node.destroyed = true;
    EXPECT_EQ(readStringAttribute(ax, element, ax::role), std::nullopt);
    EXPECT_EQ(readFrame(ax, element), std::nullopt);
}

}  // namespace
}  // namespace quillmoor

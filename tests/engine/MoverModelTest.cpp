/*
 * Creates movers over simulated settings, login items and logs, and checks the state they hold
 * before being started. Each test seeds the simulated platform first and then calls makeMover,
 * because the stored values are read during creation. Tests that call makeMover repeatedly change
 * the seed in between, so every call has to read it afresh. Stored values that cannot be used must
 * yield a default or an empty geometry, never a failed creation.
 */
#include <gtest/gtest.h>

#include "MoverFixture.h"

namespace quillmoor {
namespace {

using Property = NotificationMover::Property;

class MoverModel : public testing::MoverFixture {};

TEST_F(MoverModel, FreshInstallationDefaults) {
    auto& m = makeMover();
    EXPECT_EQ(m.placement(), Placement::topCenter);
    EXPECT_FALSE(m.debugLogging());
    EXPECT_FALSE(m.launchAtLogin());
    EXPECT_FALSE(m.isTrusted());
    EXPECT_EQ(m.status(), "Starting\u2026");
    EXPECT_FALSE(m.cachedGeometry());
    EXPECT_FALSE(m.hasObserver());
    EXPECT_FALSE(m.appElement());
    EXPECT_FALSE(m.observedPID());
    EXPECT_TRUE(m.hosts().empty());
    // The three handles are joined with ||, so a single one being set fails the check.
    EXPECT_FALSE(m.pendingEvaluation() || m.permissionTask() || m.reattachTask());
    EXPECT_FALSE(log.debugLogActive());
}

// A placement is stored beforehand so that loading has a value it could wrongly save again; the
// empty write list shows that reading does not go through a saving path.
TEST_F(MoverModel, CreationDoesNoEngineWorkAndWritesNothingBack) {
    sim.settings.values["placement"] = std::string("bottomLeft");
    makeMover();
    EXPECT_TRUE(sim.settings.writes.empty());
    // With no trust check made, the false from isTrusted on a new mover is an initial value and
    // not an answer from the platform.
    EXPECT_EQ(sim.accessibility.trustChecks(), 0);
    EXPECT_EQ(sim.loginItems.registerCalls + sim.loginItems.unregisterCalls, 0);
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);
    EXPECT_EQ(sim.workspace.handlerCount(SystemEvent::didWake), 0);
}

TEST_F(MoverModel, StoredPlacementIsReadExactly) {
    // The optional keeps an absent key apart from a stored empty string; both end at topCenter.
    const struct {
        std::optional<sim::SettingValue> stored;
        Placement expected;
    } cases[] = {
        {std::nullopt, Placement::topCenter},
        {std::string("bottomLeft"), Placement::bottomLeft},
        {std::string("center"), Placement::center},
        {std::string("Top Left"), Placement::topCenter},  // the menu label, not a raw value
        {std::string("TOPLEFT"), Placement::topCenter},
        {std::string(""), Placement::topCenter},
        {true, Placement::topCenter},  // stored with another type
    };
    for (const auto& c : cases) {
        // Without the erase, a row with no stored value would see what the row before it left
        // behind.
        sim.settings.values.erase("placement");
        if (c.stored) {
            sim.settings.values["placement"] = *c.stored;
        }
        EXPECT_EQ(makeMover().placement(), c.expected);
    }
}

TEST_F(MoverModel, DebugLoggingSettingSetsTheLogSwitch) {
    sim.settings.values["debugLoggingEnabled"] = true;
    EXPECT_TRUE(makeMover().debugLogging());
    EXPECT_TRUE(log.debugLogActive());
    // The log outlives the first mover's setup, so a stored false has to switch it off actively;
    // merely skipping the switch would leave it on.
    sim.settings.values["debugLoggingEnabled"] = false;
    EXPECT_FALSE(makeMover().debugLogging());
    EXPECT_FALSE(log.debugLogActive());
}

TEST_F(MoverModel, LaunchAtLoginOnlyWhenTheServiceSaysEnabled) {
    const std::pair<LoginItemStatus, bool> cases[] = {
        {LoginItemStatus::enabled, true},
        {LoginItemStatus::notRegistered, false},
        {LoginItemStatus::requiresApproval, false},
        {LoginItemStatus::notFound, false},
    };
    for (const auto& [status, expected] : cases) {
        // The status is set before creation because launchAtLogin is filled from it there. A login
        // item still awaiting approval counts as off.
        sim.loginItems.currentStatus = status;
        EXPECT_EQ(makeMover().launchAtLogin(), expected);
    }
}

TEST_F(MoverModel, StoredGeometryIsDecodedOrSilentlyIgnored) {
    const std::string good = R"({"insetFromRight":20,"insetFromTop":4,"size":[300,60]})";
    sim.settings.values["bannerGeometry"] = std::vector<std::uint8_t>(good.begin(), good.end());
    EXPECT_EQ(makeMover().cachedGeometry(), (BannerGeometry{20, 4, Size{300, 60}}));

    const std::string bad = "{not json";
    const std::vector<std::uint8_t> badBytes(bad.begin(), bad.end());
    // Bytes that fail to decode give no geometry and no system log entry, and they stay in the
    // settings unchanged.
    sim.settings.values["bannerGeometry"] = badBytes;
    turnOnDebugLog();
    EXPECT_FALSE(makeMover().cachedGeometry());
    EXPECT_TRUE(sim.systemLog.entries.empty());
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(sim.settings.values["bannerGeometry"]), badBytes);
}

TEST_F(MoverModel, OversizedStoredGeometryIsNotParsedAndIsLogged) {
    // Ten megabytes of unterminated brackets: parsing them would take seconds and gigabytes.
    const std::vector<std::uint8_t> huge(10 * 1024 * 1024, '[');
    sim.settings.values["bannerGeometry"] = huge;
    sim.settings.values["debugLoggingEnabled"] = true;
    EXPECT_FALSE(makeMover().cachedGeometry());
    // An assertion that stops the test, since the next lines index the first entry.
    ASSERT_EQ(sim.systemLog.entries.size(), 1u);
    EXPECT_EQ(sim.systemLog.entries[0].level, LogLevel::error);
    EXPECT_EQ(sim.systemLog.entries[0].message,
              "ignored the stored bannerGeometry: 10485760 bytes, more than the 4096 a geometry "
              "could take; it is corrupt");
    EXPECT_NE(logFileText().find("ERROR ignored the stored bannerGeometry"), std::string::npos);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(sim.settings.values["bannerGeometry"]).size(),
              huge.size());  // left as it is

    // At the bound it is still read.
    std::string padded = R"({"insetFromRight":20,"insetFromTop":4,"size":[300,60]})";
    // Trailing spaces are valid JSON whitespace, so the text decodes to the same geometry at
    // exactly 4096 bytes. This pins the limit as inclusive: 4096 is parsed, and only a larger size
    // is refused.
    padded.resize(4096, ' ');
    sim.settings.values["bannerGeometry"] = std::vector<std::uint8_t>(padded.begin(), padded.end());
    EXPECT_EQ(makeMover().cachedGeometry(), (BannerGeometry{20, 4, Size{300, 60}}));
}

}  // namespace
}  // namespace quillmoor

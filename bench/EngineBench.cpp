// Benchmarks of classification, element tree descriptions and evaluation on the simulated
// desktop. Each reports `reads_per_entry`: attribute reads per examined element, from the
// simulated accessibility service's counters (the target is two to five for classification).
//
// The simulated service is not free: every read looks up counters by name and builds the
// value (for "AXChildren" a list of fresh element references). The *_SimReadsOnly benchmarks
// replay exactly the reads one classification makes, with nothing else, and
// Classify_FullBudget_EngineOnly times a classification less its replay: the engine's own
// time, which is what the 1 ms target for the 6000-entry tree is about.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/DebugLog.h"
#include "diagnostics/ElementTreeDescription.h"
#include "engine/Classification.h"
#include "engine/NotificationMover.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor {
namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path benchHome() {
    // Nothing is written there: the debug log stays off.
    return std::filesystem::temp_directory_path() / "quillmoor-bench-home";
}

// Forwards to the simulated service and keeps every attribute read, in order.
class RecordingAccessibility final : public Accessibility {
  public:
    explicit RecordingAccessibility(Accessibility& inner) : inner_(inner) {}
    struct Read {
        AXUIElement element;
        std::string attribute;
    };
    std::vector<Read> reads;

    bool isProcessTrusted(bool prompt) override { return inner_.isProcessTrusted(prompt); }
    AXUIElement createApplication(ProcessId pid) override { return inner_.createApplication(pid); }
    AXResult<std::shared_ptr<AXObserver>> createObserver(ProcessId pid,
                                                         AXObserverCallback callback) override {
        return inner_.createObserver(pid, std::move(callback));
    }
    AXResult<AXAttributeValue> copyAttributeValue(const AXUIElement& element,
                                                  std::string_view attribute) override {
        reads.push_back(Read{element, std::string(attribute)});
        return inner_.copyAttributeValue(element, attribute);
    }
    AXResult<bool> isAttributeSettable(const AXUIElement& element,
                                       std::string_view attribute) override {
        return inner_.isAttributeSettable(element, attribute);
    }
    std::optional<AXValue> createPointValue(Point point) override {
        return inner_.createPointValue(point);
    }
    AXError setAttributeValue(const AXUIElement& element, std::string_view attribute,
                              const AXValue& value) override {
        return inner_.setAttributeValue(element, attribute, value);
    }

  private:
    Accessibility& inner_;
};

const Rect hostFrame = Rect::make(1040, 25, 400, 300);

// A window whose subtree puts exactly 6000 entries into the queue: 10 groups, 100 rows,
// 1000 cells (all with small frames, so depth 1 to 3 get the size test and fail it) and 4890
// leaves at depth 4 without frames. Some identifiers, ordinary subroles, no banner: the walk
// goes to its end and answers unknown.
sim::SimElement& fullBudgetWindow(sim::SimAccessibility& ax) {
    sim::SimElement& window = ax.newElement("AXWindow");
    window.setFrame(hostFrame);
    std::vector<sim::SimElement*> cells;
    for (int g = 0; g < 10; ++g) {
        sim::SimElement& group = ax.addChild(window, "AXGroup");
        group.setFrame(Rect::make(1040, 25 + g, 100, 10));
        group.identifier = "group-" + std::to_string(g);
        for (int r = 0; r < 10; ++r) {
            sim::SimElement& row = ax.addChild(group, "AXRow");
            row.setFrame(Rect::make(1040, 25 + r, 100, 10));
            row.subrole = "AXTableRow";
            for (int c = 0; c < 10; ++c) {
                sim::SimElement& cell = ax.addChild(row, "AXCell");
                cell.setFrame(Rect::make(1040 + c, 25 + r, 20, 10));
                cells.push_back(&cell);
            }
        }
    }
    int leaves = 6000 - 10 - 100 - 1000;
    for (std::size_t i = 0; leaves > 0; i = (i + 1) % cells.size(), --leaves) {
        ax.addChild(*cells[i], "AXStaticText").identifier = "text";
    }
    return window;
}

// What a banner window of the notification centre looks like: a few groups down to the
// banner element, whose own subtree (icon, title, body, buttons) classification never enters.
sim::SimElement& typicalBannerWindow(sim::SimAccessibility& ax, sim::SimElement* app = nullptr) {
    sim::SimElement& window = app ? ax.addWindow(*app, hostFrame) : ax.newElement("AXWindow");
    window.setFrame(hostFrame);
    sim::SimElement& outer = ax.addChild(window, "AXGroup");
    outer.setFrame(hostFrame);
    sim::SimElement& scroll = ax.addChild(outer, "AXScrollArea");
    scroll.setFrame(hostFrame);
    sim::SimElement& banner = ax.addChild(scroll, "AXGroup");
    banner.subrole = "AXNotificationCenterBanner";
    banner.identifier = "notification-banner";
    banner.setFrame(Rect::make(1068, 25, 356, 76));
    ax.addChild(banner, "AXImage");
    ax.addChild(banner, "AXStaticText").title = "Calendar";
    ax.addChild(banner, "AXStaticText").title = "Stand-up in 5 minutes";
    ax.addChild(banner, "AXButton").description = "Close";
    return window;
}

// A 400-element subtree: a window, 20 groups of 19 rows, the rest as cells, with titles,
// descriptions and frames, so every element costs the full eight reads.
sim::SimElement& describedTree(sim::SimAccessibility& ax) {
    sim::SimElement& root = ax.newElement("AXWindow");
    root.setFrame(hostFrame);
    int remaining = treeNodeLimit - 1;
    for (int g = 0; remaining > 0; ++g) {
        sim::SimElement& group = ax.addChild(root, "AXGroup");
        group.subrole = "";
        group.identifier = "group-" + std::to_string(g);
        group.setFrame(Rect::make(0, 20 * g, 400, 20));
        --remaining;
        for (int r = 0; r < 18 && remaining > 0; ++r, --remaining) {
            sim::SimElement& row = ax.addChild(group, "AXStaticText");
            row.title = "Notification title number " + std::to_string(r) +
                        " that is longer than forty characters";
            row.description =
                "Body text \u00E9\u0301 \U0001F468\u200D\U0001F469 " + std::to_string(r);
            row.setFrame(Rect::make(10, 20 * g + r, 380, 18));
        }
    }
    return root;
}

void reportReadsPerEntry(benchmark::State& state, const sim::SimAccessibility& ax,
                         std::string_view perEntryAttribute, int fixedReads) {
    const double iterations = static_cast<double>(state.iterations());
    const double entries = ax.readsOf(perEntryAttribute) / iterations;
    const double reads = ax.totalReads() / iterations - fixedReads;
    state.counters["entries"] = entries;
    state.counters["reads"] = reads;
    state.counters["reads_per_entry"] = entries > 0 ? reads / entries : 0;
}

// -- Classification.

void Classify_FullBudget(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    auto& ax = sim.accessibility;
    const AXUIElement window = ax.element(fullBudgetWindow(ax));
    ax.resetCounters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(classifyWindow(ax, window, hostFrame));
    }
    // Each examined entry reads "AXIdentifier" once; the window's own "AXChildren" is extra.
    reportReadsPerEntry(state, ax, ax::identifier, 1);
}
BENCHMARK(Classify_FullBudget)->Unit(benchmark::kMicrosecond);

std::vector<RecordingAccessibility::Read> recordReads(sim::SimAccessibility& ax,
                                                      const AXUIElement& window) {
    RecordingAccessibility recorder(ax);
    (void)classifyWindow(recorder, window, hostFrame);
    return std::move(recorder.reads);
}

void replay(sim::SimAccessibility& ax, const std::vector<RecordingAccessibility::Read>& reads) {
    for (const auto& r : reads) {
        auto result = ax.copyAttributeValue(r.element, r.attribute);
        benchmark::DoNotOptimize(result);
    }
}

void Classify_FullBudget_SimReadsOnly(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    auto& ax = sim.accessibility;
    const AXUIElement window = ax.element(fullBudgetWindow(ax));
    const auto reads = recordReads(ax, window);
    for (auto _ : state) {
        replay(ax, reads);
    }
    state.counters["reads"] = static_cast<double>(reads.size());
}
BENCHMARK(Classify_FullBudget_SimReadsOnly)->Unit(benchmark::kMicrosecond);

// Manual time: each iteration times one classification and one replay of its reads and
// counts the difference.
void Classify_FullBudget_EngineOnly(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    auto& ax = sim.accessibility;
    const AXUIElement window = ax.element(fullBudgetWindow(ax));
    const auto reads = recordReads(ax, window);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(classifyWindow(ax, window, hostFrame));
        const auto t1 = Clock::now();
        replay(ax, reads);
        const auto t2 = Clock::now();
        const std::chrono::duration<double> own = (t1 - t0) - (t2 - t1);
        state.SetIterationTime(std::max(0.0, own.count()));
    }
}
BENCHMARK(Classify_FullBudget_EngineOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A cyclic tree: the walk stops at position 6000.
void Classify_CyclicOverBudget(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    auto& ax = sim.accessibility;
    sim::SimElement& window = ax.newElement("AXWindow");
    sim::SimElement& loop = ax.addChild(window);
    loop.setFrame(Rect::make(0, 0, 10, 10));
    loop.children = {&loop, &loop};
    const AXUIElement element = ax.element(window);
    ax.resetCounters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(classifyWindow(ax, element, hostFrame));
    }
    reportReadsPerEntry(state, ax, ax::identifier, 1);
}
BENCHMARK(Classify_CyclicOverBudget)->Unit(benchmark::kMicrosecond);

void Classify_TypicalBanner(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    auto& ax = sim.accessibility;
    const AXUIElement window = ax.element(typicalBannerWindow(ax));
    ax.resetCounters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(classifyWindow(ax, window, hostFrame));
    }
    reportReadsPerEntry(state, ax, ax::identifier, 1);
}
BENCHMARK(Classify_TypicalBanner);

// -- Description.

void Describe_FullBudget(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    auto& ax = sim.accessibility;
    const AXUIElement root = ax.element(describedTree(ax));
    ax.resetCounters();
    std::size_t length = 0;
    for (auto _ : state) {
        const std::string text = describeElementTree(ax, root);
        length = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Each described element reads "AXRole" once.
    reportReadsPerEntry(state, ax, ax::role, 0);
    state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(Describe_FullBudget)->Unit(benchmark::kMicrosecond);

// -- Evaluation.

// One evaluation of a banner window that is at its natural place and must move: reading its
// frame, classification, geometry, the settable test and the position write. Between
// iterations, untimed, the window is put back where the system had it.
void Evaluate_TypicalBanner(benchmark::State& state) {
    sim::SimDesktop sim(benchHome());
    DebugLog log(sim.systemLog, sim.folders, sim.workspace, sim.scheduler, sim.bundle);
    auto mover = NotificationMover::create(sim.desktop(), log);  // topCenter, log off
    auto& ax = sim.accessibility;
    sim::SimElement& app = sim.launchNotificationCenter();
    sim::SimElement& windowNode = typicalBannerWindow(ax, &app);
    const AXUIElement window = ax.element(windowNode);
    const auto putBack = [&] {
        (void)ax.setAttributeValue(window, ax::position, AXValue{Point{1040, 25}});
    };
    mover->evaluateWindow(window);  // learns the geometry, makes the record
    putBack();
    ax.resetCounters();
    std::size_t moves = 0;
    for (auto _ : state) {
        const std::size_t setsBefore = ax.positionSets().size();
        const auto t0 = Clock::now();
        mover->evaluateWindow(window);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        moves += ax.positionSets().size() - setsBefore;
        putBack();
    }
    // The window's frame (2 reads) and its "AXChildren" are the evaluation's own reads.
    reportReadsPerEntry(state, ax, ax::identifier, 3);
    // 1 when every evaluation moved the window, as it should.
    state.counters["moves_per_evaluation"] =
        static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(Evaluate_TypicalBanner)->UseManualTime();

}  // namespace
}  // namespace quillmoor

BENCHMARK_MAIN();

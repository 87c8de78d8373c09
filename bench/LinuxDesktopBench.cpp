// The Linux desktop layer against a real notification daemon asked to show three banners
// (notification-daemon shows one at a time): the cost of single AT-SPI calls and of what the
// engine does with them. Runs inside a desktop made by scripts/desktop-under-test.sh with a
// daemon (scripts/bench-linux.sh).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <memory>

#include "engine/Classification.h"
#include "platform/AccessibilityReaders.h"
#include "platform/linux/LinuxDesktop.h"

namespace {

using namespace quillmoor;
using namespace quillmoor::linuxdesktop;

// What main prepares once and the benchmarks share. Members are destroyed in reverse order, so the
// layer goes last, after the client and the elements.
struct Setup {
    std::unique_ptr<LinuxDesktop> layer;
    ProcessId pid = 0;
    AXUIElement host;
    AXUIElement banner;
    AtspiRef bannerWindow;
    std::unique_ptr<AtspiClient> client;
};

// The benchmark functions take only their State, so they reach main's Setup through this pointer.
// It is valid from main's assignment until main clears it after the last benchmark.
Setup* setup = nullptr;

// Each round sleeps 10 ms on top of the event processing, so runLoop(1000) makes 100 rounds and
// lasts at least a second. An argument below 10 makes no round.
void runLoop(int milliseconds) {
    for (int i = 0; i < milliseconds / 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

void BM_AtspiExtentsOfABannerWindow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(setup->client->extents(setup->bannerWindow.get(), setup->pid));
    }
}
BENCHMARK(BM_AtspiExtentsOfABannerWindow);

void BM_RefreshOfTheDaemonsWindows(benchmark::State& state) {
    const DiagnosticSink sink;
    // A second BannerHosts over the Setup's own client, apart from the layer's. It gets its layout
    // before the loop, so only refresh() is timed.
    BannerHosts hosts(*setup->client, setup->pid, sink, nullptr);
    (void)hosts.setLayout(setup->layer->screens().layout());
    for (auto _ : state) {
        benchmark::DoNotOptimize(hosts.refresh());
    }
}
BENCHMARK(BM_RefreshOfTheDaemonsWindows);

void BM_ClassifyTheHost(benchmark::State& state) {
    Accessibility& ax = setup->layer->desktop().accessibility;
    // Read once outside the loop, so the timing holds classifyWindow and the reads it makes
    // itself, not this one.
    const Rect frame = *readFrame(ax, setup->host);
    for (auto _ : state) {
        benchmark::DoNotOptimize(classifyWindow(ax, setup->host, frame));
    }
}
BENCHMARK(BM_ClassifyTheHost);

void BM_ChildrenOfABanner(benchmark::State& state) {
    Accessibility& ax = setup->layer->desktop().accessibility;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ax.copyAttributeValue(setup->banner, ax::children));
    }
}
BENCHMARK(BM_ChildrenOfABanner);

void BM_MoveTheHost(benchmark::State& state) {
    Accessibility& ax = setup->layer->desktop().accessibility;
    bool away = false;
    for (auto _ : state) {
        // Alternating between two places makes each write ask for a position other than the last
        // one. An odd number of iterations would leave the host away, hence the untimed write back
        // to 0, 0 after the loop.
        away = !away;
        const AXValue where{away ? Point{-400, 500} : Point{0, 0}};
        benchmark::DoNotOptimize(ax.setAttributeValue(setup->host, ax::position, where));
    }
    (void)ax.setAttributeValue(setup->host, ax::position, AXValue{Point{0, 0}});
}
BENCHMARK(BM_MoveTheHost);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const char* daemon = std::getenv("QUILLMOOR_TEST_DAEMON_PID");
    if (daemon == nullptr) {
        std::fprintf(stderr, "run inside scripts/desktop-under-test.sh --daemon NAME\n");
        return 2;
    }
    // Declared after the application, so it is destroyed before it.
    Setup state;
    setup = &state;
    state.pid = static_cast<ProcessId>(std::atoi(daemon));
    state.layer = std::make_unique<LinuxDesktop>();
    state.client = std::make_unique<AtspiClient>(AtspiClient::Settings{});
    for (int i = 0; i < 3; ++i) {
        // The 120000 ms expiry is meant to keep the banners up while the benchmarks run. execute()
        // waits for each notify-send to end, so the requests go out in order.
        QProcess::execute(QStringLiteral("notify-send"),
                          {QStringLiteral("-t"), QStringLiteral("120000"),
                           QStringLiteral("Benchmark %1").arg(i), QStringLiteral("a banner")});
    }
    runLoop(1000);
    Accessibility& ax = state.layer->desktop().accessibility;
    if (!ax.isProcessTrusted(false) || !state.client->registryAnswers()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 2;
    }
    state.host = readElementArrayAttribute(ax, ax.createApplication(state.pid), ax::windows).at(0);
    const auto banners = readElementArrayAttribute(ax, state.host, ax::children);
    // Fewer than three banners is accepted, as some daemons show one at a time; only none at all
    // ends the run.
    if (banners.empty()) {
        std::fprintf(stderr, "the daemon shows no banner\n");
        return 2;
    }
    state.banner = banners.front();
    // The extents benchmark calls the AT-SPI client directly, so it needs the object behind the
    // banner element.
    state.bannerWindow = AtspiRef::share(LinuxElement::of(state.banner)->object());
    std::printf("banners shown: %zu\n", banners.size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}

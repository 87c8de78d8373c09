// The rules for banners and hosts on plain data: what one refresh costs beyond its AT-SPI
// calls, for a usual stack and for the most windows a daemon is read for (64).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/linux/banners/BannerHostsCore.h"

namespace {

using namespace quillmoor;
using namespace quillmoor::linuxdesktop;

const ScreenLayout screen({RootScreen{"screen", Rect::make(0, 0, 1440, 900),
                                      Rect::make(0, 0, 1440, 900)}});

std::vector<BannerHostsCore::Window> stack(int count, double dy) {
    std::vector<BannerHostsCore::Window> windows;
    for (int i = 0; i < count; ++i) {
        windows.push_back({":1.42/org/a11y/atspi/accessible/" + std::to_string(i),
                           Rect::make(980, 6 + 12 * i + dy, 454, 83), std::nullopt, std::nullopt});
    }
    return windows;
}

// The daemon re-stacks every banner of a moved stack at each reading: every banner is
// re-placed and moved.
void BM_ReadingOfARestackedMovedStack(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BannerHostsCore core;
    (void)core.setLayout(screen);
    auto now = BannerHostsCore::Clock::now();
    (void)core.observe(stack(count, 0), now);
    BannerHostsCore::Plan plan;
    (void)core.moveHost(core.hosts().front().key, Point{-968, 400}, plan);
    const auto one = stack(count, 0);
    const auto other = stack(count, 1);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        now += std::chrono::seconds(1);
        auto next = core.observe(flip ? other : one, now);
        for (const auto& move : next.moves) {
            core.settle(move, BannerHostsCore::Outcome::applied, now, next.changes);
        }
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_ReadingOfARestackedMovedStack)->Arg(3)->Arg(64);

}  // namespace

BENCHMARK_MAIN();

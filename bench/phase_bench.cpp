// One phase measurement of CH2 against CH1, as the measurement window and
// the Bode sweep take it after every capture. DemoCapture: the demo source at
// 1 ms/div, a few periods on the screen, so the lag search ends early.
// SlowSine: under three periods on the screen, so the search runs through
// all its lags, the most a measurement can cost. A capture arrives at most
// every 6.7 ms; one measurement should stay under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "device/demo_source.h"
#include "display/capture.h"
#include "display/measurements.h"

namespace {

display::Capture DemoCapture() {
  device::DemoSource source;
  std::vector<std::uint8_t> table(device::kDemoTableBytes);
  source.MakeShapes(table.data(), 1);
  device::DemoSettings s;
  s.TimePerDiv = 100000;
  s.Channels[0].Position = -20;
  s.Channels[1].Position = 20;
  source.BuildPeriods(table.data(), s);
  source.Trigger(table.data(), s);
  const std::array<std::int32_t, display::kSampleBlockEntries> held{};
  display::CaptureSettings settings;
  settings.TimePerDiv = s.TimePerDiv;
  display::Capture c;
  source.NextCapture(table.data(), held, false, settings, c);
  return c;
}

display::Capture SlowSine() {
  display::Capture c;
  for (int i = 0; i < display::kSamples; ++i) {
    const double t = 2 * std::numbers::pi * i / 1500;
    c.Samples[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(128 + 90 * std::sin(t - 0.7)));
    c.Samples[display::kChannelSamples + static_cast<std::size_t>(i)] =
        static_cast<std::int32_t>(std::lround(128 + 90 * std::sin(t)));
  }
  return c;
}

void Measure(benchmark::State& state, const display::Capture& c) {
  for (auto _ : state) benchmark::DoNotOptimize(display::CalculatePhase(c.Ch1(), c.Ch2()));
  state.SetLabel(display::PhaseText(display::CalculatePhase(c.Ch1(), c.Ch2())));
}

void BM_PhaseDemoCapture(benchmark::State& state) { Measure(state, DemoCapture()); }
void BM_PhaseSlowSine(benchmark::State& state) { Measure(state, SlowSine()); }

}  // namespace

BENCHMARK(BM_PhaseDemoCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhaseSlowSine)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

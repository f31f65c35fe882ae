// The phase read-out of the measurement window over many kinds of capture:
// sines at various phases and periods, noise, clipped, flat and square
// traces, codes out of range, and the demo source's captures at several
// time bases and ranges. Each row holds the texts CH1's and CH2's phase cells
// show and the value the Bode sweep takes, to the last bit; and the
// measurement must be quick enough to run after every capture.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "device/demo_source.h"
#include "display/capture.h"
#include "display/measurements.h"

namespace {

using Record = std::array<std::int32_t, display::kSamples>;
using Shape = std::function<double(int)>;

struct Pair {
  Record ch1, ch2;
};

Record Make(const Shape& f) {
  Record r{};
  for (int i = 0; i < display::kSamples; ++i)
    r[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(f(i)));
  return r;
}

Shape Sine(double amplitude, double period, double delay = 0, double centre = 128) {
  return [=](int i) {
    return std::clamp(centre + amplitude * std::sin(2 * std::numbers::pi * (i - delay) / period), 0.0, 255.0);
  };
}

// High for `width` samples of each period (half of it unless given).
Shape Square(int period, int delay = 0, int high = 200, int low = 60, int width = 0) {
  const int w = width ? width : period / 2;
  return [=](int i) { return ((i - delay) % period + period) % period < w ? high : low; };
}

Shape Level(double code) {
  return [=](int) { return code; };
}

// Codes beyond 0..255, as a damaged file may hold.
Shape Unclamped(double amplitude, double period, double delay = 0) {
  return [=](int i) { return 128 + amplitude * std::sin(2 * std::numbers::pi * (i - delay) / period); };
}

// A repeatable noise of +-amplitude codes.
Shape Noise(double amplitude, std::uint32_t seed) {
  auto values = std::make_shared<std::vector<double>>();
  std::uint32_t s = seed;
  for (int i = 0; i < display::kSamples; ++i) {
    s = s * 1664525u + 1013904223u;
    values->push_back(amplitude * ((s >> 8) % 2001 / 1000.0 - 1));
  }
  return [values](int i) { return (*values)[static_cast<std::size_t>(i)]; };
}

Shape Plus(Shape a, Shape b) {
  return [=](int i) { return std::clamp(a(i) + b(i), 0.0, 255.0); };
}

Pair Synthetic(const Shape& ch1, const Shape& ch2) { return {Make(ch1), Make(ch2)}; }

// The demo source's capture at a time base with the channels' ranges, as the
// demo starts it (positions -20 and 20), after `skip` earlier captures.
Pair Demo(std::int32_t timePerDiv, std::uint8_t gain1, std::uint8_t gain2, int skip = 0) {
  device::DemoSource source;
  std::vector<std::uint8_t> table(device::kDemoTableBytes);
  source.MakeShapes(table.data(), 7);
  device::DemoSettings s;
  s.TimePerDiv = timePerDiv;
  s.Channels[0] = {gain1, -20};
  s.Channels[1] = {gain2, 20};
  source.BuildPeriods(table.data(), s);
  display::CaptureSettings settings;
  settings.TimePerDiv = timePerDiv;
  const std::array<std::int32_t, display::kSampleBlockEntries> held{};
  display::Capture c;
  for (int i = 0; i <= skip; ++i) {
    source.Trigger(table.data(), s);
    source.NextCapture(table.data(), held, false, settings, c);
  }
  Pair p;
  std::copy(c.Ch1().begin(), c.Ch1().end(), p.ch1.begin());
  std::copy(c.Ch2().begin(), c.Ch2().end(), p.ch2.begin());
  return p;
}

struct Case {
  const char* name;
  std::function<Pair()> make;
  const char* ch1Text;  // CH1's cell; CH2's shows the negative
  const char* ch2Text;
  const char* value;  // the measured degrees to 17 digits
};

std::string Exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

display::ChannelCodes View(const Record& r) { return display::ChannelCodes(r.data(), display::kSamples); }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"same sine", [] { return Synthetic(Sine(90, 256), Sine(90, 256)); }, "0.0 deg", "0.0 deg",
       "-0.027137969182447819"},
      {"a quarter period late", [] { return Synthetic(Sine(90, 256), Sine(90, 256, 64)); }, "90.0 deg", "-90.0 deg",
       "89.972862030817623"},
      {"a quarter period early", [] { return Synthetic(Sine(90, 256), Sine(90, 256, -64)); }, "-90.0 deg", "90.0 deg",
       "-90.027137969182391"},
      {"an eighth late and smaller", [] { return Synthetic(Sine(90, 256), Sine(30, 256, 32)); }, "45.0 deg",
       "-45.0 deg", "44.972587103732295"},
      {"100 samples, 13 late", [] { return Synthetic(Sine(100, 100), Sine(100, 100, 13)); }, "46.8 deg", "-46.8 deg",
       "46.799998072665964"},
      {"37 samples, 5 late", [] { return Synthetic(Sine(100, 37), Sine(80, 37, 5)); }, "48.6 deg", "-48.6 deg",
       "48.646112667745399"},
      {"91.7 samples, 30.3 late", [] { return Synthetic(Sine(60, 91.7), Sine(60, 91.7, 30.3)); }, "119.0 deg",
       "-119.0 deg", "118.95005756058333"},
      {"half a period", [] { return Synthetic(Sine(90, 200), Sine(90, 200, 100)); }, "-180.0 deg", "180.0 deg",
       "-179.99999721846697"},
      {"600 samples, 150 late", [] { return Synthetic(Sine(90, 600), Sine(90, 600, 150)); }, "90.4 deg", "-90.4 deg",
       "90.355354140382673"},
      {"1500 samples, 200 late", [] { return Synthetic(Sine(90, 1500), Sine(90, 1500, 200)); }, "50.6 deg", "-50.6 deg",
       "50.565981353041494"},
      {"different periods", [] { return Synthetic(Sine(90, 200), Sine(90, 230, 10)); }, "-109.6 deg", "109.6 deg",
       "-109.59408810072276"},
      {"small and off centre", [] { return Synthetic(Sine(10, 128, 0, 40), Sine(10, 128, 20, 220)); }, "56.2 deg",
       "-56.2 deg", "56.234625826620444"},
      {"noise on both", [] { return Synthetic(Plus(Level(128), Noise(40, 1)), Plus(Level(128), Noise(40, 2))); },
       "39.4 deg", "-39.4 deg", "39.431764027297376"},
      {"sines under noise",
       [] { return Synthetic(Plus(Sine(60, 256), Noise(20, 3)), Plus(Sine(60, 256, 40), Noise(20, 4))); }, "55.4 deg",
       "-55.4 deg", "55.363834533599871"},
      {"noise against a sine", [] { return Synthetic(Plus(Level(128), Noise(50, 5)), Sine(90, 256)); }, "21.5 deg",
       "-21.5 deg", "21.46460570739422"},
      {"clipped at both ends", [] { return Synthetic(Sine(200, 256), Sine(200, 256, 50)); }, "70.3 deg", "-70.3 deg",
       "70.288975027392667"},
      {"clipped at the top", [] { return Synthetic(Sine(100, 300, 0, 200), Sine(100, 300, 75, 200)); }, "89.9 deg",
       "-89.9 deg", "89.90409710766184"},
      {"both flat", [] { return Synthetic(Level(128), Level(128)); }, "0.0 deg", "0.0 deg", "0"},
      {"CH1 flat", [] { return Synthetic(Level(128), Sine(90, 256)); }, "0.0 deg", "0.0 deg", "0"},
      {"CH2 flat", [] { return Synthetic(Sine(90, 256), Level(77)); }, "0.0 deg", "0.0 deg", "0"},
      {"flat at the ends", [] { return Synthetic(Level(0), Level(255)); }, "0.0 deg", "0.0 deg", "0"},
      {"squares", [] { return Synthetic(Square(100), Square(100, 20)); }, "72.0 deg", "-72.0 deg",
       "71.999987981556188"},
      {"square against a sine", [] { return Synthetic(Square(256), Sine(90, 256, 64)); }, "90.7 deg", "-90.7 deg",
       "90.660680431425973"},
      {"narrow pulses", [] { return Synthetic(Square(50, 0, 250, 10, 3), Square(50, 7, 250, 10, 3)); }, "148.0 deg",
       "-148.0 deg", "147.97770349722086"},
      {"codes out of range", [] { return Synthetic(Unclamped(200, 300), Unclamped(200, 300, 40)); }, "48.0 deg",
       "-48.0 deg", "47.964967619126966"},
      {"demo 1 ms/div", [] { return Demo(100000, 27, 27); }, "20.0 deg", "-20.0 deg", "20.037142472893976"},
      {"demo 1 ms/div, later capture", [] { return Demo(100000, 27, 27, 3); }, "20.0 deg", "-20.0 deg",
       "20.022266678793095"},
      {"demo 1 ms/div, 10 mV and 30 mV", [] { return Demo(100000, 30, 13); }, "4.1 deg", "-4.1 deg",
       "4.0540480953893177"},
      {"demo 1 ms/div, 3 V and 0.3 V", [] { return Demo(100000, 1, 11); }, "20.0 deg", "-20.0 deg",
       "20.024472905876394"},
      {"demo 100 us/div", [] { return Demo(10000, 27, 27); }, "0.0 deg", "0.0 deg", "0"},
      {"demo 20 us/div", [] { return Demo(2000, 27, 27); }, "-107.9 deg", "107.9 deg", "-107.89437034770621"},
      {"demo 10 us/div", [] { return Demo(1000, 27, 27); }, "-2.0 deg", "2.0 deg", "-1.9622316762623149"},
      {"demo 1 us/div", [] { return Demo(100, 27, 27); }, "-0.7 deg", "0.7 deg", "-0.66451319915627183"},
      {"demo 0.1 us/div", [] { return Demo(10, 29, 27); }, "-0.7 deg", "0.7 deg", "-0.65708551978704843"},
      {"demo 10 ms/div", [] { return Demo(1000000, 27, 27); }, "19.8 deg", "-19.8 deg", "19.798885627407167"},
  };
  return cases;
}

TEST(PhaseReadout, TextsAndValuesOverManyCaptures) {
  for (const Case& k : Cases()) {
    const Pair p = k.make();
    const double phase = display::CalculatePhase(View(p.ch1), View(p.ch2));
    EXPECT_EQ(display::PhaseText(phase), k.ch1Text) << k.name;
    EXPECT_EQ(display::PhaseText(-phase), k.ch2Text) << k.name;
    EXPECT_EQ(Exact(phase), k.value) << k.name;
  }
}

TEST(PhaseReadout, MeasuredWellWithinTheTimeBetweenCaptures) {
  // Under three periods on the screen the search runs through every lag: the
  // most one measurement costs. A capture arrives every 6.7 ms at the
  // fastest; the measurement must leave most of that to the picture. The
  // fastest of a few runs, in CPU time, so that a busy machine weighs little.
  const Pair slow = Synthetic(Sine(90, 1500), Sine(90, 1500, 200));
  double fastestMs = 1e9;
  for (int i = 0; i < 5; ++i) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    const double phase = display::CalculatePhase(View(slow.ch1), View(slow.ch2));
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    EXPECT_EQ(display::PhaseText(phase), "50.6 deg");
    fastestMs = std::min(fastestMs, (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6);
  }
#if !defined(__SANITIZE_ADDRESS__)  // the checked build runs several times slower
  EXPECT_LT(fastestMs, 10.0);
#endif
}

}  // namespace

// The table of the scope settings files' keys: every key of "settings48.ini"
// and the ".set" files in file order, with how the writer takes its value
// and the recall puts it back, and the places of the other instruments' keys.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "display/persistence.h"
#include "display/persistence_state.h"
#include "engine/control_panel.h"
#include "engine/instrument_links.h"
#include "engine/front_panel.h"
#include "engine/front_panel/front_panel_controller.h"
#include "engine/markers/markers_host.h"
#include "engine/persistence/persistence_controller.h"
#include "engine/persistence_options.h"
#include "engine/scope_settings.h"
#include "engine/scope_state.h"
#include "engine/scope_states.h"
#include "engine/scope_window.h"
#include "engine/settings_files/settings_keys.h"
#include "engine/spectrum/analysis_controls.h"
#include "engine/spectrum/spectrum_controller.h"
#include "engine/step_tables.h"
#include "engine/view_options/view_options_controller.h"
#include "platform/ui/vcl.h"

namespace {

using engine::keys::ButtonRecall;
using engine::keys::ChannelButtons;
using engine::keys::kCouplingKeys;
using engine::keys::kRangeKeys;
constexpr const char* kTimeKeys[21] = {"500ms", "200ms", "100ms", "50ms",  "20ms",  "10ms",  "5ms",
                                       "2ms",   "1ms",   "0.5ms", "0.2ms", "0.1ms", "50us",  "20us",
                                       "10us",  "5us",   "2us",   "1us",   "0.5us", "0.2us", "0.1us"};
constexpr const char* kSpanKeys[17] = {"120Hz", "300Hz", "600Hz",  "1.2kHz", "3kHz",   "6kHz",
                                       "12kHz", "30kHz", "60kHz",  "120kHz", "300kHz", "0.6MHz",
                                       "1.2MHz", "3MHz", "6MHz",   "12MHz",  "25MHz"};
constexpr const char* kAverageKeys[8] = {"Off", "2", "4", "8", "16", "32", "64", "128"};
constexpr const char* kMathKeys[6] = {"CH1+CH2", "CH1-CH2", "Multi", "Divi", "XY_Plot", "CH2_Invert"};
constexpr const char* kWindowKeys[5] = {"Rectangle", "Bartlett", "Hamming", "Hanning", "Blackman"};

TGrSpeedButton* FrontPanelControls::*const kTimeMembers[21] = {
    &FrontPanelControls::SpeedButton500ms, &FrontPanelControls::SpeedButton200ms,
    &FrontPanelControls::SpeedButton50us,  &FrontPanelControls::SpeedButton01s,
    &FrontPanelControls::SpeedButton50ms,  &FrontPanelControls::SpeedButton20ms,
    &FrontPanelControls::SpeedButton10ms,  &FrontPanelControls::SpeedButton5ms,
    &FrontPanelControls::SpeedButton2ms,   &FrontPanelControls::SpeedButton1ms,
    &FrontPanelControls::SpeedButton05ms,  &FrontPanelControls::SpeedButton02ms,
    &FrontPanelControls::SpeedButton01ms,  &FrontPanelControls::SpeedButton20us,
    &FrontPanelControls::SpeedButton10us,  &FrontPanelControls::SpeedButton5us,
    &FrontPanelControls::SpeedButton2us,   &FrontPanelControls::SpeedButton1us,
    &FrontPanelControls::SpeedButton05us,  &FrontPanelControls::SpeedButton02us,
    &FrontPanelControls::SpeedButton01us};
TGrSpeedButton* FrontPanelControls::*const kSpanMembers[17] = {
    &FrontPanelControls::SpeedButton120Hz, &FrontPanelControls::SpeedButton300Hz,
    &FrontPanelControls::SpeedButton01,    &FrontPanelControls::SpeedButton1,
    &FrontPanelControls::SpeedButton2,     &FrontPanelControls::SpeedButton9,
    &FrontPanelControls::SpeedButton10,    &FrontPanelControls::SpeedButton11,
    &FrontPanelControls::SpeedButton12,    &FrontPanelControls::SpeedButton13,
    &FrontPanelControls::SpeedButton14,    &FrontPanelControls::SpeedButton15,
    &FrontPanelControls::SpeedButton16,    &FrontPanelControls::SpeedButton18,
    &FrontPanelControls::SpeedButton17,    &FrontPanelControls::SpeedButton19,
    &FrontPanelControls::SpeedButton20};

ChannelButtons ScopeChannel(FrontPanelControls& f, int channel) {
  if (channel == 1)
    return {f.CH1on, {f.x11, f.x101}, {f.SpeedButton_ac1, f.SpeedButton_dc1, f.SpeedButton_gnd1},
            f.RangeButtons(1), f.TrackBar1};
  return {f.CH2on, {f.x12, f.x102}, {f.SpeedButton__ac2, f.SpeedButton_dc2, f.SpeedButton_gnd2},
          f.RangeButtons(2), f.TrackBar2};
}

}  // namespace

const std::vector<engine::SettingsFileKey>& engine::SettingsFileKeys(const engine::InstrumentLinks& others) {
  using Step = engine::RecallStep;
  // The other instruments' keys are the same for every window: the first
  // window's links give them.
  static const std::vector<engine::SettingsFileKey> table = [&others] {
    std::vector<engine::SettingsFileKey> keys;
    auto add = [&keys](engine::SettingsFileKey key) { keys.push_back(std::move(key)); };
    auto addOthers = [&others, &keys](engine::SettingsKeyPlace place) {
      if (others.AddSettingsKeys) others.AddSettingsKeys(place, keys);
    };
    auto integerKey = [&add](const char* section, const char* key, Step step, std::function<int(engine::ScopeWindow&)> value,
                             std::function<void(engine::ScopeWindow&, int stored)> recall) {
      add({section, key, step,
           [value](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
             l.Integer(k.Section, k.Key, value(t));
           },
           [value, recall](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k,
                           engine::RecallState&) { recall(t, f.Integer(k.Section, k.Key, value(t))); }});
    };

    // ---- Persistence: one mode, the first stored one; the masks take only
    // the values their choices offer.
    {
      static constexpr const char* kModeKeys[3] = {"NormalPersistence", "Persistence_with_Intensity_Grading",
                                                    "VariablePersistence"};
      using Mark = std::uint8_t display::PersistenceSharedState::*;
      static constexpr Mark kMarks[3] = {&display::PersistenceSharedState::NormalPersistenceChecked,
                                         &display::PersistenceSharedState::GradedPersistenceChecked,
                                         &display::PersistenceSharedState::VariablePersistenceChecked};
      for (int i = 0; i < 3; ++i)
        add({"Persistence", kModeKeys[i], Step::kPersistenceMode,
             [i](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
               l.Flag(k.Section, k.Key, t.States().PersistenceState.*kMarks[i]);
             },
             [i](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k,
                 engine::RecallState& r) {
               if (r.PersistenceChosen || !f.Flag(k.Section, k.Key, t.States().PersistenceState.*kMarks[i] != 0)) return;
               t.Persistence().PersistenceModeClick(i + 1);
               r.PersistenceChosen = true;
             }});
      using EditOf = TEdit* (*)();
      const std::pair<const char*, EditOf> texts[3] = {
          {"Number_of_Acquisitions", [] { return OKRightDlg ? OKRightDlg->Edit1 : nullptr; }},
          {"LowColor", [] { return OKRightDlg ? OKRightDlg->Edit2 : nullptr; }},
          {"HighColor", [] { return OKRightDlg ? OKRightDlg->Edit4 : nullptr; }}};
      for (const auto& [key, edit] : texts)
        add({"Persistence", key, Step::kPersistenceText,
             [edit](engine::ScopeWindow&, engine::SettingsList& l, const engine::SettingsFileKey& k) {
               if (TEdit* e = edit()) l.Text(k.Section, k.Key, e->Text());
             },
             [edit](engine::ScopeWindow&, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k,
                    engine::RecallState&) {
               if (TEdit* e = edit()) e->SetText(f.Text(k.Section, k.Key, e->Text()));
             }});
      integerKey("Persistence", "Duration", Step::kPersistenceDuration,
                 [](engine::ScopeWindow& t) { return int{t.States().PersistenceState.VariablePersistenceMask}; },
                 [](engine::ScopeWindow& t, int stored) { if (display::IsVariableMask(stored)) t.States().PersistenceState.VariablePersistenceMask = stored; });
      integerKey("Persistence", "Duration2", Step::kPersistenceDuration,
                 [](engine::ScopeWindow& t) { return int{t.States().PersistenceState.GradedPersistenceMask}; },
                 [](engine::ScopeWindow& t, int stored) { if (display::IsGradedMask(stored)) t.States().PersistenceState.GradedPersistenceMask = stored; });
    }

    add(engine::keys::ButtonKey("Interpolation", "Linear", Step::kInterpolation,
                                [](engine::ScopeWindow& t) { return t.Panel().SpeedButton005us; },
                                engine::keys::ButtonRecall::kToggle));

    // ---- The scope's channels: written from the scope's settings, recalled
    // through their buttons. No probe warning while the stored probes go in.
    for (int ch = 1; ch <= 2; ++ch) {
      const char* section = ch == 1 ? "CH1" : "CH2";
      using Written = bool (*)(const device::ScopeSettings&, int channel, int index);
      auto channelKey = [&](const char* key, Written written, int index, auto button, engine::keys::ButtonRecall rule) {
        add({section, key, Step::kChannels,
             [ch, written, index](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
               l.Flag(k.Section, k.Key, written(t.States().ScopeState.Settings, ch, index));
             },
             [ch, button, rule](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k,
                                engine::RecallState&) {
               TSpeedButton* b = button(ScopeChannel(t.Panel(), ch));
               if (rule == engine::keys::ButtonRecall::kToggle) return engine::keys::ToggleRule(f, k.Section, k.Key, b);
               engine::keys::SelectRule(f, k.Section, k.Key, b);
             }});
      };
      channelKey("On", [](const device::ScopeSettings& s, int c, int) { return s.On(c) != 0; }, 0,
                 [](const engine::keys::ChannelButtons& c) { return c.On; }, engine::keys::ButtonRecall::kToggle);
      for (int i = 0; i < 2; ++i) {
        add({section, i == 0 ? "x1" : "x10", Step::kChannels,
             [ch, i](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
               l.Flag(k.Section, k.Key, (t.States().ScopeState.Settings.X10(ch) != 0) == (i == 1));
             },
             [ch, i](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k,
                     engine::RecallState&) {
               const std::uint8_t notice = t.States().ScopeState.ProbeWarningMuted;
               t.States().ScopeState.ProbeWarningMuted = 1;
               engine::keys::SelectRule(f, k.Section, k.Key, ScopeChannel(t.Panel(), ch).Probes[static_cast<std::size_t>(i)]);
               t.States().ScopeState.ProbeWarningMuted = notice;
             }});
      }
      for (int i = 0; i < 3; ++i)
        channelKey(engine::keys::kCouplingKeys[i], [](const device::ScopeSettings& s, int c, int index) { return device::CouplingIndex(s, c) == index; },
                   i, [i](const engine::keys::ChannelButtons& c) { return c.Coupling[static_cast<std::size_t>(i)]; },
                   engine::keys::ButtonRecall::kSelect);
      for (int i = 0; i < 6; ++i)
        channelKey(engine::keys::kRangeKeys[i],
                   [](const device::ScopeSettings& s, int c, int index) {
                     return engine::RangeTable[static_cast<std::size_t>(index)].Code == s.GainCode(c);
                   },
                   i, [i](const engine::keys::ChannelButtons& c) { return c.Ranges[static_cast<std::size_t>(i)]; },
                   engine::keys::ButtonRecall::kSelect);
      add({section, "Position", Step::kChannels,
           [ch](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
             l.Integer(k.Section, k.Key, t.States().ScopeState.Settings.Position(ch));
           },
           [ch](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k, engine::RecallState&) {
             engine::keys::PutPosition(f, k.Section, k.Key, ScopeChannel(t.Panel(), ch).Position,
                                       [&] { ch == 1 ? t.FrontPanel().TrackBar1Change(&t.Window()) : t.FrontPanel().TrackBar2Change(&t.Window()); });
           }});
    }

    // ---- The recorder's channels and markers.
    addOthers(engine::SettingsKeyPlace::kAfterScopeChannels);

    add(engine::keys::MenuKey("DSO_Markers", "Markers_1", Step::kDsoMarkers,
                              [](engine::ScopeWindow& t) { return t.MarkerItems().Markers1; }));
    add(engine::keys::MenuKey("FFT_Markers", "Markers_1", Step::kFftMarkers,
                              [](engine::ScopeWindow& t) { return t.ViewItems().MarkersFFT1; }));
    add(engine::keys::MenuKey("FFT_Markers", "Markers_2", Step::kFftMarkers,
                              [](engine::ScopeWindow& t) { return t.ViewItems().MarkersFFTdBf1; }));

    for (std::size_t i = 0; i < 6; ++i)
      add(engine::keys::MenuKey("Math", kMathKeys[i], Step::kMath, [i](engine::ScopeWindow& t) { return t.Analysis().MathItems()[i]; }));
    add(engine::keys::ButtonKey("Math", "Button", Step::kMathButton, [](engine::ScopeWindow& t) { return t.Panel().SpeedButton21; },
                                engine::keys::ButtonRecall::kDownOnly));
    for (std::size_t i = 0; i < 8; ++i)
      add(engine::keys::MenuKey("Average", kAverageKeys[i], Step::kAverage,
                                [i](engine::ScopeWindow& t) { return t.Analysis().AverageItems()[i]; }));

    add(engine::keys::MenuKey("View", "RMS_Value", Step::kView, [](engine::ScopeWindow& t) { return t.MarkerItems().RMSCalculation1; }));
    add(engine::keys::MenuKey("View", "dBm_Value", Step::kView, [](engine::ScopeWindow& t) { return t.ViewItems().dBmValue1; },
                              [](engine::ScopeWindow& t) { return t.States().ScopeState.DbmOn != 0; }));
    add(engine::keys::MenuKey("View", "Sample_Rate", Step::kView, [](engine::ScopeWindow& t) { return t.ViewItems().SampleRate1; },
                              [](engine::ScopeWindow& t) { return t.States().ScopeState.SampleRateOn != 0; }));
    add(engine::keys::MenuKey("View", "DotJoin", Step::kDotJoin, [](engine::ScopeWindow& t) { return t.ViewItems().DotJoin1; },
                              [](engine::ScopeWindow& t) { return t.States().ScopeState.DotJoin != 0; }));
    add(engine::keys::MenuKey("View", "ClearDisplay", Step::kView,
                              [](engine::ScopeWindow& t) { return t.ViewItems().ClearDisplayonRunSingleClick1; },
                              [](engine::ScopeWindow& t) { return t.States().ScopeState.ClearOnRunSingle != 0; }));

    for (std::size_t i = 0; i < 21; ++i)
      add(engine::keys::ButtonKey(
          "Time", kTimeKeys[i], Step::kTime, [i](engine::ScopeWindow& t) { return t.Panel().*kTimeMembers[i]; },
          engine::keys::ButtonRecall::kSelect,
          [i](engine::ScopeWindow& t) {
            return engine::TimeBaseButton(t.States().ScopeState.Settings.TimeBaseRow) == kTimeMembers[i];
          }));
    addOthers(engine::SettingsKeyPlace::kAfterScopeTime);

    // ---- Spectrum: the spans are only put down; the time base chose theirs.
    for (std::size_t i = 0; i < 17; ++i)
      add({"FFT", kSpanKeys[i], Step::kSpectrum,
           [i](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
             l.Flag(k.Section, k.Key, engine::SpanButton(t.States().ScopeState.Settings.SpanRow) == kSpanMembers[i]);
           },
           [i](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k, engine::RecallState&) {
             std::size_t row = 0;
             while (engine::SpanButton(row) && engine::SpanButton(row) != kSpanMembers[i]) ++row;
             if (!engine::SpanButton(row) || !f.Flag(k.Section, k.Key, t.States().ScopeState.Settings.SpanRow == row)) return;
             t.States().ScopeState.Settings.SpanRow = static_cast<std::uint8_t>(row);
             t.FrontPanel().ShowTimeBase();
           }});
    add(engine::keys::ButtonKey("FFT_Lin_Log", "Lin", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().SpeedButtonLin; },
                                engine::keys::ButtonRecall::kSelect));
    add(engine::keys::ButtonKey("FFT_Lin_Log", "Log", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().SpeedButtonLog; },
                                engine::keys::ButtonRecall::kSelect));
    add(engine::keys::ButtonKey("FFT_Zoom", "x1", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().SpeedButtonZoom1; },
                                engine::keys::ButtonRecall::kSelect));
    add(engine::keys::ButtonKey("FFT_Zoom", "x2", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().SpeedButtonZoom2; },
                                engine::keys::ButtonRecall::kSelect));
    add(engine::keys::ButtonKey("FFT_Zoom", "x4", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().SpeedButtonZoom4; },
                                engine::keys::ButtonRecall::kSelect));
    add(engine::keys::ButtonKey("FFT_Zoom", "x8", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().SpeedButtonZoom8; },
                                engine::keys::ButtonRecall::kSelect));
    add(engine::keys::MenuKey("FFT_Window", "Rectangle", Step::kSpectrum,
                              [](engine::ScopeWindow& t) { return t.Analysis().Rectangle1; }));
    add(engine::keys::MenuKey("FFT_Window", "Bartlett", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().Bartlett1; }));
    add(engine::keys::MenuKey("FFT_Window", "Hamming", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().Hamming1; }));
    add(engine::keys::MenuKey("FFT_Window", "Hanning", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().Hanning1; }));
    add(engine::keys::MenuKey("FFT_Window", "Blackman", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().Blackman1; }));
    add(engine::keys::MenuKey("FFT_Options", "Maximum", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().Maximum1; }));
    add(engine::keys::MenuKey("FFT_Options", "Average", Step::kSpectrum, [](engine::ScopeWindow& t) { return t.Analysis().Average1; }));
    add(engine::keys::MenuKey("FFT_Options", "VectorAverage", Step::kSpectrum,
                              [](engine::ScopeWindow& t) { return t.Analysis().VectorAverage1; }));

    // ---- Trigger.
    {
      using Member = TGrSpeedButton* FrontPanelControls::*;
      using Shown = bool (*)(const device::ScopeSettings&);
      const std::tuple<const char*, Member, Shown> buttons[7] = {
          {"On", &FrontPanelControls::SpeedButton7, [](const device::ScopeSettings& s) { return s.TriggerOff == 0; }},
          {"Off", &FrontPanelControls::SpeedButton8, [](const device::ScopeSettings& s) { return s.TriggerOff != 0; }},
          {"CH1", &FrontPanelControls::SpeedButton3,
           [](const device::ScopeSettings& s) { return device::TriggerSourceIndex(s) == 0; }},
          {"CH2", &FrontPanelControls::SpeedButton4,
           [](const device::ScopeSettings& s) { return device::TriggerSourceIndex(s) == 1; }},
          {"Ext", &FrontPanelControls::SpeedButton_ext,
           [](const device::ScopeSettings& s) { return device::TriggerSourceIndex(s) == 2; }},
          {"Up", &FrontPanelControls::SpeedButton5, [](const device::ScopeSettings& s) { return s.TriggerSlope != 0; }},
          {"Down", &FrontPanelControls::SpeedButton6,
           [](const device::ScopeSettings& s) { return s.TriggerSlope == 0; }}};
      for (const auto& [key, member, shown] : buttons)
        add(engine::keys::ButtonKey("Trigger", key, Step::kTrigger, [member](engine::ScopeWindow& t) { return t.Panel().*member; },
                                    engine::keys::ButtonRecall::kSelect,
                                    [shown](engine::ScopeWindow& t) { return shown(t.States().ScopeState.Settings); }));
    }
    integerKey("Trigger", "Position", Step::kTrigger, [](engine::ScopeWindow& t) { return int{t.States().ScopeState.Settings.TriggerLevel}; },
               [](engine::ScopeWindow& t, int stored) {
                 t.Panel().TrackBar3->SetPosition(stored);
                 t.FrontPanel().TrackBar3Change(&t.Window());
               });
    integerKey("Trigger", "Position_x", Step::kPositionX, [](engine::ScopeWindow& t) { return t.PositionBar()->Position(); },
               [](engine::ScopeWindow& t, int stored) {
                 t.PositionBar()->SetPosition(stored);
                 t.FrontPanel().ScrollBar2Change(&t.Window());
               });
    add(engine::keys::MenuKey("Trigger", "HF_Reject", Step::kNoiseReject, [](engine::ScopeWindow& t) { return t.ViewItems().HFReject1; },
                              [](engine::ScopeWindow& t) { return t.States().ScopeState.NoiseRejectOn != 0; }));

    // ---- The instrument shown: the scope's time view unless the file says more.
    auto deviceKey = [&add](const char* key, Step step, std::function<bool(engine::ScopeWindow&)> value,
                            std::function<void(engine::ScopeWindow&, bool stored)> recall) {
      add({"Device", key, step,
           [value](engine::ScopeWindow& t, engine::SettingsList& l, const engine::SettingsFileKey& k) {
             l.Flag(k.Section, k.Key, value(t));
           },
           [recall](engine::ScopeWindow& t, const engine::SettingsSnapshot& f, const engine::SettingsFileKey& k,
                    engine::RecallState&) { recall(t, f.Flag(k.Section, k.Key, false)); }});
    };
    deviceKey("Scope", Step::kInstrument, [](engine::ScopeWindow& t) { return t.Window().Visible(); }, [](engine::ScopeWindow& t, bool stored) {
      if (stored && t.Panel().SpeedButton22) t.Panel().SpeedButton22->SetDown(true);
      t.Spectrum().SpeedButton22Click(&t.Window());
    });
    deviceKey("FFT", Step::kInstrument, [](engine::ScopeWindow& t) { return t.States().ScopeState.SpectrumMode != 0; }, [](engine::ScopeWindow& t, bool stored) {
      if (!stored || !t.Analysis().fft1) return;
      t.Analysis().fft1->SetDown(true);
      t.Spectrum().fft1Click(&t.Window());
    });
    // ---- The recorder shown, the generator.
    addOthers(engine::SettingsKeyPlace::kEnd);
    return keys;
  }();
  return table;
}

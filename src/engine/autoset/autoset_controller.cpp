// Autoset: the search for one channel's range, time base and trigger level,
// by pressing the front-panel handlers and taking blocking single captures;
// then Run.
#include "engine/autoset/autoset_controller.h"

#include <optional>

#include "device/scope_device.h"
#include "engine/acquisition/acquisition_controller.h"
#include "engine/autoset.h"
#include "engine/big_screen.h"
#include "engine/control_panel.h"
#include "engine/front_panel/front_panel_controller.h"
#include "engine/markers/markers_controller.h"
#include "engine/picture/picture_controller.h"
#include "engine/scope_state.h"
#include "engine/step_tables.h"
#include "widgets/control_maker.h"

namespace engine::autoset {

namespace {

constexpr int kRangeRounds = 10;
constexpr int kTimeBaseRounds = 15;
constexpr std::int32_t kFlatSpan = 16;  // a signal of this many codes or fewer leaves the trigger off
constexpr std::size_t kRow2ms = 7;
constexpr std::size_t kRow20us = 13;
constexpr std::size_t kRow5us = 16;

}  // namespace

AutosetController::AutosetController(const engine::ScopeStates& states, AutosetHost& host, AutosetControls& controls,
                                     FrontPanelControls& panel, TForm& window, device::ScopeDevice& device)
    : engine::WithScopeStates(states),
      host_(host),
      controls_(controls),
      panel_(panel),
      window_(window),
      device_(device) {}

void AutosetController::CreateAutosetControls(const TImage& picture) {
  ControlMaker make(&window_);
  TPanel* wait = make.Panel(&window_, "Panel1", picture.Left() + picture.Width() / 2 - 150,
                            picture.Top() + picture.Height() / 2 - 30, 300, 60);
  wait->SetCaption("AUTOSET - Please wait...");
  wait->SetColor(clNavy);
  wait->Font().Color = clWhite;
  wait->Font().Size = 12;
  wait->Font().Style = fsBold;
  wait->FontChanged();
  wait->SetVisible(false);
  controls_.Panel1 = wait;
  panel_.Autoset1->OnClick = [this](TObject* s) { Autoset1Click(s); };
  panel_.Autoset2->OnClick = [this](TObject* s) { Autoset2Click(s); };
}

void AutosetController::ShowAutosetPanels(bool show) {
  if (controls_.Panel1) controls_.Panel1->SetVisible(show);
  if (Form10 && Form10->Panel2) Form10->Panel2->SetVisible(show);
  window_.SetEnabled(!show);
  if (Form11) Form11->SetEnabled(!show);
}

void AutosetController::Autoset1Click(TObject*) { AutosetChannel(1); }
void AutosetController::Autoset2Click(TObject*) { AutosetChannel(2); }

void AutosetController::AutosetChannel(int channel) {
  using engine::acquisition::AcquisitionController;
  using engine::front_panel::FrontPanelController;
  ScopeState.AutosetRunning = 1;
  if (!device_.IsOpen() && !ScopeState.DemoMode) {
    ScopeState.AutosetRunning = 0;
    return;
  }
  const bool ch1 = channel == 1;
  ShowAutosetPanels(true);
  Application->ProcessMessages();

  // Preset: trigger off, AC, the channel shown (CH2 alone), 3 V, 2 ms, stopped.
  // The handler is that of a controller: `handler` of `target`.
  auto press = [this](TGrSpeedButton* button, auto& target, auto handler, bool down = true) {
    button->SetDown(down);
    (target.*handler)(&window_);
  };
  press(panel_.SpeedButton8, host_.FrontPanel(), &FrontPanelController::SpeedButton8Click);
  if (ch1)
    press(panel_.SpeedButton_ac1, host_.FrontPanel(), &FrontPanelController::SpeedButton_ac1Click);
  else
    press(panel_.SpeedButton__ac2, host_.FrontPanel(), &FrontPanelController::SpeedButton__ac2Click);
  const bool ch1WasHidden = !ScopeState.Settings.Channels[0].On;
  if (!ch1) press(panel_.SpeedButtonCh1, host_.FrontPanel(), &FrontPanelController::SpeedButtonCh1Click, true);
  if (ch1)
    press(panel_.SpeedButtonCh1, host_.FrontPanel(), &FrontPanelController::SpeedButtonCh1Click, false);
  else
    press(panel_.SpeedButtonCh2, host_.FrontPanel(), &FrontPanelController::SpeedButtonCh2Click, false);
  std::size_t range = 0;
  host_.FrontPanel().RangeCodeClick(channel, engine::RangeTable[range].Code);
  host_.FrontPanel().TimeBaseStepClick(kRow2ms);
  host_.Acquisition().StopRunAndSingleLoops();
  host_.Acquisition().WaitOneTimer6Tick();
  (ch1 ? panel_.TrackBar1 : panel_.TrackBar2)->SetPosition(0);

  // The end of the run, whole or cut short by a capture that brought nothing.
  auto finish = [&](bool completed) {
    ShowAutosetPanels(false);
    if (!ch1)
      press(panel_.SpeedButtonCh1, host_.FrontPanel(), &FrontPanelController::SpeedButtonCh1Click, ch1WasHidden);
    if (completed) {
      host_.PictureCycle().ClearHiddenReadouts();
      press(panel_.SpeedButtonRun, host_.Acquisition(), &AcquisitionController::SpeedButtonRunClick);
    }
    ScopeState.AutosetRunning = 0;
  };
  // One blocking capture of the channel; nothing when none came (the link
  // was lost, the loop stopped or the program is closing).
  auto capture = [this, channel]() -> std::optional<engine::SignalSpan> {
    host_.Acquisition().SingleClick();
    if (host_.Acquisition().LinkLost() || ScopeState.SingleStop || Application->Terminated()) return std::nullopt;
    return engine::MeasureSignal(ScopeState.ChannelSamples(channel));
  };

  // Range: one step more sensitive while nothing clips, one back when the
  // next capture clips, until the signal leaves the middle half.
  for (int round = 0; round < kRangeRounds; ++round) {
    const auto first = capture();
    if (!first) return finish(false);
    const std::uint8_t savedRms = ScopeState.RmsOn;
    ScopeState.RmsOn = 1;
    host_.Markers().rms_out();
    ScopeState.RmsOn = savedRms;
    if (!first->Clipped())
      if (const auto next = engine::MoreSensitiveRange(range))
        host_.FrontPanel().RangeCodeClick(channel, engine::RangeTable[range = *next].Code);
    const auto second = capture();
    if (!second) return finish(false);
    if (second->Clipped())
      if (const auto next = engine::LessSensitiveRange(range))
        host_.FrontPanel().RangeCodeClick(channel, engine::RangeTable[range = *next].Code);
    if (!second->InMiddleHalf()) break;
  }

  // Time base: a step slower while the signal changes level too seldom, a
  // step faster while too often.
  std::size_t row = ScopeState.DemoMode ? kRow20us : kRow5us;
  host_.FrontPanel().TimeBaseStepClick(row);
  for (int round = 1; round <= kTimeBaseRounds; ++round) {
    const auto s = capture();
    if (!s) return finish(false);
    if (round == kTimeBaseRounds) break;
    const engine::TimeBaseMove move = engine::TimeBaseMoveFor(*s);
    if (move == engine::TimeBaseMove::Settled) break;
    const std::int32_t before = ScopeState.TimePerDiv;
    const std::size_t next =
        move == engine::TimeBaseMove::Slower ? engine::AutosetSlowerRow(row) : engine::AutosetFasterRow(row);
    if (next != row) host_.FrontPanel().TimeBaseStepClick(row = next);
    if (ScopeState.TimePerDiv == before) break;
  }

  // Trigger in the middle of a signal that has a span.
  const auto s = capture();
  if (!s) return finish(false);
  if (s->Max - s->Min > kFlatSpan) {
    const int level = 255 - (s->Max + s->Min) / 2;
    if (panel_.TrackBar3->Position() == level)
      host_.FrontPanel().TrackBar3Change(&window_);
    else
      panel_.TrackBar3->SetPosition(level);
    if (ch1)
      press(panel_.SpeedButton3, host_.FrontPanel(), &FrontPanelController::SpeedButton3Click);
    else
      press(panel_.SpeedButton4, host_.FrontPanel(), &FrontPanelController::SpeedButton4Click);
    press(panel_.SpeedButton7, host_.FrontPanel(), &FrontPanelController::SpeedButton7Click);
  }
  finish(true);
}

}  // namespace engine::autoset

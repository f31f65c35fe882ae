// The scope window's screen colours: the pens, the "Colors..." and "Bright
// Grid" items, and the outcome of the "Color" dialog.
#include "display/color_dialog.h"
#include "display/display_state.h"
#include "display/screen_colors.h"
#include "engine/color_menu.h"
#include "engine/control_panel.h"
#include "engine/instrument_links.h"
#include "engine/persistence/persistence_controller.h"
#include "engine/picture/picture_controller.h"
#include "engine/scope_state.h"
#include "engine/view_options/view_options_controller.h"
#include "platform/ui/vcl.h"

namespace engine::view_options {

namespace {

TMenuItem* MakeColorMenuItem(TForm& form, const char* name, const char* caption) {
  auto* item = new TMenuItem(&form);
  item->Name = name;
  item->SetCaption(caption);
  return item;
}

}  // namespace

// ---------------------------------------------------------------- pens

void ViewOptionsController::DerivePens() {
  using display::NotXorPen;
  const TColor bg = DisplayState.BackgroundColor;
  DisplayState.Ch1XorColor = display::NotXorPen(DisplayState.Ch1Color, bg);
  DisplayState.Ch2XorColor = display::NotXorPen(DisplayState.Ch2Color, bg);
  DisplayState.Math1PenColor = display::NotXorPen(DisplayState.Math1Color, bg);
  DisplayState.Math2PenColor = display::NotXorPen(DisplayState.Math2Color, bg);
  DisplayState.TimeMarkerPenColor = display::NotXorPen(DisplayState.TimeMarkerColor, bg);
  // The grid is drawn in copy mode, in its own colours.
  DisplayState.DarkGridPenColor = DisplayState.DarkGridColor;
  DisplayState.BrightGridPenColor = DisplayState.BrightGridColor;
  // The pens in use: an inverted CH2 on show is drawn in the second math colour.
  DisplayState.Ch1PenColor = DisplayState.Ch1XorColor;
  DisplayState.Ch2PenColor = ScopeState.InvertCh2Mode && !ScopeState.MathOff ? DisplayState.Math2PenColor : DisplayState.Ch2XorColor;
  DisplayState.GridPenColor = DisplayState.ScopeBrightGrid ? DisplayState.BrightGridPenColor : DisplayState.DarkGridPenColor;
  // The View menu shows which grid is in force.
  if (controls_.BrightGrid1) controls_.BrightGrid1->SetChecked(DisplayState.ScopeBrightGrid != 0);
}

// ---------------------------------------------------------------- menu

void ViewOptionsController::BuildColorControls(TMainMenu& menu) {
  ViewOptionControls& c = controls_;
  if (!c.View1) {
    c.View1 = MakeColorMenuItem(window_, "View1", "&View");
    menu.Items()->Add(c.View1);
  }
  c.BrightGrid1 = MakeColorMenuItem(window_, "BrightGrid1", "Bright Grid");
  c.BrightGrid1->OnClick = [this](TObject* s) { BrightGrid1Click(s); };
  c.View1->Add(c.BrightGrid1);

  if (!c.Options1) {
    c.Options1 = MakeColorMenuItem(window_, "Options1", "&Options");
    menu.Items()->Add(c.Options1);
  }
  c.Colors1 = MakeColorMenuItem(window_, "Colors1", "Colors...");
  c.Colors1->OnClick = [this](TObject* s) { Colors1Click(s); };
  c.Options1->Add(c.Colors1);
}

void ViewOptionsController::BrightGrid1Click(TObject* /*Sender*/) {
  TMenuItem* const BrightGrid1 = controls_.BrightGrid1;
  BrightGrid1->SetChecked(!BrightGrid1->Checked());
  if (Form11)
    if (Form11->BrightGrid1) Form11->BrightGrid1->SetChecked(BrightGrid1->Checked());
  DisplayState.ScopeBrightGrid = BrightGrid1->Checked() ? 1 : 0;
  DisplayState.GridPenColor = DisplayState.ScopeBrightGrid ? DisplayState.BrightGridPenColor : DisplayState.DarkGridPenColor;
  ScopeState.ClearPending = 1;
  host_.PictureCycle().putsataanko();
  host_.PictureCycle().piirrot();
}

// ---------------------------------------------------------------- the colour dialog's outcome

void ViewOptionsController::ApplyScreenColors() {
  DerivePens();
  engine::ColourChannelLabels(panel_, DisplayState);
  if (Form11) engine::ColourChannelLabels(*Form11, DisplayState);
  ScopeState.ClearPending = 1;
  host_.PictureCycle().putsataanko();
  host_.PictureCycle().piirrot();
}

void ViewOptionsController::Colors1Click(TObject* /*Sender*/) {
  if (!BtnBottomDlg2) return;
  // Everything the dialog may change, so that leaving it without OK or a
  // preset changes nothing (the buttons store each pick at once).
  const display::ScreenColorSet before = display::CurrentScreenColors(DisplayState);
  DisplayState.ColorsAccepted = 0;
  BtnBottomDlg2->PresetChosen = 0;
  BtnBottomDlg2->draw_1();
  BtnBottomDlg2->ShowModal();

  if (DisplayState.ColorsAccepted) {
    ApplyScreenColors();
  } else {
    display::SetScreenColors(DisplayState, before);
    if (!BtnBottomDlg2->PresetChosen) return;
    display::SetScreenColors(DisplayState, DisplayState.BlackScreenPreset ? display::kBlackScreenColors
                                                                                           : display::kBrightScreenColors);
    ApplyScreenColors();
  }

  // The recorder takes the colours (and its own variant of a preset).
  if (ScopeState.OtherInstruments.RecorderTakesScreenColors) ScopeState.OtherInstruments.RecorderTakesScreenColors(&window_);

  // Persistence keeps true colours on the picture: it starts again clean.
  host_.Persistence().ReleasePersist();
}

}  // namespace engine::view_options

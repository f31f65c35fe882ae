// Steps of capture unpacking that the demo source shares, and the capture
// readers that put a new capture in place.
#pragma once

#include "engine/scope_states.h"

#include <optional>

#include "device/scope_device.h"
#include "display/capture.h"

namespace engine {

// The scope's side of unpacking a device capture, in three steps:
// BeginDeviceUnpack marks the capture unpacked, restarts the spectrum
// smoothing after a settings change and says how to unpack (nothing in demo
// mode or while a loaded file is replayed); the device (or the demo source)
// then writes the capture straight into ScopeState.NewestCapture, so that it
// is made once where it is kept; TakeNewCapture hands it to its first
// readers. UnpackDeviceCapture does all three around the device's
// LueData_500 (nothing when the device had no whole capture).
std::optional<device::UnpackOptions> BeginDeviceUnpack(const engine::WithScopeStates& states);
void UnpackDeviceCapture(const engine::WithScopeStates& states, const device::ScopeDevice& device);

// The first readers of every new capture, to which the unpacking and the demo
// source hand it: averaging puts it where the scope shows it (the sample
// block, through waveform averaging or Noise Reject for the device's
// captures; the spectrum input in spectrum mode) and history keeps the shown
// trace. The newest capture is left holding what the later readers get: the
// shown block, or in spectrum mode the capture as made.
void TakeNewCapture(const engine::WithScopeStates& states);

// The bit view: each captured byte of the sample copy becomes 8 one-bit
// samples (bit 0 first), CH2 low on the screen (32/96), CH1 high (160/224).
void ExpandBitView(const engine::WithScopeStates& states);

}  // namespace engine

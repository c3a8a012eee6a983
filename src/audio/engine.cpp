/*
 * Implements the singleton's mode changes under its mutex: Init or EnsureOutput open the device,
 * InitOffline selects rendering without a device, Free resets everything, and the volume becomes
 * mixer gain.
 */
#include "engine.h"

#include "error_codes.h"
#include "volume_curve.h"

namespace audio {

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

// mixer_ is declared before output_, so it exists when the output is handed its address.
Engine::Engine() : output_(&mixer_) {}

int Engine::Init() {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::kNone) {
    // A device the tone opened is adopted once: Init then succeeds instead of reporting
    // kErrorAlready.
    if (!opened_by_tone_) return kErrorAlready;
    opened_by_tone_ = false;
    return kOk;
  }
  int code = output_.Open();
  if (code == kOk) mode_ = Mode::kDevice;
  return code;
}

int Engine::InitOffline() {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::kNone) return kErrorAlready;
  mode_ = Mode::kOffline;
  return kOk;
}

void Engine::Free() {
  std::lock_guard lock(mutex_);
  output_.Close();
  mode_ = Mode::kNone;
  opened_by_tone_ = false;
  // A later Init starts unpaused.
  mixer_.SetPaused(false);
}

bool Engine::EnsureOutput() {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::kNone) return true;
  if (output_.Open() != kOk) return false;
  mode_ = Mode::kDevice;
  opened_by_tone_ = true;
  return true;
}

bool Engine::RenderOffline(float* out, int frames) {
  if (mode_ != Mode::kOffline) return false;
  mixer_.Render(out, frames);
  return true;
}

void Engine::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
  volume_ = volume;
  ApplyGain();
}

void Engine::SetLogarithmicCurve(bool on) {
  std::lock_guard lock(mutex_);
  logarithmic_ = on;
}

// Gain comes from the stored volume and the curve chosen at the time of the call.
void Engine::ApplyGain() { mixer_.SetGain(VolumeToGain(volume_, logarithmic_)); }

}  // namespace audio

// Engine: the process's one audio output: the mixer, the device that pulls
// from it, the master volume and the pause of all output.
//
// Init() opens SDL's default output device. InitOffline() sets the engine up
// without a device, so that a test or benchmark drives the very same mixer
// with RenderOffline() and measures exact sample counts. The tone may open
// the output on its own (EnsureOutput); a later Init() then adopts it.
//
// Control calls come from the application's threads and are serialised by
// the engine's mutex; the audio thread sees only the mixer's atomics.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "mixer.h"
#include "sdl_output.h"

namespace audio {

class Engine {
 public:
  static Engine& Get();

  // Opens the default output device. kErrorAlready when already open,
  // kErrorDriver when there is no usable device.
  int Init();
  // Sets the engine up with no device; RenderOffline() drives the mixer.
  int InitOffline();
  // Closes the output; the streams stay but nothing sounds until Init().
  void Free();
  bool initialised() const { return mode_ != Mode::kNone; }
  bool offline() const { return mode_ == Mode::kOffline; }
  // Opens the output if nothing has yet; false when no output can be had.
  bool EnsureOutput();
  // Why the device could not be opened (empty when it could).
  const std::string& device_failure() const { return output_.failure(); }
  // How the device's buffers have been filled since it was opened.
  SdlOutput::Stats output_stats() const { return output_.stats(); }

  // Offline mode only: renders `frames` stereo frames as the device would.
  bool RenderOffline(float* out, int frames);

  // Master volume 0.0 to 1.0 through the current curve.
  void SetVolume(float volume);
  float volume() const { return volume_; }
  void SetLogarithmicCurve(bool on);
  bool logarithmic_curve() const { return logarithmic_; }

  Mixer& mixer() { return mixer_; }
  std::mutex& mutex() { return mutex_; }

 private:
  enum class Mode { kNone, kDevice, kOffline };
  Engine();
  void ApplyGain();

  std::mutex mutex_;
  Mixer mixer_;
  SdlOutput output_;
  std::atomic<Mode> mode_{Mode::kNone};
  bool opened_by_tone_ = false;
  float volume_ = 1.0f;
  bool logarithmic_ = false;
};

}  // namespace audio

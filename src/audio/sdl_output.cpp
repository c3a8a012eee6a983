#include "sdl_output.h"

#include <SDL.h>

#include <chrono>

#include "error_codes.h"
#include "mixer.h"
#include "tempo_stream.h"

namespace audio {

void SdlOutput::Callback(void* user, uint8_t* stream, int len) {
  auto* self = static_cast<SdlOutput*>(user);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  const auto start = std::chrono::steady_clock::now();
  self->mixer_->Render(reinterpret_cast<float*>(stream), frames);
  const int64_t took = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - start).count();
  self->buffers_.fetch_add(1, std::memory_order_relaxed);
  if (took > int64_t{frames} * 1000000000 / TempoStream::kOutputRate)
    self->late_.fetch_add(1, std::memory_order_relaxed);
  if (took > self->longest_ns_.load(std::memory_order_relaxed))
    self->longest_ns_.store(took, std::memory_order_relaxed);
}

int SdlOutput::Open() {
  if (device_ != 0) return kErrorAlready;
  // SDL would turn SIGINT and SIGTERM into an event nobody reads, and the
  // program could then not be ended by the system (log-out, shut-down).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = SDL_GetError();
    return kErrorDriver;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = TempoStream::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  buffers_ = 0;
  late_ = 0;
  longest_ns_ = 0;
  // No format changes allowed: SDL converts if the hardware wants another,
  // so the mixer always sees 44100 Hz stereo float.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    failure_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return kErrorDriver;
  }
  SDL_PauseAudioDevice(device_, 0);
  return kOk;
}

void SdlOutput::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

}  // namespace audio

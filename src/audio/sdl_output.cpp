#include "sdl_output.h"

#include <SDL.h>

#include "error_codes.h"
#include "mixer.h"
#include "tempo_stream.h"

namespace audio {

void SdlOutput::Callback(void* user, uint8_t* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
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
  want.userdata = mixer_;
  SDL_AudioSpec have{};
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

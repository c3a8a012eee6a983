// AudioPort: the audio operations the player performs, as one small
// interface, so that the player's state can be tested with a fake.
//
// BassAudioPort is the real one, over the audio layer (audio/bass_api.h):
// every call maps to the layer's operation of the same meaning, and
// lastError() is the layer's code of the last call's outcome.
#pragma once

#include <cstdint>
#include <string>

class AudioPort {
 public:
  virtual ~AudioPort() = default;
  // A playable tempo stream over the file (decoding source + tempo stream);
  // 0 when it cannot be made.
  virtual uint32_t createStream(const std::string& file) = 0;
  virtual bool channelGetInfo(uint32_t stream) = 0;
  virtual bool channelPlay(uint32_t stream) = 0;   // from the beginning
  virtual bool channelStop(uint32_t stream) = 0;
  virtual bool streamFree(uint32_t stream) = 0;
  virtual bool pauseAll() = 0;
  virtual bool startAll() = 0;
  virtual void setVolume(float volume) = 0;        // 0.0 .. 1.0, logarithmic curve
  virtual void setTempo(uint32_t stream, float percentChange) = 0;
  virtual void setPitch(uint32_t stream, float semitones) = 0;
  virtual double lengthSeconds(uint32_t stream) = 0;    // of the source
  virtual double positionSeconds(uint32_t stream) = 0;  // in source time
  virtual uint32_t level(uint32_t stream) = 0;     // low 16 bits left, high right
  virtual int lastError() = 0;                     // 0 after a successful call
};

class BassAudioPort final : public AudioPort {
 public:
  uint32_t createStream(const std::string& file) override;
  bool channelGetInfo(uint32_t stream) override;
  bool channelPlay(uint32_t stream) override;
  bool channelStop(uint32_t stream) override;
  bool streamFree(uint32_t stream) override;
  bool pauseAll() override;
  bool startAll() override;
  void setVolume(float volume) override;
  void setTempo(uint32_t stream, float percentChange) override;
  void setPitch(uint32_t stream, float semitones) override;
  double lengthSeconds(uint32_t stream) override;
  double positionSeconds(uint32_t stream) override;
  uint32_t level(uint32_t stream) override;
  int lastError() override;
};

/*
 * Drives the trial through an AudioPort: start first releases any earlier stream, then creates
 * one, sets the volume and plays, and a failed play frees the stream so playing() turns false.
 */
#include "volume_test.h"

#include <algorithm>

#include "audio_port.h"

VolumeTest::VolumeTest(std::unique_ptr<AudioPort> audio)
    : audio_(audio ? std::move(audio) : std::make_unique<BassAudioPort>()) {}

VolumeTest::~VolumeTest() { stop(); }

bool VolumeTest::start(const std::string& file, double percent) {
  stop();
  if (file.empty()) return false;
  stream_ = audio_->createStream(file);
  if (stream_ == 0) return false;
  audio_->channelGetInfo(stream_);
  setVolume(percent);
  if (!audio_->channelPlay(stream_)) {
    stop();
    return false;
  }
  return true;
}

void VolumeTest::stop() {
  if (stream_ == 0) return;
  audio_->channelStop(stream_);
  audio_->streamFree(stream_);
  stream_ = 0;
}

void VolumeTest::setVolume(double percent) {
  // Percent becomes a 0..1 fraction: 40 gives 0.4, 150 gives 1.0.
  audio_->setVolume(float(std::clamp(percent / 100.0, 0.0, 1.0)));
}

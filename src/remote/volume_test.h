// VolumeTest: the options window's trial of a volume with the current song.
//
// Start plays `file` from the beginning in a stream of its own (not the
// player's), at the volume given; setVolume changes the one output volume
// at once, whether or not the trial plays (the player sets its own again at
// its next Play). Stop stops and releases the stream; the destructor stops
// a trial still playing, so leaving the window never leaves a song sounding.
// A file that cannot be played plays nothing; start then returns false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class AudioPort;

class VolumeTest {
 public:
  // `audio` defaults to the real audio layer.
  explicit VolumeTest(std::unique_ptr<AudioPort> audio = nullptr);
  ~VolumeTest();
  VolumeTest(const VolumeTest&) = delete;
  VolumeTest& operator=(const VolumeTest&) = delete;

  bool start(const std::string& file, double percent);
  void stop();
  // SetVolume: percent limited to 0..100, on a logarithmic curve.
  void setVolume(double percent);
  bool playing() const { return stream_ != 0; }

 private:
  std::unique_ptr<AudioPort> audio_;
  uint32_t stream_ = 0;
};

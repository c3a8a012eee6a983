// A continuous tone on the audio output, for beeps.
//
// ToneStart() sounds a sine of `hz` until ToneStop(); a new ToneStart()
// changes the frequency. The tone is mixed over whatever plays and sounds
// even while the output is paused. It works whether or not the audio engine
// was set up: the output is opened on first use. Without any output device
// both calls do nothing.
#pragma once

namespace audio {

void ToneStart(double hz);
void ToneStop();

}  // namespace audio

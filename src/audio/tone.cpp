/*
 * Forwards tone requests to the shared engine's mixer; only starting a tone opens the output
 * first.
 */
#include "tone.h"

#include "engine.h"

namespace audio {

void ToneStart(double hz) {
  Engine& engine = Engine::Get();
  if (!engine.EnsureOutput()) return;
  engine.mixer().tone().Start(hz);
}

void ToneStop() { Engine::Get().mixer().tone().Stop(); }

}  // namespace audio

/*
 * Keeps one process-wide message routine in a function-local static that starts as the
 * standard-error writer. SetAudioNotify replaces it, and AudioNotify calls whichever routine is
 * installed.
 */
#include "audio_notify.h"

#include <cstdio>

namespace {

// Ignores the tone flag and prints each non-empty line in the local 8-bit encoding.
void WriteToStderr(bool, const QString& a, const QString& b, const QString& c) {
  for (const QString& line : {a, b, c})
    if (!line.isEmpty()) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

AudioNotifyFunction& Current() {
  static AudioNotifyFunction notify = WriteToStderr;
  return notify;
}

}  // namespace

void SetAudioNotify(AudioNotifyFunction notify) {
  Current() = notify ? std::move(notify) : AudioNotifyFunction(WriteToStderr);
}

void AudioNotify(bool tone, const QString& line1, const QString& line2, const QString& line3) {
  Current()(tone, line1, line2, line3);
}

// Error codes of the audio layer.
//
// The numbers are those of the error-name table the player shows in its
// error report, so a code can be named there without translation. Every
// operation of the layer records the code of its outcome (kOk on success)
// for the calling thread; LastError() reads it back.
#pragma once

namespace audio {

enum ErrorCode : int {
  kErrorUnknown = -1,
  kOk = 0,
  kErrorMem = 1,         // out of memory (file too large to hold)
  kErrorFileOpen = 2,    // the file is missing or cannot be read
  kErrorDriver = 3,      // no usable output driver / device
  kErrorHandle = 5,      // not a live handle (never created, or freed)
  kErrorFormat = 6,      // the output format is not supported by the device
  kErrorPosition = 7,
  kErrorInit = 8,        // the output has not been initialised
  kErrorStart = 9,       // the output could not be started
  kErrorAlready = 14,    // already initialised
  kErrorNotAudio = 17,   // the file holds no audio at all
  kErrorNoChan = 18,     // no free mixer slot for another stream
  kErrorIllType = 19,    // an attribute or option this layer does not know
  kErrorIllParam = 20,   // an argument out of range
  kErrorDevice = 23,     // a device number other than the default
  kErrorNoPlay = 24,     // the channel is not playing
  kErrorFreq = 25,       // a sample rate the layer cannot handle
  kErrorNotFile = 27,    // the path names no regular file
  kErrorEmpty = 31,      // the file is empty
  kErrorCreate = 33,
  kErrorNotAvail = 37,   // requested data is not available
  kErrorDecode = 38,     // the channel is a decoding source, not playable
  kErrorFileForm = 41,   // an audio file, but not MP3
  kErrorVersion = 43,
  kErrorCodec = 44,
  kErrorEnded = 45,
  kErrorBusy = 46,
};

// Code of the last operation of the layer on this thread.
int LastError();

// Records `code` as the outcome of the current operation on this thread.
void SetLastError(int code);

}  // namespace audio

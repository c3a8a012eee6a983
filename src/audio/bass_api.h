// The audio operations the player uses, under the names the player's code
// is written against: a thin facade over Engine, Mp3Decoder and TempoStream.
//
// Conventions of this interface:
// - Handles are non-zero 32-bit numbers, never reused within a run; 0 means
//   failure. Every call records its outcome for BASS_ErrorGetCode(): BASS_OK
//   on success, otherwise one of the codes in error_codes.h.
// - A source made by BASS_StreamCreateFile only decodes. BASS_FX_TempoCreate
//   turns it into the playable tempo stream, which owns the source from then
//   on: freeing the tempo stream frees the source as well (the only mode).
// - Lengths and positions are counted in "bytes" of the source: 16-bit
//   stereo frames at the file's own sample rate (4 bytes a frame).
//   BASS_ChannelBytes2Seconds converts with the same rate. Positions advance
//   in source time, whatever the tempo.
// - BASS_ATTRIB_TEMPO is a percentage change of the speed (5 = 105 %), held
//   within -90 .. +400; BASS_ATTRIB_TEMPO_PITCH is in semitones, held within
//   -12 .. +12. While playing, a pitch is heard from the next output
//   buffer on, a tempo after the audio already stretched (up to 35 ms more
//   at normal pitch).
//   Setting either never makes the output wait.
// - BASS_ChannelGetLevel: low 16 bits left, high 16 bits right, each the
//   peak of the last output buffer, 0..32768; 0xFFFFFFFF when the channel is
//   not playing (code BASS_ERROR_NOPLAY) or not a channel.
// - Any number of threads may call; the calls are serialised internally.
#pragma once

#include <cstdint>

#include "error_codes.h"

using DWORD = uint32_t;
using QWORD = uint64_t;
using BOOL = int;
using HSTREAM = DWORD;

inline constexpr DWORD BASS_STREAM_DECODE = 0x200000;
inline constexpr DWORD BASS_FX_FREESOURCE = 0x10000;
inline constexpr DWORD BASS_POS_BYTE = 0;
inline constexpr DWORD BASS_CONFIG_CURVE_VOL = 7;
inline constexpr DWORD BASS_ATTRIB_TEMPO = 0x10000;
inline constexpr DWORD BASS_ATTRIB_TEMPO_PITCH = 0x10001;
inline constexpr DWORD BASS_ACTIVE_STOPPED = 0;
inline constexpr DWORD BASS_ACTIVE_PLAYING = 1;
inline constexpr DWORD BASS_ACTIVE_PAUSED = 3;

inline constexpr int BASS_OK = audio::kOk;

struct BASS_CHANNELINFO {
  DWORD freq = 0;      // the source's sample rate
  DWORD chans = 0;     // the source's channels (output is always stereo)
  DWORD flags = 0;     // BASS_STREAM_DECODE for a source
  DWORD origres = 0;   // bits per sample of the output (32, float)
  const char* filename = nullptr;
};

// Opens the default output at `freq` (44100 only) for device -1 or 1.
// BASS_ERROR_DRIVER when no device can be opened, BASS_ERROR_ALREADY when
// already open, BASS_ERROR_DEVICE / BASS_ERROR_FREQ for other arguments.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* guid);
// Frees every stream and closes the output.
BOOL BASS_Free();
BOOL BASS_SetConfig(DWORD option, DWORD value);
// Master volume 0.0 (silent) .. 1.0 (unity), through the volume curve.
BOOL BASS_SetVolume(float volume);
float BASS_GetVolume();
// Pause / resume all output (streams hold their positions; the tone sounds on).
BOOL BASS_Pause();
BOOL BASS_Start();

// A decoding source for an MP3 file. `mem` must be FALSE; offset and length
// must be 0. Failure codes: BASS_ERROR_FILEOPEN (missing or unreadable),
// BASS_ERROR_NOTFILE (a folder), BASS_ERROR_EMPTY (0 bytes),
// BASS_ERROR_FILEFORM (another audio format), BASS_ERROR_NOTAUDIO (no MPEG
// audio in it), BASS_ERROR_MEM (too large).
HSTREAM BASS_StreamCreateFile(BOOL mem, const char* file, QWORD offset, QWORD length, DWORD flags);
// The playable tempo stream over a source. BASS_ERROR_HANDLE for a handle
// that is not a free source, BASS_ERROR_NOCHAN when too many streams exist.
HSTREAM BASS_FX_TempoCreate(DWORD source, DWORD flags);

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// Starts the tempo stream; `restart` starts over, else it continues.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
BOOL BASS_StreamFree(HSTREAM handle);
// Music modules are not supported; a no-op kept for the callers' symmetry.
BOOL BASS_MusicFree(DWORD handle);
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value);
// (QWORD)-1 on failure.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
// Negative on failure.
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD bytes);
DWORD BASS_ChannelGetLevel(DWORD handle);
int BASS_ErrorGetCode();

namespace audio {
// For measurements: the tempo stream behind a handle (null when there is
// none). Valid until the handle is freed.
class TempoStream;
TempoStream* FindTempoStream(DWORD handle);
}  // namespace audio

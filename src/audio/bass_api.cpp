/*
 * Implements the BASS-named facade with a registry that maps each handle to a Channel record,
 * guarded by one mutex. StreamCreateFile opens an MP3 decoder and registers it as a source.
 * TempoCreate moves that decoder into a TempoStream, attaches it to the Engine's mixer and links
 * the two handles as partners sharing that stream. The later calls look their handle up under the
 * lock, act on the TempoStream or the Engine, and record the outcome with SetLastError through
 * Result. Freeing either partner detaches the stream and erases both entries.
 */
#include "bass_api.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine.h"
#include "mp3_decoder.h"
#include "tempo_stream.h"

using audio::Engine;
using audio::SetLastError;

namespace {

// A position of 44100 frames is reported as 176400 bytes.
constexpr QWORD kBytesPerFrame = 4;  // 16-bit stereo, the unit of positions
// Returned with an error code by the length and position calls.
constexpr QWORD kFailedQword = ~QWORD{0};
constexpr DWORD kFailedLevel = 0xFFFFFFFF;

// One handle: a source (decoding only) or a tempo stream over a source.
struct Channel {
  // True for handles from StreamCreateFile, false for tempo streams.
  bool is_source = false;
  DWORD partner = 0;                               // the other half, once paired
  // Moved out by TempoCreate, so a paired source holds null here.
  std::unique_ptr<audio::Mp3Decoder> decoder;      // source not yet taken
  std::shared_ptr<audio::TempoStream> stream;      // set on both halves once paired
  // Stored here so the pointer GetInfo hands out stays valid while the handle lives.
  std::string filename;
  // Rate, channels and length are copied to the tempo half, so both halves answer GetInfo and
  // GetLength alike.
  int rate = 0;
  int channels = 0;
  int64_t length_frames = 0;
};

// Guards registry and next_handle.
std::mutex registry_mutex;
std::map<DWORD, Channel> registry;
// Starts at 1 and is only incremented, so freed handles are not handed out again.
DWORD next_handle = 1;

// Records the code and returns the value in one expression, so each exit path sets the error code.
template <typename T>
T Result(int code, T value) {
  SetLastError(code);
  return value;
}

// Caller holds registry_mutex. std::map nodes do not move, so the pointer stays valid until that
// entry is erased.
Channel* Find(DWORD handle) {
  auto it = registry.find(handle);
  return it == registry.end() ? nullptr : &it->second;
}

// The playable stream behind a tempo-stream handle, or null (code set).
audio::TempoStream* FindTempo(DWORD handle) {
  Channel* c = Find(handle);
  if (!c) return Result<audio::TempoStream*>(audio::kErrorHandle, nullptr);
  // A source only decodes; asking it to play is reported as kErrorDecode.
  if (c->is_source) return Result<audio::TempoStream*>(audio::kErrorDecode, nullptr);
  return c->stream.get();
}

// Caller holds registry_mutex. The stream is detached from the mixer before the entries holding it
// are erased, and the partner is erased too, so freeing either half frees both. An unknown handle
// is ignored.
void FreeLocked(DWORD handle) {
  Channel* c = Find(handle);
  if (!c) return;
  if (c->stream) Engine::Get().mixer().Detach(c->stream.get());
  DWORD partner = c->partner;
  registry.erase(handle);
  if (partner) registry.erase(partner);
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*) {
  // Only device -1 or 1 and the tempo stream's output rate are accepted; the Engine's own code is
  // passed back unchanged.
  if (device != -1 && device != 1) return Result(audio::kErrorDevice, 0);
  if (freq != static_cast<DWORD>(audio::TempoStream::kOutputRate)) return Result(audio::kErrorFreq, 0);
  int code = Engine::Get().Init();
  return Result(code, code == audio::kOk ? 1 : 0);
}

BOOL BASS_Free() {
  {
    std::lock_guard lock(registry_mutex);
    while (!registry.empty()) FreeLocked(registry.begin()->first);
  }
  // The streams are freed even when the engine was never initialised; only the result differs.
  if (!Engine::Get().initialised()) return Result(audio::kErrorInit, 0);
  Engine::Get().Free();
  return Result(audio::kOk, 1);
}

BOOL BASS_SetConfig(DWORD option, DWORD value) {
  // Only the volume-curve option is known; any non-zero value selects the logarithmic curve.
  if (option != BASS_CONFIG_CURVE_VOL) return Result(audio::kErrorIllType, 0);
  Engine::Get().SetLogarithmicCurve(value != 0);
  return Result(audio::kOk, 1);
}

BOOL BASS_SetVolume(float volume) {
  // Written as a negated range test, so NaN is rejected too.
  if (!(volume >= 0.0f && volume <= 1.0f)) return Result(audio::kErrorIllParam, 0);
  Engine::Get().SetVolume(volume);
  return Result(audio::kOk, 1);
}

float BASS_GetVolume() { return Result(audio::kOk, Engine::Get().volume()); }

BOOL BASS_Pause() {
  if (!Engine::Get().initialised()) return Result(audio::kErrorInit, 0);
  Engine::Get().mixer().SetPaused(true);
  return Result(audio::kOk, 1);
}

BOOL BASS_Start() {
  if (!Engine::Get().initialised()) return Result(audio::kErrorInit, 0);
  Engine::Get().mixer().SetPaused(false);
  return Result(audio::kOk, 1);
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const char* file, QWORD offset, QWORD length, DWORD) {
  // Only whole files from disk are supported.
  if (mem || offset != 0 || length != 0) return Result<HSTREAM>(audio::kErrorIllParam, 0);
  if (!file || !*file) return Result<HSTREAM>(audio::kErrorFileOpen, 0);
  int error = audio::kOk;
  // The file is read and scanned outside the lock: other channels stay usable.
  std::unique_ptr<audio::Mp3Decoder> decoder = audio::Mp3Decoder::Open(file, &error);
  // The decoder's own failure code is recorded.
  if (!decoder) return Result<HSTREAM>(error, 0);
  std::lock_guard lock(registry_mutex);
  DWORD handle = next_handle++;
  Channel& c = registry[handle];
  c.is_source = true;
  c.filename = file;
  c.rate = decoder->sample_rate();
  c.channels = decoder->source_channels();
  c.length_frames = decoder->length_frames();
  c.decoder = std::move(decoder);
  return Result<HSTREAM>(audio::kOk, handle);
}

// The source must still hold its decoder, so a second TempoCreate on the same source fails with
// kErrorHandle.
HSTREAM BASS_FX_TempoCreate(DWORD source, DWORD) {
  std::lock_guard lock(registry_mutex);
  Channel* src = Find(source);
  if (!src || !src->is_source || !src->decoder) return Result<HSTREAM>(audio::kErrorHandle, 0);
  auto stream = std::make_shared<audio::TempoStream>(std::move(src->decoder));
  if (!Engine::Get().mixer().Attach(stream.get())) {
    src->decoder.reset();
    // On a failed attach the source handle is freed as well, so it cannot be used again.
    FreeLocked(source);
    return Result<HSTREAM>(audio::kErrorNoChan, 0);
  }
  DWORD handle = next_handle++;
  Channel& c = registry[handle];
  src = Find(source);  // the map may not move nodes, but stay explicit
  c.partner = source;
  c.stream = stream;
  c.filename = src->filename;
  c.rate = src->rate;
  c.channels = src->channels;
  c.length_frames = src->length_frames;
  // Both halves point at each other and share the stream, so FreeLocked on either one finds the
  // other.
  src->partner = handle;
  src->stream = stream;
  return Result<HSTREAM>(audio::kOk, handle);
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
  std::lock_guard lock(registry_mutex);
  Channel* c = Find(handle);
  if (!c) return Result(audio::kErrorHandle, 0);
  if (!info) return Result(audio::kErrorIllParam, 0);
  info->freq = static_cast<DWORD>(c->rate);
  info->chans = static_cast<DWORD>(c->channels);
  info->flags = c->is_source ? BASS_STREAM_DECODE : 0;
  info->origres = 32;
  // Points into the registry entry; valid until the handle is freed.
  info->filename = c->filename.c_str();
  return Result(audio::kOk, 1);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  std::lock_guard lock(registry_mutex);
  audio::TempoStream* s = FindTempo(handle);
  // FindTempo has already recorded the failure code.
  if (!s) return 0;
  if (!Engine::Get().initialised()) return Result(audio::kErrorInit, 0);
  s->Play(restart != 0);
  return Result(audio::kOk, 1);
}

BOOL BASS_ChannelStop(DWORD handle) {
  std::lock_guard lock(registry_mutex);
  Channel* c = Find(handle);
  if (!c) return Result(audio::kErrorHandle, 0);
  // Stopping a source handle succeeds but does nothing.
  if (c->stream && !c->is_source) c->stream->Stop();
  return Result(audio::kOk, 1);
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  std::lock_guard lock(registry_mutex);
  audio::TempoStream* s = FindTempo(handle);
  // A bad handle reads as stopped, with FindTempo's code recorded.
  if (!s) return BASS_ACTIVE_STOPPED;
  SetLastError(audio::kOk);
  if (!s->IsActive()) return BASS_ACTIVE_STOPPED;
  // Paused is reported only while the mixer as a whole is paused.
  return Engine::Get().mixer().paused() ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
}

BOOL BASS_StreamFree(HSTREAM handle) {
  std::lock_guard lock(registry_mutex);
  if (!Find(handle)) return Result(audio::kErrorHandle, 0);
  FreeLocked(handle);
  return Result(audio::kOk, 1);
}

BOOL BASS_MusicFree(DWORD) { return Result(audio::kOk, 1); }

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
  std::lock_guard lock(registry_mutex);
  audio::TempoStream* s = FindTempo(handle);
  if (!s) return 0;
  // NaN is rejected before it reaches the stream; an unknown attribute gives kErrorIllType.
  if (std::isnan(value)) return Result(audio::kErrorIllParam, 0);
  if (attrib == BASS_ATTRIB_TEMPO) s->SetTempoPercent(value);
  else if (attrib == BASS_ATTRIB_TEMPO_PITCH) s->SetPitchSemitones(value);
  else return Result(audio::kErrorIllType, 0);
  return Result(audio::kOk, 1);
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value) {
  std::lock_guard lock(registry_mutex);
  audio::TempoStream* s = FindTempo(handle);
  if (!s) return 0;
  if (!value) return Result(audio::kErrorIllParam, 0);
  if (attrib == BASS_ATTRIB_TEMPO) *value = s->tempo_percent();
  else if (attrib == BASS_ATTRIB_TEMPO_PITCH) *value = s->pitch_semitones();
  else return Result(audio::kErrorIllType, 0);
  return Result(audio::kOk, 1);
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
  std::lock_guard lock(registry_mutex);
  Channel* c = Find(handle);
  if (!c) return Result(audio::kErrorHandle, kFailedQword);
  if (mode != BASS_POS_BYTE) return Result(audio::kErrorNotAvail, kFailedQword);
  // Works for both halves through the copied length: 1,000,000 frames give 4,000,000 bytes.
  return Result(audio::kOk, static_cast<QWORD>(c->length_frames) * kBytesPerFrame);
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
  std::lock_guard lock(registry_mutex);
  Channel* c = Find(handle);
  if (!c) return Result(audio::kErrorHandle, kFailedQword);
  if (mode != BASS_POS_BYTE) return Result(audio::kErrorNotAvail, kFailedQword);
  // A source not yet paired has no stream and reports position 0; fractional frames are rounded to
  // the nearest.
  double frames = c->stream ? c->stream->position_frames() : 0.0;
  return Result(audio::kOk, static_cast<QWORD>(std::llround(frames)) * kBytesPerFrame);
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD bytes) {
  std::lock_guard lock(registry_mutex);
  Channel* c = Find(handle);
  if (!c) return Result(audio::kErrorHandle, -1.0);
  // Bytes over 4 over the source rate: 176400 bytes at 44100 Hz give 1.0 s.
  return Result(audio::kOk, static_cast<double>(bytes) / kBytesPerFrame / c->rate);
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
  std::lock_guard lock(registry_mutex);
  audio::TempoStream* s = FindTempo(handle);
  if (!s) return kFailedLevel;
  if (!s->IsActive()) return Result(audio::kErrorNoPlay, kFailedLevel);
  // While paused the level is 0 with a success code, not a failure.
  if (Engine::Get().mixer().paused()) return Result(audio::kOk, DWORD{0});
  // Left level in the low 16 bits, right in the high: left 100 and right 200 give 0x00C80064.
  return Result(audio::kOk, static_cast<DWORD>(s->level_left()) |
                                (static_cast<DWORD>(s->level_right()) << 16));
}

int BASS_ErrorGetCode() { return audio::LastError(); }

audio::TempoStream* audio::FindTempoStream(DWORD handle) {
  std::lock_guard lock(registry_mutex);
  Channel* c = Find(handle);
  // A source handle gives null; the pointer is used after the lock is released.
  return c && !c->is_source ? c->stream.get() : nullptr;
}

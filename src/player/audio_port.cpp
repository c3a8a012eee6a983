/*
 * Maps BassAudioPort onto BASS calls by stream handle. A stream is a decoding source wrapped in a
 * tempo stream. Creation returns 0 on failure, the others return false, and lastError gives the
 * BASS error code.
 */
#include "audio_port.h"

#include "audio/bass_api.h"

uint32_t BassAudioPort::createStream(const std::string& file) {
  // The source must be a decoding channel so that the tempo stream can pull its data.
  const HSTREAM source = BASS_StreamCreateFile(0, file.c_str(), 0, 0, BASS_STREAM_DECODE);
  if (source == 0) return 0;
  // FREESOURCE ties the source's lifetime to the returned tempo stream.
  return BASS_FX_TempoCreate(source, BASS_FX_FREESOURCE);
}

bool BassAudioPort::channelGetInfo(uint32_t stream) {
  BASS_CHANNELINFO info;
  return BASS_ChannelGetInfo(stream, &info) != 0;
}

bool BassAudioPort::channelPlay(uint32_t stream) { return BASS_ChannelPlay(stream, 1) != 0; }
bool BassAudioPort::channelStop(uint32_t stream) { return BASS_ChannelStop(stream) != 0; }

bool BassAudioPort::streamFree(uint32_t stream) {
  // Only the stream free decides the result; the music free on the same handle is also attempted,
  // and its result is ignored.
  const bool ok = BASS_StreamFree(stream) != 0;
  BASS_MusicFree(stream);
  return ok;
}

bool BassAudioPort::pauseAll() { return BASS_Pause() != 0; }
bool BassAudioPort::startAll() { return BASS_Start() != 0; }

void BassAudioPort::setVolume(float volume) {
  // Selects the logarithmic volume curve before each volume change.
  BASS_SetConfig(BASS_CONFIG_CURVE_VOL, 1);
  BASS_SetVolume(volume);
}

void BassAudioPort::setTempo(uint32_t stream, float percentChange) {
  BASS_ChannelSetAttribute(stream, BASS_ATTRIB_TEMPO, percentChange);
}

void BassAudioPort::setPitch(uint32_t stream, float semitones) {
  BASS_ChannelSetAttribute(stream, BASS_ATTRIB_TEMPO_PITCH, semitones);
}

double BassAudioPort::lengthSeconds(uint32_t stream) {
  // Converts the length in bytes to seconds.
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
}

double BassAudioPort::positionSeconds(uint32_t stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

uint32_t BassAudioPort::level(uint32_t stream) { return BASS_ChannelGetLevel(stream); }
int BassAudioPort::lastError() { return BASS_ErrorGetCode(); }

// Stand-ins for the player's audio layer, clock and play log: they record
// what the player asked for and answer as the test sets them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio_port.h"
#include "clock.h"
#include "play_log.h"

// Handles are numbered from 1 by next; live holds the one open stream, 0 meaning none, and channel
// calls succeed only for that handle.
struct FakeAudio final : AudioPort {
  // What the next calls answer.
  bool openFails = false, playFails = false;
  double length = 200.0, position = 0.0;
  // Two 16-bit channel levels, 0x4000 each.
  uint32_t peak = 0x40004000;
  // What happened.
  uint32_t next = 1, live = 0;
  std::vector<std::string> calls;
  std::vector<float> tempos, pitches, volumes;
  int error = 0;

  uint32_t createStream(const std::string& file) override {
    calls.push_back("create " + file);
    // A failed open sets error 2 and returns handle 0, which the later channel calls reject.
    if (openFails) { error = 2; return 0; }
    error = 0;
    return live = next++;
  }
  // Each call sets error to 0 on success or to its own code on failure, and lastError returns it.
  bool channelGetInfo(uint32_t s) override { return ok(s != 0 && s == live, 5); }
  bool channelPlay(uint32_t s) override { calls.push_back("play"); return ok(!playFails && s == live, 9); }
  bool channelStop(uint32_t s) override { calls.push_back("stop"); return ok(s == live, 5); }
  bool streamFree(uint32_t s) override {
    calls.push_back("free");
    // Freeing succeeds only for the live, non-zero handle and clears live, so tests can check that
    // the stream was released.
    const bool was = s == live && s != 0;
    if (was) live = 0;
    return ok(was, 5);
  }
  bool pauseAll() override { calls.push_back("pause"); return ok(true, 0); }
  bool startAll() override { calls.push_back("start"); return ok(true, 0); }
  void setVolume(float v) override { volumes.push_back(v); }
  void setTempo(uint32_t, float t) override { tempos.push_back(t); }
  void setPitch(uint32_t, float p) override { pitches.push_back(p); }
  double lengthSeconds(uint32_t) override { return length; }
  double positionSeconds(uint32_t) override { return position; }
  // A handle that is not live gets 0xFFFFFFFF with error 24.
  uint32_t level(uint32_t s) override { return ok(s == live, 24) ? peak : 0xFFFFFFFF; }
  int lastError() override { return error; }

 private:
  bool ok(bool good, int code) {
    error = good ? 0 : code;
    return good;
  }
};

struct FakeClock final : Clock {
  // Tests move the clock by assigning time.
  QDateTime time{QDate(2026, 12, 12), QTime(20, 0, 0)};
  QDateTime now() const override { return time; }
};

struct MemoryLog final : PlayLog {
  struct Row { PlayLogStart start; QString ende, dauer; };
  std::map<uint32_t, Row> rows;
  uint32_t start(const PlayLogStart& r) override {
    // Rows are numbered from 1 in insertion order, so rows[1] is the first play.
    const uint32_t recno = uint32_t(rows.size() + 1);
    rows[recno] = {r, {}, {}};
    return recno;
  }
  void complete(uint32_t recno, const QString& ende, const QString& dauer) override {
    // operator[] creates an empty row for a number not yet started.
    rows[recno].ende = ende;
    rows[recno].dauer = dauer;
  }
};

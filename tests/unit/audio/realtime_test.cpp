// The audio thread's discipline: rendering never allocates, whatever the
// tempo and pitch changes, restarts, pauses and ends it meets once a stream
// exists. Counts the C++ allocations (SoundTouch) and, in builds without a
// sanitizer (which owns malloc then), the C allocations (libmpg123) made
// while the mixer renders.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio_fixtures.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return __libc_realloc(p, size);
}
}
#define COUNTED_BY_MALLOC 1
#endif

void* operator new(std::size_t size) {
#ifndef COUNTED_BY_MALLOC
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
#endif
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace audio_test;

void RenderCounted(double seconds) {
  Samples out(static_cast<size_t>(seconds * 44100) * 2);
  counting = true;
  for (size_t done = 0; done + 1024 <= out.size() / 2; done += 512)
    audio::Engine::Get().RenderOffline(out.data() + done * 2, 512);
  counting = false;
}

TEST(RealtimeTest, RenderingNeverAllocates) {
  TempDir dir;
  ASSERT_TRUE(MakeMp3(dir.File("a.mp3"), "synth 3 sine 440 gain -6"));
  ASSERT_TRUE(MakeMp3(dir.File("b.mp3"), "synth 3 sine 330 gain -6", 22050, 1));
  ASSERT_EQ(audio::Engine::Get().InitOffline(), audio::kOk);
  // The counter sees allocations: opening a file makes plenty.
  counting = true;
  HSTREAM probe = BASS_StreamCreateFile(0, dir.File("a.mp3").c_str(), 0, 0, 0);
  counting = false;
  ASSERT_GT(allocations.load(), 0);
  BASS_StreamFree(probe);
  HSTREAM a = BASS_FX_TempoCreate(BASS_StreamCreateFile(0, dir.File("a.mp3").c_str(), 0, 0, 0), 0);
  HSTREAM b = BASS_FX_TempoCreate(BASS_StreamCreateFile(0, dir.File("b.mp3").c_str(), 0, 0, 0), 0);
  ASSERT_TRUE(a && b);
  BASS_ChannelPlay(a, 1);
  BASS_ChannelPlay(b, 1);
  allocations = 0;
  RenderCounted(0.5);
  const float settings[][2] = {{5, 0}, {-90, 12}, {400, -12}, {-5, 6}, {0, -6}, {50, 3}};
  for (const auto& [tempo, pitch] : settings) {
    BASS_ChannelSetAttribute(a, BASS_ATTRIB_TEMPO, tempo);
    BASS_ChannelSetAttribute(a, BASS_ATTRIB_TEMPO_PITCH, pitch);
    BASS_ChannelSetAttribute(b, BASS_ATTRIB_TEMPO, -tempo / 10);
    BASS_ChannelSetAttribute(b, BASS_ATTRIB_TEMPO_PITCH, -pitch);
    RenderCounted(0.3);
  }
  BASS_Pause();
  RenderCounted(0.1);
  BASS_Start();
  BASS_ChannelPlay(a, 1);
  RenderCounted(4.0);  // restart, then both to their ends
  EXPECT_EQ(allocations.load(), 0);
  BASS_Free();
}

}  // namespace

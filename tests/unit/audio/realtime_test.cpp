// The audio thread's discipline: rendering never allocates, whatever the
// tempo and pitch changes, restarts, pauses and ends it meets once a stream
// exists, and it never waits for the thread that changes the settings.
// Counts the C++ allocations (SoundTouch) and, in builds without a
// sanitizer (which owns malloc then), the C allocations (libmpg123,
// libsamplerate) made while the mixer renders.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio/tempo_stream.h"
#include "audio_fixtures.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
// Counts on one thread only (the stand-in for the device's callback thread).
thread_local bool counting_this_thread = false;

bool Counted() { return counting.load(std::memory_order_relaxed) || counting_this_thread; }
}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
  if (Counted()) allocations.fetch_add(1);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  if (Counted()) allocations.fetch_add(1);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  if (Counted()) allocations.fetch_add(1);
  return __libc_realloc(p, size);
}
}
#define COUNTED_BY_MALLOC 1
#endif

void* operator new(std::size_t size) {
#ifndef COUNTED_BY_MALLOC
  if (Counted()) allocations.fetch_add(1);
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

// A control thread that is descheduled in the middle of a change must not
// hold up the callback, nor leave it a half-made change to finish (which
// would allocate). The control thread is frozen by a signal at random
// moments of a burst of tempo and pitch changes; each time, the render
// thread must go on delivering buffers, and it must never allocate.
std::atomic<bool> frozen{false};
std::atomic<bool> thaw{false};

void Freeze(int) {
  frozen.store(true);
  while (!thaw.load()) {
    timespec pause{0, 200000};
    nanosleep(&pause, nullptr);
  }
  frozen.store(false);
}

// Waits (bounded: a stuck thread fails the test instead of hanging it).
template <typename Condition>
bool WaitFor(Condition done) {
  for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return done();
}

TEST(RealtimeTest, AFrozenControlThreadNeitherStallsNorBurdensTheRender) {
  TempDir dir;
  ASSERT_TRUE(MakeMp3(dir.File("a.mp3"), "synth 4 sine 440 gain -6", 48000));
  ASSERT_EQ(audio::Engine::Get().InitOffline(), audio::kOk);
  HSTREAM h = BASS_FX_TempoCreate(BASS_StreamCreateFile(0, dir.File("a.mp3").c_str(), 0, 0, 0), 0);
  ASSERT_TRUE(h);
  BASS_ChannelPlay(h, 1);
  // The render thread restarts the stream through the stream itself: the
  // operations' own lock may be held by the frozen thread.
  audio::TempoStream* stream = audio::FindTempoStream(h);

  allocations = 0;
  std::atomic<bool> running{true};
  std::atomic<int> buffers{0};
  std::thread render([&] {
    std::vector<float> out(2 * 512);
    counting_this_thread = true;
    while (running.load()) {
      audio::Engine::Get().RenderOffline(out.data(), 512);
      buffers.fetch_add(1);
      // Restart before the end, so that there is always music to stretch.
      if (buffers.load() % 200 == 0) stream->Play(true);
      std::this_thread::sleep_for(std::chrono::microseconds(300));  // a device's pace, sped up
    }
    counting_this_thread = false;
  });
  std::thread control([&] {
    for (int i = 0; running.load(); ++i) {
      BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO_PITCH, static_cast<float>(i % 13 - 6));
      BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, static_cast<float>(i % 21 - 10));
    }
  });

  struct sigaction freeze {}, previous {};
  freeze.sa_handler = Freeze;
  freeze.sa_flags = SA_RESTART;
  sigemptyset(&freeze.sa_mask);
  sigaction(SIGUSR1, &freeze, &previous);
  std::mt19937 random(11);
  int stalls = 0, freezes = 0;
  for (int i = 0; i < 300 && stalls == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
    thaw = false;
    pthread_kill(control.native_handle(), SIGUSR1);
    if (!WaitFor([] { return frozen.load(); })) break;
    ++freezes;
    int before = buffers.load();
    if (!WaitFor([&] { return buffers.load() >= before + 3; })) ++stalls;
    thaw = true;
    if (!WaitFor([] { return !frozen.load(); })) break;
  }
  running = false;
  thaw = true;
  control.join();
  render.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(stalls, 0) << "the render waited for the frozen control thread";
  EXPECT_EQ(freezes, 300);
  EXPECT_EQ(allocations.load(), 0) << "the render thread allocated";
  BASS_Free();
}

}  // namespace

/*
 * Builds one LibraryVersion report for each audio library. Each report compares the version
 * compiled in with the version queried at run time, under that library's own compatibility rule.
 */
#include "versions.h"

#include <SDL.h>
#include <SoundTouch.h>
#include <dlfcn.h>
#include <mpg123.h>

namespace audio {
namespace {

std::string Dotted(unsigned major, unsigned minor, unsigned patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

LibraryVersion OutputLibraryVersion() {
  SDL_version built;
  SDL_VERSION(&built);
  SDL_version running;
  SDL_GetVersion(&running);
  LibraryVersion v;
  v.name = "libSDL2";
  v.role = "audio output";
  v.built = Dotted(built.major, built.minor, built.patch);
  v.running = Dotted(running.major, running.minor, running.patch);
  v.required = std::to_string(built.major) + "." + std::to_string(built.minor) + " or later " +
               std::to_string(built.major) + ".x";
  // Patch 0 on the built side lets any patch of the built minor pass: built 2.26.3 accepts a
  // running 2.26.0 or 2.30.1, but not 2.25.9 or 3.0.
  v.ok = running.major == built.major &&
         SDL_VERSIONNUM(running.major, running.minor, running.patch) >=
             SDL_VERSIONNUM(built.major, built.minor, 0);
  return v;
}

LibraryVersion DecoderLibraryVersion() {
  LibraryVersion v;
  v.name = "libmpg123";
  v.role = "MP3 decoding";
  // The header names its release only in a comment; the interface number
  // identifies what the layer was written against.
  v.built = "API " + std::to_string(MPG123_API_VERSION);
  v.required = "1.x";
  using DistVersion = const char* (*)(unsigned*, unsigned*, unsigned*);
  // Looking the function up by name means the program does not need the symbol at link time; a
  // null result takes the fallback branch.
  auto dist = reinterpret_cast<DistVersion>(dlsym(RTLD_DEFAULT, "mpg123_distversion"));
  if (dist) {
    unsigned major = 0, minor = 0, patch = 0;
    dist(&major, &minor, &patch);
    v.running = Dotted(major, minor, patch);
    v.ok = major == 1;
  } else {
    v.running = "1.x before 1.32";
    v.ok = true;
  }
  return v;
}

LibraryVersion TempoLibraryVersion() {
  const unsigned built = SOUNDTOUCH_VERSION_ID;  // e.g. 20302 for 2.3.2
  const unsigned running = soundtouch::SoundTouch::getVersionId();
  LibraryVersion v;
  v.name = "libSoundTouch";
  v.role = "tempo and pitch";
  v.built = SOUNDTOUCH_VERSION;
  v.running = soundtouch::SoundTouch::getVersionString();
  v.required = std::to_string(built / 10000) + "." + std::to_string(built / 100 % 100);
  // Dividing by 100 drops the patch. Built 20302 and running 20305 both give 203 and pass, while
  // 20401 gives 204 and fails; required then reads "2.3".
  v.ok = running / 100 == built / 100;
  return v;
}

}  // namespace audio

// The audio libraries this layer loads, the version each was built against,
// the version found at run time, and whether the two fit together.
//
// Rules: SDL2 keeps its interface within a major version, so any run-time
// 2.x at least as new as the build passes. SoundTouch is a C++ library whose
// classes may change between minor versions, so major and minor must match
// the build (the patch level may differ). libmpg123 keeps its interface
// within major version 1; a library older than 1.32 cannot tell its version
// at run time and passes on its soname alone.
#pragma once

#include <string>
#include <vector>

namespace audio {

struct LibraryVersion {
  std::string name;      // the library's file name stem, e.g. "libSDL2"
  std::string role;      // what the layer uses it for
  std::string built;     // version the layer was compiled against
  std::string running;   // version found at run time
  std::string required;  // the rule in a few words, e.g. "2.26 or later 2.x"
  bool ok = false;
};

LibraryVersion OutputLibraryVersion();   // SDL2
LibraryVersion DecoderLibraryVersion();  // libmpg123
LibraryVersion TempoLibraryVersion();    // SoundTouch

}  // namespace audio

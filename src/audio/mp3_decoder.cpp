/*
 * Open reads the whole file into memory, refuses files whose leading bytes mark another audio
 * format, and gives mpg123 read and seek callbacks over that in-memory copy instead of the file.
 * The handle may output only 32-bit float, mono or stereo, at the rates mpg123 lists, and is
 * scanned once for its exact length. Read pulls float samples into scratch_ and writes them out as
 * interleaved stereo, copying stereo and doubling mono. Rewind seeks to the start and clears the
 * end flag. The Memory struct is shared with the callbacks, which advance its pos as mpg123 reads.
 */
#include "mp3_decoder.h"

#include <mpg123.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "error_codes.h"

namespace audio {
namespace {

// Larger files are surely not songs; refusing them keeps memory bounded.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

mpg123_ssize_t MemoryRead(void* handle, void* buffer, size_t count) {
  auto* m = static_cast<Mp3Decoder::Memory*>(handle);
  // Clamping to the bytes left stops at the buffer's end: with 10000 bytes, pos 9000 and count
  // 4096, 1000 bytes are copied, and at pos == size it returns 0.
  size_t n = std::min(count, m->bytes.size() - m->pos);
  std::memcpy(buffer, m->bytes.data() + m->pos, n);
  m->pos += n;
  return static_cast<mpg123_ssize_t>(n);
}

off_t MemorySeek(void* handle, off_t offset, int whence) {
  auto* m = static_cast<Mp3Decoder::Memory*>(handle);
  off_t base = whence == SEEK_SET   ? 0
               : whence == SEEK_CUR ? static_cast<off_t>(m->pos)
                                    : static_cast<off_t>(m->bytes.size());
  // Example: 1000 bytes, SEEK_END, offset -200 gives 800; a target outside 0..size returns -1 and
  // leaves pos unchanged.
  off_t target = base + offset;
  if (target < 0 || target > static_cast<off_t>(m->bytes.size())) return -1;
  m->pos = static_cast<size_t>(target);
  return target;
}

bool StartsWith(const std::vector<unsigned char>& b, const char* magic, size_t at = 0) {
  size_t n = std::strlen(magic);
  // The size check comes first, so a file shorter than the signature is never compared past its
  // end; `at` lets "ftyp" match at offset 4.
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// Audio files of other formats, recognised by their signature.
bool IsOtherAudioFormat(const std::vector<unsigned char>& b) {
  return StartsWith(b, "RIFF") || StartsWith(b, "fLaC") || StartsWith(b, "OggS") ||
         StartsWith(b, "FORM") || StartsWith(b, "MThd") || StartsWith(b, "wvpk") ||
         StartsWith(b, "MAC ") || StartsWith(b, "ftyp", 4) || StartsWith(b, ".snd") ||
         StartsWith(b, "0&\xB2\x75");  // ASF / WMA
}

int ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kErrorFileOpen;
  // Checked before the size, so a directory reports kErrorNotFile rather than a size error.
  if (!S_ISREG(st.st_mode)) return kErrorNotFile;
  if (st.st_size == 0) return kErrorEmpty;
  if (st.st_size > kMaxFileBytes) return kErrorMem;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return kErrorFileOpen;
  bytes->resize(static_cast<size_t>(st.st_size));
  size_t got = std::fread(bytes->data(), 1, bytes->size(), f);
  std::fclose(f);
  bytes->resize(got);  // a file that shrank meanwhile keeps what was read
  if (got == 0) return kErrorEmpty;
  return kOk;
}

void InitLibraryOnce() {
  static std::once_flag once;
  // call_once runs mpg123_init once, even when several threads open files at the same time.
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(const std::string& path, int* error) {
  InitLibraryOnce();
  // Held by unique_ptr, so each early return frees the buffer, and the destructor closes the
  // handle if one was made.
  std::unique_ptr<Mp3Decoder> d(new Mp3Decoder);
  d->path_ = path;
  if (int code = ReadWholeFile(path, &d->memory_.bytes); code != kOk) {
    *error = code;
    return nullptr;
  }
  if (IsOtherAudioFormat(d->memory_.bytes)) {
    *error = kErrorFileForm;
    return nullptr;
  }

  int err = MPG123_OK;
  d->handle_ = mpg123_new(nullptr, &err);
  if (!d->handle_) {
    *error = kErrorMem;
    return nullptr;
  }
  mpg123_handle* h = d->handle_;
  // Tags are read elsewhere; skipping them keeps the decoder from allocating
  // on the audio thread. A stream whose format changes midway is cut there.
  mpg123_param(h, MPG123_ADD_FLAGS,
               MPG123_QUIET | MPG123_SKIP_ID3V2 | MPG123_NO_FRANKENSTEIN | MPG123_GAPLESS, 0.0);
  // All formats are cleared, then only float output is allowed back, so Read can treat every
  // decoded byte as a float.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (size_t i = 0; i < rate_count; ++i)
    mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

  // The handle keeps a pointer to memory_, which stays put because the decoder lives on the heap
  // and cannot be copied.
  if (mpg123_replace_reader_handle(h, MemoryRead, MemorySeek, nullptr) != MPG123_OK ||
      mpg123_open_handle(h, &d->memory_) != MPG123_OK) {
    *error = kErrorNotAudio;
    return nullptr;
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_scan(h) != MPG123_OK ||
      mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
    *error = kErrorNotAudio;
    return nullptr;
  }
  off_t length = mpg123_length(h);
  // Only one or two channels are accepted, because Read either copies stereo or doubles mono.
  if (length <= 0 || rate <= 0 || channels < 1 || channels > 2) {
    *error = kErrorNotAudio;
    return nullptr;
  }
  d->rate_ = static_cast<int>(rate);
  d->channels_ = channels;
  d->length_frames_ = length;
  // Sized for kMaxReadFrames stereo floats, the most one Read asks for, so Read never allocates.
  d->scratch_.resize(static_cast<size_t>(kMaxReadFrames) * 2);
  // The scan moved the read position; this puts it back at the first frame.
  d->Rewind();
  *error = kOk;
  return d;
}

Mp3Decoder::~Mp3Decoder() {
  if (handle_) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
}

void Mp3Decoder::Rewind() {
  mpg123_seek(handle_, 0, SEEK_SET);
  ended_ = false;
}

int Mp3Decoder::Read(float* out, int max_frames) {
  max_frames = std::min(max_frames, kMaxReadFrames);
  int frames = 0;
  int empty_reads = 0;
  while (frames < max_frames && !ended_) {
    // In bytes: 4096 stereo frames ask for 4096 × 2 × 4 = 32768 bytes.
    size_t want = static_cast<size_t>(max_frames - frames) * channels_ * sizeof(float);
    size_t done = 0;
    int rc = mpg123_read(handle_, reinterpret_cast<unsigned char*>(scratch_.data()), want, &done);
    // Whole frames only: 8192 bytes of mono give 2048 frames.
    int got = static_cast<int>(done / (sizeof(float) * channels_));
    const float* in = scratch_.data();
    float* o = out + static_cast<size_t>(frames) * 2;
    if (channels_ == 2) {
      std::memcpy(o, in, static_cast<size_t>(got) * 2 * sizeof(float));
    } else {
      for (int i = 0; i < got; ++i) o[2 * i] = o[2 * i + 1] = in[i];
    }
    frames += got;
    // After a format change, the new channel count is taken up so later reads split the bytes
    // correctly, and reading goes on.
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      if (mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK &&
          channels >= 1 && channels <= 2)
        channels_ = channels;
      continue;
    }
    // Any other return code ends the audio; more than eight OK reads that yield no bytes in one
    // call also end it, so the loop cannot spin forever.
    if (rc != MPG123_OK) ended_ = true;  // done, or damage it cannot get past
    else if (done == 0 && ++empty_reads > 8) ended_ = true;
  }
  return frames;
}

}  // namespace audio

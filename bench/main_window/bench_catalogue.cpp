#include "bench_catalogue.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "catalogue/data_folder.h"
#include "dbase/table.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

const char* const kFirst[] = {"Lighthouse", "Prairie", "Blue Ridge", "Sunday", "Lantern", "River Road",
                              "Moonlight", "Cotton", "Silver", "Railroad", "Harvest", "Canyon", "Whistle",
                              "Meadow", "Copper", "Starlight", "Tumbleweed", "Orchard", "Juniper"};
const char* const kSecond[] = {"Patter", "Swing", "Hoedown", "Shuffle", "Waltz", "Boogie", "Rag",
                               "Reel", "Stomp", "Breakdown", "Two Step", "Blues", "Jig"};
const char* const kLabels[] = {"PMX", "QRS", "LVT", "NRW", "BLD", "CTN", "HRV", "MDW", "SLV", "WHS", "ACR"};
const char* const kArtists[] = {"Promenix Demo Band", "Promenix Demo Singers", "Square Notes",
                                "The Circle Eight", "Allemande Brass", "Grand Square Strings"};
const char* const kLevels[] = {"MS", "PLUS", "A1", "A2", "C1"};

template <size_t N>
const char* pick(const char* const (&words)[N], unsigned n) {
  return words[n % N];
}

// A scrambled number, so that the orders by title, record name, artist and
// level each differ from the running numbers.
unsigned scramble(int nr) { return unsigned(nr) * 2654435761u >> 7; }

std::string title(int nr) {
  const unsigned h = scramble(nr);
  return std::string(pick(kFirst, h)) + " " + pick(kSecond, h / 19) + " " + std::to_string(nr);
}

// A lyrics document as a word processor writes it: a bold centred title and
// lines of calls, about `bytes` long.
std::string lyrics(const std::string& name, size_t bytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\qc\\b\\f0\\fs28 " + name + "\\b0\\par\r\n\\pard\\fs24\\par\r\n";
  static const char* const kCalls[] = {
      "Heads promenade halfway, down the middle and square thru four hands around,",
      "Swing thru, boys run right, ferris wheel, centers pass thru, touch a quarter,",
      "Walk around the corner, see-saw your own, allemande left and weave the ring,",
      "Swing the corner lady and promenade her home: Gr\\'fc\\'dfe from the caller!"};
  for (int i = 0; rtf.size() + 3 < bytes; ++i) rtf += std::string(i % 8 == 7 ? "\\par\r\n" : "") + kCalls[i % 4] + "\\par\r\n";
  return rtf + "}\r\n";
}

// Whole frames of a 128 kbit/s CBR MPEG-1 Layer III header (44.1 kHz, no
// padding: 417 bytes a frame), lasting about `seconds`.
std::string frames(int seconds) {
  std::string frame(417, '\0');
  frame.replace(0, 4, "\xFF\xFB\x90\x00", 4);
  const int count = seconds * 128000 / 8 / 417 + 1;
  std::string audio;
  audio.reserve(frame.size() * size_t(count));
  for (int i = 0; i < count; ++i) audio += frame;
  return audio;
}

void bigEndian(std::string& out, uint32_t v, int shift = 8) {
  for (int i = 3; i >= 0; --i) out += char((v >> (i * shift)) & ((1u << shift) - 1));
}

// An ID3v2.3 tag with a title frame and a cover picture of `pictureBytes`
// (a JPEG's first bytes, then noise: a picture compresses no better).
std::string id3v2Tag(const std::string& songTitle, size_t pictureBytes) {
  std::string body;
  const std::string text = std::string(1, '\0') + songTitle;
  body += "TIT2";
  bigEndian(body, uint32_t(text.size()));
  body += std::string(2, '\0') + text;
  std::string picture = std::string("\0image/jpeg\0\x03\0", 14) + "\xFF\xD8\xFF\xE0";
  std::mt19937 noise(7);
  while (picture.size() < pictureBytes + 14) picture += char(noise());
  body += "APIC";
  bigEndian(body, uint32_t(picture.size()));
  body += std::string(2, '\0') + picture;
  std::string tag("ID3\x03\x00\x00", 6);
  bigEndian(tag, uint32_t(body.size()), 7);  // syncsafe
  return tag + body;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write");
}

// `link` names `original`: a hard link, or a copy where there are none.
void linkFile(const fs::path& original, const fs::path& link) {
  std::error_code ec;
  fs::create_hard_link(original, link, ec);
  if (ec && !fs::copy_file(original, link, fs::copy_options::overwrite_existing, ec))
    throw std::runtime_error(link.string() + ": cannot write: " + ec.message());
}

bool isHeavy(int nr) { return nr >= kHeavyFirst && nr <= kHeavyLast; }

}  // namespace

std::string benchRecordName(int nr) {
  const unsigned h = scramble(nr * 31 + 5);
  char code[16];
  std::snprintf(code, sizeof code, "%s%04u ", pick(kLabels, h), h / 11 % 10000);
  return code + title(nr);
}

void writeBenchInstallation(const std::string& folder, int songs) {
  const fs::path root(folder);
  fs::create_directories(root / "music");
  fs::copy_file(PROMENIX_SOURCE_DIR "/data/promenix.ini", root / "promenix.ini",
                fs::copy_options::overwrite_existing);
  const std::string data = (root / "data").string();
  catalogue::createDataFolder(data);

  // The originals of the hard links lie beside the music folder, not in it.
  const fs::path shortSong = root / "bench-short.mp3", longSong = root / "bench-long.mp3";
  writeFile(shortSong, frames(1));
  writeFile(longSong, id3v2Tag("Five minutes", 200 * 1024) + frames(300));

  auto t = dbase::Table::open(data, "records.dbf", /*readOnly=*/false, /*exclusive=*/true);
  for (int nr = 1; nr <= songs; ++nr) {
    const unsigned h = scramble(nr * 7 + 3);
    const int seconds = isHeavy(nr) ? 300 : 90 + int(h % 240);
    char dauer[16];
    std::snprintf(dauer, sizeof dauer, "00:%02d:%02d", seconds / 60, seconds % 60);
    const std::string name = benchRecordName(nr);
    t->append();
    t->setInteger("LFD_NR", nr);
    t->setText("TITEL", title(nr));
    t->setText("DAUER", dauer);
    t->setText("LEVEL", pick(kLevels, h / 3));
    t->setText("INTERPRETE", pick(kArtists, h / 17));
    t->setText("BSTNR", std::string(pick(kLabels, h / 5)) + " " + std::to_string(100 + h % 900));
    t->setText("BEMERKUNGE", h % 3 == 0 ? "singing call" : "patter");
    t->setText("RECORDNAME", name);
    t->setMemo("MODULE", lyrics(title(nr), isHeavy(nr) ? 10 * 1024 : 400));
    t->post();
    linkFile(isHeavy(nr) ? longSong : shortSong, root / "music" / (name + ".mp3"));
  }
  t->flush();
}

}  // namespace bench

/*
 * Fills a new data folder's song table with generated songs and gives each one an MP3 file in the
 * music folder. Titles, levels, artists and lengths come from the song's number through fixed word
 * lists, so the same count always gives the same catalogue. One silent MP3 is written first, and
 * every song's file is a hard link to it. After the first failed link, the remaining songs get
 * copies instead.
 */
#include "song_generator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "data_folder.h"
#include "dbase/table.h"

namespace catalogue {

namespace fs = std::filesystem;

namespace {

const char* const kFirst[] = {"Lighthouse", "Prairie", "Blue Ridge", "Sunday", "Lantern", "River Road",
                              "Moonlight", "Cotton", "Silver", "Railroad", "Harvest", "Canyon",
                              "Whistle", "Meadow", "Copper", "Starlight", "Tumbleweed"};
const char* const kSecond[] = {"Patter", "Swing", "Hoedown", "Shuffle", "Waltz", "Boogie", "Rag",
                               "Reel", "Stomp", "Breakdown", "Two-Step", "Blues", "Jig"};
const char* const kArtists[] = {"Promenix Demo Band", "Promenix Demo Singers", "Square Notes",
                                "The Circle Eight", "Allemande Brass"};
const char* const kLevels[] = {"MS", "PLUS", "A1", "A2", "C1"};

// Chooses a word by taking n modulo the list's length, so any non-negative n lands on an entry.
template <size_t N>
const char* pick(const char* const (&words)[N], int n) {
  return words[static_cast<size_t>(n) % N];
}

// For example, number 1 takes kFirst[7] and kSecond[3], which gives "Cotton Shuffle 1".
std::string title(int number) {
  return std::string(pick(kFirst, number * 7)) + " " + pick(kSecond, number * 3 + number / 17) + " " +
         std::to_string(number);
}

}  // namespace

std::string generatedRecordName(int number) {
  char prefix[16];
  // The zero-padded five-digit number makes the names sort like the running numbers, so song 1
  // becomes "GEN00001 Cotton Shuffle 1".
  std::snprintf(prefix, sizeof prefix, "GEN%05d ", number);
  return prefix + title(number);
}

std::string silentMp3(int frames) {
  // Header: sync, MPEG-1, Layer III, no CRC; 32 kbit/s, 44.1 kHz, no
  // padding; mono. 144 * 32000 / 44100 = 104 bytes a frame. The 17 bytes of
  // side information and the main data are zero: no coded bits, silence.
  std::string frame(104, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';
  frame[2] = '\x10';
  frame[3] = '\xC0';
  std::string file;
  file.reserve(frame.size() * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) file += frame;
  return file;
}

void generateSongs(const std::string& dataFolder, int count, const std::string& musicFolder) {
  if (count < 0 || count > kMaxGeneratedSongs)
    throw std::runtime_error("the number of songs must be 0 to " + std::to_string(kMaxGeneratedSongs));
  std::error_code ec;
  fs::create_directories(musicFolder, ec);
  if (ec) throw std::runtime_error(musicFolder + ": cannot create the music folder: " + ec.message());

  // The one real file every song's name links to; it is named like no song.
  const fs::path original = fs::path(musicFolder) / ".silent.mp3";
  {
    // The file is truncated and rewritten on every run, and a failed flush throws before any table
    // is touched.
    std::ofstream out(original, std::ios::binary | std::ios::trunc);
    out << silentMp3();
    if (!out.flush()) throw std::runtime_error(original.string() + ": cannot write");
  }

  createDataFolder(dataFolder);
  auto songs = dbase::Table::open(dataFolder, "records.dbf", false, true);
  bool links = true;
  for (int n = 1; n <= count; ++n) {
    const std::string name = generatedRecordName(n);
    // Lengths run from 120 to 299 seconds. For example, song 1 gets 120 + 37 = 157 s, which is
    // written as "00:02:37".
    const int seconds = 120 + (n * 37) % 180;
    char dauer[16];
    std::snprintf(dauer, sizeof dauer, "00:%02d:%02d", seconds / 60, seconds % 60);
    songs->append();
    songs->setInteger("LFD_NR", n);
    songs->setText("TITEL", title(n));
    songs->setText("DAUER", dauer);
    // Each level lasts for three consecutive numbers and each artist for five, so song 1 gets
    // "MS".
    songs->setText("LEVEL", pick(kLevels, n / 3));
    songs->setText("INTERPRETE", pick(kArtists, n / 5));
    songs->setText("BSTNR", "GEN-" + std::to_string(n));
    songs->setText("RECORDNAME", name);
    songs->setMemo("MODULE", "Lyrics not available\r");
    songs->post();

    const fs::path mp3 = fs::path(musicFolder) / (name + ".mp3");
    // An earlier file of this name is removed first, because a hard link cannot be created over an
    // existing file.
    fs::remove(mp3, ec);
    if (links) {
      fs::create_hard_link(original, mp3, ec);
      // Once one link fails, `links` stays false, so every later song is copied rather than linked
      // again.
      if (ec) links = false;
    }
    // Each row is posted before its file is written, so a failing file leaves the rows before it,
    // and its own row, in the table.
    if (!links && !fs::copy_file(original, mp3, fs::copy_options::overwrite_existing, ec))
      throw std::runtime_error(mp3.string() + ": cannot write: " + ec.message());
  }
  songs->flush();
}

}  // namespace catalogue

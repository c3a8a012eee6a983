/*
 * Checks IniFile reading and byte-exact writing against small files in a per-test temporary
 * folder. TempIni writes the starting text in binary mode, exposes the raw bytes after a write,
 * and deletes the folder when the test ends.
 */
#include "ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct TempIni {
  // The random seed plus the test name keeps each test's folder apart from the others within a
  // run.
  fs::path dir = fs::temp_directory_path() /
                 ("promenix_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "promenix.ini";
  explicit TempIni(const std::string& text) {
    fs::create_directories(dir);
    // Binary mode keeps \r\n exactly as given, which the byte comparisons depend on.
    std::ofstream(file, std::ios::binary) << text;
  }
  ~TempIni() { fs::remove_all(dir); }
  std::string bytes() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

}  // namespace

// Section and key names ignore case, and values lose surrounding blanks and one pair of quotes. A
// line starting with ; is not a key, even though it contains '='.
TEST(IniFile, ReadsIgnoringCaseTrimsAndUnquotes) {
  TempIni t("; comment=not a key\r\n[Init]\r\nTitel = Promenix \r\nID53=\" - Katalog\"\r\n"
            "[language]\r\nLanguage=DEU\r\n");
  IniFile ini(t.file.string());
  EXPECT_EQ(ini.readString("INIT", "titel"), "Promenix");
  EXPECT_EQ(ini.readString("Init", "ID53"), " - Katalog");
  EXPECT_EQ(ini.readString("LANGUAGE", "LANGUAGE"), "DEU");
  EXPECT_FALSE(ini.value("Init", "Language").has_value());   // other section
  EXPECT_FALSE(ini.value("Init", "; comment").has_value());
  // A missing key yields the supplied default.
  EXPECT_EQ(ini.readString("Init", "MTIni", "0"), "0");
  EXPECT_TRUE(ini.hasSection("language"));
  EXPECT_FALSE(ini.hasSection("ENG"));
}

// A write changes the value's bytes and nothing else: comments, blank lines,
// spacing, key spelling, order, line endings and UTF-8 text stay as they were.
TEST(IniFile, WritesInPlaceAndKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // New keys go after the section's last key, ahead of its blank line. A new section gets a blank
  // line before it and uses the file's CR LF ending. Only the first of duplicate keys changes.
  const Case cases[] = {
      {"replace CRLF", "; Kopf\r\n[Init]\r\nMenuBreit  =  1152\r\n\r\nZoom_X=1\r\n[DEU]\r\nID4=Länge\r\n",
       "init", "MENUBREIT", "1280",
       "; Kopf\r\n[Init]\r\nMenuBreit  =  1280\r\n\r\nZoom_X=1\r\n[DEU]\r\nID4=Länge\r\n"},
      {"replace LF last line without ending", "[Init]\nVersion=old", "Init", "Version", "3.2.0 Build 30/32-Bit",
       "[Init]\nVersion=3.2.0 Build 30/32-Bit"},
      {"add key after last key of section", "[Init]\nA=1\n\n[DEU]\nID1=x\n", "Init", "B", "2",
       "[Init]\nA=1\nB=2\n\n[DEU]\nID1=x\n"},
      {"add key to section at end without newline", "[Init]\nA=1", "Init", "B", "2", "[Init]\nA=1\nB=2\n"},
      {"add key to empty section", "[Init]\r\n[X]\r\n", "Init", "B", "2", "[Init]\r\nB=2\r\n[X]\r\n"},
      {"add section", "[Init]\r\nA=1\r\n", "Language", "Language", "ENG",
       "[Init]\r\nA=1\r\n\r\n[Language]\r\nLanguage=ENG\r\n"},
      {"value with blanks is quoted", "[Init]\nT=a\n", "Init", "T", " x ", "[Init]\nT=\" x \"\n"},
      {"first of duplicate keys", "[Init]\nA=1\nA=2\n", "Init", "a", "9", "[Init]\nA=9\nA=2\n"},
  };
  for (const Case& c : cases) {
    TempIni t(c.before);
    IniFile ini(t.file.string());
    ini.writeString(c.section, c.key, c.value);
    EXPECT_EQ(t.bytes(), c.after) << c.name;
    // Reading through a fresh IniFile shows the written text round-trips, including the quoted
    // blanks.
    EXPECT_EQ(IniFile(t.file.string()).readString(c.section, c.key), c.value) << c.name;
  }
}

TEST(IniFile, UnwritableFileThrowsAndKeepsText) {
  TempIni t("[Init]\nA=1\n");
  // The path lies in a folder that does not exist; t.file is a different file, checked afterwards
  // to be unchanged.
  IniFile ini((t.dir / "missing-folder" / "promenix.ini").string());
  EXPECT_FALSE(ini.exists());
  // A write that cannot reach its file throws std::runtime_error.
  EXPECT_THROW(ini.writeString("Init", "A", "2"), std::runtime_error);
  EXPECT_EQ(t.bytes(), "[Init]\nA=1\n");
}

// What the editors' tests share: an installation with songs, modules,
// gimmicks and calls, the messages Notify showed, and reading a row's memo
// straight from its table.
#pragma once

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbase/table.h"
#include "installation.h"
#include "u_global.h"

class EditorTest : public ::testing::Test {
 protected:
  // SetUp builds songs 1 to 40 with one-paragraph RTF lyrics "Lyrics n" and record names song101
  // to song140, plus song 41, "Abc" with record name "abcde" and empty lyrics, so that 41 rows
  // exist in number order.
  void SetUp() override {
    std::vector<TestSong> songs;
    for (int nr = 1; nr <= 40; ++nr)
      songs.push_back({nr, "Song " + std::to_string(nr), "song" + std::to_string(100 + nr), 5,
                       "{\\rtf1\\ansi Lyrics " + std::to_string(nr) + "\\par}"});
    songs.push_back({41, "Abc", "abcde", 5, ""});
    inst.addSongs(songs);
    inst.addTexts("records2.dbf", {{3, "Zeta"}, {7, "Alpha"}, {4, "Beta"}});
    inst.addTexts("records4.dbf", {{9, "Gimmick one"}, {2, "Gimmick two"}});
    // Three calls are appended by hand to records3.dbf, opened the way addSongs opens a table it
    // writes to.
    auto calls = dbase::Table::open(inst.dataFolder().toStdString(), "records3.dbf", false, false);
    const struct { int nr; const char* sub; const char* call; const char* level; } rows[] = {
        {10, "1", "Circle Left", "B"}, {42, "2", "Allemande Left", "B"}, {77, "3", "Zoom", "M"}};
    for (auto r : rows) {
      calls->append();
      calls->setInteger("NR", r.nr);
      calls->setText("SUBNR", r.sub);
      calls->setText("CALL", r.call);
      calls->setText("LEVEL", r.level);
      calls->post();
    }
    // The calls table is released here, before configure() runs and before any editor opens
    // records3.dbf.
    calls.reset();
    inst.configure();
    // The lambda captures this, so TearDown must clear the notify box before the fixture and its
    // message list go away.
    u_global::SetNotifyBox([this](const QString& text) { messages << text; });
  }
  void TearDown() override { u_global::SetNotifyBox({}); }

  // Opens the table afresh on each call, so it reads what was written to disk rather than what an
  // editor shows. It locates the row whose `field` equals `nr` and always returns the MODULE memo,
  // or "<no row>" when the locate fails.
  std::string memo(const char* file, const char* field, int nr) const {
    auto t = dbase::Table::open(inst.dataFolder().toStdString(), file, true, false);
    if (!t->locate(field, std::to_string(nr), false, false)) return "<no row>";
    return t->memo("MODULE");
  }

  Installation inst;
  QStringList messages;
};

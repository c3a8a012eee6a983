// The play-log window over a real program folder: sorting and exporting in
// the grid's order, correcting a cell, deleting, emptying, and the way there
// and back from the main window.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "db_grid.h"
#include "dbase/table.h"
#include "group_frame.h"
#include "installation.h"
#include "song_list_panel.h"
#include "top_level_watcher.h"
#include "u_global.h"
#include "u_menu.h"
#include "u_playlist.h"

using namespace u_global;

namespace {

struct LogRow {
  const char* name;  // UTF-8; stored in code page 1252
  const char* interpret;
  const char* bstnr;
  // The day of the month only; addLog fixes the year and month of every row it writes.
  int day;
  // Start and duration are kept as plain "hh:mm:ss" text; an empty duration marks a play that was
  // never stopped.
  const char* beginn;
  const char* dauer;
};

// toLatin1 gives one byte per character, and for the accented letters used here (ä, ö, ü, ë, Ü)
// Latin-1 and code page 1252 have the same bytes. A character outside Latin-1 would come out as
// '?'.
std::string cp1252(const char* utf8) { return QString::fromUtf8(utf8).toLatin1().toStdString(); }

class PlaylogWindowTest : public ::testing::Test {
 protected:
  // The log rows are written to the file before configure, and every notification is collected so
  // that each test can assert that none or exactly which ones appeared.
  void SetUp() override {
    // A German default locale makes the grid and the export show dates in the short form
    // "12.12.26", not the C locale's form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    inst.addSongs({{1, "Alpha", "alpha", 10, ""}, {2, "Bravo", "bravo", 10, ""}, {3, "Charlie", "charlie", 10, ""}});
    // In stored order the rows are Zoë (12th), Alpha (13th) and Mitte (13th). They cover an
    // embedded double quote, a comma inside a field, umlauts and empty fields.
    addLog({{"Zoë \"Live\"", "Mötley, Crew", "Ü-7", 12, "20:15:03", "00:03:07"},
            {"Alpha", "Ärzte", "A1", 13, "19:00:00", "00:01:30"},
            {"Mitte", "", "", 13, "21:30:00", ""}});  // never stopped
    inst.configure();
    SetNotifyBox([this](const QString& text) { messages << text; });
  }
  // Restores the default notification and the C locale so that the next test starts without this
  // fixture's state.
  void TearDown() override {
    SetNotifyBox({});
    QLocale::setDefault(QLocale::c());
  }

  // Each row is appended, filled and posted in turn. Name, interpreter and number go through
  // cp1252 first; start and duration are ASCII and are written as they are.
  void addLog(const std::vector<LogRow>& rows) {
    auto t = dbase::Table::open(inst.dataFolder().toStdString(), "records5.dbf", false, false);
    for (const LogRow& r : rows) {
      t->append();
      t->setText("RECORDNAME", cp1252(r.name));
      t->setText("INTERPRETE", cp1252(r.interpret));
      t->setText("BSTNR", cp1252(r.bstnr));
      // Stored as eight digits (year, month, day), which is what the grid's EditRole returns.
      t->setDate("DATUM", {2026, 12, r.day});
      t->setText("BEGINN", r.beginn);
      t->setText("DAUER", r.dauer);
      t->post();
    }
  }
  // Records in the .dbf file, deleted ones included (header bytes 4..7).
  quint32 storedRecords() const {
    QFile f(inst.dataFolder() + "/records5.dbf");
    f.open(QIODevice::ReadOnly);
    const QByteArray h = f.read(8);
    // The count is little-endian; bytes 03 00 00 00 give 3. The top byte is widened to quint32
    // before the shift by 24, so that shift is done in unsigned arithmetic.
    return quint8(h[4]) | quint8(h[5]) << 8 | quint8(h[6]) << 16 | quint32(quint8(h[7])) << 24;
  }
  // Export reveals the GrB_Export group, the radio button picks the format, and Btn_Export2 writes
  // Playlist.csv or Playlist.txt in the program folder. The raw bytes are returned, leading BOM
  // included.
  QByteArray exported(TF_Playlist& w, bool csv) {
    w.Btn_Export->click();
    EXPECT_TRUE(w.GrB_Export->isVisible());
    (csv ? w.RB_Csv : w.RB_Text)->click();
    w.Btn_Export2->click();
    QFile f(inst.folder() + (csv ? "/Playlist.csv" : "/Playlist.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // The CSV file as Python's csv module reads it: one line per record,
  // fields joined by "|".
  static QString parsedCsv(const QString& path) {
    QProcess python;
    // encoding='utf-8-sig' drops the BOM and newline='' leaves the CR LF to the csv reader. If
    // python3 cannot be started the output is empty and the comparison fails.
    python.start("python3", {"-c",
                             "import csv,sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                             "  for r in csv.reader(f): print('|'.join(r))\n",
                             path});
    python.waitForFinished();
    return QString::fromUtf8(python.readAllStandardOutput());
  }

  Installation inst;
  QStringList messages;
};

TEST_F(PlaylogWindowTest, ExportsInTheGridsOrderInBothFormatsWithUmlautsAndQuoting) {
  TF_Playlist w;
  w.show();
  ASSERT_TRUE(w.Btn_Export->isVisible());
  // With the empty duration sorting before "00:01:30" and "00:03:07", the order becomes Mitte,
  // Alpha, Zoë.
  w.DBGrid_Records5TitleClick(6);  // duration: the unstopped row (empty) first
  const QByteArray csv = exported(w, true);
  // EF BB BF is the UTF-8 byte order mark.
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  // Text fields are quoted, with inner quotes doubled (Live becomes ""Live""). Start and duration
  // stay unquoted, and the date is in the locale's short form.
  EXPECT_EQ(csv.mid(3).toStdString(),
            "Recordname,Interpreter,BstNr,Datum,Beginn,Dauer\r\n"
            "\"Mitte\",\"\",\"\",\"13.12.26\",21:30:00,\r\n"
            "\"Alpha\",\"Ärzte\",\"A1\",\"13.12.26\",19:00:00,00:01:30\r\n"
            "\"Zoë \"\"Live\"\"\",\"Mötley, Crew\",\"Ü-7\",\"12.12.26\",20:15:03,00:03:07\r\n");
  // Python's reader must get back the original fields, so the quoting is the standard CSV kind.
  EXPECT_EQ(parsedCsv(inst.folder() + "/Playlist.csv").toStdString(),
            "Recordname|Interpreter|BstNr|Datum|Beginn|Dauer\n"
            "Mitte|||13.12.26|21:30:00|\n"
            "Alpha|Ärzte|A1|13.12.26|19:00:00|00:01:30\n"
            "Zoë \"Live\"|Mötley, Crew|Ü-7|12.12.26|20:15:03|00:03:07\n");
  EXPECT_EQ(w.Records5()->position(), 2u);  // the export leaves the cursor on the last row
  const QAbstractItemModel* grid = w.DBGrid_Records5->model();
  EXPECT_EQ(grid->index(2, 3).data().toString(), "12.12.26");  // shown as the locale's date,
  EXPECT_EQ(grid->index(2, 3).data(Qt::EditRole).toString(), "20261212");  // edited as stored

  // Column 4 is hidden, so the DAUER order from the duration click stays active.
  w.DBGrid_Records5TitleClick(4);  // hidden column: no change
  EXPECT_EQ(w.Records5()->currentTag(), "DAUER");
  // Zoë on the 12th comes first. Of the two rows on the 13th, Alpha at 19:00:00 comes before Mitte
  // at 21:30:00.
  w.DBGrid_Records5TitleClick(5);  // start: by date and start time
  // The text file starts with the same three BOM bytes, which are skipped here.
  const QString text = QString::fromUtf8(exported(w, false).mid(3));
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 5) << text.toStdString();  // header, three rows, nothing after the last CR LF
  // Fixed widths are name 50, interpreter 30 and number 8, followed by date, start and duration
  // with no separator. leftJustified counts characters, so the widths are in characters, not UTF-8
  // bytes.
  EXPECT_EQ(lines[1], QString("Zoë \"Live\"").leftJustified(50) + QString("Mötley, Crew").leftJustified(30) +
                          QString("Ü-7").leftJustified(8) + "12.12.2620:15:0300:03:07");
  EXPECT_TRUE(lines[2].startsWith("Alpha"));
  // The empty interpreter and number pad to 50 + 30 + 8 = 88 characters. The empty duration leaves
  // nothing after the start time.
  EXPECT_EQ(lines[3], QString("Mitte").leftJustified(88) + "13.12.2621:30:00");
  EXPECT_TRUE(w.Btn_Export2->isVisible());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

  EXPECT_EQ(w.pos(), QPoint(PlaylistFrame.Left, PlaylistFrame.Top));
  // Each visible button, group box and the grid needs an accessible name; a failure reports the
  // widget's objectName.
  for (QWidget* c : w.findChildren<QWidget*>())
    if (c->isVisibleTo(&w) && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QGroupBox*>(c) || c == w.DBGrid_Records5))
      EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
}

TEST_F(PlaylogWindowTest, AnExportThatCannotBeWrittenIsReported) {
  // A directory in place of Playlist.txt makes writing the file fail. One notification naming the
  // file is expected, and the export panel stays open for another try.
  QDir(inst.folder()).mkdir("Playlist.txt");
  TF_Playlist w;
  w.show();
  w.Btn_Export->click();
  w.RB_Text->click();
  w.Btn_Export2->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Playlist.txt")) << messages[0].toStdString();
  EXPECT_TRUE(w.Btn_Export2->isVisible());
}

TEST_F(PlaylogWindowTest, ACellCorrectedInTheGridIsPostedToTheLogAndABadValueIsRefused) {
  TF_Playlist w;
  w.show();
  QApplication::processEvents();
  // Finds Mitte in the window's cursor and makes the grid cell at that row and the given column
  // current. Edit opens a QLineEdit in the cell, and the typed text is posted.
  auto correct = [&](int column, const char* typed) {
    ASSERT_TRUE(w.Records5()->locate("RECORDNAME", "Mitte", false, false));
    // The cursor's position is used as the grid row, so the grid's rows follow the cursor's order.
    w.DBGrid_Records5->setCurrentIndex(w.DBGrid_Records5->model()->index(int(w.Records5()->position()), column));
    w.DBN_Playlist->Edit->click();
    auto* editor = qobject_cast<QLineEdit*>(w.DBGrid_Records5->indexWidget(w.DBGrid_Records5->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(typed));
    w.DBN_Playlist->Post->click();
  };
  // Reads through a separately opened table, so the value checked is the one that reached the
  // file, not the window's cursor.
  auto stored = [&](const char* field) {
    auto other = dbase::Table::open(inst.dataFolder().toStdString(), "records5.dbf", true, false);
    EXPECT_TRUE(other->locate("RECORDNAME", "Mitte", false, false));
    return other->text(field);
  };
  // Column 1 is the interpreter; the file holds it as code page 1252 bytes.
  correct(1, "Bläser");
  EXPECT_EQ(stored("INTERPRETE"), cp1252("Bläser"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  correct(3, "gestern");  // not a date: the table layer's message, the row as it was
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("DATUM")) << messages[0].toStdString();
  // The date keeps the value it had before the refused edit.
  EXPECT_EQ(stored("DATUM"), "20261213");
  // After the refusal the cursor is out of edit state and the cell editor is gone.
  EXPECT_FALSE(w.Records5()->editing());
  EXPECT_EQ(w.DBGrid_Records5->indexWidget(w.DBGrid_Records5->currentIndex()), nullptr);
}

TEST_F(PlaylogWindowTest, DeletingTheLastRowPacksTheLogAndHidesItsButtons) {
  TF_Playlist w;
  w.show();
  QToolButton* remove = w.DBN_Playlist->Delete;
  // Removes the current row, the first in the opening order.
  remove->click();
  EXPECT_EQ(w.Records5()->rowCount(), 2u);
  EXPECT_EQ(storedRecords(), 3u);  // marked only while rows are left
  remove->click();
  remove->click();
  EXPECT_EQ(w.Records5()->rowCount(), 0u);
  // Once the last row is gone the header count drops from 3 to 0, so the marked rows are no longer
  // stored.
  EXPECT_EQ(storedRecords(), 0u);
  EXPECT_FALSE(w.Btn_DelPlaylist->isVisible());
  EXPECT_FALSE(w.Btn_Export->isVisible());
  // The index goes back to RECORDNAME from the DAUER order.
  EXPECT_EQ(w.Records5()->currentTag(), "RECORDNAME");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(PlaylogWindowTest, DeletePlaylistEmptiesTheLog) {
  TF_Playlist w;
  w.show();
  // Empties the cursor, the grid's model and the file in one step; the buttons that need rows are
  // hidden.
  w.Btn_DelPlaylist->click();
  EXPECT_EQ(w.Records5()->rowCount(), 0u);
  EXPECT_EQ(w.DBGrid_Records5->model()->rowCount(), 0);
  EXPECT_EQ(storedRecords(), 0u);
  EXPECT_FALSE(w.Btn_DelPlaylist->isVisible());
  EXPECT_FALSE(w.Btn_Export->isVisible());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(PlaylogWindowTest, TheMenuReturnsToTheSameSongWithItsPlayLogOpenAgain) {
  TF_Menu menu;
  menu.show();
  QApplication::processEvents();
  // Song 2 is chosen so the test can check that the main window comes back on it.
  menu.Songs->locateSong(2);
  bool mainHidden = false, logReleased = false;
  // The callback ignores any top-level window that is not the play-log window. For that one it
  // records the main window's state while the log is open, then empties the log and goes back.
  TopLevelWatcher watcher([&](QWidget* w) {
    auto* log = qobject_cast<TF_Playlist*>(w);
    if (!log) return false;
    mainHidden = !menu.isVisible();
    // While the log window is open the main window holds no Records5 table.
    logReleased = menu.Records5() == nullptr;
    log->Btn_DelPlaylist->click();  // needs the table to itself
    log->Btn_Zurueck->click();
    return true;
  });
  // The checks below run after this returns, when the watcher has already closed the log window.
  menu.Men_PlayListClick();
  EXPECT_EQ(watcher.handled(), 1);
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(logReleased);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.Songs->currentSongNr(), 2);
  // The main window has reopened the log, now empty, with the RECORDNAME order.
  ASSERT_NE(menu.Records5(), nullptr);
  EXPECT_EQ(menu.Records5()->rowCount(), 0u);
  EXPECT_EQ(menu.Records5()->currentTag(), "RECORDNAME");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

}  // namespace

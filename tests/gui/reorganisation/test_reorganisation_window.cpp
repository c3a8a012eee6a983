// The reorganisation window when the rebuild fails: the user learns why and
// can always leave. (Its successful run is driven by the start window's test.)
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/song_generator.h"
#include "dbase/table.h"
#include "top_level_watcher.h"
#include "u_global.h"
#include "u_neuindiz.h"

using namespace u_global;

TEST(ReorganisationWindow, FailureShowsTheTableLayersMessageAndOffersTheExit) {
  ResetSettings();
  QTemporaryDir root;
  MDBF_Lw = root.filePath("data");
  IDText[54] = "Back";
  IDText[61] = "The tables are being rebuilt.";
  catalogue::generateSongs(MDBF_Lw.toStdString(), 3, root.filePath("music").toStdString());
  QStringList messages;
  const NotifyBox oldBox = SetNotifyBox([&](const QString& text) { messages << text; });
  const ToneSink oldTone = SetToneSink([](int, int) {});

  // The calls table is held by another cursor: it cannot be had exclusively.
  auto held = dbase::Table::open(MDBF_Lw.toStdString(), "records3.dbf", true, false);
  QString status, exitCaption;
  TopLevelWatcher watcher([&](QWidget* w) {
    auto* d = qobject_cast<TF_NeuIndiz*>(w);
    if (!d || !d->Btn_Exit->isVisible()) return false;
    status = d->Lbl_MDX_Missing1->text();
    exitCaption = d->Btn_Exit->text();
    EXPECT_FALSE(d->Lbl_MDX_Missing2->isVisible());
    QTest::mouseClick(d->Btn_Exit, Qt::LeftButton);
    return true;
  });
  TF_NeuIndiz window;
  window.exec();  // returns only through the exit button

  EXPECT_EQ(watcher.handled(), 1);
  EXPECT_TRUE(window.finished());
  EXPECT_FALSE(window.succeeded());
  EXPECT_EQ(exitCaption, "Back");
  EXPECT_TRUE(status.contains("records3.dbf")) << status.toStdString();
  EXPECT_EQ(messages, QStringList{status});
  SetNotifyBox(oldBox);
  SetToneSink(oldTone);
  ResetSettings();
}

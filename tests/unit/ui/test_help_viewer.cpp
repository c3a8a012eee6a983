/*
 * Tests HelpViewer in two layers. The first is the static resolve step, which turns a help keyword
 * plus a help folder, a language prefix and a program folder into a file URL, a page and a local
 * file path. The second is show, which resolves a keyword against the settings read from
 * promenix.ini and hands the target to an opener. The fixture replaces the notify box, tone sink
 * and opener with recorders and moves the working directory into a temporary folder. TearDown
 * restores all of these, so messages and opened URLs can be checked without a display or a PDF
 * viewer.
 */
#include "help_viewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "u_global.h"

using namespace u_global;

namespace {

// Keyword prefixes for the two languages. A keyword is the prefix followed by the document name,
// e.g. kDE with page 4 gives promenix_hilfepromenix_hilfe.pdf#page=4.
constexpr const char* kDE = "promenix_hilfe";
constexpr const char* kEN = "promenix_help";

// A window's help keyword as the windows build it.
QString keyword(const QString& prefix, int page) {
  // Page 0 stands for the document's start and leaves out the #page fragment altogether.
  return prefix + (page ? QStringLiteral("promenix_hilfe.pdf#page=%1").arg(page) : QStringLiteral("promenix_hilfe.pdf"));
}

}  // namespace

// Every case resolves against the same program folder. A relative help folder is taken from there,
// an absolute one stands as it is, and .. is folded away, so ../shared/help/ ends up in
// /opt/shared/help/.
TEST(HelpViewerResolve, AddressPerKeywordAndLanguage) {
  struct Case {
    QString keyword, helpPath, prefix, want;
    int page;
  };
  const Case cases[] = {
      {keyword(kDE, 4), "help/de/", kDE, "file:///opt/Promenix/help/de/promenix_hilfe.pdf#page=4", 4},
      {keyword(kEN, 21), "help/en/", kEN, "file:///opt/Promenix/help/en/promenix_hilfe.pdf#page=21", 21},
      {keyword(kDE, 0), "help/de/", kDE, "file:///opt/Promenix/help/de/promenix_hilfe.pdf", 0},  // start window
      {keyword(kEN, 7), "/srv/help/", kEN, "file:///srv/help/promenix_hilfe.pdf#page=7", 7},     // absolute folder
      {keyword(kDE, 17), "../shared/help/", kDE, "file:///opt/shared/help/promenix_hilfe.pdf#page=17", 17},
      {keyword("", 8), "/", "", "file:///promenix_hilfe.pdf#page=8", 8},  // unknown language: no folder, no prefix
  };
  for (const Case& c : cases) {
    // resolve gets the program folder as an argument, so neither settings nor the working
    // directory play a part in these cases.
    const auto target = HelpViewer::resolve(c.keyword, c.helpPath, c.prefix, "/opt/Promenix");
    ASSERT_TRUE(target) << c.keyword.toStdString();
    EXPECT_EQ(target->url.toString(), c.want) << c.keyword.toStdString();
    EXPECT_EQ(target->page, c.page) << c.keyword.toStdString();
    EXPECT_EQ(target->file, c.want.section('#', 0, 0).mid(7)) << c.keyword.toStdString();
  }
}

// Each of these fails against the German prefix: an English keyword, an empty one, the bare prefix
// with no document name, and a fragment on its own.
TEST(HelpViewerResolve, KeywordsOfAnotherHelpAreNotOurs) {
  for (const QString& k : {keyword(kEN, 4), QString(), QString(kDE), QStringLiteral("#page=4")})
    EXPECT_FALSE(HelpViewer::resolve(k, "help/de/", kDE, "/opt/Promenix")) << k.toStdString();
}

// show() in a program folder with the shipped promenix.ini's help settings.
class HelpViewerShow : public ::testing::Test {
 protected:
  // Each old hook is kept so TearDown can put it back. The expected URLs are built from
  // dir_.path(), so the help folder is taken relative to the current directory, which therefore
  // has to be the temporary folder.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    oldBox_ = SetNotifyBox([this](const QString& t) { messages_ << t; });
    oldTone_ = SetToneSink([](int, int) {});
    // The recording opener answers with opens_, so a test can set it to false to behave as if no
    // PDF viewer could be started.
    oldOpener_ = HelpViewer::setOpener([this](const HelpTarget& t) {
      opened_ << t.url.toString();
      return opens_;
    });
  }
  // Restores the hooks in reverse order. ResetSettings clears what ReadConfigurationFor set, so
  // one test's language cannot carry into the next.
  void TearDown() override {
    HelpViewer::setOpener(oldOpener_);
    SetToneSink(oldTone_);
    SetNotifyBox(oldBox_);
    QDir::setCurrent(oldCwd_);
    ResetSettings();
  }
  // The help settings ReadConfiguration derives from the shipped file.
  void useShippedIni(const QString& language) {
    // The copy is made writable whatever the source file's mode was, then its Language=DEU line is
    // swapped for the wanted code. If the shipped file lacks that line, replace changes nothing
    // and the shipped language stays.
    QFile::copy(PROMENIX_SOURCE_DIR "/data/promenix.ini", dir_.filePath("promenix.ini"));
    QFile::setPermissions(dir_.filePath("promenix.ini"), QFile::ReadOwner | QFile::WriteOwner);
    QFile ini(dir_.filePath("promenix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    QByteArray text = ini.readAll().replace("Language=DEU", "Language=" + language.toLatin1());
    // Truncates before writing because the new text can be shorter than the old one when a
    // language code has another length.
    ini.resize(0);
    ini.write(text);
    ini.close();
    // StartAbort must stay false after reading the configuration, or the help settings the tests
    // rely on were not set.
    ReadConfigurationFor(QSize(1920, 1080));
    ASSERT_FALSE(StartAbort);
  }
  // An empty file is enough here, because the recording opener never reads it.
  void makePdf(const QString& folder) {
    QDir(dir_.path()).mkpath(folder);
    QFile pdf(dir_.filePath(folder + "/promenix_hilfe.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  }
  QString url(const QString& rest) { return QUrl::fromLocalFile(dir_.path() + rest).toString(); }

  QTemporaryDir dir_;
  QString oldCwd_;
  NotifyBox oldBox_;
  ToneSink oldTone_;
  HelpViewer::Opener oldOpener_;
  QStringList messages_, opened_;
  bool opens_ = true;
};

// The same page keyword opens the German document under DEU and the English one under ENG, because
// Help_Prefix and the help folder both follow the language. Without a page the URL has no
// fragment.
TEST_F(HelpViewerShow, EachLanguageOpensItsOwnDocumentAtThePage) {
  makePdf("help/de");
  makePdf("help/en");
  useShippedIni("DEU");
  EXPECT_TRUE(HelpViewer::show(Help_Prefix + "promenix_hilfe.pdf#page=8"));
  useShippedIni("ENG");
  EXPECT_TRUE(HelpViewer::show(Help_Prefix + "promenix_hilfe.pdf#page=8"));
  EXPECT_TRUE(HelpViewer::show(Help_Prefix + "promenix_hilfe.pdf"));
  EXPECT_EQ(opened_, (QStringList{url("/help/de/promenix_hilfe.pdf") + "#page=8",
                                  url("/help/en/promenix_hilfe.pdf") + "#page=8", url("/help/en/promenix_hilfe.pdf")}));
  EXPECT_TRUE(messages_.isEmpty());
}

// Only the German PDF exists while English is configured. show names the native path of the
// missing English file, then a carriage return and "was not found!", and calls no opener.
TEST_F(HelpViewerShow, MissingDocumentIsNamedAndNothingOpens) {
  useShippedIni("ENG");
  makePdf("help/de");  // only the other language's document is there
  EXPECT_FALSE(HelpViewer::show(Help_Prefix + "promenix_hilfe.pdf#page=7"));
  EXPECT_TRUE(opened_.isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0].toStdString(),
            (QDir::toNativeSeparators(dir_.path() + "/help/en/promenix_hilfe.pdf") + QChar(13) + "was not found!")
                .toStdString());
}

// With opens_ false the opener is called once and reports failure. The second keyword is the
// English prefix followed by the German name, which the German settings do not resolve, so it gets
// the "no help page" message naming the keyword and reaches no opener.
TEST_F(HelpViewerShow, NoViewerAndForeignKeywordsAreReported) {
  useShippedIni("DEU");
  makePdf("help/de");
  opens_ = false;
  EXPECT_FALSE(HelpViewer::show(Help_Prefix + "promenix_hilfe.pdf#page=4"));
  EXPECT_FALSE(HelpViewer::show("promenix_helppromenix_hilfe.pdf#page=4"));
  EXPECT_EQ(opened_.size(), 1);  // the foreign keyword reaches no viewer
  ASSERT_EQ(messages_.size(), 2);
  EXPECT_TRUE(messages_[0].startsWith(QDir::toNativeSeparators(dir_.path() + "/help/de/promenix_hilfe.pdf")));
  EXPECT_TRUE(messages_[0].contains("No program to show PDF files"));
  EXPECT_TRUE(messages_[1].contains("no help page"));
  EXPECT_TRUE(messages_[1].endsWith("promenix_helppromenix_hilfe.pdf#page=4"));
}

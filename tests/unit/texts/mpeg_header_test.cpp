// TMPEGHeader: the length of an MP3 file from its first frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "mp3_fixtures.h"
#include "texts/mpeg_header.h"

using mp3test::header;
using mp3test::image;

namespace {

class MpegHeaderTest : public ::testing::Test {
 protected:
  QString file(const QString& name, const QByteArray& data) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(mp3test::writeFile(path, data));
    return path;
  }
  QTemporaryDir dir_;
};

// Reads `data` as a whole file through the scanning core.
std::optional<MpegFrameInfo> scan(const QByteArray& data) {
  const auto readAt = [&data](int64_t offset, uint8_t out[4]) {
    if (offset + 4 > data.size()) return false;
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(data[qsizetype(offset) + i]);
    return true;
  };
  return mpeg::findFirstFrame(QByteArrayView(data).first(std::min<qsizetype>(data.size(), mpeg::kScanBytes)),
                              data.size(), readAt);
}

QByteArray xingFrame(const QByteArray& hdr, int offset, uint32_t flags, uint32_t frames) {
  QByteArray f = hdr;
  f.resize(offset, '\0');
  f += "Xing";
  for (uint32_t v : {flags, frames})
    for (int shift = 24; shift >= 0; shift -= 8) f += char((v >> shift) & 0xFF);
  return f;
}

}  // namespace

TEST_F(MpegHeaderTest, ConstantBitRateFileOfFourMillionBytesLastsTwoHundredFiftySeconds) {
  TMPEGHeader reader;
  reader.ReadHeader(file("cbr.mp3", image(4000000, {{0, mp3test::cbr128()}, {417, mp3test::cbr128()}})));
  EXPECT_EQ(reader.Duration(), 250);
  const MpegFrameInfo& i = reader.info();
  EXPECT_EQ(i.fileSize, 4000000);
  EXPECT_EQ(i.position, 0);
  EXPECT_EQ(i.version, 1);
  EXPECT_EQ(i.layer, 3);
  EXPECT_EQ(i.bitRate, 128);
  EXPECT_EQ(i.sampleRate, 44100);
  EXPECT_EQ(i.frameLength, 417);
  EXPECT_FALSE(i.xingFound);
  EXPECT_EQ(reader.buffer().size(), 6000);
}

TEST_F(MpegHeaderTest, XingFrameCountGivesTheExactLength) {
  // 7000 frames of 1152 samples at 44100 Hz: 182.86 seconds, so 182; the
  // first frame's own 128 kbit/s would give 187. The average bit rate is
  // 2,999,583 bytes over that time: 131.2 kbit/s.
  const QByteArray data =
      image(3000000, {{0, xingFrame(mp3test::cbr128(), 36, 0x0F, 7000)}, {417, mp3test::cbr128()}});
  const auto f = scan(data);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->xingFound);
  EXPECT_EQ(f->frameCount, 7000u);
  EXPECT_EQ(f->xingLength, 417);
  EXPECT_EQ(f->bitRate, 131);
  EXPECT_EQ(f->duration, 182);
}

TEST_F(MpegHeaderTest, XingLengthsAreFrameCountTimesSamplesOverSampleRateByTable) {
  struct Case {
    const char* what;
    QByteArray header;
    int xingOffset, frameLength;
    uint32_t frames;
    int64_t audioSize;
    int64_t samplesPerFrame, sampleRate;
  };
  const QByteArray mpeg2 = header(0xF3, 0x80, 0x00);  // MPEG-2 layer 3, 64 kbit/s, 22050 Hz, stereo: 208 bytes
  const std::vector<Case> cases = {
      // 3.5 minutes: the whole-kbit/s average of 44 x ... / 144 would give 211 s.
      {"44.1 kHz VBR, 3.5 minutes", mp3test::cbr128(), 36, 417, 8040, 3390000, 1152, 44100},
      {"22.05 kHz VBR, 3.5 minutes", mpeg2, 21, 208, 8040, 1700000, 576, 22050},
      {"44.1 kHz VBR, 70 minutes", mp3test::cbr128(), 36, 417, 160782, 67200000, 1152, 44100},
      {"44.1 kHz VBR, 75 minutes 12 seconds", mp3test::cbr128(), 36, 417, 172725, 72192000, 1152, 44100},
      {"MPEG-1 layer 2, 48 kHz", header(0xFD, 0xA4, 0x00), 36, 576, 10000, 7000000, 1152, 48000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the first bytes are needed: the next frame lies inside them.
    const QByteArray head =
        image(mpeg::kScanBytes, {{0, xingFrame(c.header, c.xingOffset, 0x0F, c.frames)}, {c.frameLength, c.header}});
    const auto f = mpeg::findFirstFrame(head, c.audioSize, [](int64_t, uint8_t*) { return false; });
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->xingFound);
    EXPECT_EQ(f->frameLength, c.frameLength);
    EXPECT_EQ(mpeg::samplesPerFrame(f->version, f->layer), c.samplesPerFrame);
    EXPECT_EQ(f->duration, int64_t(c.frames) * c.samplesPerFrame / c.sampleRate);
  }
  // The 75-minute file, as the player computes and shows it.
  EXPECT_EQ(int64_t(172725) * 1152 / 44100, 75 * 60 + 12);
}

TEST_F(MpegHeaderTest, CandidatesAreCheckedByTable) {
  struct Case {
    const char* what;
    QByteArray data;
    int position;  // of the accepted frame, -1 for none
    int64_t duration;
  };
  const QByteArray cbr = mp3test::cbr128();
  const int64_t size = 400000;  // 25 seconds at 128 kbit/s
  const std::vector<Case> cases = {
      {"padding adds a byte", image(size, {{0, header(0xFB, 0x92, 0x00)}, {418, cbr}}), 0, 25},
      {"no second header", image(size, {{0, cbr}}), -1, 0},
      {"a false sync before the frame",
       image(size, {{10, cbr}, {100, cbr}, {517, cbr}}), 100, 25},
      {"a false sync confirmed by chance is taken",
       image(size, {{10, cbr}, {427, header(0xE0, 0, 0)}, {1000, cbr}, {1417, cbr}}), 10, 25},
      {"bit-rate index 15", image(size, {{0, header(0xFB, 0xF0, 0)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"free format", image(size, {{0, header(0xFB, 0x00, 0)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"reserved version", image(size, {{0, header(0xEB, 0x90, 0)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"reserved layer", image(size, {{0, header(0xF9, 0x90, 0)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"sample-rate index 3", image(size, {{0, header(0xFB, 0x9C, 0)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"Xing without a frame count",
       image(size, {{0, xingFrame(cbr, 36, 0x0E, 100)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"Xing with a frame count of 0",
       image(size, {{0, xingFrame(cbr, 36, 0x01, 0)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      {"Xing whose average bit rate is 0",
       image(size, {{0, xingFrame(cbr, 36, 0x01, 0xFFFFFFFF)}, {417, cbr}, {600, cbr}, {1017, cbr}}), 600, 25},
      // MPEG-1 layer 2 allows 32 kbit/s only in mono and 384 only in stereo.
      {"layer 2, 32 kbit/s stereo", image(size, {{0, header(0xFD, 0x10, 0x00)}, {104, cbr}}), -1, 0},
      {"layer 2, 32 kbit/s mono", image(size, {{0, header(0xFD, 0x10, 0xC0)}, {104, cbr}}), 0, 100},
      {"layer 2, 384 kbit/s mono", image(size, {{0, header(0xFD, 0xE0, 0xC0)}, {1253, cbr}}), -1, 0},
      {"layer 2, 384 kbit/s stereo", image(size, {{0, header(0xFD, 0xE0, 0x00)}, {1253, cbr}}), 0, 8},
      // MPEG-2 has no such rule: 32 kbit/s stereo at 22050 Hz is a valid layer 2 frame.
      {"MPEG-2 layer 2, 32 kbit/s stereo", image(size, {{0, header(0xF5, 0x40, 0x00)}, {208, cbr}}), 0, 100},
      {"layer 1, 32 kbit/s", image(size, {{0, header(0xFF, 0x10, 0x00)}, {32, cbr}}), 0, 100},
      // MPEG-2 and 2.5 layer 3 frames hold 576 samples: 72 bytes per kbit/s-per-kHz.
      {"MPEG-2 layer 3, 64 kbit/s, 22050 Hz", image(size, {{0, header(0xF3, 0x80, 0xC0)}, {208, cbr}}), 0, 50},
      {"MPEG-2.5 layer 3, 16 kbit/s, 8000 Hz", image(size, {{0, header(0xE3, 0x28, 0xC0)}, {144, cbr}}), 0, 200},
      {"a header cut by the end", image(3, {{0, QByteArray("\xFF\xFB\x90", 3)}}), -1, 0},
      {"an empty file", QByteArray(), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto f = scan(c.data);
    if (c.position < 0) {
      EXPECT_FALSE(f);
      continue;
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->position, c.position);
    EXPECT_EQ(f->duration, c.duration);
  }
}

TEST_F(MpegHeaderTest, NextHeaderBeyondTheFirstBytesIsReadFromTheFile) {
  const QByteArray cbr = mp3test::cbr128();
  TMPEGHeader reader;
  // Frame at 5800 ends at 6217, past the 6000 bytes in the buffer.
  reader.ReadHeader(file("far.mp3", image(400000, {{5800, cbr}, {6217, cbr}})));
  EXPECT_EQ(reader.Duration(), 25);
  EXPECT_EQ(reader.info().position, 5800);

  TMPEGHeader unconfirmed;
  unconfirmed.ReadHeader(file("far-false.mp3", image(400000, {{5800, cbr}, {6300, cbr}})));
  EXPECT_EQ(unconfirmed.Duration(), 0);

  // The next header must lie before the end of the file with room to spare.
  TMPEGHeader atEnd;
  atEnd.ReadHeader(file("at-end.mp3", image(6221, {{5800, cbr}, {6217, cbr}})));
  EXPECT_EQ(atEnd.Duration(), 0);
}

TEST_F(MpegHeaderTest, AFileWithoutAFrameHasNoLengthNotThePreviousOne) {
  TMPEGHeader reader;
  EXPECT_FALSE(reader.LastReadFoundFrame());
  const QString good = file("cbr.mp3", image(4000000, {{0, mp3test::cbr128()}, {417, mp3test::cbr128()}}));
  reader.ReadHeader(good);
  ASSERT_TRUE(reader.LastReadFoundFrame());
  ASSERT_EQ(reader.Duration(), 250);
  reader.ReadHeader(file("noise.mp3", QByteArray(9000, 'x')));
  EXPECT_FALSE(reader.LastReadFoundFrame());
  EXPECT_EQ(reader.Duration(), 0);
  EXPECT_EQ(reader.info().fileSize, 0);
  EXPECT_FALSE(reader.info().xingFound);
  EXPECT_TRUE(reader.buffer().isEmpty());

  reader.ReadHeader(good);
  ASSERT_TRUE(reader.LastReadFoundFrame());
  EXPECT_THROW(reader.ReadHeader(dir_.filePath("missing.mp3")), MpegFileError);
  EXPECT_FALSE(reader.LastReadFoundFrame());
  EXPECT_EQ(reader.Duration(), 0);
}

TEST_F(MpegHeaderTest, LeadingId3v2TagsAreSkippedByTheirHeaderSize) {
  using mp3test::id3v2Tag;
  const QByteArray cbr = mp3test::cbr128();
  const QByteArray audio = image(4000000, {{0, cbr}, {417, cbr}});  // 250 seconds at 128 kbit/s
  const QByteArray xing = image(3390000, {{0, xingFrame(cbr, 36, 0x0F, 8040)}, {417, cbr}});
  const int64_t picture = 200 * 1024;  // a 200 KB cover picture
  struct Case {
    const char* what;
    QByteArray data;
    int64_t audioStart;  // -1: no frame
    int position;
    int64_t duration;
  };
  const std::vector<Case> cases = {
      // The tag's bytes are not audio: 250 seconds, not 262.
      {"a 200 KB tag", id3v2Tag(picture) + audio, picture + 10, 0, 250},
      {"a 200 KB tag, VBR with a Xing frame count", id3v2Tag(picture) + xing, picture + 10, 0,
       int64_t(8040) * 1152 / 44100},
      {"a version 4 tag with a footer", id3v2Tag(picture, 4, 0x10) + audio, picture + 20, 0, 250},
      {"two tags", id3v2Tag(5000) + id3v2Tag(picture) + audio, 5010 + picture + 10, 0, 250},
      {"padding after the tag", id3v2Tag(picture) + QByteArray(300, '\0') + audio, picture + 10, 300, 250},
      // The next header beyond the 6000 bytes is read at its place in the file.
      {"a frame confirmed beyond the bytes read",
       id3v2Tag(picture) + image(400000, {{5800, cbr}, {6217, cbr}}), picture + 10, 5800, 25},
      {"a tag larger than the file", id3v2Tag(picture).left(1000), -1, 0, 0},
      // A size that is not syncsafe: no tag, so the scan starts at the file's start.
      {"no valid tag header", QByteArray("ID3\x03\x00\x00\x00\x80\x00\x00", 10) + image(400000, {{90, cbr}, {507, cbr}}), 0, 100, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMPEGHeader reader;
    reader.ReadHeader(file("tagged.mp3", c.data));
    if (c.audioStart < 0) {
      EXPECT_FALSE(reader.LastReadFoundFrame());
      continue;
    }
    ASSERT_TRUE(reader.LastReadFoundFrame());
    EXPECT_EQ(reader.info().fileSize, c.data.size());
    EXPECT_EQ(reader.info().audioStart, c.audioStart);
    EXPECT_EQ(reader.info().position, c.position);
    EXPECT_EQ(reader.Duration(), c.duration);
  }
}

TEST_F(MpegHeaderTest, AFileThatCannotBeReadRaisesAClearError) {
  TMPEGHeader reader;
  const QString missing = dir_.filePath("missing song.mp3");
  try {
    reader.ReadHeader(missing);
    FAIL() << "no error";
  } catch (const MpegFileError& e) {
    EXPECT_NE(std::string(e.what()).find("missing song.mp3"), std::string::npos) << e.what();
  }
  EXPECT_THROW(reader.ReadHeader(dir_.path()), MpegFileError);  // a folder
  EXPECT_EQ(reader.Duration(), 0);
}

TEST_F(MpegHeaderTest, FilesEncodedByLame) {
  if (!mp3test::haveTools()) GTEST_SKIP() << "lame or sox is not installed";
  const QDir dir(dir_.path());
  // A picture of noise does not compress: the tag is larger than 6000 bytes.
  QImage picture(64, 64, QImage::Format_RGB32);
  QRandomGenerator random(42);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, random.generate());
  const QString png = dir.filePath("cover.png");
  ASSERT_TRUE(picture.save(png));

  struct Case {
    const char* what;
    double seconds;
    int rate, channels;
    QStringList lame;
    bool xing;
    double version;
  };
  const std::vector<Case> cases = {
      {"CBR 128 kbit/s", 30, 44100, 2, {"-b", "128", "--cbr"}, false, 1},
      {"VBR with a Xing header", 30, 44100, 2, {"-V", "2"}, true, 1},
      {"MPEG-2 mono VBR", 20, 16000, 1, {"-V", "5"}, true, 2},
      {"MPEG-2 mono CBR", 20, 22050, 1, {"-b", "32", "--cbr"}, false, 2},
      {"MPEG-2.5 mono", 20, 8000, 1, {"-b", "16", "--cbr"}, false, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QString::fromLatin1(c.what).replace(QRegularExpression("[^A-Za-z0-9]"), "_") + ".mp3";
    const QString mp3 = mp3test::encode(dir, name, c.seconds, c.rate, c.channels, c.lame);
    ASSERT_FALSE(mp3.isEmpty());
    TMPEGHeader reader;
    reader.ReadHeader(mp3);
    EXPECT_EQ(reader.info().version, c.version);
    EXPECT_EQ(reader.info().xingFound, c.xing);
    // Within 3 %: the stored length counts tags and the Xing frame's own
    // rounding, as the catalogue always has.
    EXPECT_NEAR(double(reader.Duration()), c.seconds, c.seconds * 0.03);
  }

  // A leading ID3v2 tag with the picture (larger than 6000 bytes) is skipped.
  const QString tagged = mp3test::encode(dir, "tagged.mp3", 10, 44100, 2,
                                         {"-b", "128", "--ti", png, "--ta", "Caller", "--tn", "7"});
  ASSERT_FALSE(tagged.isEmpty());
  TMPEGHeader reader;
  reader.ReadHeader(tagged);
  ASSERT_TRUE(reader.LastReadFoundFrame());
  EXPECT_GT(reader.info().audioStart, mpeg::kScanBytes);
  EXPECT_EQ(reader.Duration(), 10);

  // A 200 KB tag before a VBR file of lame: the length is the Xing frame count's.
  QFile vbr(mp3test::encode(dir, "vbr.mp3", 30, 44100, 2, {"-V", "2"}));
  ASSERT_TRUE(vbr.open(QIODevice::ReadOnly));
  reader.ReadHeader(file("vbr-tagged.mp3", mp3test::id3v2Tag(200 * 1024) + vbr.readAll()));
  ASSERT_TRUE(reader.LastReadFoundFrame());
  EXPECT_TRUE(reader.info().xingFound);
  EXPECT_EQ(reader.Duration(), int64_t(reader.info().frameCount) * 1152 / 44100);
  EXPECT_NEAR(double(reader.Duration()), 30, 1);
}

// Audio engine set-up and error report: the messages, their order and the
// error-name table.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstdlib>

#include "audio/bass_api.h"
#include "player/audio_notify.h"
#include "player/bass_error.h"
#include "player/engine_setup.h"

namespace {

// The constructor installs the notification hook and the destructor clears it, so notifications
// after a test ends never reach a destroyed recorder.
class Recorder {
 public:
  Recorder() {
    // Each notification adds one entry to both vectors, keeping them the same length.
    SetAudioNotify([this](bool tone, const QString& a, const QString& b, const QString& c) {
      tones.push_back(tone);
      messages.push_back(QStringList{a, b, c});
    });
  }
  ~Recorder() { SetAudioNotify(nullptr); }
  std::vector<bool> tones;
  std::vector<QStringList> messages;
};

// A library entry requiring version 2.3, with ok as given.
audio::LibraryVersion Version(const char* name, bool ok) {
  audio::LibraryVersion v;
  v.name = name;
  v.required = "2.3";
  v.ok = ok;
  return v;
}

TEST(BassErrorNameTest, NamesTheDefinedCodesOnly) {
  EXPECT_EQ(BassErrorName(-1), "BASS_ERROR_UNKNOWN");
  EXPECT_EQ(BassErrorName(0), "BASS_OK");
  EXPECT_EQ(BassErrorName(2), "BASS_ERROR_FILEOPEN");
  EXPECT_EQ(BassErrorName(5), "BASS_ERROR_HANDLE");
  EXPECT_EQ(BassErrorName(9), "BASS_ERROR_START");
  EXPECT_EQ(BassErrorName(14), "BASS_ERROR_ALREADY");
  EXPECT_EQ(BassErrorName(17), "BASS_ERROR_NOTAUDIO");
  EXPECT_EQ(BassErrorName(25), "BASS_ERROR_FREQ");
  EXPECT_EQ(BassErrorName(27), "BASS_ERROR_NOTFILE");
  EXPECT_EQ(BassErrorName(29), "BASS_ERROR_NOHW");
  EXPECT_EQ(BassErrorName(31), "BASS_ERROR_EMPTY");
  EXPECT_EQ(BassErrorName(34), "BASS_ERROR_NOFX");
  EXPECT_EQ(BassErrorName(37), "BASS_ERROR_NOTAVAIL");
  EXPECT_EQ(BassErrorName(41), "BASS_ERROR_FILEFORM");
  EXPECT_EQ(BassErrorName(47), "BASS_ERROR_UNSTREAMABLE");
  // Codes between, below and above the named ones must give an empty name.
  for (int code : {10, 11, 12, 13, 15, 16, 26, 28, 30, 35, 36, -2, 48, 1000, -1000})
    EXPECT_TRUE(BassErrorName(code).isEmpty()) << code;
  // Every code the audio layer produces has a name.
  for (int code : {audio::kErrorMem, audio::kErrorFileOpen, audio::kErrorDriver, audio::kErrorHandle,
                   audio::kErrorInit, audio::kErrorAlready, audio::kErrorNotAudio, audio::kErrorNoChan,
                   audio::kErrorIllType, audio::kErrorIllParam, audio::kErrorDevice, audio::kErrorNoPlay,
                   audio::kErrorFreq, audio::kErrorNotFile, audio::kErrorEmpty, audio::kErrorNotAvail,
                   audio::kErrorDecode, audio::kErrorFileForm})
    EXPECT_FALSE(BassErrorName(code).isEmpty()) << code;
}

TEST(BassFehlerTest, ReportsNameStateAndTag) {
  Recorder r;
  // Both calls return true; the bool shows as MPlay = -1 for true and 0 for false, and an unnamed
  // code leaves the second text empty.
  EXPECT_TRUE(Bass_Fehler(BassErrorName(5), "BASS_ChannelGetInfo-869", true));
  EXPECT_TRUE(Bass_Fehler(BassErrorName(10), "BASS_Pause-913", false));
  ASSERT_EQ(r.messages.size(), 2u);
  // The third text joins the MPlay state and the tag with a carriage return.
  EXPECT_EQ(r.messages[0], (QStringList{"BASS-Fehler", "BASS_ERROR_HANDLE", "MPlay = -1\rBASS_ChannelGetInfo-869"}));
  EXPECT_EQ(r.messages[1], (QStringList{"BASS-Fehler", "", "MPlay = 0\rBASS_Pause-913"}));
  EXPECT_TRUE(r.tones[0] && r.tones[1]);
}

TEST(EngineSetUpTest, GoodLibrariesAndDeviceGiveNoMessage) {
  // The dummy SDL driver lets the output open without sound hardware; false means nothing was
  // reported.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Recorder r;
  EXPECT_FALSE(SetUpAudioEngine());
  EXPECT_TRUE(r.messages.empty());
  EXPECT_FALSE(SetUpAudioEngine()) << "a second set-up finds the output open";
  // Freeing the output lets the next test open it again.
  BASS_Free();
}

TEST(EngineSetUpTest, WrongVersionsAreEachReportedAndTheDeviceStillOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Recorder r;
  // Only the two libraries marked not ok are reported, in the order given, each naming the
  // required version.
  EXPECT_TRUE(SetUpAudioEngine({Version("libSDL2", false), Version("libmpg123", true),
                                Version("libSoundTouch", false)}));
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0][0], "An incorrect version of libSDL2 was loaded (2.3 is required)");
  EXPECT_EQ(r.messages[0][1], "Incorrect libSDL2");
  EXPECT_EQ(r.messages[1][1], "Incorrect libSoundTouch");
  EXPECT_TRUE(BASS_Free()) << "the output was opened all the same";
}

TEST(EngineSetUpTest, MissingDeviceIsReported) {
  // An unknown driver name makes opening the device fail, giving one message with a tone.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Recorder r;
  EXPECT_TRUE(SetUpAudioEngine());
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], (QStringList{"Couldnt Initialize Digital Output", "", ""}));
  EXPECT_TRUE(r.tones[0]);
}

TEST(EngineSetUpTest, LoadedLibrariesAreNamedByWhatWeUse) {
  // Exactly three libraries, in this order.
  auto libs = LoadedAudioLibraries();
  ASSERT_EQ(libs.size(), 3u);
  EXPECT_EQ(libs[0].name, "libSDL2");
  EXPECT_EQ(libs[1].name, "libmpg123");
  EXPECT_EQ(libs[2].name, "libSoundTouch");
}

}  // namespace

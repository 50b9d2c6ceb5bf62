// The voice device manager on the manual clock with an injected tone:
// recording (too short, long enough, refused, lost), playing (converted,
// through a WAV neighbour, replaced, failing), the audio session and the
// proximity sensor. Completions are checked to arrive on the main thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "chat/MessageModel.h"
#include "chat/MessageReadManager.h"
#include "chat/voice/KRRecordView.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "chat/voice/VoiceFiles.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/AudioDevices.h"
#include "platform/media/AudioServices.h"
#include "platform/ui/UIImageView.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::media;

// What a stop's completion delivered. The defaults cannot pass for a success: there is no path,
// and -1 is no length of a recording.
struct StopResult {
  std::optional<fs::path> path;
  int seconds = -1;
  std::optional<NSError> error;
  bool onMain = false;
};

class DeviceManagerTest : public ::testing::Test {
 protected:
  // The input is set anew for each test, since StartAndStopErrors replaces it with a missing
  // microphone on the shared devices.
  void SetUp() override {
    // A peak of 1 % of full scale: -40 dB.
    AudioDevices::shared()->setInput(std::make_shared<ToneInput>(327.67, 440));
    manager = VQCDDeviceManager::sharedInstance();
  }
  // The home folder outlives a test; each one starts with no voice files.
  void TearDown() override { fs::remove_all(folder()); }

  // A failed ASSERT leaves only this helper and not the calling test, so callers still have to
  // check the result they waited for.
  void wait(const std::function<bool()>& done) { ASSERT_TRUE(loop.runUntil(done, 10)); }

  // The answer begins as an error, so a completion that never comes is not taken for a successful
  // start, which is an empty optional. The callback writes to a local variable, so this helper
  // relies on the start being answered before the call returns.
  std::optional<NSError> start(const std::string& name) {
    std::optional<NSError> answer = NSError{"unanswered", 0, {}};
    manager->asyncStartRecordingWithFileName(name, [&](auto e) { answer = e; });
    return answer;
  }

  // Records for the given time on the manual clock, stops, and waits for the conversion to answer.
  // It uses EXPECT because ASSERT cannot be used in a function that returns a value; after a
  // timeout the caller gets the default StopResult.
  StopResult recordFor(const std::string& name, double seconds) {
    EXPECT_FALSE(start(name));
    loop.advance(seconds);
    std::optional<StopResult> result;
    manager->asyncStopRecordingWithCompletion([&](auto path, int s, auto error) {
      result = StopResult{path, s, error, std::this_thread::get_id() == mainThread};
    });
    wait([&] { return result.has_value(); });
    return result.value_or(StopResult{});
  }

  std::optional<NSError> playToEnd(const fs::path& path) {
    // The outer optional tells whether the completion came, the inner one whether it brought an
    // error. A plain optional could not tell a silent player from a successful one.
    std::optional<std::optional<NSError>> answer;
    manager->asyncPlayingWithPath(path, [&](auto e) { answer = e; });
    // Ten seconds outlast the longest recording made here, 3.7 s, so playback has reached its end
    // by then.
    loop.advance(10);
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(NSError{"unanswered", 0, {}});
  }

  fs::path folder() const { return VQCDDeviceManager::voiceFolder(); }

  platform::RunLoop& loop = platform::RunLoop::main();
  // Taken while the fixture is built, on the thread that also runs the loop, so completions can be
  // compared with it.
  std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<VQCDDeviceManager> manager;
};

TEST_F(DeviceManagerTest, ATooShortStopAnswersAtOnceAndTheRecorderRunsOnForASecond) {
  ASSERT_FALSE(start("short"));
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryRecord);
  loop.advance(0.4);
  std::optional<long> code;
  manager->asyncStopRecordingWithCompletion([&](auto path, int, auto error) {
    EXPECT_FALSE(path);
    code = error ? error->code : 0;
  });
  // The loop has not run since the stop, so the refusal must have been given inside the call.
  EXPECT_EQ(code, -100);
  // Within that second the recorder still exists: a new start and a second
  // stop are both refused, and the first completion never comes again.
  EXPECT_EQ(start("again")->code, -102);
  manager->asyncStopRecordingWithCompletion([&](auto, int, auto error) { code = error->code; });
  EXPECT_EQ(code, -102);
  EXPECT_TRUE(manager->isRecording());
  // The two steps bracket the second: after 0.9 s the recorder must still be there, after 1.1 s it
  // may end.
  loop.advance(0.9);
  EXPECT_TRUE(manager->isRecording());
  loop.advance(0.2);
  wait([&] { return !manager->isRecording(); });
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryAmbient);
  EXPECT_FALSE(AVAudioSession::sharedInstance()->isActive());
  // Neither the recording that was too short nor the start that was refused leaves a file.
  EXPECT_FALSE(fs::exists(folder() / "short.wav"));
  EXPECT_FALSE(fs::exists(folder() / "again.wav"));
}

TEST_F(DeviceManagerTest, ARecordingBecomesAnAmrFileWithItsWholeSecondsAndTheLevel) {
  ASSERT_FALSE(start("voice1"));
  EXPECT_EQ(KRRecordView::levelForMeter(0), 1);
  loop.advance(0.5);
  // The meter is linear: a peak of 1 % of full scale reads as 0.01, not as decibels.
  EXPECT_NEAR(manager->vqPeekRecorderVoiceMeter(), 0.01, 1e-4);
  loop.advance(3.2);
  std::optional<StopResult> result;
  manager->asyncStopRecordingWithCompletion([&](auto path, int s, auto error) {
    result = StopResult{path, s, error, std::this_thread::get_id() == mainThread};
  });
  // Checked before the loop runs again, unlike the too short stop, which answers inside the call.
  EXPECT_FALSE(result) << "the conversion answers later, on the main loop";
  wait([&] { return result.has_value(); });
  ASSERT_TRUE(result->path);
  EXPECT_EQ(*result->path, folder() / "voice1.amr");
  // 0.5 + 3.2 = 3.7 seconds were recorded; the part of a second is cut off, not rounded up to 4.
  EXPECT_EQ(result->seconds, 3);
  EXPECT_FALSE(result->error);
  EXPECT_TRUE(result->onMain);
  EXPECT_EQ(voice::isAmrFile(*result->path), 1);
  // 3.7 s of 8000 Hz in frames of 160 samples, each of 32 bytes.
  EXPECT_EQ(fs::file_size(*result->path), 6u + 185u * 32u);
  // After a successful conversion only the AMR file stays. When the conversion fails, the WAV file
  // is kept, as the test with the blocked folder shows.
  EXPECT_FALSE(fs::exists(folder() / "voice1.wav"));
  // With no recorder left the meter reads zero, not its last level.
  EXPECT_EQ(manager->vqPeekRecorderVoiceMeter(), 0.0);
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryAmbient);
}

TEST_F(DeviceManagerTest, StartAndStopErrors) {
  EXPECT_EQ(start("")->code, 1010);
  EXPECT_FALSE(manager->isRecording());
  std::optional<long> code;
  manager->asyncStopRecordingWithCompletion([&](auto, int, auto error) { code = error->code; });
  // A stop with no recorder at all has its own code, apart from the -102 given while a short
  // recording is still running out.
  EXPECT_EQ(code, -103);
  AudioDevices::shared()->refuseRecorder = true;
  EXPECT_EQ(start("refused")->code, 1035);
  EXPECT_FALSE(manager->isRecording());

  // No microphone: refused the same way, and no empty file is left behind.
  AudioDevices::shared()->refuseRecorder = false;
  // The refusal flag is cleared before this, as it would give the same 1035 and hide whether the
  // missing microphone is noticed.
  AudioDevices::shared()->setInput(std::make_shared<platform::media::MissingInput>());
  EXPECT_EQ(start("deaf")->code, 1035);
  EXPECT_FALSE(manager->isRecording());
  EXPECT_FALSE(fs::exists(folder() / "deaf.wav"));
}

TEST_F(DeviceManagerTest, AFailedConversionOrALostRecordingGivesAnErrorAndNoPath) {
  // A folder where the AMR file should go: the conversion cannot write it.
  fs::create_directories(folder() / "blocked.amr");
  const StopResult blocked = recordFor("blocked", 2);
  EXPECT_FALSE(blocked.path);
  ASSERT_TRUE(blocked.error);
  EXPECT_EQ(blocked.error->code, -101);
  EXPECT_TRUE(fs::exists(folder() / "blocked.wav")) << "the recording is kept";

  // A file takes the folder's place while recording: the recorder cannot
  // write its file.
  ASSERT_FALSE(start("lost"));
  // The folder goes only after the start has succeeded, so the failure can show up no earlier than
  // the stop. TearDown's remove_all also removes the plain file put in its place, and the next
  // test can create the folder again.
  fs::remove_all(folder());
  ASSERT_TRUE(platform::writeFileAtomically(folder(), "in the way"));
  loop.advance(2);
  std::optional<StopResult> lost;
  manager->asyncStopRecordingWithCompletion([&](auto path, int s, auto error) {
    // The thread is not measured here; the last field is simply filled in.
    lost = StopResult{path, s, error, true};
  });
  wait([&] { return lost.has_value(); });
  EXPECT_FALSE(lost->path);
  EXPECT_TRUE(lost->error);
  EXPECT_FALSE(manager->isRecording());
  // Even after a lost recording the manager must be idle again, or the next start would be
  // refused.
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryAmbient);
}

TEST_F(DeviceManagerTest, ACancelNeverCompletesAndLeavesNoFile) {
  ASSERT_FALSE(start("cancelled"));
  loop.advance(2);
  bool called = false;
  // The cancel follows in the same turn of the loop, while the stop is accepted but its conversion
  // has not answered yet. It must drop the completion as well as both files.
  manager->asyncStopRecordingWithCompletion([&](auto, int, auto) { called = true; });
  manager->cancelCurrentRecording();
  loop.advance(2);
  // The condition never holds, so the loop runs for the full 0.2 s and a late answer from the
  // conversion would still be delivered and noticed.
  loop.runUntil([] { return false; }, 0.2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(manager->isRecording());
  EXPECT_FALSE(fs::exists(folder() / "cancelled.wav"));
  EXPECT_FALSE(fs::exists(folder() / "cancelled.amr"));
}

TEST_F(DeviceManagerTest, PlayingConvertsOnceAndEndsOnTheClock) {
  const StopResult recorded = recordFor("message", 3.7);
  ASSERT_TRUE(recorded.path);
  EXPECT_FALSE(playToEnd(*recorded.path));
  // Unlike the WAV file of a recording, the one made for playing stays beside the AMR file.
  EXPECT_TRUE(fs::exists(folder() / "message.wav")) << "later plays need no conversion";
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryAmbient);
  EXPECT_FALSE(manager->isPlaying());

  // A neighbour plays without conversion: its AMR file could not convert.
  fs::copy_file(folder() / "message.wav", folder() / "neighbour.wav");
  ASSERT_TRUE(platform::writeFileAtomically(folder() / "neighbour.amr", "not a voice"));
  EXPECT_FALSE(playToEnd(folder() / "neighbour.amr"));

  // A second play stops the first, whose completion never comes.
  int first = 0, second = 0;
  manager->asyncPlayingWithPath(*recorded.path, [&](auto) { ++first; });
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryPlayback);
  loop.advance(1);
  // An error adds 10 and a success 1, so a final value of 1 means exactly one completion, and a
  // successful one.
  manager->asyncPlayingWithPath(folder() / "neighbour.amr", [&](auto e) { second += e ? 10 : 1; });
  // The second play lasts 3.7 s, so it is still running at 3.6 and over at 3.8. The first, started
  // a second earlier, would have ended 2.7 s into this, so its silence is proven too.
  loop.advance(3.6);
  EXPECT_EQ(second, 0);
  loop.advance(0.2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // stopPlaying drops the completion and returns the session to idle.
  manager->asyncPlayingWithPath(*recorded.path, [&](auto) { ++first; });
  manager->stopPlaying();
  loop.advance(10);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(manager->isPlaying());
  EXPECT_FALSE(AVAudioSession::sharedInstance()->isActive());

  // Stopping with the category kept leaves the session playing-ready; with
  // the change it goes idle like stopPlaying.
  for (const bool change : {false, true}) {
    manager->asyncPlayingWithPath(*recorded.path, [&](auto) { ++first; });
    manager->stopPlayingWithChangeCategory(change);
    loop.advance(10);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_EQ(manager->currentCategory(),
              change ? AVAudioSession::kCategoryAmbient : AVAudioSession::kCategoryPlayback);
    // The session stays active exactly when the category is kept.
    EXPECT_EQ(AVAudioSession::sharedInstance()->isActive(), !change);
  }
}

TEST_F(DeviceManagerTest, TheReadManagerStopsPlaybackAndTheBoxReadsTheLevel) {
  const StopResult recorded = recordFor("hooked", 2);
  ASSERT_TRUE(recorded.path);
  int completions = 0;
  manager->asyncPlayingWithPath(*recorded.path, [&](auto) { ++completions; });
  ASSERT_TRUE(manager->isPlaying());
  // Tapping the playing row again stops it.
  const auto model = std::make_shared<MessageModel>();
  model->type = 5;
  // The row counts as the one now playing, which makes preparing it again a stop instead of a new
  // start.
  model->isPlaying = true;
  MessageReadManager::defaultManager()->prepareMessageAudioModel(model, nullptr);
  EXPECT_FALSE(manager->isPlaying());
  loop.advance(10);
  // Stopped through the read manager, the playback drops its completion just as with
  // stopPlaying().
  EXPECT_EQ(completions, 0);

  ASSERT_FALSE(start("level"));
  const auto box = UIView::make<KRRecordView>(CGRect{{0, 0}, {140, 140}});
  box->recordButtonTouchDown();
  // The box reads the level from the manager once per interval, so one interval brings one
  // reading. The recording started above must be running, since the meter would otherwise read 0
  // and give the first picture.
  loop.advance(KRRecordView::kMeterInterval);
  // -40 dB is 0.01: the second picture.
  EXPECT_EQ(box->recordAnimationView()->image(), UIImage::imageNamed("VoiceSearchFeedback002"));
  box->recordButtonTouchUpInside();
  manager->cancelCurrentRecording();
}

TEST_F(DeviceManagerTest, PlayErrors) {
  // No recording has created the folder in this test yet.
  fs::create_directories(folder());
  ASSERT_TRUE(platform::writeFileAtomically(folder() / "text.amr", "not a voice"));
  // A file that is not AMR and a file that does not exist both fail at the conversion, with the
  // same code, and the failed attempt leaves no WAV file.
  EXPECT_EQ(playToEnd(folder() / "text.amr")->code, -101);
  EXPECT_FALSE(fs::exists(folder() / "text.wav"));
  EXPECT_EQ(playToEnd(folder() / "missing.amr")->code, -101);

  const StopResult recorded = recordFor("decoded", 2);
  ASSERT_TRUE(recorded.path);
  // The two faults are switched on one at a time, so each code can be traced to its cause: 1037
  // for data that cannot be decoded, 1035 for a player that will not start.
  AudioDevices::shared()->failDecoding = true;
  EXPECT_EQ(playToEnd(*recorded.path)->code, 1037);
  AudioDevices::shared()->failDecoding = false;
  AudioDevices::shared()->refusePlayer = true;
  EXPECT_EQ(playToEnd(*recorded.path)->code, 1035);
  EXPECT_FALSE(manager->isPlaying());
}

TEST_F(DeviceManagerTest, ARefusedActivationIsReportedAndTriedAgain) {
  const auto session = AVAudioSession::sharedInstance();
  session->refuseActivation = true;
  EXPECT_EQ(manager->setupAudioSessionCategory(1, true)->code, 1035);
  // A refused activation must not be recorded as the new category; otherwise the repeated call
  // could take it for already set and do nothing.
  EXPECT_NE(manager->currentCategory(), AVAudioSession::kCategoryPlayback);
  session->refuseActivation = false;
  EXPECT_FALSE(manager->setupAudioSessionCategory(1, true));
  EXPECT_TRUE(session->isActive());
  // A refused category is ignored; an unknown kind is the idle one.
  session->refuseCategory = true;
  EXPECT_FALSE(manager->setupAudioSessionCategory(7, false));
  EXPECT_EQ(manager->currentCategory(), AVAudioSession::kCategoryAmbient);
}

// Keeps every report in order, so a test can check how many came as well as their values.
struct Listener : VQCDDeviceManagerDelegate {
  std::vector<bool> heard;
  void proximitySensorChanged(bool close) override { heard.push_back(close); }
};

TEST_F(DeviceManagerTest, WithoutASensorNothingIsHeard) {
  const auto listener = std::make_shared<Listener>();
  manager->setDelegate(listener);
  EXPECT_FALSE(manager->isSupportProximitySensor());
  EXPECT_FALSE(manager->enableProximitySensor());
  EXPECT_FALSE(manager->disableProximitySensor());
  ProximitySensor::shared()->simulateProximityForTesting(true);
  EXPECT_TRUE(listener->heard.empty());
}

TEST(DeviceManagerSensorTest, ASensorTellsTheDelegate) {
  ProximitySensor::shared()->setSensorPresent(true);
  const auto manager = VQCDDeviceManager::sharedInstance();
  const auto listener = std::make_shared<Listener>();
  manager->setDelegate(listener);
  EXPECT_TRUE(manager->isSupportProximitySensor());
  EXPECT_FALSE(manager->isProximitySensorEnabled()) << "probing leaves it off";
  EXPECT_TRUE(manager->enableProximitySensor());
  ProximitySensor::shared()->simulateProximityForTesting(true);
  EXPECT_TRUE(manager->isCloseToUser());
  EXPECT_TRUE(manager->disableProximitySensor());
  EXPECT_FALSE(manager->isCloseToUser());
  // Exactly one report: switching the sensor off clears isCloseToUser() without telling the
  // delegate that the user has moved away.
  EXPECT_EQ(listener->heard, std::vector<bool>{true});
}

TEST_F(DeviceManagerTest, TheMicrophoneIsAvailableOnlyWhenRecordingIsPermitted) {
  const auto session = AVAudioSession::sharedInstance();
  for (const bool permitted : {true, false}) {
    // The permission changes between two calls on the same manager, so the answer has to be asked
    // for each time and not remembered.
    session->recordPermission = permitted;
    EXPECT_EQ(manager->vqCheckMicrophoneAvailability(), permitted);
  }
}

// The new-message sound is a number only while its file is in the package,
// and the number is released once the sound has played.
TEST_F(DeviceManagerTest, TheNewMessageSoundIsReleasedOncePlayed) {
  // This folder lies outside the voice folder that TearDown clears, so the test removes it itself:
  // first in case an earlier run left it behind, and again at the end.
  const fs::path resources = fs::path(testing::TempDir()) / "sound-resources";
  fs::remove_all(resources);
  fs::create_directories(resources / "Velmora.bundle");
  std::string previous;
  // The old value is copied because the variable is overwritten below. An unset variable and an
  // empty one both end up as an empty string, and both are restored by unsetting it.
  if (const char* old = std::getenv("TALVENOR_RESOURCES")) previous = old;
  ::setenv("TALVENOR_RESOURCES", resources.c_str(), 1);

  EXPECT_EQ(manager->playNewMessageSound(), 0u) << "no file, no sound";
  // The stream is a temporary that closes at the end of this statement, so the file is complete on
  // disk before the next call looks for it. The same manager found nothing a moment ago, so the
  // lookup must be made afresh at each call.
  std::ofstream(resources / "Velmora.bundle" / "in.caf") << "caff";
  const auto sound = manager->playNewMessageSound();
  EXPECT_NE(sound, 0u);
  EXPECT_NE(sound, kSystemSoundID_Vibrate);
  EXPECT_TRUE(systemSoundExistsForTesting(sound));
  manager->playVibration();
  // The release comes through the loop after the sound has played, so it is waited for; the
  // vibration in between must not prevent it.
  wait([&] { return !systemSoundExistsForTesting(sound); });

  if (previous.empty()) {
    ::unsetenv("TALVENOR_RESOURCES");
  } else {
    ::setenv("TALVENOR_RESOURCES", previous.c_str(), 1);
  }
  fs::remove_all(resources);
}

}  // namespace

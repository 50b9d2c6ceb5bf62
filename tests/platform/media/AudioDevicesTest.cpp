// The audio device layer: the recorder takes samples by run-loop time and
// writes a WAV the player reads back; the player ends after its duration;
// the injected refusals; the session and the proximity sensor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioDevices.h"

namespace {

using namespace platform::media;
namespace fs = std::filesystem;

// Creates the folder if needed, so a recorder given the returned path can fail only for reasons
// other than a missing directory. Tests that pass the same name share one file, and a later write
// replaces the earlier one.
fs::path scratch(const std::string& name) {
  const fs::path dir = platform::AppFolders::home() / "media";
  fs::create_directories(dir);
  return dir / name;
}

TEST(AudioDevicesTest, RecordsByClockTimeAndPlaysBackForTheSameDuration) {
  auto& loop = platform::RunLoop::main();
  // The input has to be in place before recording. Its amplitude of 3277 is about 32768 / 10,
  // which the meter check below relies on.
  AudioDevices::shared()->setInput(std::make_shared<ToneInput>(3277, 440));
  // Kept in a local as well, so the test can ask the output what the player handed to it.
  const auto output = std::make_shared<SilentOutput>();
  AudioDevices::shared()->setOutput(output);

  const fs::path file = scratch("tone.wav");
  NSError error;
  const auto recorder = AVAudioRecorder::make(file, {}, &error);
  ASSERT_TRUE(recorder);
  int reports = 0;
  bool success = false;
  recorder->didFinishRecording = [&](bool ok) { ++reports, success = ok; };
  recorder->record();
  // Recording time is loop time: this 0.5 s and the 3.2 s below make 3.7 s of sound without a real
  // wait.
  loop.advance(0.5);
  recorder->updateMeters();
  // A peak of a tenth of full scale reads -20 dB.
  EXPECT_NEAR(recorder->peakPowerForChannel(0), -20.0, 0.05);
  // The recording has one channel, so a second one reads as the floor, -160 dB.
  EXPECT_EQ(recorder->peakPowerForChannel(1), -160.0);
  loop.advance(3.2);
  recorder->stop();
  EXPECT_EQ(reports, 0) << "the report comes on the main loop";
  // Advancing by zero lets the queued report run without moving the clock.
  loop.advance(0);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(success);
  EXPECT_FALSE(recorder->isRecording());
  // A 44-byte header, then 3.7 s at 8000 samples a second, which is 29600 samples of two bytes
  // each.
  EXPECT_EQ(fs::file_size(file), 44u + 2u * 29600u);

  const auto player = AVAudioPlayer::make(file, &error);
  ASSERT_TRUE(player);
  EXPECT_DOUBLE_EQ(player->duration(), 3.7);
  int finished = 0;
  player->didFinishPlaying = [&](bool) { ++finished; };
  player->play();
  EXPECT_TRUE(output->isPlaying());
  EXPECT_EQ(output->lastSampleCount(), 29600u);
  // The two steps straddle the 3.7 s duration: still playing at 3.6 s, finished by 3.8 s.
  loop.advance(3.6);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(player->isPlaying());
  loop.advance(0.2);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(output->isPlaying());
}

TEST(AudioDevicesTest, StoppedPlayerNeverReportsAndDecodeErrorsReportAsSuch) {
  auto& loop = platform::RunLoop::main();
  const fs::path file = scratch("one.wav");
  {
    const auto recorder = AVAudioRecorder::make(file, {}, nullptr);
    recorder->record();
    loop.advance(1);
    recorder->stop();
  }
  NSError error;
  auto player = AVAudioPlayer::make(file, &error);
  ASSERT_TRUE(player);
  int finished = 0, decodeErrors = 0;
  player->didFinishPlaying = [&](bool) { ++finished; };
  player->decodeErrorDidOccur = [&](const NSError&) { ++decodeErrors; };
  player->play();
  player->stop();
  // Twice the length of the one-second recording, so an end left scheduled by the stopped playback
  // would show up here.
  loop.advance(2);
  EXPECT_EQ(finished, 0);

  // Set after the player was made, so the file opens normally and the failure appears only in
  // playback. It arrives through the error callback in place of the finish callback.
  AudioDevices::shared()->failDecoding = true;
  player->play();
  loop.advance(2);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(decodeErrors, 1);
}

TEST(AudioDevicesTest, FilesAndRefusalsThatGiveNoDevice) {
  const fs::path good = scratch("good.wav");
  AVAudioRecorder::make(good, {}, nullptr)->stop();  // never recorded: no file written
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The strings with zero bytes pass their length explicitly, since construction from a bare
  // literal would stop at the first zero. For example, the 12 bytes of "no data chunk" would
  // shrink to 5.
  const Case cases[] = {
      {"empty", ""},
      {"not RIFF", "#!AMR\n<<<<<<<<<<<<<<<<"},
      {"no data chunk", std::string("RIFF\x04\0\0\0WAVE", 12)},
      {"huge chunk size", std::string("RIFF\0\0\0\0WAVEjunk\xff\xff\xff\xff", 20)},
      {"data before fmt", std::string("RIFF\0\0\0\0WAVEdata\x02\0\0\0\x01\x02", 22)},
  };
  for (const auto& c : cases) {
    const fs::path path = scratch("bad.wav");
    ASSERT_TRUE(platform::writeFileAtomically(path, c.bytes));
    NSError error;
    EXPECT_FALSE(AVAudioPlayer::make(path, &error)) << c.name;
    EXPECT_NE(error.code, 0) << c.name;
  }
  // The error pointer is optional: a failure with none given still just returns null.
  EXPECT_FALSE(AVAudioPlayer::make(scratch("missing.wav"), nullptr));

  NSError error;
  EXPECT_FALSE(AVAudioRecorder::make(scratch("no-such-folder") / "x.wav", {}, &error));
  AudioDevices::shared()->refuseRecorder = true;
  // The folder of this path exists, unlike the one above, so the refusal flag alone makes this
  // fail.
  EXPECT_FALSE(AVAudioRecorder::make(good, {}, &error));
}

TEST(AudioDevicesTest, SessionRefusalsLeaveItsStateAndSensorNeedsHardware) {
  const auto session = AVAudioSession::sharedInstance();
  EXPECT_TRUE(session->setCategory(AVAudioSession::kCategoryRecord));
  EXPECT_TRUE(session->setActive(true, true));
  // Set only once the session is active for recording, so the refused calls below ask for a
  // different category and state, and any change they made would be seen.
  session->refuseCategory = session->refuseActivation = true;
  EXPECT_FALSE(session->setCategory(AVAudioSession::kCategoryPlayback));
  EXPECT_FALSE(session->setActive(false, true));
  EXPECT_EQ(session->category(), AVAudioSession::kCategoryRecord);
  EXPECT_TRUE(session->isActive());

  // The user's answer comes back before the request returns.
  for (const bool granted : {true, false}) {
    session->recordPermission = granted;
    // Starts empty, so a callback that never ran differs from an answer of false.
    std::optional<bool> answer;
    session->requestRecordPermission([&answer](bool g) { answer = g; });
    EXPECT_EQ(answer, granted);
  }

  const auto sensor = ProximitySensor::shared();
  const auto observer = std::make_shared<NSObject>();
  int changes = 0;
  NSNotificationCenter::defaultCenter().addObserver(observer, ProximitySensor::kStateDidChange,
                                                    [&](const auto&) { ++changes; });
  sensor->setMonitoringEnabled(true);
  // Without a sensor the request to monitor doesn't stick; reading the flag back is how a caller
  // learns that.
  EXPECT_FALSE(sensor->isMonitoringEnabled());
  sensor->simulateProximityForTesting(true);
  EXPECT_EQ(changes, 0);

  sensor->setSensorPresent(true);
  // Asked for again, because the earlier request left monitoring off.
  sensor->setMonitoringEnabled(true);
  sensor->simulateProximityForTesting(true);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(sensor->proximityState());
  // Turning monitoring off clears the near state by itself; no "far" reading is simulated first.
  sensor->setMonitoringEnabled(false);
  EXPECT_FALSE(sensor->proximityState());
}

}  // namespace

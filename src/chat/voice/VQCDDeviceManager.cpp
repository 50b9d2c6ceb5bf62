/*
 * Runs at most one recorder and one player, and switches the shared audio session to suit them. A
 * recording is written as WAV, stopped on the global queue and then converted there to AMR;
 * playback goes the other way, making a WAV beside the AMR if none exists. The recorder member
 * stays set until the recorder reports its end, so together with the stopping flag it decides how
 * a new start or stop is answered. Results come through completions, and cancelling or replacing a
 * job drops its pending one.
 */
#include "chat/voice/VQCDDeviceManager.h"

#include <cmath>
#include <memory>
#include <system_error>

#include "chat/ChatTexts.h"
#include "chat/MessageReadManager.h"
#include "chat/voice/KRRecordView.h"
#include "chat/voice/VoiceFiles.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/media/AudioDevices.h"
#include "platform/media/AudioServices.h"

namespace fs = std::filesystem;
using platform::media::AVAudioPlayer;
using platform::media::AVAudioRecorder;
using platform::media::AVAudioSession;
using platform::media::ProximitySensor;

namespace {

NSError voiceError(long code, std::string_view key) {
  return NSError{chat::text::localized(key), code, {}};
}

// The error_code overload keeps a missing or locked file from throwing.
void removeQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Takes its own copy because replace_extension changes the path in place. "a.amr" becomes "a.wav",
// and a name without an extension gains one.
fs::path withExtension(fs::path path, const char* extension) {
  return path.replace_extension(extension);
}

}  // namespace

platform::SharedObject<VQCDDeviceManager>& VQCDDeviceManager::slot() {
  static platform::SharedObject<VQCDDeviceManager> s(
      {.stage = platform::SharedObjectStage::Manager, .didMake = &VQCDDeviceManager::didMake});
  return s;
}

std::shared_ptr<VQCDDeviceManager> VQCDDeviceManager::sharedInstance() {
  return slot().get();
}

std::shared_ptr<VQCDDeviceManager> VQCDDeviceManager::existing() {
  return slot().existing();
}

fs::path VQCDDeviceManager::voiceFolder() {
  return platform::AppFolders::home() / "Library" / "appdata" / "chatbuffer";
}

void VQCDDeviceManager::didMake(VQCDDeviceManager& manager) {
  // The sensor is probed by switching it on and reading it back.
  const auto sensor = ProximitySensor::shared();
  sensor->setMonitoringEnabled(true);
  manager.supportsProximity_ = sensor->isMonitoringEnabled();
  if (manager.supportsProximity_) {
    // The probe must not leave the sensor on; enableProximitySensor turns it on when it is wanted.
    sensor->setMonitoringEnabled(false);
    NSNotificationCenter::defaultCenter().addObserver(
        manager.weakSelf(), ProximitySensor::kStateDidChange,
        [weak = manager.weakSelf<VQCDDeviceManager>()](const auto&) {
          if (const auto self = weak.lock()) self->sensorStateChanged();
        });
  }
  // The hooks reach the manager only while it exists, so they never make one.
  MessageReadManager::setStopPlayingHook([] {
    if (const auto m = existing()) m->stopPlaying();
  });
  KRRecordView::setMeterSource([] {
    const auto m = existing();
    return m ? m->vqPeekRecorderVoiceMeter() : 0.0;
  });
}

std::optional<NSError> VQCDDeviceManager::setupAudioSessionCategory(int kind, bool active) {
  const auto session = AVAudioSession::sharedInstance();
  const bool changeActivation = active != currActive_;
  // Every kind other than playback and record falls through to ambient.
  const char* category = kind == SessionPlayback ? AVAudioSession::kCategoryPlayback
                         : kind == SessionRecord ? AVAudioSession::kCategoryRecord
                                                 : AVAudioSession::kCategoryAmbient;
  // The category is set before the activation, so the session becomes active already in its new
  // role.
  if (currCategory_ != category) session->setCategory(category);  // a refusal is ignored
  if (changeActivation) {
    // A refused activation is not remembered, so the next call tries again.
    if (!session->setActive(active, true))
      return voiceError(1035, chat::text::kErrorInitPlayerFail);
    currActive_ = active;
  }
  // A refused activation returns before this line, so a changed category is also set again on the
  // next call.
  currCategory_ = category;
  return std::nullopt;
}

void VQCDDeviceManager::asyncStartRecordingWithFileName(const std::string& fileName,
                                                        Completion completion) {
  if (!completion) completion = [](std::optional<NSError>) {};
  // The recorder is still held while a stop is under way, so this refuses a start during that time
  // too.
  if (recorder_) return completion(voiceError(-102, chat::text::kErrorRecordStoping));
  if (fileName.empty()) return completion(voiceError(1010, chat::text::kErrorNotFound));
  setupAudioSessionCategory(SessionRecord, true);
  // Taken before the recorder is made, so the measured length includes the set-up time.
  recorderStartDate_ = platform::RunLoop::main().now();
  platform::PrivateFiles::createDirectories(voiceFolder());
  const fs::path wav = withExtension(voiceFolder() / fs::path(fileName), "wav");
  NSError error;
  auto recorder = AVAudioRecorder::make(wav, {}, &error);
  if (!recorder) return completion(voiceError(1035, chat::text::kErrorInitRecorderFail));
  recorder->meteringEnabled = true;
  // The raw pointer serves to tell whether this recorder is still the current one; a late report
  // from a replaced one is ignored. A shared pointer here would make the recorder own itself
  // through its callback.
  recorder->didFinishRecording = [weak = weakSelf<VQCDDeviceManager>(),
                                  raw = recorder.get()](bool successfully) {
    const auto self = weak.lock();
    if (!self || self->recorder_.get() != raw) return;
    // The report and the path are taken out before the members are cleared, as the reset may
    // release the recorder. The report runs last, when the manager is idle again and can take a
    // new start.
    auto finish = std::move(self->recordFinish_);
    const fs::path url = raw->url();
    self->recorder_.reset();
    self->recordFinish_ = nullptr;
    self->stopping_ = false;
    if (finish) finish(successfully ? std::optional<fs::path>(url) : std::nullopt);
  };
  // A recorder that cannot take sound (no microphone) is refused like one
  // that cannot be made: recording silence would send it as a voice.
  if (!recorder->record()) {
    std::error_code removed;
    fs::remove(wav, removed);
    return completion(voiceError(1035, chat::text::kErrorInitRecorderFail));
  }
  // Stored only once recording has begun, so a failed start leaves the manager ready for another.
  recorder_ = std::move(recorder);
  stopping_ = false;
  completion(std::nullopt);
}

void VQCDDeviceManager::stopRecorder(std::function<void(std::optional<fs::path>)> report) {
  // Must be in place before the stop is queued, because didFinishRecording takes the report from
  // this member.
  recordFinish_ = std::move(report);
  stopping_ = true;
  // The recorder is held until the main loop has the job back, so its last
  // release stays on the main thread.
  platform::DispatchQueue::global()->async([recorder = recorder_] { recorder->stop(); }, [] {});
}

void VQCDDeviceManager::asyncStopRecordingWithCompletion(StopCompletion completion) {
  if (!completion) completion = [](std::optional<fs::path>, int, std::optional<NSError>) {};
  if (!recorder_)
    return completion(std::nullopt, 0, voiceError(-103, chat::text::kErrorRecordNotBegin));
  // A stop already under way answers as a start would.
  if (stopping_)
    return completion(std::nullopt, 0, voiceError(-102, chat::text::kErrorRecordStoping));
  recorderEndDate_ = platform::RunLoop::main().now();
  const double elapsed = recorderEndDate_ - recorderStartDate_;
  auto weak = weakSelf<VQCDDeviceManager>();
  if (elapsed < recordMinDuration) {
    // The recorder runs on for a second, so a quick second press meets -102.
    stopping_ = true;
    completion(std::nullopt, 0, voiceError(-100, chat::text::kErrorRecordTooShort));
    // Registered under this object so that cancelCurrentRecording can withdraw it.
    platform::RunLoop::main().schedule(
        recordMinDuration,
        [weak] {
          const auto self = weak.lock();
          // The recorder may have finished or been cancelled during the wait.
          if (!self || !self->recorder_) return;
          // The caller already has its -100, so this report only deletes the short take and gives
          // the session back.
          self->stopRecorder([weak](std::optional<fs::path> wav) {
            if (wav) removeQuietly(*wav);
            if (const auto manager = weak.lock())
              manager->setupAudioSessionCategory(SessionAmbient, false);
          });
        },
        this);
    return;
  }
  // Cut to whole seconds, not rounded: 3.9 s is reported as 3.
  const int seconds = static_cast<int>(elapsed);
  stopRecorder([weak, seconds, completion = std::move(completion)](std::optional<fs::path> wav) {
    const auto self = weak.lock();
    if (!self) return;
    self->setupAudioSessionCategory(SessionAmbient, false);
    if (!wav)
      return completion(std::nullopt, 0, voiceError(1035, chat::text::kErrorInitRecorderFail));
    // The conversion runs on the global queue; its answer comes back to the main loop.
    platform::DispatchQueue::global()->async(
        [wav = *wav] {
          // Runs off the main thread, so it works on its copied path alone and touches no member.
          const fs::path amr = withExtension(wav, "amr");
          const bool converted = convertWAVToAMR(wav, amr);
          // The WAV goes only after a successful conversion. A later playback makes its own again
          // from the AMR.
          if (converted) removeQuietly(wav);
          return converted ? std::optional<fs::path>(amr) : std::nullopt;
        },
        [seconds, completion](std::optional<fs::path> amr) {
          if (amr) return completion(amr, seconds, std::nullopt);
          completion(std::nullopt, 0, voiceError(-101, chat::text::kErrorInitRecorderFail));
        });
  });
}

void VQCDDeviceManager::cancelCurrentRecording() {
  // Without this, the delayed stop of a too-short press could fire during the next recording and
  // end it, since it checks only that some recorder exists.
  platform::RunLoop::main().cancelAll(this);
  if (!recorder_) return;
  const auto recorder = std::move(recorder_);
  recorder_.reset();
  // A stop still waiting for the recorder gets no answer. A conversion already running is not
  // affected and still reports.
  recordFinish_ = nullptr;
  stopping_ = false;
  // Cleared before the deletion so that ending the recorder reports nothing.
  recorder->didFinishRecording = nullptr;
  recorder->deleteRecording();
}

bool VQCDDeviceManager::convertAMRToWAV(const fs::path& amr, const fs::path& wav) {
  std::error_code ec;
  // The converter returns 0 for success; a missing input gives false without calling it.
  return fs::exists(amr, ec) && VQVoiceConverter::amrToWav(amr, wav) == 0;
}

bool VQCDDeviceManager::convertWAVToAMR(const fs::path& wav, const fs::path& amr) {
  std::error_code ec;
  return fs::exists(wav, ec) && VQVoiceConverter::wavToAmr(wav, amr) == 0;
}

void VQCDDeviceManager::asyncPlayingWithPath(const fs::path& path, Completion completion) {
  if (!completion) completion = [](std::optional<NSError>) {};
  if (player_) {
    // Drops the earlier playback's completion uncalled. The session is left alone on this path, as
    // the earlier playback has already set it up.
    dropPlayer();
  } else {
    setupAudioSessionCategory(SessionPlayback, true);
  }
  const fs::path wav = withExtension(path, "wav");
  std::error_code ec;
  // The conversion runs only when no WAV lies beside the file, so a repeated playback reuses the
  // first result. A path that already ends in .wav is played as it is.
  if (!fs::exists(wav, ec) && !convertAMRToWAV(path, wav))
    return completion(voiceError(-101, chat::text::kErrorInitRecorderFail));
  // Wraps the caller's completion so that every end through finishPlaying, good or bad, first puts
  // the session back to ambient and inactive.
  playFinish_ = [weak = weakSelf<VQCDDeviceManager>(), completion](std::optional<NSError> error) {
    if (const auto self = weak.lock()) self->setupAudioSessionCategory(SessionAmbient, false);
    completion(std::move(error));
  };
  if (!fs::exists(wav, ec)) return finishPlaying(voiceError(1010, chat::text::kErrorNotFound));
  NSError error;
  player_ = AVAudioPlayer::make(wav, &error);
  if (!player_) return finishPlaying(voiceError(1035, chat::text::kErrorInitPlayerFail));
  const auto weak = weakSelf<VQCDDeviceManager>();
  player_->didFinishPlaying = [weak](bool) {
    if (const auto self = weak.lock()) self->finishPlaying(std::nullopt);
  };
  player_->decodeErrorDidOccur = [weak](const NSError&) {
    if (const auto self = weak.lock())
      self->finishPlaying(voiceError(1037, chat::text::kErrorPalyFail));
  };
  player_->prepareToPlay();
  player_->play();
}

// Gives the path of the WAV being played: after a start with "a.amr" this is "a.wav", so a
// comparison with the AMR path fails.
std::optional<fs::path> VQCDDeviceManager::playingFilePath() const {
  if (!player_ || !player_->isPlaying()) return std::nullopt;
  return player_->url();
}

void VQCDDeviceManager::finishPlaying(std::optional<NSError> error) {
  // Taken out first, because dropPlayer clears the member. It is called last, so it may start
  // another playback without that one being dropped here.
  auto finish = std::move(playFinish_);
  playFinish_ = nullptr;
  dropPlayer();
  if (finish) finish(std::move(error));
}

void VQCDDeviceManager::dropPlayer() {
  playFinish_ = nullptr;
  if (!player_) return;
  // The member is emptied and both callbacks are cleared before the stop, so stopping cannot lead
  // back into finishPlaying. The local keeps the player alive until then.
  const auto player = std::move(player_);
  player_.reset();
  player->didFinishPlaying = nullptr;
  player->decodeErrorDidOccur = nullptr;
  player->stop();
}

// The completion given to asyncPlayingWithPath is not called; only a natural end or an error
// reports.
void VQCDDeviceManager::stopPlaying() {
  dropPlayer();
  setupAudioSessionCategory(SessionAmbient, false);
}

void VQCDDeviceManager::stopPlayingWithChangeCategory(bool changeCategory) {
  dropPlayer();
  if (changeCategory) setupAudioSessionCategory(SessionAmbient, false);
}

bool VQCDDeviceManager::isProximitySensorEnabled() const {
  return supportsProximity_ && ProximitySensor::shared()->isMonitoringEnabled();
}

bool VQCDDeviceManager::enableProximitySensor() {
  if (!supportsProximity_) return false;
  ProximitySensor::shared()->setMonitoringEnabled(true);
  return true;
}

bool VQCDDeviceManager::disableProximitySensor() {
  if (!supportsProximity_) return false;
  ProximitySensor::shared()->setMonitoringEnabled(false);
  // With monitoring off no further change arrives, so an old "close" would otherwise remain.
  closeToUser_ = false;
  return true;
}

void VQCDDeviceManager::sensorStateChanged() {
  // Stored before the delegate is told, so the member and the reported value agree during the
  // call.
  closeToUser_ = ProximitySensor::shared()->proximityState();
  if (const auto delegate = delegate_.lock()) delegate->proximitySensorChanged(closeToUser_);
}

double VQCDDeviceManager::vqPeekRecorderVoiceMeter() const {
  if (!recorder_ || !recorder_->isRecording()) return 0;
  // The peak is a snapshot that only this call refreshes; without it the level picture would stand
  // still.
  recorder_->updateMeters();
  // Turns decibels into a linear level: 0 dB gives 1, -20 dB gives 0.1, and -6 dB gives about
  // 0.501, which KRRecordView shows as level 12.
  return std::pow(10.0, 0.05 * recorder_->peakPowerForChannel(0));
}

bool VQCDDeviceManager::vqCheckMicrophoneAvailability() const {
  // The platform's session always offers the request, so the "no such
  // request" answer (YES) never arises here.
  // An answer that came later would find the flag, not a gone frame.
  const auto available = std::make_shared<bool>(false);
  AVAudioSession::sharedInstance()->requestRecordPermission(
      [available](bool granted) { *available = granted; });
  // Read straight after the request, so an answer still outstanding counts as not granted.
  return *available;
}

std::uint32_t VQCDDeviceManager::playNewMessageSound() {
  using namespace platform::media;
  const fs::path file = platform::AppFolders::resources() / "Velmora.bundle" / "in.caf";
  const SystemSoundID sound = AudioServicesCreateSystemSoundID(file);
  // The completion disposes of the sound, so the returned id is valid only until playing ends.
  AudioServicesPlaySystemSoundWithCompletion(sound,
                                             [sound] { AudioServicesDisposeSystemSoundID(sound); });
  return sound;
}

void VQCDDeviceManager::playVibration() {
  using namespace platform::media;
  AudioServicesPlaySystemSoundWithCompletion(
      kSystemSoundID_Vibrate, [] { AudioServicesDisposeSystemSoundID(kSystemSoundID_Vibrate); });
}

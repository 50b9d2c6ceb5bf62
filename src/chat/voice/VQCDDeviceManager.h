// VQCDDeviceManager: the chat's one audio object. It records a voice message
// as a WAV file in the voice folder and turns it into the AMR file that is
// sent, plays a voice message through a WAV file it leaves beside the AMR
// file, switches the audio session between its idle (0), playback (1) and
// record (2) kinds, follows the proximity sensor for its delegate, and gives
// the press-to-talk box the live level. Making it fills the read manager's
// stop hook and the box's meter source.
//
// Errors carry the localized text of a chat key as domain and a code
// (-100 too short, -101 no conversion, -102 still recording or stopping,
// -103 nothing recording, 1010 no name or file, 1035 recorder/player/session
// refused, 1037 decoding failed); callers only test whether one came.
//
// Ownership: a shared object; the delegate is not owned. Thread: main. The
// recorder is stopped and the WAV converted on the platform's global queue;
// every completion arrives on the main loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

namespace platform {
template <class T>
class SharedObject;
}  // namespace platform

namespace platform::media {
class AVAudioPlayer;
class AVAudioRecorder;
}  // namespace platform::media

class VQCDDeviceManagerDelegate {
 public:
  virtual ~VQCDDeviceManagerDelegate() = default;
  // The phone is now close to the user (or no longer).
  virtual void proximitySensorChanged(bool closeToUser) = 0;
};

class VQCDDeviceManager : public NSObject {
 public:
  using Completion = std::function<void(std::optional<NSError>)>;
  // The AMR file's path (none on failure), whole seconds, the error.
  using StopCompletion =
      std::function<void(std::optional<std::filesystem::path>, int, std::optional<NSError>)>;

  static constexpr double recordMinDuration = 1.0;

  static std::shared_ptr<VQCDDeviceManager> sharedInstance();
  // "<home>/Library/appdata/chatbuffer".
  static std::filesystem::path voiceFolder();

  void setDelegate(std::weak_ptr<VQCDDeviceManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void asyncStartRecordingWithFileName(const std::string& fileName, Completion completion);
  void asyncStopRecordingWithCompletion(StopCompletion completion);
  // Drops the recording and its WAV file; the stop completion never comes.
  void cancelCurrentRecording();
  bool isRecording() const { return recorder_ != nullptr; }

  void asyncPlayingWithPath(const std::filesystem::path& path, Completion completion);
  // Stops playback without its completion and returns the session to idle.
  void stopPlaying();
  // The same stop; the session goes back to idle only with changeCategory,
  // else it stays as it is (for a caller that sets it itself next).
  void stopPlayingWithChangeCategory(bool changeCategory);
  bool isPlaying() const { return player_ != nullptr; }
  // The file the player plays (the WAV beside the voice); none while idle.
  std::optional<std::filesystem::path> playingFilePath() const;

  // The session's category as setupAudioSessionCategory takes it; any other
  // value is ambient too.
  enum SessionKind : int { SessionAmbient = 0, SessionPlayback = 1, SessionRecord = 2 };
  std::optional<NSError> setupAudioSessionCategory(int kind, bool active);
  const std::string& currentCategory() const { return currCategory_; }
  bool isActive() const { return currActive_; }

  // True when at least one frame was written (a failed target is removed).
  static bool convertAMRToWAV(const std::filesystem::path& amr, const std::filesystem::path& wav);
  static bool convertWAVToAMR(const std::filesystem::path& wav, const std::filesystem::path& amr);

  bool isSupportProximitySensor() const { return supportsProximity_; }
  bool isCloseToUser() const { return closeToUser_; }
  bool isProximitySensorEnabled() const;
  // NO (and nothing happens) without a sensor.
  bool enableProximitySensor();
  bool disableProximitySensor();

  // 10^(0.05 p) for the recorder's peak p in dB; 0 when not recording.
  double vqPeekRecorderVoiceMeter() const;
  // Asks for record permission; YES only when the answer came, and was yes,
  // before the request returned.
  bool vqCheckMicrophoneAvailability() const;

  // The new-message sound ("in.caf" of the "Velmora.bundle" resources) and
  // the vibration, each released once played. The desktop plays neither
  // (see AudioServices.h). Answers the sound's number, 0 without the file.
  std::uint32_t playNewMessageSound();
  void playVibration();

 private:
  static platform::SharedObject<VQCDDeviceManager>& slot();
  // The manager when one exists; never makes one.
  static std::shared_ptr<VQCDDeviceManager> existing();
  static void didMake(VQCDDeviceManager& manager);
  void sensorStateChanged();
  // Stops the recorder on the worker; `report` gets the WAV path, or none
  // when the recorder could not finish the file.
  void stopRecorder(std::function<void(std::optional<std::filesystem::path>)> report);
  void finishPlaying(std::optional<NSError> error);
  void dropPlayer();

  double recorderStartDate_ = 0;
  double recorderEndDate_ = 0;
  std::string currCategory_;
  bool currActive_ = false;
  bool supportsProximity_ = false;
  bool closeToUser_ = false;
  std::weak_ptr<VQCDDeviceManagerDelegate> delegate_;

  std::shared_ptr<platform::media::AVAudioRecorder> recorder_;
  bool stopping_ = false;
  std::function<void(std::optional<std::filesystem::path>)> recordFinish_;
  std::shared_ptr<platform::media::AVAudioPlayer> player_;
  Completion playFinish_;
};

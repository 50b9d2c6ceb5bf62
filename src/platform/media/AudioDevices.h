// AudioDevices: the platform's audio session, file recorder, file player and
// proximity sensor, over two small device interfaces: an AudioInput that
// gives 8000-Hz mono samples and an AudioOutput that takes them. Without a
// device installed the input is silence and the output plays nothing, so a
// headless run and CI need no sound hardware; a desktop shell may install
// real devices (kept out of this folder), and tests install a tone or a
// buffer.
//
// Time is the main run loop's clock: the recorder takes as many samples as
// the clock has moved since it started (3.7 s on the manual clock records
// 3.7 s), and the player ends after its file's duration. Failures the phone
// may report (a refused category or activation, a recorder or player that
// cannot be made, a decoding error while playing) can be injected.
//
// Ownership: AVAudioSession, AudioDevices and ProximitySensor are shared
// objects; a recorder or player belongs to whoever made it. Thread: main,
// except AVAudioRecorder::stop (any thread; its report arrives on the main
// loop) and the AudioInput/AudioOutput calls the recorder and player make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoop.h"

namespace platform::media {

inline constexpr double kVoiceSampleRate = 8000.0;

class AudioInput {
 public:
  virtual ~AudioInput() = default;
  // A recording begins or ends: a device opens the microphone only between.
  // False: there is no microphone to open, and the recording cannot start.
  virtual bool begin() { return true; }
  virtual void end() {}
  // The next `count` samples of the stream.
  virtual void read(std::int16_t* samples, std::size_t count) = 0;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts playing (replacing what played); stop() ends it at once.
  virtual void play(std::vector<std::int16_t> samples, double sampleRate) = 0;
  virtual void stop() = 0;
};

class SilenceInput : public AudioInput {
 public:
  void read(std::int16_t* samples, std::size_t count) override;
};

// No microphone at all: every recording is refused, as the phone refuses
// one it cannot take sound for (never silence passed off as a voice).
class MissingInput : public AudioInput {
 public:
  bool begin() override { return false; }
  void read(std::int16_t* samples, std::size_t count) override;
};

// A sine of the given peak (0 to 32767) and frequency.
class ToneInput : public AudioInput {
 public:
  ToneInput(double peak, double frequency) : peak_(peak), frequency_(frequency) {}
  void read(std::int16_t* samples, std::size_t count) override;

 private:
  double peak_, frequency_;
  std::uint64_t position_ = 0;
};

// The given samples, then silence.
class BufferInput : public AudioInput {
 public:
  explicit BufferInput(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
  void read(std::int16_t* samples, std::size_t count) override;

 private:
  std::vector<std::int16_t> samples_;
  std::size_t position_ = 0;
};

// Plays nothing; remembers what it was given (tests read it).
class SilentOutput : public AudioOutput {
 public:
  void play(std::vector<std::int16_t> samples, double sampleRate) override;
  void stop() override { playing_ = false; }
  bool isPlaying() const { return playing_; }
  std::size_t lastSampleCount() const { return lastCount_; }

 private:
  bool playing_ = false;
  std::size_t lastCount_ = 0;
};

// The installed devices and the injected refusals.
class AudioDevices : public NSObject {
 public:
  static std::shared_ptr<AudioDevices> shared();

  std::shared_ptr<AudioInput> input() const;
  std::shared_ptr<AudioOutput> output() const;
  void setInput(std::shared_ptr<AudioInput> input);
  void setOutput(std::shared_ptr<AudioOutput> output);

  // Injected failures: a recorder or player that cannot be made; a player
  // that reports a decoding error instead of finishing.
  bool refuseRecorder = false;
  bool refusePlayer = false;
  bool failDecoding = false;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<AudioInput> input_ = std::make_shared<SilenceInput>();
  std::shared_ptr<AudioOutput> output_ = std::make_shared<SilentOutput>();
};

class AVAudioSession : public NSObject {
 public:
  static constexpr const char* kCategoryAmbient = "AVAudioSessionCategoryAmbient";
  static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
  static constexpr const char* kCategoryRecord = "AVAudioSessionCategoryRecord";
  static constexpr const char* kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

  static std::shared_ptr<AVAudioSession> sharedInstance();

  // False (and nothing changes) when refused.
  bool setCategory(const std::string& category);
  // `notifyOthersOnDeactivation` is kept for the record; false when refused.
  bool setActive(bool active, bool notifyOthersOnDeactivation);
  const std::string& category() const { return category_; }
  bool isActive() const { return active_; }
  // Asks the user whether the app may record; the answer (recordPermission)
  // comes at once, before the call returns, as on a phone asked before.
  void requestRecordPermission(const std::function<void(bool granted)>& response) const {
    response(recordPermission);
  }

  bool refuseCategory = false;
  bool refuseActivation = false;
  bool recordPermission = true;

 private:
  std::string category_ = kCategoryAmbient;
  bool active_ = false;
  bool notifyOthers_ = false;
};

struct AudioRecorderSettings {
  double sampleRate = kVoiceSampleRate;
  int channels = 1;
  int bitsPerSample = 16;
};

// Records the installed input into an ordinary WAV file (16-byte format
// chunk) written when it stops.
class AVAudioRecorder : public std::enable_shared_from_this<AVAudioRecorder> {
 public:
  // None, with `error` set, when the file cannot be made or a refusal is
  // injected.
  static std::shared_ptr<AVAudioRecorder> make(const std::filesystem::path& url,
                                               const AudioRecorderSettings& settings,
                                               NSError* error);

  // Told on the main loop once a stop has written the file (false: it could not).
  std::function<void(bool successfully)> didFinishRecording;

  bool meteringEnabled = false;
  // False, and nothing records, when the input has no microphone to open.
  bool record();
  // Any thread.
  void stop();
  // Stops without a report and removes the file, also one a stop under way
  // on another thread has written. Any thread.
  void deleteRecording();
  bool isRecording() const;
  const std::filesystem::path& url() const { return url_; }
  // Takes the samples due by now and keeps their peak for peakPowerForChannel.
  void updateMeters();
  // Decibels of the peak since the last update against full scale (-160 for silence).
  double peakPowerForChannel(int channel) const;

  AVAudioRecorder(std::filesystem::path url, AudioRecorderSettings settings,
                  std::shared_ptr<AudioInput> input);

 private:
  void takeDueSamples();  // mutex held

  std::filesystem::path url_;
  AudioRecorderSettings settings_;
  std::shared_ptr<AudioInput> input_;
  mutable std::mutex mutex_;
  bool recording_ = false;
  double startedAt_ = 0;
  std::vector<std::int16_t> samples_;
  int peak_ = 0;
};

// Plays a WAV file through the installed output and ends after its duration.
class AVAudioPlayer : public std::enable_shared_from_this<AVAudioPlayer> {
 public:
  // None, with `error` set, when the file is not a readable 16-bit PCM WAV
  // or a refusal is injected.
  static std::shared_ptr<AVAudioPlayer> make(const std::filesystem::path& url, NSError* error);
  ~AVAudioPlayer();

  // Told on the main loop: the end of the file, or a decoding error.
  std::function<void(bool successfully)> didFinishPlaying;
  std::function<void(const NSError&)> decodeErrorDidOccur;

  bool prepareToPlay() { return true; }
  bool play();
  void stop();
  bool isPlaying() const { return ended_ != 0; }
  double duration() const;
  const std::filesystem::path& url() const { return url_; }

  AVAudioPlayer(std::filesystem::path url, std::vector<std::int16_t> samples, double rate);

 private:
  std::filesystem::path url_;
  std::vector<std::int16_t> samples_;
  double rate_;
  RunLoop::WorkId ended_ = 0;
};

// The device's proximity sensor. The desktop has none; tests switch one in.
// A state change posts "UIDeviceProximityStateDidChangeNotification".
class ProximitySensor : public NSObject {
 public:
  static constexpr const char* kStateDidChange = "UIDeviceProximityStateDidChangeNotification";
  static std::shared_ptr<ProximitySensor> shared();

  // Switching monitoring on without a sensor leaves it off.
  void setMonitoringEnabled(bool enabled);
  bool isMonitoringEnabled() const { return enabled_; }
  bool proximityState() const { return close_; }

  // The stand-in's controls.
  void setSensorPresent(bool present) { present_ = present; }
  // Posts the notification while monitoring is on.
  void simulateProximityForTesting(bool close);

 private:
  bool present_ = false;
  bool enabled_ = false;
  bool close_ = false;
};

}  // namespace platform::media

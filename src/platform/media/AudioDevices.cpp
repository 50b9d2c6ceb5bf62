/*
 * Moves sound between WAV files and the devices held by AudioDevices. A recorder keeps the input
 * it was made with, pulls samples when its meters are updated or it stops, and writes them out at
 * the stop. A player reads the whole file into mono samples when it is made, hands them to the
 * current output at play and schedules its own end on the main run loop. The recorder guards its
 * state with a mutex; the player has no lock. The session and the proximity sensor just keep
 * state.
 */
#include "platform/media/AudioDevices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/SharedObject.h"

namespace platform::media {

void SilenceInput::read(std::int16_t* samples, std::size_t count) {
  std::fill(samples, samples + count, std::int16_t{0});
}

void MissingInput::read(std::int16_t* samples, std::size_t count) {
  std::fill(samples, samples + count, std::int16_t{0});
}

void ToneInput::read(std::int16_t* samples, std::size_t count) {
  constexpr double kTwoPi = 6.283185307179586;
  // The position outlives the call, so the wave goes on without a jump when a recording is read in
  // pieces.
  for (std::size_t i = 0; i < count; ++i, ++position_) {
    const double t = static_cast<double>(position_) / kVoiceSampleRate;
    samples[i] = static_cast<std::int16_t>(std::lround(peak_ * std::sin(kTwoPi * frequency_ * t)));
  }
}

void BufferInput::read(std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = position_ < samples_.size() ? samples_[position_++] : std::int16_t{0};
}

void SilentOutput::play(std::vector<std::int16_t> samples, double) {
  lastCount_ = samples.size();
  // Stays true until stop() is called, as nothing here measures the duration; the player does that
  // and then stops the output.
  playing_ = true;
}

std::shared_ptr<AudioDevices> AudioDevices::shared() {
  static platform::SharedObject<AudioDevices> slot({.stage = SharedObjectStage::Service});
  return slot.get();
}

std::shared_ptr<AudioInput> AudioDevices::input() const {
  std::lock_guard lock(mutex_);
  // Gives out a shared pointer, so a device replaced by setInput stays alive for a recorder that
  // still holds it.
  return input_;
}

std::shared_ptr<AudioOutput> AudioDevices::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

void AudioDevices::setInput(std::shared_ptr<AudioInput> input) {
  std::lock_guard lock(mutex_);
  // Null brings silence back, so input() never gives null and the recorder can call it unchecked.
  input_ = input ? std::move(input) : std::make_shared<SilenceInput>();
}

void AudioDevices::setOutput(std::shared_ptr<AudioOutput> output) {
  std::lock_guard lock(mutex_);
  output_ = output ? std::move(output) : std::make_shared<SilentOutput>();
}

std::shared_ptr<AVAudioSession> AVAudioSession::sharedInstance() {
  static platform::SharedObject<AVAudioSession> slot({.stage = SharedObjectStage::Service});
  return slot.get();
}

bool AVAudioSession::setCategory(const std::string& category) {
  if (refuseCategory) return false;
  category_ = category;
  return true;
}

bool AVAudioSession::setActive(bool active, bool notifyOthersOnDeactivation) {
  if (refuseActivation) return false;
  active_ = active;
  notifyOthers_ = notifyOthersOnDeactivation;
  return true;
}

namespace {

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::uint32_t get32(const std::string& s, std::size_t at) {
  const auto b = [&](std::size_t i) {
    // Going through unsigned char keeps a byte of 0x80 or more from spreading its sign into the
    // higher bits; the bytes 40 1F 00 00 give 0x1F40, or 8000.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i]));
  };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::uint16_t get16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    static_cast<unsigned char>(s[at + 1]) << 8);
}

NSError mediaError(long code, std::string text) {
  return NSError{"platform.media", code, std::move(text)};
}

}  // namespace

std::shared_ptr<AVAudioRecorder> AVAudioRecorder::make(const std::filesystem::path& url,
                                                       const AudioRecorderSettings& settings,
                                                       NSError* error) {
  const auto devices = AudioDevices::shared();
  // The file must be creatable now, as the phone's recorder opens it at once.
  const auto probe = PrivateFiles::openForWriting(url);
  if (devices->refuseRecorder || !probe || settings.channels != 1 || settings.bitsPerSample != 16) {
    if (error) *error = mediaError(1, "The recorder cannot be made for this file");
    return nullptr;
  }
  // The input is fixed here: a later setInput affects the next recorder, not this one.
  return std::make_shared<AVAudioRecorder>(url, settings, devices->input());
}

AVAudioRecorder::AVAudioRecorder(std::filesystem::path url, AudioRecorderSettings settings,
                                 std::shared_ptr<AudioInput> input)
    : url_(std::move(url)), settings_(settings), input_(std::move(input)) {}

bool AVAudioRecorder::record() {
  std::lock_guard lock(mutex_);
  if (recording_) return true;
  if (!input_->begin()) return false;
  recording_ = true;
  startedAt_ = RunLoop::main().now();
  return true;
}

bool AVAudioRecorder::isRecording() const {
  std::lock_guard lock(mutex_);
  return recording_;
}

// Counts from the start of the recording, not from the last call, so rounding down never adds up
// to lost samples. At 0.5 s and 8000 Hz 4000 samples are due; with 3200 already held, 800 are
// read. A clock that has gone back counts as no time passed.
void AVAudioRecorder::takeDueSamples() {
  if (!recording_) return;
  const double elapsed = std::max(0.0, RunLoop::main().now() - startedAt_);
  const auto due = static_cast<std::size_t>(elapsed * settings_.sampleRate);
  if (due <= samples_.size()) return;
  const std::size_t from = samples_.size();
  samples_.resize(due);
  input_->read(samples_.data() + from, due - from);
  for (std::size_t i = from; i < due; ++i) peak_ = std::max(peak_, std::abs(int{samples_[i]}));
}

void AVAudioRecorder::updateMeters() {
  std::lock_guard lock(mutex_);
  // Cleared first, so that takeDueSamples finds the peak of the new samples alone.
  peak_ = 0;
  const std::size_t before = samples_.size();
  takeDueSamples();
  // No new sample since the last update: the level holds.
  if (samples_.size() == before && before > 0) {
    // Looks again at the last 400 samples, 50 ms at 8000 Hz, or at all of them when there are
    // fewer.
    const std::size_t window = std::min<std::size_t>(before, 400);
    for (std::size_t i = before - window; i < before; ++i)
      peak_ = std::max(peak_, std::abs(int{samples_[i]}));
  }
}

double AVAudioRecorder::peakPowerForChannel(int channel) const {
  std::lock_guard lock(mutex_);
  // Zero has no logarithm, so silence gets the floor value. A peak of 32767 gives 0 dB and one of
  // 3277 about -20 dB.
  if (channel != 0 || peak_ <= 0) return -160.0;
  return 20.0 * std::log10(static_cast<double>(peak_) / 32767.0);
}

void AVAudioRecorder::deleteRecording() {
  std::lock_guard lock(mutex_);
  if (recording_) input_->end();
  // A stop() that gets the lock after this finds nothing recording and returns, so it neither
  // writes the file again nor reports.
  recording_ = false;
  std::error_code ec;
  // The error code overload keeps a file that is missing or cannot be removed from throwing.
  std::filesystem::remove(url_, ec);
}

void AVAudioRecorder::stop() {
  bool written = false;
  {
    // The file is written under the lock, so a deletion comes before or after it.
    std::lock_guard lock(mutex_);
    if (!recording_) return;
    std::string wav;
    // Takes the last samples while recording_ is still true, since takeDueSamples does nothing
    // after that, and before end() closes the input.
    takeDueSamples();
    recording_ = false;
    input_->end();
    const auto rate = static_cast<std::uint32_t>(settings_.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
    wav.reserve(44 + dataBytes);
    wav += "RIFF";
    // The RIFF size leaves out its own 8 bytes of the 44-byte header: 8000 samples make 16000 data
    // bytes and a size of 16036.
    put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, dataBytes);
    // The cast keeps the bit pattern, so -2 is written as FE FF.
    for (const auto s : samples_) put16(wav, static_cast<std::uint16_t>(s));
    written = PrivateFiles::writeAtomically(url_, wav);
  }
  // Queued after the lock is released and holding the recorder weakly: one destroyed before the
  // loop gets here makes no report.
  RunLoop::main().post([weak = weak_from_this(), written] {
    const auto self = weak.lock();
    if (self && self->didFinishRecording) self->didFinishRecording(written);
  });
}

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::make(const std::filesystem::path& url,
                                                   NSError* error) {
  const auto fail = [&] {
    if (error) *error = mediaError(2, "The player cannot be made for this file");
    return nullptr;
  };
  std::string bytes;
  if (AudioDevices::shared()->refusePlayer || !readFile(url, bytes) || bytes.size() < 12 ||
      bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return fail();
  std::uint16_t channels = 0, bits = 0;
  std::uint32_t rate = 0;
  // Chunk sizes are read unsigned and never trusted past the end.
  std::size_t at = 12;
  // The position never passes the end when this is tested, so the unsigned subtraction cannot
  // wrap; 8 bytes are a chunk's id and size.
  while (bytes.size() - at >= 8) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = get32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::size_t left = bytes.size() - body;
    if (id == "fmt " && size >= 16 && left >= 16) {
      if (get16(bytes, body) != 1) return fail();
      channels = get16(bytes, body + 2);
      rate = get32(bytes, body + 4);
      bits = get16(bytes, body + 14);
    } else if (id == "data") {
      // The format chunk must have come before the data, as these values are still zero otherwise
      // and the file is refused.
      if (bits != 16 || (channels != 1 && channels != 2) || rate == 0) return fail();
      const std::size_t frameBytes = 2u * channels;
      // A file cut short plays what it has, and a partial last frame is dropped: a stated size of
      // 1000 with 601 bytes left gives 150 stereo frames.
      const std::size_t frames = std::min(size, left) / frameBytes;
      std::vector<std::int16_t> samples(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
          sum += static_cast<std::int16_t>(get16(bytes, body + i * frameBytes + 2 * c));
        // Stereo is averaged into one channel, so 1000 and -400 give 300.
        samples[i] = static_cast<std::int16_t>(sum / channels);
      }
      return std::make_shared<AVAudioPlayer>(url, std::move(samples), rate);
    }
    if (size > left) break;
    // Chunks start at even offsets: a body at 20 with 5 bytes is followed by one pad byte, and the
    // next chunk is at 26.
    at = body + size + (size & 1);
    // An odd last chunk without its pad byte puts the position one past the end, where the loop's
    // subtraction would wrap.
    if (at > bytes.size()) break;
  }
  return fail();
}

AVAudioPlayer::AVAudioPlayer(std::filesystem::path url, std::vector<std::int16_t> samples,
                             double rate)
    : url_(std::move(url)), samples_(std::move(samples)), rate_(rate) {}

AVAudioPlayer::~AVAudioPlayer() {
  stop();
}

double AVAudioPlayer::duration() const {
  return static_cast<double>(samples_.size()) / rate_;
}

bool AVAudioPlayer::play() {
  // A pending end means it is already playing, so a second call succeeds without starting again.
  if (ended_) return true;
  AudioDevices::shared()->output()->play(samples_, rate_);
  const bool failing = AudioDevices::shared()->failDecoding;
  // A decoding error shows part-way through; the end comes after the duration.
  const double delay = failing ? duration() / 2 : duration();
  ended_ = RunLoop::main().schedule(delay, [weak = weak_from_this(), failing] {
    const auto self = weak.lock();
    if (!self) return;
    // Cleared before the callbacks, so that one of them may call play() again; self keeps the
    // player alive until they return.
    self->ended_ = 0;
    AudioDevices::shared()->output()->stop();
    if (failing) {
      if (self->decodeErrorDidOccur)
        self->decodeErrorDidOccur(mediaError(3, "The file could not be decoded"));
    } else if (self->didFinishPlaying) {
      self->didFinishPlaying(true);
    }
  });
  return true;
}

void AVAudioPlayer::stop() {
  // An idle player leaves the output alone, as another player may be using it.
  if (!ended_) return;
  // Cancelling the scheduled end also means that a stopped player calls neither callback.
  RunLoop::main().cancel(ended_);
  ended_ = 0;
  AudioDevices::shared()->output()->stop();
}

std::shared_ptr<ProximitySensor> ProximitySensor::shared() {
  static platform::SharedObject<ProximitySensor> slot({.stage = SharedObjectStage::Service});
  return slot.get();
}

void ProximitySensor::setMonitoringEnabled(bool enabled) {
  enabled_ = enabled && present_;
  // Switching off forgets a close state without posting a change.
  if (!enabled_) close_ = false;
}

void ProximitySensor::simulateProximityForTesting(bool close) {
  if (!enabled_ || close == close_) return;
  // Set before the post, so an observer asking proximityState() gets the new value.
  close_ = close;
  NSNotificationCenter::defaultCenter().postNotificationName(kStateDidChange, sharedSelf());
}

}  // namespace platform::media

/*
 * Finds SDL2's audio functions at run time and puts an SDL microphone and loudspeaker behind the
 * platform's audio interfaces. installDesktopAudio loads the function table, starts SDL's audio
 * subsystem, and only then counts devices and hands the shared AudioDevices its input and output.
 * Both objects refer to that one static table, which lasts as long as the process. Neither opens a
 * device at installation: the input does so in begin and closes it in end, while the output opens
 * one at the first play and keeps it.
 */
#include "shell/DesktopAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/media/AudioDevices.h"

namespace shell {
namespace {

// Each name listed here becomes both a pointer in SdlAudio and a dlsym lookup in loadSdlAudio; one
// that cannot be found makes the whole load fail.
#define TALVENOR_SDL_AUDIO_FUNCTIONS(X) \
  X(SDL_InitSubSystem)                  \
  X(SDL_GetError)                       \
  X(SDL_GetNumAudioDevices)             \
  X(SDL_OpenAudioDevice)                \
  X(SDL_CloseAudioDevice)               \
  X(SDL_PauseAudioDevice)               \
  X(SDL_QueueAudio)                     \
  X(SDL_DequeueAudio)                   \
  X(SDL_ClearQueuedAudio)

struct SdlAudio {
#define TALVENOR_SDL_POINTER(name) decltype(&::name) name = nullptr;
  TALVENOR_SDL_AUDIO_FUNCTIONS(TALVENOR_SDL_POINTER)
#undef TALVENOR_SDL_POINTER
};

// The window has loaded the library already; this only finds its functions.
const SdlAudio* loadSdlAudio() {
  // Runs once, so a failed load is remembered too and later calls return null without another try.
  // The handle stays open, since the pointers lead into the library.
  static const SdlAudio* loaded = []() -> const SdlAudio* {
    void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static SdlAudio functions;
    bool complete = true;
#define TALVENOR_SDL_LOAD(name)                                                 \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  complete = complete && functions.name != nullptr;
    TALVENOR_SDL_AUDIO_FUNCTIONS(TALVENOR_SDL_LOAD)
#undef TALVENOR_SDL_LOAD
    return complete ? &functions : nullptr;
  }();
  return loaded;
}

// Gives 0 when the device cannot be opened. SDL opens it paused, so nothing is recorded or played
// until the caller unpauses it.
SDL_AudioDeviceID openDevice(const SdlAudio& sdl, bool capture) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(platform::media::kVoiceSampleRate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  // Queued audio (no callback), in exactly the voice format: SDL converts.
  const SDL_AudioDeviceID device =
      sdl.SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
  if (device == 0)
    platform::log(std::string(capture ? "no microphone: " : "no loudspeaker: ") +
                  sdl.SDL_GetError());
  return device;
}

// The microphone, open only while a recording runs. Samples not captured
// yet read as silence.
class SdlInput : public platform::media::AudioInput {
 public:
  explicit SdlInput(const SdlAudio& sdl) : sdl_(sdl) {}
  ~SdlInput() override { end(); }
  bool begin() override {
    // Closes a device left from an earlier begin, whose id would otherwise be lost when device_ is
    // overwritten.
    end();
    device_ = openDevice(sdl_, true);
    if (device_) sdl_.SDL_PauseAudioDevice(device_, 0);
    return device_ != 0;
  }
  void end() override {
    if (device_) sdl_.SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  // Takes what is queued without waiting. Asked for 480 samples with 300 queued, it gets 600
  // bytes, so got is 300 and the last 180 are zeroed; with no device open all 480 are.
  void read(std::int16_t* samples, std::size_t count) override {
    std::size_t got = 0;
    if (device_) {
      const Uint32 bytes = sdl_.SDL_DequeueAudio(device_, samples,
                                                 static_cast<Uint32>(count * sizeof(std::int16_t)));
      got = bytes / sizeof(std::int16_t);
    }
    std::fill(samples + got, samples + count, std::int16_t{0});
  }

 private:
  const SdlAudio& sdl_;
  SDL_AudioDeviceID device_ = 0;
};

class SdlOutput : public platform::media::AudioOutput {
 public:
  explicit SdlOutput(const SdlAudio& sdl) : sdl_(sdl) {}
  ~SdlOutput() override {
    if (device_) sdl_.SDL_CloseAudioDevice(device_);
  }
  void play(std::vector<std::int16_t> samples, double) override {
    if (!device_) device_ = openDevice(sdl_, false);
    if (!device_) return;
    // The new sound replaces one still playing; without this it would wait behind the old samples.
    sdl_.SDL_ClearQueuedAudio(device_);
    sdl_.SDL_QueueAudio(device_, samples.data(),
                        static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    sdl_.SDL_PauseAudioDevice(device_, 0);
  }
  void stop() override {
    if (!device_) return;
    sdl_.SDL_ClearQueuedAudio(device_);
    sdl_.SDL_PauseAudioDevice(device_, 1);
  }

 private:
  const SdlAudio& sdl_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

bool installDesktopAudio() {
  const SdlAudio* sdl = loadSdlAudio();
  if (!sdl || sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // No sound driver at all (a display-only session): recording stays the
    // silence of a headless run.
    platform::log(std::string("no sound: ") + (sdl ? sdl->SDL_GetError() : "SDL2 lacks audio"));
    return false;
  }
  const bool hasCapture = sdl->SDL_GetNumAudioDevices(1) > 0;
  const bool hasPlayback = sdl->SDL_GetNumAudioDevices(0) > 0;
  const auto devices = platform::media::AudioDevices::shared();
  // Without a microphone the recorder refuses to start rather than send
  // silence as a voice.
  devices->setInput(
      hasCapture ? std::shared_ptr<platform::media::AudioInput>(std::make_shared<SdlInput>(*sdl))
                 : std::make_shared<platform::media::MissingInput>());
  // Without a loudspeaker the output is left as it was.
  if (hasPlayback) devices->setOutput(std::make_shared<SdlOutput>(*sdl));
  platform::log(std::string("sound: ") + (hasCapture ? "microphone" : "no microphone") + ", " +
                (hasPlayback ? "loudspeaker" : "no loudspeaker"));
  return hasCapture || hasPlayback;
}

}  // namespace shell

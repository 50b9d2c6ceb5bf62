/*
 * Hands out increasing numbers for sound files that exist and keeps the set of those not yet
 * disposed of, with both the counter and the set under one mutex. Playing touches neither: it just
 * posts the completion to the main loop.
 */
#include "platform/media/AudioServices.h"

#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform::media {

namespace {

struct Registry {
  std::mutex mutex;
  std::set<SystemSoundID> live;
  // Past the vibration's number, so a made sound never takes it.
  SystemSoundID next = kSystemSoundID_Vibrate + 1;
};

Registry& registry() {
  static Registry shared;
  return shared;
}

}  // namespace

SystemSoundID AudioServicesCreateSystemSoundID(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return 0;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // The first number is 4096. Disposal does not put a number back, so a stale one is not handed to
  // the next sound.
  const SystemSoundID sound = r.next++;
  r.live.insert(sound);
  return sound;
}

void AudioServicesPlaySystemSoundWithCompletion(SystemSoundID, std::function<void()> completion) {
  if (!completion) return;
  RunLoop::main().post(std::move(completion));
}

void AudioServicesDisposeSystemSoundID(SystemSoundID sound) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.live.erase(sound);
}

bool systemSoundExistsForTesting(SystemSoundID sound) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.live.contains(sound);
}

}  // namespace platform::media

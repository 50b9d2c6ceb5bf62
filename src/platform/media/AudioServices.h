// System sounds: the short alert sounds and the vibration a phone plays on
// its own, apart from any audio session. The desktop has neither an alert
// speaker of its own nor a vibration motor, so nothing is ever heard or
// felt: a sound file gets a number, playing it only reports its end, and
// the number is released when asked.
//
// Ownership: free functions over a registry of the numbers given out.
// Thread: main (the completion runs on the main loop).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace platform::media {

using SystemSoundID = std::uint32_t;

// The vibration, playable without being made.
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

// A fresh number for the sound file; 0 (no sound) when the file does not exist.
SystemSoundID AudioServicesCreateSystemSoundID(const std::filesystem::path& file);
// Plays nothing; `completion` runs on the main loop once the sound has "ended".
void AudioServicesPlaySystemSoundWithCompletion(SystemSoundID sound,
                                                std::function<void()> completion);
void AudioServicesDisposeSystemSoundID(SystemSoundID sound);
// Whether the number was made and not yet released.
bool systemSoundExistsForTesting(SystemSoundID sound);

}  // namespace platform::media

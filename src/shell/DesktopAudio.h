// DesktopAudio: the desktop's microphone and loudspeaker through SDL2 audio,
// installed as the platform's audio input and output once the window has
// loaded SDL2. Without a sound device nothing is installed and recordings
// stay silent. Headless runs never call it, so they never load SDL2.
//
// Ownership: the installed devices belong to the platform's AudioDevices.
// Thread: main (installation); the devices are read from the recorder's threads.
#pragma once

namespace shell {

// True when at least one of capture and playback could be installed.
bool installDesktopAudio();

}  // namespace shell

// TLViewControllerTLPrompt: the dark success or failure box a screen shows
// for 2.0 s after a request; its alpha goes from 1 to 0.8, then the box is
// removed and, if the screen still exists, the screen's hook runs.
//
// These functions go through the screen's own virtual showLoaded…View (so a
// screen may override it); the default draws the box here, and once the box
// has gone TLViewController's dismissLoaded…View hook runs.
//
// Ownership: the box is owned by the screen's root view; the completion
// holds the screen weakly. Thread: main.
#pragma once

#include <optional>
#include <string>

class TLViewController;

inline constexpr double kLoadedToastDuration = 2.0;
inline constexpr double kLoadedToastEndAlpha = 0.8;

void showLoadedSuccessView(TLViewController& screen, const std::optional<std::string>& text);
void showLoadedFailedView(TLViewController& screen, const std::optional<std::string>& text);

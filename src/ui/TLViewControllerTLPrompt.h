// TLViewControllerTLPrompt: the dark success or failure box a screen shows
// for 2.0 s after a request; its alpha goes from 1 to 0.8, then the box is
// removed and, if the screen still exists, the screen's hook runs.
//
// The hooks are virtual on TLLoadedToastHooks, which a screen mixes in to
// act once the box has gone; a screen without it just loses the box.
//
// Ownership: the box is owned by the screen's root view; the completion
// holds the screen weakly. Thread: main.
#pragma once

#include <optional>
#include <string>

class TLViewController;

inline constexpr double kLoadedToastDuration = 2.0;
inline constexpr double kLoadedToastEndAlpha = 0.8;

class TLLoadedToastHooks {
 public:
  virtual ~TLLoadedToastHooks() = default;
  virtual void dismissLoadedSuccessView() {}
  virtual void dismissLoadedFailedView() {}
};

void showLoadedSuccessView(TLViewController& screen, const std::optional<std::string>& text);
void showLoadedFailedView(TLViewController& screen, const std::optional<std::string>& text);

// TLCountdownLabel: stands where the "get a code" button was while the user
// waits to ask for another verification code: the seconds left in red, then
// "s后重新获取", centred as one line. When the count runs out it tells its
// delegate, and the screen shows its button again.
//
// The count runs on a time line of its own (an end date d seconds after a
// fixed origin, and one second added per tick), never on the wall clock, so
// a clock change cannot shorten the wait. Only the last ":" field of the
// time text is drawn: a start above 60 drops to the seconds after the first
// tick (screens start it with 60).
//
// The timer holds the label weakly; the label stops it when it is removed
// from its parent (without a time-up) and when it goes away.
//
// Ownership: a view (UIView::make with a frame), owned by its superview;
// it owns its timer; the delegate is weak. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIView.h"

class NSTimer;
class TLCountdownLabel;
class UIColor;
class UIFont;

class TLCountdownLabelDelegate {
 public:
  virtual ~TLCountdownLabelDelegate() = default;
  // The count has run out (or started at 0 or less, inside that call).
  virtual void countdownLabelTimeup(TLCountdownLabel& /*label*/) {}
};

class TLCountdownLabel : public UIView {
 public:
  // Looked up in the text table; the key itself when it has no entry.
  static constexpr const char* kSuffixKey = "s后重新获取";
  static constexpr const char* kTimeColor = "#db2929";
  // Whatever the font, the text's top is at (height - kTextTop) / 2.
  static constexpr CGFloat kTextTop = 15;

  TLCountdownLabel(Key key, const CGRect& frame);
  ~TLCountdownLabel() override;
  // The grey rounded countdown that takes a code button's place in the
  // forms that send a code by text message; hidden until the count starts.
  static std::shared_ptr<TLCountdownLabel> codeCountdown(const CGRect& frame);

  // Starts (or restarts) the count of `seconds`; 0 or less draws 0 and
  // reports the time-up at once, inside this call.
  void setCountDownInterval(double seconds);
  // Shows `seconds` as "h:m:s" without counting.
  void setTimeWithInterval(double seconds);
  // The number the label draws before the suffix: the last ":" field of the
  // time text; empty while there is none.
  std::string shownNumber() const;

  std::shared_ptr<TLCountdownLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLCountdownLabelDelegate>& delegate) {
    delegate_ = delegate;
  }
  // Nothing is drawn while it is unset.
  const std::optional<std::string>& timeString() const { return timeString_; }
  void setTimeString(std::optional<std::string> text);
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  // The colours take effect at the next redraw.
  const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::shared_ptr<UIColor> color) { textColor_ = std::move(color); }
  const std::shared_ptr<UIColor>& timeColor() const { return timeColor_; }
  void setTimeColor(std::shared_ptr<UIColor> color) { timeColor_ = std::move(color); }
  // Kept for the owner; the drawing does not show them.
  const std::string& prefixString() const { return prefixString_; }
  void setPrefixString(std::string text);
  const std::string& sufixString() const { return sufixString_; }
  void setSufixString(std::string text);

  void drawRect(CGContext& context, const CGRect& rect) override;
  void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override;

 private:
  friend class TLCountdownLabelTestApi;

  void tick();
  void timeup();
  void stopTimer();

  std::weak_ptr<TLCountdownLabelDelegate> delegate_;
  std::optional<std::string> timeString_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> textColor_;
  std::shared_ptr<UIColor> timeColor_;
  std::string prefixString_;
  std::string sufixString_;
  std::shared_ptr<NSTimer> countdownTimer_;
  NSDate endDate_;
  double referenceInterval_ = 0;
};

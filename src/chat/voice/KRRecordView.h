// KRRecordView: the press-to-talk box shown while the user records a voice
// message: a level picture that follows the microphone twenty times a second
// ("VoiceSearchFeedback001" to "…020") over a grey rounded square, and a hint
// that says whether letting go sends or cancels. The message tool bar
// forwards the press-to-talk button's touch events to it.
//
// The level comes from a meter source (0 to 1), which the voice device
// manager provides; without one the level reads 0.
//
// Ownership: a view, made with UIView::make and held by the tool bar; its
// timer holds it weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class NSTimer;
class UIImageView;
class UILabel;

class KRRecordView : public UIView {
 public:
  using MeterSource = std::function<double()>;
  static constexpr double kMeterInterval = 0.05;

  KRRecordView(Key key, const CGRect& frame) : UIView(key, frame) {}
  ~KRRecordView() override;
  void setUp() override;

  // Process-wide: the recorder's level, 0 when nothing records.
  static void setMeterSource(MeterSource source);
  // 1 for m <= 0, k + 1 for 0.05(k - 1) < m <= 0.05k (k = 1 … 18), 20 above 0.9.
  static int levelForMeter(double meter);
  static std::string imageNameForLevel(int level);

  void recordButtonTouchDown();
  void recordButtonTouchUpInside();
  void recordButtonTouchUpOutside();
  void recordButtonDragInside();
  void recordButtonDragOutside();
  // The timer's action.
  void setVoiceImage();

  const std::shared_ptr<UIImageView>& recordAnimationView() const { return recordAnimationView_; }
  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
  const std::shared_ptr<NSTimer>& timer() const { return timer_; }

 private:
  void showHint(bool cancelling);
  void stopTimer();

  std::shared_ptr<NSTimer> timer_;
  std::shared_ptr<UIImageView> recordAnimationView_;
  std::shared_ptr<UILabel> textLabel_;
};

// TLPromptView: the prompt behind three looks. A list prompt covers a list's
// rows with a no-data, error or load-failed text (and a reload button); a
// toast bar is a grey 40-point bar 65 points from the top; a send-state box
// is a 115-point square in the middle of the screen. Each has its factory;
// afterwards the owner adds, shows, hides and removes it.
//
// Ownership: a view (make with a factory), owned by its superview and its
// creator (the list keeps its prompt); the delegate is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/UIView.h"

class UIButton;
class UIGestureRecognizer;
class UIImage;
class UIImageView;
class UILabel;

// What a list prompt says (TLTableView::showPromptView, setViewType). Plain
// values, so a type read from a failure or kept by a screen passes as is;
// an unknown one shows as no data.
enum TLPromptType : std::int32_t {
  TLPromptTypeNoData = 0,
  TLPromptTypeNetError = 1,
  // The only one with the reload button.
  TLPromptTypeLoadFailed = 2,
  TLPromptTypeFirstPost = 3,
  // Nothing followed: a second line, the plane picture and the button.
  TLPromptTypeNothingFollowed = 4,
  TLPromptTypeNoMatch = 5,
  TLPromptTypeNotOpenYet = 6,
};

class TLPromptViewDelegate {
 public:
  virtual ~TLPromptViewDelegate() = default;
  // The reload button was tapped; the default ignores it.
  virtual void didReloadBtnTapped() {}
};

class TLPromptView : public UIView {
 public:
  static constexpr const char* kReloadTitle = "重新加载";
  static constexpr const char* kPlaneImage = "prompt_plane_icon.png";
  static constexpr const char* kNoDataImage = "tip_nodata.png";
  static constexpr const char* kAlertImage = "tip_alert_icon.png";

  // A list prompt; without an icon its text starts at a quarter of its height.
  static std::shared_ptr<TLPromptView> initWithFrame(const CGRect& frame,
                                                     std::shared_ptr<UIImage> icon,
                                                     const std::string& title);
  // A toast bar; no image means "tip_alert_icon.png". The type is the
  // prompt manager's, not the view's.
  static std::shared_ptr<TLPromptView> initWithTitle(const std::optional<std::string>& title,
                                                     const std::string& description,
                                                     std::int32_t type,
                                                     std::shared_ptr<UIImage> image);
  // A send-state box: 0 failed, 1 sent, 2 and 3 sending, others empty.
  static std::shared_ptr<TLPromptView> initWithPublishType(std::int32_t type);
  using UIView::UIView;

  std::int32_t viewType() const { return viewType_; }
  // Re-lays the list prompt out for `type`, a TLPromptType (unknown types
  // show no data).
  void setViewType(std::int32_t type);

  std::int32_t promptType() const { return promptType_; }
  void setPromptType(std::int32_t type) { promptType_ = type; }
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  double postOffset() const { return postOffset_; }
  void setPostOffset(double offset) { postOffset_ = offset; }

  const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<UILabel>& subContentLabel() const { return subContentLabel_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  // Never made by any of the forms: none.
  const std::shared_ptr<UILabel>& progressLabel() const { return progressLabel_; }
  const std::shared_ptr<UIButton>& actionBtn() const { return actionBtn_; }

  std::shared_ptr<TLPromptViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLPromptViewDelegate>& delegate) { delegate_ = delegate; }

  // Where drawRect puts the plane picture: only while the sub-label shows.
  std::optional<CGRect> planeRect() const;
  void drawRect(CGContext& context, const CGRect& rect) override;

  void actionBtnTapped();
  // The toast bar's tap: the bar only keeps the tap from the screen below.
  void promptViewTaped(UIGestureRecognizer&) {}
  void setupAnimateUI();
  void setupUpLoadingUI();

 private:
  std::int32_t viewType_ = 0;
  std::int32_t promptType_ = 0;
  double duration_ = 0;
  double postOffset_ = 0;
  std::shared_ptr<UILabel> contentLabel_;
  std::shared_ptr<UILabel> subContentLabel_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> progressLabel_;
  std::shared_ptr<UIImageView> backgroundView_;
  std::shared_ptr<UIButton> actionBtn_;
  std::weak_ptr<TLPromptViewDelegate> delegate_;
};

// Whether a data-access object's failure report sets `key` ("NoData",
// "NetError", "IsEmpty", "errorCode", "Declined"): true or a number other
// than 0.
bool failureFlag(const nlohmann::json& userInfo, const char* key);
// The list prompt after a failed load: no data, a network error or a failed
// load (with the reload button).
TLPromptType promptTypeForFailure(const nlohmann::json& userInfo);

// TLNavigationBar: the bar every screen draws in its own top strip (the
// platform's bar is never shown): a centred title, a left view that starts
// as the back button, an optional right view, a background image view and
// a hairline along the bottom. A back tap asks the delegate to go back.
//
// Ownership: a view made with initWithFrame(), owned by its screen's top
// strip; the delegate (the screen) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class TLNavigationBar;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;

class TLNavigationBarDelegate {
 public:
  virtual ~TLNavigationBarDelegate() = default;
  // Optional: the default does nothing. `sender` is the bar, or none.
  virtual void goBackByNavigationBar(TLNavigationBar* /*sender*/) {}
};

class TLNavigationBar : public UIView {
 public:
  static constexpr const char* kBackImage = "nav_back_n.png";
  static constexpr const char* kBackHighlightedImage = "nav_back_h.png";
  // The back button's accessibility id, so scripts can go back: tap #nav.back.
  static constexpr const char* kBackButtonId = "nav.back";

  // A built bar (flexible width) with the back button as its left view.
  static std::shared_ptr<TLNavigationBar> initWithFrame(const CGRect& frame);
  using UIView::UIView;
  ~TLNavigationBar() override;

  // Builds the subviews for the current bounds; initWithFrame() calls it.
  void setupSubViews();
  void releaseSubViews() {}

  const std::shared_ptr<UIView>& leftView() const { return leftView_; }
  // Replaces the left view, placed at x 5 and centred vertically; none
  // leaves the bar without one.
  void setLeftView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& rightView() const { return rightView_; }
  // Replaces the right view, placed 5 points from the right end, centred
  // vertically, following the right end as the bar widens.
  void setRightView(std::shared_ptr<UIView> view);

  const std::string& titleText() const { return titleText_; }
  void setTitleText(std::string text);
  const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<UIImage> image);

  std::shared_ptr<TLNavigationBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLNavigationBarDelegate>& delegate) { delegate_ = delegate; }

  // The back button's action.
  void backButtonTap();

  const std::shared_ptr<UILabel>& titleLable() const { return titleLable_; }
  const std::shared_ptr<UIImageView>& backgroundView() const { return backgroundView_; }
  // The back button made by setupSubViews(), whether or not it is shown.
  const std::shared_ptr<UIButton>& backButton() const { return backButton_; }

 private:
  std::shared_ptr<UIImageView> backgroundView_;
  std::shared_ptr<UILabel> titleLable_;
  std::shared_ptr<UIButton> backButton_;
  std::shared_ptr<UIView> leftView_;
  std::shared_ptr<UIView> rightView_;
  std::string titleText_;
  std::shared_ptr<UIImage> backgroundImage_;
  std::weak_ptr<TLNavigationBarDelegate> delegate_;
};

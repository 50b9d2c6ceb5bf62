// UIActivityIndicatorView: the spinning wheel shown while something loads.
// Hidden while stopped unless told otherwise; the renderer turns the wheel
// by the run loop's clock while it animates.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class UIActivityIndicatorView : public UIView {
 public:
  explicit UIActivityIndicatorView(Key key);
  UIActivityIndicatorView(Key key, UIActivityIndicatorViewStyle style);
  UIActivityIndicatorView(Key key, const CGRect& frame);
  ~UIActivityIndicatorView() override;

  UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
  // Default: white, or grey for the grey style.
  std::shared_ptr<UIColor> color() const;
  void setColor(std::shared_ptr<UIColor> color);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  // Default true.
  void setHidesWhenStopped(bool hides);

  // 37 points square for the large style, 20 for the others.
  CGSize sizeThatFits(CGSize size) const override;

 private:
  UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyle::White;
  std::shared_ptr<UIColor> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

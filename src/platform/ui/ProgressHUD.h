// ProgressHUD: the "working…" box shown over a view: a spinner, a text or
// a custom view, with a label under it, in a dark rounded box centred on
// the view (moved down by yOffset).
//
// The HUD covers its superview. While it takes touches (the default,
// userInteractionEnabled) it swallows every touch on that view; with
// interaction off touches pass through to what is under it. Showing and
// hiding fade over kFadeDuration on the run loop's clock (model values
// change at once); when the hide has run, the HUD leaves its superview if
// removeFromSuperViewOnHide() and calls its completion block. The label
// is a UILabel in the view tree, so a UI driver can wait for its text.
//
// Ownership: shared; kept by its superview; the completion block is run
// once and dropped. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class UIActivityIndicatorView;
class UILabel;

enum class ProgressHUDMode { Indeterminate, Text, CustomView };

class ProgressHUD : public UIView {
 public:
  using Completion = std::function<void()>;
  static constexpr double kFadeDuration = 0.3;
  // For scripts and tests: the HUD covers its view and has no text of its own.
  static constexpr const char* kAccessibilityId = "progressHUD";

  // A HUD over the whole of `view`, added to it and shown; it leaves the
  // view when hidden.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<UIView>& view,
                                                     bool animated);
  // Hides the frontmost HUD still showing on `view` (and has it leave the
  // view). False when there is none.
  static bool hideHUDForView(const std::shared_ptr<UIView>& view, bool animated);
  static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<UIView>& view);

  explicit ProgressHUD(Key key);
  ProgressHUD(Key key, const CGRect& frame);
  ~ProgressHUD() override;

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<UIView> view);
  // Between the box's edge and its content; default 20.
  CGFloat margin() const { return margin_; }
  void setMargin(CGFloat margin);
  CGFloat yOffset() const { return yOffset_; }
  void setYOffset(CGFloat offset);
  // Darkens the covered view behind the box.
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool dim);
  void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }
  const Completion& completionBlock() const { return completion_; }
  void setCompletionBlock(Completion completion) { completion_ = std::move(completion); }

  void show(bool animated);
  void hide(bool animated);
  // Hides `delay` seconds from now; showing again cancels it.
  void hide(bool animated, double delay);
  // Shown and not being hidden.
  bool isShowing() const { return showing_; }

  std::shared_ptr<UILabel> label();
  // The dark box holding the content.
  std::shared_ptr<UIView> bezelView();

  void layoutSubviews() override;

 protected:
  // The bezel with the spinner and the labels.
  void setUp() override;

 private:
  void updateContent();
  void finishHiding();

  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::string labelText_;
  std::shared_ptr<UIView> customView_;
  CGFloat margin_ = 20;
  CGFloat yOffset_ = 0;
  bool dimBackground_ = false;
  bool removeFromSuperViewOnHide_ = false;
  bool showing_ = false;
  std::uint64_t fade_ = 0;
  Completion completion_;
  std::shared_ptr<UIView> bezel_;
  std::shared_ptr<UIActivityIndicatorView> indicator_;
  std::shared_ptr<UILabel> label_;
};

// TLImageButton: a tappable remote picture (the profile's avatar, the ID
// photo of a card-loss report): an image view filling the button loads a URL
// text behind a placeholder, and each tap is told to the delegate. The
// picture is cut to the button, never squeezed, and one smaller than the
// button shows at its own size (setPictureWithURL).
//
// Ownership: a view made with initWithFrame, owned by its superview and its
// creator; it owns its icon view; the delegate is weak. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

class UIImage;
class UIImageView;

class TLImageButtonDelegate {
 public:
  virtual ~TLImageButtonDelegate() = default;
  virtual void didTLImageBtnTapped() {}
};

class TLImageButton : public UIView {
 public:
  static std::shared_ptr<TLImageButton> initWithFrame(const CGRect& frame);
  using UIView::UIView;
  ~TLImageButton() override;

  // Any non-empty text is loaded (while automatic download is on); an empty
  // or missing one shows the placeholder and drops the running load.
  void setImageURL(const std::optional<std::string>& urlText, std::shared_ptr<UIImage> placeholder);

  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  void setIconView(std::shared_ptr<UIImageView> view) { iconView_ = std::move(view); }
  std::shared_ptr<TLImageButtonDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TLImageButtonDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void imageBtnTapped();

 private:
  std::shared_ptr<UIImageView> iconView_;
  std::weak_ptr<TLImageButtonDelegate> delegate_;
};

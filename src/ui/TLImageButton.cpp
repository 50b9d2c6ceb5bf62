/*
 * Builds a tappable view whose picture comes from a URL text or, without one, from the
 * placeholder, and passes taps to a weakly held delegate.
 */
#include "ui/TLImageButton.h"

#include <nlohmann/json.hpp>

#include "net/TLUtil.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIImageViewTLWebCache.h"

std::shared_ptr<TLImageButton> TLImageButton::initWithFrame(const CGRect& frame) {
  auto button = UIView::make<TLImageButton>(frame);
  // Bounds, not frame: the icon sits in the button's own coordinates, so a 60x60 button at (20,
  // 40) gets its icon at (0, 0).
  auto icon = UIView::make<UIImageView>(button->bounds());
  icon->setBackgroundColor(UIColor::clearColor());
  icon->setUserInteractionEnabled(false);
  icon->setClipsToBounds(true);
  button->addSubview(icon);
  button->iconView_ = std::move(icon);
  // The button holds its recognizer, so a strong reference back would keep both alive for good.
  std::weak_ptr<TLImageButton> weak = button;
  button->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(weak, &TLImageButton::imageBtnTapped)));
  return button;
}

TLImageButton::~TLImageButton() = default;

void TLImageButton::setImageURL(const std::optional<std::string>& urlText,
                                std::shared_ptr<UIImage> placeholder) {
  // Null when the button was built through the inherited constructor instead of initWithFrame, or
  // after setIconView(nullptr).
  if (!iconView_) return;
  const TLObject object = urlText ? TLObject(*urlText) : std::nullopt;
  if (TLUtil.isNonEmptyString(object)) {
    setPictureWithURL(*iconView_, *urlText, std::move(placeholder));
    return;
  }
  // A late answer to an earlier URL must not replace the placeholder.
  cancelCurrentImageLoad(*iconView_);
  iconView_->setImage(std::move(placeholder));
  fitPicture(*iconView_, UIViewContentMode::ScaleAspectFill);
}

void TLImageButton::imageBtnTapped() {
  // The locked pointer keeps the delegate alive during the call; with none set, or one already
  // gone, the tap does nothing.
  if (auto d = delegate_.lock()) d->didTLImageBtnTapped();
}

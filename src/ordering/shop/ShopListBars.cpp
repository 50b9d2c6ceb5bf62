/*
 * Turns failure flags and prices into what the shop lists show, and builds the views they share.
 * The functions keep no state: a maker returns its view and leaves adding it to the caller. An
 * enlarged picture goes through two of them: makeEnlargedPicture builds it and runs the caller's
 * close on a tap, and removeEnlargedPicture takes it down and empties the caller's pointer.
 */
#include "ordering/shop/ShopListBars.h"

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"
#include "ordering/ShopItemModels.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/TLPromptView.h"
#include "ui/UIColorQorvCategory.h"

namespace shoplist {

namespace {

constexpr const char* kCartImage = "homePage_cart_press";
constexpr const char* kControlColour = "#F1BF37";

}  // namespace

std::int32_t promptTypeFor(const nlohmann::json& userInfo) {
  // Tested first, so a page with both "errorCode" and "NetError" true gives 6, not 1.
  if (failureFlag(userInfo, "errorCode")) return TLPromptTypeNotOpenYet;
  return promptTypeForFailure(userInfo);
}

std::string priceText(const ShopReplyValue& fen) {
  return talvenor::signedYuanTextOr(talvenor::readFen(fen.json()));
}

std::shared_ptr<UIImageView> makeCartIcon(const CGSize& screen, const std::string& idPrefix,
                                          std::shared_ptr<UILabel>& countLabel) {
  const CGFloat w = screen.width;
  auto icon = UIView::make<UIImageView>(CGRectMake(10, screen.height - 80, w / 5, 50));
  icon->setImage(UIImage::imageNamed(kCartImage));
  icon->setContentMode(UIViewContentMode::ScaleAspectFit);
  icon->setUserInteractionEnabled(false);
  const CGFloat diameter = 0.05 * w;
  // In the icon's coordinates: on a 320-point screen the icon is 64 wide and the badge a 16-point
  // circle at x 22.
  auto badge = UIView::make<UIView>(CGRectMake(0.06875 * w, 0, diameter, diameter));
  badge->setBackgroundColor(UIColor::redColor());
  badge->layer()->setCornerRadius(diameter / 2);
  icon->addSubview(badge);
  // The label is the badge's sibling, not its child, so it can take the badge's frame unchanged;
  // inside the badge the offset would count twice.
  countLabel = UIView::make<UILabel>(badge->frame());
  countLabel->setText("0");
  countLabel->setFont(UIFont::systemFontOfSize(12));
  countLabel->setTextColor(UIColor::whiteColor());
  countLabel->setTextAlignment(NSTextAlignment::Center);
  countLabel->setBackgroundColor(UIColor::clearColor());
  countLabel->setAccessibilityIdentifier(idPrefix + ".badge");
  icon->addSubview(countLabel);
  return icon;
}

std::shared_ptr<UIView> makeEnlargedPicture(const UIImageView& picture, const CGSize& screen,
                                            const std::string& idPrefix,
                                            std::function<void()> close) {
  const CGSize pictureSize = picture.bounds().size;
  // The width is a divisor below, so 0 must stop here. Callers have to expect null.
  if (pictureSize.width <= 0 || !picture.image()) return nullptr;
  auto overlay = UIView::make<UIView>(CGRectMake(0, 0, screen.width, screen.height));
  overlay->setBackgroundColor(UIColor::blackColor());
  overlay->setAlpha(1.0);
  overlay->setAccessibilityIdentifier(idPrefix + ".bigPicture");
  // Keeps the picture's proportions: 80 × 60 on a 320 × 568 screen becomes 320 × 240, placed at y
  // 164.
  const CGFloat height = screen.width / pictureSize.width * pictureSize.height;
  auto enlarged =
      UIView::make<UIImageView>(CGRectMake(0, (screen.height - height) / 2, screen.width, height));
  enlarged->setImage(picture.image());
  enlarged->setContentMode(UIViewContentMode::ScaleAspectFit);
  // Image views ignore touches by default, and the tap recognizer would then hear nothing.
  enlarged->setUserInteractionEnabled(true);
  enlarged->setAccessibilityIdentifier(idPrefix + ".bigPicture.image");
  // The overlay owns the image and so this recognizer, hence the weak target. The recognizer also
  // keeps `close` alive, so a callback that strongly holds the overlay's owner would form a cycle.
  enlarged->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      std::weak_ptr<UIView>(overlay), [close = std::move(close)](UIGestureRecognizer&) {
        if (close) close();
      }));
  overlay->addSubview(enlarged);
  return overlay;
}

void removeEnlargedPicture(std::shared_ptr<UIView>& overlay) {
  if (!overlay) return;
  // The caller's pointer is emptied before the views go, while this local keeps the overlay alive
  // until the end. A second call finds null and returns.
  const auto gone = std::move(overlay);
  overlay.reset();
  // Walks a copy, because each removal changes the overlay's own list.
  for (const auto& sub : UIView::Subviews(gone->subviews())) sub->removeFromSuperview();
  gone->removeFromSuperview();
}

std::shared_ptr<UILabel> rowLabel(const CGRect& frame, CGFloat size, const char* hex) {
  auto view = UIView::make<UILabel>(frame);
  view->setFont(UIFont::systemFontOfSize(size));
  view->setTextColor(colorWithHex(hex));
  return view;
}

std::shared_ptr<UIButton> roundButton(const CGRect& frame, const char* title) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(colorWithHex(kControlColour), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(frame.height() < 30 ? 18 : 20));
  // Half the height gives a circle only for a square frame; a wider one becomes a pill.
  button->layer()->setCornerRadius(frame.height() / 2);
  button->layer()->setBorderWidth(1.5);
  button->layer()->setBorderColor(colorWithHex(kControlColour));
  return button;
}

}  // namespace shoplist

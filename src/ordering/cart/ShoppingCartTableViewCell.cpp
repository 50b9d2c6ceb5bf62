/*
 * Shows one line of the cart and turns its stepper and delete button into messages to the cell's
 * delegate. setModel() fills the row; a change on the stepper arrives in updateCurrentValue(),
 * which either puts the stepper back to an allowed count or passes the new count on. The cell
 * never writes the quantity into the line itself, so that is left to the delegate.
 */
#include "ordering/cart/ShoppingCartTableViewCell.h"

#include <string>

#include "base/TLMoneyText.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

ShoppingCartTableViewCell::~ShoppingCartTableViewCell() = default;

void ShoppingCartTableViewCell::setUp() {
  UITableViewCell::setUp();
  // On a screen 320 wide the name runs from 110 to 280 with the delete button at 285, and the
  // price from 110 to 215, where the stepper starts.
  const CGFloat w = UIScreen::mainScreen()->bounds().width();

  commodityImageView_ = UIView::make<UIImageView>(CGRectMake(5, 5, 100, 100));
  addSubview(commodityImageView_);

  nameLabel_ = UIView::make<UILabel>(CGRectMake(110, 15, w - 150, 40));
  nameLabel_->setFont(UIFont::systemFontOfSize(14));
  nameLabel_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  nameLabel_->setNumberOfLines(0);
  addSubview(nameLabel_);

  priceLabel_ = UIView::make<UILabel>(CGRectMake(110, 65, w - 215, 30));
  addSubview(priceLabel_);

  adjustableButton_ = UIView::make<TLAdjustableButton>(CGRectMake(w - 105, 65, 100, 29));
  adjustableButton_->setDelegate(weakSelf<ShoppingCartTableViewCell>());
  addSubview(adjustableButton_);

  deleteButton_ = UIButton::buttonWithType(UIButtonType::System);
  deleteButton_->setFrame(CGRectMake(w - 35, 15, 30, 30));
  deleteButton_->setImage(UIImage::imageNamed(kDeleteImage), UIControlState::Normal);
  deleteButton_->addTarget(sharedSelf<ShoppingCartTableViewCell>(),
                           &ShoppingCartTableViewCell::deleteButtonAction,
                           UIControlEvents::TouchUpInside);
  addSubview(deleteButton_);
}

void ShoppingCartTableViewCell::setRowIdentifiers(int row) {
  const std::string suffix = "." + std::to_string(row);
  adjustableButton_->addBtn()->setAccessibilityIdentifier("cart.plus" + suffix);
  adjustableButton_->decBtn()->setAccessibilityIdentifier("cart.minus" + suffix);
  adjustableButton_->contentBtn()->setAccessibilityIdentifier("cart.count" + suffix);
  deleteButton_->setAccessibilityIdentifier("cart.delete" + suffix);
}

// A null line keeps the previous line and its texts; only a redraw is asked for.
void ShoppingCartTableViewCell::setModel(const std::shared_ptr<ShopItemModel>& line) {
  if (line) {
    model_ = line;
    nameLabel_->setText(line->name().text().value_or(""));
    // The unit price, exactly as the cart prices the line; a member flag
    // other than 1 sees origPrice.
    const auto unit = LikeCummodityDefaultManager::unitPrice(
        *line, LikeCummodityDefaultManager::currentMemberFlag());
    priceLabel_->setText(talvenor::signedYuanTextOr(unit));
    setImageWithURL(*commodityImageView_, line->pic().text().value_or(""),
                    UIImage::imageNamed(kPlaceholderImage));
    showCount(line->select_num(), std::to_string(line->select_num()));
  }
  setNeedsDisplay();
}

// The stepper's number and its visible title are set separately, so both must change together or
// the next touch would count from a number the user does not see.
void ShoppingCartTableViewCell::showCount(std::int64_t count, const std::string& text) {
  adjustableButton_->setNumIndex(count);
  adjustableButton_->contentBtn()->setTitle(text, UIControlState::Normal);
}

void ShoppingCartTableViewCell::updateCurrentValue() {
  const std::int64_t count = adjustableButton_->numIndex();
  // A line that is not a CommodityModel, or has no cap set, skips the limits and goes straight to
  // the delegate.
  if (const auto goods = std::dynamic_pointer_cast<CommodityModel>(model_);
      goods && goods->isCapped()) {
    const std::int64_t cap = goods->personCap();
    if (cap <= 0) {
      // No cap to go back to: the line keeps its quantity, and so does the
      // stepper.
      if (count != model_->select_num())
        showCount(model_->select_num(), std::to_string(model_->select_num()));
      return;
    }
    // With a cap of 5, a count of 6 is put back to 5 and the delegate hears nothing; a count of 5
    // is passed on. The title uses the cap's own text where it has one.
    if (count > cap) {
      showCount(cap, goods->personGoodsNum().text().value_or(std::to_string(cap)));
      return;
    }
  }
  if (auto d = delegate()) d->tapAdjustableButtonDelegateAction(count, *this);
}

void ShoppingCartTableViewCell::deleteButtonAction() {
  if (auto d = delegate()) d->tapDeleteButtonDelegateAction(*deleteButton_);
}

void ShoppingCartTableViewCell::drawRect(CGContext& context, const CGRect&) {
  // Draws over the whole bounds, not just the part asked for, so the ground is the same after a
  // partial redraw.
  drawRowGround(context, bounds());
}

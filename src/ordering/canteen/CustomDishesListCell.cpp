/*
 * Shows one dish of the canteen with its picture, texts and cart controls. setUp() builds the
 * views and must run before setModel(), which picks the record to show and sets the controls;
 * drawRect() then paints the ground and, for a sold-out dish, the stamp. The cell changes no
 * quantity itself: taps go to the delegate with the current record and the controls to update.
 */
#include "ordering/canteen/CustomDishesListCell.h"

#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/shop/ShopListBars.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/RowGround.h"

namespace {

// The controls' row, under the prices.
constexpr CGFloat kControlsTop = 80;
constexpr CGFloat kControlSize = 28;
constexpr CGFloat kTextLeft = 120;

using shoplist::roundButton;
using shoplist::rowLabel;

}  // namespace

void CustomDishesListCell::setUp() {
  UITableViewCell::setUp();
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  const auto& content = contentView();

  commodityImage_ =
      UIView::make<UIImageView>(CGRectMake(10, (kHeight - kStampSize) / 2, kStampSize, kStampSize));
  commodityImage_->setContentMode(UIViewContentMode::ScaleAspectFit);
  content->addSubview(commodityImage_);

  // The texts end where a sold-out stamp would begin, so it covers none.
  const CGFloat textWidth = w - kStampInset - kTextLeft;
  commodityNameLabel_ = rowLabel(CGRectMake(kTextLeft, 10, textWidth, 24), 16, "#333333");
  content->addSubview(commodityNameLabel_);
  commoditySalesLabel_ = rowLabel(CGRectMake(kTextLeft, 36, textWidth, 18), 12, "#999999");
  content->addSubview(commoditySalesLabel_);
  commodityPriceLabel_ = rowLabel(CGRectMake(kTextLeft, 58, textWidth, 20), 13, "#888888");
  content->addSubview(commodityPriceLabel_);
  commodityMemberPriceLabel_ = rowLabel(CGRectMake(kTextLeft, 80, textWidth, 22), 15, "#E4393C");
  content->addSubview(commodityMemberPriceLabel_);

  // The controls sit edge to edge: minus from w - 112 to w - 84, the count from there to w - 44,
  // plus from there to w - 16. A change to kControlSize or to one offset needs the others changed
  // with it.
  deleteCarButton_ =
      roundButton(CGRectMake(w - 112, kControlsTop, kControlSize, kControlSize), "−");
  // Minus and count start hidden; setModel() shows them once the dish has a cart line.
  deleteCarButton_->setHidden(true);
  content->addSubview(deleteCarButton_);
  addNumberLabel_ = rowLabel(CGRectMake(w - 84, kControlsTop, 40, kControlSize), 16, "#333333");
  addNumberLabel_->setTextAlignment(NSTextAlignment::Center);
  addNumberLabel_->setHidden(true);
  content->addSubview(addNumberLabel_);
  addCartButton_ = roundButton(CGRectMake(w - 44, kControlsTop, kControlSize, kControlSize), "+");
  content->addSubview(addCartButton_);

  // The cell holds the picture and the picture holds its recognizer, so a strong reference to the
  // cell there would be a cycle that keeps it alive.
  const auto weak = weakSelf<CustomDishesListCell>();
  addCartButton_->addTarget(sharedSelf<CustomDishesListCell>(),
                            &CustomDishesListCell::addCartButtonAction,
                            UIControlEvents::TouchUpInside);
  deleteCarButton_->addTarget(sharedSelf<CustomDishesListCell>(),
                              &CustomDishesListCell::delectCartButtonAction,
                              UIControlEvents::TouchUpInside);
  // Image views ignore touches by default, so without this the tap recognizer would never fire.
  commodityImage_->setUserInteractionEnabled(true);
  commodityImage_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(this, &CustomDishesListCell::tapImageAction)));
}

// The row is part of each identifier (row 3 gives "dish.add.3"), so this must be called again when
// the cell is used for another row.
void CustomDishesListCell::setRowIdentifiers(int row) {
  const std::string suffix = "." + std::to_string(row);
  addCartButton_->setAccessibilityIdentifier("dish.add" + suffix);
  deleteCarButton_->setAccessibilityIdentifier("dish.minus" + suffix);
  addNumberLabel_->setAccessibilityIdentifier("dish.count" + suffix);
  commodityImage_->setAccessibilityIdentifier("dish.picture" + suffix);
}

void CustomDishesListCell::setModel(const std::shared_ptr<DishesCommodityModel>& dish) {
  // A null dish keeps the record shown before, and its cart state is still read afresh below.
  if (dish) model_ = dish;
  if (model_) {
    // The cart holds one line per dish: the row shows and hands on that line.
    const auto line = std::dynamic_pointer_cast<DishesCommodityModel>(
        LikeCummodityDefaultManager::defaultManager()->lineWithID(model_->ID()));
    if (line) model_ = line;
    deleteCarButton_->setHidden(!line);
    addNumberLabel_->setHidden(!line);
    addNumberLabel_->setText(line ? std::to_string(line->select_num()) : "");
    // The draw pass decides too; until it runs, a sold-out dish takes no add.
    addCartButton_->setHidden(model_->isStockout() == 0);
  }
  // The stamp is painted, not a view, so a changed stock state shows only after a new draw pass.
  setNeedsDisplay();
}

void CustomDishesListCell::drawRect(CGContext& context, const CGRect&) {
  const CGRect box = bounds();
  drawRowGround(context, box);
  if (!model_) return;
  const bool soldOut = model_->isStockout() == 0;
  // Only plus depends on stock. Minus and count stay as setModel() left them, so a sold-out dish
  // already in the cart can still be taken out.
  addCartButton_->setHidden(soldOut);
  if (!soldOut) return;
  // Without the image the row is drawn with no stamp, but plus stays hidden.
  if (const auto stamp = UIImage::imageNamed(kStockoutImage)) {
    context.drawImageInRect(
        *stamp, CGRectMake(box.width() - kStampInset, (box.height() - kStampSize) / 2, kStampSize,
                           kStampSize));
  }
}

void CustomDishesListCell::addCartButtonAction() {
  // The delegate is fetched for each tap and may be gone, in which case the tap does nothing. The
  // record handed on is the cart's own line if setModel() found one, else the list's record.
  if (auto d = delegate())
    d->addCartDelegateActionForCommodity(model_, *addCartButton_, *addNumberLabel_,
                                         *deleteCarButton_);
}

void CustomDishesListCell::delectCartButtonAction() {
  if (auto d = delegate())
    d->delectCartDelegateActionForCommodity(model_, *deleteCarButton_, *addNumberLabel_);
}

void CustomDishesListCell::tapImageAction() {
  if (auto d = delegate()) d->tapImageViewDelegateAction(*commodityImage_);
}

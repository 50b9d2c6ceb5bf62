/*
 * Shows one order line from either of two sources that differ in how they store it. A cart line
 * has its unit price worked out by the cart manager and its quantity as a number; a stored order
 * line carries both as text, so its price is parsed first. Both paths meet in priceText and
 * showPicture. Each fill writes the picture, name, price and quantity, so a reused cell keeps
 * nothing of its former row.
 */
#include "ordering/forms/CommodityOrderTableViewCell.h"

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderRecords.h"
#include "ordering/ShopItemModels.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

std::shared_ptr<UILabel> smallLabel(const CGRect& frame, const char* text) {
  auto label = UIView::make<UILabel>(frame);
  label->setFont(UIFont::systemFontOfSize(14));
  label->setText(text);
  return label;
}

// Takes fen and gives yuan: 1590 fen reads "￥15.90". An empty value becomes "--".
std::string priceText(const std::optional<platform::Decimal>& fen) {
  return talvenor::signedYuanTextOr(fen);
}

// An order line's price text read as whole fen; none when unreadable.
std::optional<platform::Decimal> fenOfText(const std::optional<std::string>& text) {
  // A missing text ends as the same "--" as an unreadable one, and not as a price of zero.
  if (!text) return std::nullopt;
  return talvenor::readFenText(*text);
}

}  // namespace

CommodityOrderTableViewCell::~CommodityOrderTableViewCell() = default;

void CommodityOrderTableViewCell::setUp() {
  UITableViewCell::setUp();
  const CGFloat W = UIScreen::mainScreen()->bounds().width();

  commodityImageView_ = UIView::make<UIImageView>(CGRectMake(5, 5, 100, 100));
  addSubview(commodityImageView_);

  commodityNameLabel_ = smallLabel(CGRectMake(110, 15, W - 110, 40), "");
  // Zero means no limit on the number of lines, so a long name wraps within the 40-point frame.
  commodityNameLabel_->setNumberOfLines(0);
  commodityNameLabel_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  addSubview(commodityNameLabel_);

  const CGRect caption = CGRectMake(110, 75, 30, 20);
  addSubview(smallLabel(caption, "价格"));
  // 110 + 30 + 5 = 145: the price starts 5 points after its caption and follows it if the caption
  // moves.
  const CGFloat priceX = caption.origin.x + caption.size.width + 5;
  // The amount given here is filler until the first fill replaces it.
  commodityPriceLabel_ =
      smallLabel(CGRectMake(priceX, caption.origin.y, W - caption.origin.x - 100, 20), "￥15.9");
  addSubview(commodityPriceLabel_);

  const CGRect price = commodityPriceLabel_->frame();
  commodityNumberLabel_ =
      smallLabel(CGRectMake(price.origin.x + price.size.width + 5, price.origin.y, 80, 20), "");
  addSubview(commodityNumberLabel_);

  auto separator = UIView::make<UIView>(CGRectMake(0, 119, W, 1));
  separator->setBackgroundColor(colorWithHex("#EFEFEF"));
  addSubview(separator);
}

void CommodityOrderTableViewCell::showPicture(const std::string& url) {
  setImageWithURL(*commodityImageView_, url, UIImage::imageNamed(kPlaceholderImage));
}

// The line is shared with the cart, not copied, and model() returns it until the next fill with a
// line. The member flag is read anew at each fill, so a cell already on screen keeps its price
// until it is filled again.
void CommodityOrderTableViewCell::setModel(const std::shared_ptr<ShopItemModel>& line) {
  if (!line) return;
  model_ = line;
  showPicture(line->pic().text().value_or(""));
  commodityNameLabel_->setText(line->name().text().value_or(""));
  commodityPriceLabel_->setText(priceText(LikeCummodityDefaultManager::unitPrice(
      *line, LikeCummodityDefaultManager::currentMemberFlag())));
  commodityNumberLabel_->setText("数量:" + std::to_string(line->select_num()));
}

// Leaves model_ alone, so model() doesn't describe a cell filled this way.
void CommodityOrderTableViewCell::refreshOrderModel(
    const std::shared_ptr<OrderCommodityModel>& line) {
  if (!line) return;
  showPicture(line->commodityPic().value_or(""));
  commodityNameLabel_->setText(line->commodityName().value_or(""));
  // A flag of exactly 1 counts as member; any other value gets the regular price.
  const bool member = LikeCummodityDefaultManager::currentMemberFlag() == 1;
  commodityPriceLabel_->setText(
      priceText(fenOfText(member ? line->commoditySchprice() : line->commodityOrigPrice())));
  commodityNumberLabel_->setText("数量: " + line->commoditySelectNum().value_or(""));
}

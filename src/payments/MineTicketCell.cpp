/*
 * Builds, fills and lays out the coupon rows. setUp() creates the views, setModel() writes one
 * coupon into them and asks for a new layout, and layoutSubviews() places them by fractions of the
 * screen's width and the row's height, measuring the price text it finds. The picker's row runs
 * the base step first in each of these and then adjusts what it left.
 */
#include "payments/MineTicketCell.h"

#include "base/TLMoneyText.h"
#include "payments/MineTickets.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kTicketBackground = "shopping_preference_bg@2x";
constexpr const char* kRedBlock = "shopping_preference_red@2x.png";
constexpr const char* kGreyBlock = "shopping_preference_gray@2x.png";
constexpr const char* kChosenMark = "shopping_payment_mode@2x.png";
constexpr CGFloat kPriceFont = 16;
constexpr CGFloat kWholeYuanFont = 40;

std::shared_ptr<UILabel> label(CGFloat size, std::shared_ptr<UIColor> colour) {
  auto made = UIView::make<UILabel>();
  made->setFont(UIFont::systemFontOfSize(size));
  made->setTextColor(std::move(colour));
  made->setBackgroundColor(UIColor::clearColor());
  return made;
}

// Cuts to ten bytes, the length of "2015-09-01". A shorter text comes back whole, and a missing
// date gives empty text, so the validity line then keeps its words with a gap.
std::string firstTen(const std::optional<std::string>& date) {
  return date ? date->substr(0, 10) : std::string();
}

}  // namespace

MineTicketCell::MineTicketCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

MineTicketCell::~MineTicketCell() = default;

std::string MineTicketCell::identifierForSection(int section) {
  return "ticketCell" + std::to_string(section);
}

// A screen 568 points high gives rows of about 89.7 points.
CGFloat MineTicketCell::rowHeight() {
  return 0.158 * UIScreen::mainScreen()->bounds().size.height;
}

std::shared_ptr<UIView> MineTicketCell::sectionGapView() {
  auto gap = UIView::make<UIView>();
  gap->setBackgroundColor(UIColor::clearColor());
  return gap;
}

void MineTicketCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(colorWithHex("#f6f6f6"));
  contentView()->setBackgroundColor(colorWithHex("#f6f6f6"));
  whiteImageView_ = UIView::make<UIImageView>();
  whiteImageView_->setImage(UIImage::imageNamed(kTicketBackground));
  contentView()->addSubview(whiteImageView_);
  leftImageView_ = UIView::make<UIImageView>();
  // The block sits inside the ticket picture and the price inside the block, so their frames count
  // from those parents. The other labels are children of the content view and count from the row's
  // edge.
  whiteImageView_->addSubview(leftImageView_);
  priceLabel_ = label(kPriceFont, UIColor::whiteColor());
  priceLabel_->setTextAlignment(NSTextAlignment::Center);
  leftImageView_->addSubview(priceLabel_);
  nameLabel_ = label(15, colorWithHex("#252525"));
  userLabel_ = label(11, UIColor::lightGrayColor());
  userLabel_->setNumberOfLines(0);
  userLabel_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  dateLabel_ = label(11, UIColor::lightGrayColor());
  overdueLabel_ = label(13, UIColor::lightGrayColor());
  for (const auto& each : {nameLabel_, userLabel_, dateLabel_, overdueLabel_}) {
    contentView()->addSubview(each);
  }
}

void MineTicketCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = UIScreen::mainScreen()->bounds().size.width;
  const CGFloat h = bounds().height();
  // On a screen 320 points wide the ticket is 310 wide and the block about 88; the texts start at
  // x = 100 and the used mark at 260, which leaves the name 260 - 100 - 4 = 156.
  const CGFloat ticketWidth = 0.96875 * w;
  whiteImageView_->setFrame({{5, 0}, {ticketWidth, h}});
  const CGFloat blockWidth = 0.28387 * ticketWidth;
  leftImageView_->setFrame({{0, 0}, {blockWidth, h}});
  // The price is centred by its measured size, so a new text needs a new layout pass; setModel()
  // asks for one at its end.
  const CGSize price = priceLabel_->sizeThatFits({blockWidth, h});
  priceLabel_->setFrame({{(blockWidth - price.width) / 2, 0.222 * h}, price});
  const CGFloat x = 0.3125 * w;
  const CGFloat markX = 0.8125 * w;
  nameLabel_->setFrame({{x, 0.1666 * h}, {markX - x - 4, 18}});
  overdueLabel_->setFrame({{markX, 0.1666 * h}, {100, 18}});
  // The description fills the band between the name and the date, less 2 points: in a row 90 high,
  // about 34 - 2 = 32.
  userLabel_->setFrame({{x, 0.3777 * h}, {ticketWidth - x - 5, (0.7555 - 0.3777) * h - 2}});
  dateLabel_->setFrame({{x, 0.7555 * h}, {ticketWidth - x - 5, 14}});
}

void MineTicketCell::setModel(std::shared_ptr<MineTicketModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  // An amount that is no money shows no unit after it.
  const std::string& money = model_->ticketMoney();
  const std::string price = money == talvenor::kUnreadableMoneyText ? money : money + "元";
  NSTextAttributes base;
  base.font = priceLabel_->font();
  base.foregroundColor = UIColor::whiteColor();
  auto text = std::make_shared<NSMutableAttributedString>(price, base);
  NSTextAttributes whole;
  whole.font = UIFont::systemFontOfSize(kWholeYuanFont);
  // "5.0元" has its dot at 1, so only "5" becomes large. The unreadable amount "--" has no dot and
  // is enlarged whole.
  const auto dot = price.find('.');
  const std::string head = price.substr(0, dot == std::string::npos ? price.size() : dot);
  // The range is given in UTF-16 units while the string holds UTF-8 bytes, hence the conversion
  // instead of head.size().
  text->addAttributes(whole, {0, platform::text::utf16Length(head)});
  priceLabel_->setAttributedText(text);
  nameLabel_->setText(model_->ticketName().value_or(""));
  userLabel_->setText(model_->ticketDesc().value_or(""));
  dateLabel_->setText("有效期" + firstTen(model_->ticketUser_start_time()) + "至" +
                      firstTen(model_->ticketUser_end_time()));
  showCoupon(model_->isUnused());
  setNeedsLayout();
}

// Picture, text and colour are each set for both states, because a reused row may still show the
// other one.
void MineTicketCell::showCoupon(bool unused) {
  leftImageView_->setImage(UIImage::imageNamed(unused ? kRedBlock : kGreyBlock));
  overdueLabel_->setText(unused ? "" : kUsedText);
  nameLabel_->setTextColor(unused ? colorWithHex("#252525") : UIColor::lightGrayColor());
}

void SelectTableViewCell::setUp() {
  MineTicketCell::setUp();
  selectImage_ = UIView::make<UIImageView>();
  selectImage_->setHidden(true);
  contentView()->addSubview(selectImage_);
}

void SelectTableViewCell::setModel(std::shared_ptr<MineTicketModel> model) {
  MineTicketCell::setModel(std::move(model));
  // The picker offers unused coupons only: always the red block.
  showCoupon(true);
}

void SelectTableViewCell::setChosen(bool chosen) {
  // The mark's picture is loaded the first time the row is chosen; after that only its visibility
  // changes.
  if (chosen && !selectImage_->image()) selectImage_->setImage(UIImage::imageNamed(kChosenMark));
  selectImage_->setHidden(!chosen);
}

void SelectTableViewCell::layoutSubviews() {
  // The base pass must run first: it gives the description its full width, which is then cut. On a
  // 320-point screen that is 310 - 100 - 5 = 205, cut to 280 - 4 - 100 = 176.
  MineTicketCell::layoutSubviews();
  const CGFloat w = UIScreen::mainScreen()->bounds().size.width;
  selectImage_->setFrame({{0.875 * w, (bounds().height() - 20) / 2}, {20, 20}});
  // The description wraps before the mark.
  CGRect description = userLabel()->frame();
  description.size.width = 0.875 * w - 4 - description.origin.x;
  userLabel()->setFrame(description);
}

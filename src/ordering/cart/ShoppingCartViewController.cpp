/*
 * Lays the cart out as a list, a coupon row and a total bar, or as a single empty view, and turns
 * taps into changes to the shared cart. Position ties list and cart together: row N shows line N,
 * and a tap travels from cell to index path to that line. Quantity changes, and deletions that
 * leave lines behind, end in updatasummationLabelAndSumPrice, which refreshes sumPrice_ before
 * showSummationValue strikes it through; a coupon choice goes straight to the latter. A deletion
 * spans two calls, with the chosen row held in delectIndexPath_ between question and answer.
 */
#include "ordering/cart/ShoppingCartViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLMoneyText.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLCouponPickerScreen.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/cart/SelectView.h"
#include "ordering/forms/OrderFormViewController.h"
#include "payments/MineTickets.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIColorQorvCategory.h"

namespace {

std::shared_ptr<LikeCummodityDefaultManager> cart() {
  return LikeCummodityDefaultManager::defaultManager();
}

CGSize screenSize() {
  const CGRect bounds = UIScreen::mainScreen()->bounds();
  return {bounds.width(), bounds.height()};
}

// The first occurrence of `part` in `whole`, in UTF-16 units.
std::optional<NSAttributedString::Range> rangeOf(const std::string& whole,
                                                 const std::string& part) {
  // find counts UTF-8 bytes, while text attributes count UTF-16 units, so both numbers are
  // converted by measuring strings. In "合计:￥14.80  ￥19.80" the part "￥19.80" starts at byte 17 but
  // at unit 11, and is 6 units long. An empty part would match at 0, so it is turned away
  // explicitly.
  const auto at = whole.find(part);
  if (part.empty() || at == std::string::npos) return std::nullopt;
  const NSAttributedString before(whole.substr(0, at));
  const NSAttributedString found(part);
  return NSAttributedString::Range{before.length(), found.length()};
}

}  // namespace

ShoppingCartViewController::ShoppingCartViewController() = default;

ShoppingCartViewController::~ShoppingCartViewController() = default;

// The build order matters: the bar and the coupon row take their position from the list's frame,
// and the total can only be written once buildFootView has made the label. With an empty cart the
// list, bar, coupon row and label stay null, which is why later methods test some of them.
void ShoppingCartViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  if (!cart()->likeCummodityArray().empty()) {
    buildCartList();
    buildFootView();
    buildSelectView();
    updatasummationLabelAndSumPrice();
  } else {
    showEmptyCartView();
  }
}

// Shared by the list and the empty view, so both begin directly under the top strip.
CGFloat ShoppingCartViewController::listTop() const {
  return kTopStripHeight;
}

void ShoppingCartViewController::buildCartList() {
  const CGSize screen = screenSize();
  const CGFloat top = listTop();
  // The 100 points kept free at the bottom hold the coupon row and the total bar. On a screen 667
  // points high the list ends at 567, the coupon row starts there, and the bar runs from 617 to
  // 667. Change this number together with the offsets in buildFootView and buildSelectView.
  cartListView_ = TLTableView::create(CGRectMake(0, top, screen.width, screen.height - top - 100));
  cartListView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  cartListView_->setBackgroundColor(UIColor::clearColor());
  cartListView_->setOpaque(false);
  cartListView_->setShowsVerticalScrollIndicator(false);
  cartListView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                     UIViewAutoresizing::FlexibleHeight);
  cartListView_->setScrollEnabled(true);
  // Its row heights come through the action delegate; the screen answers
  // no refresh, so a pull-down reloads nothing and the list ends it itself.
  cartListView_->setDataSource(weakSelf<ShoppingCartViewController>());
  cartListView_->setActionDelegate(weakSelf<ShoppingCartViewController>());
  cartListView_->setAccessibilityIdentifier("cart.list");
  view()->addSubview(cartListView_);
}

void ShoppingCartViewController::buildFootView() {
  const CGFloat w = screenSize().width;
  // Dereferences the list without a check, so buildCartList has to run first. The 50-point gap
  // below the list is the coupon row's place.
  footView_ = UIView::make<UIView>(CGRectMake(0, cartListView_->frame().maxY() + 50, w, 50));
  footView_->setBackgroundColor(UIColor::whiteColor());
  footView_->layer()->setBorderWidth(1);
  footView_->layer()->setBorderColor(colorWithHex("#F4F4F4"));

  summationLabel_ = UIView::make<UILabel>(CGRectMake(10, 0, w * 0.75, 50));
  summationLabel_->setTextColor(UIColor::blackColor());
  summationLabel_->setTextAlignment(NSTextAlignment::Left);
  summationLabel_->setFont(UIFont::systemFontOfSize(15));
  summationLabel_->setAccessibilityIdentifier("cart.total");
  footView_->addSubview(summationLabel_);

  auto checkout = UIButton::buttonWithType(UIButtonType::Custom);
  // Ends 10 points short of the right edge: at a width of 320 it spans 230 to 310. The total label
  // reaches 250, so the two frames overlap, and the button is added after the label to lie on top.
  checkout->setFrame(CGRectMake(w * 0.75 - 10, 8, w * 0.25, 34));
  checkout->setBackgroundColor(UIColor::colorWithRed(1.0, 0.8, 0, 1));
  checkout->layer()->setCornerRadius(2);
  checkout->setClipsToBounds(true);
  checkout->setAccessibilityIdentifier("cart.checkout");
  auto title = UIView::make<UILabel>(checkout->bounds());
  title->setText(kCheckout);
  title->setTextColor(UIColor::whiteColor());
  title->setTextAlignment(NSTextAlignment::Center);
  checkout->addSubview(title);
  checkout->addTarget(sharedSelf<ShoppingCartViewController>(),
                      &ShoppingCartViewController::goSettlementAction,
                      UIControlEvents::TouchUpInside);
  footView_->addSubview(checkout);
  view()->addSubview(footView_);
}

void ShoppingCartViewController::buildSelectView() {
  const CGFloat w = screenSize().width;
  selectView_ = UIView::make<SelectView>(
      CGRectMake(0, cartListView_->frame().maxY(), w, SelectView::kHeight));
  selectView_->setBackgroundColor(UIColor::whiteColor());
  selectView_->setAccessibilityIdentifier("cart.coupon");
  // The screen owns selectView_, which in turn holds the recognizer; a strong reference back to
  // the screen from there would close a cycle and keep both alive.
  const auto weak = weakSelf<ShoppingCartViewController>();
  selectView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(this, &ShoppingCartViewController::clickTicket)));
  view()->addSubview(selectView_);
}

void ShoppingCartViewController::showEmptyCartView() {
  const CGSize screen = screenSize();
  const CGFloat top = listTop();
  // The view is built once and kept; a later call only adds it again. Adding it last puts it above
  // the coupon row and the bar, which are not removed when the last line goes.
  if (!emptyCartView_) {
    emptyCartView_ = UIView::make<UIView>(CGRectMake(0, top, screen.width, screen.height - top));
    emptyCartView_->setBackgroundColor(UIColor::whiteColor());
    emptyCartView_->setAccessibilityIdentifier("cart.empty");
    const CGRect box = emptyCartView_->bounds();
    // Centres the 169 by 152 picture in the area; the words and the button are then placed from
    // the picture's and the words' frames, so moving the picture moves all three.
    auto picture = UIView::make<UIImageView>(
        CGRectMake((box.width() - 169) / 2, (box.height() - 152) / 2, 169, 152));
    picture->setImage(UIImage::imageNamed(kEmptyImage));
    emptyCartView_->addSubview(picture);
    auto words = UIView::make<UILabel>(CGRectMake(0, picture->frame().maxY(), screen.width, 30));
    words->setText(kEmptyText);
    words->setTextAlignment(NSTextAlignment::Center);
    words->setTextColor(colorWithHex("#B5CDD1"));
    emptyCartView_->addSubview(words);
    auto back = UIButton::buttonWithType(UIButtonType::System);
    back->setFrame(CGRectMake(words->frame().midX() - 25, words->frame().maxY(), 50, 30));
    back->setTitle(kGoShopping, UIControlState::Normal);
    back->setTitleShadowColor(UIColor::grayColor(), UIControlState::Normal);
    back->setAccessibilityIdentifier("cart.goShopping");
    back->addTarget(sharedSelf<ShoppingCartViewController>(),
                    &ShoppingCartViewController::goBackCommodityList,
                    UIControlEvents::TouchUpInside);
    emptyCartView_->addSubview(back);
  }
  view()->addSubview(emptyCartView_);
}

// --- the list ---

int ShoppingCartViewController::numberOfRowsInSection(UITableView&, int) {
  // Read from the cart at each call, so removing a line must be followed by reloadData, or the
  // list's rows and the cart's lines no longer match.
  return static_cast<int>(cart()->likeCummodityArray().size());
}

std::shared_ptr<UITableViewCell> ShoppingCartViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  // A reused cell still carries the line, delegate and identifiers of its former row, so all three
  // are set again below for new and reused cells alike.
  auto cell = std::dynamic_pointer_cast<ShoppingCartTableViewCell>(
      table.dequeueReusableCellWithIdentifier(ShoppingCartTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = UIView::make<ShoppingCartTableViewCell>(UITableViewCellStyle::Default,
                                                   ShoppingCartTableViewCell::kReuseIdentifier);
  }
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  const auto& lines = cart()->likeCummodityArray();
  const auto row = static_cast<std::size_t>(path.row());
  // The signed row is tested before the converted value counts: a negative row becomes a huge
  // size_t. A row outside the cart gets no new line, and the cell is still returned.
  if (path.row() >= 0 && row < lines.size()) cell->setModel(lines[row]);
  cell->setDelegate(weakSelf<ShoppingCartViewController>());
  cell->setRowIdentifiers(path.row());
  return cell;
}

std::optional<CGFloat> ShoppingCartViewController::heightForRowAtIndexPath(TLTableView&,
                                                                           const NSIndexPath&) {
  return ShoppingCartTableViewCell::getHeight();
}

// --- the lines ---

void ShoppingCartViewController::tapDeleteButtonDelegateAction(UIButton& button) {
  // Goes from the button to its cell, then to the row, then to the cart line, and gives up quietly
  // if a step fails, for example when the list no longer knows the cell.
  const auto cell = std::dynamic_pointer_cast<UITableViewCell>(button.superview());
  if (!cell || !cartListView_) return;
  const auto path = cartListView_->indexPathForCell(*cell);
  const auto& lines = cart()->likeCummodityArray();
  if (!path || path->row() < 0 || static_cast<std::size_t>(path->row()) >= lines.size()) return;
  // Remembered because the answer arrives later in clickedButtonAtIndex, which is told the button
  // but not the row.
  delectIndexPath_ = path;
  const std::string name = lines[static_cast<std::size_t>(path->row())]->name().text().value_or("");
  std::string question = kDeleteQuestion;
  // Puts the name where the two characters "%@" stand: for "Milk" the question reads "确定要删除Milk?".
  // kDeleteQuestion must keep that placeholder, since replace throws when find reports no match.
  question.replace(question.find("%@"), 2, name);
  UIView::make<UIAlertView>("", question, weakSelf<ShoppingCartViewController>(), "取消",
                            std::vector<std::string>{"确定"})
      ->show();
}

void ShoppingCartViewController::clickedButtonAtIndex(UIAlertView&, int buttonIndex) {
  // Copied and cleared before anything else, so cancelling also forgets the row and a second
  // answer finds nothing to delete.
  const auto path = delectIndexPath_;
  delectIndexPath_.reset();
  // Index 0 is the cancel button, 1 is "确定", the first of the other titles.
  if (buttonIndex != 1 || !path) return;
  const auto store = cart();
  const auto& lines = store->likeCummodityArray();
  // The range is tested again here because the cart is shared and may have become shorter while
  // the question was open.
  const auto row = static_cast<std::size_t>(path->row());
  if (path->row() < 0 || row >= lines.size()) return;
  store->deleteCommodity(lines[row]);
  // With lines left, the reload renumbers the rows and their identifiers, and the total follows.
  // With none left, the list is taken off the screen and no total is computed.
  if (!store->likeCummodityArray().empty()) {
    cartListView_->reloadData();
    updatasummationLabelAndSumPrice();
    return;
  }
  cartListView_->removeFromSuperview();
  showEmptyCartView();
}

void ShoppingCartViewController::tapAdjustableButtonDelegateAction(
    std::int64_t quantity, ShoppingCartTableViewCell& sender) {
  if (!cartListView_) return;
  const auto path = cartListView_->indexPathForCell(sender);
  const auto& lines = cart()->likeCummodityArray();
  if (!path || path->row() < 0 || static_cast<std::size_t>(path->row()) >= lines.size()) return;
  // Only the cart and the total are updated; the list is not reloaded, as the stepper that was
  // tapped already shows the new count.
  cart()->setQuantity(lines[static_cast<std::size_t>(path->row())], quantity);
  updatasummationLabelAndSumPrice();
}

// --- actions ---

void ShoppingCartViewController::goSettlementAction() {
  auto navigation = navigationController();
  if (!navigation) return;
  std::shared_ptr<UIViewController> form;
  // comefromStyle_ starts as kFromGoodsShop, so a cart whose opener sets nothing leads to the
  // goods form. Any other value leads to the dish form.
  if (comefromStyle_ == kFromGoodsShop) {
    form = std::make_shared<CommodityOrderDetailsViewController>();
  } else {
    form = std::make_shared<DishOrderDetailsViewController>();
  }
  navigation->pushViewController(form, true);
}

void ShoppingCartViewController::goBackCommodityList() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ShoppingCartViewController::clickTicket() {
  auto picker = talvenor::makeScreen(talvenor::screen::kSelectTicketViewController);
  auto navigation = navigationController();
  if (!picker || !navigation) return;
  // The picker is pushed before its type is examined: a screen that is not a TLCouponPickerScreen
  // still opens, but hands no choice back.
  navigation->pushViewController(picker, true);
  if (auto* chooser = dynamic_cast<TLCouponPickerScreen*>(picker.get())) {
    const auto weak = weakSelf<ShoppingCartViewController>();
    chooser->setSelectedCoupon([weak](const TLChosenCoupon& coupon) {
      if (auto self = weak.lock())
        self->couponChosen(coupon.ticketID, coupon.ticketName, coupon.couponMoney);
    });
  }
}

void ShoppingCartViewController::couponChosen(const std::string& ticketID,
                                              const std::string& ticketName,
                                              const std::string& couponMoney) {
  // The cart keeps the payments' own coupon record; the picker hands the
  // amount in yuan, the record reads fen.
  nlohmann::json money = nullptr;
  // A price of "12.5" yuan becomes 1250 fen. If the text does not parse or the multiplication
  // gives no value, money stays a JSON null and the coupon is still recorded with its id and name.
  if (const auto yuan = platform::Decimal::parse(couponMoney)) {
    if (const auto fen = yuan->multiplying(100)) money = fen->toString();
  }
  cart()->chooseCoupon(
      MineTicketModel::modelWithDic({{"id", ticketID}, {"name", ticketName}, {"money", money}}));
  if (selectView_) {
    selectView_->selectTicketLabel()->setText(ticketName);
    selectView_->selectTicketLabel()->setTextColor(UIColor::redColor());
  }
  // The full total does not depend on the coupon, so sumPrice_ stays as it is and only the label
  // is redrawn.
  showSummationValue();
}

// --- the total ---

void ShoppingCartViewController::updatasummationLabelAndSumPrice() {
  // Set before showSummationValue, which uses this text as the struck amount. The plain total goes
  // into the label first because it is what remains when showSummationValue returns early.
  sumPrice_ = cart()->cartTotalText();
  if (summationLabel_)
    summationLabel_->setText("合计:" + talvenor::signedYuanTextOr(cart()->cartTotal()));
  showSummationValue();
}

void ShoppingCartViewController::showSummationValue() {
  // Without an amount after the coupon the label is left untouched. With sumPrice_ "19.80" and
  // 14.80 left to pay, it becomes "合计:￥14.80  ￥19.80".
  const auto after = cart()->totalAfterCoupon();
  // A cart with no total shows none, coupon or not.
  if (!after || !summationLabel_ || !cart()->cartTotal()) return;
  const std::string struck = "￥" + sumPrice_;
  const std::string coloured = "￥" + *after;
  summationLabel_->setAttributedText(
      totalStr("合计:" + coloured + "  " + struck, coloured, struck));
}

std::shared_ptr<NSAttributedString> ShoppingCartViewController::totalStr(
    const std::string& whole, const std::string& content, const std::string& strike) {
  // Each part is looked up separately, and one that is absent or empty just goes unstyled; the
  // text itself is returned whole in either case.
  auto text = std::make_shared<NSMutableAttributedString>(whole);
  if (const auto range = rangeOf(whole, content)) {
    NSTextAttributes red;
    red.foregroundColor = UIColor::redColor();
    red.font = UIFont::systemFontOfSize(18);
    text->addAttributes(red, *range);
  }
  if (const auto range = rangeOf(whole, strike)) {
    NSTextAttributes struck;
    struck.font = UIFont::systemFontOfSize(14);
    struck.strikethroughStyle = NSUnderlineStyle::Single;
    text->addAttributes(struck, *range);
  }
  return text;
}

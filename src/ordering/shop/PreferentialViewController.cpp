/*
 * Builds the message card and fills its table from textArray_, which the row count, the cells and
 * the heights all read by row. PreferentialTableViewCell draws each row and also measures it. A
 * tap on a row and a touch outside the table both end in close(). setTextArray does not reload the
 * table, so the messages have to be set before the table first asks for its rows.
 */
#include "ordering/shop/PreferentialViewController.h"

#include "advice/EAdviceModel.h"
#include "base/TLNavigationBar.h"
#include "base/TLTabBarControllerManager.h"
#include "ordering/shop/PreferentialTableViewCell.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITouch.h"

PreferentialViewController::PreferentialViewController() = default;

PreferentialViewController::~PreferentialViewController() = default;

void PreferentialViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The card draws no bar: the base screen's bar and strip would only lie
  // under the card's ground, yet still take touches there.
  if (navBar()) navBar()->setHidden(true);
  if (realTopView()) realTopView()->setHidden(true);
  view()->setBackgroundColor(UIColor::clearColor());
  setupUI();
}

void PreferentialViewController::setupUI() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();

  auto ground = UIView::make<UIImageView>(view()->frame());
  ground->setImage(UIImage::imageNamed(kBackgroundImage));
  auto card = UIView::make<UIImageView>(CGRectMake(15, h * 0.2464, w - 30, h * 0.4401));
  card->setImage(UIImage::imageNamed(kCardImage));

  titleLabel_ = UIView::make<UILabel>(CGRectMake(w / 2 - 50, h * 0.28169, 100, 15));
  titleLabel_->setText(kTitle);
  titleLabel_->setTextColor(UIColor::whiteColor());
  titleLabel_->setFont(UIFont::boldSystemFontOfSize(18));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  ground->addSubview(titleLabel_);

  const CGRect box = card->frame();
  // Twenty points below the title and about twenty above the card's lower edge. At a screen height
  // of 568 the card runs from 140 to 390, the title ends at 175, and the table runs from 195 to
  // 370.
  listTableiView_ = UIView::make<UITableView>(
      CGRectMake(box.minX() + 10, titleLabel_->frame().maxY() + 20, box.width() - 20,
                 box.height() - titleLabel_->frame().height() - 60),
      UITableViewStyle::Plain);
  listTableiView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listTableiView_->setShowsVerticalScrollIndicator(false);
  listTableiView_->setBackgroundColor(UIColor::clearColor());
  // The controller holds the table, so the table gets weak references back; strong ones would keep
  // both alive.
  listTableiView_->setDataSource(weakSelf<PreferentialViewController>());
  listTableiView_->setDelegate(weakSelf<PreferentialViewController>());
  listTableiView_->setAccessibilityIdentifier("shop.messages");

  // Later subviews lie above earlier ones, so the table must come last to show over both pictures.
  view()->addSubview(ground);
  view()->addSubview(card);
  view()->addSubview(listTableiView_);
}

int PreferentialViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(textArray_.size());
}

std::shared_ptr<UITableViewCell> PreferentialViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<PreferentialTableViewCell>(
      table.dequeueReusableCellWithIdentifier(PreferentialTableViewCell::kReuseIdentifier));
  // With nothing to reuse, or a cell of another type, the cast gives null and a new cell is made.
  if (!cell) {
    cell = UIView::make<PreferentialTableViewCell>(UITableViewCellStyle::Default,
                                                   PreferentialTableViewCell::kReuseIdentifier);
  }
  cell->leftImageView()->setImage(UIImage::imageNamed(kIconImage));
  const auto row = static_cast<std::size_t>(path.row());
  // The sign is tested on the path itself, since a negative row cast to size_t becomes a huge
  // number. A row outside the list gets a null message and shows blank.
  cell->setModel(path.row() >= 0 && row < textArray_.size() ? textArray_[row] : nullptr);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setAccessibilityIdentifier("shop.message." + std::to_string(path.row()));
  return cell;
}

std::optional<CGFloat> PreferentialViewController::heightForRowAtIndexPath(
    UITableView&, const NSIndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row());
  // The same 40 that getSizeHeight gives a short text; the null test also guards the dereference
  // below.
  if (path.row() < 0 || row >= textArray_.size() || !textArray_[row]) return 40;
  return PreferentialTableViewCell::getSizeHeight(*textArray_[row]);
}

void PreferentialViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {
  close();
}

void PreferentialViewController::touchesBegan(const UITouchSet& touches,
                                              const std::shared_ptr<UIEvent>& event) {
  for (const auto& touch : touches) {
    if (!touch || !listTableiView_) continue;
    // Bounds and location are both in the table's own coordinates. One touch outside is enough to
    // close, and the base class then does not hear of the event.
    if (!listTableiView_->bounds().contains(touch->locationInView(listTableiView_))) {
      close();
      return;
    }
  }
  TLSubViewController::touchesBegan(touches, event);
}

void PreferentialViewController::close() {
  // Without a presenter there is nothing to dismiss, and the tab bar is left as it is.
  if (!presentingViewController()) return;
  // The hiding waits for the completion because the dismissal shows the bar again and would undo
  // an earlier hide. The lambda captures nothing, so it does not depend on this screen still being
  // alive.
  dismissViewControllerAnimated(false, [] {
    TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(false, false);
  });
}

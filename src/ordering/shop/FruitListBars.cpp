/*
 * Builds the shop's bars from fixed offsets within their bounds and turns touches into delegate
 * messages. Typing events climb a chain: the text field reports to SearchView, that to
 * FruitListSearthTopView, and that to the screen, under a new message name at each step. The goods
 * bar has no text field at all, just a label under a button. The bars keep no search state of
 * their own; the screen reads the field and sets the label.
 */
#include "ordering/shop/FruitListBars.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kBackImage = "v_irezBack";
constexpr const char* kSearchBoxImage = "flight_b_butn_grey_normal";
constexpr const char* kSearchIconImage = "bg_search_bar_7_write";

std::shared_ptr<UIImageView> imageView(const CGRect& frame, const char* name) {
  auto view = UIView::make<UIImageView>(frame);
  view->setImage(UIImage::imageNamed(name));
  return view;
}

}  // namespace

// --- FruitListTopView ---

void FruitListTopView::setUp() {
  UIView::setUp();
  // The layout is worked out once from the bounds, so the view has to be made with its final
  // width.
  const CGFloat w = bounds().width();

  auto back = UIButton::buttonWithType(UIButtonType::Custom);
  back->setFrame(CGRectMake(10, 5, 30, 30));
  back->setImage(UIImage::imageNamed(kBackImage), UIControlState::Normal);
  back->setImage(UIImage::imageNamed(kBackImage), UIControlState::Highlighted);
  back->setAccessibilityIdentifier("shop.back");
  back->addTarget(sharedSelf<FruitListTopView>(), &FruitListTopView::goBackViewControllerAction,
                  UIControlEvents::TouchUpInside);
  addSubview(back);

  // On a 320-point bar the box spans 50 to 260 and the icon 275 to 295.
  const CGRect box = CGRectMake(50, 5, w - 110, 30);
  auto boxView = imageView(box, kSearchBoxImage);
  boxView->setUserInteractionEnabled(true);
  addSubview(boxView);
  addSubview(imageView(CGRectMake(box.maxX() + 15, 8, 20, 25), kSearchIconImage));

  searLabel_ = UIView::make<UILabel>(CGRectMake(box.minX() + 20, 5, w - 110, 30));
  searLabel_->setText(kPlaceholder);
  searLabel_->setTextColor(UIColor::grayColor());
  addSubview(searLabel_);

  // Added last, so this untitled button lies above the box and the label and takes the tap.
  auto tapArea = UIButton::buttonWithType(UIButtonType::System);
  tapArea->setFrame(box);
  tapArea->setAccessibilityIdentifier("shop.search");
  tapArea->addTarget(sharedSelf<FruitListTopView>(),
                     &FruitListTopView::tapSearchImageViewButtonAction,
                     UIControlEvents::TouchUpInside);
  addSubview(tapArea);
}

void FruitListTopView::goBackViewControllerAction() {
  if (auto d = delegate()) d->goBackByNavigation();
}

void FruitListTopView::tapSearchImageViewButtonAction() {
  if (auto d = delegate()) d->cliceFakeSearchViewDelegateAction();
}

// --- SearchView ---

void SearchView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width(), h = bounds().height();
  auto ground = imageView(bounds(), kSearchBoxImage);
  // Image views ignore touches by default, and so would the field placed inside this one.
  ground->setUserInteractionEnabled(true);
  addSubview(ground);

  auto icon = imageView(CGRectMake(5, 2, h - 10, h - 10), kSearchIconImage);
  // With h = 30 the icon is 20 points square; centring moves its top from 2 to 5 and leaves its
  // left edge at 5.
  icon->setCenter(CGPointMake(icon->center().x, h / 2));
  ground->addSubview(icon);

  searchTextField_ =
      UIView::make<UITextField>(CGRectMake(icon->frame().maxX() + 5, 0, w - (h - 10) - 2, h));
  searchTextField_->setPlaceholder(FruitListTopView::kPlaceholder);
  searchTextField_->setReturnKeyType(UIReturnKeyType::Search);
  searchTextField_->setDelegate(weakSelf<SearchView>());
  searchTextField_->setAccessibilityIdentifier("shop.search.field");
  ground->addSubview(searchTextField_);
}

std::optional<bool> SearchView::textFieldShouldBeginEditing(UITextField&) {
  // The owner hears of it before editing starts, but has no say: the answer is true with or
  // without a delegate.
  if (auto d = delegate()) d->textFieldBeginEditingDelegateAction();
  return true;
}

std::optional<bool> SearchView::textFieldShouldReturn(UITextField&) {
  if (auto d = delegate()) d->textFieldTapSearchDelegateAction();
  return true;
}

// --- FruitListSearthTopView ---

void FruitListSearthTopView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width(), h = bounds().height();
  // For w = 320 the field spans 10 to 270 and the cancel button 280 to 310, leaving 10 points on
  // both sides.
  searchView_ = UIView::make<SearchView>(CGRectMake(10, 0, w - 60, 30));
  searchView_->setDelegate(weakSelf<FruitListSearthTopView>());
  addSubview(searchView_);

  cancelButton_ = UIButton::buttonWithType(UIButtonType::System);
  cancelButton_->setFrame(CGRectMake(searchView_->frame().maxX() + 10, 0, 30, 30));
  cancelButton_->setTitle("取消", UIControlState::Normal);
  cancelButton_->setTitleColor(colorWithHex("#FFC901"), UIControlState::Normal);
  cancelButton_->setAccessibilityIdentifier("shop.search.cancel");
  cancelButton_->addTarget(sharedSelf<FruitListSearthTopView>(),
                           &FruitListSearthTopView::cancelAction, UIControlEvents::TouchUpInside);
  addSubview(cancelButton_);

  auto line = UIView::make<UIView>(CGRectMake(0, h - 1, w, 1));
  line->setBackgroundColor(colorWithHex("#FFCC01"));
  addSubview(line);
}

void FruitListSearthTopView::cancelAction() {
  if (auto d = delegate()) d->clickCancelButtonDelegateAction();
}

// Passes the field's message on under the outer delegate's name, so the screen needs no link to
// the inner SearchView.
void FruitListSearthTopView::textFieldBeginEditingDelegateAction() {
  if (auto d = delegate()) d->textFieldBeginEditingDelegateOfDelegateAction();
}

void FruitListSearthTopView::textFieldTapSearchDelegateAction() {
  if (auto d = delegate()) d->textFieldTapSearchDelegateOfDelegateAction();
}

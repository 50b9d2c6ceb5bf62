/*
 * Builds the canteen's top bar once in setUp() and turns the touches of its three buttons into
 * messages to the weak delegate. The frames are computed at set-up from the bar's own bounds and
 * the screen's width, and nothing here computes them again if the bar is resized later. Each
 * action locks the delegate at the moment of the touch, so the delegate may be set, changed or
 * destroyed after set-up.
 */
#include "ordering/canteen/DishesListTopView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {

constexpr CGFloat kRowHeight = 30;
// 65 - 30 = 35: the second row runs from 35 to 65, which leaves 5 points below the first row,
// whose foot is at 30.
constexpr CGFloat kSecondRowTop = DishesListTopView::kSecondRowBottom - kRowHeight;

std::shared_ptr<UIButton> foldButton(const CGRect& frame, const char* title) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(UIColor::orangeColor(), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
  button->setTitleEdgeInsets(UIEdgeInsetsMake(0, 50, 0, 30));
  button->setImage(UIImage::imageNamed(DishesListTopView::kFoldImage), UIControlState::Normal);
  // The insets of 10 above and below leave the image 10 of the row's 30 points, and the 120 on the
  // left pushes it past the start of the title, which is inset by 50.
  button->setImageEdgeInsets(UIEdgeInsetsMake(10, 120, 10, 0));
  return button;
}

std::shared_ptr<UIView> greyLine(const CGRect& frame) {
  auto line = UIView::make<UIView>(frame);
  line->setBackgroundColor(UIColor::grayColor());
  return line;
}

}  // namespace

void DishesListTopView::setUp() {
  UIView::setUp();
  // The search box and the foot line use the bar's width, the two fold buttons and the divider the
  // screen's. The rows line up only while the bar is as wide as the screen.
  const CGFloat fw = bounds().width(), fh = bounds().height();
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  const auto weak = weakSelf<DishesListTopView>();

  backButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  backButton_->setFrame(CGRectMake(10, 0, 30, kRowHeight));
  backButton_->setImage(UIImage::imageNamed(kBackImage), UIControlState::Normal);
  backButton_->setImage(UIImage::imageNamed(kBackImage), UIControlState::Highlighted);
  backButton_->setAccessibilityIdentifier("canteen.back");
  backButton_->addTarget(sharedSelf<DishesListTopView>(),
                         &DishesListTopView::goBackViewControllerAction,
                         UIControlEvents::TouchUpInside);
  addSubview(backButton_);

  // Starts at 40, where the back button ends (10 + 30), and is 70 narrower than the bar, so 30
  // points stay free on the right.
  searchImageView_ = UIView::make<SearchImageView>(
      CGRectMake(backButton_->frame().maxX(), 0, fw - 70, kRowHeight));
  searchImageView_->setDelegate(weak);
  addSubview(searchImageView_);

  categoryButton_ = foldButton(CGRectMake(0, kSecondRowTop, w / 2, kRowHeight), kCategoryTitle);
  categoryButton_->setAccessibilityIdentifier("canteen.category");
  categoryButton_->addTarget(sharedSelf<DishesListTopView>(),
                             &DishesListTopView::clickCategoryButtonDelegateAaction,
                             UIControlEvents::TouchUpInside);
  addSubview(categoryButton_);

  addSubview(greyLine(CGRectMake(w / 2, categoryButton_->frame().minY() + 3, 1,
                                 categoryButton_->frame().height() - 6)));

  sortButton_ = foldButton(CGRectMake(w / 2, kSecondRowTop, w / 2, kRowHeight), kSortTitle);
  sortButton_->setAccessibilityIdentifier("canteen.sort");
  sortButton_->addTarget(sharedSelf<DishesListTopView>(),
                         &DishesListTopView::clickSortButtonDelegateAaction,
                         UIControlEvents::TouchUpInside);
  addSubview(sortButton_);

  // The last point of the bar's own height: in a bar 65 high the line lies at 64, along the foot
  // of the second row.
  addSubview(greyLine(CGRectMake(0, fh - 1, fw, 1)));
}

void DishesListTopView::goBackViewControllerAction() {
  if (auto d = delegate()) d->goBackByNavigation();
}

void DishesListTopView::clickCategoryButtonDelegateAaction() {
  // The same name on another object: this calls the delegate's method, not this one again.
  if (auto d = delegate()) d->clickCategoryButtonDelegateAaction();
}

void DishesListTopView::clickSortButtonDelegateAaction() {
  if (auto d = delegate()) d->clickSortButtonDelegateAaction();
}

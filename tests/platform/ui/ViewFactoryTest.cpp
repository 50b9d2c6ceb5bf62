// The view factory: UIView::make shares a view, then runs its set-up once,
// base class first, so a view has its subviews before anyone uses it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/CarouselView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullToRefreshHeaderView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWebView.h"

namespace {

// What each set-up saw when it ran.
struct SetUpRecord {
  std::string who;
  bool shared = false;
  std::size_t baseParts = 0;
};

// A button that adds a badge in its set-up and notes what it found there.
class BadgedButton : public UIButton {
 public:
  using UIButton::UIButton;
  std::vector<SetUpRecord> records;
  std::shared_ptr<UILabel> badge;

 protected:
  void setUp() override {
    UIButton::setUp();
    records.push_back({"button", sharedSelf() != nullptr, subviews().size()});
    badge = UIView::make<UILabel>(CGRectMake(0, 0, 10, 10));
    badge->setText("3");
    addSubview(badge);
  }
};

// Two levels, each noting its turn.
class Middle : public UIView {
 public:
  using UIView::UIView;
  std::vector<std::string> order;

 protected:
  void setUp() override {
    UIView::setUp();
    order.push_back("middle");
  }
};

class Leaf : public Middle {
 public:
  using Middle::Middle;

 protected:
  void setUp() override {
    Middle::setUp();
    order.push_back("leaf");
  }
};

// Builds in its constructor, where nothing owns it yet.
class EagerView : public UIView {
 public:
  explicit EagerView(Key key) : UIView(key) { addSubview(UIView::make<UIView>()); }
};

// Only make() holds the key, so no view is made without it.
static_assert(!std::is_default_constructible_v<UIView::Key>);
static_assert(!std::is_constructible_v<UILabel>);
static_assert(!std::is_constructible_v<UILabel, CGRect>);
static_assert(!std::is_constructible_v<UIButton, UIButtonType>);

template <class V>
bool hasSubview(const UIView& parent, const std::shared_ptr<V>& child) {
  return child && child->superview().get() == &parent;
}

}  // namespace

TEST(ViewFactory, SetUpRunsOnceAfterTheViewIsSharedAndWhatItBuildsIsThere) {
  auto button = UIView::make<BadgedButton>(CGRectMake(0, 0, 80, 40));

  ASSERT_EQ(button->records.size(), 1u);
  EXPECT_TRUE(button->records[0].shared);
  // The button's own set-up had run: its background was in.
  EXPECT_EQ(button->records[0].baseParts, 1u);
  EXPECT_TRUE(hasSubview(*button, button->badge));
  EXPECT_EQ(button->hitTest(CGPointMake(5, 5), nullptr), button)
      << "the badge takes no touches, so the button still gets them";

  // Later changes do not run it again.
  button->setTitle("登录", UIControlState::Normal);
  button->layoutIfNeeded();
  EXPECT_EQ(button->records.size(), 1u);
  EXPECT_TRUE(hasSubview(*button, button->titleLabel()));
}

TEST(ViewFactory, AConstructorThatAddsSubviewsIsToldToUseSetUp) {
  try {
    UIView::make<EagerView>();
    FAIL() << "the subview would have been lost";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("setUp()"), std::string::npos) << e.what();
  }
}

TEST(ViewFactory, EachLevelsSetUpRunsOnceBaseFirst) {
  auto leaf = UIView::make<Leaf>(CGRectMake(0, 0, 10, 10));
  EXPECT_EQ(leaf->order, (std::vector<std::string>{"middle", "leaf"}));
}

// The subviews each platform view builds in its set-up exist as soon as it is
// made, in no window and before any layout.
TEST(ViewFactory, PlatformViewsHaveTheirPartsBeforeTheyAreShown) {
  struct Case {
    const char* name;
    std::function<bool()> partsThere;
  };
  const CGRect frame = CGRectMake(0, 0, 200, 300);
  const std::vector<Case> cases = {
      {"button title and image",
       [] {
         auto b = UIButton::buttonWithType(UIButtonType::Custom);
         b->setTitle("好", UIControlState::Normal);
         return hasSubview(*b, b->titleLabel()) && hasSubview(*b, b->imageView());
       }},
      {"table cell content view",
       [] {
         auto c = UIView::make<UITableViewCell>(UITableViewCellStyle::Default, "cell");
         return hasSubview(*c, c->contentView());
       }},
      {"collection cell content view",
       [frame] {
         auto c = UIView::make<UICollectionViewCell>(frame);
         return hasSubview(*c, c->contentView());
       }},
      {"scroll view pan",
       [frame] {
         auto s = UIView::make<UIScrollView>(frame);
         const auto& all = s->gestureRecognizers();
         const std::shared_ptr<UIGestureRecognizer> pan = s->panGestureRecognizer();
         return pan && all.size() == 1 && all.front() == pan;
       }},
      {"table view pan and row swipes",
       [frame] {
         auto t = UIView::make<UITableView>(frame);
         return t->gestureRecognizers().size() == 3;
       }},
      {"collection view layout",
       [frame] {
         auto layout = std::make_shared<UICollectionViewFlowLayout>();
         auto c = UIView::make<UICollectionView>(frame, layout);
         return layout->collectionView() == c;
       }},
      {"HUD bezel",
       [frame] {
         auto h = UIView::make<ProgressHUD>(frame);
         return hasSubview(*h, h->bezelView()) && h->label()->superview() == h->bezelView();
       }},
      {"web view scroll view",
       [frame] {
         auto w = UIView::make<UIWebView>(frame);
         return hasSubview(*w, w->scrollView()) && !w->gestureRecognizers().empty();
       }},
      {"carousel recognizers",
       [frame] {
         auto c = UIView::make<CarouselView>(frame);
         return c->gestureRecognizers().size() == 2 && c->subviews().size() == 1;
       }},
      {"pull-to-refresh texts",
       [] {
         auto header = UIView::make<PullToRefreshHeaderView>();
         return header->subviews().size() == 4;
       }},
      {"picker selection lines",
       [frame] {
         auto p = UIView::make<UIPickerView>(frame);
         return p->subviews().size() == 2;
       }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.partsThere()) << c.name;
}

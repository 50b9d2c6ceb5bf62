// Layout constraints: each kind of constraint against a superview, the
// values a constraint leaves alone, and removing them all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIView.h"

namespace {

using A = NSLayoutAttribute;

// Holds one superview and one item whose starting frame differs in all four values, so a result
// shows which of them the constraints changed.
class NSLayoutConstraintTest : public testing::Test {
 protected:
  void SetUp() override { container->addSubview(item); }

  // Adds to whatever the container already holds, so constraints from earlier calls still apply
  // unless they are removed first.
  CGRect layOut(const std::vector<std::shared_ptr<NSLayoutConstraint>>& list) {
    NSLayoutConstraint::addConstraints(*container, list);
    NSLayoutConstraint::layoutWithConstraints(*container);
    return item->frame();
  }
  // Reads as: the item's attribute equals the superview's attribute plus the constant. With
  // NotAnAttribute there is no superview term, and the constant is the size itself.
  std::shared_ptr<NSLayoutConstraint> make(A attribute, A to, CGFloat constant) {
    return NSLayoutConstraint::constraintWithItem(item, attribute, to, constant);
  }

  std::shared_ptr<UIView> container = UIView::make<UIView>(CGRectMake(0, 0, 320, 200));
  // Values no constraint names keep these.
  std::shared_ptr<UIView> item = UIView::make<UIView>(CGRectMake(5, 6, 30, 40));
};

TEST_F(NSLayoutConstraintTest, EachKindPlacesTheItemFromTheSuperviewsBounds) {
  struct C {
    A attribute, to;
    CGFloat constant;
  };
  struct Case {
    const char* name;
    std::vector<C> constraints;
    CGRect frame;
  };
  // Worked from a 320 x 200 superview: a right edge of 320 - 10 = 310 less the kept width of 30
  // puts the item at x 280. A centre at 160 with a width of 32 starts at 144. In the last case the
  // centre is 100 + 10 = 110 and the height 20, so y is 100; using the old height of 40 would give
  // 90, so sizes must be settled before centres, whatever their order in the list.
  const std::vector<Case> cases = {
      {"left edge", {{A::Left, A::Left, 10}}, CGRectMake(10, 6, 30, 40)},
      {"right edge keeps the width", {{A::Right, A::Right, -10}}, CGRectMake(280, 6, 30, 40)},
      {"both edges set the width",
       {{A::Left, A::Left, 10}, {A::Right, A::Right, -10}},
       CGRectMake(10, 6, 300, 40)},
      {"left at the centre, right at the edge",
       {{A::Left, A::CenterX, 0}, {A::Right, A::Right, 0}},
       CGRectMake(160, 6, 160, 40)},
      {"centre with a fixed width",
       {{A::CenterX, A::CenterX, 0}, {A::Width, A::NotAnAttribute, 32}},
       CGRectMake(144, 6, 32, 40)},
      {"top with a fixed height",
       {{A::Top, A::Top, 70}, {A::Height, A::NotAnAttribute, 32}},
       CGRectMake(5, 70, 30, 32)},
      {"bottom edge keeps the height", {{A::Bottom, A::Bottom, -5}}, CGRectMake(5, 155, 30, 40)},
      {"vertical centre", {{A::CenterY, A::CenterY, 0}}, CGRectMake(5, 80, 30, 40)},
      {"sizes from the superview's",
       {{A::Width, A::Width, 0}, {A::Height, A::Height, -20}},
       CGRectMake(5, 6, 320, 180)},
      {"a size given later still centres",
       {{A::CenterY, A::CenterY, 10}, {A::Height, A::NotAnAttribute, 20}},
       CGRectMake(5, 100, 30, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NSLayoutConstraint::removeAllConstraints(*container);
    // The frame is restored as well as the constraints, since values that no constraint names
    // carry over from the frame the item already has.
    item->setFrame(CGRectMake(5, 6, 30, 40));
    std::vector<std::shared_ptr<NSLayoutConstraint>> list;
    for (const auto& k : c.constraints) list.push_back(make(k.attribute, k.to, k.constant));
    EXPECT_EQ(layOut(list), c.frame);
  }
}

TEST_F(NSLayoutConstraintTest, ScrolledBoundsMoveTheItemIntoView) {
  // A scrolled superview's subviews live in its content coordinates.
  container->setBounds(CGRectMake(0, -115, 320, 200));
  // The superview's top edge is its bounds origin of -115, not 0, so 70 below it is -45. The
  // horizontal origin is still 0, which leaves x at 120.
  EXPECT_EQ(layOut({make(A::Top, A::Top, 70), make(A::Left, A::Left, 120)}),
            CGRectMake(120, -45, 30, 40));
}

TEST_F(NSLayoutConstraintTest, ConstraintsOfTwoItemsStayApartAndAGoneItemIsSkipped) {
  auto other = UIView::make<UIView>(CGRectMake(0, 0, 10, 10));
  container->addSubview(other);
  // This item is not put in the container, and the test's own reference is dropped below before
  // layout runs. The constraint on it must then do nothing.
  auto gone = UIView::make<UIView>();
  NSLayoutConstraint::addConstraints(
      *container, {NSLayoutConstraint::constraintWithItem(other, A::Right, A::Right, 0),
                   NSLayoutConstraint::constraintWithItem(gone, A::Left, A::Left, 99)});
  gone.reset();
  EXPECT_EQ(layOut({make(A::Left, A::Left, 1)}), CGRectMake(1, 6, 30, 40));
  // The right edge sits at 320, so x is 320 - 10 = 310. The left constraint on the first item has
  // no effect here.
  EXPECT_EQ(other->frame(), CGRectMake(310, 0, 10, 10));
  // The constraint whose item is gone is skipped during layout but stays in the list, so the count
  // is three.
  EXPECT_EQ(NSLayoutConstraint::constraints(*container).size(), 3u);
}

TEST_F(NSLayoutConstraintTest, RemoveAllForgetsEveryConstraint) {
  layOut({make(A::Left, A::Left, 10), make(A::Top, A::Top, 10)});
  NSLayoutConstraint::removeAllConstraints(*container);
  EXPECT_TRUE(NSLayoutConstraint::constraints(*container).empty());

  // The layout above moved the item to (10, 10). Putting it back makes a leftover constraint
  // visible, as it would move the item again.
  item->setFrame(CGRectMake(5, 6, 30, 40));
  NSLayoutConstraint::layoutWithConstraints(*container);
  EXPECT_EQ(item->frame(), CGRectMake(5, 6, 30, 40)) << "nothing left to apply";

  // Adding after removal keeps only the new set.
  EXPECT_EQ(layOut({make(A::Bottom, A::Bottom, 0)}), CGRectMake(5, 160, 30, 40));
  // A count of one shows that the removed pair did not come back with the new constraint. The
  // frame above agrees: the bottom edge at 200 less the height of 40 gives y 160, and x stays 5.
  EXPECT_EQ(NSLayoutConstraint::constraints(*container).size(), 1u);
}

}  // namespace

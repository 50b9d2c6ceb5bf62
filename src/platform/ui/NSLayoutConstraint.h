// NSLayoutConstraint: the least of the phone's layout constraints that the
// app uses: a subview's edge, centre or size equal to its superview's edge
// or centre plus a constant, or a size equal to a constant. Constraints are
// kept by the superview they were added to (an associated value) and
// resolved by that view's layoutWithConstraints(), which a view that uses
// them calls from its layoutSubviews. Unconstrained values keep the frame's.
//
// Ownership: shared; the superview holds its constraints, a constraint holds
// its view weakly. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIView;

enum class NSLayoutAttribute {
  NotAnAttribute,
  Left,
  Right,
  Top,
  Bottom,
  Width,
  Height,
  CenterX,
  CenterY
};

class NSLayoutConstraint : public NSObject {
 public:
  // item.attribute = superview.toAttribute + constant; NotAnAttribute as
  // toAttribute makes it item.attribute = constant (sizes).
  static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const std::shared_ptr<UIView>& item,
                                                                NSLayoutAttribute attribute,
                                                                NSLayoutAttribute toAttribute,
                                                                CGFloat constant);
  NSLayoutConstraint(const std::shared_ptr<UIView>& item, NSLayoutAttribute attribute,
                     NSLayoutAttribute toAttribute, CGFloat constant);

  std::shared_ptr<UIView> item() const { return item_.lock(); }
  NSLayoutAttribute attribute() const { return attribute_; }
  NSLayoutAttribute toAttribute() const { return toAttribute_; }
  CGFloat constant() const { return constant_; }

  static void addConstraints(UIView& container,
                             const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
  static std::vector<std::shared_ptr<NSLayoutConstraint>> constraints(const UIView& container);
  static void removeAllConstraints(UIView& container);
  // Sets the frames of the constrained subviews of `container` from its bounds.
  static void layoutWithConstraints(UIView& container);

 private:
  std::weak_ptr<UIView> item_;
  NSLayoutAttribute attribute_;
  NSLayoutAttribute toAttribute_;
  CGFloat constant_;
};

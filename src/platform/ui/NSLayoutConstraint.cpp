#include "platform/ui/NSLayoutConstraint.h"

#include <algorithm>
#include <optional>

#include "platform/ui/UIView.h"

namespace {
const char kConstraintsKey = 0;
using List = std::vector<std::shared_ptr<NSLayoutConstraint>>;

CGFloat valueOf(const CGRect& bounds, NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttribute::Left:
      return bounds.minX();
    case NSLayoutAttribute::Right:
      return bounds.maxX();
    case NSLayoutAttribute::Top:
      return bounds.minY();
    case NSLayoutAttribute::Bottom:
      return bounds.maxY();
    case NSLayoutAttribute::Width:
      return bounds.width();
    case NSLayoutAttribute::Height:
      return bounds.height();
    case NSLayoutAttribute::CenterX:
      return bounds.midX();
    case NSLayoutAttribute::CenterY:
      return bounds.midY();
    case NSLayoutAttribute::NotAnAttribute:
      return 0;
  }
  return 0;
}

// One axis: from what is given (start, end, centre, size) find the start and
// size; missing values keep the frame's.
struct Axis {
  std::optional<CGFloat> start, end, centre, size;
  void resolve(CGFloat& origin, CGFloat& length) const {
    if (size) length = *size;
    if (start && end) {
      origin = *start;
      length = *end - *start;
    } else if (start) {
      origin = *start;
    } else if (end) {
      origin = *end - length;
    } else if (centre) {
      origin = *centre - length / 2;
    }
  }
};
}  // namespace

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<UIView>& item,
                                       NSLayoutAttribute attribute, NSLayoutAttribute toAttribute,
                                       CGFloat constant)
    : item_(item), attribute_(attribute), toAttribute_(toAttribute), constant_(constant) {}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<UIView>& item, NSLayoutAttribute attribute, NSLayoutAttribute toAttribute,
    CGFloat constant) {
  return std::make_shared<NSLayoutConstraint>(item, attribute, toAttribute, constant);
}

void NSLayoutConstraint::addConstraints(UIView& container, const List& added) {
  auto list = container.associated<List>(&kConstraintsKey);
  if (!list) {
    list = std::make_shared<List>();
    container.setAssociatedValue(&kConstraintsKey, list);
  }
  list->insert(list->end(), added.begin(), added.end());
  container.setNeedsLayout();
}

List NSLayoutConstraint::constraints(const UIView& container) {
  auto list = container.associated<List>(&kConstraintsKey);
  return list ? *list : List{};
}

void NSLayoutConstraint::removeAllConstraints(UIView& container) {
  container.setAssociatedValue(&kConstraintsKey, nullptr);
}

void NSLayoutConstraint::layoutWithConstraints(UIView& container) {
  const List list = constraints(container);
  const CGRect bounds = container.bounds();
  std::vector<std::pair<std::shared_ptr<UIView>, std::pair<Axis, Axis>>> items;
  for (const auto& c : list) {
    auto view = c->item();
    if (!view) continue;
    auto it =
        std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == view; });
    if (it == items.end()) {
      items.push_back({view, {}});
      it = items.end() - 1;
    }
    const CGFloat v = valueOf(bounds, c->toAttribute()) + c->constant();
    Axis& h = it->second.first;
    Axis& vert = it->second.second;
    switch (c->attribute()) {
      case NSLayoutAttribute::Left:
        h.start = v;
        break;
      case NSLayoutAttribute::Right:
        h.end = v;
        break;
      case NSLayoutAttribute::CenterX:
        h.centre = v;
        break;
      case NSLayoutAttribute::Width:
        h.size = v;
        break;
      case NSLayoutAttribute::Top:
        vert.start = v;
        break;
      case NSLayoutAttribute::Bottom:
        vert.end = v;
        break;
      case NSLayoutAttribute::CenterY:
        vert.centre = v;
        break;
      case NSLayoutAttribute::Height:
        vert.size = v;
        break;
      case NSLayoutAttribute::NotAnAttribute:
        break;
    }
  }
  for (auto& [view, axes] : items) {
    CGRect f = view->frame();
    axes.first.resolve(f.origin.x, f.size.width);
    axes.second.resolve(f.origin.y, f.size.height);
    view->setFrame(f);
  }
}

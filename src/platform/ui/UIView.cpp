/*
 * Implements the view tree: geometry, appearance, hierarchy, layout, coordinate conversion, hit
 * testing and first responder handling. A view stores its bounds, centre and transform, and its
 * frame is worked out from them. Changes either mark the view for layout, with a trail of marks up
 * to the root that layoutIfNeeded() follows down again, or go through noteVisualChange(), which
 * raises the change count of the window at the root. Each subview has a weak superview_ and a raw
 * treeParent_, which placeSubview() and removeFromSuperview() keep in step. Where hooks or
 * overrides may change a subview list during a walk, the walk uses a copy.
 */
#include "platform/ui/UIView.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

namespace {

// Spreads a change of the superview's length over the flexible margins and
// length of one axis in proportion to their current lengths, as the phone
// does; flexible ones that all measure zero share it equally.
void autoresizeAxis(CGFloat& position, CGFloat& length, CGFloat oldParent, CGFloat newParent,
                    bool flexibleMin, bool flexibleLength, bool flexibleMax) {
  // Example: position 20 and length 60 in a parent growing from 100 to 200, with both margins
  // flexible. Each margin is 20, so total is 40 and the near margin gets 100 * 20 / 40 = 50. The
  // position becomes 70, the length stays 60 and the far margin ends up at 70. The far margin's
  // share is never computed, since it is whatever the other two leave.
  const CGFloat delta = newParent - oldParent;
  if (delta == 0 || !(flexibleMin || flexibleLength || flexibleMax)) return;
  const CGFloat minMargin = position;
  const CGFloat maxMargin = oldParent - (position + length);
  const CGFloat total =
      (flexibleMin ? minMargin : 0) + (flexibleLength ? length : 0) + (flexibleMax ? maxMargin : 0);
  CGFloat minShare = 0, lengthShare = 0;
  if (total != 0) {
    if (flexibleMin) minShare = delta * minMargin / total;
    if (flexibleLength) lengthShare = delta * length / total;
  } else {
    const int flexibles = int(flexibleMin) + int(flexibleLength) + int(flexibleMax);
    if (flexibleMin) minShare = delta / flexibles;
    if (flexibleLength) lengthShare = delta / flexibles;
  }
  position += minShare;
  length += lengthShare;
}

// The view whose setFrame runs while animations are recorded: its own bounds
// and centre changes belong to the frame change and are not recorded apart.
const UIView* viewSettingFrame = nullptr;

std::shared_ptr<UIColor> systemTint() {
  // Built once at the first call and shared by the views that find no tint up their chain.
  static const auto tint = UIColor::colorWithRed(0, 122.0 / 255, 1, 1);
  return tint;
}

}  // namespace

UIView::UIView(Key) {}

UIView::UIView(Key, const CGRect& frame) {
  // During construction this reaches UIView::setFrame() even when a subclass overrides it, so an
  // override does not see the initial frame.
  setFrame(frame);
}

// While one of these lives, the view's own change notes are merged into a single one. It counts
// rather than flags because the holds nest: setFrame() holds the notes and calls setBounds(),
// which holds them again, and only the outer release passes the note on. Subviews resized
// meanwhile have their own counters and report for themselves.
class UIView::NotesHeld {
 public:
  explicit NotesHeld(UIView& view) : view_(view) { ++view_.notesHeld_; }
  ~NotesHeld() {
    // The count must drop first, or noteVisualChange() would just mark the note pending again.
    if (--view_.notesHeld_ == 0 && std::exchange(view_.notePending_, false)) {
      view_.noteVisualChange();
    }
  }
  NotesHeld(const NotesHeld&) = delete;
  NotesHeld& operator=(const NotesHeld&) = delete;

 private:
  UIView& view_;
};

UIView::~UIView() {
  // Recognizers are shared and may outlive the view, so they let go of it here.
  for (auto& g : gestureRecognizers_) g->view_.reset();
  // Subviews that outlive this view (held elsewhere) walk up no further.
  for (auto& sub : subviews_) {
    // treeParent_ is a raw pointer and does not clear itself as the weak superview_ does; left
    // alone, root() would follow it into freed memory. The test spares a subview that has another
    // parent by now.
    if (sub->treeParent_ == this) sub->treeParent_ = nullptr;
  }
}

void UIView::setUp() {}

std::shared_ptr<UIView> UIView::sharedSelfForTree(const char* what) {
  // Nothing owns the object yet while its constructor runs, so lock() gives null there and the
  // caller gets an exception instead of a half-built tree.
  auto owner = weak_from_this().lock();
  if (!owner)
    throw std::logic_error(std::string(what) + " in a view's constructor: do it in setUp()");
  // Shares the owner's reference count while pointing at this view, which needs no cast.
  return {std::move(owner), this};
}

// --- geometry -------------------------------------------------------------

CGRect UIView::frame() const {
  // The rectangle is centred on the origin because the transform acts about the view's centre.
  // With size 100 x 50 and centre (60, 45), local starts at (-50, -25) and the frame is (10, 20,
  // 100, 50). The bounds origin plays no part.
  const CGRect local{{-bounds_.size.width / 2, -bounds_.size.height / 2}, bounds_.size};
  if (transform_.isIdentity()) return local.offsetBy(center_.x, center_.y);
  CGAffineTransform linear = transform_;
  linear.tx = linear.ty = 0;
  const CGRect box = linear.apply(local);
  return box.offsetBy(center_.x + transform_.tx, center_.y + transform_.ty);
}

void UIView::setFrame(const CGRect& frame) {
  NotesHeld held(*this);
  const bool recording = UIViewAnimation::isRecordingChanges();
  // Read before anything changes, as the start value of the one "frame" change recorded at the
  // end.
  const CGRect from = recording ? this->frame() : CGRect{};
  // Restores the previous view on every way out. This matters because setBounds() may resize
  // subviews, whose setFrame() calls put themselves in viewSettingFrame; once they return it must
  // name this view again, or the setCenter() below would record a second animation.
  struct Framing {
    const UIView* outer;
    ~Framing() { viewSettingFrame = outer; }
  } framing{recording ? std::exchange(viewSettingFrame, this) : viewSettingFrame};
  // Under a transform the given size is ignored and just the centre moves, since the frame is then
  // a box around the transformed view and not its own size.
  if (transform_.isIdentity()) {
    setBounds({bounds_.origin, frame.size});
  }
  setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  if (recording) UIViewAnimation::recordChange(*this, "frame", from, this->frame());
}

void UIView::setBounds(const CGRect& bounds) {
  if (bounds == bounds_) return;
  NotesHeld held(*this);
  if (viewSettingFrame != this && UIViewAnimation::isRecordingChanges()) {
    UIViewAnimation::recordChange(*this, "bounds", bounds_, bounds);
  }
  // Kept because resizeSubviews() needs both sizes and reads the new one from bounds_, which must
  // therefore be assigned before the call.
  const CGSize oldSize = bounds_.size;
  bounds_ = bounds;
  // A change of origin alone shifts where the subviews appear but not their frames, so it asks for
  // no layout and is just noted as a visual change.
  if (oldSize != bounds.size) {
    if (autoresizesSubviews_) resizeSubviews(oldSize);
    setNeedsLayout();
    setNeedsDisplay();
  }
  noteVisualChange();
}

void UIView::setCenter(CGPoint center) {
  if (center == center_) return;
  if (viewSettingFrame != this && UIViewAnimation::isRecordingChanges()) {
    UIViewAnimation::recordChange(*this, "center", center_, center);
  }
  center_ = center;
  noteVisualChange();
}

void UIView::setTransform(const CGAffineTransform& transform) {
  if (UIViewAnimation::isRecordingChanges()) {
    UIViewAnimation::recordChange(*this, "transform", transform_, transform);
  }
  transform_ = transform;
  noteVisualChange();
}

void UIView::resizeSubviews(CGSize oldSize) {
  using M = UIViewAutoresizing;
  // Copied because setFrame() is virtual and an override may add or remove subviews.
  const auto subviews = subviews_;
  for (const auto& sub : subviews) {
    const M mask = sub->autoresizingMask_;
    if (mask == M::None) continue;
    // For a transformed subview this is the surrounding box, and the setFrame() below then moves
    // its centre without resizing it.
    CGRect f = sub->frame();
    autoresizeAxis(f.origin.x, f.size.width, oldSize.width, bounds_.size.width,
                   mask & M::FlexibleLeftMargin, mask & M::FlexibleWidth,
                   mask & M::FlexibleRightMargin);
    autoresizeAxis(f.origin.y, f.size.height, oldSize.height, bounds_.size.height,
                   mask & M::FlexibleTopMargin, mask & M::FlexibleHeight,
                   mask & M::FlexibleBottomMargin);
    sub->setFrame(f);
  }
}

// --- appearance -----------------------------------------------------------

void UIView::setAlpha(double alpha) {
  // Must come before the assignment, while alpha_ still holds the start value.
  if (UIViewAnimation::isRecordingChanges()) {
    UIViewAnimation::recordChange(*this, "alpha", alpha_, alpha);
  }
  alpha_ = alpha;
  noteVisualChange();
}

void UIView::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  noteVisualChange();
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
  backgroundColor_ = std::move(color);
  setNeedsDisplay();
}

void UIView::setOpaque(bool opaque) {
  opaque_ = opaque;
}

bool UIView::clipsToBounds() const {
  // The flag lives in the layer alone, so view and layer cannot disagree; asking for it creates
  // the layer if there is none.
  return layer()->masksToBounds();
}
void UIView::setClipsToBounds(bool clips) {
  layer()->setMasksToBounds(clips);
}

std::shared_ptr<UIColor> UIView::tintColor() const {
  // The nearest tint wins: the view's own, then the first one found going up, then the system
  // tint.
  if (tintColor_) return tintColor_;
  if (auto parent = superview()) return parent->tintColor();
  return systemTint();
}

void UIView::setTintColor(std::shared_ptr<UIColor> color) {
  tintColor_ = std::move(color);
  setNeedsDisplay();
}

void UIView::setContentMode(UIViewContentMode mode) {
  contentMode_ = mode;
  setNeedsDisplay();
}

const std::shared_ptr<CALayer>& UIView::layer() const {
  // Made at the first request, even through a const view, and kept from then on.
  if (!layer_) layer_ = std::make_shared<CALayer>();
  // A view asked for its layer inside its constructor is not yet shared; the
  // back-pointer is filled in at the first call after that.
  if (layer_->view_.expired()) {
    // This view's own share, without a cast: the renderer asks every view.
    if (auto owner = weak_from_this().lock()) {
      layer_->view_ = std::shared_ptr<UIView>(std::move(owner), const_cast<UIView*>(this));
    }
  }
  return layer_;
}

// --- identification -------------------------------------------------------

std::shared_ptr<UIView> UIView::viewWithTag(int tag) {
  // Searches depth first, starting with the view itself and then its subviews from back to front;
  // with duplicate tags the first one met is returned.
  if (tag_ == tag) return sharedSelf<UIView>();
  for (const auto& sub : subviews_) {
    if (auto found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

void UIView::setAccessibilityIdentifier(std::string identifier) {
  accessibilityIdentifier_ = std::move(identifier);
}

void UIView::setAccessibilityLabel(std::string label) {
  accessibilityLabel_ = std::move(label);
}

// --- hierarchy ------------------------------------------------------------

const UIView* UIView::root() const {
  // Follows the raw pointers and so locks no weak pointer at each step; noteVisualChange() comes
  // through here on each change.
  const UIView* v = this;
  while (v->treeParent_) v = v->treeParent_;
  return v;
}

std::shared_ptr<UIWindow> UIView::window() const {
  const UIView* top = root();
  if (!top->asWindow_) return nullptr;
  // Fails while the window is still in its constructor or already being destroyed; the view then
  // counts as having no window.
  auto owner = top->weak_from_this().lock();
  if (!owner) return nullptr;
  return {std::move(owner), top->asWindow_};
}

bool UIView::isDescendantOfView(const std::shared_ptr<UIView>& view) const {
  if (!view) return false;
  // A view counts as its own descendant, so endEditing() also works on the first responder itself.
  for (const UIView* v = this; v;) {
    if (v == view.get()) return true;
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
  placeSubview(view, subviews_.size());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
  placeSubview(view, index);
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view,
                                       const std::shared_ptr<UIView>& sibling) {
  placeNear(view, sibling, 1);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view,
                                       const std::shared_ptr<UIView>& sibling) {
  placeNear(view, sibling, 0);
}

void UIView::placeNear(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling,
                       std::size_t after) {
  if (!view || view == sibling) return;
  // Index of the sibling once `view` is out of the list, so moving a view
  // within the same superview lands where asked.
  std::size_t index = subviews_.size();
  // Example: with [A, B, C], placing A above C skips A, counts B as 0 and finds C at 1, so index
  // is 2. Once A is out the list is [B, C], and inserting at 2 gives [B, C, A]. If the sibling is
  // not a subview here, index keeps its starting value and the view goes on top.
  std::size_t position = 0;
  for (const auto& sub : subviews_) {
    if (sub == view) continue;
    if (sub == sibling) {
      index = position + after;
      break;
    }
    ++position;
  }
  placeSubview(view, index);
}

bool UIView::reorderIfChild(const std::shared_ptr<UIView>& view, std::size_t index) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return false;
  subviews_.erase(it);
  // The index counts positions without the moved view. bringSubviewToFront() passes the old size,
  // one too many after the erase, and the clamp turns that into the last place.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  noteVisualChange();
  return true;
}

void UIView::placeSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
  // Refusing the view itself and its ancestors keeps the tree free of cycles, which would make
  // root() loop forever.
  if (!view || view.get() == this || isDescendantOfView(view)) return;
  auto self = sharedSelfForTree("addSubview");
  auto oldParent = view->superview();
  // A view that is already a subview here just changes its place: no hooks run and no layout is
  // asked for.
  if (oldParent.get() == this) {
    reorderIfChild(view, index);
    return;
  }
  // Both windows are looked up before the move, because afterwards the view would report the new
  // one.
  auto oldWindow = view->window();
  auto newWindow = window();
  const bool windowChanges = oldWindow != newWindow;

  // The will-hooks run while the old tree is still whole, and the did-hooks after both parent
  // pointers are set, so an override sees a consistent tree either way.
  if (oldParent) oldParent->willRemoveSubview(view);
  view->willMoveToSuperview(self);
  if (windowChanges) announceWillMoveToWindow(*view, newWindow);
  if (oldParent) {
    auto& siblings = oldParent->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
    oldParent->noteVisualChange();
  }
  // Clamped this late because the hooks above may have changed the list.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  view->superview_ = self;
  view->treeParent_ = this;
  if (windowChanges) announceDidMoveToWindow(*view);
  view->didMoveToSuperview();
  didAddSubview(view);
  // Marked while apart, its branch is marked here now.
  if (view->needsLayout_ || view->layoutBelow_) view->markLayoutBelowAbove();
  // Returns at once for a view that was already marked, which is why its branch had to be marked
  // separately just before.
  view->setNeedsLayout();
  noteVisualChange();
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  reorderIfChild(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
  reorderIfChild(view, 0);
}

void UIView::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  auto self = sharedSelf<UIView>();  // alive until the hooks are done
  auto oldWindow = window();
  parent->willRemoveSubview(self);
  willMoveToSuperview(nullptr);
  // Runs while the view is still in its window, so a first responder inside it can end editing
  // normally.
  if (oldWindow) announceWillMoveToWindow(*this, nullptr);
  auto& siblings = parent->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  superview_.reset();
  treeParent_ = nullptr;
  if (oldWindow) announceDidMoveToWindow(*this);
  didMoveToSuperview();
  // Noted on the parent because this view no longer leads up to the window.
  parent->noteVisualChange();
}

void UIView::announceWillMoveToWindow(UIView& view, const std::shared_ptr<UIWindow>& window) {
  if (!window && view.isFirstResponder()) {
    // A responder leaving the screen cannot keep the keyboard.
    if (!view.resignFirstResponder()) view.dropFirstResponderStatus();
  }
  view.willMoveToWindow(window);
  const auto subviews = view.subviews_;
  for (const auto& sub : subviews) announceWillMoveToWindow(*sub, window);
}

void UIView::announceDidMoveToWindow(UIView& view) {
  view.didMoveToWindow();
  // Carries out a becomeFirstResponder() call made before the view had a window. The wish is
  // cleared first, so it is tried once per request.
  if (view.wantsFirstResponderInWindow_ && view.window()) {
    view.wantsFirstResponderInWindow_ = false;
    view.becomeFirstResponder();
  }
  const auto subviews = view.subviews_;
  for (const auto& sub : subviews) announceDidMoveToWindow(*sub);
}

void UIView::willMoveToSuperview(const std::shared_ptr<UIView>&) {}
void UIView::didMoveToSuperview() {}
void UIView::willMoveToWindow(const std::shared_ptr<UIWindow>&) {}
void UIView::didMoveToWindow() {}
void UIView::didAddSubview(const std::shared_ptr<UIView>&) {}
void UIView::willRemoveSubview(const std::shared_ptr<UIView>&) {}

// --- layout ---------------------------------------------------------------

void UIView::layoutSubviews() {}

void UIView::setNeedsLayout() {
  // Already marked: the window heard of it then and has not laid out since,
  // since its layout clears the mark before it draws.
  if (needsLayout_) return;
  needsLayout_ = true;
  markLayoutBelowAbove();
  noteVisualChange();
}

void UIView::markLayoutBelowAbove() {
  // An ancestor marked already has its own ancestors marked.
  for (UIView* up = treeParent_; up && !up->layoutBelow_; up = up->treeParent_) {
    // The rule kept here is that a marked view has marked ancestors, so a second change in the
    // same branch stops climbing at the first mark it meets.
    up->layoutBelow_ = true;
  }
}

void UIView::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the call, so a setNeedsLayout() made during layoutSubviews() is kept for the
    // next pass instead of being wiped out. The view goes before its subviews because its layout
    // may set their frames, and that marks them for the walk below.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Only the branches with a mark in them: a window of thousands of views
  // is laid out before every frame, and most frames change a few.
  if (!layoutBelow_) return;
  layoutBelow_ = false;
  // Copied: layout may add or remove subviews.
  const auto subviews = subviews_;
  for (const auto& sub : subviews) {
    if (sub->needsLayout_ || sub->layoutBelow_) sub->layoutIfNeeded();
  }
}

CGSize UIView::sizeThatFits(CGSize) const {
  // By default the current size fits, so sizeToFit() leaves the size alone until a subclass
  // overrides this.
  return bounds_.size;
}

void UIView::sizeToFit() {
  const CGRect f = frame();
  setFrame({f.origin, sizeThatFits(bounds_.size)});
}

// --- drawing --------------------------------------------------------------

void UIView::drawRect(CGContext&, const CGRect&) {}

void UIView::setNeedsDisplay() {
  needsDisplay_ = true;
  noteVisualChange();
}

void UIView::noteVisualChange() {
  if (notesHeld_) {
    notePending_ = true;
    return;
  }
  // Outside a window there is nobody to tell; placeSubview() notes a change itself once the view
  // has joined.
  if (UIWindow* w = root()->asWindow_) ++w->changeCount_;
}

// --- coordinates ----------------------------------------------------------

CGPoint UIView::toSuperview(CGPoint p) const {
  // Measures from the middle of the bounds, transforms, then moves to the centre. With bounds (0,
  // 30, 100, 50) and centre (60, 45), the point (0, 30) becomes (-50, -25) and then (10, 20).
  // fromSuperview() undoes these steps in reverse order.
  const CGPoint local{p.x - (bounds_.origin.x + bounds_.size.width / 2),
                      p.y - (bounds_.origin.y + bounds_.size.height / 2)};
  const CGPoint moved = transform_.apply(local);
  return {moved.x + center_.x, moved.y + center_.y};
}

CGPoint UIView::fromSuperview(CGPoint p) const {
  const CGPoint local = transform_.inverted().apply(CGPoint{p.x - center_.x, p.y - center_.y});
  return {local.x + bounds_.origin.x + bounds_.size.width / 2,
          local.y + bounds_.origin.y + bounds_.size.height / 2};
}

CGPoint UIView::convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
  // Climbs from this view to its root, converting at each step, then descends to the target. A
  // null target stops at the root, whose coordinates are the result.
  const UIView* top = this;
  for (auto parent = superview_.lock(); parent; parent = top->superview_.lock()) {
    point = top->toSuperview(point);
    top = parent.get();
  }
  if (!view) return point;
  const UIView* otherTop = view->root();
  if (otherTop != top) {
    // Separate trees (two windows): through the roots' places on the screen.
    point = otherTop->fromSuperview(top->toSuperview(point));
  }
  std::vector<const UIView*> chain;
  for (const UIView* v = view.get(); v != otherTop;) {
    chain.push_back(v);
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  // The chain was gathered from the target upwards but must be applied from the top down, since
  // each step expects a point in the coordinates of that view's superview. The root is left out
  // because the point is already in its coordinates.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromSuperview(point);
  return point;
}

CGPoint UIView::convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
  auto self = std::const_pointer_cast<UIView>(
      std::dynamic_pointer_cast<const UIView>(weak_from_this().lock()));
  // The same conversion seen from the other side, so both directions share one implementation.
  if (view) return view->convertPointToView(point, self);
  // From the window's (root's) coordinates into this view.
  const UIView* top = root();
  std::vector<const UIView*> chain;
  for (const UIView* v = this; v != top;) {
    chain.push_back(v);
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromSuperview(point);
  return point;
}

namespace {

// Converts the four corners and returns the upright box around them, because a rotated view turns
// a rectangle into a slanted one. For a quarter turn taking (x, y) to (-y, x), a 10 x 20 rectangle
// at the origin becomes the box (-20, 0, 20, 10).
template <class Convert>
CGRect convertCorners(const CGRect& r, Convert convert) {
  const CGPoint corners[4] = {
      convert(CGPoint{r.minX(), r.minY()}), convert(CGPoint{r.maxX(), r.minY()}),
      convert(CGPoint{r.minX(), r.maxY()}), convert(CGPoint{r.maxX(), r.maxY()})};
  CGFloat x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

CGRect UIView::convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
  return convertCorners(rect, [&](CGPoint p) { return convertPointToView(p, view); });
}

// --- hit testing ----------------------------------------------------------

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const std::shared_ptr<UIEvent>& event) {
  // Rules out the whole branch, subviews included, however they are set themselves.
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  // A subview reaching outside these bounds gets no hit there unless pointInside() is overridden.
  if (!pointInside(point, event)) return nullptr;
  const auto subviews = subviews_;
  // Goes backwards because the last subview is the frontmost one; the first to claim the point
  // wins, and if none does the view itself is hit.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto hit = (*it)->hitTest((*it)->fromSuperview(point), event)) return hit;
  }
  return sharedSelf<UIView>();
}

bool UIView::pointInside(CGPoint point, const std::shared_ptr<UIEvent>&) const {
  return bounds_.contains(point);
}

// --- gestures -------------------------------------------------------------

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  auto self = sharedSelfForTree("addGestureRecognizer");
  // A recognizer belongs to one view at a time: adding it again here does nothing, and adding it
  // elsewhere takes it off its old view first.
  if (auto previous = recognizer->view()) {
    if (previous.get() == this) return;
    previous->removeGestureRecognizer(recognizer);
  }
  gestureRecognizers_.push_back(recognizer);
  recognizer->view_ = self;
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (it == gestureRecognizers_.end()) return;
  gestureRecognizers_.erase(it);
  // Reset while the recognizer can still reach its view, which the next line takes away.
  recognizer->reset();
  recognizer->view_.reset();
}

bool UIView::gestureRecognizerShouldBegin(UIGestureRecognizer&) {
  return true;
}

// --- responders -----------------------------------------------------------

std::shared_ptr<UIResponder> UIView::nextResponder() const {
  // A view owned by a controller hands events to that controller before its superview.
  if (auto controller = owningViewController_.lock()) return controller;
  return superview();
}

bool UIView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Without a window the request fails for now but is remembered, and announceDidMoveToWindow()
  // repeats it. A view that cannot become first responder has already returned and leaves no wish
  // behind.
  if (!window()) {
    wantsFirstResponderInWindow_ = true;
    return false;
  }
  return UIResponder::becomeFirstResponder();
}

bool UIView::resignFirstResponder() {
  // Also withdraws a request still waiting for a window, so the view does not take the focus when
  // it is added later.
  wantsFirstResponderInWindow_ = false;
  return UIResponder::resignFirstResponder();
}

bool UIView::endEditing(bool force) {
  auto responder = std::dynamic_pointer_cast<UIView>(currentFirstResponder());
  // True means nothing inside this view is being edited any more, so it is also the answer when
  // the first responder is elsewhere, is not a view or does not exist.
  if (!responder || !responder->isDescendantOfView(sharedSelf<UIView>())) return true;
  if (responder->resignFirstResponder()) return true;
  if (!force) return false;
  // Reached after a refusal: force takes the status away without asking again.
  responder->dropFirstResponderStatus();
  return true;
}

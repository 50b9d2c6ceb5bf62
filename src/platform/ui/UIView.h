// UIView: a rectangle of the screen, with subviews drawn back to front over it.
//
// Geometry is kept as the phone keeps it: bounds (the view's own coordinate
// space), center (in the superview) and transform (about the center); the
// frame is derived. A bounds-size change resizes subviews by their
// autoresizing masks and asks for layout. Layout is lazy: setNeedsLayout()
// marks, layoutIfNeeded() runs layoutSubviews() down the tree (the window
// does this for the whole tree before each render or driver step).
//
// Hit testing follows the phone, deliberately including its quirk: a point
// outside a view's bounds never reaches its subviews, even those that draw
// outside it when clipping is off.
//
// Views are made by one factory, UIView::make<T>(args…): it shares the view,
// then runs its setUp() once, base class first. A constructor cannot add
// subviews or hand out weak references to the view (nothing owns it yet), so
// that work goes in setUp(). Every view constructor takes a UIView::Key,
// which only make() can produce: no view is made any other way.
//
// Ownership: a view owns its subviews and gesture recognizers; the superview,
// the window and the owning controller are weak back-pointers. Thread: main.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIViewContentMode.h"
#include "platform/ui/UIResponder.h"

class CALayer;
class CGContext;
class UIColor;
class UIEvent;
class UIGestureRecognizer;
class UIWindow;

// Which margins and sizes stretch when the superview's bounds size changes.
enum class UIViewAutoresizing : unsigned {
  None = 0,
  FlexibleLeftMargin = 1u << 0,
  FlexibleWidth = 1u << 1,
  FlexibleRightMargin = 1u << 2,
  FlexibleTopMargin = 1u << 3,
  FlexibleHeight = 1u << 4,
  FlexibleBottomMargin = 1u << 5,
};
constexpr UIViewAutoresizing operator|(UIViewAutoresizing a, UIViewAutoresizing b) {
  return static_cast<UIViewAutoresizing>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(UIViewAutoresizing a, UIViewAutoresizing b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class UIView : public UIResponder {
 public:
  using Subviews = std::vector<std::shared_ptr<UIView>>;

  // What make() hands every view constructor; nothing else can make one.
  class Key {
    Key() = default;
    friend class UIView;
  };

  // The one way to make a view: `args` go to T's constructor after the key.
  // Named factories of view classes (buttonWithType, create …) build on it.
  template <class T, class... Args>
  requires std::derived_from<T, UIView>
  static std::shared_ptr<T> make(Args&&... args) {
    auto view = std::make_shared<T>(Key{}, std::forward<Args>(args)...);
    static_cast<UIView&>(*view).setUp();
    return view;
  }

  explicit UIView(Key key);
  UIView(Key key, const CGRect& frame);
  ~UIView() override;

  // --- geometry ---
  CGRect frame() const;
  virtual void setFrame(const CGRect& frame);
  const CGRect& bounds() const { return bounds_; }
  virtual void setBounds(const CGRect& bounds);
  CGPoint center() const { return center_; }
  void setCenter(CGPoint center);
  const CGAffineTransform& transform() const { return transform_; }
  void setTransform(const CGAffineTransform& transform);

  // --- appearance ---
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  // Null: clear.
  const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(std::shared_ptr<UIColor> color);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque);
  // The layer's masksToBounds.
  bool clipsToBounds() const;
  void setClipsToBounds(bool clips);
  // The view's own tint, else its superview's, else the system blue.
  std::shared_ptr<UIColor> tintColor() const;
  void setTintColor(std::shared_ptr<UIColor> color);
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode);
  const std::shared_ptr<CALayer>& layer() const;

  // --- interaction ---
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

  // --- identification ---
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // This view if it has the tag, else the first match depth first.
  std::shared_ptr<UIView> viewWithTag(int tag);
  // For the UI driver and the tests: how a script names a view.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier);
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label);

  // --- hierarchy ---
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  // Back to front.
  const Subviews& subviews() const { return subviews_; }
  // The window at the root of this view's tree (a window is its own).
  std::shared_ptr<UIWindow> window() const;
  // Adding a subview that has another superview moves it; adding one that is
  // already a subview moves it to the front.
  void addSubview(const std::shared_ptr<UIView>& view);
  void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
  void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view,
                                 const std::shared_ptr<UIView>& sibling);
  void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view,
                                 const std::shared_ptr<UIView>& sibling);
  void bringSubviewToFront(const std::shared_ptr<UIView>& view);
  void sendSubviewToBack(const std::shared_ptr<UIView>& view);
  void removeFromSuperview();
  // True for the view itself, too.
  bool isDescendantOfView(const std::shared_ptr<UIView>& view) const;

  // Hooks around moves, in the phone's order: willMoveToSuperview,
  // willMoveToWindow, didMoveToWindow, didMoveToSuperview, then the new
  // superview's didAddSubview. Removal starts with the old superview's
  // willRemoveSubview. The window hooks run, for the whole moved subtree,
  // only when the window changes.
  virtual void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(const std::shared_ptr<UIWindow>& newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(const std::shared_ptr<UIView>& subview);
  virtual void willRemoveSubview(const std::shared_ptr<UIView>& subview);

  // --- layout ---
  virtual void layoutSubviews();
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view if marked, then every subview that is marked, down the tree.
  void layoutIfNeeded();
  // The default answers the current size.
  virtual CGSize sizeThatFits(CGSize size) const;
  // Resizes to sizeThatFits(current size), keeping the frame's origin.
  void sizeToFit();
  void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
  void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }

  // --- drawing ---
  // Custom drawing, in the view's bounds coordinates; the default draws nothing.
  virtual void drawRect(CGContext& context, const CGRect& rect);
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  // The renderer, once it has drawn the view.
  void clearNeedsDisplay() { needsDisplay_ = false; }

  // --- coordinates ---
  // Through every transform on the way. A null view means the window's
  // coordinates (the root's, for a tree not in a window).
  CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const;
  CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
  // The bounding box of the converted corners.
  CGRect convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;

  // --- hit testing ---
  // The frontmost descendant (or this view) containing `point` (in bounds
  // coordinates) that takes touches. Hidden views, views with alpha below
  // 0.01 and views that do not take touches are skipped with their subviews.
  virtual std::shared_ptr<UIView> hitTest(CGPoint point, const std::shared_ptr<UIEvent>& event);
  virtual bool pointInside(CGPoint point, const std::shared_ptr<UIEvent>& event) const;

  // --- gestures ---
  // A recognizer belongs to one view at a time.
  void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
    return gestureRecognizers_;
  }
  // Asked before a recognizer tracking a touch on this view begins; controls
  // refuse a parent's single tap so their own action wins.
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer);

  // --- responders ---
  // The owning controller if one is set, else the superview.
  std::shared_ptr<UIResponder> nextResponder() const override;
  // A view becomes first responder only in a window; asked earlier, it does
  // so as soon as it is put in one.
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // Makes the first responder in this view's subtree resign; with `force`,
  // it resigns even when it refuses. False when a responder stays.
  virtual bool endEditing(bool force);
  // Set by the view controller whose view this is, so the controller sits
  // in the responder chain between the view and its superview.
  std::shared_ptr<UIResponder> owningViewController() const { return owningViewController_.lock(); }
  void setOwningViewController(const std::weak_ptr<UIResponder>& controller) {
    owningViewController_ = controller;
  }

 protected:
  // Runs once, as soon as make() has shared the view: builds what a
  // constructor cannot (subviews, gesture recognizers, callbacks bound to the
  // view). Overrides call their base class's setUp() first.
  virtual void setUp();

  // Something visible changed: the window must draw again.
  void noteVisualChange();
  // Marks the ancestors as having a view below them to lay out.
  void markLayoutBelowAbove();

 private:
  friend class UIWindow;
  void placeSubview(const std::shared_ptr<UIView>& view, std::size_t index);
  void placeNear(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling,
                 std::size_t after);
  bool reorderIfChild(const std::shared_ptr<UIView>& view, std::size_t index);
  static void announceWillMoveToWindow(UIView& view, const std::shared_ptr<UIWindow>& window);
  static void announceDidMoveToWindow(UIView& view);
  void resizeSubviews(CGSize oldSize);
  // Between this view's bounds coordinates and its superview's.
  CGPoint toSuperview(CGPoint p) const;
  CGPoint fromSuperview(CGPoint p) const;
  // The top of this view's tree, walked by plain pointers: every visual
  // change asks it, on views a dozen levels deep.
  const UIView* root() const;
  // A setter that changes several things at once (a frame: size, layout
  // mark, drawing, place) tells the window once, when it is done.
  class NotesHeld;
  // This view, shared; throws when `what` is asked of a view that is still
  // being constructed, where it would be lost without a word.
  std::shared_ptr<UIView> sharedSelfForTree(const char* what);

  CGRect bounds_;
  CGPoint center_;
  CGAffineTransform transform_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = true;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  // Whether a view below this one is marked for layout (then so is every
  // view between them).
  bool layoutBelow_ = false;
  bool needsDisplay_ = true;
  bool wantsFirstResponderInWindow_ = false;
  int tag_ = 0;
  UIViewAutoresizing autoresizingMask_ = UIViewAutoresizing::None;
  UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
  std::shared_ptr<UIColor> backgroundColor_;
  std::shared_ptr<UIColor> tintColor_;
  mutable std::shared_ptr<CALayer> layer_;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  std::weak_ptr<UIView> superview_;
  // The same superview, for walking up without taking a share at each step:
  // set and cleared with superview_, and by a superview going away.
  UIView* treeParent_ = nullptr;
  // Nonzero inside a NotesHeld; whether a change was noted meanwhile.
  std::uint8_t notesHeld_ = 0;
  bool notePending_ = false;
  // A window's own address, set while it lives: the root of a tree says
  // whether it is a window without a cast, as every visual change asks.
  UIWindow* asWindow_ = nullptr;
  Subviews subviews_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
  std::weak_ptr<UIResponder> owningViewController_;
};

/*
 * Shows one pad as a cap subview per key and turns a single finger's touches into typing.
 * rebuildKeys() adds the caps in table order, and layoutSubviews() relies on that order to place
 * them. keyAt() finds the cap nearest the finger, hold() marks it pressed, and lifting passes its
 * key to act(), which types through KeyboardTyping, toggles shift or turns the page. Delete
 * instead acts on touch down and re-arms a run-loop timer whose id is kept in repeat_.
 */
#include "platform/ui/KeyboardView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/KeyboardTyping.h"

namespace platform {

namespace {

using Kind = KeyboardKey::Kind;

// The phone's keyboard proportions at 216 points: the text pages have four
// rows of 42-point keys, the digit grids four rows filling the height.
constexpr CGFloat kKeyHeight = 42;
// Separates keys across a row on every pad, and also the rows of the digit grids; the text pages
// work out their own row gap.
constexpr CGFloat kKeyGap = 6;
constexpr CGFloat kSideMargin = 3;
constexpr CGFloat kGridMargin = 6;
constexpr CGFloat kCornerRadius = 5;

std::shared_ptr<UIColor> rgb(int r, int g, int b) {
  return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

std::shared_ptr<UIColor> backgroundGrey() {
  return rgb(209, 212, 217);
}
std::shared_ptr<UIColor> functionGrey() {
  return rgb(172, 179, 188);
}
std::shared_ptr<UIColor> shadowGrey() {
  return rgb(136, 138, 142);
}
std::shared_ptr<UIColor> returnBlue() {
  return rgb(0, 122, 255);
}

// Works byte by byte, which suits the single-byte letters of the letter pad. The cast matters
// because toupper is undefined for negative values other than EOF.
std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// One key: its cap, and what it shows on it.
class KeyCapView : public UIView {
 public:
  // The cap owns a copy of its key, so it does not depend on the layout table.
  KeyCapView(Key viewKey, KeyboardKey key, bool grid, bool bare)
      : UIView(viewKey), key_(std::move(key)), grid_(grid), bare_(bare) {}

  const KeyboardKey& key() const { return key_; }

  void setPressed(bool pressed) { update(pressed_, pressed); }
  void setShifted(bool shifted) { update(shifted_, shifted); }
  void setReturnKeyType(UIReturnKeyType type) {
    if (returnKey_ == type) return;
    returnKey_ = type;
    setNeedsDisplay();
  }

  // What a character key types now.
  std::string typed() const { return shifted_ ? upperCase(key_.text) : key_.text; }

  void drawRect(CGContext& context, const CGRect&) override {
    const CGRect b = bounds();
    // A prominent return key loses its blue while held: this turns false, and the cap is drawn
    // white with black ink.
    const bool prominent =
        key_.kind == Kind::Return && returnKeyIsProminent(returnKey_) && !pressed_;
    if (!bare_ || pressed_) {
      // One point shorter than the view, so the shadow, the same shape moved down by one, still
      // fits inside the bounds.
      const CGRect cap = CGRectMake(0, 0, b.width(), b.height() - 1);
      context.setFillColor(*shadowGrey());
      context.beginPath();
      context.addRoundedRect(cap.offsetBy(0, 1), kCornerRadius);
      context.fillPath();
      context.setFillColor(prominent ? *returnBlue() : *capColour());
      context.beginPath();
      context.addRoundedRect(cap, kCornerRadius);
      context.fillPath();
    }
    const auto ink = prominent ? UIColor::whiteColor() : UIColor::blackColor();
    const CGPoint centre{b.midX(), (b.height() - 1) / 2};
    switch (key_.kind) {
      case Kind::Shift:
        drawShift(context, centre, *ink);
        return;
      case Kind::Delete:
        drawDelete(context, centre, *ink);
        return;
      case Kind::Blank:
        return;
      case Kind::Character:
        // Two lines share the cap: the digit sits 7 points above the centre and its letters 13
        // below it.
        if (grid_ && !key_.letters.empty()) {
          drawLine(context, key_.text, 26, centre.y - 7, *ink);
          drawLine(context, key_.letters, 10, centre.y + 13, *ink);
        } else if (grid_ && key_.text == "0") {
          drawLine(context, key_.text, 26, centre.y - 7, *ink);
        } else {
          drawLine(context, typed(), grid_ ? 26 : 22, centre.y, *ink);
        }
        return;
      case Kind::Space:
        drawLine(context, "空格", 16, centre.y, *ink);
        return;
      case Kind::Return:
        drawLine(context, returnKeyTitle(returnKey_), 16, centre.y, *ink);
        return;
      case Kind::Switch:
        drawLine(context, key_.title, grid_ ? 20 : 16, centre.y, *ink);
        return;
    }
  }

 private:
  // Unchanged values return early, so the loops that set shift on every cap redraw only those that
  // differ.
  void update(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    setNeedsDisplay();
  }

  // Character keys and space are white and go grey while held; the
  // others the other way round; shift turns white while it is on.
  std::shared_ptr<UIColor> capColour() const {
    const bool light = key_.kind == Kind::Character || key_.kind == Kind::Space ||
                       (key_.kind == Kind::Shift && shifted_);
    // A bare cap is drawn only while held, so it needs just this one colour.
    if (bare_) return UIColor::whiteColor();
    // Works as an exclusive or: a letter at rest is true != false, white; a held letter is true !=
    // true, grey; a held delete key is false != true, white.
    return light != pressed_ ? UIColor::whiteColor() : functionGrey();
  }

  // `text` centred across the key with its middle at `middle`.
  void drawLine(CGContext& context, const std::string& text, CGFloat size, CGFloat middle,
                const UIColor& ink) const {
    const auto font = UIFont::systemFontOfSize(size);
    const CGFloat height = font->lineHeight();
    context.drawText(text, CGRectMake(0, middle - height / 2, bounds().width(), height), *font, ink,
                     NSTextAlignment::Center, NSLineBreakMode::ByClipping, 1);
  }

  // An upward arrow, filled while shift is on.
  void drawShift(CGContext& context, CGPoint c, const UIColor& ink) const {
    context.beginPath();
    context.moveToPoint(c.x, c.y - 9);
    context.addLineToPoint(c.x + 9, c.y);
    context.addLineToPoint(c.x + 4.5, c.y);
    context.addLineToPoint(c.x + 4.5, c.y + 8);
    context.addLineToPoint(c.x - 4.5, c.y + 8);
    context.addLineToPoint(c.x - 4.5, c.y);
    context.addLineToPoint(c.x - 9, c.y);
    context.closePath();
    if (shifted_) {
      context.setFillColor(ink);
      context.fillPath();
    } else {
      context.setStrokeColor(ink);
      context.setLineWidth(1.5);
      context.setLineJoin(CGLineJoin::Round);
      context.strokePath();
    }
  }

  // A tag pointing left with a cross in it.
  void drawDelete(CGContext& context, CGPoint c, const UIColor& ink) const {
    context.setStrokeColor(ink);
    context.setLineWidth(1.5);
    context.setLineJoin(CGLineJoin::Round);
    context.setLineCap(CGLineCap::Round);
    context.beginPath();
    context.moveToPoint(c.x - 12, c.y);
    context.addLineToPoint(c.x - 5, c.y - 8);
    context.addLineToPoint(c.x + 11, c.y - 8);
    context.addLineToPoint(c.x + 11, c.y + 8);
    context.addLineToPoint(c.x - 5, c.y + 8);
    context.closePath();
    context.strokePath();
    context.beginPath();
    context.moveToPoint(c.x - 1, c.y - 3.5);
    context.addLineToPoint(c.x + 6, c.y + 3.5);
    context.moveToPoint(c.x + 6, c.y - 3.5);
    context.addLineToPoint(c.x - 1, c.y + 3.5);
    context.strokePath();
  }

  KeyboardKey key_;
  bool grid_;
  bool bare_;  // a grid's corner key: no cap until held
  bool pressed_ = false;
  bool shifted_ = false;
  UIReturnKeyType returnKey_ = UIReturnKeyType::Default;
};

// Gives null for a null view too, so an empty held_ can be passed straight in.
KeyCapView* capOf(const std::shared_ptr<UIView>& view) {
  return dynamic_cast<KeyCapView*>(view.get());
}

// Zero inside the rectangle, otherwise the straight distance to its nearest edge or corner. For x
// 10 to 36 and y 0 to 42, the point (40, 45) gives dx 4, dy 3 and distance 5.
CGFloat distanceTo(const CGRect& r, CGPoint p) {
  const CGFloat dx = std::max<CGFloat>({r.minX() - p.x, 0, p.x - r.maxX()});
  const CGFloat dy = std::max<CGFloat>({r.minY() - p.y, 0, p.y - r.maxY()});
  return std::hypot(dx, dy);
}

}  // namespace

KeyboardView::~KeyboardView() {
  if (repeat_) RunLoop::main().cancel(repeat_);
}

void KeyboardView::setUp() {
  UIView::setUp();
  setBackgroundColor(backgroundGrey());
  rebuildKeys();
}

void KeyboardView::showFor(UIKeyboardType type, UIReturnKeyType returnKey) {
  // Comes first so that the repeat timer and the held key of the previous pad are gone before its
  // caps are replaced. The fields below must be set before rebuildKeys(), which reads them.
  touchCancelled();
  returnKey_ = returnKey;
  shifted_ = false;
  pad_ = keyboardPadFor(type);
  rebuildKeys();
}

void KeyboardView::rebuildKeys() {
  held_.reset();
  // Walks a copy, since removing a view alters the list of subviews.
  for (const auto& key : std::vector(subviews())) key->removeFromSuperview();
  const auto& layout = keyboardLayout(pad_);
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    const auto& keys = layout.rows[r].keys;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // The first and last keys of a grid's bottom row; index 1 is the 0 key, which keeps its cap.
      const bool corner = layout.grid && r + 1 == layout.rows.size() && k != 1;
      auto cap = UIView::make<KeyCapView>(keys[k], layout.grid, corner);
      cap->setOpaque(false);
      // This view tracks the finger itself, so the caps take no touches.
      cap->setUserInteractionEnabled(false);
      cap->setAccessibilityIdentifier(keyboardKeyIdentifier(keys[k]));
      cap->setShifted(shifted_ && pad_ == KeyboardPad::Letters);
      cap->setReturnKeyType(returnKey_);
      addSubview(cap);
    }
  }
  setNeedsLayout();
  changed();
}

void KeyboardView::layoutSubviews() {
  UIView::layoutSubviews();
  const auto& layout = keyboardLayout(pad_);
  const CGFloat width = bounds().width();
  const CGFloat height = bounds().height();
  const CGFloat margin = layout.grid ? kGridMargin : kSideMargin;
  const auto rows = static_cast<CGFloat>(layout.rows.size());
  // A column's width with the gap after it.
  const CGFloat column = (width - 2 * margin + kKeyGap) / static_cast<CGFloat>(layout.columns);
  CGFloat keyHeight = kKeyHeight;
  // Spreads the spare height evenly above, between and below the rows: at 216, (216 - 4 × 42) / 5
  // = 9.6. It stops at zero when the view is too short.
  CGFloat rowGap = std::max<CGFloat>(0, (height - rows * kKeyHeight) / (rows + 1));
  CGFloat top = rowGap;
  if (layout.grid) {
    // Grid rows stretch instead: at 216, (216 - 12 - 18) / 4 = 46.5 each.
    keyHeight = std::max<CGFloat>(0, (height - 2 * kGridMargin - (rows - 1) * kKeyGap) / rows);
    rowGap = kKeyGap;
    top = kGridMargin;
  }
  const auto& keys = subviews();
  // Runs on across rows to pair each subview with its table entry. Adding other subviews, or
  // reordering the caps, would give keys the wrong frames.
  std::size_t next = 0;
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    const auto& row = layout.rows[r];
    const CGFloat y = top + static_cast<CGFloat>(r) * (keyHeight + rowGap);
    CGFloat x = margin + row.indent * column;
    for (std::size_t k = 0; k < row.keys.size() && next < keys.size(); ++k, ++next) {
      const CGFloat span = row.keys[k].width * column;
      keys[next]->setFrame(CGRectMake(x, y, span - kKeyGap, keyHeight));
      x += span;
    }
  }
}

std::shared_ptr<UIView> KeyboardView::keyAt(CGPoint point) {
  if (!bounds().contains(point)) return nullptr;
  // After a page change the new caps may not be placed yet, and the distances below need their
  // frames.
  layoutIfNeeded();
  // The gaps and margins belong to the nearest key, as on the phone.
  std::shared_ptr<UIView> nearest;
  CGFloat best = std::numeric_limits<CGFloat>::max();
  for (const auto& key : subviews()) {
    const CGFloat distance = distanceTo(key->frame(), point);
    // Strictly less, so a point midway between two keys goes to the one added first.
    if (distance < best) {
      best = distance;
      nearest = key;
    }
  }
  return nearest;
}

// Moves the pressed look from the old cap to the new one; null just releases. Holding the same key
// again leaves the appearance count alone.
void KeyboardView::hold(const std::shared_ptr<UIView>& key) {
  if (key == held_) return;
  if (auto* cap = capOf(held_)) cap->setPressed(false);
  held_ = key;
  if (auto* cap = capOf(held_)) cap->setPressed(true);
  changed();
}

void KeyboardView::touchBegan(CGPoint point) {
  stopRepeating();
  hold(keyAt(point));
  const auto* cap = capOf(held_);
  if (!cap || cap->key().kind != Kind::Delete) return;
  KeyboardTyping::pressDelete();
  // Arms one call, and repeatDelete() arms the next, so a held key deletes at about 0, 0.5, 0.6
  // and 0.7 seconds.
  repeat_ = RunLoop::main().schedule(kRepeatDelay, weakBind(this, &KeyboardView::repeatDelete));
}

void KeyboardView::touchMoved(CGPoint point) {
  auto key = keyAt(point);
  // Small movements within one key end here, which keeps a running delete repeat alive. Sliding
  // onto delete only marks it held; nothing is deleted.
  if (key == held_) return;
  // Deleting stops when the finger leaves the delete key.
  stopRepeating();
  hold(key);
}

void KeyboardView::touchEnded(CGPoint point) {
  stopRepeating();
  // This shared pointer keeps the cap, and the key passed to act(), alive while a page switch
  // removes the caps. Lifting outside the view gives null and types nothing.
  auto key = keyAt(point);
  hold(nullptr);
  // The delete key acted as it came down.
  if (const auto* cap = capOf(key); cap && cap->key().kind != Kind::Delete) act(cap->key());
}

void KeyboardView::touchCancelled() {
  stopRepeating();
  hold(nullptr);
}

void KeyboardView::act(const KeyboardKey& key) {
  switch (key.kind) {
    case Kind::Character: {
      // Shift lasts for one letter: typing it clears the flag and every cap. Space and return
      // leave shift as it is.
      const bool shiftedLetter = shifted_ && pad_ == KeyboardPad::Letters;
      KeyboardTyping::typeText(shiftedLetter ? upperCase(key.text) : key.text);
      if (shiftedLetter) {
        shifted_ = false;
        for (const auto& view : subviews()) {
          if (auto* cap = capOf(view)) cap->setShifted(false);
        }
        changed();
      }
      return;
    }
    case Kind::Space:
      KeyboardTyping::typeText(key.text);
      return;
    case Kind::Return:
      KeyboardTyping::pressReturn();
      return;
    case Kind::Shift:
      shifted_ = !shifted_;
      for (const auto& view : subviews()) {
        if (auto* cap = capOf(view)) cap->setShifted(shifted_);
      }
      changed();
      return;
    case Kind::Switch:
      pad_ = key.target;
      shifted_ = false;
      rebuildKeys();
      return;
    case Kind::Delete:
    case Kind::Blank:
      return;
  }
}

void KeyboardView::repeatDelete() {
  // The timer has fired, so its id is spent and must not be cancelled later.
  repeat_ = 0;
  const auto* cap = capOf(held_);
  // Ends the chain once delete is no longer held, including when the previous deletion caused the
  // key to be released.
  if (!cap || cap->key().kind != Kind::Delete) return;
  KeyboardTyping::pressDelete();
  repeat_ = RunLoop::main().schedule(kRepeatInterval, weakBind(this, &KeyboardView::repeatDelete));
}

void KeyboardView::stopRepeating() {
  // Zero means no timer is pending, so repeated calls do nothing.
  if (repeat_) RunLoop::main().cancel(std::exchange(repeat_, 0));
}

void KeyboardView::changed() {
  ++appearance_;
  setNeedsDisplay();
}

}  // namespace platform

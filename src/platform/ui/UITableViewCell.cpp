/*
 * Builds and lays out one table row: a content view with a title and image made on first use, a
 * separator line, backgrounds, and two buttons for deletion. Setters mostly record state and ask
 * for layout; layoutSubviews then turns that state into frames, and it is also where the editing
 * control and the delete button join the view tree. Selection and highlight are the exception:
 * both go through updateSelectionLook, which changes the views at once. The table supplies the
 * separator and editing style through applyTableLook, and passes in what the buttons do as
 * callbacks.
 */
#include "platform/ui/UITableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {

// The phone's cell metrics.
constexpr CGFloat kMargin = 15;
constexpr CGFloat kValue2TitleWidth = 67;
constexpr CGFloat kEditingControlWidth = 38;
constexpr CGFloat kDeleteButtonPadding = 15;
// The delete button is as wide as its title plus 15 on each side, but at least this: a title 40
// wide gives 70, so 82 is used; one 60 wide gives 90.
constexpr CGFloat kDeleteButtonMinWidth = 82;

std::shared_ptr<UIColor> systemBlue() {
  return UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
}
std::shared_ptr<UIColor> deleteRed() {
  return UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1);
}

// Adds `view` to `parent` when it is elsewhere, keeping it out of the way
// of subviews the app added.
void attach(UIView& parent, const std::shared_ptr<UIView>& view) {
  // The parent check matters because layout runs this on each pass: a view already in place is not
  // added again.
  if (view && view->superview().get() != &parent) parent.addSubview(view);
}

}  // namespace

// Makes the content view and separator but leaves adding them to setUp. The cell's own frame is
// set before the content view copies bounds(), so both start at 320 by 44.
UITableViewCell::UITableViewCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(key),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(UIView::make<UIView>()),
      separatorView_(UIView::make<UIView>()) {
  setBackgroundColor(UIColor::whiteColor());
  setClipsToBounds(true);
  setFrame(CGRectMake(0, 0, 320, 44));
  contentView_->setBackgroundColor(nullptr);
  contentView_->setOpaque(false);
  contentView_->setFrame(bounds());
  separatorView_->setUserInteractionEnabled(false);
  separatorView_->setBackgroundColor(
      UIColor::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0, 1));
}

UITableViewCell::~UITableViewCell() = default;

// --- content ------------------------------------------------------------------

void UITableViewCell::setUp() {
  UIView::setUp();
  // A background a subclass's constructor set goes in first, at the back.
  if (backgroundView_) addSubview(backgroundView_);
  // Order sets the stacking: the content view covers the background, and the separator lies over
  // the content.
  addSubview(contentView_);
  addSubview(separatorView_);
}

const std::shared_ptr<UIView>& UITableViewCell::contentView() {
  return contentView_;
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = UIView::make<UILabel>();
    textLabel_->setBackgroundColor(nullptr);
    textLabel_->setOpaque(false);
    if (style_ == UITableViewCellStyle::Value2) {
      textLabel_->setFont(UIFont::boldSystemFontOfSize(12));
      textLabel_->setTextColor(systemBlue());
      textLabel_->setTextAlignment(NSTextAlignment::Right);
    } else {
      textLabel_->setFont(UIFont::systemFontOfSize(17));
    }
    textLabel_->setHighlightedTextColor(UIColor::whiteColor());
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = UIView::make<UIImageView>();
    // Goes in at the back, so the title and a subclass's own subviews stay above the image.
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return imageView_;
}

// --- looks --------------------------------------------------------------------

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  updateSelectionLook();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  // The old view is removed only while it is still this cell's child; it may have been moved to
  // another parent since.
  if (backgroundView_ && backgroundView_->superview().get() == this) {
    backgroundView_->removeFromSuperview();
  }
  backgroundView_ = std::move(view);
  // Index 0 puts it beneath the selected background too, so a cell that is lit keeps its lit look.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

// --- state --------------------------------------------------------------------

void UITableViewCell::setSelected(bool selected, bool) {
  if (selected == selected_) return;
  selected_ = selected;
  updateSelectionLook();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  updateSelectionLook();
}

void UITableViewCell::setEditing(bool editing, bool) {
  if (editing == editing_) return;
  editing_ = editing;
  // Leaving editing also takes away a delete button that is showing.
  if (!editing) hideDeleteConfirmation();
  setNeedsLayout();
}

// Uses the two-argument setters, which are virtual, so a subclass's overrides run here as well.
// Title, image and editing state are left as they were; whoever fills the cell again must set
// them.
void UITableViewCell::prepareForReuse() {
  hideDeleteConfirmation();
  setHighlighted(false, false);
  setSelected(false, false);
}

void UITableViewCell::updateSelectionLook() {
  const bool lit =
      (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None;
  // Labels and images turn to their highlighted look with the cell.
  if (textLabel_) textLabel_->setHighlighted(lit);
  if (imageView_) imageView_->setHighlighted(lit);
  // Made the first time the cell lights up, then kept and only detached when the light goes out.
  // Past this point a lit cell has a non-null selectedBackground_, which the code below relies on.
  if (lit && !selectedBackground_) {
    selectedBackground_ = UIView::make<UIView>();
    selectedBackground_->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
  }
  if (!lit && selectedBackground_ && selectedBackground_->superview().get() == this) {
    selectedBackground_->removeFromSuperview();
  }
  if (lit && selectedBackground_->superview().get() != this) {
    if (backgroundView_ && backgroundView_->superview().get() == this) {
      insertSubviewAboveSubview(selectedBackground_, backgroundView_);
    } else {
      insertSubview(selectedBackground_, 0);
    }
    // Sized here because this method does not ask for a layout pass.
    selectedBackground_->setFrame(bounds());
  }
  setNeedsDisplay();
}

// --- the table's side ------------------------------------------------------------

void UITableViewCell::applyTableLook(const TableLook& look) {
  look_ = look;
  // With no colour in the look, the separator keeps the one it has.
  separatorView_->setBackgroundColor(look.separatorColor ? look.separatorColor
                                                         : separatorView_->backgroundColor());
  setNeedsLayout();
}

void UITableViewCell::showDeleteConfirmation(const std::string& title,
                                             std::function<void()> confirm) {
  // Any earlier button goes first, so the new one starts with just its own title and action.
  hideDeleteConfirmation();
  deleteButton_ = UIView::make<UIButton>(UIButtonType::Custom);
  deleteButton_->setBackgroundColor(deleteRed());
  deleteButton_->setTitle(title, UIControlState::Normal);
  deleteButton_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  deleteButton_->setAccessibilityIdentifier("deleteConfirmation");
  deleteButton_->addAction(UIControlEvents::TouchUpInside,
                           [confirm = std::move(confirm)](UIControl&) {
                             if (confirm) confirm();
                           });
  setNeedsLayout();
  // The button has no parent until layoutSubviews attaches it, so layout is forced now rather than
  // left for a later pass.
  layoutIfNeeded();
}

void UITableViewCell::hideDeleteConfirmation() {
  // A non-null deleteButton_ is what marks the confirmation as showing; once it is reset, the next
  // layout moves the content back.
  if (!deleteButton_) return;
  deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  setNeedsLayout();
}

void UITableViewCell::setEditingControlAction(std::function<void()> action) {
  // The editing control reads this member when tapped, so a new action takes effect without
  // remaking the button, and an empty one makes the tap do nothing.
  editingControlAction_ = std::move(action);
}

// --- layout -------------------------------------------------------------------

CGFloat UITableViewCell::separatorHeight() const {
  if (look_.separatorStyle == UITableViewCellSeparatorStyle::None) return 0;
  // One pixel of the screen, in points: 0.5 at scale 2. The floor of 1 also keeps a zero scale
  // from dividing.
  return 1 / std::max<CGFloat>(1, UIScreen::mainScreen()->scale());
}

void UITableViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect b = bounds();
  const CGFloat separator = separatorHeight();
  // The content stops above the separator: a 44 point row with a 0.5 line leaves 43.5.
  const CGFloat height = std::max<CGFloat>(0, b.height() - separator);

  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackground_ && selectedBackground_->superview().get() == this) {
    selectedBackground_->setFrame(b);
  }

  // Left: the editing control while editing a deletable row.
  CGFloat left = 0;
  const bool showsEditingControl =
      editing_ && look_.editingStyle == UITableViewCellEditingStyle::Delete;
  if (showsEditingControl) {
    if (!editingControl_) {
      editingControl_ = UIView::make<UIButton>(UIButtonType::Custom);
      editingControl_->setTitle("\u2212", UIControlState::Normal);
      editingControl_->setTitleColor(deleteRed(), UIControlState::Normal);
      editingControl_->setAccessibilityIdentifier("editingControl");
      // The cell owns the button and the button owns this action, so a strong reference here would
      // keep the cell alive for good.
      std::weak_ptr<UITableViewCell> weak = weakSelf<UITableViewCell>();
      editingControl_->addAction(UIControlEvents::TouchUpInside, [weak](UIControl&) {
        auto self = weak.lock();
        if (self && self->editingControlAction_) self->editingControlAction_();
      });
    }
    attach(*this, editingControl_);
    editingControl_->setFrame(CGRectMake(0, 0, kEditingControlWidth, height));
    left = kEditingControlWidth;
  } else if (editingControl_) {
    editingControl_->removeFromSuperview();
  }

  // Right: the delete confirmation pushes the content aside.
  const CGFloat right = b.width();
  CGFloat shift = 0;
  if (deleteButton_) {
    const CGFloat width =
        std::max(kDeleteButtonMinWidth,
                 deleteButton_->sizeThatFits({0, 0}).width + 2 * kDeleteButtonPadding);
    attach(*this, deleteButton_);
    deleteButton_->setFrame(CGRectMake(b.width() - width, 0, width, height));
    shift = -width;
  }

  // The editing control narrows the content, while the delete button only slides it left. In a 320
  // wide cell with an 82 wide button, content sits at -82 and stays 320 wide; while editing as
  // well, it sits at -44 and is 282 wide.
  const CGRect content = CGRectMake(left + shift, 0, std::max<CGFloat>(0, right - left), height);
  contentView_->setFrame(content);
  layoutLabels(contentView_->bounds());

  separatorView_->setHidden(separator == 0);
  const UIEdgeInsets& inset = look_.separatorInset;
  separatorView_->setFrame(CGRectMake(inset.left, b.height() - separator,
                                      std::max<CGFloat>(0, b.width() - inset.left - inset.right),
                                      separator));
  // Views attached during this pass land on top, so the order is restored: separator over content,
  // delete button over both.
  if (separatorView_->superview().get() == this) bringSubviewToFront(separatorView_);
  if (deleteButton_) bringSubviewToFront(deleteButton_);
}

void UITableViewCell::layoutLabels(const CGRect& content) {
  CGFloat x = kMargin;
  if (imageView_ && imageView_->image()) {
    const CGSize size = imageView_->sizeThatFits({0, 0});
    imageView_->setFrame(CGRectMake(kMargin, std::round((content.height() - size.height) / 2),
                                    size.width, size.height));
    // The title starts one margin past the image: for an image 29 wide, at 15 + 29 + 15 = 59,
    // which in a 320 wide content view leaves 320 - 15 - 59 = 246. Without an image it starts at
    // 15 and gets 290.
    x = kMargin + size.width + kMargin;
  } else if (imageView_) {
    imageView_->setFrame(CGRectZero);
  }
  if (!textLabel_) return;
  // The value-2 style's title is a narrow column; the others take the row.
  const CGFloat width = style_ == UITableViewCellStyle::Value2
                            ? kValue2TitleWidth
                            : std::max<CGFloat>(0, content.width() - kMargin - x);
  textLabel_->setFrame(CGRectMake(x, 0, width, content.height()));
}

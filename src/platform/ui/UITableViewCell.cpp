#include "platform/ui/UITableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/CGContext.h"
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
constexpr CGFloat kAccessoryGap = 10;
constexpr CGFloat kValue2TitleWidth = 67;
constexpr CGFloat kValue2Gap = 6;
constexpr CGFloat kEditingControlWidth = 38;
constexpr CGFloat kDeleteButtonPadding = 15;
constexpr CGFloat kDeleteButtonMinWidth = 82;

std::shared_ptr<UIColor> systemBlue() {
  return UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
}
std::shared_ptr<UIColor> detailGrey() {
  return UIColor::colorWithRed(142 / 255.0, 142 / 255.0, 147 / 255.0, 1);
}
std::shared_ptr<UIColor> deleteRed() {
  return UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1);
}

// The marks of the standard accessory types, drawn as strokes.
class AccessoryMark : public UIView {
 public:
  AccessoryMark(Key key, UITableViewCellAccessoryType type) : UIView(key), type_(type) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    switch (type) {
      case UITableViewCellAccessoryType::DisclosureIndicator:
        setFrame(CGRectMake(0, 0, 8, 13));
        break;
      case UITableViewCellAccessoryType::Checkmark:
        setFrame(CGRectMake(0, 0, 14, 11));
        break;
      case UITableViewCellAccessoryType::DetailButton:
        setFrame(CGRectMake(0, 0, 22, 22));
        break;
      case UITableViewCellAccessoryType::DetailDisclosureButton:
        setFrame(CGRectMake(0, 0, 22 + kAccessoryGap + 8, 22));
        break;
      case UITableViewCellAccessoryType::None:
        break;
    }
  }

  void drawRect(CGContext& context, const CGRect&) override {
    const CGRect b = bounds();
    context.setLineWidth(2);
    switch (type_) {
      case UITableViewCellAccessoryType::DisclosureIndicator:
        context.setStrokeColor(*UIColor::colorWithWhite(0.78, 1));
        chevron(context, b);
        break;
      case UITableViewCellAccessoryType::Checkmark:
        context.setStrokeColor(*systemBlue());
        context.beginPath();
        context.moveToPoint(b.minX() + 1, b.midY());
        context.addLineToPoint(b.minX() + b.width() * 0.38, b.maxY() - 1);
        context.addLineToPoint(b.maxX() - 1, b.minY() + 1);
        context.strokePath();
        break;
      case UITableViewCellAccessoryType::DetailButton:
      case UITableViewCellAccessoryType::DetailDisclosureButton: {
        context.setStrokeColor(*systemBlue());
        context.setLineWidth(1);
        context.beginPath();
        context.addEllipseInRect(CGRectMake(b.minX() + 1, b.minY() + 1, 20, 20));
        context.strokePath();
        context.beginPath();
        context.moveToPoint(b.minX() + 11, b.minY() + 9);
        context.addLineToPoint(b.minX() + 11, b.minY() + 16);
        context.strokePath();
        if (type_ == UITableViewCellAccessoryType::DetailDisclosureButton) {
          context.setLineWidth(2);
          context.setStrokeColor(*UIColor::colorWithWhite(0.78, 1));
          chevron(context, CGRectMake(b.maxX() - 8, b.midY() - 6.5, 8, 13));
        }
        break;
      }
      case UITableViewCellAccessoryType::None:
        break;
    }
  }

 private:
  static void chevron(CGContext& context, const CGRect& r) {
    context.beginPath();
    context.moveToPoint(r.minX() + 1, r.minY() + 1);
    context.addLineToPoint(r.maxX() - 1, r.midY());
    context.addLineToPoint(r.minX() + 1, r.maxY() - 1);
    context.strokePath();
  }

  UITableViewCellAccessoryType type_;
};

// Adds `view` to `parent` when it is elsewhere, keeping it out of the way
// of subviews the app added.
void attach(UIView& parent, const std::shared_ptr<UIView>& view) {
  if (view && view->superview().get() != &parent) parent.addSubview(view);
}

}  // namespace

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

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
  if (style_ == UITableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = UIView::make<UILabel>();
    detailTextLabel_->setBackgroundColor(nullptr);
    detailTextLabel_->setOpaque(false);
    switch (style_) {
      case UITableViewCellStyle::Value1:
        detailTextLabel_->setFont(UIFont::systemFontOfSize(17));
        detailTextLabel_->setTextColor(detailGrey());
        detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
        break;
      case UITableViewCellStyle::Value2:
        detailTextLabel_->setFont(UIFont::systemFontOfSize(15));
        break;
      default:
        detailTextLabel_->setFont(UIFont::systemFontOfSize(12));
        break;
    }
    detailTextLabel_->setHighlightedTextColor(UIColor::whiteColor());
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = UIView::make<UIImageView>();
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return imageView_;
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
  if (type == accessoryType_) return;
  accessoryType_ = type;
  if (standardAccessory_) standardAccessory_->removeFromSuperview();
  standardAccessory_.reset();
  if (type != UITableViewCellAccessoryType::None) {
    standardAccessory_ = UIView::make<AccessoryMark>(type);
  }
  setNeedsLayout();
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
  if (view == accessoryView_) return;
  if (accessoryView_ && accessoryView_->superview().get() == this) {
    accessoryView_->removeFromSuperview();
  }
  accessoryView_ = std::move(view);
  setNeedsLayout();
}

std::shared_ptr<UIView> UITableViewCell::currentAccessory() {
  if (deleteButton_ || editing_) return nullptr;
  return accessoryView_ ? accessoryView_ : standardAccessory_;
}

// --- looks --------------------------------------------------------------------

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  updateSelectionLook();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_ && backgroundView_->superview().get() == this) {
    backgroundView_->removeFromSuperview();
  }
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
  if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
    selectedBackgroundView_->removeFromSuperview();
  }
  selectedBackgroundView_ = std::move(view);
  updateSelectionLook();
}

void UITableViewCell::setSeparatorInset(std::optional<UIEdgeInsets> inset) {
  separatorInset_ = inset;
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
  if (!editing) hideDeleteConfirmation();
  setNeedsLayout();
}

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
  if (detailTextLabel_) detailTextLabel_->setHighlighted(lit);
  if (imageView_) imageView_->setHighlighted(lit);
  std::shared_ptr<UIView> shown = selectedBackgroundView_;
  if (!shown && lit) {
    if (!defaultSelectedBackground_) {
      defaultSelectedBackground_ = UIView::make<UIView>();
      defaultSelectedBackground_->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
    }
    shown = defaultSelectedBackground_;
  }
  for (const auto& candidate : {selectedBackgroundView_, defaultSelectedBackground_}) {
    if (candidate && (candidate != shown || !lit) && candidate->superview().get() == this) {
      candidate->removeFromSuperview();
    }
  }
  if (lit && shown && shown->superview().get() != this) {
    if (backgroundView_ && backgroundView_->superview().get() == this) {
      insertSubviewAboveSubview(shown, backgroundView_);
    } else {
      insertSubview(shown, 0);
    }
    shown->setFrame(bounds());
  }
  setNeedsDisplay();
}

// --- the table's side ------------------------------------------------------------

void UITableViewCell::applyTableLook(const TableLook& look) {
  look_ = look;
  separatorView_->setBackgroundColor(look.separatorColor ? look.separatorColor
                                                         : separatorView_->backgroundColor());
  setNeedsLayout();
}

void UITableViewCell::showDeleteConfirmation(const std::string& title,
                                             std::function<void()> confirm) {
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
  layoutIfNeeded();
}

void UITableViewCell::hideDeleteConfirmation() {
  if (!deleteButton_) return;
  deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  setNeedsLayout();
}

void UITableViewCell::setEditingControlAction(std::function<void()> action) {
  editingControlAction_ = std::move(action);
}

// --- layout -------------------------------------------------------------------

CGFloat UITableViewCell::separatorHeight() const {
  if (look_.separatorStyle == UITableViewCellSeparatorStyle::None) return 0;
  return 1 / std::max<CGFloat>(1, UIScreen::mainScreen()->scale());
}

void UITableViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect b = bounds();
  const CGFloat separator = separatorHeight();
  const CGFloat height = std::max<CGFloat>(0, b.height() - separator);

  if (backgroundView_) backgroundView_->setFrame(b);
  for (const auto& v : {selectedBackgroundView_, defaultSelectedBackground_}) {
    if (v && v->superview().get() == this) v->setFrame(b);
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

  // Right: the delete confirmation pushes the content aside; else the accessory.
  CGFloat right = b.width();
  CGFloat shift = 0;
  if (deleteButton_) {
    const CGFloat width =
        std::max(kDeleteButtonMinWidth,
                 deleteButton_->sizeThatFits({0, 0}).width + 2 * kDeleteButtonPadding);
    attach(*this, deleteButton_);
    deleteButton_->setFrame(CGRectMake(b.width() - width, 0, width, height));
    shift = -width;
  }
  for (const auto& v : {accessoryView_, standardAccessory_}) {
    if (v && v != currentAccessory() && v->superview().get() == this) v->removeFromSuperview();
  }
  if (auto accessory = currentAccessory()) {
    attach(*this, accessory);
    const CGSize size = accessory->bounds().size;
    const CGFloat x = b.width() - kMargin - size.width;
    accessory->setFrame(
        CGRectMake(x, std::round((height - size.height) / 2), size.width, size.height));
    right = x - kAccessoryGap;
  }

  const CGRect content = CGRectMake(left + shift, 0, std::max<CGFloat>(0, right - left), height);
  contentView_->setFrame(content);
  layoutLabels(contentView_->bounds());

  separatorView_->setHidden(separator == 0);
  const UIEdgeInsets inset = separatorInset_.value_or(look_.separatorInset);
  separatorView_->setFrame(CGRectMake(inset.left, b.height() - separator,
                                      std::max<CGFloat>(0, b.width() - inset.left - inset.right),
                                      separator));
  if (separatorView_->superview().get() == this) bringSubviewToFront(separatorView_);
  if (deleteButton_) bringSubviewToFront(deleteButton_);
}

void UITableViewCell::layoutLabels(const CGRect& content) {
  CGFloat x = kMargin;
  if (imageView_ && imageView_->image()) {
    const CGSize size = imageView_->sizeThatFits({0, 0});
    imageView_->setFrame(CGRectMake(kMargin, std::round((content.height() - size.height) / 2),
                                    size.width, size.height));
    x = kMargin + size.width + kMargin;
  } else if (imageView_) {
    imageView_->setFrame(CGRectZero);
  }
  const CGFloat right = content.width() - kMargin;
  const CGFloat width = std::max<CGFloat>(0, right - x);
  const auto fit = [](const std::shared_ptr<UILabel>& label) {
    return label && !label->text().empty() ? label->sizeThatFits({0, 0}) : CGSizeZero;
  };

  switch (style_) {
    case UITableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, width, content.height()));
      break;
    case UITableViewCellStyle::Value1: {
      const CGSize detail = fit(detailTextLabel_);
      const CGFloat detailWidth = std::min(detail.width, width);
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(
            CGRectMake(right - detailWidth, 0, detailWidth, content.height()));
      }
      if (textLabel_) {
        const CGFloat gap = detailWidth > 0 ? kMargin : 0;
        textLabel_->setFrame(
            CGRectMake(x, 0, std::max<CGFloat>(0, width - detailWidth - gap), content.height()));
      }
      break;
    }
    case UITableViewCellStyle::Value2: {
      if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, kValue2TitleWidth, content.height()));
      const CGFloat detailX = x + kValue2TitleWidth + kValue2Gap;
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(
            CGRectMake(detailX, 0, std::max<CGFloat>(0, right - detailX), content.height()));
      }
      break;
    }
    case UITableViewCellStyle::Subtitle: {
      const CGFloat top = fit(textLabel_).height, bottom = fit(detailTextLabel_).height;
      const CGFloat y = std::round((content.height() - top - bottom) / 2);
      if (textLabel_) textLabel_->setFrame(CGRectMake(x, y, width, top));
      if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(x, y + top, width, bottom));
      break;
    }
  }
}

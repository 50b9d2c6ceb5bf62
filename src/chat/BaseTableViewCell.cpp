/*
 * Adds a hairline and a long press once in setUp, and places the parts by hand on every layout
 * pass. The stored index path and the weak delegate meet only when a press begins, so both must be
 * set before a press can be reported.
 */
#include "chat/BaseTableViewCell.h"

#include <utility>

#include "chat/UserProfileManager.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"

BaseTableViewCell::BaseTableViewCell(Key key, UITableViewCellStyle style,
                                     std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

BaseTableViewCell::~BaseTableViewCell() = default;

void BaseTableViewCell::setUp() {
  UITableViewCell::setUp();
  bottomLineView_ = UIView::make<UIView>();
  bottomLineView_->setBackgroundColor(
      UIColor::colorWithRed(207 / 255.0, 210 / 255.0, 213 / 255.0, 0.7));
  contentView()->addSubview(bottomLineView_);
  textLabel()->setBackgroundColor(UIColor::clearColor());
  auto press = std::make_shared<UILongPressGestureRecognizer>();
  press->addTarget(weakSelf(), platform::weakBind(this, &BaseTableViewCell::headerLongPress));
  addGestureRecognizer(press);
}

void BaseTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  imageView()->setFrame(CGRectMake(10, 8, 34, 34));
  auto label = textLabel();
  CGRect frame = label->frame();
  // The avatar spans x 10 to 44, so the label starts at 54. The base layout must run first,
  // because the label keeps the y and size it had.
  frame.origin.x = imageView()->frame().maxX() + 10;
  label->setFrame(frame);
  const CGRect content = contentView()->frame();
  bottomLineView_->setFrame(CGRectMake(0, content.height() - 1, content.width(), 1));
}

void BaseTableViewCell::setUsername(const std::string& username) {
  username_ = username;
  setTextWithUsername(*textLabel(), username);
  imageWithUsername(*imageView(), username, imageView()->image());
}

void BaseTableViewCell::headerLongPress(UIGestureRecognizer& recognizer) {
  // A long press also calls its target on movement and release; letting only the start through
  // reports each press once.
  if (recognizer.state() != UIGestureRecognizerState::Began) return;
  auto delegate = delegate_.lock();
  if (delegate && indexPath_) delegate->cellImageViewLongPressAtIndexPath(*indexPath_);
}

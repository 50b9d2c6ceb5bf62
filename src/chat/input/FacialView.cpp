/*
 * Lays out a page of face buttons with a delete key and a send button, and turns taps into calls
 * on a weakly held delegate. A face button's tag is its index in faces_, which is how the shared
 * tap handler finds the face again. The delete key goes through the same handler with a tag of its
 * own, while the send button has a separate one. Without a delegate, taps do nothing.
 */
#include "chat/input/FacialView.h"

#include "chat/ChatTexts.h"
#include "chat/EmojiEmoticons.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

FacialView::FacialView(Key key, const CGRect& frame)
    : UIView(key, frame), faces_(Emoji::allEmoji()) {}

// Adds a full set of buttons without removing earlier ones, so call it once, after the view has
// its final size: the cells are computed here and not updated later.
void FacialView::loadFacialView(int, CGSize) {
  const CGFloat w = bounds().width() / 8, h = bounds().height() / 5;
  auto weak = weakSelf<FacialView>();

  deleteButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Column 7 of row 4 would be face index 39, so the list must stay short enough to end before the
  // send button's cell at index 38.
  deleteButton_->setFrame({{7 * w, 4 * h}, {w, h}});
  deleteButton_->setImage(UIImage::imageNamed("faceDelete"), UIControlState::Normal);
  deleteButton_->setBackgroundColor(UIColor::clearColor());
  deleteButton_->setTag(kDeleteTag);
  deleteButton_->setAccessibilityIdentifier(kDeleteButtonId);
  deleteButton_->addTarget(sharedSelf<FacialView>(), &FacialView::selected,
                           UIControlEvents::TouchUpInside);
  addSubview(deleteButton_);

  sendButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Starts 10 points left of column 6 and is 10 points wider than a cell, so its right edge is 7 *
  // w, exactly where the delete key begins.
  sendButton_->setFrame({{6 * w - 10, 4 * h + 5}, {w + 10, h - 10}});
  sendButton_->setTitle(chat::text::localized(chat::text::kSend), UIControlState::Normal);
  sendButton_->setBackgroundColor(colorWithHex(kSendBackground));
  sendButton_->setAccessibilityIdentifier(kSendButtonId);
  sendButton_->addTarget(sharedSelf<FacialView>(), &FacialView::sendAction,
                         UIControlEvents::TouchUpInside);
  addSubview(sendButton_);

  const auto font = UIFont::emojiFontOfSize(kFaceFontSize);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int index = row * 8 + column;
      // With 35 faces the last row stops after index 34, in column 2.
      if (index >= static_cast<int>(faces_.size())) break;
      auto button = UIButton::buttonWithType(UIButtonType::Custom);
      button->setBackgroundColor(UIColor::clearColor());
      button->setFrame({{column * w, row * h}, {w, h}});
      button->titleLabel()->setFont(font);
      button->setTitle(faces_[static_cast<std::size_t>(index)], UIControlState::Normal);
      button->setTag(index);
      button->addTarget(sharedSelf<FacialView>(), &FacialView::selected,
                        UIControlEvents::TouchUpInside);
      addSubview(button);
    }
  }
}

void FacialView::selected(UIControl& button) {
  const auto delegate = delegate_.lock();
  if (!delegate) return;
  // Tested before the index is used, because kDeleteTag is not a position in faces_.
  if (button.tag() == kDeleteTag) return delegate->deleteSelected(nullptr);
  const auto index = static_cast<std::size_t>(button.tag());
  if (index < faces_.size()) delegate->selectedFacialView(faces_[index]);
}

void FacialView::sendAction() {
  if (const auto delegate = delegate_.lock()) delegate->sendFace();
}

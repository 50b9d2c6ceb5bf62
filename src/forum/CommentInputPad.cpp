/*
 * Builds the bar's subviews once and then keeps them fitted to the text. Both ways to send, the
 * button and a typed line break, end editing first and then hand the field's text to the delegate
 * as it stands. A text change arrives in textViewDidChange, which either cuts the text back or
 * resizes pad, field and background images by one height difference and reports it; layoutSubviews
 * places the buttons by the new bottom edge. The delegate is locked for each call, so without an
 * owner the calls do nothing.
 */
#include "forum/CommentInputPad.h"

#include "forum/CommentInputTextView.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/UIImageTLCategory.h"

CommentInputPad::CommentInputPad(Key key, const CGRect& frame) : UIView(key, frame) {}

CommentInputPad::~CommentInputPad() = default;

void CommentInputPad::setUp() {
  UIView::setUp();
  const CGFloat width = frame().width();

  bgView_ = UIView::make<UIImageView>(bounds());
  bgView_->setImage(stretched(kBackgroundImage, 30, 30));
  addSubview(bgView_);

  sendBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  sendBtn_->setFrame(CGRectMake(width - 62, 6, 50, 35));
  sendBtn_->setBackgroundImage(stretched(kSendImage), UIControlState::Normal);
  sendBtn_->setBackgroundImage(stretched(kSendPressedImage), UIControlState::Highlighted);
  sendBtn_->setTitle(kSendTitle, UIControlState::Normal);
  sendBtn_->setTitleColor(UIColor::blackColor(), UIControlState::Normal);
  sendBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  sendBtn_->setAutoresizingMask(UIViewAutoresizing::FlexibleTopMargin);
  sendBtn_->setAccessibilityIdentifier("comment.send");
  sendBtn_->addTarget(sharedSelf<CommentInputPad>(), &CommentInputPad::sendText,
                      UIControlEvents::TouchUpInside);
  addSubview(sendBtn_);

  textAndEmojiBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  textAndEmojiBtn_->setFrame(CGRectMake(10, 5, 35, 35));
  textAndEmojiBtn_->setBackgroundImage(UIImage::imageNamed(kKeyboardImage), UIControlState::Normal);
  textAndEmojiBtn_->setAutoresizingMask(UIViewAutoresizing::FlexibleTopMargin);
  textAndEmojiBtn_->setAccessibilityIdentifier("comment.keyboard");
  textAndEmojiBtn_->addTarget(sharedSelf<CommentInputPad>(),
                              &CommentInputPad::textAndEmojiBtnClicked,
                              UIControlEvents::TouchUpInside);
  addSubview(textAndEmojiBtn_);

  // On a pad 320 points wide this image spans x 48 to 252, which leaves 6 points before the send
  // button at 258. The text view below lies inside it, from 50 to 250, so the border stays visible
  // around the text.
  inputPadBgView_ = UIView::make<UIImageView>(CGRectMake(48, 7, width - 116, 34));
  inputPadBgView_->setImage(stretched(kFieldImage, 10, 10));
  addSubview(inputPadBgView_);

  inputTextView_ = UIView::make<CommentInputTextView>(CGRectMake(50, 8, width - 120, 31));
  inputTextView_->setTextColor(UIColor::blackColor());
  inputTextView_->setBackgroundColor(UIColor::clearColor());
  inputTextView_->setReturnKeyType(UIReturnKeyType::Send);
  inputTextView_->setPlaceholder(kPlaceholder);
  inputTextView_->setAutoresizingMask(UIViewAutoresizing::FlexibleTopMargin);
  inputTextView_->setAccessibilityIdentifier("comment.input");
  // Held weakly because the pad owns the field: a strong reference back would keep both alive for
  // good.
  inputTextView_->setDelegate(weakSelf<CommentInputPad>());
  addSubview(inputTextView_);
  currentInpudMode_ = 0;
}

void CommentInputPad::showKeyBoard() {
  inputTextView_->becomeFirstResponder();
}

void CommentInputPad::hideKeyBoard() {
  inputTextView_->resignFirstResponder();
}

void CommentInputPad::sendText() {
  inputTextView_->resignFirstResponder();
  if (auto delegate = delegate_.lock()) delegate->sendButtonClicked(inputTextView_->text());
}

// Each call reports mode 0, and the owner is expected to react: the post detail answers it with
// showKeyBoard. The keyboard button therefore opens the keyboard through the delegate, and without
// a delegate it does nothing.
void CommentInputPad::modeChanged() {
  currentInpudMode_ = 0;
  if (auto delegate = delegate_.lock()) delegate->inputPadModeChange(currentInpudMode_);
}

void CommentInputPad::textAndEmojiBtnClicked() {
  modeChanged();
}

void CommentInputPad::textViewDidBeginEditing(UITextView&) {
  textAndEmojiBtn_->setBackgroundImage(UIImage::imageNamed(kKeyboardImage), UIControlState::Normal);
  modeChanged();
}

void CommentInputPad::textViewDidEndEditing(UITextView& textView) {
  textView.resignFirstResponder();
}

std::optional<bool> CommentInputPad::shouldChangeTextInRange(UITextView& textView, NSRange,
                                                             const std::string& replacement) {
  // Only a replacement that is exactly one line break counts as the send key; pasted text such as
  // "a\nb" is accepted as ordinary text. Returning false keeps the break itself out of the field.
  if (replacement != "\n") return true;
  textView.resignFirstResponder();
  if (auto delegate = delegate_.lock()) delegate->sendButtonClicked(textView.text());
  return false;
}

void CommentInputPad::textViewDidChange(UITextView&) {
  // Holds the pad until the method returns, so that whatever the text change or the delegate sets
  // off cannot destroy it while its members are still in use.
  auto keepAlive = sharedSelf<CommentInputPad>();
  const auto& text = inputTextView_->text();
  // cutToCap gives a value only when the text is over the cap. The shortened text then replaces
  // it, and this call ends without fitting the height.
  if (auto cut = platform::text::cutToCap(text, kMaxLength)) {
    inputTextView_->setText(std::move(*cut));
    showMessag(kOverLimit, nullptr, kOverLimitSeconds);
    return;
  }
  // The difference is taken from the field's present height, so a second call with the same text
  // gives 0 and nothing drifts. If the text needs 50 points in a 31-point field, d is 19: the pad
  // goes from 46 to 65 points and its top moves up by 19, which leaves the bottom where it was.
  // Deleted lines make d negative and reverse this.
  const CGRect field = inputTextView_->frame();
  const float fitting = static_cast<float>(inputTextView_->sizeThatFits({field.width(), 0}).height);
  const float d = fitting - static_cast<float>(field.height());
  const CGRect pad = frame();
  setFrame(CGRectMake(pad.minX(), pad.minY() - d, pad.width(), pad.height() + d));
  inputTextView_->setFrame(
      CGRectMake(field.minX(), field.minY(), field.width(), field.height() + d));
  // The field's image takes the same d as the field, so it stays 3 points taller, as set up (34
  // against 31).
  const CGRect fieldBg = inputPadBgView_->frame();
  inputPadBgView_->setFrame(
      CGRectMake(fieldBg.minX(), fieldBg.minY(), fieldBg.width(), fieldBg.height() + d));
  bgView_->setFrame(CGRectMake(0, 0, pad.width(), pad.height() + d));
  bgView_->setImage(stretched(kBackgroundImage, 30, 30));
  // Reported even when d is 0, because the owner also uses the call to keep its list scrolled into
  // place.
  if (auto delegate = delegate_.lock()) delegate->textViewHeightChanged(d);
}

void CommentInputPad::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat height = bounds().height();
  const CGRect send = sendBtn_->frame();
  // Only the top is recomputed, counted from the bottom edge, so the buttons stay beside the last
  // line as the pad grows. On a 65-point pad the send button's top is at 24 and the keyboard
  // button's at 25.
  sendBtn_->setFrame(CGRectMake(send.minX(), height - 41, send.width(), send.height()));
  const CGRect keys = textAndEmojiBtn_->frame();
  textAndEmojiBtn_->setFrame(CGRectMake(keys.minX(), height - 40, keys.width(), keys.height()));
}

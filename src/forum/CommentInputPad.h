// CommentInputPad: the bar at the bottom of the post detail: a keyboard
// button, a growing text view and "发送". It holds at most 100 UTF-16 units
// (a longer text is cut there, never inside a character, with a 1-second
// HUD), grows and shrinks upwards with its text, its bottom fixed, and
// hands the text to its owner on "发送" or the send key, without the line
// break. It neither clears nor checks the text: the owner does both.
//
// Ownership: a view (UIView::make), owned by its screen; it owns its text
// view, whose delegate it is; the owner is held weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UITextView.h"
#include "platform/ui/UIView.h"

class CommentInputTextView;
class UIButton;
class UIImageView;

class TLInputPadDelegate {
 public:
  virtual ~TLInputPadDelegate() = default;
  virtual void inputPadModeChange(std::int64_t /*mode*/) {}
  virtual void sendButtonClicked(const std::string& /*text*/) {}
  // Positive when the pad grew; also 0.
  virtual void textViewHeightChanged(float /*change*/) {}
};

class CommentInputPad : public UIView, public UITextViewDelegate {
 public:
  static constexpr std::size_t kMaxLength = 100;
  static constexpr const char* kOverLimit = "您的输入已经超过字符限制";
  static constexpr double kOverLimitSeconds = 1.0;
  static constexpr const char* kPlaceholder = "亲，点评一下吧";
  static constexpr const char* kSendTitle = "发送";
  static constexpr const char* kBackgroundImage = "comment_inputPad_bg.png";
  static constexpr const char* kSendImage = "im_send_btn.png";
  static constexpr const char* kSendPressedImage = "im_send_btn_pressed.png";
  static constexpr const char* kKeyboardImage = "comment_input_keyboard_btn.png";
  static constexpr const char* kFieldImage = "comment_input_bg.png";
  static constexpr CGFloat kHeight = 46;

  explicit CommentInputPad(Key key, const CGRect& frame);
  ~CommentInputPad() override;

  void setDelegate(std::weak_ptr<TLInputPadDelegate> delegate) { delegate_ = std::move(delegate); }
  std::int64_t currentInpudMode() const { return currentInpudMode_; }

  void showKeyBoard();
  void hideKeyBoard();
  // The limit and the growth; the owner calls it after clearing the text.
  void textViewDidChange(UITextView& textView) override;
  void textViewDidBeginEditing(UITextView& textView) override;
  void textViewDidEndEditing(UITextView& textView) override;
  std::optional<bool> shouldChangeTextInRange(UITextView& textView, NSRange range,
                                              const std::string& replacement) override;
  void layoutSubviews() override;

  const std::shared_ptr<CommentInputTextView>& inputTextView() const { return inputTextView_; }
  const std::shared_ptr<UIButton>& sendBtn() const { return sendBtn_; }
  const std::shared_ptr<UIButton>& textAndEmojiBtn() const { return textAndEmojiBtn_; }
  const std::shared_ptr<UIImageView>& bgView() const { return bgView_; }
  const std::shared_ptr<UIImageView>& inputPadBgView() const { return inputPadBgView_; }

 protected:
  void setUp() override;

 private:
  void sendText();
  void textAndEmojiBtnClicked();
  void modeChanged();

  std::weak_ptr<TLInputPadDelegate> delegate_;
  std::int64_t currentInpudMode_ = 0;
  std::shared_ptr<UIImageView> bgView_;
  std::shared_ptr<UIButton> sendBtn_;
  std::shared_ptr<UIButton> textAndEmojiBtn_;
  std::shared_ptr<UIImageView> inputPadBgView_;
  std::shared_ptr<CommentInputTextView> inputTextView_;
};

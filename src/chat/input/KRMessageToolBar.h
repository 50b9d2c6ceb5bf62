// KRMessageToolBar: the chat's input bar. Its 46-point strip holds the
// voice/keyboard switch, the growing input box (WNMessageTextView), the face
// button and the more button; below the strip it opens the face panel
// (KRFaceView) or makes room for the keyboard. The bar's frame always covers
// the strip plus what is open below it, and every change of height moves its
// top edge, never its bottom, then tells the delegate the new total.
//
// It sends the text on the return key or the face panel's send button,
// drives the press-to-talk box (KRRecordView) while the record button is
// held, and only asks the chat screen to show or hide the screen's own
// picture pop-up: the more panel it is handed is never shown.
//
// Ownership: a view, made with KRMessageToolBar::make and owned by the chat
// screen; it owns its controls and panels; the delegate is held weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "chat/input/KRFaceView.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIView.h"

class KRChatBarMoreView;
class KRRecordView;
class UIButton;
class UIControl;
class UIImage;
class UIImageView;
class WNMessageTextView;
class NSNotification;

// The first two are required; the bar sends every message only when a
// delegate is set. The others do nothing by default.
class KRMessageToolBarDelegate {
 public:
  virtual ~KRMessageToolBarDelegate() = default;
  virtual void didChangeFrameToHeight(double height) = 0;
  // NO shows the chat screen's picture pop-up, YES hides it.
  virtual void showMoreSelectedService(bool hidden) = 0;
  virtual void didStyleChangeToRecord(bool changedToRecord) { (void)changedToRecord; }
  virtual void inputTextViewDidBeginEditing(WNMessageTextView&) {}
  virtual void inputTextViewWillBeginEditing(WNMessageTextView&) {}
  // Any answer takes the text: the bar then empties its box. None (the
  // default) leaves the text where it is.
  virtual std::optional<bool> didSendText(const std::string& text) {
    (void)text;
    return std::nullopt;
  }
  // Declared by the chat's protocol; the bar never sends it.
  virtual void didSendFace(const std::string& face) { (void)face; }
  virtual void didStartRecordingVoiceAction(UIView& recordView) { (void)recordView; }
  virtual void didCancelRecordingVoiceAction(UIView& recordView) { (void)recordView; }
  virtual void didFinishRecoingVoiceAction(UIView& recordView) { (void)recordView; }
  virtual void didDragOutsideAction(UIView& recordView) { (void)recordView; }
  virtual void didDragInsideAction(UIView& recordView) { (void)recordView; }
};

class KRMessageToolBar : public UIView, public UITextViewDelegate, public KRFaceDelegate {
 public:
  static constexpr CGFloat kMaxTextInputViewHeight = 200;
  static constexpr double kButtonAnimationDuration = 0.2;
  // Accessibility ids for scripts and the window's press-to-talk key.
  static constexpr const char* kStyleButtonId = "chat.toolbar.style";
  static constexpr const char* kFaceButtonId = "chat.toolbar.face";
  static constexpr const char* kMoreButtonId = "chat.toolbar.more";
  static constexpr const char* kRecordButtonId = "chat.toolbar.record";
  static constexpr const char* kInputId = "chat.toolbar.input";
  enum ButtonTag { kStyleTag = 0, kFaceTag = 1, kMoreTag = 2 };

  static CGFloat defaultHeight() { return 46; }
  static std::shared_ptr<KRMessageToolBar> make(const CGRect& frame);
  KRMessageToolBar(Key key, const CGRect& frame);
  ~KRMessageToolBar() override;
  void setUp() override;

  void setDelegate(std::weak_ptr<KRMessageToolBarDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<KRMessageToolBarDelegate> delegate() const { return delegate_.lock(); }

  // A height below the strip's becomes the strip's.
  void setFrame(const CGRect& frame) override;
  // The strip is built when the bar first moves into a superview.
  void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override;
  // The base behaviour (the box gives up the keyboard), then the face and
  // more buttons are unselected and the face panel closes.
  bool endEditing(bool force) override;
  // The box stops its level timer and leaves; no delegate is told.
  void cancelTouchRecord();

  double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
  void setMaxTextInputViewHeight(double height);
  void setBackgroundImage(std::shared_ptr<UIImage> image);
  void setToolbarBackgroundImage(std::shared_ptr<UIImage> image);
  // Set by the chat screen before the bar is placed, else the bar's own;
  // never shown.
  const std::shared_ptr<UIView>& moreView() const { return moreView_; }
  void setMoreView(std::shared_ptr<UIView> view) { moreView_ = std::move(view); }
  // The face panel and the press-to-talk box, each made when it is first
  // shown or asked for, so a chat opens without decoding their pictures.
  const std::shared_ptr<KRFaceView>& faceView();
  const std::shared_ptr<UIView>& recordView();

  const std::shared_ptr<UIButton>& recordButton() const { return recordButton_; }
  const std::shared_ptr<UIButton>& styleChangeButton() const { return styleChangeButton_; }
  const std::shared_ptr<UIButton>& faceButton() const { return faceButton_; }
  const std::shared_ptr<UIButton>& moreButton() const { return moreButton_; }
  const std::shared_ptr<WNMessageTextView>& inputTextView() const { return inputTextView_; }
  const std::shared_ptr<UIView>& toolbarView() const { return toolbarView_; }
  const std::shared_ptr<UIView>& activityButtomView() const { return activityButtomView_; }
  double previousTextViewContentHeight() const { return previousTextViewContentHeight_; }
  double version() const { return version_; }

  void willShowBottomHeight(double bottomHeight);
  void willShowBottomView(const std::shared_ptr<UIView>& bottomView);
  void willShowKeyboardFromFrame(const CGRect& beginFrame, const CGRect& toFrame);
  void willShowInputTextViewToHeight(double toHeight);
  // The height fitting the box's current frame, in single precision, rounded up.
  double getTextViewContentH(const UITextView& textView) const;
  void buttonAction(UIControl& button);

  std::optional<bool> textViewShouldBeginEditing(UITextView& textView) override;
  void textViewDidBeginEditing(UITextView& textView) override;
  void textViewDidEndEditing(UITextView& textView) override;
  std::optional<bool> shouldChangeTextInRange(UITextView& textView, NSRange range,
                                              const std::string& text) override;
  void textViewDidChange(UITextView& textView) override;

  void selectedFacialView(const std::string& face, bool isDelete) override;
  void sendFace() override;

 private:
  void setupConfigure();
  void setupSubviews();
  void setupStripButtons(CGFloat w);
  void setupInputTextView(const CGRect& frame);
  void setupRecordButton(const CGRect& frame);
  void setupMorePanel(CGFloat w);
  void keyboardWillChangeFrame(const NSNotification& note);
  // The text view's whole text to the delegate; emptied when it took it.
  void sendText();
  void showTextViewAnimated(bool showText);
  void recordButtonTouchDown();
  void recordButtonTouchUpOutside();
  void recordButtonTouchUpInside();
  void recordDragOutside();
  void recordDragInside();
  KRRecordView* recordHUD();

  std::weak_ptr<KRMessageToolBarDelegate> delegate_;
  double previousTextViewContentHeight_ = 0;
  double maxTextInputViewHeight_ = kMaxTextInputViewHeight;
  double version_ = 0;
  bool built_ = false;
  std::shared_ptr<UIImage> toolbarBackgroundImage_;
  std::shared_ptr<UIImage> backgroundImage_;
  std::shared_ptr<UIView> moreView_;
  std::shared_ptr<KRFaceView> faceView_;
  std::shared_ptr<UIView> recordView_;
  std::shared_ptr<WNMessageTextView> inputTextView_;
  std::shared_ptr<UIImageView> toolbarBackgroundImageView_;
  std::shared_ptr<UIImageView> backgroundImageView_;
  std::shared_ptr<UIView> toolbarView_;
  std::shared_ptr<UIButton> recordButton_;
  std::shared_ptr<UIButton> styleChangeButton_;
  std::shared_ptr<UIButton> moreButton_;
  std::shared_ptr<UIButton> faceButton_;
  std::shared_ptr<UIView> activityButtomView_;
};

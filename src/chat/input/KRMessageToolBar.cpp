/*
 * Runs a chat input bar: a strip with a text box, a hold-to-talk button and three mode buttons,
 * above space for a panel or the keyboard. Construction has two stages: setUp makes the
 * backgrounds and starts listening for the keyboard, and the controls follow on the first move
 * into a superview. The bar's height is the strip plus whatever is below it. Text growth changes
 * the first part, panels and the keyboard the second; both keep the bar's bottom edge in place and
 * report the new total height to the delegate. Sending, recording and mode changes are also handed
 * to the delegate.
 */
#include "chat/input/KRMessageToolBar.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "chat/ChatTexts.h"
#include "chat/input/KRChatBarMoreView.h"
#include "chat/input/WNMessageTextView.h"
#include "chat/voice/KRRecordView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// Room for the 36-point text box with 5 points above and below it.
constexpr CGFloat kStripHeight = 46;
constexpr CGFloat kMinInputHeight = 36;
constexpr const char* kPanelColor = "#aaaaaa";

// Keeps the bar from being shorter than its bare strip. Both the constructor and setFrame pass
// through here, since the base constructor cannot reach the setFrame override.
CGRect raisedToStrip(CGRect frame) {
  if (frame.size.height < kStripHeight) frame.size.height = kStripHeight;
  return frame;
}

std::shared_ptr<UIButton> stripButton(const CGRect& frame, UIViewAutoresizing mask, int tag,
                                      const char* id) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setAutoresizingMask(mask);
  button->setTag(tag);
  button->setAccessibilityIdentifier(id);
  return button;
}

struct StateImage {
  const char* name;
  UIControlState state;
};

void setImages(UIButton& button, std::initializer_list<StateImage> images) {
  for (const auto& [name, state] : images) button.setImage(UIImage::imageNamed(name), state);
}

}  // namespace

std::shared_ptr<KRMessageToolBar> KRMessageToolBar::make(const CGRect& frame) {
  return UIView::make<KRMessageToolBar>(frame);
}

KRMessageToolBar::KRMessageToolBar(Key key, const CGRect& frame)
    : UIView(key, raisedToStrip(frame)) {}

KRMessageToolBar::~KRMessageToolBar() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
  // The text box may be held elsewhere for longer than the bar, so it must not keep the bar as
  // delegate. It is null if the bar was never put into a superview.
  if (inputTextView_) inputTextView_->setDelegate({});
}

void KRMessageToolBar::setUp() {
  UIView::setUp();
  setupConfigure();
}

void KRMessageToolBar::setFrame(const CGRect& frame) {
  UIView::setFrame(raisedToStrip(frame));
}

void KRMessageToolBar::setupConfigure() {
  version_ = platform::text::doubleValue(UIDevice::currentDevice()->systemVersion());
  maxTextInputViewHeight_ = kMaxTextInputViewHeight;
  activityButtomView_.reset();

  backgroundImage_ =
      UIImage::imageNamed("messageToolbarBg")->stretchableImageWithLeftCapWidth(0, 10);
  // Sized to the whole bar with flexible width and height, so the background stretches when a
  // panel or the keyboard makes the bar taller. The strip's own background follows toolbarView_ in
  // the same way.
  backgroundImageView_ = UIView::make<UIImageView>(bounds());
  backgroundImageView_->setImage(backgroundImage_);
  backgroundImageView_->setBackgroundColor(UIColor::clearColor());
  backgroundImageView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                            UIViewAutoresizing::FlexibleHeight);
  addSubview(backgroundImageView_);

  toolbarView_ = UIView::make<UIView>(CGRect{{0, 0}, {bounds().width(), kStripHeight}});
  toolbarView_->setBackgroundColor(UIColor::clearColor());
  toolbarBackgroundImageView_ = UIView::make<UIImageView>(toolbarView_->bounds());
  toolbarBackgroundImageView_->setBackgroundColor(UIColor::clearColor());
  toolbarBackgroundImageView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                                   UIViewAutoresizing::FlexibleHeight);
  toolbarView_->addSubview(toolbarBackgroundImageView_);
  addSubview(toolbarView_);

  // Registered before the controls exist. That works because the keyboard path touches only
  // toolbarView_, the open panel and the frame, not the buttons or the text box.
  NSNotificationCenter::defaultCenter().addObserver(
      weakSelf(), UIKeyboardWillChangeFrameNotification,
      platform::weakBind(this, &KRMessageToolBar::keyboardWillChangeFrame));
}

void KRMessageToolBar::willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {
  UIView::willMoveToSuperview(newSuperview);
  // Runs for the first real superview only. Null means the bar is being removed, and built_ stops
  // a later move from creating a second set of controls.
  if (!newSuperview || built_) return;
  built_ = true;
  setupSubviews();
}

void KRMessageToolBar::setupSubviews() {
  const CGFloat w = bounds().width();
  // The 148 points leave room for the left button and the two right ones. At width 320 the box
  // spans 50 to 222, the face button starts at 232 and the more button at 276, ending 8 points
  // before the edge.
  const CGRect inputFrame{{50, 5}, {w - 148, kMinInputHeight}};
  setupStripButtons(w);
  setupInputTextView(inputFrame);
  setupRecordButton(inputFrame);
  setupMorePanel(w);

  toolbarView_->addSubview(styleChangeButton_);
  toolbarView_->addSubview(moreButton_);
  toolbarView_->addSubview(faceButton_);
  toolbarView_->addSubview(inputTextView_);
  toolbarView_->addSubview(recordButton_);
}

void KRMessageToolBar::setupStripButtons(CGFloat w) {
  using A = UIViewAutoresizing;
  using S = UIControlState;
  const auto rightMask = A::FlexibleLeftMargin | A::FlexibleTopMargin;

  styleChangeButton_ =
      stripButton({{8, 5}, {36, 36}}, A::FlexibleTopMargin, kStyleTag, kStyleButtonId);
  setImages(*styleChangeButton_,
            {{"chatBar_record", S::Normal}, {"chatBar_keyboard", S::Selected}});

  moreButton_ = stripButton({{w - 44, 5}, {36, 36}}, rightMask, kMoreTag, kMoreButtonId);
  setImages(*moreButton_, {{"chatBar_more", S::Normal},
                           {"chatBar_moreSelected", S::Highlighted},
                           {"chatBar_keyboard", S::Selected}});

  faceButton_ = stripButton({{w - 88, 5}, {36, 36}}, rightMask, kFaceTag, kFaceButtonId);
  setImages(*faceButton_, {{"chatBar_face", S::Normal},
                           {"chatBar_faceSelected", S::Highlighted},
                           {"chatBar_keyboard", S::Selected}});

  const auto self = sharedSelf<KRMessageToolBar>();
  // The three buttons share one action, which tells them apart by tag; a new strip button needs
  // its own tag and a case in buttonAction.
  for (const auto& button : {styleChangeButton_, moreButton_, faceButton_}) {
    button->addTarget(self, &KRMessageToolBar::buttonAction, UIControlEvents::TouchUpInside);
  }
}

void KRMessageToolBar::setupInputTextView(const CGRect& frame) {
  inputTextView_ = UIView::make<WNMessageTextView>(frame);
  // Lets the box grow with the strip: willShowInputTextViewToHeight resizes only the bar and the
  // strip, never the box itself.
  inputTextView_->setAutoresizingMask(UIViewAutoresizing::FlexibleHeight);
  inputTextView_->setScrollEnabled(true);
  inputTextView_->setReturnKeyType(UIReturnKeyType::Send);
  // The return key is the send key here, so it is disabled while the box is empty.
  inputTextView_->setEnablesReturnKeyAutomatically(true);
  inputTextView_->setPlaceHolder(chat::text::localized(chat::text::kInputPlaceHolder));
  inputTextView_->setDelegate(
      std::static_pointer_cast<UITextViewDelegate>(sharedSelf<KRMessageToolBar>()));
  inputTextView_->setBackgroundColor(UIColor::clearColor());
  inputTextView_->layer()->setBorderColor(UIColor::colorWithWhite(0.8, 1));
  inputTextView_->layer()->setBorderWidth(0.65);
  inputTextView_->layer()->setCornerRadius(6);
  inputTextView_->setAccessibilityIdentifier(kInputId);
  // The baseline for later growth. willShowInputTextViewToHeight applies only the difference from
  // this value, so it has to match the height the strip was laid out for.
  previousTextViewContentHeight_ = getTextViewContentH(*inputTextView_);
}

// The hold-to-talk button lies over the text box and shows in its place.
void KRMessageToolBar::setupRecordButton(const CGRect& frame) {
  recordButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  recordButton_->setFrame(frame);
  recordButton_->setAccessibilityIdentifier(kRecordButtonId);
  recordButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  recordButton_->setTitleColor(UIColor::darkGrayColor(), UIControlState::Normal);
  recordButton_->setBackgroundImage(
      UIImage::imageNamed("chatBar_recordBg")->stretchableImageWithLeftCapWidth(10, 10),
      UIControlState::Normal);
  recordButton_->setBackgroundImage(
      UIImage::imageNamed("chatBar_recordSelectedBg")->stretchableImageWithLeftCapWidth(10, 10),
      UIControlState::Highlighted);
  recordButton_->setTitle(chat::text::localized(chat::text::kRecordTouch), UIControlState::Normal);
  recordButton_->setTitle(chat::text::localized(chat::text::kRecordSend),
                          UIControlState::Highlighted);
  recordButton_->setHidden(true);

  const auto self = sharedSelf<KRMessageToolBar>();
  // Touch down starts a recording, and sliding off or back onto the button only updates the
  // display. Where the finger lifts decides the end: inside finishes the recording, outside
  // cancels it.
  recordButton_->addTarget(self, &KRMessageToolBar::recordButtonTouchDown,
                           UIControlEvents::TouchDown);
  recordButton_->addTarget(self, &KRMessageToolBar::recordButtonTouchUpOutside,
                           UIControlEvents::TouchUpOutside);
  recordButton_->addTarget(self, &KRMessageToolBar::recordButtonTouchUpInside,
                           UIControlEvents::TouchUpInside);
  recordButton_->addTarget(self, &KRMessageToolBar::recordDragOutside,
                           UIControlEvents::TouchDragExit);
  recordButton_->addTarget(self, &KRMessageToolBar::recordDragInside,
                           UIControlEvents::TouchDragEnter);
}

// A more panel the owner set before the bar was shown is kept.
void KRMessageToolBar::setupMorePanel(CGFloat w) {
  if (moreView_) return;
  // Type 1 gives three buttons and a height of 80. The panel starts right below a strip of minimum
  // height.
  auto more = KRChatBarMoreView::make({{0, kStripHeight}, {w, 80}}, 1);
  more->setBackgroundColor(colorWithHex(kPanelColor));
  more->setAutoresizingMask(UIViewAutoresizing::FlexibleTopMargin);
  moreView_ = more;
}

// The face panel and the box are made when first shown or asked for: a
// chat opens without decoding the pictures of panels it may never show.
const std::shared_ptr<KRFaceView>& KRMessageToolBar::faceView() {
  if (!faceView_) {
    // The height of 200 is what willShowBottomView later adds to the strip. The y value is only a
    // start, as it is replaced there by the strip's current lower edge.
    faceView_ = UIView::make<KRFaceView>(CGRect{{0, kStripHeight}, {bounds().width(), 200}});
    faceView_->setDelegate(
        std::static_pointer_cast<KRFaceDelegate>(sharedSelf<KRMessageToolBar>()));
    faceView_->setBackgroundColor(colorWithHex(kPanelColor));
    faceView_->setAutoresizingMask(UIViewAutoresizing::FlexibleTopMargin);
  }
  return faceView_;
}

const std::shared_ptr<UIView>& KRMessageToolBar::recordView() {
  // At 140 wide from x 90, the box is centred in a superview 320 wide. The touch handlers pass it
  // to the delegate and take it out of its superview again; they do not add it to one.
  if (!recordView_) recordView_ = UIView::make<KRRecordView>(CGRect{{90, 130}, {140, 140}});
  return recordView_;
}

void KRMessageToolBar::setMaxTextInputViewHeight(double height) {
  // The built-in maximum is a ceiling, so callers can lower the limit but not raise it.
  maxTextInputViewHeight_ = std::min<double>(height, kMaxTextInputViewHeight);
}

void KRMessageToolBar::setBackgroundImage(std::shared_ptr<UIImage> image) {
  backgroundImage_ = std::move(image);
  backgroundImageView_->setImage(backgroundImage_);
}

void KRMessageToolBar::setToolbarBackgroundImage(std::shared_ptr<UIImage> image) {
  toolbarBackgroundImage_ = std::move(image);
  toolbarBackgroundImageView_->setImage(toolbarBackgroundImage_);
}

bool KRMessageToolBar::endEditing(bool force) {
  const bool result = UIView::endEditing(force);
  // The buttons are null until the bar has been in a superview, and editing may be ended before
  // that. The style button is left alone, so a bar in voice mode stays in voice mode.
  if (faceButton_) faceButton_->setSelected(false);
  if (moreButton_) moreButton_->setSelected(false);
  // Closes an open panel. With none open this returns at once, and the keyboard's own notification
  // brings the height down.
  willShowBottomView(nullptr);
  return result;
}

KRRecordView* KRMessageToolBar::recordHUD() {
  // Goes through recordView(), so asking for the box also creates it. The result is null if the
  // view held there is not a KRRecordView, and callers check for that.
  return dynamic_cast<KRRecordView*>(recordView().get());
}

void KRMessageToolBar::cancelTouchRecord() {
  // A box never made has no recording to stop.
  if (auto* hud = dynamic_cast<KRRecordView*>(recordView_.get())) {
    // Resets the box as if the finger had lifted inside, but tells the delegate nothing.
    hud->recordButtonTouchUpInside();
    recordView_->removeFromSuperview();
  }
}

// --- heights -----------------------------------------------------------------

void KRMessageToolBar::willShowBottomHeight(double bottomHeight) {
  const CGRect old = frame();
  const double stripHeight = toolbarView_->frame().height();
  const double to = stripHeight + bottomHeight;
  // A bar already down to its bare strip has nothing to collapse, so the delegate gets no call.
  if (bottomHeight == 0 && old.height() == stripHeight) return;
  // Keeps the bottom edge still while the top moves. A bar at y 600 with height 46 ends at 646;
  // opening a 200-point panel makes it 246 high at y 400, which still ends at 646.
  setFrame({{old.minX(), old.minY() + old.height() - to}, {old.width(), to}});
  if (const auto d = delegate()) d->didChangeFrameToHeight(to);
}

void KRMessageToolBar::willShowBottomView(const std::shared_ptr<UIView>& bottomView) {
  // Also covers null when no panel is open, so closing twice is harmless.
  if (bottomView == activityButtomView_) return;
  if (bottomView) {
    willShowBottomHeight(bottomView->frame().height());
    CGRect frame = bottomView->frame();
    // The strip may have grown with several lines of text, so the panel is placed at its present
    // lower edge and not at a fixed 46.
    frame.origin.y = toolbarView_->frame().maxY();
    bottomView->setFrame(frame);
    addSubview(bottomView);
  } else {
    willShowBottomHeight(0);
  }
  // The old panel leaves only after the new one is in place. activityButtomView_ must change last,
  // since it still names the old panel here.
  if (activityButtomView_) activityButtomView_->removeFromSuperview();
  activityButtomView_ = bottomView;
}

void KRMessageToolBar::willShowKeyboardFromFrame(const CGRect& beginFrame, const CGRect& toFrame) {
  const CGFloat screenHeight = UIScreen::mainScreen()->bounds().height();
  // A keyboard whose top starts at the screen's lower edge is coming up. On a screen 568 high, a
  // move from y 568 to y 352 with height 216 makes a 46-point strip into a bar of 262.
  if (beginFrame.minY() == screenHeight) {
    willShowBottomHeight(toFrame.height());
    // The keyboard takes the panel's place, so its height replaces the panel's and is not added to
    // it. Forgetting the panel here lets the next tap on the face button open it again.
    if (activityButtomView_) {
      activityButtomView_->removeFromSuperview();
      activityButtomView_.reset();
    }
  } else if (toFrame.minY() == screenHeight) {
    willShowBottomHeight(0);
  } else {
    // The keyboard stays up but changes size, for instance when the input language changes.
    willShowBottomHeight(toFrame.height());
  }
}

void KRMessageToolBar::keyboardWillChangeFrame(const NSNotification& note) {
  const auto& info = note.userInfo();
  const CGRect end = platform::Keyboard::frameFromUserInfo(info, UIKeyboardFrameEndUserInfoKey);
  const CGRect begin = platform::Keyboard::frameFromUserInfo(info, UIKeyboardFrameBeginUserInfoKey);
  // Missing keys fall back to a duration of 0 and curve 0, so the frame is still updated.
  const double duration = info.value(UIKeyboardAnimationDurationUserInfoKey, 0.0);
  const unsigned curve = info.value(UIKeyboardAnimationCurveUserInfoKey, 0u);
  // The animation options hold the curve from bit 16 upwards, so the plain curve number has to be
  // shifted: 7 becomes 458752. Using the keyboard's curve and duration keeps the bar moving
  // together with it.
  const auto options = UIViewAnimationOptions::BeginFromCurrentState |
                       static_cast<UIViewAnimationOptions>((curve & 0xFu) << 16);
  auto weak = weakSelf<KRMessageToolBar>();
  UIViewAnimation::animateWithDuration(duration, 0, options, [weak, begin, end] {
    if (const auto self = weak.lock()) self->willShowKeyboardFromFrame(begin, end);
  });
}

double KRMessageToolBar::getTextViewContentH(const UITextView& textView) const {
  // Measures the text at the box's current width, so a change of width changes the line count and
  // the result.
  const CGSize fitted = textView.sizeThatFits(textView.frame().size);
  // Rounding up keeps the last line from being cut: 36.2 gives 37. Narrowing to float first drops
  // tiny double errors, so 36.0000000001 gives 36 and not 37.
  return std::ceil(static_cast<float>(fitted.height));
}

void KRMessageToolBar::willShowInputTextViewToHeight(double toHeight) {
  // The maximum is applied last and wins if it has been set below the 36-point minimum. Beyond it
  // the strip stops growing and the box scrolls.
  toHeight = std::min(std::max<double>(toHeight, kMinInputHeight), maxTextInputViewHeight_);
  // Most keystrokes do not change the number of lines, so they end here without a layout or a
  // delegate call.
  if (toHeight == previousTextViewContentHeight_) return;
  // Going from 36 to 53 gives 17: the bar grows by 17 and its top moves up by 17, then the strip
  // grows from 46 to 63. When the text shrinks the change is negative and the same steps run
  // backwards.
  const double change = toHeight - previousTextViewContentHeight_;
  CGRect rect = frame();
  rect.size.height += change;
  rect.origin.y -= change;
  setFrame(rect);
  CGRect strip = toolbarView_->frame();
  strip.size.height += change;
  // The strip must grow by the same amount as the bar, or the space below it for the panel or
  // keyboard would change size.
  toolbarView_->setFrame(strip);
  previousTextViewContentHeight_ = toHeight;
  if (const auto d = delegate()) d->didChangeFrameToHeight(frame().height());
}

// --- buttons -----------------------------------------------------------------

void KRMessageToolBar::showTextViewAnimated(bool showText) {
  auto weak = weakSelf<KRMessageToolBar>();
  UIViewAnimation::animateWithDuration(kButtonAnimationDuration, [weak, showText] {
    const auto self = weak.lock();
    if (!self) return;
    // The two views share one frame, so they are switched together and just one of them is
    // visible.
    self->recordButton_->setHidden(showText);
    self->inputTextView_->setHidden(!showText);
  });
}

void KRMessageToolBar::buttonAction(UIControl& button) {
  // The tap flips the button first, so selected below is the new state. The other buttons are
  // cleared by hand in each case.
  button.setSelected(!button.isSelected());
  const bool selected = button.isSelected();
  const auto d = delegate();
  switch (button.tag()) {
    case kMoreTag:
      if (selected) {
        faceButton_->setSelected(false);
        // A selected style button means voice mode, where the keyboard was already dismissed;
        // clearing the flag is enough. Otherwise the text box may have the keyboard and has to
        // give it up.
        if (styleChangeButton_->isSelected()) {
          styleChangeButton_->setSelected(false);
        } else {
          inputTextView_->resignFirstResponder();
        }
        // The argument is false when the more button is switched on, and true when it is switched
        // off or the face panel opens.
        if (d) d->showMoreSelectedService(false);
        showTextViewAnimated(true);
      } else {
        if (d) d->showMoreSelectedService(true);
        styleChangeButton_->setSelected(false);
        // Taking focus leads to textViewShouldBeginEditing, which clears all three buttons.
        inputTextView_->becomeFirstResponder();
      }
      break;
    case kFaceTag:
      if (selected) {
        moreButton_->setSelected(false);
        if (styleChangeButton_->isSelected()) {
          styleChangeButton_->setSelected(false);
        } else {
          inputTextView_->resignFirstResponder();
        }
        // The keyboard is dismissed before this, because a keyboard hide handled later would set
        // the bottom height to 0 under the open panel.
        willShowBottomView(faceView());
        showTextViewAnimated(true);
        if (d) d->showMoreSelectedService(true);
      } else if (styleChangeButton_->isSelected()) {
        willShowBottomView(nullptr);
      } else {
        // The panel is not closed here: the rising keyboard removes it in
        // willShowKeyboardFromFrame, so the bar goes straight from one height to the other.
        inputTextView_->becomeFirstResponder();
      }
      break;
    case kStyleTag:
      if (selected) {
        faceButton_->setSelected(false);
        moreButton_->setSelected(false);
        willShowBottomView(nullptr);
        // Switching to voice discards any unsent text.
        inputTextView_->setText("");
        // Setting text from code does not notify the text view's delegate, so the height update is
        // called directly; without it the strip would stay tall behind the record button.
        textViewDidChange(*inputTextView_);
        inputTextView_->resignFirstResponder();
        showTextViewAnimated(false);
        if (d) d->didStyleChangeToRecord(true);
      } else {
        inputTextView_->becomeFirstResponder();
        showTextViewAnimated(true);
        if (d) d->didStyleChangeToRecord(false);
      }
      break;
    default:
      break;
  }
}

// --- the input box -----------------------------------------------------------

std::optional<bool> KRMessageToolBar::textViewShouldBeginEditing(UITextView&) {
  if (const auto d = delegate()) d->inputTextViewWillBeginEditing(*inputTextView_);
  // Focus can come from a tap on the box as well as from the buttons, so the flags are cleared
  // here for both. Setting them from code does not run buttonAction.
  faceButton_->setSelected(false);
  styleChangeButton_->setSelected(false);
  moreButton_->setSelected(false);
  return true;
}

void KRMessageToolBar::textViewDidBeginEditing(UITextView& textView) {
  textView.becomeFirstResponder();
  if (const auto d = delegate()) d->inputTextViewDidBeginEditing(*inputTextView_);
}

void KRMessageToolBar::textViewDidEndEditing(UITextView& textView) {
  textView.resignFirstResponder();
}

std::optional<bool> KRMessageToolBar::shouldChangeTextInRange(UITextView&, NSRange,
                                                              const std::string& text) {
  // The return key sends; a line break never goes into the box.
  if (text == "\n") {
    sendText();
    // False keeps the break out even when the delegate refuses the text or there is none.
    return false;
  }
  return true;
}

void KRMessageToolBar::textViewDidChange(UITextView& textView) {
  // Also called directly wherever this class sets the text itself.
  willShowInputTextViewToHeight(getTextViewContentH(textView));
}

void KRMessageToolBar::sendText() {
  const auto d = delegate();
  // The text stays in the box if there is no delegate or it returns false, so the user can try
  // again.
  if (!d || !d->didSendText(inputTextView_->text())) return;
  inputTextView_->setText("");
  willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_));
}

void KRMessageToolBar::selectedFacialView(const std::string& face, bool isDelete) {
  std::string text = inputTextView_->text();
  if (!isDelete && !face.empty()) {
    // A face goes at the end of the text, wherever the cursor is.
    text += face;
  } else if (const std::size_t units = platform::text::utf16Length(text);
             units >= 2 &&
             faceView()->stringIsFace(platform::text::utf16Substring(text, units - 2, 2))) {
    // Removes a face of two UTF-16 units: "ab" plus such a face has 4 units, so the first 2 are
    // kept. The check for at least 2 units comes first because the subtraction is unsigned.
    text = platform::text::utf16Prefix(text, units - 2);
  } else if (!text.empty()) {
    // The whole last character: an emoji outside the faces is two units (a
    // skin tone or a flag more), and half of one would corrupt the text.
    text.erase(platform::text::lastCharacterStart(text));
  }
  inputTextView_->setText(std::move(text));
  // Adding or removing a face can change the line count, and setText alone would not resize the
  // strip.
  textViewDidChange(*inputTextView_);
}

void KRMessageToolBar::sendFace() {
  // The panel's send button stays enabled with an empty box, unlike the return key, so the check
  // is made here.
  if (!inputTextView_->text().empty()) sendText();
}

// --- press-to-talk -----------------------------------------------------------

void KRMessageToolBar::recordButtonTouchDown() {
  // The box is created if needed and put into its starting state before the delegate receives it.
  if (auto* hud = recordHUD()) hud->recordButtonTouchDown();
  if (const auto d = delegate(); d) d->didStartRecordingVoiceAction(*recordView());
}

void KRMessageToolBar::recordButtonTouchUpOutside() {
  // The delegate hears of the cancel while the box is still in place; the box is reset and removed
  // afterwards.
  if (const auto d = delegate(); d) d->didCancelRecordingVoiceAction(*recordView());
  if (auto* hud = recordHUD()) {
    hud->recordButtonTouchUpOutside();
    recordView_->removeFromSuperview();
  }
}

void KRMessageToolBar::recordButtonTouchUpInside() {
  // Here the box is updated before the delegate is told, the reverse of the cancel path. Removal
  // still comes last, so the delegate can use the box during its call.
  if (auto* hud = recordHUD()) hud->recordButtonTouchUpInside();
  if (const auto d = delegate(); d) d->didFinishRecoingVoiceAction(*recordView());
  if (recordHUD()) recordView_->removeFromSuperview();
}

void KRMessageToolBar::recordDragOutside() {
  // Leaving the button does not end the recording; the finger may still return or lift outside.
  if (auto* hud = recordHUD()) hud->recordButtonDragOutside();
  if (const auto d = delegate(); d) d->didDragOutsideAction(*recordView());
}

void KRMessageToolBar::recordDragInside() {
  // Undoes the display change of recordDragOutside, after which lifting the finger finishes the
  // recording as usual.
  if (auto* hud = recordHUD()) hud->recordButtonDragInside();
  if (const auto d = delegate(); d) d->didDragInsideAction(*recordView());
}

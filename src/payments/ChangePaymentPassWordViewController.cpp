/*
 * Collects the old password, the new one and its repetition, checks them on the device and hands
 * them to the update request. viewDidLoad makes the request first and then the views. From there
 * control comes back through taps: the submit button runs the checks and starts the request, and
 * the grey link opens the recovery screen. The request answers through didFinishDAO, which leaves
 * the screen, or didFailDAO, which stays on it so the user can correct the entry and submit again.
 */
#include "payments/ChangePaymentPassWordViewController.h"

#include <string>

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLPasswordRecoveryScreen.h"
#include "net/TLModel.h"
#include "payments/PaymentPageViews.h"
#include "payments/UpdatePayPasswordDAO.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr CGFloat kTopStrip = 65;
constexpr std::size_t kPasswordLength = 6;

// The phone counted in UTF-16 units; a number pad types ASCII digits only,
// so this is the digit count.
bool hasLength(const std::string& text, std::size_t length) {
  return platform::text::utf16Length(text) == length;
}

}  // namespace

ChangePaymentPassWordViewController::~ChangePaymentPassWordViewController() = default;

void ChangePaymentPassWordViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  // Made before setupUI, so the request exists by the time there is a submit button to tap;
  // submitAction uses the pointer without a null check. The delegate is passed as a weak
  // reference, because this screen already owns the request and a strong one back would keep both
  // alive.
  updatePayPasDao_ = std::make_shared<UpdatePayPasswordDAO>();
  updatePayPasDao_->setDelegate(weakSelf<ChangePaymentPassWordViewController>());
  setupUI();
}

// Builds the views from top to bottom, and the order matters. contentView_ comes first because
// makeField adds each field to it, and each later frame is computed from the view above it, so
// moving or resizing one shifts all that follow.
void ChangePaymentPassWordViewController::setupUI() {
  const CGRect screen = view()->bounds();
  const CGFloat width = screen.size.width;
  auto self = sharedSelf<ChangePaymentPassWordViewController>();

  contentView_ = UIView::make<KeyboardAvoidingScrollView>(CGRect{{0, kTopStrip}, screen.size});
  contentView_->setContentSize(contentView_->bounds().size);
  contentView_->setShowsVerticalScrollIndicator(false);
  // A tap on the scroll view outside its controls closes the number pad. The handler is bound
  // weakly, since the screen owns this view and a strong binding would form a cycle.
  contentView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      self, platform::weakBind(this, &ChangePaymentPassWordViewController::hideKeyBoard)));
  view()->addSubview(contentView_);

  // Each gap is counted from the lower edge of the view above. The old password takes y 12 to 56,
  // the new one starts at 56 + 8 = 64 and ends at 108, and the repetition starts at 108 + 12 = 120
  // and ends at 164.
  oldPasswordField_ = makeField({{10, 12}, {width - 20, 44}}, "旧密码", "payPassword.old");
  newPasswordField_ = makeField({{10, bottom(*oldPasswordField_) + 8}, {width - 20, 44}}, "新密码",
                                "payPassword.new");
  surePasswordField_ = makeField({{10, bottom(*newPasswordField_) + 12}, {width - 20, 44}},
                                 "新密码确认", "payPassword.repeat");
  surePasswordField_->setClearButtonMode(UITextFieldViewMode::Always);

  forgetPassword_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Ten points in from the right edge: on a screen 375 wide the link spans x 265 to 365. With the
  // fields ending at 164 it takes y 174 to 204, which puts the submit button at 214.
  forgetPassword_->setFrame({{width - 110, bottom(*surePasswordField_) + 10}, {100, 30}});
  forgetPassword_->setTitle("忘记支付密码", UIControlState::Normal);
  forgetPassword_->setTitleColor(UIColor::grayColor(), UIControlState::Normal);
  forgetPassword_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  forgetPassword_->addTarget(self, &ChangePaymentPassWordViewController::modifiedPayPassword,
                             UIControlEvents::TouchUpInside);
  contentView_->addSubview(forgetPassword_);

  submitBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  submitBtn_->setFrame({{29, bottom(*forgetPassword_) + 10}, {width - 57, 40}});
  submitBtn_->setTitle("提交", UIControlState::Normal);
  submitBtn_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  submitBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  submitBtn_->setBackgroundImage(stretched(kButtonImage), UIControlState::Normal);
  submitBtn_->setBackgroundImage(stretched(kButtonTappedImage), UIControlState::Highlighted);
  submitBtn_->setAccessibilityIdentifier("payPassword.submit");
  submitBtn_->addTarget(self, &ChangePaymentPassWordViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  contentView_->addSubview(submitBtn_);
}

// Gives the three password fields the same secure number-pad setup and adds each to contentView_,
// which must exist by then. The caller keeps the returned pointer, and setupUI reads its frame to
// place the next view.
std::shared_ptr<TLTextField> ChangePaymentPassWordViewController::makeField(
    const CGRect& frame, const char* placeholder, const char* identifier) {
  auto field = TLTextField::initWithFrame(frame);
  field->setPlaceholder(placeholder);
  field->setKeyboardType(UIKeyboardType::NumberPad);
  field->setSecureTextEntry(true);
  field->setAccessibilityIdentifier(identifier);
  contentView_->addSubview(field);
  return field;
}

void ChangePaymentPassWordViewController::hideKeyBoard() {
  for (const auto& field : {oldPasswordField_, newPasswordField_, surePasswordField_}) {
    // The fields are null until setupUI has run, so a call before the view has loaded does
    // nothing.
    if (field) field->resignFirstResponder();
  }
}

CGSize ChangePaymentPassWordViewController::labelAutoCalculateRectWith(const std::string& text,
                                                                       CGFloat fontSize,
                                                                       CGSize maxSize) {
  return platform::boundingSizeOfText(text, *UIFont::systemFontOfSize(fontSize), maxSize,
                                      NSLineBreakMode::ByWordWrapping);
}

std::shared_ptr<UILabel> ChangePaymentPassWordViewController::creationLabelWithString(
    const std::string& text) const {
  auto label = UIView::make<UILabel>();
  label->setText(text);
  // The desktop has no Arial: the face keeps its name and draws with the
  // bold system family.
  label->setFont(std::make_shared<UIFont>(
      kCreationLabelFontName, UIFont::boldSystemFontOfSize(kCreationLabelFontSize)->familyName(),
      true, kCreationLabelFontSize));
  const CGSize size = labelAutoCalculateRectWith(text, kCreationLabelFontSize,
                                                 UIScreen::mainScreen()->bounds().size);
  label->setFrame(CGRect{CGPoint{0, 0}, size});
  return label;
}

void ChangePaymentPassWordViewController::submitAction() {
  const std::string& old = oldPasswordField_->text();
  const std::string& one = newPasswordField_->text();
  const std::string& two = surePasswordField_->text();
  // In this order: a mismatch is told before a short old password. Blanks
  // count as characters.
  const char* failure = nullptr;
  // The first failing test wins. With old "123", new "111111" and repetition "222222" the user
  // reads kDifferentText, although the old password is also too short; once the new pair matches,
  // the same old password gives kOldLengthText.
  if (old.empty()) {
    failure = kEmptyOldText;
  } else if (one.empty()) {
    failure = kEmptyNewText;
  } else if (two.empty()) {
    failure = kEmptyRepeatText;
  } else if (one != two) {
    failure = kDifferentText;
  } else if (!hasLength(old, kPasswordLength)) {
    // Only the old and the new password are measured. The repetition needs no length test of its
    // own, as it is known to equal the new one here.
    failure = kOldLengthText;
  } else if (!hasLength(one, kPasswordLength)) {
    failure = kNewLengthText;
  }
  // Returns before the request is touched, so a rejected entry sends nothing and leaves the three
  // fields as typed.
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));
  // Copies the request hashes and wipes; the keyboard stays open.
  updatePayPasDao_->setPayPasOld(old);
  updatePayPasDao_->setPayPassOne(one);
  updatePayPasDao_->setPayPassTwo(two);
  // Sent last, after the three setters, so that the request carries the values of this tap and not
  // those of an earlier attempt.
  updatePayPasDao_->updatePayPassword();
}

void ChangePaymentPassWordViewController::modifiedPayPassword() {
  // By name: the recovery screen sits above this folder, since its payment
  // mode sends this folder's reset request.
  auto screen = talvenor::makeScreen(talvenor::screen::kGetPasswordViewController);
  // The mode is set before the push, so the screen already has it when it is presented. If the
  // factory gives a screen of another type, the cast yields null and that screen is still pushed,
  // just without a mode; a null screen is caught by the test below.
  if (auto reset = std::dynamic_pointer_cast<TLPasswordRecoveryScreen>(screen)) {
    reset->setFromViewName(kResetFromViewName);
  }
  auto navigation = navigationController();
  if (screen && navigation) navigation->pushViewController(screen, true);
}

void ChangePaymentPassWordViewController::didFinishDAO(TLBaseDAO&, const nlohmann::json&) {
  // Shown with no view of this screen given as its parent, so the message can outlast the pop that
  // follows. Without a navigation controller the message still appears and only the pop is
  // skipped.
  showMessag(kSucceededText, nullptr, kSucceededSeconds);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ChangePaymentPassWordViewController::didFailDAO(TLBaseDAO&, const nlohmann::json& userInfo) {
  // A transport failure carries only "NetError": nothing to show.
  const auto message = TLModel::textForKey(userInfo, "errorMsg");
  // Both a missing and an empty text end here in silence. The screen is not popped and the fields
  // are not cleared, so the user can tap submit again with the same entry.
  if (message && !message->empty()) ::showLoadedFailedView(*this, *message);
}

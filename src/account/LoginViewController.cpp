/*
 * Builds the login form, checks what was typed and hands UserManager a user whose password is
 * already hashed. The outcome does not come back from that call but through two notifications,
 * observed from viewDidLoad() until destruction: success closes the screen, failure shows a prompt
 * and leaves the form as it is. The account field is refilled at each appearance, from an account
 * whose password was just reset or else from the stored user info. The two functions at the end
 * wrap the screen for presentation and recognise such a wrapper.
 */
#include "account/LoginViewController.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "account/RegisterViewController.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLNavigationBar.h"
#include "base/TLNavigationController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLPasswordRecoveryScreen.h"
#include "net/TLModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/PushClient.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/KeybordManager.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

// Points left free at the top of the view. The scroll view starts here and is shortened by the
// same amount, so its lower edge meets the view's: in a view 568 high it is 503 high.
constexpr CGFloat kTopStrip = 65;

// A custom button whose title is `size` points in `color`.
std::shared_ptr<UIButton> titleButton(const CGRect& frame, const char* title,
                                      const std::shared_ptr<UIColor>& color, CGFloat size) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(color, UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(size));
  return button;
}

// The two fields' box: the stretched form picture with a line between the rows.
std::shared_ptr<UIView> makeFieldBox(const CGRect& frame) {
  const CGFloat boxWidth = frame.size.width;
  auto box = UIView::make<UIView>(frame);
  box->setBackgroundColor(UIColor::clearColor());
  auto background = UIView::make<UIImageView>(CGRect{{0, 0}, {boxWidth, frame.size.height}});
  background->setImage(stretched(LoginViewController::kFormBackgroundImage));
  background->setBackgroundColor(UIColor::clearColor());
  box->addSubview(background);
  // The half-point line lies at y 49, the foot of the first 50-point row. An inset of 8 on both
  // sides gives the width boxWidth - 16.
  auto separator = UIView::make<UIImageView>(CGRect{{8, 49}, {boxWidth - 16, 0.5}});
  separator->setImage(stretched(LoginViewController::kSeparatorImage, 2, 0));
  separator->setBackgroundColor(colorWithHex("#d7d7d7"));
  box->addSubview(separator);
  return box;
}

}  // namespace

// The center was handed a weak pointer, so observing does not keep the screen alive and this
// destructor can run. It then removes both registrations in one go.
LoginViewController::~LoginViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void LoginViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The controls are made before the observers are registered, so a notification finds the form
  // complete.
  setupUI();
  std::weak_ptr<LoginViewController> weak = weakSelf<LoginViewController>();
  auto& center = NSNotificationCenter::defaultCenter();
  // From any sender: an automatic login's success closes the screen too.
  center.addObserver(weak, std::string(kUserLoginSuccessNotification),
                     platform::weakBind(this, &LoginViewController::loginSuccessNotifi));
  // Registered without a sender as well, so a failed login shows its prompt here whoever posted
  // it.
  center.addObserver(weak, std::string(kUserLoginFailedNotification),
                     platform::weakBind(this, &LoginViewController::loginFailedNotifi));
}

// Places everything from the top down, each frame derived from the one above. In a view 320 wide
// the avatar is at x 125, the box runs from y 87 to 187, the login button from 202 to 242, and the
// recovery button starts at 242. Changing the height of one part therefore moves the buttons below
// it along.
void LoginViewController::setupUI() {
  const CGRect bounds = view()->bounds();
  const CGFloat width = bounds.size.width;
  const CGFloat height = bounds.size.height;
  auto self = sharedSelf<LoginViewController>();
  const auto grey = colorWithHex("#888888");

  setTitle("登录");
  registerButton_ = titleButton({{0, 0}, {40, 40}}, "注册", grey, 16);
  registerButton_->addTarget(self, &LoginViewController::registerButtonTapped,
                             UIControlEvents::TouchUpInside);
  // Without a bar the register button still exists and registerButton() returns it, but it is not
  // on the screen.
  if (navBar_) navBar_->setRightView(registerButton_);

  contentView_ =
      UIView::make<KeyboardAvoidingScrollView>(CGRect{{0, kTopStrip}, {width, height - kTopStrip}});
  // The content is exactly as large as the visible area, so the form has no scroll range of its
  // own.
  contentView_->setContentSize(contentView_->bounds().size);
  contentView_->setShowsVerticalScrollIndicator(false);
  // A tap on the form closes the keyboard. The recognizer is attached before the fields are made,
  // which hideKeyBoard() allows for by testing them.
  auto tap = std::make_shared<UITapGestureRecognizer>(
      self, platform::weakBind(this, &LoginViewController::hideKeyBoard));
  contentView_->addGestureRecognizer(tap);
  view()->addSubview(contentView_);

  headerImgView_ = UIView::make<UIImageView>(CGRect{{(width - 70) / 2, 7}, {70, 70}});
  // Half of the 70-point side, which makes the picture a circle. Without the clipping below, its
  // square corners would still be drawn.
  headerImgView_->layer()->setCornerRadius(35);
  headerImgView_->setClipsToBounds(true);
  headerImgView_->setBackgroundColor(UIColor::clearColor());
  headerImgView_->setImage(UIImage::imageNamed(kAvatarPlaceholderImage));
  contentView_->addSubview(headerImgView_);

  const CGFloat boxWidth = width - 30;
  auto box = makeFieldBox(CGRect{{15, 7 + 70 + 10}, {boxWidth, 100}});
  contentView_->addSubview(box);

  // The two 50-point rows at y 0 and 50 fill the 100-point box. The inset of 15 on both sides
  // gives boxWidth - 30.
  userNameField_ = makeField({{15, 0}, {boxWidth - 30, 50}}, "账号");
  userNameField_->setPlaceholder("账号/手机号");
  userNameField_->setText(
      UserManager::sharedUserManager()->readUserInfo()->userName().value_or(""));
  // The number pad has no Done key, so for this field the keyboard goes away by a tap on the form
  // or by one of the buttons.
  userNameField_->setKeyboardType(UIKeyboardType::NumberPad);
  userNameField_->setAccessibilityIdentifier("login.account");
  box->addSubview(userNameField_);

  passwordField_ = makeField({{15, 50}, {boxWidth - 30, 50}}, "密码");
  passwordField_->setSecureTextEntry(true);
  passwordField_->setAccessibilityIdentifier("login.password");
  box->addSubview(passwordField_);

  const CGFloat boxBottom = box->frame().origin.y + box->frame().size.height;
  loginButton_ =
      titleButton({{15, boxBottom + 15}, {width - 30, 40}}, "登 录", colorWithHex("#ffffff"), 18);
  loginButton_->setBackgroundImage(stretched(kButtonImage), UIControlState::Normal);
  loginButton_->setBackgroundImage(stretched(kButtonTappedImage), UIControlState::Highlighted);
  loginButton_->setAccessibilityIdentifier("login.submit");
  loginButton_->addTarget(self, &LoginViewController::loginButtonTapped,
                          UIControlEvents::TouchUpInside);
  contentView_->addSubview(loginButton_);

  const CGFloat loginBottom = loginButton_->frame().origin.y + loginButton_->frame().size.height;
  // The right edge, width - 75 + 60, is width - 15, the same as the login button's. With the title
  // aligned right, the two end on one line.
  retrieveButton_ = titleButton({{width - 75, loginBottom}, {60, 35}}, "忘记密码", grey, 13);
  retrieveButton_->setBackgroundColor(UIColor::clearColor());
  retrieveButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
  retrieveButton_->addTarget(self, &LoginViewController::retrieveButtonTapped,
                             UIControlEvents::TouchUpInside);
  contentView_->addSubview(retrieveButton_);
}

// Gives both fields the same look and behaviour. The name of the field is a left view that is
// shown at all times, so unlike a placeholder it stays while text is typed. The delegate is passed
// weakly because the screen owns the field.
std::shared_ptr<UITextField> LoginViewController::makeField(const CGRect& frame,
                                                            const std::string& label) {
  const auto colour = colorWithHex("#686868");
  auto field = UIView::make<UITextField>(frame);
  field->setBackgroundColor(UIColor::clearColor());
  field->setFont(UIFont::systemFontOfSize(13));
  field->setTextColor(colour);
  auto left = UIView::make<UILabel>(CGRect{{0, 0}, {55, 20}});
  left->setBackgroundColor(UIColor::clearColor());
  left->setTextAlignment(NSTextAlignment::Center);
  left->setFont(UIFont::systemFontOfSize(15));
  left->setTextColor(colour);
  left->setText(label);
  field->setLeftView(left);
  field->setLeftViewMode(UITextFieldViewMode::Always);
  field->setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
  field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  field->setReturnKeyType(UIReturnKeyType::Done);
  field->setAutocapitalizationType(UITextAutocapitalizationType::None);
  // Sent when Done is pressed. It only closes the keyboard; logging in takes a touch on the login
  // button.
  field->addTarget(sharedSelf<LoginViewController>(), &LoginViewController::hideKeyBoard,
                   UIControlEvents::EditingDidEndOnExit);
  field->setDelegate(weakSelf<LoginViewController>());
  return field;
}

// A pending reset account goes before the stored name and also empties the password. In the other
// case the password field is left alone, so a password typed before visiting a pushed screen is
// still there afterwards.
void LoginViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  // Also on the way back from a pushed screen: what was typed is replaced.
  if (resetAccount_) {
    userNameField_->setText(*resetAccount_);
    passwordField_->setText("");
    // Used for one appearance only. If it stayed set, each later return to the screen would put
    // the old account back and wipe the password again.
    resetAccount_.reset();
  } else {
    userNameField_->setText(
        UserManager::sharedUserManager()->readUserInfo()->userName().value_or(""));
  }
}

// Only notes the account; viewWillAppear() writes the fields. It can therefore be called while
// another screen is on top, and a second call before the next appearance replaces the first.
void LoginViewController::passwordWasReset(const std::string& account) {
  resetAccount_ = account;
}

// The screen is the root of its navigation controller, so there is nothing to pop and going back
// means dismissing the whole presentation.
void LoginViewController::goBackByNavigationBar() {
  dismissViewControllerAnimated(true);
}

void LoginViewController::hideKeyBoard() {
  if (userNameField_) userNameField_->resignFirstResponder();
  if (passwordField_) passwordField_->resignFirstResponder();
}

void LoginViewController::loginButtonTapped() {
  hideKeyBoard();
  const std::string name = userNameField_->text();
  const std::string password = passwordField_->text();
  // Counted in UTF-16 units and untrimmed, as the phone counted them.
  const char* failure = nullptr;
  // The first failed check decides the text: a name of 10 characters gives kBadNameText even when
  // the password is empty too. Only the length is tested, not whether the characters are digits.
  if (name.empty()) {
    failure = kEmptyNameText;
  } else if (platform::text::utf16Length(name) != kAccountLength) {
    failure = kBadNameText;
  } else if (password.empty()) {
    failure = kEmptyPasswordText;
  }
  // Returns before a user is made, so after a refused form UserManager keeps the current login
  // user it had.
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));

  auto user = UserModel::model();
  user->setUserName(name);
  // The user carries the hash, 32 upper-case hexadecimal characters, and not the typed text.
  user->setPassword(platform::crypto::md5HexUpper(password));
  auto manager = UserManager::sharedUserManager();
  // Set before the login starts, so the manager already knows whom the call is for. The result
  // arrives later in loginSuccessNotifi() or loginFailedNotifi().
  manager->setCurrentLoginUser(user);
  manager->loginWithUser(user);
}

// Each tap makes a new screen, so registration starts with an empty form.
void LoginViewController::registerButtonTapped() {
  hideKeyBoard();
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<RegisterViewController>(), true);
  }
}

void LoginViewController::retrieveButtonTapped() {
  hideKeyBoard();
  // By name: the recovery screen sits above the payments, which its payment
  // mode uses.
  auto screen = talvenor::makeScreen(talvenor::screen::kGetPasswordViewController);
  // The factory returns a general screen, and only one that implements the recovery interface is
  // given the name. A failed cast does not stop the push below; a null screen does.
  if (auto recovery = std::dynamic_pointer_cast<TLPasswordRecoveryScreen>(screen)) {
    recovery->setFromViewName(std::string());
  }
  auto navigation = navigationController();
  if (screen && navigation) navigation->pushViewController(screen, true);
}

void LoginViewController::dismissLoadedSuccessView() {
  dismissViewControllerAnimated(true);
}

// The alias comes from the account field, not from the notification, whose content is ignored.
// Closing the screen does not wait for the alias to be set.
void LoginViewController::loginSuccessNotifi(const NSNotification&) {
  const std::string name = userNameField_ ? userNameField_->text() : std::string();
  platform::log("userName:" + name);
  PushClient::shared()->setAlias(name, nullptr);
  dismissViewControllerAnimated(true);
}

// An absent or empty "errorMsg" falls back to kLoginFailedText, so a user info holding only
// "message" shows that text. The screen stays open for another try.
void LoginViewController::loginFailedNotifi(const NSNotification& notification) {
  const auto& info = notification.userInfo();
  // Only the server's own message: a transfer error carries "message".
  auto message = TLModel::textForKey(info, "errorMsg");
  ::showLoadedFailedView(*this, message && !message->empty() ? *message : kLoginFailedText);
}

// The field is announced before editing starts, then the answer true lets it begin.
std::optional<bool> LoginViewController::textFieldShouldBeginEditing(UITextField& field) {
  KeybordManager::announceEditing(field.sharedSelf());
  return true;
}

// Brings the field being edited into view, since the keyboard may cover it.
void LoginViewController::textFieldDidBeginEditing(UITextField&) {
  if (contentView_) contentView_->scrollToActiveTextInput(true);
}

// Loads the stored user's avatar once the account field holds exactly that user's name. Another
// name, an empty one or a missing picture address leaves the present picture.
void LoginViewController::textFieldDidEndEditing(UITextField& field) {
  // Both fields share this delegate; leaving the password field says nothing new about the
  // account.
  if (&field != userNameField_.get()) return;
  // Kept in a local because url may refer into it until the picture is requested.
  auto summary = UserManager::sharedUserManager()->readUserInfo();
  const auto& url = summary->avatarUrl();
  const std::string& name = field.text();
  if (!url || url->empty() || name.empty() || summary->userName() != name) return;
  setPictureWithURL(*headerImgView_, *url, UIImage::imageNamed(kLoggedInAvatarPlaceholder));
}

// The system bar is hidden because the screen works with its own navBar_, and both together would
// give two bars.
std::shared_ptr<UINavigationController> makeLoginNavigation() {
  auto navigation = UINavigationController::initWithRootViewController<TLNavigationController>(
      std::make_shared<LoginViewController>());
  navigation->setNavigationBarHidden(true);
  return navigation;
}

// Only the bottom of the stack is examined, so the answer stays true while registration or
// recovery is pushed on top. An empty stack is turned away first, as front() on it would be
// undefined.
bool isLoginNavigation(const UIViewController& controller) {
  const auto* navigation = dynamic_cast<const UINavigationController*>(&controller);
  if (!navigation || navigation->viewControllers().empty()) return false;
  return dynamic_cast<const LoginViewController*>(navigation->viewControllers().front().get()) !=
         nullptr;
}

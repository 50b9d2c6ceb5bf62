/*
 * Runs the connection to the service chat as a chain of callbacks: register, log in, then push the
 * chat screen. The steps pass along a weak host and a round number, so the flow keeps no state of
 * its own and stops when the host is gone. A failed login leads through a log-off back to
 * registration with the next round number, until the rounds are used up.
 */
#include "chat/ServiceChatConnect.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLViewController.h"
#include "base/screens/TLChatScreen.h"
#include "chat/ChatOpeningPictures.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/Settings.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UINavigationController.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIViewControllerHUD.h"

namespace {

using Host = std::weak_ptr<TLViewController>;

// No user and a user without a name both give "", which registerAccount() and connect() test for.
std::string currentUserName() {
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  return user ? user->userName().value_or("") : std::string();
}

// Declared ahead because the steps form a loop: registration leads to connect, and a failed
// connect leads back to registration.
void connect(const Host& weak, int round);

void giveUp(TLViewController& host) {
  hideHud(host);
  ::showLoadedFailedView(host, std::string(ServiceChatConnect::kConnectFailedText));
}

// Registers the chat account, whatever the answer then connects; without a
// user name there is nothing to register and the connect step asks for the
// login.
void registerAccount(const Host& weak, int round) {
  const std::string name = currentUserName();
  if (name.empty()) return connect(weak, round);
  InstantMessagingClient::shared()->registerNewAccount(
      name, ServiceChatConnect::chatPassword(),
      [weak, round](const std::string&, const std::string&, const IMError&) {
        if (weak.lock()) connect(weak, round);
      });
}

// With kRounds at 2, a failure in round 1 passes 1 >= 2 as false, logs off and registers again as
// round 2; a failure in round 2 ends the flow.
void loginFailed(const Host& weak, int round) {
  auto host = weak.lock();
  if (!host) return;
  if (round >= ServiceChatConnect::kRounds) return giveUp(*host);
  InstantMessagingClient::shared()->asyncLogoff(
      false, [weak, round](const nlohmann::json&, const IMError& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (error) {
          platform::log("customer-service chat log-off failed: " + error->localizedDescription);
          // A failed log-off ends the flow even when a round is left, so registration does not run
          // again.
          return giveUp(*screen);
        }
        // The HUD goes before the next round because connect() shows it again.
        hideHud(*screen);
        registerAccount(weak, round + 1);
      });
}

// Each path past the login check either starts a chat login or gives up. The HUD comes up before
// the name is tested, and giveUp() takes it down again.
void connect(const Host& weak, int round) {
  auto host = weak.lock();
  if (!host) return;
  auto manager = UserManager::sharedUserManager();
  if (!manager->checkUserLogin()) {
    // After the login the whole flow runs again, the chat login included.
    manager->undoManager()->registerUndo(
        weak,
        [](NSObject& target, const nlohmann::json&) {
          // The undo target arrives as a plain NSObject, so it is cast back to a screen; another
          // type is ignored. The restarted flow counts its rounds from 1 again.
          if (auto* screen = dynamic_cast<TLViewController*>(&target)) {
            ServiceChatConnect::start(*screen, ServiceChatConnect::Start::Registration);
          }
        },
        nullptr);
    return;
  }
  const std::string name = currentUserName();
  showHudInView(*host, host->view(), ServiceChatConnect::kConnectingText);
  // A logged-in user without a name has no account to log in with, so the flow ends here without
  // using the remaining round.
  if (name.empty()) return giveUp(*host);
  InstantMessagingClient::shared()->asyncLogin(
      name, ServiceChatConnect::chatPassword(),
      [weak, round](const nlohmann::json&, const IMError& error) {
        // The answer may arrive after the screen has closed; the callback holds it weakly and then
        // does nothing, not even a retry.
        auto screen = weak.lock();
        if (!screen) return;
        if (!error) {
          hideHud(*screen);
          ServiceChatConnect::showServiceCenter(*screen);
          return;
        }
        platform::log("customer-service chat login failed: " + error->localizedDescription);
        loginFailed(weak, round);
      });
}

}  // namespace

void ServiceChatConnect::start(TLViewController& host, Start from) {
  // The chat's pictures decode while its account registers and logs in.
  chat::decodeOpeningPicturesAhead();
  // From here on the steps hold the host weakly, so a pending answer does not keep a closed screen
  // alive.
  const Host weak = host.weakSelf<TLViewController>();
  if (from == Start::Registration) {
    registerAccount(weak, 1);
  } else {
    connect(weak, 1);
  }
}

void ServiceChatConnect::showServiceCenter(TLViewController& host) {
  auto chat = talvenor::makeScreen(talvenor::screen::kChatViewController);
  auto navigation = host.navigationController();
  // Both are checked before anything is pushed: without a chat screen or a navigation controller
  // the call has no visible effect.
  if (!chat || !navigation) return;
  if (auto* screen = dynamic_cast<TLChatScreen*>(chat.get())) {
    // The screen is told whom it talks to before it is pushed, so it knows its partner when it
    // appears.
    screen->initWithChatter(kServiceAccount, false);
  }
  navigation->pushViewController(chat, true);
}

// Registration and login both take the password from here, so the account is registered with the
// password later used to log in.
std::string ServiceChatConnect::chatPassword() {
  return platform::Settings::shared().chatPassword();
}

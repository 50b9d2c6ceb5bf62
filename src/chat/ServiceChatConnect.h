// ServiceChatConnect: the one road from a screen to the customer-service
// chat, shared by the "客服" hub and the repair detail's link. One flow per
// call: registration of the student's chat account (skipped without a user
// name), then, with a logged-in student, the chat login under the HUD
// "请稍等,正在连接客服" and the push of the chat with "kefu1001". A failed
// login logs the chat account off, registers it again and tries once more:
// at most kRounds logins per flow, after which the HUD goes and a failure
// box says so. Logged out, the flow stops at the login screen and resumes
// with registration, login and push once the login succeeds, so no chat
// opens under no account or under an earlier student's. A flow starts by
// decoding the chat's pictures ahead (ChatOpeningPictures.h), so the push
// finds them decoded.
//
// The chat password is the deployment's "chatPassword" setting (the demo
// session sets its own); it is never written to the log or shown.
//
// Ownership: static functions; each flow's steps hold the host screen
// weakly and end quietly once it has gone. Thread: main.
#pragma once

#include <string>

class TLViewController;

class ServiceChatConnect {
 public:
  static constexpr const char* kServiceAccount = "kefu1001";
  static constexpr const char* kConnectingText = "请稍等,正在连接客服";
  static constexpr const char* kConnectFailedText = "客服暂时连接不上，请稍后再试";
  // Chat logins one flow may make before it gives up.
  static constexpr int kRounds = 2;

  // Where a flow begins: the hub registers first, the repair link logs in
  // first and registers only after a failed login.
  enum class Start { Registration, Login };

  static void start(TLViewController& host, Start from);
  // Pushes the chat with the service account on the host's navigation
  // controller (through the screen table, by class name).
  static void showServiceCenter(TLViewController& host);
  static std::string chatPassword();
};

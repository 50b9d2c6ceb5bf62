// What the chat row tests share: models of every kind, a window of the
// real screen size whose root view takes the routed events, and cells laid
// out in it as the chat screen lays them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chat/MessageModel.h"
#include "chat/cells/ChatRouter.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/cells/VQChatViewCell.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/IMMessage.h"
#include "platform/ui/UIWindow.h"

namespace chat_cells_test {

// A picture of one colour with a darker band, so a shot shows its shape.
inline std::shared_ptr<UIImage> picture(CGFloat width, CGFloat height, double red, double green,
                                        double blue) {
  UIGraphicsBeginImageContextWithOptions({width, height}, true, 1);
  auto* context = UIGraphicsGetCurrentContext();
  context->setFillColor(*UIColor::colorWithRed(red, green, blue, 1));
  context->fillRect(CGRectMake(0, 0, width, height));
  context->setFillColor(*UIColor::colorWithRed(red * 0.6, green * 0.6, blue * 0.6, 1));
  context->fillRect(CGRectMake(0, height * 0.4, width, height * 0.2));
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

// A model of `type` with a client message behind it (its id and state).
inline std::shared_ptr<MessageModel> model(int type, bool own, int state = 2, bool acked = false,
                                           int conversation = 0) {
  static int next = 0;
  auto m = std::make_shared<MessageModel>();
  m->type = type;
  m->isSender = own;
  m->messageType = conversation;
  auto message = im::IMMessage::make("kefu1001", {im::IMMessageBody::text("x")});
  message->setRouting("msg-" + std::to_string(++next), own ? "me" : "kefu1001",
                      own ? "kefu1001" : "me", "kefu1001", 0);
  message->setDeliveryState(state);
  message->setIsReadAcked(acked);
  m->message = message;
  return m;
}

inline std::shared_ptr<MessageModel> textModel(const std::string& text, bool own) {
  auto m = model(1, own);
  m->content = text;
  return m;
}

inline std::shared_ptr<MessageModel> voiceModel(bool own, std::int64_t seconds, bool played,
                                                bool playing = false) {
  auto m = model(5, own);
  m->time = seconds;
  m->isPlayed = played;
  m->isPlaying = playing;
  return m;
}

struct RoutedEvent {
  std::string name;
  std::shared_ptr<MessageModel> message;
  std::shared_ptr<NSURL> url;
  std::shared_ptr<std::string> text;
  std::shared_ptr<VQChatViewCell> cell;
};

// The top of the chain, as the chat screen will be.
class RouterHost : public UIView, public chat::ChatEventRouter {
 public:
  using UIView::UIView;
  void routerEventWithName(const std::string& name, const chat::RouterUserInfo& info) override {
    events.push_back({name, info.get<MessageModel>(chat::kMessageKey),
                      info.get<NSURL>(chat::kURLKey), info.get<std::string>(chat::kTextKey),
                      info.get<VQChatViewCell>(chat::kShouldResendCellKey)});
  }
  std::vector<RoutedEvent> events;
};

class ChatCellsTest : public ::testing::Test {
 protected:
  static constexpr CGFloat kWidth = 375;
  static constexpr CGFloat kHeight = 667;

  void SetUp() override {
    NSUserDefaults::standardUserDefaults().setString("chatKefuImg", "user_head_placehold");
    window = UIView::make<UIWindow>(CGRectMake(0, 0, kWidth, kHeight));
    window->makeKeyAndVisible();
    host = UIView::make<RouterHost>(window->bounds());
    host->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    window->addSubview(host);
    driver = std::make_unique<platform::UIDriver>(window);
  }

  // A cell made for `m` and showing it, as the chat screen makes its rows.
  static std::shared_ptr<VQChatViewCell> cellFor(const std::shared_ptr<MessageModel>& m,
                                                 CGFloat width = kWidth) {
    auto cell = UIView::make<VQChatViewCell>(m, VQChatViewCell::cellIdentifierForMessageModel(*m));
    cell->setFrame(CGRectMake(0, 0, width, VQChatViewCell::heightForModel(*m)));
    cell->setMessageModel(m);
    cell->layoutIfNeeded();
    return cell;
  }

  // Cells for `models` stacked down the host from `top`.
  std::vector<std::shared_ptr<VQChatViewCell>> stack(
      const std::vector<std::shared_ptr<MessageModel>>& models, CGFloat top = 0) {
    std::vector<std::shared_ptr<VQChatViewCell>> cells;
    CGFloat y = top;
    for (const auto& m : models) {
      auto cell = cellFor(m);
      CGRect frame = cell->frame();
      frame.origin.y = y;
      cell->setFrame(frame);
      host->addSubview(cell);
      cell->layoutIfNeeded();
      y += frame.height();
      cells.push_back(cell);
    }
    window->layoutIfNeeded();
    return cells;
  }

  // The centre of `view` in the window.
  CGPoint centreOf(const std::shared_ptr<UIView>& view) const {
    const CGRect b = view->bounds();
    return view->convertPointToView({b.midX(), b.midY()}, window);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<RouterHost> host;
  std::unique_ptr<platform::UIDriver> driver;
};

}  // namespace chat_cells_test

// The chat screen drawn with a row of every kind: received text with a face
// and a link, a picture, a video, a place and a voice; own text read, own
// voice and a failed text with its resend mark.
#include <filesystem>
#include <fstream>

#include "ChatScreenFixture.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "support/Snapshot.h"

namespace chat_screen_test {

namespace {

// A picture file of one colour with a lighter band, its path.
std::string snapshotPicture(const std::string& name, CGFloat width, CGFloat height, double red,
                            double green, double blue) {
  UIGraphicsBeginImageContextWithOptions({width, height}, true, 1);
  auto* context = UIGraphicsGetCurrentContext();
  context->setFillColor(*UIColor::colorWithRed(red, green, blue, 1));
  context->fillRect(CGRectMake(0, 0, width, height));
  context->setFillColor(*UIColor::colorWithRed(1, 1, 1, 0.5));
  context->fillRect(CGRectMake(0, height * 0.6, width, height * 0.15));
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  const auto path = platform::AppFolders::library() / (name + ".png");
  std::ofstream(path, std::ios::binary) << platform::fastPNGBytes(*image);
  return path.string();
}

}  // namespace

TEST_F(ChatScreenTest, EveryBubbleKindInTheChat) {
  const double base = NSDate::now().timeIntervalSince1970() - 600;
  auto storeBody = [&](im::IMBodyData body, double at, bool own, int state = 2) {
    auto message = storeAt(body.text, at, own, body.kind);
    // The stored copy carries the body as made here.
    auto data = body;
    message->bodies().front()->update([&](im::IMBodyData& b) { b = data; });
    message->setDeliveryState(state);
    if (own && state == im::kDeliveryDelivered) message->setIsReadAcked(true);
    InstantMessagingClient::shared()->insertMessage(message);
    return message;
  };
  im::IMBodyData text;
  text.text = "您好，这里是在线客服[):] 报修进度请看 https://www.example.edu/repair";
  storeBody(text, base, false);
  text.text = "宿舍热水器坏了，什么时候能修？";
  storeBody(text, base + 10, true);

  im::IMBodyData picture;
  picture.kind = im::IMBodyData::Image;
  picture.thumbnailLocalPath = snapshotPicture("snap-picture", 160, 120, 0.35, 0.6, 0.85);
  picture.localPath = picture.thumbnailLocalPath;
  picture.size = {160, 120};
  picture.thumbnailSize = {160, 120};
  picture.downloadState = picture.thumbnailDownloadState = im::kDownloadSucceeded;
  storeBody(picture, base + 20, false);

  im::IMBodyData video = picture;
  video.kind = im::IMBodyData::Video;
  video.thumbnailLocalPath = snapshotPicture("snap-video", 120, 160, 0.5, 0.7, 0.4);
  video.size = video.thumbnailSize = {120, 160};
  storeBody(video, base + 200, false);

  im::IMBodyData place;
  place.kind = im::IMBodyData::Location;
  place.latitude = 39.99;
  place.longitude = 116.31;
  place.address = "北华理工大学图书馆";
  storeBody(place, base + 210, false);

  im::IMBodyData voice;
  voice.kind = im::IMBodyData::Voice;
  voice.duration = 4;
  voice.downloadState = im::kDownloadSucceeded;
  storeBody(voice, base + 400, false);
  voice.duration = 12;
  storeBody(voice, base + 410, true);
  text.text = "测试失败";
  storeBody(text, base + 420, true, im::kDeliveryFailed);

  NSUserDefaults::standardUserDefaults().setString("chatKefuImg", "user_head_placehold");
  open();
  ASSERT_EQ(chat->messages().size(), 8u);
  // The newest rows as the chat opens on them, then the oldest.
  auto newest = platform::windowMatchesSnapshot(*app->window(), "chat_screen_every_kind_newest");
  EXPECT_TRUE(newest.matched) << newest.message;
  chat->tableView()->setContentOffset({0, 0});
  chat->view()->layoutIfNeeded();
  auto oldest = platform::windowMatchesSnapshot(*app->window(), "chat_screen_every_kind_oldest");
  EXPECT_TRUE(oldest.matched) << oldest.message;
}

}  // namespace chat_screen_test

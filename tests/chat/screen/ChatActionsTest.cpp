// What the student does in the chat: sending and resending, the picture
// pop-up, recording, the long-press menu, the rows' taps, and the keyboard
// tap that lets the controls under it work.
#include <filesystem>
#include <fstream>

#include "ChatScreenFixture.h"
#include "chat/ChatTexts.h"
#include "chat/cells/ChatRouter.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/cells/VQChatViewCell.h"
#include "chat/input/FacialView.h"
#include "chat/input/KRChatBarMoreView.h"
#include "chat/input/KRFaceView.h"
#include "chat/input/WNMessageTextView.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/MPMoviePlayerViewController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UITouch.h"
#include "support/IMServiceTestApi.h"
#include "support/UIDriverTestApi.h"
#include "support/VisibleOverlays.h"
#include "ui/UIViewControllerHUD.h"

namespace chat_screen_test {

namespace {

// Opens the real chat screen on the IM service and acts on it by driver taps, by router events and
// by direct calls to the controller. Work such as sending, picking or showing an alert finishes
// later, so a case runs the queue or the clock before it looks at the result. Rows and messages
// are separate lists: rows include time marks, which rowTexts shows as "@", so a row's index is
// not a message's index. The menu helpers here read the one shared menu controller, and so act on
// whichever menu was set last.
std::vector<std::string> menuTitles() {
  std::vector<std::string> titles;
  for (const auto& item : UIMenuController::sharedMenuController()->menuItems()) {
    titles.push_back(item.title);
  }
  return titles;
}

// Picks the item by its localized title, hides the menu, then runs the action. It returns straight
// after, so the loop never goes on over a list the action may have changed. False means no item
// had that title.
bool runMenuItem(std::string_view key) {
  auto menu = UIMenuController::sharedMenuController();
  for (const auto& item : menu->menuItems()) {
    if (item.title == chat::text::localized(key)) {
      menu->setMenuVisible(false);
      item.action();
      return true;
    }
  }
  return false;
}

// Draws at scale 1, so the width and height in points are also the pixels of the picture. The
// image must be taken before the context is ended, and each begin needs its end.
std::shared_ptr<UIImage> solidPicture(CGFloat width, CGFloat height) {
  UIGraphicsBeginImageContextWithOptions({width, height}, true, 1);
  UIGraphicsGetCurrentContext()->setFillColor(*UIColor::colorWithRed(0.3, 0.6, 0.9, 1));
  UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, width, height));
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

}  // namespace

TEST_F(ChatScreenTest, ASentTextShowsBeforeDeliveryThenDeliveredAndRead) {
  open();
  chat->sendTextMessage("请问热水卡怎么充值？");
  applyQueued();
  ASSERT_EQ(rowTexts(), (std::vector<std::string>{"@", "请问热水卡怎么充值？"}));
  // Row 0 is the time mark, so the message is row 1. std::get throws if the row holds anything but
  // a message.
  const auto& model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[1]);
  EXPECT_LT(model->status(), im::kDeliveryDelivered) << "the row comes before delivery";
  const auto ext = model->message->ext();
  ASSERT_TRUE(ext);
  EXPECT_EQ((*ext)["weichat"]["visitor"]["trueName"], "李明");
  carry(0.5);
  EXPECT_EQ(model->status(), im::kDeliveryDelivered);
  // Counted before the acknowledgement, so that the read mark alone has to cause a further reload.
  const int reloads = chat->tableReloadsForTesting();
  im::IMService::shared()->peer(kPeer)->acknowledge(kStudent, model->messageId());
  carry(0.5);
  EXPECT_TRUE(model->message->isReadAcked());
  EXPECT_GT(chat->tableReloadsForTesting(), reloads);
  auto cell = std::dynamic_pointer_cast<VQChatViewCell>(
      chat->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
  // The read mark may be null, so it is checked before its visibility is asked for.
  ASSERT_TRUE(cell && cell->hasRead());
  EXPECT_FALSE(cell->hasRead()->isHidden());
}

TEST_F(ChatScreenTest, AFailedSendShowsItsRowAndOnlyForbiddenWordsHint) {
  open();
  struct Case {
    long code;
    bool hint;
  };
  for (const Case c : {Case{im::kErrorForbiddenWords, true}, Case{im::kErrorNetworkDown, false}}) {
    SCOPED_TRACE(c.code);
    // Has to come before the send, as it makes the sends that follow fail.
    im::IMServiceTestApi::failNextSends(*im::IMService::shared(), c.code);
    // The code is part of the text, so the two rounds leave rows that can be told apart.
    chat->sendTextMessage("代考 " + std::to_string(c.code));
    carry(0.5);
    const auto& model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource().back());
    EXPECT_EQ(model->status(), im::kDeliveryFailed);
    EXPECT_EQ(driver.viewWithText(chat::text::localized(chat::text::kForbiddenWords)) != nullptr,
              c.hint);
    // Without this wait the first round's hint could still be on screen when the second round
    // expects none.
    platform::RunLoop::main().advance(3);  // the hint goes
  }
}

TEST_F(ChatScreenTest, ResendActsOnlyOnFailedAndPendingMessages) {
  open();
  // Just the first of the two sends below uses up this failure. The second goes through and later
  // stands for the delivered message.
  im::IMServiceTestApi::failNextSends(*im::IMService::shared(), im::kErrorNetworkDown);
  chat->sendTextMessage("测试失败");
  chat->sendTextMessage("正常");
  carry(0.5);
  // Looks the row up afresh by its text at each call, so it holds even if rows have moved; the
  // result is null when the row has no message cell.
  auto cellAt = [&](const std::string& text) {
    return std::dynamic_pointer_cast<VQChatViewCell>(chat->tableView()->cellForRowAtIndexPath(
        NSIndexPath::indexPathForRow(static_cast<int>(rowOf(text)), 0)));
  };
  auto failed = cellAt("测试失败");
  ASSERT_TRUE(failed && failed->retryButton());
  ASSERT_EQ(failed->messageModel()->status(), im::kDeliveryFailed);
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(failed->retryButton()));
  carry(0.5);
  EXPECT_EQ(failed->messageModel()->status(), im::kDeliveryDelivered);

  const auto sentBefore = im::IMService::shared()->peer(kPeer)->receivedMessages().size();
  // Sends the router event by hand with the delivered message's cell. The refusal must therefore
  // lie in the event's handling and not merely in a hidden button; the peer's count shows whether
  // anything went out.
  chat->routerEventWithName(
      std::string(chat::kResendButtonTapEventName),
      chat::RouterUserInfo().set(std::string(chat::kShouldResendCellKey), cellAt("正常")));
  carry(0.5);
  EXPECT_EQ(im::IMService::shared()->peer(kPeer)->receivedMessages().size(), sentBefore)
      << "a delivered message is never sent again";
}

TEST_F(ChatScreenTest, ThePopUpsAlbumSendsThePickedPictureWithTheVisitorExtension) {
  open();
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kMoreButtonId));
  ASSERT_FALSE(chat->moreVi()->isHidden());
  // No camera: the pop-up offers the album and the location only.
  const CGRect popUp = chat->moreVi()->frame();
  // 375 - 70 = 305, so the 60-point pop-up stops 10 points short of the right edge. It starts 130
  // points above the bar and is 120 high, which leaves a gap of 10.
  EXPECT_EQ(popUp, CGRectMake(375 - 70, chat->chatToolBar()->frame().minY() - 130, 60, 120));
  EXPECT_FALSE(driver.viewWithId(ChatViewController::kCameraId));
  ASSERT_TRUE(driver.tapId(ChatViewController::kAlbumId));
  drain();
  // The screen counts as invisible while the picker covers it, and the flag has to fall again once
  // a picture is picked.
  EXPECT_TRUE(chat->isInvisible());
  EXPECT_TRUE(chat->moreVi()->isHidden());
  chat->imagePicker()->pickImageForTesting(solidPicture(120, 80));
  carry(0.5);
  EXPECT_FALSE(chat->isInvisible());
  ASSERT_FALSE(chat->messages().empty());
  const auto& sent = chat->messages().back();
  EXPECT_EQ(sent->bodies()[0]->kind(), im::IMBodyData::Image);
  ASSERT_TRUE(sent->ext());
  EXPECT_TRUE((*sent->ext())["weichat"].contains("visitor"));
}

TEST_F(ChatScreenTest, WithACameraThePopUpOffersItBetweenTheAlbumAndTheLocation) {
  // Set before the screen opens, so it already holds when the pop-up is laid out.
  platform::Settings::setForTesting({{"cameraAvailable", true}});
  open();
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kMoreButtonId));
  // The third button adds 62 points: 120 + 62 = 182. The top moves up by the same amount, so the
  // gap to the bar is still 192 - 182 = 10.
  EXPECT_EQ(chat->moreVi()->frame(),
            CGRectMake(375 - 70, chat->chatToolBar()->frame().minY() - 192, 60, 182));
  std::vector<std::string> ids;
  for (const auto& button : chat->moreVi()->subviews()) {
    ids.push_back(button->accessibilityIdentifier());
  }
  EXPECT_EQ(ids,
            (std::vector<std::string>{ChatViewController::kAlbumId, ChatViewController::kCameraId,
                                      ChatViewController::kLocationId}));
  ASSERT_TRUE(driver.tapId(ChatViewController::kCameraId));
  drain();
  ASSERT_TRUE(chat->imagePicker());
  EXPECT_EQ(chat->imagePicker()->sourceType(), UIImagePickerControllerSourceType::Camera);
}

TEST_F(ChatScreenTest, TheLocationButtonSendsAPlaceWithoutExtension) {
  open();
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kMoreButtonId));
  ASSERT_TRUE(driver.tapId(ChatViewController::kLocationId));
  drain();
  auto location =
      std::dynamic_pointer_cast<LocationViewController>(navigation->topViewController());
  ASSERT_TRUE(location);
  EXPECT_TRUE(location->isSendLocation());
  // The place is handed to the chat directly, and the location view is then popped by hand without
  // animation.
  chat->sendLocationLatitude(39.99, 116.31, "北华理工大学东门");
  navigation->popViewControllerAnimated(false);
  carry(0.5);
  const auto& sent = chat->messages().back();
  EXPECT_EQ(sent->bodies()[0]->kind(), im::IMBodyData::Location);
  // Unlike the picture, which carries the visitor's data, a location goes out with no extension at
  // all.
  EXPECT_FALSE(sent->ext());

  // A location bubble opens the view in show mode and keeps the list's place.
  auto model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource().back());
  chat->routerEventWithName(std::string(chat::kRouterEventLocationBubbleTapEventName),
                            chat::RouterUserInfo().set(std::string(chat::kMessageKey), model));
  drain();
  location = std::dynamic_pointer_cast<LocationViewController>(navigation->topViewController());
  ASSERT_TRUE(location);
  EXPECT_FALSE(location->isSendLocation());
  // Opening the view from a bubble must clear this flag, or coming back could throw the reader to
  // the end of the list.
  EXPECT_FALSE(chat->isScrollToBottom());
}

TEST_F(ChatScreenTest, ATooShortRecordingShowsTheHintPausesTheButtonAndSendsNothing) {
  open();
  auto& bar = *chat->chatToolBar();
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kStyleButtonId));
  auto record = bar.recordButton();
  // The recording callbacks are called directly, so their timing comes from the clock steps alone:
  // 0.3 seconds between start and finish is too short.
  chat->didStartRecordingVoiceAction(*bar.recordView());
  platform::RunLoop::main().advance(0.3);
  chat->didFinishRecoingVoiceAction(*bar.recordView());
  carry(0.3);
  auto hud = HUD(*chat);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->labelText(), chat::text::localized(chat::text::kTimeShort));
  EXPECT_FALSE(record->isEnabled());
  // The button is still off 0.3 seconds after the finish and must be on again by 1.1 seconds.
  platform::RunLoop::main().advance(0.8);
  EXPECT_TRUE(record->isEnabled());
  EXPECT_TRUE(chat->messages().empty());

  // The name is the two numbers written one after the other, with no separator or padding:
  // 1500000000 and 42.
  EXPECT_EQ(ChatViewController::recordFileName(1500000000, 42), "150000000042");
}

TEST_F(ChatScreenTest, TheLongPressMenuOffersItemsByKindAndActsOnThePressedMessage) {
  store("一", 300);
  store("二", 290);  // under the same time row as 一
  auto picture = store("", 100, false, im::IMBodyData::Image);
  store("三", 10);
  open();
  // The messages stored with 300 and 290 share a time mark, while 100 and 10 each get their own.
  // That gives seven rows; the indexes used below are 1 for the first text, 4 for the picture and
  // 6 for the last text.
  ASSERT_EQ(rowTexts(), (std::vector<std::string>{"@", "一", "二", "@", "", "@", "三"}));

  // A half-second press on a bubble opens the menu; the row takes the
  // first responder from the input box, so the keyboard goes.
  auto& input = *chat->chatToolBar()->inputTextView();
  ASSERT_TRUE(input.becomeFirstResponder());
  auto pressed = std::dynamic_pointer_cast<VQChatViewCell>(
      chat->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(6, 0)));
  ASSERT_TRUE(pressed);
  const CGRect bubble = pressed->bubbleView()->bounds();
  const CGPoint at =
      pressed->bubbleView()->convertPointToView({bubble.midX(), bubble.midY()}, app->window());
  app->window()->sendTouch(UITouchPhase::Began, at);
  // Past the half second a long press needs; the finger lifts after the menu is already up.
  platform::RunLoop::main().advance(0.6);
  app->window()->sendTouch(UITouchPhase::Ended, at);
  EXPECT_TRUE(UIMenuController::sharedMenuController()->menuViewForTesting());
  // The message is remembered by its id, not its row, which is what lets the menu survive the row
  // changes tested further down.
  EXPECT_EQ(chat->pressedMessageId(), pressed->messageModel()->messageId());
  EXPECT_FALSE(input.isFirstResponder());
  EXPECT_TRUE(pressed->isFirstResponder());
  UIMenuController::sharedMenuController()->setMenuVisible(false);
  drain();  // the list grows back as the keyboard goes, its rows in view
  EXPECT_EQ(chat->tableView()->contentOffset().y, 0);

  // A picture offers delete alone; a text copy, delete and delete all.
  ASSERT_TRUE(chat->showMenuForRow(4));
  EXPECT_EQ(menuTitles(), std::vector<std::string>{chat::text::localized(chat::text::kDelete)});
  ASSERT_TRUE(chat->showMenuForRow(1));
  EXPECT_EQ(menuTitles(),
            (std::vector<std::string>{chat::text::localized(chat::text::kCopy),
                                      chat::text::localized(chat::text::kDelete),
                                      chat::text::localized(chat::text::kDeleteAll)}));
  EXPECT_TRUE(UIMenuController::sharedMenuController()->menuViewForTesting());
  ASSERT_TRUE(runMenuItem(chat::text::kCopy));
  EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), "一");
  EXPECT_FALSE(chat->showMenuForRow(0)) << "a time row has no menu";

  // Rows shift under an open menu: the pressed message still goes.
  ASSERT_TRUE(chat->showMenuForRow(6));
  // Changes the list between opening the menu and choosing delete. If the action went by a stale
  // row, it could take the wrong message.
  chat->reloadData();
  chat->sendTextMessage("新来的");
  drain();
  ASSERT_TRUE(runMenuItem(chat::text::kDelete));
  drain();
  auto rows = rowTexts();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "三"), 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "新来的"), 1);

  // One of two under a time row keeps it; the only one takes it along.
  ASSERT_TRUE(chat->showMenuForRow(rowOf("一")));
  ASSERT_TRUE(runMenuItem(chat::text::kDelete));
  ASSERT_TRUE(chat->showMenuForRow(rowOf("")));
  ASSERT_TRUE(runMenuItem(chat::text::kDelete));
  rows = rowTexts();
  // What is left is a time mark, the second text, another time mark and the new message. The first
  // mark stays because it still has a message under it; the picture's mark went with the picture.
  EXPECT_EQ(rows[0], "@");
  EXPECT_EQ(rows[1], "二");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "@"), 2);
  // The table's own row count must agree with the data source after rows were removed one at a
  // time.
  EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), static_cast<int>(rows.size()));
  EXPECT_FALSE(chat->rowOfMessageId(picture->messageId()));
  // The highest possible time and a limit of 50 fetch whatever the store still holds, which shows
  // that the deletes reached it and not just the rows.
  const auto stored = chat->conversation()->loadMessagesBefore(INT64_MAX, 50);
  EXPECT_EQ(stored.size(), 2u);

  // A menu whose message went in between does nothing.
  ASSERT_TRUE(chat->showMenuForRow(rowOf("二")));
  // Empties the store while the menu is open, then brings in another message. The menu still holds
  // the id of a message that is gone, and its delete must not fall on the newcomer.
  chat->conversation()->removeAllMessages();
  chat->reloadData();
  chat->didReceiveOfflineMessages({store("离线", 1)});
  drain();
  const auto before = rowTexts();
  ASSERT_TRUE(runMenuItem(chat::text::kDelete));
  EXPECT_EQ(rowTexts(), before);
}

TEST_F(ChatScreenTest, DeleteAllAsksFirstAndEmptiesStoreRowsAndCursor) {
  open();
  // With nothing to delete there is a notice and no question.
  chat->removeAllMessages();
  EXPECT_TRUE(driver.viewWithText(chat::text::localized(chat::text::kNoMessage)));
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());

  chat->didReceiveOfflineMessages({store("旧的", 30)});
  drain();
  ASSERT_FALSE(chat->dataSource().empty());
  // Cancel comes first, then OK. That cancel deletes nothing is checked by the second round: on an
  // empty list no alert would appear, and the tap on OK would fail.
  for (const auto key : {chat::text::kCancel, chat::text::kOk}) {
    chat->removeAllMessages();
    ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(
        chat::text::localized(key)));
    drain();
  }
  EXPECT_TRUE(chat->dataSource().empty());
  EXPECT_TRUE(chat->messages().empty());
  EXPECT_FALSE(chat->conversation()->latestMessage());
  chat->sendTextMessage("重新开始");
  drain();
  // The new message must get a time mark of its own; a time left over from the deleted messages
  // could have suppressed it.
  EXPECT_EQ(rowTexts().front(), "@") << "the cursor starts again";
}

TEST_F(ChatScreenTest, RowTapsOpenLinksOnTheWebAloneAndVideosInThePlayer) {
  open();
  auto application = UIApplication::sharedApplication();
  // Four schemes go through the same tap event. The list compared afterwards holds the web address
  // alone, so the file, script and phone links must have opened nothing.
  for (const char* address :
       {"https://www.example.edu/help", "file:///etc/passwd", "javascript:alert(1)", "tel:10086"}) {
    const auto url = NSURL::URLWithString(address);
    ASSERT_TRUE(url) << address;
    chat->routerEventWithName(
        std::string(chat::kRouterEventTextURLTapEventName),
        chat::RouterUserInfo().set(std::string(chat::kURLKey), std::make_shared<NSURL>(*url)));
  }
  EXPECT_EQ(application->openedURLsForTesting(),
            std::vector<std::string>{"https://www.example.edu/help"});

  const auto folder = platform::AppFolders::library() / "chat-movie-test";
  std::filesystem::create_directories(folder);
  const auto movie = folder / "clip.mp4";
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // played. Its content is no real movie; the checks look at the path, the source type and the
  // title.
  std::ofstream(movie) << "movie";
  chat->playVideoWithVideoPath(movie);
  drain();
  auto player =
      std::dynamic_pointer_cast<MPMoviePlayerViewController>(navigation->presentedViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->contentFile(), movie);
  EXPECT_EQ(player->movieSourceType(), MPMovieSourceType::File);
  EXPECT_TRUE(driver.viewWithText("clip.mp4"));
  ASSERT_TRUE(driver.tapId(MPMoviePlayerViewController::kDoneButtonId));
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(ChatScreenTest, APickedMovieConvertsToItsOwnFileAndKeepsNothingItShouldNot) {
  const auto album = platform::AppFolders::library() / "chat-pick-album";
  std::filesystem::create_directories(album);
  std::ofstream(album / "clip.mov") << "frames";
  // Points the picker at the test's own folder, which holds one movie and no pictures, before the
  // screen opens.
  platform::Settings::setForTesting({{"imagePickerFolder", album.string()}});
  open();
  // The more panel's camera offers movies; the one picked is sent as a video.
  auto panel = std::dynamic_pointer_cast<KRChatBarMoreView>(chat->chatToolBar()->moreView());
  ASSERT_TRUE(panel);
  const auto before = chat->messages().size();
  // Calls the more panel's camera action directly, since the bar never shows that panel.
  chat->moreViewTakePicAction(*panel);
  drain();
  ASSERT_TRUE(driver.tapId("imagePicker.movie.0"));
  carry(0.5);
  EXPECT_FALSE(chat->imagePicker()->presentingViewController());
  EXPECT_FALSE(chat->isInvisible());
  ASSERT_EQ(chat->messages().size(), before + 1);
  const auto& video = chat->messages().back()->bodies()[0]->data();
  EXPECT_EQ(video.kind, im::IMBodyData::Video);
  // A .mov was picked and an .mp4 is sent, so a conversion lies between the two.
  EXPECT_EQ(std::filesystem::path(video.localPath).extension(), ".mp4");
  EXPECT_TRUE(std::filesystem::exists(video.localPath));
  EXPECT_TRUE(std::filesystem::exists(album / "clip.mov")) << "the album's own movie stays";
  // The picker's copy would sit beside the result under the same name with the old extension, so
  // that is the path looked for.
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(video.localPath).replace_extension(".mov")))
      << "the picked copy goes";
  // The album button offers pictures only.
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kMoreButtonId));
  ASSERT_TRUE(driver.tapId(ChatViewController::kAlbumId));
  drain();
  EXPECT_FALSE(driver.viewWithId("imagePicker.movie.0"));
  EXPECT_TRUE(driver.viewWithId("imagePicker.empty"));
  // Closes the picker before movies are sent directly below, so that the screen is back in front.
  chat->imagePicker()->cancelForTesting();
  carry(0.5);

  const auto folder = platform::AppFolders::library() / "chat-pick-test";
  std::filesystem::create_directories(folder);
  // The .mp4 is the delicate one: it already has the target extension, so a result written under
  // the source's own name would be lost when the source is deleted.
  for (const char* name : {"picked.mov", "picked.mp4"}) {
    SCOPED_TRACE(name);
    const auto movie = folder / name;
    std::ofstream(movie) << "frames";
    const auto sent = chat->messages().size();
    chat->sendPickedMovie(movie);
    drain();
    ASSERT_EQ(chat->messages().size(), sent + 1);
    const auto path = chat->messages().back()->bodies()[0]->data().localPath;
    EXPECT_NE(path, movie.string());
    EXPECT_TRUE(std::filesystem::exists(path)) << "the sent file is not the deleted one";
    EXPECT_FALSE(std::filesystem::exists(movie));
  }
  const auto sent = chat->messages().size();
  // A source that doesn't exist must add no message and show the failure text.
  chat->sendPickedMovie(folder / "missing.mov");
  drain();
  EXPECT_EQ(chat->messages().size(), sent);
  EXPECT_TRUE(driver.viewWithText(chat::text::localized(chat::text::kVideoFail)));
}

TEST_F(ChatScreenTest, TheKeyboardTapLetsControlsFacesResendAndBubblesWork) {
  im::IMBodyData place;
  place.kind = im::IMBodyData::Location;
  place.latitude = 39.99;
  place.longitude = 116.31;
  place.address = "图书馆";
  // Sent by the peer before the screen opens, so it is the first message and sits in row 1, under
  // its time mark.
  im::IMService::shared()->peer(kPeer)->send(kStudent, place);
  open();
  carry(0.5);
  im::IMServiceTestApi::failNextSends(*im::IMService::shared(), im::kErrorNetworkDown);
  chat->sendTextMessage("没发出去");
  carry(0.5);
  auto& bar = *chat->chatToolBar();

  // The face button opens its panel and a face cell types into the box.
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kFaceButtonId));
  drain();
  EXPECT_TRUE(bar.faceButton()->isSelected());
  const auto faces = bar.faceView()->facialView()->faces();
  ASSERT_TRUE(driver.tap(faces[0]));
  // The box was empty, so its text is now exactly the one face.
  EXPECT_EQ(bar.inputTextView()->text(), faces[0]);
  EXPECT_TRUE(bar.faceButton()->isSelected()) << "the panel stays open";

  // The more button shows the pop-up; a tap on the list hides it and the panel.
  ASSERT_TRUE(driver.tapId(KRMessageToolBar::kMoreButtonId));
  EXPECT_FALSE(chat->moreVi()->isHidden());
  const CGRect list = chat->tableView()->frame();
  // Just 5 points below the list's top edge, away from the pop-up and the panel at the bottom, so
  // the tap lands on the list itself.
  ASSERT_TRUE(driver.tapAt({list.midX(), list.minY() + 5}));
  EXPECT_TRUE(chat->moreVi()->isHidden());
  EXPECT_FALSE(bar.faceButton()->isSelected());

  // The resend mark resends.
  auto failed = std::dynamic_pointer_cast<VQChatViewCell>(chat->tableView()->cellForRowAtIndexPath(
      NSIndexPath::indexPathForRow(static_cast<int>(rowOf("没发出去")), 0)));
  ASSERT_TRUE(failed);
  // Taps the mark on screen instead of sending the router event, so the tap must get past the
  // list's keyboard gesture to reach the button.
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(failed->retryButton()));
  carry(0.5);
  EXPECT_EQ(failed->messageModel()->status(), im::kDeliveryDelivered);

  // A bubble opens what it shows.
  auto located = std::dynamic_pointer_cast<VQChatViewCell>(
      chat->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(located);
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(located->bubbleView()));
  drain();
  EXPECT_TRUE(std::dynamic_pointer_cast<LocationViewController>(navigation->topViewController()));
}

TEST_F(ChatScreenTest, DeletingTheLastRowOfALongListLeavesNoEmptyBandBelow) {
  storeHistory(12, 61);
  open();
  auto& table = *chat->tableView();
  // Worked out anew at each call, so the check after the delete uses the shorter content. It is 0
  // when the rows fit the table.
  const auto maxOffset = [&] {
    return std::max<CGFloat>(0, table.contentSize().height - table.frame().height());
  };
  // Makes sure that the stored history really overflows the table; otherwise both offsets would be
  // 0 and the test would prove nothing.
  ASSERT_GT(maxOffset(), 0);
  ASSERT_EQ(table.contentOffset().y, maxOffset()) << "opened at the bottom";
  ASSERT_TRUE(chat->showMenuForRow(chat->dataSource().size() - 1));
  ASSERT_TRUE(runMenuItem(chat::text::kDelete));
  // Removing a row lowers the largest offset. The table was at the old one, so it has to move up
  // by the lost height, or an empty band would show under the last row.
  EXPECT_EQ(table.contentOffset().y, maxOffset());
}

}  // namespace chat_screen_test

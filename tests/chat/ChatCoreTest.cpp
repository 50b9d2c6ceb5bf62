// The chat core: texts, face codes, message rows, sending with the visitor
// extension, robot menus and the read manager, over the instant-messaging
// stand-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "chat/ChatSendHelper.h"
#include "chat/ChatTexts.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/EmojiEmoticons.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"
#include "chat/RobotManager.h"
#include "chat/UserProfileManager.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSBundleStrings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/IMMessageTestApi.h"

namespace {

namespace fs = std::filesystem;
using im::IMBodyData;
using nlohmann::json;

// Runs the chat layer against the shared messaging client and service: messages are built, sent or
// received, turned into row models and compared field by field. Tests that need a conversation log
// in first, then either let the service send as the peer and catch the delivery through a
// delegate, or send through ChatSendHelper. The main loop's clock moves only when a test advances
// it, so a state such as "pending" can be checked before delivery happens. The client, the
// service, the current user and the managers are shared objects, which is why the fixture clears
// the stored folders beforehand and the stop hook afterwards.
constexpr const char* kPeer = "kefu1001";

// A body of that kind, filled by `fill`.
im::IMBodyData bodyOf(int kind, const std::function<void(im::IMBodyData&)>& fill = {}) {
  im::IMBodyData d;
  d.kind = kind;
  // Calling an empty std::function throws, so the default argument has to be tested for. The
  // filler runs after the kind is set and can rely on it.
  if (fill) fill(d);
  return d;
}

std::string hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  // The loop variable is unsigned on purpose: where char is signed, a byte such as 0xF0 would
  // widen to a negative int and print as FFFFFFF0 instead of F0, overrunning the two digits the
  // buffer is meant for.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

std::shared_ptr<UIImage> blankPicture(double w, double h) {
  // A scale of 1 makes one point one pixel, so a picture asked for as 300 by 200 has exactly that
  // size in the row checks. The image must be taken before the context is ended, since ending it
  // removes the current context.
  UIGraphicsBeginImageContextWithOptions({w, h}, true, 1);
  auto picture = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return picture;
}

class ChatCoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    // The folders go before the shared objects are fetched, so a client or service made by the
    // lines below starts without them. The error_code overload keeps a failed removal from
    // throwing; a folder that isn't there is no error at all.
    fs::remove_all(platform::AppFolders::library() / "InstantMessaging", ec);
    fs::remove_all(platform::AppFolders::library() / "InstantMessagingService", ec);
    client = InstantMessagingClient::shared();
    service = im::IMService::shared();
  }
  // The voice test installs a hook that captures a local counter by reference. Left in place, it
  // would write into a stack frame that is gone as soon as another test stops a voice.
  void TearDown() override { MessageReadManager::setStopPlayingHook(nullptr); }

  static void settle(double seconds = 1) {
    // The clock is moved in steps of 0.05 rather than in one jump, so the default second takes
    // about twenty advances and the 0.2 used for a delivery takes about four.
    for (double t = 0; t < seconds; t += 0.05) platform::RunLoop::main().advance(0.05);
  }

  // The service checks a login's password on a thread of its own: the
  // answer comes in real time, the clock still.
  static bool awaitLogin(const bool& in) {
    // The flag is taken by reference because the login callback changes it while this waits; a
    // copy would never turn true.
    return platform::RunLoop::main().runUntil([&] { return in; }, 10);
  }

  void login(const std::string& name) {
    // The account has to exist before the login. The login callback ignores its arguments, so the
    // flag says that an answer came, not that it was a good one. A failing ASSERT here leaves only
    // this helper; the calling test goes on.
    client->registerNewAccount(name, "246810", nullptr);
    bool in = false;
    client->asyncLogin(name, "246810", [&](auto&, auto&) { in = true; });
    ASSERT_TRUE(awaitLogin(in));
    settle();
  }

  // A message from the peer, as the client received it.
  IMMessagePtr received(const IMBodyData& body, const json* ext = nullptr) {
    // Keeps only the latest delivery, which is enough because one message is sent for each
    // catcher.
    struct Catch : IMChatDelegate {
      void didReceiveMessage(const IMMessagePtr& m) override { last = m; }
      IMMessagePtr last;
    };
    auto catcher = std::make_shared<Catch>();
    client->addDelegate(catcher);
    // The recipient is whoever is logged in, so login() must have run before; without a name in
    // the login info the message would be addressed to an empty one. The delegate is already
    // registered at this point, as the delivery happens during the settling that follows.
    service->peer(kPeer)->send(client->loginInfo().value("username", ""), body, ext);
    settle(0.2);
    client->removeDelegate(catcher.get());
    // EXPECT is used because ASSERT needs a function returning void. On a failed delivery the
    // caller therefore gets a null pointer and must not count on the test having stopped.
    EXPECT_TRUE(catcher->last);
    return catcher->last;
  }

  static std::shared_ptr<UserModel> user(
      std::initializer_list<std::pair<std::string, std::string>> fields) {
    // Builds an account from key and value pairs. The user name is set in any case, a key outside
    // the list below is silently ignored, and a field that isn't named is never set, which lets a
    // test tell an absent field from an empty one such as {"qq", ""}.
    auto u = UserModel::model();
    u->setUserName(std::string("13800138000"));
    for (const auto& [key, value] : fields) {
      if (key == "realName") u->setRealName(value);
      if (key == "schoolName") u->setSchoolName(value);
      if (key == "qq") u->setQq(value);
      if (key == "nickName") u->setNickName(value);
      if (key == "phoneNumber") u->setPhoneNumber(value);
      if (key == "weixin") u->setWeixin(value);
      if (key == "avatarUrl") u->setAvatarUrl(value);
    }
    return u;
  }

  // The store test replaces this with a newly made client halfway through, so helpers must go
  // through the member and not keep a copy of their own.
  std::shared_ptr<InstantMessagingClient> client;
  std::shared_ptr<im::IMService> service;
};

}  // namespace

// --- texts and faces -----------------------------------------------------------

TEST(ChatTextsTest, KeysReadTheirTextsAndFormatsFillInOrder) {
  // The table is replaced with two known entries. The numbered placeholders take the arguments by
  // position, and a key missing from the table comes back as itself, as "location.ongoning" does.
  // Passing nullptr afterwards drops the replacement, which the last loop depends on.
  platform::setLocalizedStringsForTesting(
      json{{"chatroom.join", "%1$@ 加入了 %2$@"}, {"error.palyFail", "播放失败"}});
  EXPECT_EQ(chat::text::localizedFormat(chat::text::kChatroomJoin, "alice", "room9"),
            "alice 加入了 room9");
  EXPECT_EQ(chat::text::localized(chat::text::kErrorPalyFail), "播放失败");
  EXPECT_EQ(chat::text::localized(chat::text::kLocationOngoing), "location.ongoning");
  platform::setLocalizedStringsForTesting(nullptr);
  // The shipped table has a text for every key.
  for (auto key : {chat::text::kRecordUpCancel, chat::text::kForbiddenWords,
                   chat::text::kErrorInitRecorderFail, chat::text::kChatroomLeave}) {
    // Since a key without a text is returned unchanged, a result that differs from the key shows
    // that a text was found.
    EXPECT_NE(chat::text::localized(key), key);
  }
}

TEST(EmojiTest, ConversionsFollowTheFaceTable) {
  // Two faces that have a code, "[):]" for the first and "[:D]" for the second, and one without,
  // which must pass through both directions untouched.
  const std::string smile = Emoji::emojiWithCode(0x1F60A), grin = Emoji::emojiWithCode(0x1F603);
  const std::string other = Emoji::emojiWithCode(0x1F600);
  struct Case {
    std::string in;
    std::string sent;   // faces to codes
    std::string shown;  // codes to faces
  };
  // Each input goes through both conversions separately. Codes are matched with their case, so
  // "[:d]" stays; in "[[:D]]" only the inner code is replaced and the outer brackets remain around
  // the face; two codes side by side are both found.
  const Case cases[] = {
      {"好" + smile + "的" + smile, "好[):]的[):]", "好" + smile + "的" + smile},
      {"[:D]", "[:D]", grin},
      {"[:d]", "[:d]", "[:d]"},
      {"[[:D]]", "[[:D]]", "[" + grin + "]"},
      {other, other, other},
      {"[({)][(})]", "[({)][(})]", Emoji::emojiWithCode(0x1F60D) + Emoji::emojiWithCode(0x1F61A)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(c.in), c.sent) << c.in;
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(c.in), c.shown) << c.in;
  }
  // The conversion takes any JSON value and gives an empty text for whatever isn't a string: null,
  // a number, and also an array, even though this one holds a valid code.
  for (const json& value : {json(""), json(), json(42), json::array({"[:D]"})}) {
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(value), "") << value;
  }
  // Every face goes out as its code and comes back.
  const auto faces = EmojiEmoticons::allEmoticons();
  ASSERT_EQ(faces.size(), 35u);
  // The faces are joined without separators, so the round trip also shows that neighbouring codes
  // don't run into each other when they are read back.
  std::string all;
  for (const auto& face : faces) all += face;
  EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(
                ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(all)),
            all);
}

TEST(EmojiTest, CodePointsEncodeAsUTF8) {
  // The cases cover each encoded length from one to four bytes. For 0x4E2D the bits split into
  // 0100, 111000 and 101101, giving E4 B8 AD. A surrogate (0xD800) and a value past 0x10FFFF can't
  // be encoded and become the replacement character, EF BF BD.
  const std::pair<char32_t, std::string> cases[] = {
      {0x1F60A, "F09F988A"}, {0x41, "41"},           {0xE9, "C3A9"},     {0x4E2D, "E4B8AD"},
      {0x40000, "F1808080"}, {0x10FFFF, "F48FBFBF"}, {0xD800, "EFBFBD"}, {0x110000, "EFBFBD"},
  };
  for (const auto& [code, bytes] : cases) {
    EXPECT_EQ(hex(Emoji::emojiWithCode(code)), bytes)
        << std::hex << static_cast<std::uint32_t>(code);
  }
  EXPECT_EQ(Emoji::allEmoji()[34], Emoji::emojiWithCode(0x1F44D));
}

TEST(EmojiTest, TheEmoticonsBlockIsNamedCharacterByCharacter) {
  // The block without its five gesture-less gaps, in order, each name once.
  const auto& block = EmojiEmoticons::kEmoticonsBlock;
  // The range 0x1F600 to 0x1F64F has 80 code points. The loop below skips the four from 0x1F641 to
  // 0x1F644, which leaves 65 before the gap and 11 after it, 76 together.
  ASSERT_EQ(block.size(), 76u);
  std::set<std::string_view> names;
  char32_t expected = 0x1F600;
  for (const auto& character : block) {
    if (expected == 0x1F641) expected = 0x1F645;
    // The expected value advances inside the check, which is fine because the macro evaluates its
    // arguments once. It ends one past the last code point, so the check after the loop would
    // notice a block that stops early.
    EXPECT_EQ(character.codePoint, expected++) << character.name;
    EXPECT_TRUE(names.insert(character.name).second) << character.name;
    EXPECT_EQ(EmojiEmoticons::emoticonNamed(character.name),
              Emoji::emojiWithCode(character.codePoint));
  }
  EXPECT_EQ(expected, 0x1F650u);
  // The named methods and the look-up agree with the Unicode names.
  EXPECT_EQ(hex(EmojiEmoticons::grinningFace()), "F09F9880");
  EXPECT_EQ(EmojiEmoticons::faceWithTearsOfJoy(), Emoji::emojiWithCode(0x1F602));
  EXPECT_EQ(EmojiEmoticons::wearyCatFace(), Emoji::emojiWithCode(0x1F640));
  EXPECT_EQ(EmojiEmoticons::faceWithNoGoodGesture(), Emoji::emojiWithCode(0x1F645));
  EXPECT_EQ(EmojiEmoticons::personWithFoldedHands(), Emoji::emojiWithCode(0x1F64F));
  EXPECT_EQ(EmojiEmoticons::emoticonNamed("smilingFaceWithSmilingEyes"),
            EmojiEmoticons::allEmoticons()[0]);
  // The look-up is exact, with case: the names begin with a small letter, and a name that isn't
  // found gives an empty text rather than an error.
  EXPECT_EQ(EmojiEmoticons::emoticonNamed("GrinningFace"), "");
  EXPECT_EQ(EmojiEmoticons::emoticonNamed(""), "");
}

// --- rows -----------------------------------------------------------------------

TEST_F(ChatCoreTest, AReceivedVoiceGetsItsPlayedMarkStoredOnce) {
  login("13800138000");
  // The body carries no extension, so a mark found on the message later can only have come from
  // modelling it. The duration of 3.7 is there to show that the row cuts it down to whole seconds,
  // 3, and does not round to 4.
  auto message = received(bodyOf(IMBodyData::Voice, [&](im::IMBodyData& d) {
    d.remotePath = "http://x/v.amr";
    d.duration = 3.7;
  }));
  EXPECT_FALSE(message->ext());
  auto model = MessageModelManager::modelWithMessage(message);
  EXPECT_FALSE(model->isSender);
  EXPECT_FALSE(model->isPlayed);
  EXPECT_EQ(model->time, 3);
  EXPECT_EQ(model->remotePath, "http://x/v.amr");
  EXPECT_EQ(model->chatVoice, message->bodies()[0]);
  ASSERT_TRUE(message->ext());
  EXPECT_EQ(*message->ext(), (json{{"isPlayed", false}}));
  // Taken after the first modelling as the baseline. Modelling has a side effect on the message,
  // and rows are built again and again, so a second pass must leave the extension as it is.
  const auto firstExt = message->ext();
  MessageModelManager::modelWithMessage(message);
  EXPECT_EQ(message->ext(), firstExt) << "modelled again, nothing is stored again";

  // It is in the store: a new client over the same home reads it.
  const auto id = message->messageId();
  // Only the id is kept. Both objects are released and the shared client is ended, so what is
  // found afterwards has been read by the new client and is not the message from before.
  message.reset();
  model.reset();
  platform::endSharedObjectForTesting<InstantMessagingClient>();
  client = InstantMessagingClient::shared();
  bool in = false;
  // The account is still known to the service, which lives on, so this logs in directly; the
  // login() helper would register the name a second time.
  client->asyncLogin("13800138000", "246810", [&](auto&, auto&) { in = true; });
  ASSERT_TRUE(awaitLogin(in));
  settle();
  auto stored = client->conversationForChatter(kPeer, 0)->latestMessage();
  ASSERT_TRUE(stored && stored->ext());
  EXPECT_EQ(stored->messageId(), id);
  EXPECT_EQ(*stored->ext(), (json{{"isPlayed", false}}));
}

TEST_F(ChatCoreTest, OwnAndReceivedRowsFollowTheirSender) {
  login("13800138000");
  // The current user is set before anything is sent or modelled, because both the visitor
  // extension and the picture on own rows are taken from it.
  UserManager::sharedUserManager()->setCurrentLoginUser(
      user({{"realName", "张三"}, {"avatarUrl", "http://127.0.0.1/avatar.png"}}));

  // An own voice with the visitor extension is not played and keeps its extension.
  const auto visitor = ChatSendHelper::currentVisitorExtension();
  auto voice = ChatSendHelper::sendVoice({"/tmp/a.amr", "audio", 2}, kPeer, 0, false, visitor);
  auto model = MessageModelManager::modelWithMessage(voice);
  EXPECT_TRUE(model->isSender);
  EXPECT_FALSE(model->isPlayed);
  EXPECT_EQ(*voice->ext(), *visitor);
  ASSERT_TRUE(model->headImageURL);
  EXPECT_EQ(model->headImageURL->absoluteString(), "http://127.0.0.1/avatar.png");

  // Own picture: the local thumbnail is the picture; received: an address instead.
  auto own =
      ChatSendHelper::sendImageMessageWithImage(blankPicture(300, 200), kPeer, 0, false, visitor);
  auto ownModel = MessageModelManager::modelWithMessage(own);
  EXPECT_TRUE(ownModel->image);
  EXPECT_TRUE(ownModel->thumbnailImage);
  EXPECT_FALSE(ownModel->imageRemoteURL);
  EXPECT_EQ(ownModel->size.width, 300);
  // The received picture brings an address and a size but no image data, so the row has no image
  // and reports 480 as its height from the body. The account's avatar belongs to own rows and must
  // not appear here.
  auto theirs = received(bodyOf(IMBodyData::Image, [&](im::IMBodyData& d) {
    d.remotePath = "http://127.0.0.1/p.jpg";
    d.size = im::IMSize{640, 480};
  }));
  auto theirModel = MessageModelManager::modelWithMessage(theirs);
  EXPECT_FALSE(theirModel->image);
  EXPECT_FALSE(theirModel->headImageURL);
  ASSERT_TRUE(theirModel->imageRemoteURL);
  EXPECT_EQ(theirModel->imageRemoteURL->absoluteString(), "http://127.0.0.1/p.jpg");
  EXPECT_EQ(theirModel->size.height, 480);

  // Texts come back with their faces; the message keeps the codes.
  auto text = received(bodyOf(IMBodyData::Text, [&](im::IMBodyData& d) { d.text = "好的[:D]"; }));
  EXPECT_EQ(MessageModelManager::modelWithMessage(text)->content,
            "好的" + Emoji::emojiWithCode(0x1F603));
  EXPECT_EQ(text->bodies()[0]->data().text, "好的[:D]");

  // A received message's face is the agent its extension names; an own
  // one's extension (a visitor's, say) never gives it one.
  EXPECT_EQ(MessageModelManager::modelWithMessage(text)->headImageName, "");
  // The extension is put on the message that was already modelled; a new row picks it up, since
  // the agent's face is read at modelling time.
  text->setExt(
      nlohmann::json{{"chatKefuImg", "qvn_service_icon2Custom.png"}, {"vq_robot_message", true}});
  EXPECT_EQ(MessageModelManager::modelWithMessage(text)->headImageName,
            "qvn_service_icon2Custom.png");
  voice->setExt(nlohmann::json{{"chatKefuImg", "qvn_service_icon2Custom.png"}});
  EXPECT_EQ(MessageModelManager::modelWithMessage(voice)->headImageName, "");

  // In a group the sender is the group sender's name.
  struct Case {
    int chatType;
    std::string from, groupSender;
    bool isSender;
  };
  // The login name is 13800138000. For chat types 1 and 2 the group sender decides: "bob" makes
  // the row someone else's although the message comes from the login name. For type 0 the group
  // sender is ignored and `from` decides, so the same pair gives an own row.
  for (const Case& c :
       {Case{1, "group1", "13800138000", true}, Case{1, "13800138000", "bob", false},
        Case{0, "13800138000", "bob", true}, Case{2, "room", "13800138000", true}}) {
    auto m = im::IMMessage::make("group1", {im::IMMessageBody::text("x")});
    m->setRouting("g", c.from, "group1", "group1", 1);
    m->setChatType(c.chatType);
    im::IMMessageTestApi::setGroupSenderName(*m, c.groupSender);
    auto row = MessageModelManager::modelWithMessage(m);
    EXPECT_EQ(row->isSender, c.isSender) << c.chatType << " " << c.from;
    // The shown name follows the same choice: any chat type but 0 takes the group sender, type 0
    // takes `from`.
    EXPECT_EQ(row->username, c.chatType ? c.groupSender : c.from);
    EXPECT_EQ(row->messageType, c.chatType);
  }
}

TEST_F(ChatCoreTest, MessagesCarryTheVisitorExtensionOfTheirKind) {
  struct Case {
    std::shared_ptr<UserModel> user;
    json visitor;
  };
  // Pairs of account and expected visitor fields, showing the renaming: realName becomes trueName,
  // schoolName becomes companyName, nickName becomes userNickname, phoneNumber becomes phone. The
  // empty qq is left out, and so is the user name that user() sets. No account still gives the
  // wrapper, with an empty visitor inside.
  const Case cases[] = {
      {user({{"realName", "张三"}, {"schoolName", "北华理工大学"}}),
       {{"trueName", "张三"}, {"companyName", "北华理工大学"}}},
      {user({{"qq", ""}, {"nickName", "小张"}, {"phoneNumber", "13800138000"}, {"weixin", "zs"}}),
       {{"userNickname", "小张"}, {"phone", "13800138000"}, {"weixin", "zs"}}},
      {nullptr, json::object()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChatSendHelper::visitorExtension(c.user.get()),
              (json{{"weichat", {{"visitor", c.visitor}}}}));
  }

  login("13800138000");
  UserManager::sharedUserManager()->setCurrentLoginUser(cases[0].user);
  const auto ext = ChatSendHelper::currentVisitorExtension();
  auto text = ChatSendHelper::sendTextMessageWithString(Emoji::emojiWithCode(0x1F60A) + "在吗",
                                                        kPeer, 0, false, ext);
  EXPECT_EQ(text->bodies()[0]->data().text, "[):]在吗");
  EXPECT_EQ(*text->ext(), (json{{"weichat", {{"visitor", cases[0].visitor}}}}));
  EXPECT_FALSE(text->isEncrypted());
  // Has to be checked before the loop is advanced; the settling at the end of the test is what
  // turns sent messages into delivered ones.
  EXPECT_EQ(text->deliveryState(), im::kDeliveryPending);

  auto picture =
      ChatSendHelper::sendImageMessageWithImage(blankPicture(40, 40), kPeer, 0, false, ext);
  const auto data = picture->bodies()[0]->data();
  EXPECT_EQ(data.compressionQuality, 0.6);
  EXPECT_EQ(data.displayName, "image");
  EXPECT_EQ(data.thumbnailSize.width, 40) << "the client's own thumbnail of a small picture";

  // A null extension leaves the message without any. That differs from a missing account, for
  // which visitorExtension() still returns an object.
  auto video = ChatSendHelper::sendVideo({"/tmp/v.mp4", "video.mp4", 3}, kPeer, 0, false, nullptr);
  auto location =
      ChatSendHelper::sendLocationLatitude(39.9, 116.3, "图书馆", kPeer, 0, false, nullptr);
  EXPECT_FALSE(video->ext());
  EXPECT_FALSE(location->ext());
  EXPECT_EQ(location->bodies()[0]->data().address, "图书馆");

  // The helper checks nothing: an empty text goes to the client as it is.
  auto empty = ChatSendHelper::sendTextMessageWithString("", kPeer, 0, false, ext);
  settle();
  EXPECT_EQ(empty->deliveryState(), im::kDeliveryDelivered);
}

TEST_F(ChatCoreTest, TheGroupFlagTwinsSendAsTheirChatType) {
  login("13800138000");
  const auto ext = ChatSendHelper::currentVisitorExtension();
  for (const bool group : {false, true}) {
    // The flag is passed as a bool, which selects the overload taking a group flag; the other
    // tests pass the integer 0 and so select the one taking a chat type. Changing the variable's
    // type would change which function is tested.
    const int type = group ? im::kChatTypeGroup : im::kChatTypeChat;
    // The order matters to the checks below, which pick the text as 0, the voice as 2 and the
    // location as 4.
    const ChatSendHelper::MessagePtr sent[] = {
        ChatSendHelper::sendTextMessageWithString(Emoji::emojiWithCode(0x1F603), kPeer, group,
                                                  false, ext),
        ChatSendHelper::sendImageMessageWithImage(blankPicture(8, 8), kPeer, group, false, ext),
        ChatSendHelper::sendVoice({"/tmp/a.amr", "audio", 2}, kPeer, group, false, ext),
        ChatSendHelper::sendVideo({"/tmp/v.mp4", "video.mp4", 3}, kPeer, group, false, nullptr),
        ChatSendHelper::sendLocationLatitude(39.9, 116.3, "图书馆", kPeer, group, false, nullptr),
    };
    for (const auto& message : sent) {
      ASSERT_TRUE(message);
      EXPECT_EQ(message->chatType(), type) << group;
      EXPECT_EQ(message->to(), kPeer);
    }
    EXPECT_EQ(sent[0]->bodies()[0]->data().text, "[:D]") << "the twin forwards to the builder";
    EXPECT_EQ(*sent[2]->ext(), *ext);
    EXPECT_FALSE(sent[4]->ext());
  }
}

// --- robots and profiles ---------------------------------------------------------

TEST_F(ChatCoreTest, RobotMenusRenderAsText) {
  // An empty optional and an empty text mean different things in `content`: no value is a menu
  // that can't be rendered for want of a title, while "" is a message that isn't a menu.
  struct Case {
    json ext;
    bool menu;
    std::optional<std::string> content;
    std::string digest;
  };
  // The inner list stays a JSON array because its elements are plain strings; a braced list of key
  // and value pairs would have become an object.
  const json choice = {{"title", "T"}, {"list", {"a", "b"}}};
  // The marker counts by being present, whatever its value: 1, null and true all qualify. A choice
  // is needed as well. The content is the title followed by one line for each entry, "T\na\nb",
  // and just the title when the list is empty or absent.
  const Case cases[] = {
      {{{"vq_robot_message", 1}, {"msgtype", {{"choice", choice}}}}, true, "T\na\nb", "T"},
      {{{"vq_robot_message", nullptr},
        {"msgtype", {{"choice", {{"title", "T"}, {"list", json::array()}}}}}},
       true,
       "T",
       "T"},
      {{{"vq_robot_message", true}, {"msgtype", {{"choice", {{"title", "T"}}}}}}, true, "T", "T"},
      {{{"vq_robot_message", true}, {"msgtype", {{"choice", {{"list", {"a"}}}}}}},
       true,
       std::nullopt,
       ""},
      {{{"msgtype", {{"choice", choice}}}}, false, "", ""},
      {{{"vq_robot_message", true}, {"msgtype", json::object()}}, false, "", ""},
      {json(), false, "", ""},
  };
  for (const auto& c : cases) {
    auto m = im::IMMessage::make("x", {im::IMMessageBody::text("")});
    // The null case leaves the message without an extension at all, instead of giving it one that
    // holds null.
    if (!c.ext.is_null()) m->setExt(c.ext);
    EXPECT_EQ(RobotManager::isRobotMenuMessage(*m), c.menu) << c.ext;
    EXPECT_EQ(RobotManager::getRobotMenuMessageContent(*m), c.content) << c.ext;
    EXPECT_EQ(RobotManager::getRobotMenuMessageDigest(*m), c.digest) << c.ext;
  }
}

TEST_F(ChatCoreTest, TheRobotCacheFillsFromTheClientAndProfilesAreNeverStored) {
  auto robots = RobotManager::sharedInstance();
  // This miss must not be remembered: once the service knows the robot, the next look-up has to
  // find it. Names are compared without regard to case.
  EXPECT_FALSE(robots->isRobotWithUsername("KEFU1001"));
  service->installPeerScript(json{{"peer", kPeer}, {"nickname", "小薇"}, {"robot", true}});
  EXPECT_TRUE(robots->isRobotWithUsername("KeFu1001"));
  EXPECT_EQ(robots->getRobotNickWithUsername("kefu1001"), "小薇");
  // Adding an empty list must not wipe what is already known. A name that is no robot's is given
  // back as its own nickname.
  robots->addRobotsToMemory({});
  EXPECT_EQ(robots->getRobotNickWithUsername("KEFU1001"), "小薇");
  EXPECT_EQ(robots->getRobotNickWithUsername("other"), "other");

  auto profiles = UserProfileManager::sharedInstance();
  EXPECT_EQ(profiles->getUserProfileByUsername(kPeer), nullptr);
  EXPECT_EQ(profiles->getNickNameWithUsername(kPeer), kPeer);
  bool loaded = false;
  // The completion runs before the call returns, as the result is checked without advancing the
  // loop.
  profiles->loadUserProfileInBackgroundWithBuddy({}, true, [&](bool ok, auto&) { loaded = ok; });
  EXPECT_TRUE(loaded);
  auto label = UIView::make<UILabel>(CGRect{});
  setTextWithUsername(*label, "kefu1001");
  EXPECT_EQ(label->text(), "kefu1001");
}

// --- read manager -----------------------------------------------------------------

TEST_F(ChatCoreTest, OneVoicePlaysAtATimeAndItsFirstPlayIsStored) {
  login("13800138000");
  int stops = 0;
  MessageReadManager::setStopPlayingHook([&] { ++stops; });
  auto manager = MessageReadManager::defaultManager();
  auto first = MessageModelManager::modelWithMessage(
      received(bodyOf(IMBodyData::Voice, [&](im::IMBodyData& d) { d.duration = 2; })));
  auto second = MessageModelManager::modelWithMessage(
      received(bodyOf(IMBodyData::Voice, [&](im::IMBodyData& d) { d.duration = 4; })));
  auto text = MessageModelManager::modelWithMessage(
      received(bodyOf(IMBodyData::Text, [&](im::IMBodyData& d) { d.text = "hi"; })));

  // Raw pointers are enough to compare identity, because the three rows are held by the locals
  // above for the whole test.
  std::vector<std::pair<MessageModel*, MessageModel*>> heard;
  auto completion = [&](const std::shared_ptr<MessageModel>& previous,
                        const std::shared_ptr<MessageModel>& playing) {
    heard.emplace_back(previous.get(), playing.get());
  };
  // A row that isn't a voice is refused, and the completion isn't called, so the caller must go by
  // the return value.
  EXPECT_FALSE(manager->prepareMessageAudioModel(text, completion));
  EXPECT_TRUE(heard.empty());

  EXPECT_TRUE(manager->prepareMessageAudioModel(first, completion));
  EXPECT_TRUE(first->isPlaying);
  EXPECT_TRUE(first->isPlayed);
  EXPECT_EQ(*first->message->ext(), (json{{"isPlayed", true}}));
  // Taken after the first play has changed the mark from false to true, to compare with when the
  // same voice is played again.
  const auto storedOnce = first->message->ext();

  // Starting another voice takes over from the running one: the first row stops playing, and the
  // completion gets it as the previous one.
  EXPECT_TRUE(manager->prepareMessageAudioModel(second, completion));
  EXPECT_FALSE(first->isPlaying);
  EXPECT_TRUE(second->isPlaying);

  // Asking for the voice that is already playing turns it off. The result is false, the hook runs
  // and no current voice remains. The count of 1 also shows that the switch from the first to the
  // second did not call the hook.
  EXPECT_FALSE(manager->prepareMessageAudioModel(second, completion));
  EXPECT_FALSE(second->isPlaying);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(manager->audioMessageModel(), nullptr);

  EXPECT_TRUE(manager->prepareMessageAudioModel(first, completion));
  EXPECT_EQ(first->message->ext(), storedOnce) << "a second play stores nothing";
  // Stopping hands back the row that was playing, and null when there is none, so a second stop
  // does no harm.
  EXPECT_EQ(manager->stopMessageAudioModel(), first);
  EXPECT_FALSE(first->isPlaying);
  EXPECT_EQ(manager->stopMessageAudioModel(), nullptr);

  // One pair for each accepted request: start, switch, switch off, start again. The two explicit
  // stops add nothing, as they take no completion.
  const std::vector<std::pair<MessageModel*, MessageModel*>> expected = {
      {nullptr, first.get()},
      {first.get(), second.get()},
      {second.get(), nullptr},
      {nullptr, first.get()}};
  EXPECT_EQ(heard, expected);
}

TEST_F(ChatCoreTest, ThePhotoBrowserShowsTheLastPhotosAgainForAnEmptyList) {
  auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
  // The browser is presented from the window's root controller, so a visible window with a root
  // has to exist before the manager is asked to show anything.
  auto root = std::make_shared<UIViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto manager = MessageReadManager::defaultManager();

  // A ready image and an address may share one list; each becomes a page. Only the first is
  // checked for its picture, since the second would have to be loaded.
  manager->showBrowserWithImages(
      {blankPicture(10, 10), *NSURL::URLWithString("http://127.0.0.1:9/p.jpg")});
  settle();
  ASSERT_EQ(root->presentedViewController(), manager->photoNavigationController());
  auto browser = manager->photoBrowser();
  EXPECT_EQ(browser->pageCountForTesting(), 2u);
  EXPECT_TRUE(browser->pageForTesting(0)->image());
  // Two photos have the indices 0 and 1; the first index past the end gives null rather than
  // failing.
  EXPECT_EQ(manager->photoAtIndex(*browser, 2), nullptr);
  EXPECT_FALSE(browser->enableGrid);
  EXPECT_EQ(manager->photoNavigationController()->modalTransitionStyle(),
            UIModalTransitionStyle::CrossDissolve);

  // The browser must be off the screen before it is shown again. The empty list then leaves the
  // photos alone, so the same two pages come back.
  root->dismissViewControllerAnimated(false);
  manager->showBrowserWithImages({});
  settle();
  EXPECT_EQ(root->presentedViewController(), manager->photoNavigationController());
  EXPECT_EQ(browser->pageCountForTesting(), 2u);
  EXPECT_EQ(manager->photos().size(), 2u);
  root->dismissViewControllerAnimated(false);
}

TEST_F(ChatCoreTest, TheReadManagerIsMadeOnceFromTwoThreads) {
  std::shared_ptr<MessageReadManager> a, b;
  std::thread other([&] { a = MessageReadManager::defaultManager(); });
  b = MessageReadManager::defaultManager();
  // Joining before the comparison is required: the other thread writes `a`, and reading it earlier
  // would be a data race.
  other.join();
  EXPECT_EQ(a, b);
}

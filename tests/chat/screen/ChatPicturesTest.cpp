// The pictures the chat decodes ahead of its opening against the pictures
// its opening asks for.
#include <set>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "chat/ChatOpeningPictures.h"
#include "platform/graphics/UIImage.h"

namespace chat_screen_test {

namespace {

std::vector<std::string>& askedNames() {
  static std::vector<std::string> names;
  return names;
}

void noteAsked(const std::string& name) {
  askedNames().push_back(name);
}

}  // namespace

// Each picture decoded ahead is bundled, and of the bundled pictures the
// opening (a received and an own row) asks for, exactly those: none is
// decoded on the main thread for want of being listed, and none is listed
// for nothing.
TEST_F(ChatScreenTest, TheOpeningAsksForThePicturesDecodedAheadAndNoOthers) {
  store("您好，请问有什么可以帮您？", 120);
  store("校园卡充值没到账", 60, true);
  const std::set<std::string> listed(chat::kOpeningPictures.begin(), chat::kOpeningPictures.end());
  for (const auto& name : listed) EXPECT_TRUE(UIImage::imageNamed(name)) << name;

  chat::decodeOpeningPicturesAhead();
  askedNames().clear();
  UIImage::setNamedRequestObserver(&noteAsked);
  open();
  app->window()->layoutIfNeeded();
  UIImage::setNamedRequestObserver(nullptr);
  std::set<std::string> asked;
  for (const auto& name : askedNames()) {
    if (UIImage::imageNamed(name)) asked.insert(name);
  }
  EXPECT_EQ(asked, listed);
}

}  // namespace chat_screen_test

// The stored home grid and the new-version flag: seeding, the read's
// clean-up, add and delete by name, and archives that keep absent fields
// absent.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/TLHomePageItemModel.h"
#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

using json = nlohmann::json;
using Names = std::vector<std::string>;

// Tests write through saveHomePageItemList or straight into the defaults, then compare what
// readHomePageItemList returns with the archives left in the store. The two can differ, because a
// read may rewrite the store.
class HomeItemsTest : public testing::Test {
 protected:
  static UserManager& manager() { return *UserManager::sharedUserManager(); }
  // The default id is the same for each entry, so only the name tells entries apart.
  static std::shared_ptr<TLHomePageItemModel> item(const char* name, const char* id = "x") {
    return TLHomePageItemModel::itemWith(name, id, std::nullopt, "home_btn_more");
  }
  // An absent name becomes "-", so a nameless entry still takes its place in the list.
  static Names names(const TLHomePageItemList& items) {
    Names out;
    for (const auto& i : items) out.push_back(i->itemName().value_or("-"));
    return out;
  }
  // Returned by value, so a test can keep one reading and compare it with a later one.
  static json storedArchives() {
    return NSUserDefaults::standardUserDefaults().objectForKey(kHomePageListInfoDicsKey);
  }
  static Names storedNames() {
    Names out;
    for (const auto& archive : storedArchives()) {
      // The default covers a missing key only. An archive that is not an object, or a name that is
      // not text, makes value() throw, so this helper suits well-formed lists.
      out.push_back(archive.value("itemName", std::string("-")));
    }
    return out;
  }
  static void storeNames(const Names& list) {
    TLHomePageItemList items;
    for (const auto& name : list) items.push_back(item(name.c_str()));
    saveHomePageItemList(manager(), items);
  }
};

// Needs a store in which the list was never written: a stored empty list is shown as empty and is
// not seeded.
TEST_F(HomeItemsTest, FirstReadSeedsSixEntriesAndEndsWithAddMore) {
  const auto items = readHomePageItemList(manager());
  EXPECT_EQ(names(items),
            (Names{"洗浴", "宿舍报修", "侃吧", "公告", "校园地图", "rez", "添加更多"}));
  EXPECT_EQ(storedNames(), (Names{"洗浴", "宿舍报修", "侃吧", "公告", "校园地图", "rez"}));
  EXPECT_EQ(storedArchives()[2],
            json({{"itemName", "侃吧"}, {"itemId", "8"}, {"placeHolder", "home_btn_kanba"}}))
      << "no image address: the key is left out";
  const auto& more = items.back();
  EXPECT_EQ(more->itemId(), "kAddMoreType");
  EXPECT_EQ(more->placeHolder(), "home_btn_more");
  EXPECT_FALSE(more->itemImgUrl());

  // Saving what is shown stores it without "添加更多".
  saveHomePageItemList(manager(), items);
  EXPECT_EQ(storedNames().size(), 6u);
}

// Each case is read twice, since the first read may show one order and store another. With 洗浴,
// 跳蚤市场, 公告 stored, the first read shows 侃吧 in the flea market's place but stores it last, so the
// second read shows 洗浴, 公告, 侃吧.
TEST_F(HomeItemsTest, EachReadCleansTheStore) {
  struct Case {
    const char* name;
    Names stored;
    Names shown;  // before "添加更多"
    Names storedAfter;
  } cases[] = {
      {"an empty list is a list", {}, {}, {}},
      {"flea market becomes kanba, moved to the end",
       {"洗浴", "跳蚤市场", "公告"},
       {"洗浴", "侃吧", "公告"},
       {"洗浴", "公告", "侃吧"}},
      {"kanba stored before the flea market",
       {"侃吧", "公告", "跳蚤市场"},
       {"侃吧", "公告"},
       {"公告", "侃吧"}},
      {"kanba stored after the flea market",
       {"跳蚤市场", "公告", "侃吧"},
       {"侃吧", "公告"},
       {"公告", "侃吧"}},
      {"empty rooms are dropped", {"空教室", "公告"}, {"公告"}, {"公告"}},
  };
  for (const auto& c : cases) {
    storeNames(c.stored);
    Names expected = c.shown;
    expected.push_back("添加更多");
    EXPECT_EQ(names(readHomePageItemList(manager())), expected) << c.name;
    EXPECT_EQ(storedNames(), c.storedAfter) << c.name;
    EXPECT_EQ(names(readHomePageItemList(manager())),
              [&] {
                Names again = c.storedAfter;
                again.push_back("添加更多");
                return again;
              }())
        << c.name << ": the next read shows the store";
  }
}

TEST_F(HomeItemsTest, ArchivesThatDoNotRestoreAreSkipped) {
  // Written straight into the defaults to get past the model. The three elements that are not
  // objects are dropped; the two objects stay, even the one with a number for a name, and the
  // closing entry makes three.
  ASSERT_TRUE(NSUserDefaults::standardUserDefaults().setObject(
      kHomePageListInfoDicsKey,
      json::array(
          {"junk", 5, json::array(), {{"itemName", 7}, {"itemId", "9"}}, {{"itemName", "公告"}}})));
  const auto items = readHomePageItemList(manager());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[0]->itemName()) << "a name that is not text reads as absent";
  EXPECT_EQ(items[0]->itemId(), "9");
  EXPECT_EQ(names(items), (Names{"-", "公告", "添加更多"}));
}

TEST_F(HomeItemsTest, AddAndDeleteMatchByName) {
  storeNames({"洗浴", "公告", "校园地图"});
  // Shares only its name with the stored entry and has no id or placeholder, so the store shows
  // whether the old fields were replaced or merged.
  const auto renewed =
      TLHomePageItemModel::itemWith("洗浴", std::nullopt, "http://p/bath.png", std::nullopt);
  addItemToHomePage(manager(), renewed);
  // Adding a stored name removes the old entry and appends the new one: 洗浴 goes from first to last
  // and the count stays three.
  EXPECT_EQ(storedNames(), (Names{"公告", "校园地图", "洗浴"}));
  EXPECT_EQ(storedArchives().back(),
            json({{"itemName", "洗浴"}, {"itemImgUrl", "http://p/bath.png"}}))
      << "the new entry's fields, absent ones absent";

  const auto before = storedArchives();
  addItemToHomePage(manager(), nullptr);
  addItemToHomePage(manager(), TLHomePageItemModel::model());
  deleteItemToHomePage(manager(), item("就业指导"));
  deleteItemToHomePage(manager(), TLHomePageItemModel::model());
  EXPECT_EQ(storedArchives(), before);

  // The id differs from the stored "x", and the entry still goes.
  deleteItemToHomePage(manager(), item("公告", "another id"));
  EXPECT_EQ(storedNames(), (Names{"校园地图", "洗浴"}));
  deleteAllItem(manager());
  // The key stays, with an empty array. Were it removed, the next read would seed the six entries
  // again.
  EXPECT_EQ(storedArchives(), json::array());
}

TEST_F(HomeItemsTest, ArchiveKeepsAllFourFieldsAndAbsentOnesAbsent) {
  const auto full =
      TLHomePageItemModel::itemWith("公告", "kPublicype", "http://p/n.png", "home_btn_notice");
  const auto back = TLHomePageItemModel::initWithCoder(full->encodeWithCoder());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->itemName(), "公告");
  EXPECT_EQ(back->itemId(), "kPublicype");
  EXPECT_EQ(back->itemImgUrl(), "http://p/n.png");
  EXPECT_EQ(back->placeHolder(), "home_btn_notice");

  const auto empty = TLHomePageItemModel::model();
  EXPECT_EQ(empty->encodeWithCoder(), json::object());
  // An empty object restores to a model with its fields absent, while nullptr gives no model, so
  // callers can tell the two apart.
  const auto emptyBack = TLHomePageItemModel::initWithCoder(json::object());
  ASSERT_NE(emptyBack, nullptr);
  EXPECT_FALSE(emptyBack->itemName() || emptyBack->itemId() || emptyBack->itemImgUrl() ||
               emptyBack->placeHolder());
  EXPECT_EQ(TLHomePageItemModel::initWithCoder(nullptr), nullptr);
}

TEST_F(HomeItemsTest, NewVersionFlag) {
  EXPECT_FALSE(readVersionInfo(manager())) << "never written";
  saveVersionInfo(manager(), true);
  EXPECT_TRUE(readVersionInfo(manager()));
  saveVersionInfo(manager(), false);
  EXPECT_FALSE(readVersionInfo(manager()));
  // The raw value is checked too, because readVersionInfo gives false both for a stored false and
  // for a key never written.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey(kHasNewVersionKey), false);
}

}  // namespace

/*
 * Keeps the home grid as one JSON array of item archives in the user defaults, beside a separate
 * new-version flag. Adding and deleting read the array, build a new one and write it back whole,
 * so no copy of the list is held in memory between calls. Reading has side effects too: it may
 * seed the store, and it replaces or drops outdated entries through the same add and delete
 * functions that callers use.
 */
#include "account/UserManagerHomeItems.h"

#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "account/TLHomePageItemModel.h"
#include "account/UserManager.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

using Item = std::shared_ptr<TLHomePageItemModel>;

constexpr const char* kKanbaName = "侃吧";
constexpr const char* kFleaMarketName = "跳蚤市场";
constexpr const char* kEmptyRoomsName = "空教室";

NSUserDefaults& defaults() {
  return NSUserDefaults::standardUserDefaults();
}

Item kanbaItem() {
  return TLHomePageItemModel::itemWith(kKanbaName, "8", std::nullopt, "home_btn_kanba");
}

TLHomePageItemList seededItems() {
  return {
      TLHomePageItemModel::itemWith("洗浴", "kOneCardType", std::nullopt, "home_btn_bath"),
      TLHomePageItemModel::itemWith("宿舍报修", "kFaultPairType", std::nullopt, "home_btn_repair"),
      kanbaItem(),
      TLHomePageItemModel::itemWith("公告", "kPublicype", std::nullopt, "home_btn_notice"),
      TLHomePageItemModel::itemWith("校园地图", "kMapType", std::nullopt, "home_btn_map"),
      TLHomePageItemModel::itemWith("rez", "21", std::nullopt, "home_btn_elife"),
  };
}

Item addMoreItem() {
  return TLHomePageItemModel::itemWith(kAddMoreItemName, kAddMoreItemId, std::nullopt,
                                       "home_btn_more");
}

// Absent while nothing was ever stored (or what is stored is not a list).
std::optional<nlohmann::json> storedArchives() {
  nlohmann::json list = defaults().arrayForKey(kHomePageListInfoDicsKey);
  if (!list.is_array()) return std::nullopt;
  return list;
}

void storeArchives(const nlohmann::json& archives) {
  defaults().setObject(kHomePageListInfoDicsKey, archives);
  defaults().synchronize();
}

// An id alone is enough to pass, yet such an entry matches nothing by name: adding it twice stores
// it twice, and deleting it leaves the stored entries as they were.
bool unusable(const Item& item) {
  return !item || (!item->itemName() && !item->itemId());
}

// Names match only when both are present: an entry without a name stands
// for no other.
bool sameName(const Item& stored, const Item& item) {
  return stored && stored->itemName() && item->itemName() &&
         *stored->itemName() == *item->itemName();
}

// The stored archives without the first of `item`'s name; archives that do
// not restore are kept as they are.
nlohmann::json archivesWithout(const Item& item) {
  nlohmann::json kept = nlohmann::json::array();
  bool removed = false;
  for (const auto& archive : storedArchives().value_or(nlohmann::json::array())) {
    // Only the first match goes: taking A out of A, B, A leaves B, A.
    if (!removed && sameName(TLHomePageItemModel::initWithCoder(archive), item)) {
      removed = true;
      continue;
    }
    kept.push_back(archive);
  }
  return kept;
}

}  // namespace

TLHomePageItemList readHomePageItemList(UserManager& manager) {
  TLHomePageItemList result;
  // This is a copy of the store, so the deletes and adds below can rewrite the defaults without
  // disturbing the loop.
  const auto stored = storedArchives();
  if (!stored) {
    result = seededItems();
    saveHomePageItemList(manager, result);
  } else {
    // A name shows once per read even while the store briefly holds it
    // twice (a migrated "跳蚤市场" beside a stored "侃吧").
    std::set<std::string> shown;
    const auto show = [&](const Item& item) {
      // The insert reports false for a name already shown; entries without a name skip this test
      // and are all shown.
      if (item->itemName() && !shown.insert(*item->itemName()).second) return;
      result.push_back(item);
    };
    for (const auto& archive : *stored) {
      const auto item = TLHomePageItemModel::initWithCoder(archive);
      if (!item) continue;
      // A missing name becomes empty text, which equals neither of the two outdated names, so the
      // entry goes on to be shown.
      const std::string name = item->itemName().value_or("");
      if (name == kFleaMarketName) {
        deleteItemToHomePage(manager, item);
        const auto kanba = kanbaItem();
        // The replacement takes the old entry's place in this result but the last place in the
        // store: A, 跳蚤市场, B gives A, 侃吧, B now and A, B, 侃吧 at the next read.
        show(kanba);
        addItemToHomePage(manager, kanba);
      } else if (name == kEmptyRoomsName) {
        deleteItemToHomePage(manager, item);
      } else {
        show(item);
      }
    }
  }
  result.push_back(addMoreItem());
  return result;
}

void addItemToHomePage(UserManager&, const std::shared_ptr<TLHomePageItemModel>& item) {
  if (unusable(item)) return;
  nlohmann::json archives = archivesWithout(item);
  archives.push_back(item->encodeWithCoder());
  storeArchives(archives);
}

void deleteItemToHomePage(UserManager&, const std::shared_ptr<TLHomePageItemModel>& item) {
  if (unusable(item)) return;
  storeArchives(archivesWithout(item));
}

void deleteAllItem(UserManager&) {
  storeArchives(nlohmann::json::array());
}

void saveHomePageItemList(UserManager&, const TLHomePageItemList& items) {
  nlohmann::json archives = nlohmann::json::array();
  for (const auto& item : items) {
    // The closing entry is recognised by its id, not its name, so a list from readHomePageItemList
    // can be saved straight back.
    if (!item || item->itemId() == kAddMoreItemId) continue;
    archives.push_back(item->encodeWithCoder());
  }
  storeArchives(archives);
}

void saveVersionInfo(UserManager&, bool hasNewVersion) {
  defaults().setBool(kHasNewVersionKey, hasNewVersion);
  defaults().synchronize();
}

bool readVersionInfo(UserManager&) {
  return defaults().boolForKey(kHasNewVersionKey);
}

// UserManagerHomeItems: the user manager's stores of the home grid and of
// the new-version flag, kept in the user defaults ("kHomePageListInfoDics",
// "kHasNewVersion"); free functions on UserManager, receiver first.
//
// The grid list is seeded with six entries at the first read while nothing
// is stored; a stored empty list is a list and is not seeded again. Each read
// migrates a stored "跳蚤市场" to "侃吧" (moved to the end of the store),
// drops a stored "空教室", shows a name at most once, skips an archive that
// does not restore, and ends with "添加更多", which is never stored. Entries
// are matched by itemName. Logout leaves both stores as they are.
//
// Ownership: state lives in the user defaults. Thread: main.
#pragma once

#include <memory>
#include <vector>

class TLHomePageItemModel;
class UserManager;

inline constexpr const char* kHomePageListInfoDicsKey = "kHomePageListInfoDics";
inline constexpr const char* kHasNewVersionKey = "kHasNewVersion";

using TLHomePageItemList = std::vector<std::shared_ptr<TLHomePageItemModel>>;

// The stored entries, seeded and cleaned, followed by "添加更多".
TLHomePageItemList readHomePageItemList(UserManager& manager);
// Stores `item` at the end, replacing the stored entry of the same name.
// Nothing for none or an entry with neither name nor id.
void addItemToHomePage(UserManager& manager, const std::shared_ptr<TLHomePageItemModel>& item);
// Removes the first stored entry of the same name (same guard as adding).
void deleteItemToHomePage(UserManager& manager, const std::shared_ptr<TLHomePageItemModel>& item);
// Stores an empty list.
void deleteAllItem(UserManager& manager);
// Stores the list in its order, leaving out "添加更多".
void saveHomePageItemList(UserManager& manager, const TLHomePageItemList& items);

void saveVersionInfo(UserManager& manager, bool hasNewVersion);
// NO when never written.
bool readVersionInfo(UserManager& manager);

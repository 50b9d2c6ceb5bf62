/*
 * Fills gaps in the logged-in user's profile with values from a filed repair. missingFields picks
 * the sent values for which the current user holds nothing, and complete puts them into an update
 * request kept in pending_. Both delegate callbacks remove the request through take; after a
 * success its values are copied into the current user, after a failure they are dropped.
 */
#include "repairs/RepairProfileCompletion.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/UserInfoDAO.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/foundation/SharedObject.h"

namespace {

bool emptyText(const std::optional<std::string>& text) {
  return !text || text->empty();
}

}  // namespace

std::shared_ptr<RepairProfileCompletion> RepairProfileCompletion::shared() {
  static platform::SharedObject<RepairProfileCompletion> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

RepairProfileCompletion::Fields RepairProfileCompletion::missingFields(const Fields& sent) {
  Fields missing;
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return missing;
  // A value the form did not send stays unset here too, so complete neither sends nor marks that
  // field.
  if (emptyText(user->realName())) missing.realName = sent.realName;
  if (emptyText(user->phoneNumber())) missing.phoneNumber = sent.phoneNumber;
  if (emptyText(user->roomAddr())) missing.roomAddr = sent.roomAddr;
  if (emptyText(user->roomAddrNo())) missing.roomAddrNo = sent.roomAddrNo;
  return missing;
}

void RepairProfileCompletion::complete(const Fields& fields) {
  if (!fields.realName && !fields.phoneNumber && !fields.roomAddr && !fields.roomAddrNo) return;
  auto dao = std::make_shared<UserInfoDAO>();
  dao->setDelegate(weakSelf<RepairProfileCompletion>());
  dao->reloadData();
  if (fields.realName) {
    dao->setRealname(fields.realName);
    dao->setRealnameTag("1");
  }
  if (fields.phoneNumber) {
    dao->setPhone(fields.phoneNumber);
    dao->setPhoneTag("1");
  }
  if (fields.roomAddr) {
    dao->setRoomAddr(fields.roomAddr);
    dao->setRoomAddrTag("1");
  }
  if (fields.roomAddrNo) {
    dao->setRoomAddrNo(fields.roomAddrNo);
    dao->setRoomAddrNoTag("1");
  }
  // Listed before the send, because take looks here for the request a reply belongs to. The entry
  // also keeps the request alive after this method returns.
  pending_.push_back(dao);
  dao->updateUserInfo();
}

std::shared_ptr<UserInfoDAO> RepairProfileCompletion::take(TLBaseDAO& dao) {
  const auto found = std::find_if(pending_.begin(), pending_.end(),
                                  [&dao](const auto& held) { return held.get() == &dao; });
  if (found == pending_.end()) return nullptr;
  // Copied before the erase, which destroys the element found points to; the copy keeps the
  // request alive while didFinishDAO reads its fields.
  auto taken = *found;
  pending_.erase(found);
  return taken;
}

void RepairProfileCompletion::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  const auto done = take(dao);
  if (!done) return;
  auto manager = UserManager::sharedUserManager();
  const auto user = manager->currentLoginUser();
  if (!user) return;
  // A field that is empty in the request leaves the user's stored value as it is.
  if (!emptyText(done->realname())) user->setRealName(done->realname());
  if (!emptyText(done->phone())) user->setPhoneNumber(done->phone());
  if (!emptyText(done->roomAddr())) user->setRoomAddr(done->roomAddr());
  if (!emptyText(done->roomAddrNo())) user->setRoomAddrNo(done->roomAddrNo());
  manager->setCurrentLoginUser(user);
}

void RepairProfileCompletion::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  take(dao);
}

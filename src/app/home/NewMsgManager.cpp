/*
 * Works out the badge flags by comparing the server's counters with a stored baseline. Requests
 * for both areas go through one data-access object, made on first use; its report comes back here,
 * where the reply's area selects either the comparison or the comment count, and a notification
 * passes the result on. Comparing leaves an existing baseline alone: it moves only through
 * saveCounterFromReply(), so a counter that has risen goes on setting its flag with each good
 * reply until it is saved.
 */
#include "app/home/NewMsgManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/home/NewMsgDAO.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedObject.h"

std::shared_ptr<NewMsgManager> NewMsgManager::sharedNewMsgManager() {
  static platform::SharedObject<NewMsgManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

NewMsgManager::NewMsgManager() = default;
NewMsgManager::~NewMsgManager() = default;

void NewMsgManager::updateNewMsgState() {
  requestArea(kNewMsgAreaFirstPage);
}

void NewMsgManager::updateLeastPostCommentsNumber() {
  requestArea(kNewMsgAreaPersonPage);
}

void NewMsgManager::requestArea(const std::string& area) {
  if (!newMsgDAO_) {
    newMsgDAO_ = std::make_shared<NewMsgDAO>();
    newMsgDAO_->setDelegate(weakSelf<NewMsgManager>());
  }
  // The area must be set before getNewMsgList(), which copies it into the parameters and the
  // completion; a later change does not touch a request already under way.
  newMsgDAO_->setAreaStr(area);
  requestType_ = area;
  newMsgDAO_->getNewMsgList();
}

long long NewMsgManager::counterValue(const nlohmann::json& dic, std::string_view key) {
  return platform::json::integerValue(platform::json::objectForKey(dic, key));
}

void NewMsgManager::saveCounterFromReply(const nlohmann::json& reply, std::string_view key) {
  // With no value known there is nothing to copy: removing the stored
  // counter would make the badge show for any positive count next time.
  const auto* found = platform::json::find(reply, key);
  if (!found || found->is_null()) return;
  auto& defaults = NSUserDefaults::standardUserDefaults();
  // The whole dictionary is read, changed in one entry and written back, so the other counters
  // survive: with postFlag1 at 3 and noticeFlag at 1, saving a postFlag1 of 5 leaves noticeFlag at
  // 1.
  nlohmann::json stored = defaults.dictionaryForKey(kFirstPageNumberKey);
  if (!stored.is_object()) stored = nlohmann::json::object();
  stored[std::string(key)] = platform::json::withoutNulls(*found);
  defaults.setObject(kFirstPageNumberKey, stored);
  defaults.synchronize();
}

void NewMsgManager::handleFirstPageReply(const nlohmann::json& reply) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  const nlohmann::json stored = defaults.objectForKey(kFirstPageNumberKey);
  if (!stored.is_null()) {
    // The test is strict: a stored 3 against 5 gives true, against 3 or 2 false. A key missing
    // from the baseline counts as 0, so any positive count sets its flag.
    const auto isNewer = [&](const char* key) {
      return counterValue(stored, key) < counterValue(reply, key);
    };
    post1NewMsgState_ = isNewer(kPostFlag1Key);
    post2NewMsgState_ = isNewer(kPostFlag2Key);
    noticeNewMsgState_ = isNewer(kNoticeFlagKey);
    dAvozezovMsgState_ = isNewer(kDAvozeZovFlagKey);
  } else {
    // On this path nothing is compared, and the flags keep the values they had before the reply.
    defaults.setObject(kFirstPageNumberKey, platform::json::withoutNulls(reply));
    defaults.synchronize();
  }
  platform::log("new-message counters " + platform::json::dump(reply) + "; stored " +
                platform::json::dump(stored));
  NSNotificationCenter::defaultCenter().postNotificationName(kPost1NewMsgNotification, nullptr,
                                                             reply);
}

void NewMsgManager::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != newMsgDAO_.get()) return;
  const std::string& area = newMsgDAO_->replyArea();
  if (area == kNewMsgAreaFirstPage) {
    handleFirstPageReply(userInfo);
  } else if (area == kNewMsgAreaPersonPage) {
    const auto* found = platform::json::find(userInfo, kMyPostCommentFlagKey);
    const nlohmann::json count = found ? *found : nlohmann::json(nullptr);
    platform::log("comments on own posts: " + platform::json::dump(count));
    NSNotificationCenter::defaultCenter().postNotificationName(kPostCommentsUpdateNotification,
                                                               nullptr, count);
  }
}

void NewMsgManager::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != newMsgDAO_.get()) return;
  // Only the flags are reset. The stored baseline stays, so the next good home reply works them
  // out afresh.
  post1NewMsgState_ = false;
  post2NewMsgState_ = false;
  noticeNewMsgState_ = false;
  dAvozezovMsgState_ = false;
  NSNotificationCenter::defaultCenter().postNotificationName(kPost1NewMsgNotification, nullptr,
                                                             nullptr);
}

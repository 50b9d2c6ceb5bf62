// NewMsgManager: the new-content badges. It asks the server's counters of
// the home page's areas (talk board, job board, notices, goods shop) and of
// the personal page, compares the home counters with those stored on the
// device under "firstPageNumber", and announces the result:
// - kPost1NewMsgNotification after every "firstPage" reply and after every
//   failure of either area (all flags NO then);
// - kPostCommentsUpdateNotification after a good "personPage" reply.
// A notification's object is an NSObject, so the value the announcement
// carries (the "firstPage" reply; the "myPostCommentFlag" value) travels as
// its userInfo, and "none" is a null userInfo.
// The first good "firstPage" reply on a device becomes the stored baseline,
// with its nulls left out, since the defaults store holds no null. A flag is
// YES while the reply's counter is above the stored one (integer values; a
// text by its leading integer; absent or null as 0). The counters belong to
// the device: logout leaves them.
//
// Ownership: one shared instance made on first use (sharedNewMsgManager(), a
// platform::SharedObject). Thread: main.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"

class NewMsgDAO;

inline constexpr const char* kPost1NewMsgNotification = "TL_MSG_POST1_NEWMSG_Notification";
// Observed by the home page; nothing posts them.
inline constexpr const char* kPost2NewMsgNotification = "TL_MSG_POST2_NEWMSG_Notification";
inline constexpr const char* kNoticeNewMsgNotification = "TL_MSG_NOTICE_NEWMSG_Notification";
inline constexpr const char* kPostCommentsUpdateNotification = "PostComments_Notification_Update";

// The user-defaults key of the stored counters.
inline constexpr const char* kFirstPageNumberKey = "firstPageNumber";
inline constexpr const char* kNewMsgAreaFirstPage = "firstPage";
inline constexpr const char* kNewMsgAreaPersonPage = "personPage";
// The home counters and the entries they badge.
inline constexpr const char* kPostFlag1Key = "postFlag1";          // "侃吧"
inline constexpr const char* kPostFlag2Key = "postFlag2";          // "就业兼职", "就业指导"
inline constexpr const char* kNoticeFlagKey = "noticeFlag";        // "公告"
inline constexpr const char* kDAvozeZovFlagKey = "dAvozeZovFlag";  // "rez"
inline constexpr const char* kMyPostCommentFlagKey = "myPostCommentFlag";

class NewMsgManager : public NSObject, public DAODelegate {
 public:
  static std::shared_ptr<NewMsgManager> sharedNewMsgManager();

  NewMsgManager();
  ~NewMsgManager() override;

  // Asks the home counters ("firstPage").
  void updateNewMsgState();
  // Asks the personal page's comment count ("personPage").
  void updateLeastPostCommentsNumber();

  bool post1NewMsgState() const { return post1NewMsgState_; }
  void setPost1NewMsgState(bool v) { post1NewMsgState_ = v; }
  bool post2NewMsgState() const { return post2NewMsgState_; }
  void setPost2NewMsgState(bool v) { post2NewMsgState_ = v; }
  bool noticeNewMsgState() const { return noticeNewMsgState_; }
  void setNoticeNewMsgState(bool v) { noticeNewMsgState_ = v; }
  bool dAvozezovMsgState() const { return dAvozezovMsgState_; }
  void setDAvozezovMsgState(bool v) { dAvozezovMsgState_ = v; }
  // The area of the latest request.
  const std::string& requestType() const { return requestType_; }

  // Copies the counter `key` of a "firstPage" reply into the stored
  // counters, as the home page does when an entry is opened. With no reply,
  // or the counter absent or null there, the stored counters stay exactly as
  // they are (the dictionary is not created either).
  static void saveCounterFromReply(const nlohmann::json& reply, std::string_view key);
  // A counter's integer value: a number as is (reals cut), a text by its
  // leading integer, anything else (absent, null) 0.
  static long long counterValue(const nlohmann::json& dic, std::string_view key);

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void requestArea(const std::string& area);
  void handleFirstPageReply(const nlohmann::json& reply);

  std::shared_ptr<NewMsgDAO> newMsgDAO_;
  bool post1NewMsgState_ = false;
  bool post2NewMsgState_ = false;
  bool noticeNewMsgState_ = false;
  bool dAvozezovMsgState_ = false;
  std::string requestType_;
};

// ZanDAO: likes or unlikes a post ("supportPost") with a spinner HUD over
// the key window while the call runs. The reply names no post, so the
// list reads the id and flag of the call a report answers (repliedId(),
// repliedFlag()) to apply it to that post wherever it now stands.
//
// Ownership: shared, owned by a post list, its delegate (held weakly).
// Thread: main.
#pragma once

#include <cstdint>
#include <string>

#include "forum/PostCallDAO.h"

inline constexpr const char* kSupportPostFunctionId = "supportPost";
inline constexpr const char* kSupportPostLocation = "talk_supportPost$value$";

class ZanDAO : public PostCallDAO {
 public:
  static constexpr const char* kLike = "1";
  static constexpr const char* kUnlike = "2";

  std::int64_t Zanid() const { return zanId_; }
  void setZanid(std::int64_t id) { zanId_ = id; }
  // "1" like, "2" unlike.
  const std::string& Zanflag() const { return zanFlag_; }
  void setZanflag(std::string flag) { zanFlag_ = std::move(flag); }
  // Sent as "supportNum"; 0 unless set.
  std::int64_t ZanSupportNum() const { return zanSupportNum_; }
  void setZanSupportNum(std::int64_t n) { zanSupportNum_ = n; }

  void getZanDao();
  // While a report runs: the post and flag of the call it answers.
  std::int64_t repliedId() const;
  std::string repliedFlag() const;

 private:
  std::int64_t zanId_ = 0;
  std::string zanFlag_ = kLike;
  std::int64_t zanSupportNum_ = 0;
};

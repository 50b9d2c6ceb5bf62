// RepairProfileCompletion: fills the empty fields of the user's profile
// after a repair was filed ("updateUserInfo" with only those fields marked
// changed), and once the server accepts them, writes them into the stored
// current user. It is shared and outlives the form, which pops at once, so
// the stored user follows whether or not the form still exists; with
// nobody logged in by then nothing changes locally.
//
// Ownership: one shared instance (a platform::SharedObject) that owns the
// profile requests under way and is their delegate. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class UserInfoDAO;

class RepairProfileCompletion : public NSObject, public DAODelegate {
 public:
  struct Fields {
    std::optional<std::string> realName, phoneNumber, roomAddr, roomAddrNo;
  };

  static std::shared_ptr<RepairProfileCompletion> shared();

  // The values the current user lacks, from what the form was sent with;
  // nothing when the profile lacks none or nobody is logged in.
  static Fields missingFields(const Fields& sent);
  // Sends the fields given (each marked changed); nothing for none.
  void complete(const Fields& fields);

  std::size_t pendingForTesting() const { return pending_.size(); }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  std::shared_ptr<UserInfoDAO> take(TLBaseDAO& dao);

  std::vector<std::shared_ptr<UserInfoDAO>> pending_;
};

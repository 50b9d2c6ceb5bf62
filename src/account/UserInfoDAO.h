// UserInfoDAO: "updateUserInfo", one call for every change of the user's
// record: the profile fields, the login password (old and new hashes) and
// the mobile number (with a verification code). Each value travels with a
// tag, "1" changed or "0" unchanged; callers call reloadData() first, which
// makes every value the empty text and every tag "0", then set the pairs
// they change.
//
// Reports: a finish with the reply; a refusal with {"errorMsg": text},
// the empty text when neither the code table nor the server has one;
// another "code" without user info; a transfer error with {"NetError": YES}.
//
// Ownership: shared, owned by its screen, its delegate (held weakly); going
// away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kUpdateUserInfoFunctionId = "updateUserInfo";
// What "location" carries when no location tag was set.
inline constexpr const char* kNoLocationTag = "";

class UserInfoDAO : public TLBaseDAO {
 public:
  using Text = std::optional<std::string>;

  UserInfoDAO();
  ~UserInfoDAO() override;

  // Every value the empty text, every tag "0", gender 0; the location tag
  // stays.
  void reloadData() override;
  // Sends the 25 values in their order (an absent value ends the list),
  // then "location".
  void updateUserInfo();
  void cancel() override;

  // The parameters updateUserInfo() sends.
  nlohmann::json params() const;

  const Text& pin() const { return pin_; }
  void setPin(Text v) { pin_ = std::move(v); }
  const Text& randomCode() const { return randomCode_; }
  void setRandomCode(Text v) { randomCode_ = std::move(v); }
  const Text& oldPassword() const { return oldPassword_; }
  void setOldPassword(Text v) { oldPassword_ = std::move(v); }
  const Text& newerPassword() const { return newerPassword_; }
  void setNewerPassword(Text v) { newerPassword_ = std::move(v); }
  const Text& phone() const { return phone_; }
  void setPhone(Text v) { phone_ = std::move(v); }
  const Text& studentId() const { return studentId_; }
  void setStudentId(Text v) { studentId_ = std::move(v); }
  const Text& avatarUrl() const { return avatarUrl_; }
  void setAvatarUrl(Text v) { avatarUrl_ = std::move(v); }
  const Text& nickname() const { return nickname_; }
  void setNickname(Text v) { nickname_ = std::move(v); }
  const Text& realname() const { return realname_; }
  void setRealname(Text v) { realname_ = std::move(v); }
  const Text& roomAddr() const { return roomAddr_; }
  void setRoomAddr(Text v) { roomAddr_ = std::move(v); }
  const Text& roomAddrNo() const { return roomAddrNo_; }
  void setRoomAddrNo(Text v) { roomAddrNo_ = std::move(v); }
  const Text& weixin() const { return weixin_; }
  void setWeixin(Text v) { weixin_ = std::move(v); }
  const Text& qq() const { return qq_; }
  void setQq(Text v) { qq_ = std::move(v); }
  const Text& passwordTag() const { return passwordTag_; }
  void setPasswordTag(Text v) { passwordTag_ = std::move(v); }
  const Text& phoneTag() const { return phoneTag_; }
  void setPhoneTag(Text v) { phoneTag_ = std::move(v); }
  const Text& studentIdTag() const { return studentIdTag_; }
  void setStudentIdTag(Text v) { studentIdTag_ = std::move(v); }
  const Text& avatarUrlTag() const { return avatarUrlTag_; }
  void setAvatarUrlTag(Text v) { avatarUrlTag_ = std::move(v); }
  const Text& nicknameTag() const { return nicknameTag_; }
  void setNicknameTag(Text v) { nicknameTag_ = std::move(v); }
  const Text& realnameTag() const { return realnameTag_; }
  void setRealnameTag(Text v) { realnameTag_ = std::move(v); }
  const Text& genderTag() const { return genderTag_; }
  void setGenderTag(Text v) { genderTag_ = std::move(v); }
  const Text& roomAddrTag() const { return roomAddrTag_; }
  void setRoomAddrTag(Text v) { roomAddrTag_ = std::move(v); }
  const Text& roomAddrNoTag() const { return roomAddrNoTag_; }
  void setRoomAddrNoTag(Text v) { roomAddrNoTag_ = std::move(v); }
  const Text& weixinTag() const { return weixinTag_; }
  void setWeixinTag(Text v) { weixinTag_ = std::move(v); }
  const Text& qqTag() const { return qqTag_; }
  void setQqTag(Text v) { qqTag_ = std::move(v); }
  // The location tag ("location"); no caller sets it.
  const Text& paySubmit() const { return paySubmit_; }
  void setPaySubmit(Text v) { paySubmit_ = std::move(v); }
  // 1 man, 2 woman, 0 not given.
  std::int64_t gender() const { return gender_; }
  void setGender(std::int64_t v) { gender_ = v; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text pin_, randomCode_, oldPassword_, newerPassword_, phone_, studentId_, avatarUrl_, nickname_,
      realname_, roomAddr_, roomAddrNo_, weixin_, qq_, passwordTag_, phoneTag_, studentIdTag_,
      avatarUrlTag_, nicknameTag_, realnameTag_, genderTag_, roomAddrTag_, roomAddrNoTag_,
      weixinTag_, qqTag_, paySubmit_;
  std::int64_t gender_ = 0;
  std::shared_ptr<TLZNetwork> network_;
};

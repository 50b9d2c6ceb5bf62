// UserModel: the record of one user, filled from the "login" reply and
// changed in place by the profile screens. MineModel: the title and icon of
// one personal-page row.
//
// Text fields distinguish "absent" (std::nullopt) from "empty" (""), since
// callers test for a non-empty text. Integer fields are 64-bit.
//
// Ownership: shared (model(), modelWithDic()); the current user is held by
// UserManager, other records by the screens that make them. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class UserModel : public TLModelOf<UserModel> {
 public:
  using Text = std::optional<std::string>;

  // For a dictionary, sets every reply field (an absent or null key clears
  // it); anything else changes nothing. password, randomCode and identifyUrl
  // are never read from a reply.
  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& userName() const { return userName_; }
  void setUserName(Text v) { userName_ = std::move(v); }
  const Text& password() const { return password_; }
  void setPassword(Text v) { password_ = std::move(v); }
  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t v) { schoolId_ = v; }
  const Text& randomCode() const { return randomCode_; }
  void setRandomCode(Text v) { randomCode_ = std::move(v); }
  const Text& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(Text v) { phoneNumber_ = std::move(v); }
  const Text& studentId() const { return studentId_; }
  void setStudentId(Text v) { studentId_ = std::move(v); }
  // The two messenger accounts: an ID (weixin) and a number (qq).
  const Text& weixin() const { return weixin_; }
  void setWeixin(Text v) { weixin_ = std::move(v); }
  const Text& avatarUrl() const { return avatarUrl_; }
  void setAvatarUrl(Text v) { avatarUrl_ = std::move(v); }
  const Text& realName() const { return realName_; }
  void setRealName(Text v) { realName_ = std::move(v); }
  const Text& qq() const { return qq_; }
  void setQq(Text v) { qq_ = std::move(v); }
  const Text& roomAddr() const { return roomAddr_; }
  void setRoomAddr(Text v) { roomAddr_ = std::move(v); }
  std::int64_t gender() const { return gender_; }
  void setGender(std::int64_t v) { gender_ = v; }
  const Text& nickName() const { return nickName_; }
  void setNickName(Text v) { nickName_ = std::move(v); }
  const Text& isRechage() const { return isRechage_; }
  void setIsRechage(Text v) { isRechage_ = std::move(v); }
  const Text& schoolName() const { return schoolName_; }
  void setSchoolName(Text v) { schoolName_ = std::move(v); }
  const Text& roomAddrNo() const { return roomAddrNo_; }
  void setRoomAddrNo(Text v) { roomAddrNo_ = std::move(v); }
  const Text& identifyUrl() const { return identifyUrl_; }
  void setIdentifyUrl(Text v) { identifyUrl_ = std::move(v); }
  std::int64_t memberFlag() const { return memberFlag_; }
  void setMemberFlag(std::int64_t v) { memberFlag_ = v; }
  std::int64_t uid() const { return uid_; }
  void setUid(std::int64_t v) { uid_ = v; }

 private:
  Text userName_;
  Text password_;
  std::int64_t schoolId_ = 0;
  Text randomCode_;
  Text phoneNumber_;
  Text studentId_;
  Text weixin_;
  Text avatarUrl_;
  Text realName_;
  Text qq_;
  Text roomAddr_;
  std::int64_t gender_ = 0;
  Text nickName_;
  Text isRechage_;
  Text schoolName_;
  Text roomAddrNo_;
  Text identifyUrl_;
  std::int64_t memberFlag_ = 0;
  std::int64_t uid_ = 0;
};

class MineModel : public TLModelOf<MineModel> {
 public:
  using Text = std::optional<std::string>;

  const Text& groupId() const { return groupId_; }
  void setGroupId(Text v) { groupId_ = std::move(v); }
  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  const Text& imgUrl() const { return imgUrl_; }
  void setImgUrl(Text v) { imgUrl_ = std::move(v); }

 private:
  Text groupId_;
  Text name_;
  Text imgUrl_;
};

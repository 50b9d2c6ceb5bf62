/*
 * Checks how a reply dictionary becomes a user record and how a later dictionary overwrites one.
 * Most tests start from fullReply or a small dictionary of their own, build or refill a record,
 * and compare its getters. Text getters return an optional, so missing text differs from empty
 * text, while a missing integer reads as 0. The last test builds records with no dictionary at
 * all.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/UserModel.h"

namespace {

using nlohmann::json;

// The uid is 2^53 + 1, which a double cannot hold: read through floating point it would come back
// ending in 992. The schoolId does not fit in 32 bits.
json fullReply() {
  return json{{"uid", 9007199254740993LL},
              {"pin", "13800138000"},
              {"phone", "13900139000"},
              {"schoolId", 5000000000LL},
              {"studentId", "S1"},
              {"weixin", "wx"},
              {"avatarUrl", "http://a/b.png"},
              {"roomAddr", "B3"},
              {"realname", "Li"},
              {"nickname", "li"},
              {"qq", "123"},
              {"gender", 2},
              {"isRechage", "1"},
              {"schoolName", "North"},
              {"roomAddrNo", "301"},
              {"memberFlag", 1}};
}

// The pin key feeds userName and phone feeds phoneNumber, so their values differ to expose a swap.
TEST(UserModel, ReadsEveryReplyKeyWith64BitIntegers) {
  auto user = UserModel::modelWithDic(fullReply());
  EXPECT_EQ(user->uid(), 9007199254740993LL);
  EXPECT_EQ(user->schoolId(), 5000000000LL);
  EXPECT_EQ(user->userName(), "13800138000");
  EXPECT_EQ(user->phoneNumber(), "13900139000");
  EXPECT_EQ(user->studentId(), "S1");
  EXPECT_EQ(user->weixin(), "wx");
  EXPECT_EQ(user->avatarUrl(), "http://a/b.png");
  EXPECT_EQ(user->roomAddr(), "B3");
  EXPECT_EQ(user->realName(), "Li");
  EXPECT_EQ(user->nickName(), "li");
  EXPECT_EQ(user->qq(), "123");
  EXPECT_EQ(user->gender(), 2);
  EXPECT_EQ(user->isRechage(), "1");
  EXPECT_EQ(user->schoolName(), "North");
  EXPECT_EQ(user->roomAddrNo(), "301");
  EXPECT_EQ(user->memberFlag(), 1);
  // Never read from a reply.
  EXPECT_FALSE(user->password());
  EXPECT_FALSE(user->randomCode());
  EXPECT_FALSE(user->identifyUrl());
}

TEST(UserModel, AbsentOrNullClearsButNonDictionaryChangesNothing) {
  auto user = UserModel::modelWithDic(fullReply());
  // Set by hand so that the end of the test can show that reading a dictionary, even an empty one,
  // leaves these three alone.
  user->setPassword("HASH");
  user->setRandomCode("1234");
  user->setIdentifyUrl("http://id");

  for (const json& notADictionary : {json::array({1}), json(), json("pin")}) {
    user->setDataWithDic(notADictionary);
    EXPECT_EQ(user->userName(), "13800138000");
    EXPECT_EQ(user->schoolId(), 5000000000LL);
  }

  // One text and one integer are nulled, and one of each erased: both ways give no text and 0.
  json withNulls = fullReply();
  withNulls["pin"] = nullptr;
  withNulls["schoolId"] = nullptr;
  withNulls.erase("avatarUrl");
  withNulls.erase("memberFlag");
  withNulls["qq"] = "";
  user->setDataWithDic(withNulls);
  EXPECT_FALSE(user->userName());
  EXPECT_EQ(user->schoolId(), 0);
  EXPECT_FALSE(user->avatarUrl());
  EXPECT_EQ(user->memberFlag(), 0);
  EXPECT_EQ(user->qq(), "");  // empty is kept apart from absent
  EXPECT_EQ(user->realName(), "Li");

  // An empty object is still a dictionary, so unlike the array, null and string above it clears
  // the reply fields.
  user->setDataWithDic(json::object());
  EXPECT_FALSE(user->phoneNumber());
  EXPECT_FALSE(user->roomAddrNo());
  EXPECT_EQ(user->uid(), 0);
  EXPECT_EQ(user->gender(), 0);
  EXPECT_EQ(user->password(), "HASH");
  EXPECT_EQ(user->randomCode(), "1234");
  EXPECT_EQ(user->identifyUrl(), "http://id");
}

TEST(UserModel, WrongKindsNeverThrow) {
  struct Case {
    json value;
    std::optional<std::string> asText;
    std::int64_t asInteger;
  };
  // A number is also readable as text and digits in text as a number, but true gives neither text
  // nor 1.
  const Case cases[] = {
      {json(13800138000LL), "13800138000", 13800138000LL},
      {json("42"), "42", 42},
      {json("north"), "north", 0},
      {json(true), std::nullopt, 0},
      {json::array({"x"}), std::nullopt, 0},
      {json::object({{"a", 1}}), std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    std::shared_ptr<UserModel> user;
    // The assignment sits inside the macro to keep the record for the checks below; a throw ends
    // the test before the null pointer is used.
    ASSERT_NO_THROW(user = UserModel::modelWithDic(
                        json{{"pin", c.value}, {"phone", c.value}, {"schoolId", c.value}}));
    EXPECT_EQ(user->userName(), c.asText);
    EXPECT_EQ(user->phoneNumber(), c.asText);
    EXPECT_EQ(user->schoolId(), c.asInteger);
  }
}

TEST(UserModel, NewRecordsAreEmpty) {
  auto user = UserModel::model();
  EXPECT_FALSE(user->userName());
  EXPECT_EQ(user->schoolId(), 0);
  auto row = MineModel::model();
  row->setName("个人信息");
  row->setImgUrl("mine_userinfo_icon.png");
  EXPECT_FALSE(row->groupId());
  EXPECT_EQ(row->name(), "个人信息");
}

}  // namespace

// The card query's data: SearchBathModel, one bath card of
// "getBathCardMsg" (card number, holder, student number, bath-card
// account; a missing or null key stays absent), and SearchBathDao, which
// asks for the cards of one text, a card number or a student number, sent
// under both "student_id" and "bath_card_id", with an activity indicator in
// the delegate's view while it runs.
//
// Reports: a transport failure fails with {"NetError": true}; a "code"
// other than "0" fails without information; "code" "0" appends one record
// per element of a non-empty "bathCardMsgItems" list and finishes with the
// reply (no record added means no card matched). The records accumulate:
// an owner that shows them empties dataArr() before a new query.
//
// Ownership: shared (make_shared), owned by its screen, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLModel.h"

class TLZNetwork;

inline constexpr const char* kGetBathCardMsgFunctionId = "getBathCardMsg";
// The user-defaults key of the last text queried from the query screen.
inline constexpr const char* kCardTextFieldSaveKey = "cardTextFieldSave";
// A second key the result screen reads into Searchstudent_id; nothing in
// the app writes it.
inline constexpr const char* kStudentIDTextFieldSaveKey = "studentIDTextFieldSave";

class SearchBathModel : public TLModelOf<SearchBathModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& bathCardid() const { return bathCardid_; }    // "bath_card_id"
  const Text& studentName() const { return studentName_; }  // "card_name"
  const Text& studentID() const { return studentID_; }      // "student_id"
  const Text& bathAccount() const { return bathAccount_; }  // "account_id"

 private:
  Text bathCardid_, studentName_, studentID_, bathAccount_;
};

class SearchBathDao : public TLBaseDAO {
 public:
  SearchBathDao();
  ~SearchBathDao() override;

  const std::string& searchbath_card_id() const { return searchbath_card_id_; }
  void setSearchbath_card_id(std::string text) { searchbath_card_id_ = std::move(text); }
  // A student number kept beside the query; the request does not send it
  // (the one text goes out under both keys).
  const std::string& searchstudent_id() const { return searchstudent_id_; }
  void setSearchstudent_id(std::string text) { searchstudent_id_ = std::move(text); }

  void getBathCardMSG();
  void cancel() override;

  // The records, in reply order.
  std::shared_ptr<SearchBathModel> recordAt(std::size_t index) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::string searchbath_card_id_;
  std::string searchstudent_id_;
  std::shared_ptr<TLZNetwork> network_;
};

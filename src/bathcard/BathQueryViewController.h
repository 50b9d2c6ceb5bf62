// BathQueryViewController: the pushed screen "洗浴卡查询" on which the user
// looks a bath card up by its card number or a student number. A valid
// tap of "查  询" stores the text under "cardTextFieldSave", sends the
// query once on the screen's own account (its reply only toasts "查询成功"
// or "查询失败", under the result screen by then) and pushes the result
// screen at once, without waiting, also offline. An empty field (not
// trimmed) shows "请输入卡片编号或者学号" and sends and stores nothing; the
// field takes at most 20 UTF-16 units ("最多输入20个字符"). The screen has
// one field: the second field, its caption and the list below are
// properties nothing sets, so the empty test on the second field always
// sees an empty text.
//
// Ownership: shared, owned by the navigation stack; it owns its views and
// its query (made by the first query, reused). Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"

class SearchBathDao;
class UIButton;
class UIImageView;
class UILabel;
class UITableView;
class UITextField;

class BathQueryViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡查询";
  static constexpr const char* kHint = "卡片编号如下图红框内所示";
  static constexpr const char* kCardPicture = "bath_img_card";
  static constexpr const char* kSucceededText = "查询成功";
  static constexpr const char* kFailedText = "查询失败";

  ~BathQueryViewController() override;

  void viewDidLoad() override;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

  void clickqueryButton();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UILabel>& cardidLabel() const { return cardidLabel_; }
  const std::shared_ptr<UITextField>& cardidTextField() const { return cardidTextField_; }
  const std::shared_ptr<UILabel>& hintLabel() const { return hintLabel_; }
  const std::shared_ptr<UIImageView>& hintImageview() const { return hintImageview_; }
  const std::shared_ptr<UILabel>& studentIDLabel() const { return studentIDLabel_; }
  void setStudentIDLabel(std::shared_ptr<UILabel> label) { studentIDLabel_ = std::move(label); }
  const std::shared_ptr<UITextField>& studentIDTextField() const { return studentIDTextField_; }
  void setStudentIDTextField(std::shared_ptr<UITextField> field) {
    studentIDTextField_ = std::move(field);
  }
  const std::shared_ptr<UITableView>& BathQueryTabView() const { return BathQueryTabView_; }
  void setBathQueryTabView(std::shared_ptr<UITableView> list) {
    BathQueryTabView_ = std::move(list);
  }
  const std::shared_ptr<UIButton>& queryButton() const { return queryButton_; }
  const std::shared_ptr<SearchBathDao>& searchBathDao() const { return searchBathDao_; }

 private:
  void setupUI();
  void textFieldDidchaned();
  void loadData();

  std::shared_ptr<UILabel> cardidLabel_;
  std::shared_ptr<UITextField> cardidTextField_;
  std::shared_ptr<UILabel> hintLabel_;
  std::shared_ptr<UIImageView> hintImageview_;
  std::shared_ptr<UIButton> queryButton_;
  std::shared_ptr<SearchBathDao> searchBathDao_;
  std::shared_ptr<UILabel> studentIDLabel_;
  std::shared_ptr<UITextField> studentIDTextField_;
  std::shared_ptr<UITableView> BathQueryTabView_;
};

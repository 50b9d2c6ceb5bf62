// BathResultViewController: the pushed result screen "洗浴卡查询". It asks
// for the cards of the text the query screen stored under
// "cardTextFieldSave" and shows what the last successful reply held: one
// group of one 192-point row per card in reply order under "查询结果", with
// the search form under the list at (0, 240); or, with no card (and from the
// start), "无此卡片信息，请持卡前往人工窗口核对!" with the form moved up to
// (0, 83). A failure toasts "查询失败" and changes nothing. A query from the
// form empties the list at once (so the list never asks for a row that is
// gone) and never touches the stored text. The list is 210 points high and
// shows one card at a time: a swipe over it brings the next, and with more
// than one card the header's right end counts them ("1/2", the card in view
// of all), following the list as it scrolls. The container scrolls only
// when its content is taller than the screen below the strip. The second
// list, the hint, the button, the fields and their captions and
// Statusindex are properties nothing sets or reads.
//
// Ownership: shared, owned by the navigation stack; it owns its views and
// its query. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "bathcard/SearchBathView.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class SearchBathDao;
class UIButton;
class UIImageView;
class UILabel;
class UIScrollView;
class UITextField;

class BathResultViewController : public TLSubViewController,
                                 public DAODelegate,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate,
                                 public SearchBathViewDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡查询";
  static constexpr const char* kResultCaption = "查询结果";
  static constexpr const char* kNoDataText = "无此卡片信息，请持卡前往人工窗口核对!";
  static constexpr const char* kFailedText = "查询失败";
  static constexpr CGFloat kFormWithCards = 240;
  static constexpr CGFloat kFormWithoutCards = 83;
  static constexpr const char* kPageLabelId = "bathResult.page";

  ~BathResultViewController() override;

  void viewDidLoad() override;

  void clickSearchDelegateAction() override;
  void hideKeyBoard();

  int numberOfSectionsInTableView(UITableView& table) override;
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForFooterInSection(TLTableView&, int) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UIScrollView>& container() const { return container_; }
  const std::shared_ptr<UILabel>& resultLabel() const { return resultLabel_; }
  const std::shared_ptr<UIView>& resultView() const { return resultView_; }
  const std::shared_ptr<TLTableView>& BathResultTableView() const { return BathResultTableView_; }
  const std::shared_ptr<SearchBathView>& queryView() const { return queryView_; }
  const std::shared_ptr<UILabel>& nodataLabel() const { return nodataLabel_; }
  // "N/M" while more than one card came; hidden otherwise.
  const std::shared_ptr<UILabel>& pageLabel() const { return pageLabel_; }
  const std::shared_ptr<SearchBathDao>& searchBathDao() const { return searchBathDao_; }

  const std::shared_ptr<UITableView>& resultCardTableView() const { return resultCardTableView_; }
  void setResultCardTableView(std::shared_ptr<UITableView> list) {
    resultCardTableView_ = std::move(list);
  }
  const std::shared_ptr<UILabel>& hintLabel() const { return hintLabel_; }
  void setHintLabel(std::shared_ptr<UILabel> label) { hintLabel_ = std::move(label); }
  const std::shared_ptr<UIImageView>& hintImageview() const { return hintImageview_; }
  void setHintImageview(std::shared_ptr<UIImageView> image) { hintImageview_ = std::move(image); }
  const std::shared_ptr<UIButton>& queryButton() const { return queryButton_; }
  void setQueryButton(std::shared_ptr<UIButton> button) { queryButton_ = std::move(button); }
  const std::shared_ptr<UILabel>& cardidLabel() const { return cardidLabel_; }
  void setCardidLabel(std::shared_ptr<UILabel> label) { cardidLabel_ = std::move(label); }
  const std::shared_ptr<UITextField>& cardidTextField() const { return cardidTextField_; }
  void setCardidTextField(std::shared_ptr<UITextField> field) {
    cardidTextField_ = std::move(field);
  }
  const std::shared_ptr<UILabel>& studentIdLabel() const { return studentIdLabel_; }
  void setStudentIdLabel(std::shared_ptr<UILabel> label) { studentIdLabel_ = std::move(label); }
  const std::shared_ptr<UITextField>& studentTextField() const { return studentTextField_; }
  void setStudentTextField(std::shared_ptr<UITextField> field) {
    studentTextField_ = std::move(field);
  }
  long long Statusindex() const { return Statusindex_; }
  void setStatusindex(long long index) { Statusindex_ = index; }

 private:
  void setupUI();
  void loadData();
  void showCards(bool found);
  void fitContainer();
  void showPage();

  std::shared_ptr<SearchBathDao> searchBathDao_;
  std::shared_ptr<UIScrollView> container_;
  std::shared_ptr<UILabel> resultLabel_;
  std::shared_ptr<UIView> resultView_;
  std::shared_ptr<UILabel> pageLabel_;
  std::shared_ptr<TLTableView> BathResultTableView_;
  std::shared_ptr<SearchBathView> queryView_;
  std::shared_ptr<UILabel> nodataLabel_;
  std::shared_ptr<UITableView> resultCardTableView_;
  std::shared_ptr<UILabel> hintLabel_, cardidLabel_, studentIdLabel_;
  std::shared_ptr<UIImageView> hintImageview_;
  std::shared_ptr<UIButton> queryButton_;
  std::shared_ptr<UITextField> cardidTextField_, studentTextField_;
  long long Statusindex_ = 0;
};

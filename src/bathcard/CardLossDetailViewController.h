// CardLossDetailViewController: "洗浴卡挂失详情", one card-loss report as the
// list loaded it (never reloaded): the holder's name, student number, phone
// and school, the ID photo (a tap opens the full-screen viewer on the
// report's picture list) with the caption "处理进度", then the progress
// steps, newest first, and from the third step on the repairs' star rating
// (FaultPairRating), which keeps an accepted rating on the report the list
// holds.
//
// Ownership: shared, owned by the navigation stack; it owns its views and
// its rating, which refer to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "repairs/FaultPairDetailView.h"
#include "repairs/FaultPairRating.h"
#include "ui/TLTableView.h"

class FaultPairModel;

class CardLossDetailViewController : public TLSubViewController,
                                     public UITableViewDataSource,
                                     public TLTableViewDelegate,
                                     public FaultPairDetailDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡挂失详情";
  static constexpr const char* kNoStarText = FaultPairRating::kNoStarText;
  static constexpr const char* kRatedText = FaultPairRating::kRatedText;
  static constexpr const char* kRateFailedText = FaultPairRating::kRateFailedText;
  static constexpr CGFloat kHeaderHeight = 344;
  static constexpr CGFloat kRowHeight = 49;

  ~CardLossDetailViewController() override;

  void setModel(const std::shared_ptr<FaultPairModel>& model);
  const std::shared_ptr<FaultPairModel>& model() const { return model_; }
  void setTitleBool(bool cardLoss) { titleBool_ = cardLoss; }
  bool titleBool() const { return titleBool_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<FaultPairDetailView>& detailView() const { return detailView_; }
  const std::shared_ptr<FaultPairEvaluateView>& evaluateView() const { return evaluateView_; }

  // UITableViewDataSource
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& indexPath) override;
  // TLTableViewDelegate
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView& table,
                                                 const NSIndexPath& indexPath) override;
  // FaultPairDetailDelegate
  void touchImgInFaultPairDetailViewAtIndex(int index) override;

 private:
  // The step of a row as a dictionary; none for another value.
  const nlohmann::json* stepAt(int row) const;

  std::shared_ptr<FaultPairModel> model_;
  bool titleBool_ = false;
  std::shared_ptr<FaultPairDetailView> detailView_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<FaultPairRating> rating_;
  std::shared_ptr<FaultPairEvaluateView> evaluateView_;  // the rating's footer
};

/*
 * Lets the user rate a repair with stars and look at its pictures. showOn() sets the record that a
 * later tap rates, and confirmBtnTapped() sends that record's id with the footer's stars. The
 * reply comes back through didFinishDAO() or didFailDAO().
 */
#include "repairs/FaultPairRating.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLViewController.h"
#include "forum/PostsModel.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairModel.h"
#include "repairs/RepairCalls.h"
#include "ui/BigViewController.h"
#include "ui/TLTableView.h"
#include "ui/TLViewControllerTLPrompt.h"

std::shared_ptr<FaultPairRating> FaultPairRating::make(
    const std::shared_ptr<TLViewController>& screen) {
  auto rating = std::make_shared<FaultPairRating>();
  rating->screen_ = screen;
  rating->evaluateView_ = UIView::make<FaultPairEvaluateView>(
      CGRectMake(0, 0, UIScreen::mainScreen()->bounds().width(), kFooterHeight));
  // Set here and not in a constructor, because a weak reference to the rating needs a shared owner
  // to exist first.
  rating->evaluateView_->setDelegate(rating->weakSelf<FaultPairRating>());
  return rating;
}

void FaultPairRating::showOn(TLTableView& table, const std::shared_ptr<FaultPairModel>& record) {
  record_ = record;
  if (record_ && record_->statusCount() >= 3) {
    table.setTableFooterView(evaluateView_);
    evaluateView_->setStarNum(platform::text::integerValue(record_->star().value_or("")));
  } else {
    table.setTableFooterView(nullptr);
  }
}

void FaultPairRating::confirmBtnTapped() {
  auto screen = screen_.lock();
  if (!screen) return;
  if (!pairStarDAO_) {
    pairStarDAO_ = std::make_shared<PairStarDAO>();
    pairStarDAO_->setDelegate(weakSelf<FaultPairRating>());
  }
  if (evaluateView_->starNum() < 1) {
    ::showLoadedFailedView(*screen, std::string(kNoStarText));
    return;
  }
  if (!record_) return;
  pairStarDAO_->setPairId(record_->pairId());
  pairStarDAO_->setStarNum(evaluateView_->starNum());
  pairStarDAO_->repairStarSubmit();
}

void FaultPairRating::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != pairStarDAO_.get()) return;
  // The number comes from the request and not from the footer, whose stars may have been changed
  // since the tap.
  if (record_) record_->setStar(std::to_string(pairStarDAO_->starNum()));
  if (auto screen = screen_.lock()) ::showLoadedSuccessView(*screen, std::string(kRatedText));
}

void FaultPairRating::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != pairStarDAO_.get()) return;
  UIView::make<UIAlertView>("提示", kRateFailedText, std::weak_ptr<UIAlertViewDelegate>(), "确定",
                            std::vector<std::string>{})
      ->show();
}

void showFaultPairPictures(UIViewController& screen, const FaultPairModel& record, int index) {
  if (!record.imgUrls()) return;
  auto pictures = PostsModel::model();
  PostsModel::ImageItems items;
  // Each address becomes one item, empty ones included, so `index` means the same position in the
  // viewer as in the record's own list.
  for (const auto& url : *record.imgUrls()) items.emplace_back(url);
  pictures->setImageItems(items);
  auto viewer = BigViewController::init();
  viewer->setEnterType(2);
  viewer->setModel(pictures);
  viewer->setIndex(index);
  screen.presentViewController(viewer, true);
}

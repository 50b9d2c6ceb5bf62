/*
 * Shows a fixed list of rows and turns a tap into a pushed screen or a version check. viewDidLoad
 * builds the table, which then asks this controller for cells, heights and taps. Cells are filled
 * from kRows, while taps are answered by row number in a separate switch, so the two must keep the
 * same order. Screens come from the factory by name and are pushed only when a navigation
 * controller is there.
 */
#include "personal/MoreViewController.h"

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "app/home/UpdateManager.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLWebPageScreen.h"
#include "net/TLUtil.h"
#include "ordering/TLRefundReasonScreen.h"
#include "personal/MoreCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"

namespace {

constexpr CGFloat kTopStrip = 65;

struct MoreRow {
  const char* icon;
  const char* title;
  bool showDetail;
};

constexpr MoreRow kRows[] = {
    {"more_feedback_icon.png", MoreViewController::kFeedbackTitle, false},
    {"more_payhelp_icon.png", MoreViewController::kHelpTitle, false},
    {"more_update_icon.png", MoreViewController::kVersionTitle, true},
    {"more_about_icon.png", MoreViewController::kAboutTitle, false},
};
// Follows the array, so a row added to kRows shows up by itself, but its tap lands in the default
// case and does nothing until didSelectRowAtIndexPath gets a case for it.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

}  // namespace

MoreViewController::~MoreViewController() = default;

void MoreViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  setupUI();
}

void MoreViewController::setupUI() {
  const CGFloat width = view()->bounds().width();
  tableView_ = TLTableView::create(CGRectMake(0, kTopStrip, width, 300));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setCanRefreshable(false);
  tableView_->setScrollEnabled(true);
  // The controller owns the table, so the table gets only weak references back; strong ones would
  // keep both alive.
  tableView_->setDataSource(weakSelf<MoreViewController>());
  tableView_->setActionDelegate(weakSelf<MoreViewController>());
  view()->addSubview(tableView_);
}

int MoreViewController::numberOfRowsInSection(UITableView&, int) {
  return kRowCount;
}

std::shared_ptr<UITableViewCell> MoreViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MoreCell>(
      table.dequeueReusableCellWithIdentifier(MoreCell::kIdentifier));
  // The cast gives null both when there is no cell to reuse and when it is of another type. A
  // reused cell still carries its former row's content, so everything that differs between rows is
  // set again below.
  if (!cell) cell = UIView::make<MoreCell>(UITableViewCellStyle::Default, MoreCell::kIdentifier);
  // Guards the read of kRows; a row outside 0 to 3 gets a cell that is not filled in.
  if (path.row() < 0 || path.row() >= kRowCount) return cell;
  const MoreRow& row = kRows[path.row()];
  cell->iconView()->setImage(UIImage::imageNamed(row.icon));
  cell->textLabel()->setText(row.title);
  cell->setIsShowDetail(row.showDetail);
  // Short version 2.1 reads "V2.1". The other rows set an empty text, so a reused version cell
  // does not keep its number.
  cell->detailLabel()->setText(row.showDetail ? "V" + TLUtil.appShortVersion() : "");
  cell->setIsFirstRow(path.row() == 0);
  cell->setIsLastRow(path.row() == kRowCount - 1);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setAccessibilityIdentifier("more.row." + std::to_string(path.row()));
  return cell;
}

std::optional<CGFloat> MoreViewController::heightForRowAtIndexPath(TLTableView&,
                                                                   const NSIndexPath&) {
  return MoreCell::cellHeight();
}

void MoreViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  switch (path.row()) {
    case 0: {
      auto manager = UserManager::sharedUserManager();
      if (manager->checkUserLogin()) return showFeedBack();
      // The login screen is on its way; the form follows a good login.
      manager->undoManager()->registerUndo(
          weakSelf(),
          [](NSObject& target, const nlohmann::json&) {
            // The handler receives its target as a plain NSObject, hence the cast back before the
            // form can be opened.
            if (auto* self = dynamic_cast<MoreViewController*>(&target)) self->showFeedBack();
          },
          nullptr);
      return;
    }
    case 1:
      return showPage(kHelpTitle, kHelpPage);
    case 2:
      return checkVersion();
    case 3:
      return showPage(kAboutTitle, kAboutPage);
    default:
      return;
  }
}

void MoreViewController::showFeedBack() {
  auto form = talvenor::makeScreen(talvenor::screen::kFeedBackViewController);
  // The style is set before the push. A null form also fails this cast, and the check below then
  // pushes nothing.
  if (auto* feedback = dynamic_cast<TLRefundReasonScreen*>(form.get())) {
    feedback->setFeedBackStyle(0);
  }
  auto navigation = navigationController();
  if (form && navigation) navigation->pushViewController(form, true);
}

void MoreViewController::checkVersion() {
  UpdateManager::sharedUpdateManager()->checkVersion();
}

void MoreViewController::showPage(const char* title, const char* page) {
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto* web = dynamic_cast<TLWebPageScreen*>(screen.get());
  auto navigation = navigationController();
  // Both are needed, so without either one the tap ends in a log line and no screen appears.
  if (!web || !navigation) return platform::log("cannot open the web page " + std::string(page));
  web->setHtmlStringTilte(title);
  // A page missing from the package gives the screen no address to load.
  const auto url = NSBundle::mainBundle().URLForResource(page, kPageType);
  // A missing page is only logged; the screen is still pushed with its title.
  if (!url) platform::log("no page " + std::string(page) + "." + kPageType + " in the package");
  web->setWebUrl(url.value_or(""));
  navigation->pushViewController(screen, true);
}

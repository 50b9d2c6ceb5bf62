#include "bathcard/BathResultViewController.h"

#include <algorithm>
#include <string>

#include "bathcard/BathCardViews.h"
#include "bathcard/BathResultTableViewCell.h"
#include "bathcard/SearchBath.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// Each card is a group of one row with a 1-point footer.
constexpr CGFloat kCardFooter = 1;
constexpr CGFloat kCardPitch = BathResultTableViewCell::kHeight + kCardFooter;

}  // namespace

BathResultViewController::~BathResultViewController() = default;

void BathResultViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  setupUI();
}

void BathResultViewController::setupUI() {
  // The first query: the text the query screen stored.
  searchBathDao_ = std::make_shared<SearchBathDao>();
  searchBathDao_->setDelegate(weakSelf<BathResultViewController>());
  auto& defaults = NSUserDefaults::standardUserDefaults();
  searchBathDao_->setSearchbath_card_id(defaults.stringForKey(kCardTextFieldSaveKey).value_or(""));
  // Nothing writes this key, and the request does not send the value.
  searchBathDao_->setSearchstudent_id(
      defaults.stringForKey(kStudentIDTextFieldSaveKey).value_or(""));
  loadData();

  const CGRect screen = view()->bounds();
  const CGFloat width = screen.size.width;
  auto self = sharedSelf<BathResultViewController>();
  // The container ends at the screen's foot and scrolls only as far as its
  // content reaches: given room to spare it let a swipe beside the list
  // carry the cards and the form away, up to half of "查  询".
  container_ = UIView::make<UIScrollView>(
      CGRectMake(0, kTopStripHeight, width, screen.height() - kTopStripHeight));
  container_->setShowsVerticalScrollIndicator(false);
  container_->setBackgroundColor(colorWithHex("#f6f6f6"));
  container_->setUserInteractionEnabled(true);
  auto tap = std::make_shared<UITapGestureRecognizer>(
      self, platform::weakBind(this, &BathResultViewController::hideKeyBoard));
  // The form's button and field keep their own touches.
  tap->setCancelsTouchesInView(false);
  container_->addGestureRecognizer(tap);
  view()->addSubview(container_);

  resultLabel_ = UIView::make<UILabel>(CGRectMake(15, 0, width, 30));
  resultLabel_->setText(kResultCaption);
  resultLabel_->setFont(UIFont::systemFontOfSize(15));
  resultLabel_->setTextColor(colorWithHex("#aaaaaa"));
  container_->addSubview(resultLabel_);

  resultView_ = UIView::make<UIView>(CGRectMake(0, 0, width, 30));
  resultView_->setBackgroundColor(UIColor::clearColor());
  container_->addSubview(resultView_);
  pageLabel_ = UIView::make<UILabel>(CGRectMake(width - 115, 0, 100, 30));
  pageLabel_->setFont(UIFont::systemFontOfSize(15));
  pageLabel_->setTextColor(colorWithHex("#aaaaaa"));
  pageLabel_->setTextAlignment(NSTextAlignment::Right);
  pageLabel_->setAccessibilityIdentifier(kPageLabelId);
  pageLabel_->setHidden(true);
  resultView_->addSubview(pageLabel_);

  BathResultTableView_ =
      TLTableView::create(CGRectMake(0, 30, width, 210), UITableViewStyle::Grouped);
  BathResultTableView_->setTableHeaderView(UIView::make<UIView>(CGRectMake(0, 0, width, 0.5)));
  BathResultTableView_->setBackgroundColor(UIColor::whiteColor());
  BathResultTableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  BathResultTableView_->setShowsVerticalScrollIndicator(false);
  // The list holds the cards and nothing else: no pull-down and no "已经到底啦"
  // under the last card, so the list's end is the last card's foot and a
  // swipe over the list rests with the last card whole in view.
  BathResultTableView_->setCanRefreshable(false);
  BathResultTableView_->setTableFooterView(nullptr);
  BathResultTableView_->registerClass<BathResultTableViewCell>(
      BathResultTableViewCell::kIdentifier);
  BathResultTableView_->setDataSource(self);
  BathResultTableView_->setActionDelegate(self);
  BathResultTableView_->setAccessibilityIdentifier("bathResult.list");
  BathResultTableView_->addContentOffsetObserver(
      self, platform::weakBind(this, [](BathResultViewController& result, UIScrollView&, CGPoint) {
        result.showPage();
      }));
  container_->addSubview(BathResultTableView_);

  queryView_ = UIView::make<SearchBathView>(CGRectMake(0, kFormWithCards, width, 300));
  queryView_->setDelegate(self);
  container_->addSubview(queryView_);

  nodataLabel_ = UIView::make<UILabel>(CGRectMake(0, 0, width, 98));
  nodataLabel_->setText(kNoDataText);
  nodataLabel_->setTextAlignment(NSTextAlignment::Center);
  nodataLabel_->setTextColor(colorWithHex("#aaaaaa"));
  nodataLabel_->setBackgroundColor(colorWithHex("#f6f6f6"));
  container_->addSubview(nodataLabel_);
  fitContainer();
}

void BathResultViewController::fitContainer() {
  container_->setContentSize({container_->bounds().width(),
                              std::max(container_->bounds().height(), queryView_->frame().maxY())});
}

void BathResultViewController::loadData() {
  searchBathDao_->getBathCardMSG();
}

void BathResultViewController::hideKeyBoard() {
  queryView_->cardidTextField()->resignFirstResponder();
}

void BathResultViewController::clickSearchDelegateAction() {
  searchBathDao_->dataArr().clear();
  // At once: a list still showing the old rows would ask for rows now gone.
  BathResultTableView_->reloadData();
  showPage();
  searchBathDao_->setSearchbath_card_id(queryView_->cardidTextField()->text());
  loadData();
}

int BathResultViewController::numberOfSectionsInTableView(UITableView&) {
  return searchBathDao_ ? static_cast<int>(searchBathDao_->dataArr().size()) : 0;
}

int BathResultViewController::numberOfRowsInSection(UITableView&, int) {
  return 1;
}

std::shared_ptr<UITableViewCell> BathResultViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<BathResultTableViewCell>(
      table.dequeueReusableCellWithIdentifier(BathResultTableViewCell::kIdentifier, path));
  if (path.section() < 0) return cell;
  auto record = searchBathDao_->recordAt(static_cast<std::size_t>(path.section()));
  if (cell && record) {
    cell->setModel(*record);
    cell->setAccessibilityIdentifier("bathResult.card." + std::to_string(path.section()));
  }
  return cell;
}

std::optional<CGFloat> BathResultViewController::heightForRowAtIndexPath(TLTableView&,
                                                                         const NSIndexPath&) {
  return BathResultTableViewCell::kHeight;
}

std::optional<CGFloat> BathResultViewController::heightForFooterInSection(TLTableView&, int) {
  return kCardFooter;
}

void BathResultViewController::showCards(bool found) {
  const CGFloat width = view()->bounds().size.width;
  queryView_->setFrame(CGRectMake(0, found ? kFormWithCards : kFormWithoutCards, width,
                                  queryView_->frame().height()));
  BathResultTableView_->setHidden(!found);
  resultLabel_->setHidden(!found);
  nodataLabel_->setHidden(found);
  fitContainer();
}

void BathResultViewController::showPage() {
  const auto cards = searchBathDao_ ? searchBathDao_->dataArr().size() : 0;
  pageLabel_->setHidden(cards < 2 || BathResultTableView_->isHidden());
  if (cards < 2) return;
  // The card in view: the one whose top half the list's top has not passed.
  const CGFloat offset = std::max<CGFloat>(0, BathResultTableView_->contentOffset().y);
  const auto shown =
      std::min(cards, static_cast<std::size_t>((offset + kCardPitch / 2) / kCardPitch) + 1);
  pageLabel_->setText(std::to_string(shown) + "/" + std::to_string(cards));
}

void BathResultViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != searchBathDao_.get()) return;
  const auto cards = searchBathDao_->dataArr().size();
  showCards(cards > 0);
  // Room under the last card for it to rest at the list's top, as each card
  // before it can: without it the list ends with half the card above still
  // in view.
  const CGFloat room = BathResultTableView_->bounds().height() - kCardPitch;
  BathResultTableView_->setContentInset(
      UIEdgeInsetsMake(0, 0, cards > 1 ? std::max<CGFloat>(0, room) : 0, 0));
  if (cards > 0) BathResultTableView_->reloadData();
  showPage();
}

void BathResultViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == searchBathDao_.get()) ::showLoadedFailedView(*this, std::string(kFailedText));
}

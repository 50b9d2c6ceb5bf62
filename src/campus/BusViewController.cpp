/*
 * Supplies what is particular to the bus list on top of the shared list screen: its title and
 * prompts, its list view, how a load starts and what a tap opens. The base class calls loadData on
 * a refresh and openRow with the tapped row's model.
 */
#include "campus/BusViewController.h"

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLWebPageScreen.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"

BusViewController::BusViewController()
    : CampusListViewController(
          {.title = kTitle,
           .rowName = "bus.row.",
           .failures = {{"NoData", TLPromptTypeNoData}, {"NetError", TLPromptTypeNetError}}}) {}
BusViewController::~BusViewController() = default;

std::shared_ptr<TLTableView> BusViewController::makeList() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  auto list = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  list->setBackgroundColor(UIColor::clearColor());
  list->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  return list;
}

void BusViewController::loadData() {
  // This must come first: it goes back to page 1, and fetchData sends whatever page is current.
  request().reloadData();
  request().fetchData();
}

void BusViewController::openRow(const std::shared_ptr<BusModel>& notice) {
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto navigation = navigationController();
  // The factory returns a general screen, so the cast checks that it really is a web page before
  // its setters are used.
  auto* page = dynamic_cast<TLWebPageScreen*>(screen.get());
  if (!page || !navigation) {
    platform::log("cannot open the bus notice");
    return;
  }
  // The page is filled before the push, so its content is in place when it is shown. Absent texts
  // are passed as empty strings.
  page->setWebUrl(notice->detailUrl().value_or(""));
  page->setHtmlString(notice->content().value_or(""));
  page->setHtmlStringTilte(kDetailTitle);
  page->setIsBusView(true);
  navigation->pushViewController(screen, true);
}

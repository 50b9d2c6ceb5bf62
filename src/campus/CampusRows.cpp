/*
 * Holds the drawing and list handling that campus screens have in common. One part makes the list
 * and draws the row arrow; the other takes a request's outcome, ends the loading state, reads the
 * rows again and settles the prompt. For a failure, promptTypeFor first turns the user info into
 * the type that listDidFail shows.
 */
#include "campus/CampusRows.h"

#include <nlohmann/json.hpp>

#include "base/TLViewController.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLPromptView.h"
#include "ui/TLTableView.h"
#include "ui/UIColorQorvCategory.h"

namespace campus {

void drawRowArrow(CGContext& context, const CGRect& bounds) {
  // Without the image the row simply has no arrow. In a 75-point row it sits at y (75 - 25) / 2 =
  // 25.
  if (const auto arrow = UIImage::imageNamed(kRowArrowImage)) {
    context.drawImageInRect(*arrow,
                            CGRectMake(bounds.width() - 35, (bounds.height() - 25) / 2, 25, 25));
  }
}

std::shared_ptr<TLTableView> makeListView(bool refreshable) {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat top = TLViewController::kTopStripHeight;
  auto list = TLTableView::create(CGRectMake(0, top, screen.width(), screen.height() - top));
  list->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
  list->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  list->setBackgroundColor(UIColor::clearColor());
  // An opaque view is expected to fill its bounds, which a clear background does not do.
  list->setOpaque(false);
  list->setShowsVerticalScrollIndicator(false);
  list->setCanRefreshable(refreshable);
  list->setScrollEnabled(true);
  return list;
}

std::int32_t promptTypeFor(const nlohmann::json& userInfo, std::span<const PromptKey> keys) {
  // The first key set wins, so callers put the more specific failure first.
  for (const auto& [key, type] : keys) {
    if (failureFlag(userInfo, key)) return type;
  }
  return TLPromptTypeLoadFailed;
}

void listDidFinish(TLTableView& list, std::size_t rows, bool hasMore) {
  list.didFinishLoadData();
  list.reloadData();
  list.setHasMore(hasMore);
  list.showPromptView(rows == 0, TLPromptTypeNoData);
}

void listDidFail(TLTableView& list, std::int32_t promptType) {
  list.didFinishLoadData();
  // The rows are read again after a failure too, because the request may have emptied its array
  // meanwhile. hasMore is left as it was.
  list.reloadData();
  list.showPromptView(true, promptType);
}

}  // namespace campus

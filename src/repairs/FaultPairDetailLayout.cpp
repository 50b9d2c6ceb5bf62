/*
 * Builds the header and the timeline table a repair screen shows, connects them to the delegates
 * passed in and adds the table to the screen's view. The header is filled before it becomes the
 * table's header view, and both are returned so the caller can keep them.
 */
#include "repairs/FaultPairDetailLayout.h"

#include "base/TLViewController.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScreen.h"

FaultPairDetailLayout layOutFaultPairDetail(UIViewController& screen, CGFloat headerHeight,
                                            CGFloat rowHeight, bool cardLoss,
                                            const std::shared_ptr<FaultPairModel>& record,
                                            const std::weak_ptr<FaultPairDetailDelegate>& photos,
                                            const std::weak_ptr<UITableViewDataSource>& rows,
                                            const std::weak_ptr<TLTableViewDelegate>& heights) {
  const CGRect bounds = UIScreen::mainScreen()->bounds();
  FaultPairDetailLayout made;
  made.header =
      UIView::make<FaultPairDetailView>(CGRectMake(0, 0, bounds.width(), headerHeight), rowHeight);
  made.header->setDelegate(photos);
  // Must come before setModel, which reads this flag to choose the row texts and the photo source.
  made.header->setDetailTypeBool(cardLoss);
  made.header->setModel(record);
  made.header->setBackgroundColor(UIColor::clearColor());

  const CGFloat top = TLViewController::kTopStripHeight;
  // What the strip takes at the top comes off the height, so the bottoms meet: with a strip of 64,
  // say, a 568-point screen gives a table 504 high.
  made.table = TLTableView::create(CGRectMake(0, top, bounds.width(), bounds.height() - top));
  made.table->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  made.table->setBackgroundColor(UIColor::clearColor());
  made.table->setOpaque(false);
  made.table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  made.table->setShowsVerticalScrollIndicator(false);
  made.table->setCanRefreshable(false);
  made.table->setScrollEnabled(true);
  made.table->setDataSource(rows);
  made.table->setActionDelegate(heights);
  made.table->setTableHeaderView(made.header);
  screen.view()->addSubview(made.table);
  return made;
}

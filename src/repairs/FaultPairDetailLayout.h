// FaultPairDetailLayout: the layout the repair detail and the card-loss
// detail share: the header (FaultPairDetailView) as wide as the screen on a
// clear ground, and under the screen's top strip, down to the screen's
// bottom and stretching with its view, the timeline table holding it:
// clear, without separators, scroll indicator or pull-down. The screen
// registers its own row class.
//
// Free function; the views it makes belong to the screen's view. Thread:
// main.
#pragma once

#include <memory>

#include "repairs/FaultPairDetailView.h"
#include "ui/TLTableView.h"

class FaultPairModel;
class UIViewController;

struct FaultPairDetailLayout {
  std::shared_ptr<FaultPairDetailView> header;
  std::shared_ptr<TLTableView> table;
};

// `cardLoss` picks the header's card-loss rows; the screen is the header's
// delegate and the table's data source and delegate.
template <class Screen>
FaultPairDetailLayout layOutFaultPairDetail(Screen& screen, CGFloat headerHeight, CGFloat rowHeight,
                                            bool cardLoss,
                                            const std::shared_ptr<FaultPairModel>& record);

FaultPairDetailLayout layOutFaultPairDetail(UIViewController& screen, CGFloat headerHeight,
                                            CGFloat rowHeight, bool cardLoss,
                                            const std::shared_ptr<FaultPairModel>& record,
                                            const std::weak_ptr<FaultPairDetailDelegate>& photos,
                                            const std::weak_ptr<UITableViewDataSource>& rows,
                                            const std::weak_ptr<TLTableViewDelegate>& heights);

template <class Screen>
FaultPairDetailLayout layOutFaultPairDetail(Screen& screen, CGFloat headerHeight, CGFloat rowHeight,
                                            bool cardLoss,
                                            const std::shared_ptr<FaultPairModel>& record) {
  const auto self = screen.template sharedSelf<Screen>();
  return layOutFaultPairDetail(screen, headerHeight, rowHeight, cardLoss, record, self, self, self);
}

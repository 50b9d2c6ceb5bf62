/*
 * Runs a list that is its own table delegate and passes row, header, editing and scroll questions
 * on to a weakly held action delegate, with fallbacks when there is none. A pull leads through
 * didEngageRefreshDirection to refreshTableViewData, and a glide ending near the bottom asks for
 * more rows. Both kinds of load end in didFinishLoadData, which clears the loading flags and
 * closes the refresh band. The footer view is shared state: setHasMore resizes and reassigns it,
 * while the prompt methods take it off and put it back.
 */
#include "ui/TLTableView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

std::shared_ptr<TLTableView> TLTableView::create(const CGRect& frame, UITableViewStyle style) {
  auto list = UIView::make<TLTableView>(frame, style);
  // Weak pointers to the list need its shared owner, which exists only once make has returned, so
  // this wiring can't sit in a constructor.
  list->setDelegate(std::weak_ptr<UITableViewDelegate>(list));
  list->refreshControl_ = RefreshControl::create(list, std::weak_ptr<RefreshControlDelegate>(list));
  list->refreshControl_->setTopEnabled(true);
  list->refreshControl_->setBottomEnabled(false);

  const CGFloat w = frame.size.width;
  list->footerView_ = UIView::make<UIView>(CGRectMake(0, 0, w, 40));
  list->indicator_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  // The centre is at y = 35, low in this 40-point footer but exactly the middle of the 70-point
  // one that setHasMore(true) sets.
  list->indicator_->setCenter({w / 2, 40.0 / 2 + 15});
  list->footerView_->addSubview(list->indicator_);

  list->footLabel_ = UIView::make<UILabel>(CGRectMake(10, 10, w - 20, 20));
  list->footLabel_->setFont(UIFont::systemFontOfSize(15));
  list->footLabel_->setTextColor(colorWithHex("#606060"));
  list->footLabel_->setTextAlignment(NSTextAlignment::Center);
  list->footLabel_->setBackgroundColor(UIColor::clearColor());
  list->footLabel_->setText(kFooterTip);
  list->footLabel_->setHidden(true);
  list->footerView_->addSubview(list->footLabel_);

  const CGFloat tipWidth = platform::sizeOfText(kFooterTip, *UIFont::systemFontOfSize(15)).width;
  // Puts the icon just left of the centred tip: with w = 320 and a tip 100 wide the text starts at
  // 110, and the icon spans 85 to 105.
  list->footerImgView_ = UIView::make<UIImageView>(CGRectMake((w - tipWidth) / 2 - 25, 15, 20, 10));
  list->footerImgView_->setImage(UIImage::imageNamed("footerview_nomore_icon.png"));
  list->footerImgView_->setHidden(true);
  list->footerView_->addSubview(list->footerImgView_);
  // Not setHasMore(true): a fresh list's footer stays 40 high.
  list->setTableFooterView(list->footerView_);
  return list;
}

TLTableView::~TLTableView() {
  // The delayed blocks capture a bare `this`, so pending ones are dropped before the list goes.
  cancelPreviousPerformRequests(this);
  actionDelegate_.reset();
}

// The tip is for long lists only: in a frame 600 high the content must be taller than 900.
bool TLTableView::needShowFooterTip() const {
  return canShowFooterTip_ && contentSize().height > 1.5 * frame().size.height;
}

void TLTableView::updateFooterView() {
  const bool show = needShowFooterTip();
  footLabel_->setHidden(!show);
  footerImgView_->setHidden(!show);
}

void TLTableView::setHasMore(bool more) {
  hasMore_ = more;
  if (more) {
    setHeight(*footerView_, 70);
    // While more rows may come the tip leaves the footer altogether, so updateFooterView can clear
    // its hidden flag without showing it.
    if (footLabel_->superview() == footerView_) {
      footLabel_->removeFromSuperview();
      footerImgView_->removeFromSuperview();
    }
  } else {
    setHeight(*footerView_, 40);
    // Only a tip taken out earlier is put back and shown at once, whatever the content height; the
    // next updateFooterView applies the height test. On a fresh list the tip is still in the
    // footer and stays hidden until then.
    if (canShowFooterTip_ && footLabel_->superview() != footerView_) {
      footerView_->addSubview(footLabel_);
      footerView_->addSubview(footerImgView_);
      footLabel_->setHidden(false);
      footerImgView_->setHidden(false);
    }
  }
  // Assigned again because a table view doesn't follow a height change of a footer it already has.
  // This also brings back a footer that showPromptView took off, so call setHasMore before showing
  // a prompt.
  setTableFooterView(footerView_);
}

void TLTableView::setCanRefreshable(bool can) {
  canRefreshable_ = can;
  if (!can) {
    refreshControl_->setTopEnabled(false);
    refreshControl_->setBottomEnabled(false);
  }
}

void TLTableView::didFinishLoadData() {
  updateFooterView();
  isLoading_ = false;
  indicator_->stopAnimating();
  isRefreshing_ = false;
  // Closes only the direction that is refreshing; a load started without a pull finds neither and
  // leaves the control alone.
  const int state = refreshControl_->refreshingDirection();
  if (state == RefreshingDirectionTop) {
    refreshControl_->finishRefreshingDirection(RefreshDirectionTop);
  } else if (state == RefreshingDirectionBottom) {
    refreshControl_->finishRefreshingDirection(RefreshDirectionBottom);
  }
}

void TLTableView::showPromptView(bool show, std::int32_t type) {
  // The prompt is made once, and both overloads share it: whichever runs first fixes the frame,
  // and later calls change only type and visibility. In a list 600 high with a header of 100 and a
  // footer of 40, it starts at y = 100 and is 460 high.
  if (!promptView_) {
    const CGFloat headerHeight = tableHeaderView() ? height(*tableHeaderView()) : 0;
    const CGFloat footerHeight = tableFooterView() ? height(*tableFooterView()) : 0;
    attachPromptView(TLPromptView::initWithFrame(
        CGRectMake(0, headerHeight, width(*this), height(*this) - headerHeight - footerHeight),
        nullptr, "灰常抱歉，暂无数据哦～"));
  }
  updatePromptView(show, type);
}

void TLTableView::showPromptView(bool show, std::int32_t type, int section) {
  if (!promptView_) {
    CGRect frame = CGRectMake(0, 0, width(*this), height(*this));
    // A section the table doesn't have keeps the full-size frame, so its rectangles are never
    // asked for.
    if (section < numberOfSections()) {
      const CGRect sectionRect = rectForSection(section);
      const CGRect header = rectForHeaderInSection(section);
      // Starts under the section's header and reaches one list height from the top: a header 30
      // high at y = 100 in a list of 600 leaves 470.
      frame = CGRectMake(sectionRect.origin.x, sectionRect.origin.y + header.size.height,
                         width(*this), height(*this) - header.origin.y - header.size.height);
    }
    attachPromptView(TLPromptView::initWithFrame(
        frame, UIImage::imageNamed(TLPromptView::kNoDataImage), "各位妈咪灰常抱歉，暂无数据哦～"));
  }
  updatePromptView(show, type);
}

// The prompt lies under the table header, so a header stays on top of it.
void TLTableView::attachPromptView(std::shared_ptr<TLPromptView> prompt) {
  promptView_ = std::move(prompt);
  promptView_->setDelegate(std::weak_ptr<TLPromptViewDelegate>(
      std::static_pointer_cast<TLTableView>(sharedSelf<UITableView>())));
  // Inserting below the header works only if it is a direct subview of this list; otherwise the
  // prompt goes on top.
  if (tableHeaderView() && tableHeaderView()->superview().get() == this) {
    insertSubviewBelowSubview(promptView_, tableHeaderView());
  } else {
    addSubview(promptView_);
  }
}

void TLTableView::updatePromptView(bool show, std::int32_t type) {
  promptView_->setHidden(!show);
  promptView_->setViewType(type);
  // Overrides `show`: a list long enough for the footer tip has rows that the prompt would cover.
  if (needShowFooterTip()) promptView_->setHidden(true);
  setTableFooterView(show ? nullptr : footerView_);
}

void TLTableView::hidePromptView() {
  if (promptView_) promptView_->setHidden(true);
  setTableFooterView(footerView_);
}

void TLTableView::showEmptyView(bool show) {
  setTableFooterView(show ? nullptr : footerView_);
}

void TLTableView::pullingDowntoRefresh() {
  // Skipped while a load of further rows is open, or while the list is already pulled down past
  // its top (negative offset).
  if (!isLoading_ && contentOffset().y >= 0) {
    refreshControl_->startRefreshingDirection(RefreshDirectionTop);
  }
}

void TLTableView::refreshTableViewData() {
  isRefreshing_ = true;
  auto d = actionDelegate();
  // An owner that returns true takes over the refresh and has to call didFinishLoadData when its
  // load ends. Without an owner, or on false, the list does so itself after a second.
  if (!d || !d->tableViewRefresh(*this)) {
    // Nobody reloads: end the refresh by itself so the band closes.
    performStepAfterDelay(1.0, "a list closing a refresh nobody answers",
                          [this] { didFinishLoadData(); });
  }
}

void TLTableView::didReloadBtnTapped() {
  // Same path as a pull, but without the half-second delay.
  refreshTableViewData();
}

void TLTableView::didEngageRefreshDirection(RefreshControl&, int) {
  // A step of the load, as the band's opening is (RefreshControl); the call
  // is skipped once the list has gone.
  performStepAfterDelay(0.5, "a list about to ask for its rows",
                        [this] { refreshTableViewData(); });
}

std::optional<CGFloat> TLTableView::heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) {
  auto d = actionDelegate();
  if (!d) return 0.0;
  // Row heights change the content height, so the tip is judged again here.
  updateFooterView();
  return d->heightForRowAtIndexPath(*this, p).value_or(0);
}

std::optional<std::vector<CGFloat>> TLTableView::heightsForRowsInSection(UITableView&,
                                                                         int section) {
  auto d = actionDelegate();
  if (!d) return std::nullopt;
  auto heights = d->heightsForRowsInSection(*this, section);
  // One footer update serves the whole section, where heightForRowAtIndexPath makes one per row.
  if (heights) updateFooterView();
  return heights;
}

std::optional<CGFloat> TLTableView::heightForHeaderInSection(UITableView&, int section) {
  auto d = actionDelegate();
  // With no owner, or no answer from it, the height is an explicit 0 rather than nullopt.
  return d ? d->heightForHeaderInSection(*this, section).value_or(0) : 0;
}

std::optional<CGFloat> TLTableView::heightForFooterInSection(UITableView&, int section) {
  auto d = actionDelegate();
  return d ? d->heightForFooterInSection(*this, section).value_or(0) : 0;
}

std::shared_ptr<UIView> TLTableView::viewForHeaderInSection(UITableView&, int section) {
  auto d = actionDelegate();
  return d ? d->viewForHeaderInSection(*this, section) : nullptr;
}

std::shared_ptr<UIView> TLTableView::viewForFooterInSection(UITableView&, int section) {
  auto d = actionDelegate();
  return d ? d->viewForFooterInSection(*this, section) : nullptr;
}

void TLTableView::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) {
  if (auto d = actionDelegate()) d->didSelectRowAtIndexPath(*this, p);
}

UITableViewCellEditingStyle TLTableView::editingStyleForRowAtIndexPath(UITableView&,
                                                                       const NSIndexPath& p) {
  auto d = actionDelegate();
  // A missing owner and an owner without an answer both end in Delete, so an owner that wants no
  // deleting must say so.
  return (d ? d->editingStyleForRowAtIndexPath(*this, p) : std::nullopt)
      .value_or(UITableViewCellEditingStyle::Delete);
}

std::optional<std::string> TLTableView::titleForDeleteConfirmationButtonForRowAtIndexPath(
    UITableView&, const NSIndexPath& p) {
  auto d = actionDelegate();
  return d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, p) : std::nullopt;
}

void TLTableView::didEndEditingRowAtIndexPath(UITableView&, const NSIndexPath& p) {
  if (auto d = actionDelegate()) d->didEndEditingRowAtIndexPath(*this, p);
}

void TLTableView::scrollViewWillBeginDragging(UIScrollView&) {
  if (auto d = actionDelegate()) d->tltableViewWillBeginDragging(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(TLMsgTableViewBeginScroll);
}

void TLTableView::scrollViewDidScroll(UIScrollView&) {
  if (auto d = actionDelegate()) d->tltableViewDidScroll(*this);
}

void TLTableView::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
  updateFooterView();
  // A list that glides on is not at rest yet; scrollViewDidEndDecelerating posts the stop for it.
  if (!willDecelerate) {
    NSNotificationCenter::defaultCenter().postNotificationName(TLMsgTableViewStopScroll);
  }
}

void TLTableView::scrollViewDidEndDecelerating(UIScrollView&) {
  const int sections = numberOfSections();
  // Further rows are asked for only when more exist, no such load is open and the last section has
  // rows, so an empty list never triggers it.
  if (hasMore_ && !isLoading_ && sections > 0 && numberOfRowsInSection(sections - 1) > 0) {
    const float reach = static_cast<float>(contentOffset().y + frame().size.height);
    // Within 40 points of the end counts as the bottom: with content of 2000 and a frame of 600,
    // an offset of 1360 is enough.
    if (reach >= contentSize().height - 40) {
      auto d = actionDelegate();
      // The flag is set after the owner's call returns true and blocks further requests until
      // didFinishLoadData, so the owner must finish the load later, not inside this call.
      if (d && d->tableViewFetchMoreData(*this)) isLoading_ = true;
    }
  }
  NSNotificationCenter::defaultCenter().postNotificationName(TLMsgTableViewStopScroll);
  if (auto d = actionDelegate()) d->tltableViewDidEndDecelerating(*this);
}

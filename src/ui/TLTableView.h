// TLTableView: the list of every list screen: pull-down refresh through its
// own refresh control, next-page loading at the end of momentum, the
// "已经到底啦" footer tip and the empty or error prompt with its reload
// button. It is its own table delegate (screens set only the data source)
// and forwards the rest to its action delegate. It never loads data: it
// asks the screen, which answers with didFinishLoadData after every load.
//
// Ownership: a view (make with create()), owned by its screen; it owns its
// refresh control, footer and prompt; the action delegate is weak. Delayed
// work holds the list weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UITableView.h"
#include "ui/RefreshControl.h"
#include "ui/TLPromptView.h"

class TLTableView;
class UIActivityIndicatorView;
class UIImageView;
class UILabel;

inline constexpr const char* TLMsgTableViewBeginScroll = "TLMsgTableViewBeginScroll";
inline constexpr const char* TLMsgTableViewStopScroll = "TLMsgTableViewStopScroll";

// Every function is optional. The two loaders return true when the screen
// answers them; a height without answer counts as 0.
class TLTableViewDelegate {
 public:
  virtual ~TLTableViewDelegate() = default;
  virtual bool tableViewRefresh(TLTableView&) { return false; }
  virtual bool tableViewFetchMoreData(TLTableView&) { return false; }
  virtual std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) {
    return std::nullopt;
  }
  // A section's row heights at once (see UITableViewDelegate); none, and
  // each row is asked.
  virtual std::optional<std::vector<CGFloat>> heightsForRowsInSection(TLTableView&, int) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForFooterInSection(TLTableView&, int) {
    return std::nullopt;
  }
  virtual std::shared_ptr<UIView> viewForHeaderInSection(TLTableView&, int) { return nullptr; }
  virtual std::shared_ptr<UIView> viewForFooterInSection(TLTableView&, int) { return nullptr; }
  virtual void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) {}
  // A row's swipe-to-delete: the style (delete unless answered), the
  // button's title (the platform's default unless answered) and the end of
  // that row's editing (button put away, or deletion committed).
  virtual std::optional<UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(
      TLTableView&, const NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
      TLTableView&, const NSIndexPath&) {
    return std::nullopt;
  }
  virtual void didEndEditingRowAtIndexPath(TLTableView&, const NSIndexPath&) {}
  virtual void tltableViewWillBeginDragging(TLTableView&) {}
  virtual void tltableViewDidScroll(TLTableView&) {}
  virtual void tltableViewDidEndDecelerating(TLTableView&) {}
};

class TLTableView : public UITableView,
                    public UITableViewDelegate,
                    public TLPromptViewDelegate,
                    public RefreshControlDelegate {
 public:
  static constexpr const char* kFooterTip = "已经到底啦";

  static std::shared_ptr<TLTableView> create(const CGRect& frame,
                                             UITableViewStyle style = UITableViewStyle::Plain);
  using UITableView::UITableView;
  ~TLTableView() override;

  std::shared_ptr<TLTableViewDelegate> actionDelegate() const { return actionDelegate_.lock(); }
  void setActionDelegate(const std::weak_ptr<TLTableViewDelegate>& d) { actionDelegate_ = d; }
  bool isRefreshing() const { return isRefreshing_; }
  bool isLoading() const { return isLoading_; }
  bool hasMore() const { return hasMore_; }
  void setHasMore(bool hasMore);
  bool canRefreshable() const { return canRefreshable_; }
  // NO switches the control's sides off for good.
  void setCanRefreshable(bool can);
  bool canShowFooterTip() const { return canShowFooterTip_; }
  void setCanShowFooterTip(bool can) { canShowFooterTip_ = can; }

  void didFinishLoadData();
  // Shows (or hides) the list prompt saying `type`, a TLPromptType.
  void showPromptView(bool show, std::int32_t type);
  void showPromptView(bool show, std::int32_t type, int section);
  void hidePromptView();
  // YES takes the footer view away, NO puts it back.
  void showEmptyView(bool show);
  void pullingDowntoRefresh();
  bool needShowFooterTip() const;
  void updateFooterView();
  void refreshTableViewData();

  const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
  const std::shared_ptr<UIView>& footerView() const { return footerView_; }
  const std::shared_ptr<UILabel>& footLabel() const { return footLabel_; }
  const std::shared_ptr<UIImageView>& footerImgView() const { return footerImgView_; }
  const std::shared_ptr<TLPromptView>& promptView() const { return promptView_; }

  // --- as its own delegates ---
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  std::optional<std::vector<CGFloat>> heightsForRowsInSection(UITableView&, int section) override;
  std::optional<CGFloat> heightForHeaderInSection(UITableView&, int) override;
  std::optional<CGFloat> heightForFooterInSection(UITableView&, int) override;
  std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int) override;
  std::shared_ptr<UIView> viewForFooterInSection(UITableView&, int) override;
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView&,
                                                            const NSIndexPath&) override;
  std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
      UITableView&, const NSIndexPath&) override;
  void didEndEditingRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  void scrollViewWillBeginDragging(UIScrollView&) override;
  void scrollViewDidScroll(UIScrollView&) override;
  void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(UIScrollView&) override;
  void didReloadBtnTapped() override;
  void didEngageRefreshDirection(RefreshControl&, int direction) override;

 private:
  void attachPromptView(std::shared_ptr<TLPromptView> prompt);
  void updatePromptView(bool show, std::int32_t type);
  std::weak_ptr<TLTableViewDelegate> actionDelegate_;
  bool isRefreshing_ = false;
  bool isLoading_ = false;
  bool hasMore_ = true;
  bool canRefreshable_ = true;
  bool canShowFooterTip_ = true;
  std::shared_ptr<RefreshControl> refreshControl_;
  std::shared_ptr<UIView> footerView_;
  std::shared_ptr<UIActivityIndicatorView> indicator_;
  std::shared_ptr<UILabel> footLabel_;
  std::shared_ptr<UIImageView> footerImgView_;
  std::shared_ptr<TLPromptView> promptView_;
};

// BaseTableViewCell: a contact row of the chat's kit: a 34-point avatar at
// the left, the user's display name beside it, a hairline along the bottom,
// and a long press that reports the row's index path to the delegate.
// Nothing in the app makes one; it belongs to the chat's kit.
//
// Ownership: shared like any cell; the delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableViewCell.h"

class UIGestureRecognizer;

class BaseTableViewCellDelegate {
 public:
  virtual ~BaseTableViewCellDelegate() = default;
  virtual void cellImageViewLongPressAtIndexPath(const NSIndexPath&) {}
};

class BaseTableViewCell : public UITableViewCell {
 public:
  explicit BaseTableViewCell(Key key, UITableViewCellStyle style = UITableViewCellStyle::Default,
                             std::string reuseIdentifier = {});
  ~BaseTableViewCell() override;

  void setUp() override;
  void layoutSubviews() override;

  const std::shared_ptr<UIView>& bottomLineView() const { return bottomLineView_; }
  const std::string& username() const { return username_; }
  // Shows the name through the profile look-up and loads the avatar, the
  // picture shown so far as placeholder.
  void setUsername(const std::string& username);
  void setDelegate(const std::weak_ptr<BaseTableViewCellDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::optional<NSIndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(const NSIndexPath& indexPath) { indexPath_ = indexPath; }

 private:
  void headerLongPress(UIGestureRecognizer& recognizer);

  std::shared_ptr<UIView> bottomLineView_;
  std::string username_;
  std::weak_ptr<BaseTableViewCellDelegate> delegate_;
  std::optional<NSIndexPath> indexPath_;
};

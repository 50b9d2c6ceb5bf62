// GroupCell: one row of the discovery page, 72 points: the group's rounded
// icon, its name and one-line description, and at the right either the
// button "添加" (the group is not on the home grid) or, drawn, the hint
// "左滑删除". Lines as in every list row of these screens. A row never
// shows a selection. The button tells the delegate (GroupCellDelegate).
//
// Ownership: a view (UIView::make), owned by its table; the delegate is
// weak. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class GroupModel;
class PostImageView;
class UIButton;
class UILabel;

class GroupCellDelegate {
 public:
  virtual ~GroupCellDelegate() = default;
  virtual void addBtnTapped(const std::shared_ptr<GroupModel>& /*group*/) {}
};

class GroupCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "GroupCell";
  static constexpr const char* kAddTitle = "添加";
  static constexpr const char* kDeleteHint = "左滑删除";
  static constexpr const char* kAddImage = "found_add_btn.png";
  static constexpr const char* kAddTappedImage = "found_add_tapped_btn.png";
  static constexpr const char* kIconPlaceholder = "user_head_placehold.png";

  GroupCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~GroupCell() override;

  static CGFloat cellHeight() { return 72; }

  const std::shared_ptr<GroupModel>& model() const { return model_; }
  // None only redraws.
  void setModel(const std::shared_ptr<GroupModel>& model);
  std::shared_ptr<GroupCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<GroupCellDelegate>& delegate) { delegate_ = delegate; }
  bool isFirstRow() const { return isFirstRow_; }
  void setIsFirstRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);
  // Whether the hint is drawn (the button is hidden).
  bool showsDeleteHint() const;

  const std::shared_ptr<UIButton>& addBtn() const { return addBtn_; }
  const std::shared_ptr<PostImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }

  void addAction();
  void setSelected(bool selected, bool animated) override;
  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<GroupModel> model_;
  std::weak_ptr<GroupCellDelegate> delegate_;
  std::shared_ptr<UIButton> addBtn_;
  std::shared_ptr<PostImageView> iconView_;
  std::shared_ptr<UILabel> contentLabel_;
  bool isFirstRow_ = false;
  bool isLastRow_ = false;
};

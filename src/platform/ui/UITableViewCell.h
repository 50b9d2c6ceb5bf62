// UITableViewCell: one row of a table view: a content view holding the
// style's title and image, backgrounds for the normal and selected looks,
// and the controls of editing (the delete confirmation a swipe reveals).
//
// Cells are made by the table's data source, usually through the table's
// reuse queue (dequeueReusableCellWithIdentifier), and handed back to the
// queue when they scroll away; prepareForReuse runs before a queued cell is
// handed out again. A subclass adds its subviews to contentView(), which
// exists from the start.
//
// Ownership: shared; the table keeps the cells it shows and those waiting
// for reuse. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class UIButton;
class UIImageView;
class UILabel;
class UITableView;

enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class UITableViewCellEditingStyle { None, Delete, Insert };
enum class UITableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class UITableViewCell : public UIView {
 public:
  explicit UITableViewCell(Key key, UITableViewCellStyle style = UITableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
  ~UITableViewCell() override;

  UITableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // --- content ---
  const std::shared_ptr<UIView>& contentView();
  // Made on first use.
  std::shared_ptr<UILabel> textLabel();
  std::shared_ptr<UIImageView> imageView();

  // --- looks ---
  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style);
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);

  // --- state ---
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { setSelected(selected, false); }
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
  virtual void setHighlighted(bool highlighted, bool animated);
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing(editing, false); }
  virtual void setEditing(bool editing, bool animated);

  // Called before the table hands a queued cell out again; the default
  // clears the selection and highlight.
  virtual void prepareForReuse();

  void layoutSubviews() override;

 protected:
  // The content view and the separator.
  void setUp() override;

 private:
  friend class UITableView;

  // Set by the table when it shows the cell.
  struct TableLook {
    UITableViewCellSeparatorStyle separatorStyle = UITableViewCellSeparatorStyle::SingleLine;
    std::shared_ptr<UIColor> separatorColor;
    UIEdgeInsets separatorInset;
    UITableViewCellEditingStyle editingStyle = UITableViewCellEditingStyle::None;
  };
  void applyTableLook(const TableLook& look);
  // The button a swipe reveals; `confirm` runs when it is tapped.
  void showDeleteConfirmation(const std::string& title, std::function<void()> confirm);
  void hideDeleteConfirmation();
  void setEditingControlAction(std::function<void()> action);

  void updateSelectionLook();
  CGFloat separatorHeight() const;
  void layoutLabels(const CGRect& content);

  UITableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
  std::shared_ptr<UIView> backgroundView_;
  // Shown over the background while selected or highlighted (unless the
  // selection style is none).
  std::shared_ptr<UIView> selectedBackground_;
  std::shared_ptr<UIView> separatorView_;
  std::shared_ptr<UIButton> deleteButton_;
  std::shared_ptr<UIButton> editingControl_;
  std::function<void()> editingControlAction_;
  TableLook look_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
};

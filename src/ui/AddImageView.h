// AddImageView: a form's one-row strip of attached pictures, each an
// AddItemView with a delete button, the add button always last. Squares are
// as wide as the strip is high, 5 points apart; the strip's own width is not
// consulted and nothing is clipped. The form owns the picture flow: the add
// button only tells the delegate; a delete removes the picture here, lays
// the strip out again and then tells the delegate.
//
// The list is shared with the caller (setDataArr takes the caller's list
// itself), so additions and deletions here change the caller's list.
//
// Ownership: held by its form; the delegate is weak. Every layout rebuilds
// the items. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "ui/AddItemView.h"
#include "ui/UIImageViewTLWebCache.h"

class UIButton;

class AddImageViewDelegate {
 public:
  virtual ~AddImageViewDelegate() = default;
  virtual void addBtnTapped() {}
  // After the strip has removed the picture (or found none to remove).
  virtual void deleteBtnTapped(const std::shared_ptr<ImageItemModel>& /*model*/) {}
};

class AddImageView : public UIView, public AddItemViewDelegate {
 public:
  using List = std::vector<std::shared_ptr<ImageItemModel>>;

  static constexpr const char* kAddButtonImage = "btn_photo_add.png";
  // The pictures beside it wear the same edge.
  static constexpr const char* kAddButtonBorder = ::kPictureBorderColor;
  static constexpr int kAddButtonTag = 1234;
  static constexpr CGFloat kGap = 5;
  // The ids of the delete buttons, for scripts: the prefix and the position.
  static constexpr const char* kDeleteButtonId = "photos.delete.";

  using UIView::UIView;

  // The side of square tiles, at most `largest`, of which `slots` (the
  // photos a form takes and the add button) stand in `width` with their
  // gaps: a strip as high as this never runs past its own width.
  static CGFloat sideFitting(CGFloat width, std::size_t slots, CGFloat largest = 100);

  void addImage(const std::shared_ptr<ImageItemModel>& model);
  void setDataArr(std::shared_ptr<List> list);
  const std::shared_ptr<List>& dataArr() const { return dataArr_; }
  void updateCurrentView();
  // Removes the first picture with the same address as `model`'s.
  void deleteImage(const std::shared_ptr<ImageItemModel>& model);
  void addImageAction();
  // An item's delete button.
  void deleteBtnTapped(const std::shared_ptr<ImageItemModel>& model) override;

  void setDelegate(std::weak_ptr<AddImageViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<UIButton>& addImageBtn() const { return addImageBtn_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIButton> addImageBtn_;
  std::shared_ptr<List> dataArr_;
  std::weak_ptr<AddImageViewDelegate> delegate_;
};

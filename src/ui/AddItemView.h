// AddItemView: one attached picture in a form's picture strip, with a small
// delete button on its top-right corner. The button stands 8 points above
// the item; touches never reach past a view's bounds, so that strip of the
// button is dead and only its lower part answers. The picture fills its
// square (cut to it, never squeezed); one smaller than the square shows at
// its own size, centred. The square is grey while the picture loads; once it
// has arrived (at once, when the memory cache holds it) the square is white
// with a thin edge, so transparent areas show white.
//
// Ownership: made by the strip (AddImageView), which it tells through a
// weak delegate; rebuilt on every layout of the strip. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class AddItemView;
class ImageItemModel;
class UIButton;
class UIImage;
class UIImageView;

class AddItemViewDelegate {
 public:
  virtual ~AddItemViewDelegate() = default;
  // The item's delete button was tapped; `model` is the item's picture.
  virtual void deleteBtnTapped(const std::shared_ptr<ImageItemModel>& /*model*/) {}
};

class AddItemView : public UIView {
 public:
  static constexpr const char* kDeleteIcon = "common_delete_icon.png";
  static constexpr CGFloat kDeleteSide = 19;
  static constexpr CGFloat kDeleteRise = 8;

  using UIView::UIView;

  // Loads the picture with no placeholder. None changes nothing.
  void setModel(const std::shared_ptr<ImageItemModel>& model);
  const std::shared_ptr<ImageItemModel>& model() const { return model_; }
  void setDelegate(std::weak_ptr<AddItemViewDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<UIButton>& deleteBtn() const { return deleteBtn_; }
  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }

  void deleteAction();

 protected:
  void setUp() override;

 private:
  void pictureArrived(const std::shared_ptr<UIImage>& image);

  std::shared_ptr<UIButton> deleteBtn_;
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<ImageItemModel> model_;
  std::weak_ptr<AddItemViewDelegate> delegate_;
};

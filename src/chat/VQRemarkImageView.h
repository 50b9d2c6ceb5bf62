// VQRemarkImageView: a rounded picture with a caption strip along its
// bottom, the caption naming a chat user. Nothing in the app makes one; it
// belongs to the chat's kit.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class UIImage;
class UIImageView;
class UILabel;

class VQRemarkImageView : public UIView {
 public:
  VQRemarkImageView(Key key, const CGRect& frame);
  ~VQRemarkImageView() override;

  void setUp() override;

  void setImage(std::shared_ptr<UIImage> image);
  const std::string& remark() const { return remark_; }
  // Shows the user's display name and loads the user's avatar.
  void setRemark(const std::string& remark);
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  bool editing() const { return editing_; }
  void setEditing(bool editing) { editing_ = editing; }

  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<UILabel>& remarkLabel() const { return remarkLabel_; }

 private:
  std::shared_ptr<UIImageView> imageView_;
  std::shared_ptr<UILabel> remarkLabel_;
  std::string remark_;
  int index_ = 0;
  bool editing_ = false;
};

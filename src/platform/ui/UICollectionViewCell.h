// UICollectionViewCell: one item of a collection view: a content view for
// the app's subviews over an optional background; it knows whether it is
// selected or highlighted, and a subclass shows it.
//
// A subclass adds its subviews to contentView(), which exists from the
// start.
//
// Ownership: shared; made by the collection view's registered factory (or
// the data source) and kept by the collection view while it shows or
// queues it. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UICollectionReusableView.h"

class UICollectionViewCell : public UICollectionReusableView {
 public:
  explicit UICollectionViewCell(Key key);
  UICollectionViewCell(Key key, const CGRect& frame);
  ~UICollectionViewCell() override;

  const std::shared_ptr<UIView>& contentView();
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  // The content view.
  void setUp() override;

 private:
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UIView> backgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

// UICollectionReusableView: a view a collection view shows for one element
// (a supplementary view such as a section header, or, as the base of
// UICollectionViewCell, an item) and hands back to a reuse queue when the
// element scrolls away.
//
// Ownership: shared; the collection view keeps the views it shows and those
// waiting for reuse. Thread: main.
#pragma once

#include <string>

#include "platform/ui/UIView.h"

class UICollectionViewLayoutAttributes;

class UICollectionReusableView : public UIView {
 public:
  explicit UICollectionReusableView(Key key);
  UICollectionReusableView(Key key, const CGRect& frame);
  ~UICollectionReusableView() override;

  // The identifier the view was registered under.
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // Called before the view is handed out again.
  virtual void prepareForReuse();
  // Puts the view where the layout says; subclasses may read more of the
  // attributes.
  virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);

 private:
  friend class UICollectionView;
  std::string reuseIdentifier_;
};

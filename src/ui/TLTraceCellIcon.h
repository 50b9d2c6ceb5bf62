// TLTraceCellIcon: the left-hand column of a progress or tracking row
// (repair progress, card-loss progress, parcel tracking): a dot or an
// "arrived" icon for the step, and a thin line running down to the next
// row. The cells set the dot's and the arrived icon's pictures and decide
// which of its views show (the arrived icon for the newest step, no bottom line on
// the last).
//
// The views lie bottom to top: top line, bottom line, dot, arrived icon.
// The top line is kept 0 high: rows join through the bottom lines alone.
//
// Ownership: a view (UIView::make with a frame), owned by its cell; it owns
// its four views. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImageView;

class TLTraceCellIcon : public UIView {
 public:
  static constexpr const char* kLineImage = "order_track_line.png";

  TLTraceCellIcon(Key key, const CGRect& frame);
  ~TLTraceCellIcon() override;

  const std::shared_ptr<UIImageView>& trackTopLine() const { return trackTopLine_; }
  const std::shared_ptr<UIImageView>& trackBottomLine() const { return trackBottomLine_; }
  // The dot; hidden or shown by the cell.
  const std::shared_ptr<UIImageView>& trackIcon() const { return trackIcon_; }
  // Hidden until the cell shows it.
  const std::shared_ptr<UIImageView>& trackArrive() const { return trackArrive_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> trackTopLine_;
  std::shared_ptr<UIImageView> trackBottomLine_;
  std::shared_ptr<UIImageView> trackIcon_;
  std::shared_ptr<UIImageView> trackArrive_;
};

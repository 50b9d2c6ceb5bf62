// TLContentItem: a plain container for a list row's content that can light
// a highlight picture under its content while it is touched (for at most
// half a second of a held finger) and reports every finished touch as a
// tap, with the effect on or off. A cancelled touch reports nothing.
//
// Ownership: made with a factory, owned by its superview; the delegate is
// weak. The highlight timer holds the item weakly, and the item stops it as
// it goes away. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class NSTimer;
class TLContentItem;
class TLImageView;

class TLContentItemDelegate {
 public:
  virtual ~TLContentItemDelegate() = default;
  virtual void didTapAtItemView(TLContentItem& /*item*/) {}
};

// What an item's owner may answer; the item itself asks nothing of it.
class TLContentItemDataSource {
 public:
  virtual ~TLContentItemDataSource() = default;
  virtual void fetchData() {}
};

class TLContentItem : public UIView, public TLContentItemDataSource {
 public:
  static constexpr const char* kHighlightImage = "bg_cell_highlight.png";
  // The longest a held finger keeps the highlight lit.
  static constexpr double kTouchTimeout = 0.5;
  static constexpr double kHighlightFade = 0.1;

  using UIView::UIView;
  ~TLContentItem() override;

  bool enableTouchEffect() const { return enableTouchEffect_; }
  void setEnableTouchEffect(bool on);
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  void setDelegate(std::weak_ptr<TLContentItemDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Fades the highlight in or out.
  void highlighted(bool on);
  // Stops the timer and fades the highlight out.
  void cancelTouch();

  const std::shared_ptr<TLImageView>& highlight() const { return highlight_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<TLImageView> highlight_;
  std::shared_ptr<NSTimer> touchTimer_;
  bool enableTouchEffect_ = false;
  std::string identifier_;
  std::weak_ptr<TLContentItemDelegate> delegate_;
};

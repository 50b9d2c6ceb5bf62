// UIPickerView: one or more spinning wheels (components) of rows, the row
// under the middle band being each wheel's selection.
//
// The data source gives the numbers of components and rows; the delegate
// gives each row's title (or a view of its own), the row height and the
// component widths, and hears didSelectRow when a wheel the user turned (by
// dragging, flinging or tapping a row) comes to rest on a row. Choosing a
// row in code (selectRow) tells nobody, as on the phone. Each wheel is a
// scroll view that always rests on a row; only the rows in sight have views.
//
// Ownership: shared like any view; it owns its wheels and row views; the
// data source and delegate are weak. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class UIPickerView;
class UIScrollView;

class UIPickerViewDataSource {
 public:
  virtual ~UIPickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(UIPickerView&) { return 1; }
  virtual int numberOfRowsInComponent(UIPickerView&, int /*component*/) { return 0; }
};

class UIPickerViewDelegate {
 public:
  virtual ~UIPickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(UIPickerView&, int /*row*/, int /*component*/) {
    return std::nullopt;
  }
  // Wins over the title; `reusingView` is a view that went out of sight, or null.
  virtual std::shared_ptr<UIView> viewForRow(UIPickerView&, int /*row*/, int /*component*/,
                                             const std::shared_ptr<UIView>& /*reusingView*/) {
    return nullptr;
  }
  virtual std::optional<CGFloat> rowHeightForComponent(UIPickerView&, int) { return std::nullopt; }
  virtual std::optional<CGFloat> widthForComponent(UIPickerView&, int) { return std::nullopt; }
  virtual void didSelectRow(UIPickerView&, int /*row*/, int /*component*/) {}
};

class UIPickerView : public UIView {
 public:
  explicit UIPickerView(Key key);
  UIPickerView(Key key, const CGRect& frame);
  ~UIPickerView() override;

  std::shared_ptr<UIPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<UIPickerViewDataSource>& dataSource);
  std::shared_ptr<UIPickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIPickerViewDelegate>& delegate);
  void setShowsSelectionIndicator(bool shows);

  int numberOfComponents();
  int numberOfRowsInComponent(int component);
  // Default height 32; the width shares the picker's width out. The sizes
  // sit in the components, which only this class's source file sees.
  CGSize rowSizeForComponentForTesting(int component);
  void reloadAllComponents();
  void reloadComponent(int component);

  // -1 when the component has no rows.
  int selectedRowInComponent(int component);
  void selectRow(int row, int component, bool animated);
  // The view showing the row while it is in sight.
  std::shared_ptr<UIView> viewForRow(int row, int component);

  void layoutSubviews() override;
  // The phone's picker is 216 points tall; the width is kept.
  CGSize sizeThatFits(CGSize size) const override;

 protected:
  // The selection lines.
  void setUp() override;

 private:
  class Wheel;
  class WheelDelegate;
  struct Component;
  // Spins the wheels as a finger would (tests/support).
  friend class UIPickerViewTestApi;

  void ensureComponents();
  void attachWheels();
  Component* component(int index);
  CGFloat insetFor(const Component& c) const;
  CGFloat offsetForRow(const Component& c, int row) const;
  int rowAtOffset(const Component& c, CGFloat offset) const;
  void layoutWheels();
  void updateRows(Component& c);
  void dropRowViews(Component& c);
  int indexOfWheel(const UIScrollView& wheel) const;
  // From the wheels.
  void wheelWillBeginDragging(int index);
  CGFloat snappedOffset(int index, CGFloat proposed);
  void wheelDidRest(int index);
  void wheelTapped(int index, CGPoint pointInWheel);

  std::weak_ptr<UIPickerViewDataSource> dataSource_;
  std::weak_ptr<UIPickerViewDelegate> delegate_;
  std::shared_ptr<WheelDelegate> wheelDelegate_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<UIView> topLine_;
  std::shared_ptr<UIView> bottomLine_;
  bool showsSelectionIndicator_ = false;
  bool dirty_ = true;
};

// UIBarButtonItem: one entry of a tool bar or navigation bar: a titled or
// pictured button with a target and action, a system item, a custom view,
// or a fixed or flexible space.
//
// An item is not a view; the bar that shows it makes a button for it (or
// shows its custom view) and listens for changes, so a new title or enabled
// state shows at once. A tap on that button calls sendAction().
//
// Ownership: shared; the bars showing an item keep it; its action's
// receiver and its change observers' receivers are weak. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIColor;
class UIImage;
class UIView;

enum class UIBarButtonItemStyle { Plain, Bordered, Done };

enum class UIBarButtonSystemItem {
  Done,
  Cancel,
  Edit,
  Save,
  Add,
  FlexibleSpace,
  FixedSpace,
  Compose,
  Reply,
  Action,
  Organize,
  Bookmarks,
  Search,
  Refresh,
  Stop,
  Camera,
  Trash,
  Play,
  Pause,
  Rewind,
  FastForward,
  Undo,
  Redo,
};

class UIBarButtonItem : public NSObject {
 public:
  using Action = std::function<void(UIBarButtonItem& sender)>;

  // `action` runs on a tap while `target` lives; with no target (an empty
  // weak pointer) it always runs, so it must capture only weak references.
  UIBarButtonItem(std::string title, UIBarButtonItemStyle style, std::weak_ptr<NSObject> target,
                  Action action);
  UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                  std::weak_ptr<NSObject> target, Action action);
  explicit UIBarButtonItem(UIBarButtonSystemItem systemItem, std::weak_ptr<NSObject> target = {},
                           Action action = nullptr);
  explicit UIBarButtonItem(std::shared_ptr<UIView> customView);
  ~UIBarButtonItem() override;

  // System items other than the spaces carry their usual title ("Done", "+" …).
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image);
  UIBarButtonItemStyle style() const { return style_; }
  bool isFlexibleSpace() const { return systemItem_ == UIBarButtonSystemItem::FlexibleSpace; }
  bool isFixedSpace() const { return systemItem_ == UIBarButtonSystemItem::FixedSpace; }
  // A fixed space's width, or a button's; 0 lets a button fit its content.
  CGFloat width() const { return width_; }
  void setWidth(CGFloat width);
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<UIView> view);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::shared_ptr<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::shared_ptr<UIColor> color);

  void setAction(std::weak_ptr<NSObject> target, Action action);
  // What a tap does: runs the action, if the item is enabled and its target lives.
  void sendAction();

  // For the bars that show the item: `changed` runs after any change of its
  // looks while `receiver` lives.
  int addChangeObserver(const std::weak_ptr<NSObject>& receiver,
                        std::function<void(UIBarButtonItem&)> changed);
  void removeChangeObserver(int token);

 private:
  struct Observer {
    int token;
    std::weak_ptr<NSObject> receiver;
    std::function<void(UIBarButtonItem&)> changed;
  };
  void notifyChange();

  std::string title_;
  std::shared_ptr<UIImage> image_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  std::optional<UIBarButtonSystemItem> systemItem_;
  CGFloat width_ = 0;
  std::shared_ptr<UIView> customView_;
  bool enabled_ = true;
  int tag_ = 0;
  std::shared_ptr<UIColor> tintColor_;
  std::weak_ptr<NSObject> target_;
  bool hasTarget_ = false;
  Action action_;
  std::vector<Observer> observers_;
  int nextToken_ = 1;
};

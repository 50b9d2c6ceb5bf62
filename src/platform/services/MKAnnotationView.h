// MKAnnotationView: the view a map view shows for one annotation. The map
// places it with its centre (plus centerOffset) on the annotation's point
// and keeps it there as the map moves. A selected view whose callout is
// allowed shows its annotation's title (and subtitle) in a small bubble
// above itself. Subclasses draw what they like and add subviews.
//
// Made with the annotation and a reuse identifier; the map view asks its
// delegate for one per annotation and owns it while the annotation is on
// the map. Ownership: shared; held by its map view. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class MKPointAnnotation;
class UILabel;

class MKAnnotationView : public UIView {
 public:
  MKAnnotationView(Key key, std::shared_ptr<MKPointAnnotation> annotation,
                   std::string reuseIdentifier);
  ~MKAnnotationView() override;

  const std::shared_ptr<MKPointAnnotation>& annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<MKPointAnnotation> annotation);
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  CGPoint centerOffset() const { return centerOffset_; }
  void setCanShowCallout(bool can);
  void setDraggable(bool draggable) { draggable_ = draggable; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

  // Where the map puts the view's centre, from the annotation's point.
  virtual CGPoint placementOffset() const { return centerOffset_; }

  void layoutSubviews() override;

 private:
  friend class MKAnnotationViewTestApi;
  void updateCallout();

  std::shared_ptr<MKPointAnnotation> annotation_;
  std::string reuseIdentifier_;
  CGPoint centerOffset_;
  bool canShowCallout_ = false;
  bool draggable_ = false;
  bool selected_ = false;
  std::shared_ptr<UILabel> callout_;
};

// KRFaceView: the face panel the message tool bar opens below its strip:
// one FacialView page inset by 5 points, whose faces, delete key and send
// button it forwards to the bar.
//
// Ownership: a view, made with UIView::make and owned by the tool bar; the
// delegate (the bar) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "chat/input/FacialView.h"

class KRFaceDelegate {
 public:
  virtual ~KRFaceDelegate() = default;
  // A face (isDelete NO), or the delete key (none, YES).
  virtual void selectedFacialView(const std::string& face, bool isDelete) = 0;
  virtual void sendFace() = 0;
};

class KRFaceView : public UIView, public FacialViewDelegate {
 public:
  KRFaceView(Key key, const CGRect& frame) : UIView(key, frame) {}
  void setUp() override;

  void setDelegate(std::weak_ptr<KRFaceDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<FacialView>& facialView() const { return facialView_; }

  // YES when the text is one of the 35 faces, whole.
  bool stringIsFace(const std::string& text) const;

  void selectedFacialView(const std::string& face) override;
  void deleteSelected(const std::string* none) override;
  void sendFace() override;

 private:
  std::shared_ptr<FacialView> facialView_;
  std::weak_ptr<KRFaceDelegate> delegate_;
};

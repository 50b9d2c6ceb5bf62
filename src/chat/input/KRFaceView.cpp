/*
 * Hosts one face page and relays its events to a weakly held delegate, folding face and delete
 * taps into one call told apart by a flag.
 */
#include "chat/input/KRFaceView.h"

#include <algorithm>

void KRFaceView::setUp() {
  UIView::setUp();
  const CGRect frame = this->frame();
  // A 320 by 200 panel gives a page of 310 by 190, so its cells are 38.75 by 38.
  facialView_ =
      UIView::make<FacialView>(CGRect{{5, 5}, {frame.width() - 10, bounds().height() - 10}});
  facialView_->loadFacialView(1, {30, 30});
  facialView_->setDelegate(std::static_pointer_cast<FacialViewDelegate>(sharedSelf<KRFaceView>()));
  addSubview(facialView_);
}

bool KRFaceView::stringIsFace(const std::string& text) const {
  if (!facialView_) return false;
  const auto& faces = facialView_->faces();
  // Compares the whole string, so a face with other text around it does not match.
  return std::find(faces.begin(), faces.end(), text) != faces.end();
}

void KRFaceView::selectedFacialView(const std::string& face) {
  if (const auto delegate = delegate_.lock()) delegate->selectedFacialView(face, false);
}

void KRFaceView::deleteSelected(const std::string*) {
  if (const auto delegate = delegate_.lock()) delegate->selectedFacialView({}, true);
}

void KRFaceView::sendFace() {
  if (const auto delegate = delegate_.lock()) delegate->sendFace();
}

// FaultPairDetailView: the repair detail's table header: four text rows
// (school, phone, address, description; or, in the card-loss layout, name,
// student number, phone, school), the photo block when there are photos
// (100-point squares at x 60 + 105 i, tagged 1001 + i, a tap reporting its
// position) and the caption "处理进度" above the timeline.
//
// Ownership: shared; the detail screen's table holds it; the delegate is
// weak. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "ui/PostImageView.h"

class DetailItemView;
class FaultPairModel;

class FaultPairDetailDelegate {
 public:
  virtual ~FaultPairDetailDelegate() = default;
  virtual void touchImgInFaultPairDetailViewAtIndex(int /*index*/) {}
};

class FaultPairDetailView : public UIView, public PostImageViewDelegate {
 public:
  static constexpr CGFloat kRowHeight = 48;
  static constexpr CGFloat kPhotoBlockHeight = 110;
  static constexpr int kPhotoTag = 1001;
  static constexpr const char* kCaption = "处理进度";

  // `height`: the fourth row's.
  FaultPairDetailView(Key key, const CGRect& frame, CGFloat height);

  void setDetailTypeBool(bool cardLoss) { detailTypeBool_ = cardLoss; }
  bool detailTypeBool() const { return detailTypeBool_; }
  // Fills the rows and builds the photo block; none changes nothing.
  void setModel(const std::shared_ptr<FaultPairModel>& model);
  const std::shared_ptr<FaultPairModel>& model() const { return model_; }
  void setDelegate(std::weak_ptr<FaultPairDetailDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::vector<std::shared_ptr<DetailItemView>>& rows() const { return rows_; }
  const std::vector<std::shared_ptr<PostImageView>>& photos() const { return photos_; }

  void touchImageView(PostImageView& view) override;
  void willRenderLoadedImg(PostImageView& view, const std::shared_ptr<UIImage>& image) override;

 protected:
  void setUp() override;

 private:
  void buildPhotos(const std::vector<std::string>& urls);

  CGFloat height_;
  bool detailTypeBool_ = false;
  std::shared_ptr<FaultPairModel> model_;
  std::weak_ptr<FaultPairDetailDelegate> delegate_;
  std::vector<std::shared_ptr<DetailItemView>> rows_;
  std::vector<std::shared_ptr<PostImageView>> photos_;
};

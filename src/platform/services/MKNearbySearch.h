// MKNearbySearch: the map kit's search for places near a point. Screens
// make one and become its delegate; nothing here starts a search, so its
// delegate is never called.
//
// Ownership: shared (std::make_shared), owned by its screen; its delegate
// is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/services/MapGeometry.h"

class MKNearbySearch;

// One place a search found.
struct MKNearbyPlace {
  std::string name;
  std::string address;
  CLLocationCoordinate2D coordinate;
};

class MKNearbySearchDelegate {
 public:
  virtual ~MKNearbySearchDelegate() = default;
  // errorCode 0: the search succeeded with `places`.
  virtual void onGetNearbyResult(MKNearbySearch&, const std::vector<MKNearbyPlace>& /*places*/,
                                 int /*errorCode*/) {}
};

class MKNearbySearch : public NSObject {
 public:
  MKNearbySearch();
  ~MKNearbySearch() override;

  std::shared_ptr<MKNearbySearchDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MKNearbySearchDelegate>& delegate) { delegate_ = delegate; }

 private:
  std::weak_ptr<MKNearbySearchDelegate> delegate_;
};

// MapSearchAnnotation: a place found by the campus map's search: the kit's
// point annotation with a type number that nothing sets or reads. Its view
// is a plain pin.
//
// Ownership: shared (std::make_shared); held by the campus map screen.
// Thread: main.
#pragma once

#include <cstdint>

#include "platform/services/MKPointAnnotation.h"

class MapSearchAnnotation : public MKPointAnnotation {
 public:
  std::int64_t type() const { return type_; }
  void setType(std::int64_t type) { type_ = type; }

 private:
  std::int64_t type_ = 0;
};

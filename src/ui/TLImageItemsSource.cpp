/*
 * Wraps a plain list of pictures in an object that owns it, so callers hold the interface and
 * never the concrete class.
 */
#include "ui/TLImageItemsSource.h"

#include <utility>

namespace {

class PlainImageItems final : public TLImageItemsSource {
 public:
  explicit PlainImageItems(Items items) : items_(std::move(items)) {}
  const Items& imageItems() const override { return items_; }

 private:
  Items items_;
};

}  // namespace

std::shared_ptr<TLImageItemsSource> TLImageItemsSource::withItems(Items items) {
  return std::make_shared<PlainImageItems>(std::move(items));
}

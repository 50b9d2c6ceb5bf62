// TLImageItemsSource: what the full-screen viewer reads of the model it is
// handed — a list of pictures, each a URL text or an ImageItemModel. The
// forum's post model answers it; screens that only hold addresses (the
// repair and card-loss details) hand a plain list made by withItems(), so
// the kit never needs the forum's header.
//
// An interface; implementers are models on the main thread. The viewer
// reads the list and never changes it.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

class ImageItemModel;

class TLImageItemsSource {
 public:
  using Item = std::variant<std::string, std::shared_ptr<ImageItemModel>>;
  using Items = std::vector<Item>;

  virtual ~TLImageItemsSource() = default;
  virtual const Items& imageItems() const = 0;

  // A carrier of `items` and nothing else.
  static std::shared_ptr<TLImageItemsSource> withItems(Items items);
};

// The cases the rule on functions the product never uses tells apart, as a
// product header would write them. A line marked "only tests call it" or
// "nothing calls it" is the first declaration of a name the check must
// report so; every other function here is used by the product, or is no
// function a caller names.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// Holds nothing, as a lock guard holds a lock.
struct Hold {
  explicit Hold(int) {}
};

class Track {
 public:
  virtual ~Track() = default;
  // Called by the product through the base: the overrides are used too.
  virtual void play() {}
  // A virtual that only tests call, on the base or on an override.
  virtual void rewind() {}  // only tests call it
};

class Song : public Track {
 public:
  // Constructors, destructors, operators and deleted functions are not
  // called by name.
  Song() = default;
  explicit Song(std::string name) : title_(std::move(name)) {}
  ~Song() override = default;
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;
  bool operator==(const Song& other) const;
  void play() override;
  void rewind() override;
  // Used by the product through its address.
  void onEnd();
  // One overload used counts for every overload of the name.
  void seek(int seconds);
  void seek(double seconds);
  // Called only inside a test-only function: test code all the same.
  int remaining() const { return length_ - position_; }  // only tests call it
  int remainingForTesting() const { return remaining(); }
  // Plain accessors of state the product keeps (it reads or writes the
  // member elsewhere): the class's surface, whoever calls them.
  const std::string& title() const { return title_; }
  int position() const { return position_; }
  void setPosition(int seconds) { position_ = seconds; }
  std::shared_ptr<Track> next() const { return next_.lock(); }
  // Plain accessors of state only they touch: what only tests see.
  int volume() const { return volume_; }                       // only tests call it
  void setVolume(int volume) { volume_ = std::move(volume); }  // only tests call it
  // Called only by a benchmark.
  std::size_t bytes() const;  // only tests call it
  // Called by the product's tools.
  void tag(const std::string& tag);
  // Named in the product only in a comment and a text.
  void shuffle();  // nothing calls it
  // Named nowhere else.
  static void repeat();  // nothing calls it
  // Called by a library by its name: on the reviewed list.
  friend void to_json(std::string& out, const Song& song);
  // A local built inside an inline body declares no function.
  int doubled() const {
    const Hold hold(position_);
    return position_ * 2;
  }
  // A static function the product calls by its class.
  static Song silence();

 private:
  std::string title_;
  int position_ = 0;
  int length_ = 0;
  int volume_ = 0;
  std::weak_ptr<Track> next_;
};

// A function template the product instantiates.
template <class T>
T loudest(const std::vector<T>& values) {
  return values.empty() ? T() : values.front();
}

// A free function only tests call.
std::string describe(const Song& song);  // only tests call it

}  // namespace fixture

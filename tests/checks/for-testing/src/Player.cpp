/*
 * Gives Player.h's declarations their bodies and their product uses. listen() is the main caller:
 * it reaches play() through Track, and play() in turn hands out the address of onEnd(). A call
 * added here to a name the header marks as unused would change what the check must report.
 */
#include "Player.h"

#include <functional>
#include <utility>

namespace fixture {

// Mentions in comments and texts are not calls: shuffle().
const char* const kHelp = "call Song::shuffle() to mix";

bool Song::operator==(const Song& other) const {
  return title_ == other.title_;
}

void Song::play() {
  std::function<void()> done = std::bind(&Song::onEnd, this);
  done();
}

void Song::rewind() {
  position_ = 0;
}

void Song::onEnd() {}

void Song::seek(int seconds) {
  position_ = seconds;
}

void Song::seek(double seconds) {
  position_ = static_cast<int>(seconds);
}

std::size_t Song::bytes() const {
  return title_.size();
}

void Song::tag(const std::string& tag) {
  title_ += tag;
  // Reading next_ and writing length_ here makes them state the product keeps; volume_ is
  // deliberately absent.
  if (next_.expired()) length_ = 0;
}

void Song::shuffle() {}

void Song::repeat() {}

void to_json(std::string& out, const Song& song) {
  out = song.title_;
}

Song Song::silence() {
  // Song cannot be copied or moved, so this relies on C++17 building the result directly in the
  // caller.
  return Song();
}

std::string describe(const Song& song) {
  return song == silence() ? "silence" : "a song";
}

// The product plays through the base and seeks by seconds.
int listen(Track& track, Song& song) {
  track.play();
  song.seek(3);
  Song::silence();
  return song.doubled() + loudest<int>({1, 2});
}

}  // namespace fixture

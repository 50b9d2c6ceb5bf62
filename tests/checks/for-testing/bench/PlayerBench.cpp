// Benchmarks count as tests.
#include "../src/Player.h"

std::size_t measure(const fixture::Song& song) {
  return song.bytes();
}

// The product's tools count as the product.
#include "../src/Player.h"

void tagAll(fixture::Song& song) {
  song.tag("demo");
}

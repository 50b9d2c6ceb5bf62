// Mentions in tests are test uses; none of them makes a function used.
#include "../src/Player.h"

void testPlayer() {
  fixture::Song song("a");
  song.rewind();
  const auto& title = song.title();
  const int position = song.positionForTesting();
  const auto text = fixture::describe(song);
  (void)title;
  (void)position;
  (void)text;
}

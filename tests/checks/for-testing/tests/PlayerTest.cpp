// Mentions in tests are test uses; none of them makes a function used.
#include "../src/Player.h"

void testPlayer() {
  fixture::Song song("a");
  song.rewind();
  const auto& title = song.title();
  song.setPosition(2);
  song.setVolume(song.volume() + song.position());
  const bool last = !song.next();
  const int position = song.remainingForTesting();
  const auto text = fixture::describe(song);
  (void)title;
  (void)last;
  (void)position;
  (void)text;
}

// shell::LaunchPictures: the bundled pictures a start draws first, decoded
// ahead on a thread of their own.
//
// Before its first frame a start asks UIImage::imageNamed for some twenty
// pictures (the tab bar's icons, the home grid's), about 7 ms of decoding
// on the main thread. This keeps their names in a list under Library/Caches
// and, at the next start, decodes them into imageNamed's cache on a thread
// of its own while the main thread waits for libcurl and builds the first
// screen. A picture the main thread asks for before the thread has it is
// decoded there as it always was (the first one decoded is kept).
//
// The list is the distinct names imageNamed is asked for on the main thread
// in the first kRecordFor of a start, at most kMostNames, one a line; it is
// written when the start ends, only when it differs from the list read. A
// list that is lost, cut short or stale only makes a start slower: a name
// no longer bundled is skipped.
//
// Whoever can write the caches folder writes the list, so it is read as
// outside input: only a regular file of at most kMostListBytes, not through
// a link, and only plain picture names (no '/', no ".."); the pictures are
// read as UIImage::preloadNamed reads them (never a FIFO or a link).
//
// Ownership: main holds it for the run; one at a time. Thread: main. When it
// goes its decoder stops after the picture in hand and is joined: no read
// waits on anything, so the exit does not wait on the list.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shell {

class LaunchPictures {
 public:
  static constexpr std::chrono::milliseconds kRecordFor{1500};
  static constexpr std::size_t kMostNames = 64;
  // A name is at most a file name's length (NAME_MAX).
  static constexpr std::size_t kMostNameBytes = 255;
  static constexpr std::size_t kMostListBytes = kMostNames * (kMostNameBytes + 1);

  // A name the list may hold: a picture's own name, naming no folder.
  static bool isPlainName(const std::string& name);

  // Starts decoding the list in `file` at screen scale `screenScale` and
  // recording this start's list. The main run loop must exist.
  static std::unique_ptr<LaunchPictures> start(std::filesystem::path file, double screenScale);
  ~LaunchPictures();
  LaunchPictures(const LaunchPictures&) = delete;
  LaunchPictures& operator=(const LaunchPictures&) = delete;

  // The names recorded so far.
  std::vector<std::string> recorded() const;
  // Waits until the decoder has gone through the whole list.
  void finishDecodingForTesting();

 private:
  explicit LaunchPictures(std::filesystem::path file);

  std::filesystem::path file_;
  std::string read_;
  std::jthread decoder_;
};

// The list's file in the caches folder.
std::filesystem::path launchPicturesFile();

}  // namespace shell

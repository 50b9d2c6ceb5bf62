// MPMoviePlayerViewController: the phone's full-screen movie player, here a
// stand-in that plays nothing: a black screen naming the movie's file and
// a "完成" button that closes it (dismissing it from its presenter). It
// keeps what the caller set, so tests can read which file it was given and
// whether it was prepared.
//
// Ownership: shared like any controller, held by its presenter while shown.
// Thread: main.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/UIViewController.h"

class UIButton;
class UILabel;

enum class MPMovieSourceType { Unknown = 0, File = 1, Streaming = 2 };

class MPMoviePlayerViewController : public UIViewController {
 public:
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kDoneButtonId = "movie.done";

  explicit MPMoviePlayerViewController(std::filesystem::path file);

  const std::filesystem::path& contentFile() const { return file_; }
  MPMovieSourceType movieSourceType() const { return sourceType_; }
  void setMovieSourceType(MPMovieSourceType type) { sourceType_ = type; }
  void prepareToPlay() { prepared_ = true; }
  bool isPreparedToPlay() const { return prepared_; }

  void viewDidLoad() override;
  void close();
  const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }

 private:
  std::filesystem::path file_;
  MPMovieSourceType sourceType_ = MPMovieSourceType::Unknown;
  bool prepared_ = false;
  std::shared_ptr<UILabel> nameLabel_;
  std::shared_ptr<UIButton> doneButton_;
};

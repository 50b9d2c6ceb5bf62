// PhotoBrowser: the stand-in of the outside photo browser that the chat
// opens on a picture message: photos on black, one page each, swiped
// sideways (paging), pinched to zoom (1 to 3 times), a tap closes it. A
// photo is a picture at hand or an http(s) address loaded when its page is
// built. The settings are the outside browser's; only the photo index and
// the grid flags change what this stand-in shows (it has no grid).
//
// Ownership: a view controller, held by whoever shows it; its delegate is
// weak. Thread: main.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/ui/UIViewController.h"

class UIImage;
class UIImageView;
class UIScrollView;
class UIPinchGestureRecognizer;
class PhotoBrowser;

class PhotoBrowserPhoto {
 public:
  static std::shared_ptr<PhotoBrowserPhoto> photoWithImage(std::shared_ptr<UIImage> image);
  static std::shared_ptr<PhotoBrowserPhoto> photoWithURL(const NSURL& url);

  const std::shared_ptr<UIImage>& image() const { return image_; }
  const std::optional<NSURL>& url() const { return url_; }

 private:
  std::shared_ptr<UIImage> image_;
  std::optional<NSURL> url_;
};

class PhotoBrowserDelegate {
 public:
  virtual ~PhotoBrowserDelegate() = default;
  virtual std::size_t numberOfPhotosInPhotoBrowser(PhotoBrowser&) { return 0; }
  // None past the last photo.
  virtual std::shared_ptr<PhotoBrowserPhoto> photoAtIndex(PhotoBrowser&, std::size_t) {
    return nullptr;
  }
};

class PhotoBrowser : public UIViewController {
 public:
  explicit PhotoBrowser(std::weak_ptr<PhotoBrowserDelegate> delegate);

  bool displayActionButton = true;
  bool displayNavArrows = false;
  bool displaySelectionButtons = false;
  bool alwaysShowControls = false;
  bool wantsFullScreenLayout = true;
  bool zoomPhotosToFill = true;
  bool enableGrid = true;
  bool startOnGrid = false;

  void setCurrentPhotoIndex(std::size_t index);
  // Asks the delegate again and rebuilds the pages.
  void reloadData();

  void viewDidLoad() override;

  std::size_t pageCountForTesting() const { return pages_.size(); }
  std::shared_ptr<UIImageView> pageForTesting(std::size_t index) const;

 private:
  void buildPages();
  void pinch(UIPinchGestureRecognizer& recognizer);
  void close();

  std::weak_ptr<PhotoBrowserDelegate> delegate_;
  std::size_t currentIndex_ = 0;
  std::shared_ptr<UIScrollView> scroll_;
  std::vector<std::shared_ptr<UIImageView>> pages_;
};

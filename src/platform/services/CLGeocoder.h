// CLGeocoder: the phone's reverse geocoder: the name of the place at a
// location, answered on the main thread at the run loop's next pass.
// Nothing here asks a real service: tests set the name it answers, or a
// failure (code 0, with a suggestion of what to try), device-wide settings
// that are fresh in every test like a shared object. Without either it
// answers with no placemark and no error. A look-up asked without a
// completion answers the geocoder's delegate instead.
//
// Ownership: shared (std::make_shared), owned by its caller; a completion
// for a geocoder that has gone still runs (it holds the geocoder until
// then), as on the phone; its delegate is held weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/services/MapGeometry.h"

// A failed look-up: the error (domain kErrorDomain, code 0) and what the
// user might try.
struct CLGeocodeError {
  NSError error;
  std::string localizedRecoverySuggestion;
};

struct CLPlacemark {
  std::string name;
  CLLocationCoordinate2D coordinate;
};

class CLGeocoder;

class CLGeocoderDelegate {
 public:
  virtual ~CLGeocoderDelegate() = default;
  virtual void didReverseGeocode(CLGeocoder&, const std::vector<CLPlacemark>&,
                                 const std::optional<CLGeocodeError>&) {}
};

class CLGeocoder : public NSObject {
 public:
  using Completion =
      std::function<void(const std::vector<CLPlacemark>&, const std::optional<CLGeocodeError>&)>;
  static constexpr const char* kErrorDomain = "kCLErrorDomain";

  CLGeocoder();
  ~CLGeocoder() override;

  void reverseGeocodeLocation(const CLLocation& location, Completion completion);
  // The answer goes to the delegate of the moment it comes.
  void reverseGeocodeLocation(const CLLocation& location);

  std::shared_ptr<CLGeocoderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CLGeocoderDelegate>& delegate) { delegate_ = delegate; }

  // The name every reverse lookup answers, for a device that looks nothing
  // up (the desktop); tests set it too.
  static void setPlaceName(std::string name);

  // --- test hooks ---
  static void setPlaceNameForTesting(std::string name) { setPlaceName(std::move(name)); }
  static void setFailureForTesting(std::string description, std::string recoverySuggestion);

 private:
  friend class CLGeocoderTestApi;

  int pending_ = 0;
  std::weak_ptr<CLGeocoderDelegate> delegate_;
};

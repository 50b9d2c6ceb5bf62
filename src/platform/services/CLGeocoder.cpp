/*
 * Answers reverse look-ups from one canned result that all geocoders share, either a name or a
 * failure. A look-up copies that result at once and leaves the reply to the main run loop. The
 * form without a completion wraps a call to the delegate as one and takes the same path.
 */
#include "platform/services/CLGeocoder.h"

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"

namespace {

class GeocoderAnswers : public NSObject {
 public:
  std::optional<std::string> name;
  std::optional<CLGeocodeError> failure;
};

GeocoderAnswers& answers() {
  static platform::SharedObject<GeocoderAnswers> slot(
      {.stage = platform::SharedObjectStage::Service});
  return *slot.get();
}

}  // namespace

CLGeocoder::CLGeocoder() = default;
CLGeocoder::~CLGeocoder() = default;

void CLGeocoder::setPlaceName(std::string name) {
  answers().name = std::move(name);
  // Name and failure exclude each other, so whichever setter ran last decides the answer.
  answers().failure.reset();
}

void CLGeocoder::setFailureForTesting(std::string description, std::string recoverySuggestion) {
  answers().failure = CLGeocodeError{NSError{kErrorDomain, 0, std::move(description)},
                                     std::move(recoverySuggestion)};
  answers().name.reset();
}

void CLGeocoder::reverseGeocodeLocation(const CLLocation& location, Completion completion) {
  std::vector<CLPlacemark> found;
  // Copied now, so settings changed before the reply runs do not alter a look-up already asked.
  std::optional<CLGeocodeError> error = answers().failure;
  if (!error && answers().name) found.push_back({*answers().name, location.coordinate});
  ++pending_;
  // Keeps the geocoder alive until the reply has run; it must already be owned by a shared_ptr.
  auto self = std::static_pointer_cast<CLGeocoder>(shared_from_this());
  platform::RunLoop::main().schedule(0, [self, found = std::move(found), error = std::move(error),
                                         completion = std::move(completion)] {
    --self->pending_;
    if (completion) completion(found, error);
  });
}

void CLGeocoder::reverseGeocodeLocation(const CLLocation& location) {
  reverseGeocodeLocation(
      location, platform::weakBind(this, [](CLGeocoder& self, const std::vector<CLPlacemark>& found,
                                            const std::optional<CLGeocodeError>& error) {
        // With the delegate gone by then, the answer is dropped.
        if (auto d = self.delegate()) d->didReverseGeocode(self, found, error);
      }));
}

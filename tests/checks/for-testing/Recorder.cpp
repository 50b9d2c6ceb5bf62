#include "Recorder.h"

#include <functional>

namespace fixture {

// Mentions in comments and texts are not calls: resetForTesting().
const char* const kNote = "call Recorder::resetForTesting() first";
const char* const kRaw = R"(callsForTesting())";

void Recorder::record(const std::string& call) {
  calls_.push_back(call);
  if (calls_.size() > 1'000'000) resetForTesting();          // product use
  auto copy = this->callsForTesting();                       // product use
  std::function<void()> later = &Recorder::resetForTesting;  // product use
}

// After a binary operator the name is an operand, however the type-like
// text before it reads.
bool Recorder::operands(std::size_t a) const {
  const bool more = a > countForTesting();                                // product use
  const std::size_t scaled = a * countForTesting();                       // product use
  const std::size_t masked = a & countForTesting();                       // product use
  const std::size_t shifted = a >> countForTesting();                     // product use
  return more && scaled && masked && shifted && a < countForTesting() &&  // product use
         a && emptyForTesting<int>().empty();                             // product use
}

std::vector<std::string> Recorder::callsForTesting() const {
  return calls_;
}

void Recorder::resetForTesting() {}

const Recorder& Recorder::selfForTesting() const {
  return *this;
}

Recorder* Recorder::pointerForTesting() {
  // Inside a test-only function: allowed.
  return &const_cast<Recorder&>(selfForTesting());
}

std::size_t sizeOf(Recorder& recorder) {
  if (recorder.pointerForTesting()) {          // product use
    return recorder.callsForTesting().size();  // product use
  }
  return emptyForTesting<int>().size() +  // product use
         Recorder().countForTesting();    // product use
}

std::size_t twice(Recorder* recorder) {
  return recorder->countForTesting() * 2;  // product use
}

}  // namespace fixture

// The cases the test-only call check tells apart, as a product header
// would write them. Lines marked "product use" are the ones it must report;
// every other mention of a ForTesting name here is allowed.
#pragma once

#include <string>
#include <vector>

namespace fixture {

class Recorder {
 public:
  void record(const std::string& call);
  bool operands(std::size_t a) const;
  // A test-only function declared in the product: allowed.
  std::vector<std::string> callsForTesting() const;
  static void resetForTesting();
  const Recorder& selfForTesting() const;
  Recorder* pointerForTesting();
  // Defined in the class: its body may use other test-only functions.
  std::size_t countForTesting() const { return callsForTesting().size(); }
  // A product function that reaches a test-only one: reported.
  std::size_t count() const { return callsForTesting().size(); }  // product use

 private:
  std::vector<std::string> calls_;
};

class LoudRecorder : public Recorder {
 public:
  using Recorder::callsForTesting;
};

template <class T>
std::vector<T> emptyForTesting() {
  return {};
}

}  // namespace fixture

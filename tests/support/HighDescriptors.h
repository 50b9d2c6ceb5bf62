// HighDescriptors: while it lives, every descriptor number below `floor`
// is taken (by copies of /dev/null), so the next socket or pipe anything
// in the process opens gets `floor` or more: past the 1024 that select()'s
// fd_set holds, as in a busy app that keeps many files open. It raises the
// soft limit of open files as far as it needs, and puts the limit and the
// numbers back when it goes. available() is false when the hard limit is too
// low (the test then skips).
//
// Ownership: a test's local. Thread: the test's; other threads that open
// descriptors meanwhile get high numbers too.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace test_support {

class HighDescriptors {
 public:
  static constexpr int kAboveSelectLimit = 1100;

  explicit HighDescriptors(int floor = kAboveSelectLimit) {
    if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(floor) + 64;
    if (saved_.rlim_max != RLIM_INFINITY && saved_.rlim_max < wanted) return;
    rlimit raised = saved_;
    if (raised.rlim_cur < wanted) raised.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) return;
    raisedLimit_ = true;
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0) return;
    taken_.push_back(null);
    for (;;) {
      const int copy = ::fcntl(null, F_DUPFD_CLOEXEC, 0);
      if (copy < 0) return;
      if (copy >= floor) {
        ::close(copy);
        break;
      }
      taken_.push_back(copy);
    }
    available_ = true;
  }
  ~HighDescriptors() {
    for (int fd : taken_) ::close(fd);
    if (raisedLimit_) ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  HighDescriptors(const HighDescriptors&) = delete;
  HighDescriptors& operator=(const HighDescriptors&) = delete;

  bool available() const { return available_; }

 private:
  rlimit saved_{};
  bool raisedLimit_ = false;
  bool available_ = false;
  std::vector<int> taken_;
};

}  // namespace test_support

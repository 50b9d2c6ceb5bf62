// The link detector: which runs of a text are links, their UTF-16 ranges
// and addresses, and what stays out.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSDataDetector.h"

namespace data_detector_test {
namespace {

struct Found {
  std::size_t location, length;
  std::string url;
  friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> linksOf(const std::string& text) {
  std::vector<Found> found;
  for (const auto& link : platform::detectLinks(text)) {
    found.push_back({link.location, link.length, link.url.absoluteString()});
  }
  return found;
}

TEST(NSDataDetectorTest, FindsLinksWithUtf16RangesAndStopsWhereTheyEnd) {
  struct Case {
    std::string text;
    std::vector<Found> links;
  };
  const Case cases[] = {
      {"看 http://a.cn/x 好", {{2, 13, "http://a.cn/x"}}},
      // An emoji is two UTF-16 units; CJK one each.
      {"😀去https://example.com/a?b=1。", {{3, 25, "https://example.com/a?b=1"}}},
      {"www.talvenor.cn, 再见", {{0, 15, "http://www.talvenor.cn/"}}},
      {"HTTP://A.CN 大写", {{0, 11, "http://a.cn/"}}},
      {"(see http://a.cn/p_(1)) ok", {{5, 17, "http://a.cn/p_(1)"}}},
      {"两个 http://a.cn 和 www.b.cn!", {{3, 11, "http://a.cn/"}, {17, 8, "http://www.b.cn/"}}},
      {"网址http://链接", {}},  // no host of ASCII
      {"http:// 空", {}},
      {"awww.b.cn xhttp://a.cn", {}},  // not at a word's start
      {"", {}},
      {"纯文本，没有链接", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linksOf(c.text), c.links) << c.text;
  }
}

TEST(NSDataDetectorTest, AnyThreadMayAsk) {
  std::vector<Found> fromWorker;
  std::thread worker([&] { fromWorker = linksOf("见 www.a.cn"); });
  worker.join();
  EXPECT_EQ(fromWorker, (std::vector<Found>{{2, 8, "http://www.a.cn/"}}));
}

}  // namespace
}  // namespace data_detector_test

#include "platform/foundation/RecentlyUsed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::RecentlyUsed;

// A look-up makes a value the most recently used, so the one given up past
// the capacity is the one longest untouched, and it is destroyed then.
TEST(RecentlyUsed, GivesUpTheLongestUntouchedAndDestroysIt) {
  RecentlyUsed<std::string, std::shared_ptr<int>> kept(2);
  auto first = std::make_shared<int>(1);
  std::weak_ptr<int> firstAlive = first;
  kept.put("a", std::move(first));
  kept.put("b", std::make_shared<int>(2));
  ASSERT_NE(kept.find("a"), nullptr);  // "b" is now the longest untouched
  EXPECT_TRUE(kept.contains("b"));     // asking does not touch it
  kept.put("c", std::make_shared<int>(3));

  EXPECT_EQ(kept.size(), 2u);
  EXPECT_FALSE(kept.contains("b"));
  ASSERT_NE(kept.find("a"), nullptr);
  EXPECT_EQ(**kept.find("a"), 1);
  EXPECT_EQ(**kept.find("c"), 3);
  std::vector<int> order;
  kept.forEach([&](const std::shared_ptr<int>& value) { order.push_back(*value); });
  EXPECT_EQ(order, (std::vector<int>{3, 1}));

  kept.clear();
  EXPECT_EQ(kept.find("a"), nullptr);
  EXPECT_TRUE(firstAlive.expired());
}

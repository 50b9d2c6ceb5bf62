/*
 * Sends a JSON dictionary through the notification center as a notification's object and takes it
 * out again with valueOf, which gives nullptr for other objects and for none. A value that is not
 * a dictionary is held as an empty one.
 */
#include "platform/foundation/NSDictionary.h"

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"

TEST(NSDictionary, CarriesADictionaryAsANotificationsObject) {
  const nlohmann::json reply = {{"ticketItems", {{{"money", 300}}}}};
  const nlohmann::json* received = nullptr;
  nlohmann::json copy;
  auto observer = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(
      observer, "reply", [&](const NSNotification& note) {
        received = NSDictionary::valueOf(note.object());
        // Copied during delivery because the posted object is a temporary that may be gone
        // afterwards; later only the pointer's nullness is tested.
        if (received) copy = *received;
      });
  NSNotificationCenter::defaultCenter().postNotificationName("reply",
                                                             std::make_shared<NSDictionary>(reply));
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(copy, reply);

  EXPECT_EQ(NSDictionary::valueOf(std::make_shared<NSObject>()), nullptr);
  EXPECT_EQ(NSDictionary::valueOf(nullptr), nullptr);
  EXPECT_EQ(NSDictionary(nlohmann::json::array({1})).value(), nlohmann::json::object());
}

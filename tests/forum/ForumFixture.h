// The forum tests' stage: a fake application server, a screen that is the
// delegate of the requests under test and notes every report in order, and
// a wait for replies through the run loop (never by sleeping).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIViewController.h"
#include "support/DAOTest.h"
#include "support/FakeServer.h"

namespace forum_test {

using nlohmann::json;

using RecordingScreen = DAOReportScreen;
using dao_replies::body;
using dao_replies::dropped;
using ForumRequestTest = DAOTest;

}  // namespace forum_test

/*
 * Runs one RSA key search on a worker and brings the result back to the main loop. A valid
 * `written` marks a search whose result has not been taken, and a filled `made` marks one that has
 * landed; together they keep ask() from starting a second. The worker reads the paths, so they
 * must be set before ask() and left alone afterwards.
 */
#include "shell/DemoPaymentKeys.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/WeakBind.h"

namespace shell {

void DemoPaymentKeys::ask() {
  if (made || written.valid()) return;
  auto& loop = platform::RunLoop::main();
  busyProbe = loop.addBusyProbe([] { return true; },
                                [] { return std::string("the session's payment key search"); });
  // The worker uses the raw `this`, which holds because the destructor waits for it. The posted
  // call gets a weak reference instead, since it may come up after the object is gone.
  written = std::async(std::launch::async, [this, landing = weak_from_this()] {
    auto pair = platform::crypto::generateRsaKeyPair(2048, &cancel);
    // Each step runs only if the one before succeeded, so the folder exists before the files are
    // written.
    const bool done = pair && platform::PrivateFiles::createDirectories(folder) &&
                      platform::PrivateFiles::writeAtomically(privateFile, pair->privateKeyPem) &&
                      platform::PrivateFiles::writeAtomically(publicFile, pair->publicKeyPem);
    if (pair) platform::crypto::wipe(pair->privateKeyPem);
    // Posted before the worker returns, so land() may start a moment early; its get() waits out
    // the gap.
    platform::RunLoop::main().post(platform::weakBind(landing, &DemoPaymentKeys::land));
    return done;
  });
}

void DemoPaymentKeys::land() {
  if (!written.valid()) return;
  made = written.get();
  endBusy();
  // The settings named the files before they existed. After a failure those names are emptied
  // before the waiting steps run.
  if (!*made) {
    platform::log("demo payments: the session's key pair could not be made");
    platform::Settings::applyStartupValues({{platform::Settings::kPaymentPartner, ""},
                                            {platform::Settings::kPaymentPrivateKeyFile, ""}});
  }
  // The list is emptied first, so a step that queues another does not change the vector being
  // walked.
  for (auto& next : std::exchange(waiting, {})) next();
}

void DemoPaymentKeys::endBusy() {
  // An id of 0 means no probe; swapping it in makes a second call harmless.
  if (busyProbe) platform::RunLoop::main().removeBusyProbe(std::exchange(busyProbe, 0));
}

DemoPaymentKeys::~DemoPaymentKeys() {
  if (written.valid()) {
    cancel = true;
    written.wait();
  }
  endBusy();
}

}  // namespace shell

/*
 * Hashes the three typed passwords as they come in and sends the hashes in one request that
 * changes the payment password. The setters may be called in any order, but updatePayPassword()
 * sends nothing until each has kept a hash. The answer arrives in didFinishRequest(), which sorts
 * it into a failure or a finish. The hashes outlast a send, so a second call repeats them unless a
 * setter has replaced them.
 */
#include "payments/UpdatePayPasswordDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "platform/foundation/Crypto.h"

namespace {

// The hash has to be taken before the wipe, which destroys its input. Empty digits give no hash,
// so setting an emptied field also drops the hash kept earlier.
std::optional<std::string> hashOnce(std::string& digits) {
  std::optional<std::string> hash;
  if (!digits.empty()) hash = platform::crypto::md5HexUpper(digits);
  platform::crypto::wipe(digits);
  return hash;
}

}  // namespace

UpdatePayPasswordDAO::UpdatePayPasswordDAO() : network_(TLZNetwork::network()) {}

UpdatePayPasswordDAO::~UpdatePayPasswordDAO() {
  network_->cancel();
}

void UpdatePayPasswordDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void UpdatePayPasswordDAO::setPayPasOld(std::string digits) {
  oldHash_ = hashOnce(digits);
}

void UpdatePayPasswordDAO::setPayPassOne(std::string digits) {
  oneHash_ = hashOnce(digits);
}

void UpdatePayPasswordDAO::setPayPassTwo(std::string digits) {
  twoHash_ = hashOnce(digits);
}

void UpdatePayPasswordDAO::updatePayPassword() {
  // This fails before the loading flag is raised, so there is no flag to lower again.
  if (!oldHash_ || !oneHash_ || !twoHash_) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kUpdatePayPasswordFunctionId);
  setup->setParams({{"oldPassword", *oldHash_},
                    {"newPassword1", *oneHash_},
                    {"newPassword2", *twoHash_},
                    {"location", kUpdatePayPasswordLocation}});
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&UpdatePayPasswordDAO::didFinishRequest), [] {});
}

void UpdatePayPasswordDAO::didFinishRequest(const nlohmann::json& reply,
                                            const std::optional<NSError>& error) {
  // Lowered before any report, so that a request the delegate starts from its callback keeps its
  // own raised flag.
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(reply);
  const auto message = TLModel::textForKey(reply, "errorMsg");
  if (message && !message->empty()) return reportFail(reply);
  reportFinish(reply);
}

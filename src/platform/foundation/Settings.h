// Settings: the deployment's settings, read once from one JSON file.
//
// The file is $TALVENOR_CONFIG, else ~/.config/talvenor/settings.json; a
// missing file means every default (and the app then starts its own demo
// server). A secret may be given in place or as {"file": PATH}, whose
// contents (without a trailing newline) are the value. Secrets are never
// logged. docs/SETTINGS.md lists every key.
//
// Ownership: one shared instance for the process; tests install their own
// values with setForTesting(). Thread: read-only after loading, so any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class Settings {
 public:
  // Key names; settings files written today must keep working, so add, never rename.
  static constexpr const char* kServerBaseURL = "serverBaseURL";
  static constexpr const char* kWebServerURL = "webServerURL";
  static constexpr const char* kPayNotifyServerURL = "payNotifyServerURL";
  static constexpr const char* kStorePageURL = "storePageURL";
  static constexpr const char* kDeviceKeyPhrase = "deviceKeyPhrase";
  static constexpr const char* kPaymentPartner = "paymentPartner";
  static constexpr const char* kPaymentSeller = "paymentSeller";
  static constexpr const char* kPaymentPrivateKeyFile = "paymentPrivateKeyFile";
  static constexpr const char* kChatPassword = "chatPassword";
  static constexpr const char* kSystemVersion = "systemVersion";
  static constexpr const char* kDeviceModel = "deviceModel";
  static constexpr const char* kScreenWidth = "screenWidth";
  static constexpr const char* kScreenHeight = "screenHeight";
  static constexpr const char* kScreenScale = "screenScale";
  static constexpr const char* kListDigestSalt = "listDigestSalt";
  static constexpr const char* kNetworkInterface = "networkInterface";
  static constexpr const char* kCameraAvailable = "cameraAvailable";
  // The byte budget of the image component's memory store.
  static constexpr const char* kImageMemoryCacheMaxBytes = "imageMemoryCacheMaxBytes";
  // Whether the process asks the kernel for short time slices at start.
  static constexpr const char* kShortTimeSlices = "shortTimeSlices";

  static const Settings& shared();
  // Replaces the shared settings (tests); later calls of shared() see `values`.
  static void setForTesting(const nlohmann::json& values);
  // Forgets the shared settings, so the next shared() reads the file again.
  static void resetForTesting();
  // Sets keys of the shared settings at start-up, before the app reads them
  // (the shell points the app at its in-process demo server this way).
  static void applyStartupValues(const nlohmann::json& values);

  // Counts the replacements of the shared settings, so a value derived from
  // them can be kept until they change. Any thread.
  static std::uint64_t generation();

  // Reads the file at `path`; a missing file gives the defaults, a damaged one
  // the defaults with a log line.
  static Settings loadFile(const std::string& path);
  explicit Settings(const nlohmann::json& values);
  ~Settings();
  Settings(const Settings&);
  Settings& operator=(const Settings&);

  // Empty: start the demo server and use it.
  std::string serverBaseURL() const;
  std::string webServerURL() const;
  std::string payNotifyServerURL() const;
  std::string storePageURL() const;
  // Secret; empty when unset (the device identity keeps its own then).
  std::string deviceKeyPhrase() const;
  std::string paymentPartner() const;
  std::string paymentSeller() const;
  std::string paymentPrivateKeyFile() const;
  std::string chatPassword() const;
  std::string systemVersion() const;
  std::string deviceModel() const;
  double screenWidth() const;
  double screenHeight() const;
  double screenScale() const;
  // Secret; empty when unset (a random per-installation salt is kept instead).
  std::string listDigestSalt() const;
  // The interface whose hardware address identifies the device; empty: the
  // first one with a 6-byte address that is not the loopback.
  std::string networkInterface() const;
  bool cameraAvailable() const;
  // Off unless set: the slices change how the whole process is scheduled.
  bool shortTimeSlices() const;

  // Any key, for the settings later areas add. A secret written as
  // {"file": PATH} reads as the file's contents.
  std::optional<std::string> text(std::string_view key) const;
  std::optional<double> number(std::string_view key) const;
  std::optional<bool> flag(std::string_view key) const;
  // The raw value of a key; null when absent.
  const nlohmann::json& value(std::string_view key) const;

  // Where the shared settings come from.
  static std::string defaultPath();

 private:
  std::shared_ptr<const nlohmann::json> values_;
};

}  // namespace platform

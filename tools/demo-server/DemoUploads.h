// DemoUploads: the pictures uploaded to the demo server ("uploadImage"),
// kept in memory for the server's run and served back at
// "/demo/uploads/NAME" (NAME "upload-RUN-N.jpg", ".png" or ".gif" by the
// picture's own bytes, RUN a mark of the server's run, so that no address
// names two pictures across runs). Each of the call's "imgItems" carries its bytes in
// Base64 under "fizeBytes"; PNG, JPEG and GIF pictures up to
// kMaxPictureBytes are taken, anything else refuses the whole call.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoUploads {
 public:
  static constexpr const char* kFunctionId = "uploadImage";
  static constexpr std::size_t kMaxPictureBytes = std::size_t{4} << 20;
  // The whole form of one call: three pictures in Base64, escaped.
  static constexpr std::size_t kMaxFormBytes = std::size_t{24} << 20;

  struct Picture {
    std::string bytes;
    std::string contentType;
  };

  DemoUploads();
  ~DemoUploads();
  DemoUploads(const DemoUploads&) = delete;
  DemoUploads& operator=(const DemoUploads&) = delete;

  static bool handles(const std::string& functionId) { return functionId == kFunctionId; }
  // The reply: `reply` with "urlItems" [{"url": "{{base}}/demo/uploads/NAME"}]
  // in upload order, or a refusal ("code" "1" and a Chinese "errorMsg").
  nlohmann::json answer(const nlohmann::json& params, nlohmann::json reply);
  // The refusal of a form above kMaxFormBytes.
  static nlohmann::json tooLarge();
  std::optional<Picture> picture(const std::string& name) const;
  void reset();
  // What it holds now, for a test that compares the state before and after
  // a call: each picture's name, type, size and a fingerprint of
  // its bytes.
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace demo

// DemoParams: how the demo server reads the parameters of a call (the JSON
// object of its "body"), which the app sends as texts or as numbers alike.
//
// Free functions, no state. Thread: any.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace demo {

// A parameter as text: texts as they are, numbers in decimal; empty for
// anything else or when absent.
inline std::string parameterText(const nlohmann::json& params, const std::string& key) {
  auto it = params.find(key);
  if (it == params.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_number()) return it->dump();
  return {};
}

// A whole number given as a number or as decimal digits; none otherwise.
inline std::optional<long long> wholeParameter(const nlohmann::json& params,
                                               const std::string& key) {
  const auto text = parameterText(params, key);
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  return std::stoll(text);
}

inline std::string upperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace demo

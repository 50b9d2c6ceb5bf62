// Plain-text logging: one line to standard error per call, no levels.
// Never pass a secret (password, key, token, cookie value) to it.
//
// Thread: any; lines from different threads never interleave.
#pragma once

#include <string_view>

namespace platform {

void log(std::string_view line);

// Tests capture log lines instead of printing them.
void setLogSinkForTesting(void (*sink)(std::string_view line));

}  // namespace platform

// DemoFunctions: every server function the demo server answers, each marked
// once as only reading state (a list, a query, a detail) or changing it (it
// creates, moves, counts or ends something, or texts a code to a phone).
//
// The app resends a call on its own only when it reads (its repeatable
// table, src/net/TLRepeatableFunctions.h); the demo server's test holds that
// table against this marking, so a changing function listed as repeatable,
// or a function answered here and marked nowhere, fails the test. Another
// holds the marking to the server's state: a read sent twice must leave it
// as it was, a change sent once must move it. Mark a
// function by what a real server would do with it twice, not by what the
// demo keeps: a count the demo does not store still changes.
//
// Constants and free functions, no state. Thread: any.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace demo {

enum class FunctionEffect { Reads, Changes };

struct MarkedFunction {
  std::string_view functionId;
  FunctionEffect effect;
};

std::span<const MarkedFunction> markedFunctions();
// None for a function the demo server does not answer.
std::optional<FunctionEffect> effectOf(std::string_view functionId);

}  // namespace demo

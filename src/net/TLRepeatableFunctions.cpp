/*
 * Looks a function id up by exact, case-sensitive match; an empty or unlisted id gives false.
 */
#include "net/TLRepeatableFunctions.h"

bool isRepeatableFunction(std::string_view functionId) {
  return std::ranges::binary_search(kTLRepeatableFunctionIds, functionId);
}

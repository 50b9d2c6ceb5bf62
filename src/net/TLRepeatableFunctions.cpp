#include "net/TLRepeatableFunctions.h"

#include <algorithm>
#include <iterator>

bool isRepeatableFunction(std::string_view functionId) {
  return std::find(std::begin(kTLUnrepeatableFunctionIds), std::end(kTLUnrepeatableFunctionIds),
                   functionId) == std::end(kTLUnrepeatableFunctionIds);
}

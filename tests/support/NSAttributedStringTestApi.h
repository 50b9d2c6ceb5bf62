// NSAttributedStringTestApi: reads a styled text the way tests look at it:
// the attributes at a UTF-16 index (with the run that holds it) and the text
// of a UTF-16 range. The product only builds and draws styled texts.
//
// Header only; static functions over a text the test holds. Thread: any.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/graphics/NSAttributedString.h"

class NSAttributedStringTestApi {
 public:
  using Range = NSAttributedString::Range;

  // No attributes, and an empty range at the end, past the text.
  static const NSTextAttributes& attributesAtIndex(const NSAttributedString& text,
                                                   std::size_t index,
                                                   Range* effectiveRange = nullptr) {
    static const NSTextAttributes kNone;
    for (const auto& run : text.runs()) {
      if (index < run.range.end()) {
        if (effectiveRange) *effectiveRange = run.range;
        return run.attributes;
      }
    }
    if (effectiveRange) *effectiveRange = {text.length(), 0};
    return kNone;
  }

  // The characters of `range`, clamped to the text.
  static std::string substring(const NSAttributedString& text, Range range) {
    const std::size_t start = std::min(range.location, text.length());
    const std::size_t end = std::min(text.length(), start + std::min(range.length, text.length()));
    auto copy = text.mutableCopy();
    copy->replaceCharactersInRange({end, text.length() - end}, NSAttributedString());
    copy->replaceCharactersInRange({0, start}, NSAttributedString());
    return copy->string();
  }
};

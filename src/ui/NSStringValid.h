// NSStringValid: a test for text made only of Chinese characters.
//
// Ownership: no state. Thread: any.
#pragma once

#include <string_view>

// True when the text is not empty and every code point lies in
// U+4E00…U+9FA5. Invalid UTF-8 is not Chinese.
bool isChinese(std::string_view text);

// The keys of the drawn keyboard, pad by pad, laid out as the phone lays
// them out: the letter pad and its two pages of digits and symbols for
// text, and the 3 × 4 grids of the number pad, the phone pad (with its
// page of "+ * #") and the decimal pad. A text input's keyboard type picks
// the pad the keyboard opens on; its return key type names the return key.
//
// Plain tables, read by platform::KeyboardView. Thread: any.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UITextInputTraits.h"

namespace platform {

enum class KeyboardPad {
  Letters,
  Numbers,  // the letter pad's "123" page
  Symbols,  // its "#+=" page
  NumberPad,
  PhonePad,
  PhoneSymbols,  // the phone pad's "+*#" page
  DecimalPad,
};

struct KeyboardKey {
  enum class Kind { Character, Shift, Delete, Space, Return, Switch, Blank };

  Kind kind = Kind::Character;
  // What a character key types; on the letter pad the lower-case letter,
  // which shift turns upper-case.
  std::string text;
  // What a switch key shows (its page's name); other keys show their text,
  // the return key its type's name, shift and delete a drawn symbol.
  std::string title;
  // The letters under a digit of the number and phone pads ("ABC").
  std::string letters;
  // In the pad's columns; a row's keys and indent fill them.
  CGFloat width = 1;
  KeyboardPad target = KeyboardPad::Letters;  // where a switch key goes
};

struct KeyboardRow {
  CGFloat indent = 0;  // columns left empty before the first key
  std::vector<KeyboardKey> keys;
};

struct KeyboardLayout {
  int columns = 10;
  // Digit grids: keys fill the rows edge to edge, as the phone's number pad.
  bool grid = false;
  std::vector<KeyboardRow> rows;
};

const KeyboardLayout& keyboardLayout(KeyboardPad pad);

// The pad a text input of this keyboard type opens on.
KeyboardPad keyboardPadFor(UIKeyboardType type);

// The return key's name, as the phone's Chinese keyboard shows it
// ("换行", "完成", "发送", "搜索", …).
std::string returnKeyTitle(UIReturnKeyType type);
// Blue with a white name, as the phone draws every return key that acts.
bool returnKeyIsProminent(UIReturnKeyType type);

// The accessibility id of a key: "keyboard.key.TEXT" for a character (its
// lower-case text), "keyboard.key.TITLE" for a switch, "keyboard.shift",
// "keyboard.delete", "keyboard.space", "keyboard.return"; none for a blank.
std::string keyboardKeyIdentifier(const KeyboardKey& key);

}  // namespace platform

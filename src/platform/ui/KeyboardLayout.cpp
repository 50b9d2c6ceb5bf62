/*
 * Builds the key tables for seven pads and hands them out by pad. Small builders make single keys
 * and rows, and one function per page or grid combines them into a KeyboardLayout that
 * keyboardLayout() keeps in a static. A caller turns a text input's keyboard type into a pad with
 * keyboardPadFor() and reads that pad's rows; switch keys name the next pad in `target`. The last
 * functions derive titles, prominence and accessibility ids.
 */
#include "platform/ui/KeyboardLayout.h"

#include <initializer_list>

namespace platform {
namespace {

using Kind = KeyboardKey::Kind;

KeyboardKey character(std::string text, CGFloat width = 1) {
  KeyboardKey key;
  key.text = std::move(text);
  key.width = width;
  return key;
}

KeyboardKey digit(std::string text, std::string letters = {}) {
  KeyboardKey key = character(std::move(text));
  key.letters = std::move(letters);
  return key;
}

// Space alone gets text here, because KeyboardView types that text when the finger lifts; the
// other kinds made here type nothing from `text`.
KeyboardKey special(Kind kind, CGFloat width) {
  KeyboardKey key;
  key.kind = kind;
  key.width = width;
  if (kind == Kind::Space) key.text = " ";
  return key;
}

KeyboardKey pageSwitch(std::string title, KeyboardPad target, CGFloat width) {
  KeyboardKey key = special(Kind::Switch, width);
  key.title = std::move(title);
  key.target = target;
  return key;
}

// One width serves the whole row. Indent and widths add up in columns: nine letters of width 1
// after an indent of 0.5 take 9.5 of 10, leaving the same half column free at the right.
KeyboardRow row(std::initializer_list<const char*> texts, CGFloat indent = 0, CGFloat width = 1) {
  KeyboardRow made;
  made.indent = indent;
  for (const char* text : texts) made.keys.push_back(character(text, width));
  return made;
}

// The middle row keeps its indent, which then stands before `left`.
KeyboardRow around(KeyboardKey left, KeyboardRow middle, KeyboardKey right) {
  middle.keys.insert(middle.keys.begin(), std::move(left));
  middle.keys.push_back(std::move(right));
  return middle;
}

// The bottom row of the three text pages: the page switch, space, return.
KeyboardRow textBottomRow(std::string title, KeyboardPad target) {
  // 2.5 + 5 + 2.5 fills the ten columns.
  return {0,
          {pageSwitch(std::move(title), target, 2.5), special(Kind::Space, 5),
           special(Kind::Return, 2.5)}};
}

// The digit grids' first three rows.
std::vector<KeyboardRow> digitRows(bool withLetters) {
  // Lets all the digit grids share one table; the decimal pad is the one that asks for no letters.
  auto letters = [withLetters](const char* text) { return withLetters ? text : ""; };
  return {
      {0, {digit("1"), digit("2", letters("ABC")), digit("3", letters("DEF"))}},
      {0, {digit("4", letters("GHI")), digit("5", letters("JKL")), digit("6", letters("MNO"))}},
      {0, {digit("7", letters("PQRS")), digit("8", letters("TUV")), digit("9", letters("WXYZ"))}},
  };
}

KeyboardLayout letters() {
  KeyboardLayout layout;
  layout.rows = {
      row({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}),
      row({"a", "s", "d", "f", "g", "h", "j", "k", "l"}, 0.5),
      around(special(Kind::Shift, 1.5), row({"z", "x", "c", "v", "b", "n", "m"}),
             special(Kind::Delete, 1.5)),
      textBottomRow("123", KeyboardPad::Numbers),
  };
  return layout;
}

// The letter pad's pages of digits and symbols: two full rows, then a page
// switch, five punctuation keys and delete, then the bottom row back to
// the letters.
KeyboardLayout punctuationPage(KeyboardRow first, KeyboardRow second, const char* other,
                               KeyboardPad otherPad) {
  // The third row comes to 1.5 + 5 × 1.4 + 1.5 = 10 columns, so five wider keys take the room of
  // seven letters and delete stays where the letter page has it.
  KeyboardLayout layout;
  layout.rows = {
      std::move(first),
      std::move(second),
      around(pageSwitch(other, otherPad, 1.5), row({".", ",", "?", "!", "'"}, 0, 1.4),
             special(Kind::Delete, 1.5)),
      textBottomRow("ABC", KeyboardPad::Letters),
  };
  return layout;
}

KeyboardLayout numbers() {
  return punctuationPage(row({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}),
                         row({"-", "/", ":", ";", "(", ")", "¥", "&", "@", "\""}),
                         "#+=", KeyboardPad::Symbols);
}

KeyboardLayout symbols() {
  return punctuationPage(row({"[", "]", "{", "}", "#", "%", "^", "*", "+", "="}),
                         row({"_", "\\", "|", "~", "<", ">", "$", "€", "£", "·"}), "123",
                         KeyboardPad::Numbers);
}

// The grids differ in their letters and in this one corner key, which needs width 1 so that each
// row fills the three columns.
KeyboardLayout digitGrid(bool withLetters, KeyboardKey bottomLeft) {
  KeyboardLayout layout;
  layout.columns = 3;
  layout.grid = true;
  layout.rows = digitRows(withLetters);
  layout.rows.push_back({0, {std::move(bottomLeft), digit("0"), special(Kind::Delete, 1)}});
  return layout;
}

KeyboardLayout phoneSymbols() {
  KeyboardLayout layout;
  layout.columns = 3;
  layout.grid = true;
  layout.rows = {
      row({"+", "*", "#"}),
      row({"(", "/", ")"}),
      row({",", ";", "-"}),
      {0, {pageSwitch("123", KeyboardPad::PhonePad, 1), character("."), special(Kind::Delete, 1)}},
  };
  return layout;
}

}  // namespace

const KeyboardLayout& keyboardLayout(KeyboardPad pad) {
  // All seven tables are built on the first call, whichever pad is asked for, and live until the
  // program ends, so callers may hold on to the reference. C++ makes the initialisation of
  // function statics thread-safe, and the tables are const afterwards.
  static const KeyboardLayout lettersPad = letters();
  static const KeyboardLayout numbersPad = numbers();
  static const KeyboardLayout symbolsPad = symbols();
  static const KeyboardLayout numberPad = digitGrid(true, special(Kind::Blank, 1));
  static const KeyboardLayout phonePad =
      digitGrid(true, pageSwitch("+*#", KeyboardPad::PhoneSymbols, 1));
  static const KeyboardLayout phoneSymbolsPad = phoneSymbols();
  static const KeyboardLayout decimalPad = digitGrid(false, character("."));
  switch (pad) {
    case KeyboardPad::Letters:
      return lettersPad;
    case KeyboardPad::Numbers:
      return numbersPad;
    case KeyboardPad::Symbols:
      return symbolsPad;
    case KeyboardPad::NumberPad:
      return numberPad;
    case KeyboardPad::PhonePad:
      return phonePad;
    case KeyboardPad::PhoneSymbols:
      return phoneSymbolsPad;
    case KeyboardPad::DecimalPad:
      return decimalPad;
  }
  return lettersPad;
}

KeyboardPad keyboardPadFor(UIKeyboardType type) {
  switch (type) {
    case UIKeyboardType::NumberPad:
      return KeyboardPad::NumberPad;
    case UIKeyboardType::PhonePad:
      return KeyboardPad::PhonePad;
    case UIKeyboardType::DecimalPad:
      return KeyboardPad::DecimalPad;
    case UIKeyboardType::NumbersAndPunctuation:
      return KeyboardPad::Numbers;
    // Listed rather than left to a default label, so a compiler can warn when an enumerator is
    // added and not handled.
    case UIKeyboardType::Default:
    case UIKeyboardType::ASCIICapable:
    case UIKeyboardType::URL:
    case UIKeyboardType::NamePhonePad:
    case UIKeyboardType::EmailAddress:
    case UIKeyboardType::WebSearch:
      break;
  }
  return KeyboardPad::Letters;
}

std::string returnKeyTitle(UIReturnKeyType type) {
  switch (type) {
    case UIReturnKeyType::Default:
      return "换行";
    case UIReturnKeyType::Go:
      return "前往";
    case UIReturnKeyType::Search:
      return "搜索";
    case UIReturnKeyType::Join:
      return "加入";
    case UIReturnKeyType::Next:
      return "下一项";
    case UIReturnKeyType::Route:
      return "路线";
    case UIReturnKeyType::Send:
      return "发送";
    case UIReturnKeyType::Done:
      return "完成";
    case UIReturnKeyType::EmergencyCall:
      return "紧急呼叫";
  }
  return "换行";
}

bool returnKeyIsProminent(UIReturnKeyType type) {
  // Written as an exclusion, so a return key type added later comes out prominent unless it is
  // named here.
  return type != UIReturnKeyType::Default && type != UIReturnKeyType::Next;
}

// Ids are unique within a page but not across pages: "keyboard.key.1" names a key on the numbers
// page and on the digit grids.
std::string keyboardKeyIdentifier(const KeyboardKey& key) {
  switch (key.kind) {
    case Kind::Character:
      return "keyboard.key." + key.text;
    case Kind::Switch:
      return "keyboard.key." + key.title;
    case Kind::Shift:
      return "keyboard.shift";
    case Kind::Delete:
      return "keyboard.delete";
    case Kind::Space:
      return "keyboard.space";
    case Kind::Return:
      return "keyboard.return";
    case Kind::Blank:
      break;
  }
  return {};
}

}  // namespace platform

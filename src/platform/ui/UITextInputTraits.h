// The keyboard a text input asks for. Stored values: the desktop shell has
// one keyboard, but the app's choices are kept for the driver and the tests.
#pragma once

enum class UIKeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  NamePhonePad,
  EmailAddress,
  DecimalPad,
  WebSearch,
};

enum class UIReturnKeyType {
  Default,
  Go,
  Join,
  Next,
  Route,
  Search,
  Send,
  Done,
  EmergencyCall,
};

enum class UITextAutocorrectionType { Default, No, Yes };
enum class UITextAutocapitalizationType { None, Words, Sentences, AllCharacters };

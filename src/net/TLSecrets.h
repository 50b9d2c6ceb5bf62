// TLSecrets: the two deployment secrets of the request layer: the key phrase
// that enciphers the device identifier and the salt of the list digest.
//
// Each comes from its setting ("deviceKeyPhrase", "listDigestSalt"). Without
// one (the demo set-up) a random text is made once per installation and
// kept in the keychain; if the keychain cannot keep it, the random text
// lasts for this run only. Neither secret is ever logged or built into the
// program.
//
// Class functions only. Thread: main.
#pragma once

#include <optional>
#include <string>

class TLSecrets {
 public:
  static constexpr std::size_t kKeyPhraseLength = 26;
  static constexpr std::size_t kSaltLength = 25;
  // DES takes the first 8 bytes of the phrase: a shorter one is refused.
  static constexpr std::size_t kMinimumKeyPhraseBytes = 8;

  static std::string deviceKeyPhrase();
  static std::string listDigestSalt();

  // A clear message when the configured secrets cannot be used (the shell
  // refuses to start with it); none when they can.
  static std::optional<std::string> configurationError();

  // Forgets the secrets made for this run (the keychain copy stays).
  static void resetForTesting();
};

// UILocalizedIndexedCollation: the platform's indexed collation, the
// sections of an alphabetical list in the current locale, built on ICU's
// alphabetic index. Its section titles are the index's letters, in the
// app's "zh_CN" A to Z (a Chinese name falls under the letter of its
// pinyin, a Latin one under its first letter), followed by "#", which
// takes every text that no letter takes (digits, signs, other scripts, an
// empty text).
//
// Ownership: immutable, shared; currentCollation() makes one per locale
// asked for. Thread: any.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UILocalizedIndexedCollation {
 public:
  static constexpr const char* kOthersTitle = "#";

  // The collation of NSLocale::currentLocale().
  static std::shared_ptr<const UILocalizedIndexedCollation> currentCollation();
  // The collation of a locale identifier ("zh_CN", "en_US").
  static std::shared_ptr<const UILocalizedIndexedCollation> collationForLocale(
      const std::string& identifier);

  explicit UILocalizedIndexedCollation(const std::string& localeIdentifier);
  ~UILocalizedIndexedCollation();

  const std::string& localeIdentifier() const { return locale_; }
  const std::vector<std::string>& sectionTitles() const { return titles_; }
  // The titles of the list's index: the same as the section titles.
  const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
  int sectionForSectionIndexTitleAtIndex(int indexTitleIndex) const;
  // The section of a record whose collation string is `text` (the phone's
  // sectionForObject:collationStringSelector: given the string).
  int sectionForObject(std::string_view text) const;

 private:
  struct Index;
  std::string locale_;
  std::vector<std::string> titles_;
  std::unique_ptr<Index> index_;
};

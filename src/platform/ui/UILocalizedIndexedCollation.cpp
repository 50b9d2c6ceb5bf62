/*
 * Maps a text to its section in two steps: ICU names the bucket the text falls in, then a table
 * built by the constructor turns that bucket into a position in titles_. Both are filled once and
 * only read afterwards, so the const lookups take no lock. The factory at the top caches one
 * instance per identifier string under a mutex.
 */
#include "platform/ui/UILocalizedIndexedCollation.h"

#include <map>
#include <mutex>

#include <unicode/alphaindex.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/foundation/NSCalendar.h"

// ICU's immutable index, and for each of its buckets the section it
// belongs to.
struct UILocalizedIndexedCollation::Index {
  std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> immutable;
  std::vector<int> sectionOfBucket;
};

std::shared_ptr<const UILocalizedIndexedCollation> UILocalizedIndexedCollation::currentCollation() {
  return collationForLocale(NSLocale::currentLocale().localeIdentifier());
}

std::shared_ptr<const UILocalizedIndexedCollation> UILocalizedIndexedCollation::collationForLocale(
    const std::string& identifier) {
  // Building an index reads the locale's collation data: once per locale.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const UILocalizedIndexedCollation>> made;
  std::lock_guard lock(mutex);
  // Indexing inserts a null pointer for a new identifier, which is how the next line knows to
  // build. The lock is held through the build, so two threads asking for one locale get the same
  // object.
  auto& slot = made[identifier];
  if (!slot) slot = std::make_shared<const UILocalizedIndexedCollation>(identifier);
  return slot;
}

UILocalizedIndexedCollation::UILocalizedIndexedCollation(const std::string& localeIdentifier)
    : locale_(localeIdentifier), index_(std::make_unique<Index>()) {
  UErrorCode status = U_ZERO_ERROR;
  icu::AlphabeticIndex builder(icu::Locale::createCanonical(locale_.c_str()), status);
  if (U_SUCCESS(status)) index_->immutable.reset(builder.buildImmutableIndex(status));
  if (U_FAILURE(status)) index_->immutable.reset();
  if (index_->immutable) {
    const int32_t buckets = index_->immutable->getBucketCount();
    // -1 marks a bucket without a letter until the loop further down gives it a section.
    index_->sectionOfBucket.assign(static_cast<std::size_t>(buckets), -1);
    for (int32_t i = 0; i < buckets; ++i) {
      const auto* bucket = index_->immutable->getBucket(i);
      if (!bucket || bucket->getLabelType() != U_ALPHAINDEX_NORMAL) continue;
      std::string label;
      bucket->getLabel().toUTF8String(label);
      // The number is taken before the push, so it equals the label's own position. Buckets
      // {before, A, B, after} give {-1, 0, 1, -1}, and later {2, 0, 1, 2} with the titles A, B,
      // "#".
      index_->sectionOfBucket[static_cast<std::size_t>(i)] = static_cast<int>(titles_.size());
      titles_.push_back(std::move(label));
    }
  }
  // Every other bucket (before, between and after the letters) is "#".
  for (auto& section : index_->sectionOfBucket) {
    if (section < 0) section = static_cast<int>(titles_.size());
  }
  // Added last and even when ICU failed, so titles_ is never empty and "#" is its final entry;
  // sectionForObject relies on both.
  titles_.emplace_back(kOthersTitle);
}

UILocalizedIndexedCollation::~UILocalizedIndexedCollation() = default;

int UILocalizedIndexedCollation::sectionForSectionIndexTitleAtIndex(int indexTitleIndex) const {
  // Titles and sections match one to one, so a valid index maps to itself; one out of range gives
  // -1.
  if (indexTitleIndex < 0 || indexTitleIndex >= static_cast<int>(titles_.size())) return -1;
  return indexTitleIndex;
}

int UILocalizedIndexedCollation::sectionForObject(std::string_view text) const {
  const int others = static_cast<int>(titles_.size()) - 1;
  if (!index_->immutable || text.empty()) return others;
  UErrorCode status = U_ZERO_ERROR;
  const auto unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const int32_t bucket = index_->immutable->getBucketIndex(unicode, status);
  // A failed lookup falls back to "#", so the caller gets a usable section for any text.
  if (U_FAILURE(status) || bucket < 0 ||
      bucket >= static_cast<int32_t>(index_->sectionOfBucket.size())) {
    return others;
  }
  return index_->sectionOfBucket[static_cast<std::size_t>(bucket)];
}

/*
 * Keeps a UTF-8 string and a list of attribute runs, counted in UTF-16 units, in step through
 * edits. An edit clamps its range, splits the runs at both ends so that only whole runs lie
 * inside, changes or swaps those, and then joins equal neighbours. After a split neighbours may be
 * equal, so an edit that splits has to finish with the joining step. The length is stored, not
 * recounted, and must change together with the text.
 */
#include "platform/graphics/NSAttributedString.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

namespace {

bool sameFont(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->fontName() == b->fontName() && a->familyName() == b->familyName() &&
         a->isBold() == b->isBold() && a->pointSize() == b->pointSize();
}

bool sameColor(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
  if (a == b) return true;
  return a && b && a->isEqual(*b);
}

std::size_t utf16Length(std::string_view text) {
  return platform::textengine::Utf16Map(text).utf16Length();
}

}  // namespace

// The tests ask whether a field is set, not what it holds: an underline of None in `other`
// replaces Single, while an unset one leaves it. Merging therefore can't return a field to unset.
void NSTextAttributes::merge(const NSTextAttributes& other) {
  if (other.font) font = other.font;
  if (other.foregroundColor) foregroundColor = other.foregroundColor;
  if (other.underlineStyle) underlineStyle = other.underlineStyle;
  if (other.strikethroughStyle) strikethroughStyle = other.strikethroughStyle;
  if (other.lineSpacing) lineSpacing = other.lineSpacing;
  if (other.placeholder) placeholder = other.placeholder;
}

bool NSTextAttributes::isEqual(const NSTextAttributes& other) const {
  return sameFont(font, other.font) && sameColor(foregroundColor, other.foregroundColor) &&
         underlineStyle == other.underlineStyle && strikethroughStyle == other.strikethroughStyle &&
         lineSpacing == other.lineSpacing && placeholder == other.placeholder;
}

NSAttributedString::NSAttributedString(std::string text, const NSTextAttributes& attributes)
    : text_(platform::textengine::validUtf8(text)), length_(utf16Length(text_)) {
  // Empty text gets no run, so its attributes are dropped.
  if (length_ > 0) runs_.push_back({{0, length_}, attributes});
}

NSAttributedString::Range NSAttributedString::clampRange(Range range) const {
  const std::size_t location = std::min(range.location, length_);
  return {location, std::min(range.length, length_ - location)};
}

std::shared_ptr<NSMutableAttributedString> NSAttributedString::mutableCopy() const {
  auto copy = std::make_shared<NSMutableAttributedString>();
  copy->text_ = text_;
  copy->length_ = length_;
  copy->runs_ = runs_;
  return copy;
}

std::size_t NSAttributedString::splitRunAt(std::size_t index) {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    if (run.range.location == index) return i;
    if (index > run.range.location && index < run.range.end()) {
      // The tail is built before the run is shortened, since end() depends on the length; `run`
      // must not be used after the insert, which can move the elements. Splitting {0, 5} at 2
      // leaves {0, 2} and {2, 3} and returns 1.
      Run tail{{index, run.range.end() - index}, run.attributes};
      run.range.length = index - run.range.location;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
  }
  // No run starts at the end of the text; the position past the last run serves callers as an
  // exclusive bound.
  return runs_.size();
}

void NSAttributedString::coalesceRuns() {
  std::vector<Run> merged;
  for (auto& run : runs_) {
    if (run.range.length == 0) continue;
    if (!merged.empty() && merged.back().attributes.isEqual(run.attributes)) {
      merged.back().range.length += run.range.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& other) {
  replaceCharactersInRange({length_, 0}, other);
}

void NSMutableAttributedString::replaceCharactersInRange(Range range,
                                                         const NSAttributedString& other) {
  range = clampRange(range);
  // The map describes the old text, so both offsets are taken before the replacement. With a
  // letter, an emoji and a letter, the range {2, 1} starts inside the pair and becomes {1, 2}, the
  // whole emoji.
  const platform::textengine::Utf16Map map(text_);
  const std::size_t byteStart = map.byteOffset(range.location);
  const std::size_t byteEnd = map.byteOffset(range.end());
  // Ends inside a surrogate pair snap back to the start of its character.
  range = {map.utf16Index(byteStart), map.utf16Index(byteEnd) - map.utf16Index(byteStart)};
  text_.replace(byteStart, byteEnd - byteStart, other.string());

  const std::size_t first = splitRunAt(range.location);
  const std::size_t last = splitRunAt(range.end());
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first),
              runs_.begin() + static_cast<std::ptrdiff_t>(last));
  const std::size_t inserted = other.length();
  // Later runs start at or after the range's end, so subtracting first can't go below zero.
  // Replacing {1, 2} by four units moves a run from 3 to 5.
  for (std::size_t i = first; i < runs_.size(); ++i) {
    runs_[i].range.location = runs_[i].range.location - range.length + inserted;
  }
  std::vector<Run> added = other.runs();
  for (auto& run : added) run.range.location += range.location;
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  length_ = length_ - range.length + inserted;
  coalesceRuns();
}

void NSMutableAttributedString::addAttributes(const NSTextAttributes& attributes, Range range) {
  range = clampRange(range);
  if (range.length == 0) return;
  const std::size_t first = splitRunAt(range.location);
  const std::size_t last = splitRunAt(range.end());
  for (std::size_t i = first; i < last; ++i) runs_[i].attributes.merge(attributes);
  coalesceRuns();
}

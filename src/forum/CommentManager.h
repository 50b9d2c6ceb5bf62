// CommentManager: a comment's server text as styled text with its emoji as
// inline pictures, measured and drawn through one text layout. Keys become
// emoji texts ("[微笑]"), each bracketed segment whose name an emoji text
// contains becomes one "_" carrying a placeholder box (ascent 18, descent
// 0, width 21) named by the picture's file; the rest is 14-pt text in
// "#676767", wrapped by characters with 3 points between lines.
//
// Pictures stand upright 18 × 18, their top 15 points above the line's
// baseline; a picture that cannot be loaded draws nothing and keeps its gap.
//
// Free functions in a class, no state; each call builds its text and
// layout anew, but for a drawing given the layout its measure made.
// Thread: main (layouts belong to their thread).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"

class CGContext;
class NSAttributedString;
class TLEmojiManager;

class CommentManager {
 public:
  static constexpr CGFloat kFontSize = 14;
  static constexpr const char* kTextColor = "#676767";
  static constexpr CGFloat kLineSpacing = 3;
  static constexpr const char* kEmojiCharacter = "_";
  static constexpr CGFloat kEmojiAscent = 18;
  static constexpr CGFloat kEmojiWidth = 21;
  static constexpr CGFloat kPictureSide = 18;
  static constexpr CGFloat kPictureAboveBaseline = 15;

  // With the shared tables, or with `emoji`.
  static std::shared_ptr<NSAttributedString> transferToAttributeString(std::string_view text);
  static std::shared_ptr<NSAttributedString> transferToAttributeString(std::string_view text,
                                                                       const TLEmojiManager& emoji);
  // Appends the segments of `text`, each bracketed segment one of its own.
  static void getImageRange(std::string_view text, std::vector<std::string>& segments);

  // The layout the height and the drawing share.
  static platform::TextLayout layoutFor(const NSAttributedString& text, CGFloat width);
  // Not rounded; 0 for empty text.
  static CGFloat heightForAttributedString(const NSAttributedString& text, CGFloat width);
  // Into `rect`, the drawing view's bounds.
  static void drawAttributeString(const NSAttributedString& text, const CGRect& rect,
                                  CGContext& context);
  // The same with the text laid out already (layoutFor at rect's width).
  static void drawTextLayout(const platform::TextLayout& layout, const CGRect& rect,
                             CGContext& context);
};

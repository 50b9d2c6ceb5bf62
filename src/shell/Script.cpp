/*
 * Turns script text into steps, and steps back into short descriptions for messages. parseScript
 * cuts the source into lines, skips blanks and comments, and gives each remaining line to
 * parseLine, which looks its verb up in a table and calls that verb's parser. The parsers share
 * one LineReader, whose position moves along the line, and return an error text that is empty on
 * success. After the parser returns, leftover text is an error as well, and the first error ends
 * the parse.
 */
#include "shell/Script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

namespace shell {
namespace {

constexpr double kDefaultWaitSeconds = 10;
constexpr double kDefaultPressSeconds = 1;

// A cursor over one line. It owns no text: the views it returns point into the script source, so a
// parser copies what it keeps into the step.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : s_(line) {}

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool atEnd() {
    skipSpace();
    return pos_ >= s_.size();
  }
  // Returns an empty view at the end of the line, which callers must treat as a missing argument.
  std::string_view word() {
    skipSpace();
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '\t') ++pos_;
    return s_.substr(start, pos_ - start);
  }
  // Takes the whole remainder, inner spaces included, for arguments that are not split into words.
  // The position moves to the end, so the check for leftover text passes afterwards.
  std::string_view rest() {
    skipSpace();
    std::string_view r = s_.substr(pos_);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) {
      r.remove_suffix(1);
    }
    pos_ = s_.size();
    return r;
  }
  // Leaves the character unread, so a caller can choose a form by its first character and then
  // read it whole.
  bool peek(char c) {
    skipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  // A double-quoted text with escapes; nullopt when malformed.
  std::optional<std::string> quoted() {
    skipSpace();
    if (pos_ >= s_.size() || s_[pos_] != '"') return std::nullopt;
    ++pos_;
    std::string out;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return out;
      if (c == '\\' && pos_ < s_.size()) {
        char e = s_[pos_++];
        switch (e) {
          case 'n':
            out.push_back('\n');
            break;
          case 't':
            out.push_back('\t');
            break;
          // Covers the escaped quote and backslash; another character after a backslash stands for
          // itself, so \q gives q.
          default:
            out.push_back(e);
            break;
        }
        continue;
      }
      out.push_back(c);
    }
    // The line ended before the closing quote.
    return std::nullopt;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// Seconds or points: not negative, not huge.
std::optional<double> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // strtod needs a terminated string, which a view into the source does not give.
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole word must be used up, so "5s" is refused. Writing the test as !(v >= 0) refuses NaN
  // too, since comparisons with it are false, and the upper bound refuses infinity.
  if (end != s.c_str() + s.size() || !(v >= 0) || v > 1e7) return std::nullopt;
  return v;
}

// "@X,Y": two numbers of points, not negative.
bool parsePoint(std::string_view word, ScriptStep& step) {
  // The shortest point is four characters long, as in "@1,2".
  if (word.size() < 4 || word.front() != '@') return false;
  word.remove_prefix(1);
  const auto comma = word.find(',');
  if (comma == std::string_view::npos) return false;
  auto x = parseNumber(word.substr(0, comma));
  // For "@12.5,40" the parts are 12.5 and 40. A second comma would land in this part and fail as a
  // number.
  auto y = parseNumber(word.substr(comma + 1));
  if (!x || !y) return false;
  step.x = *x;
  step.y = *y;
  return true;
}

// Stream formatting drops needless zeros: 1 prints as "1" and 12.5 as "12.5", where std::to_string
// would print "1.000000".
std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

bool isDirection(std::string_view w) {
  return w == "left" || w == "right" || w == "up" || w == "down";
}

// Letters, digits, '-', '_' and '.', but not "." or "..": a file name in
// the shots folder and nowhere else.
bool isShotName(std::string_view name) {
  if (name == "." || name == "..") return false;
  // An empty name would pass this test, so parseShot refuses it beforehand. The cast is needed
  // because std::isalnum is undefined for negative char values.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

using K = ScriptStep::Kind;

// Sets just one of id and text, which is how later code tells the two forms apart. A lone # is
// refused, so an id that was given is never empty.
std::string idOrText(LineReader& r, ScriptStep& step, bool allowText) {
  if (r.peek('#')) {
    std::string_view w = r.word();
    if (w.size() < 2) return "expected an id after #";
    step.id = std::string(w.substr(1));
    return "";
  }
  if (!allowText) return "expected #ID";
  auto q = r.quoted();
  if (!q) return "expected a quoted text or #ID";
  step.text = *q;
  return "";
}

std::string quotedText(LineReader& r, ScriptStep& step) {
  auto q = r.quoted();
  if (!q) return "expected a quoted text";
  step.text = *q;
  return "";
}

std::string readSeconds(std::string_view word, ScriptStep& step) {
  auto s = parseNumber(word);
  if (!s) return "expected a number of seconds";
  step.seconds = *s;
  return "";
}

// A number of seconds may close the line; without one the step keeps `fallback`.
std::string secondsOr(LineReader& r, ScriptStep& step, double fallback) {
  // Set first, so a line without a number already holds its final value.
  step.seconds = fallback;
  if (r.atEnd()) return "";
  return readSeconds(r.word(), step);
}

// Each step parser reads what follows its verb; the caller rejects what is left.
using StepParser = std::string (*)(LineReader&, ScriptStep&);

// Gives verbs without arguments a function of the same type as the others, so they fit in the
// table. It reads nothing; parseLine then refuses whatever follows the verb.
template <K kind>
std::string parseBare(LineReader&, ScriptStep& step) {
  step.kind = kind;
  return "";
}

std::string parseTap(LineReader& r, ScriptStep& step) {
  // Only an unquoted @ means a point; a text that begins with @ is quoted, so the quote is seen
  // here instead.
  if (r.peek('@')) {
    step.kind = K::TapPoint;
    if (!parsePoint(r.word(), step)) return "expected @X,Y: a point in the window";
    return "";
  }
  step.kind = K::Tap;
  return idOrText(r, step, true);
}

std::string parsePress(LineReader& r, ScriptStep& step) {
  step.kind = K::Press;
  if (auto e = idOrText(r, step, true); !e.empty()) return e;
  return secondsOr(r, step, kDefaultPressSeconds);
}

std::string parseType(LineReader& r, ScriptStep& step) {
  step.kind = K::Type;
  return quotedText(r, step);
}

std::string parseSwipe(LineReader& r, ScriptStep& step) {
  step.kind = K::Swipe;
  std::string_view dir = r.word();
  if (!isDirection(dir)) return "expected left, right, up or down";
  step.text = std::string(dir);
  if (r.atEnd()) return "";
  // Quoted text is not allowed as a target, because the text field already holds the direction.
  return idOrText(r, step, false);
}

std::string parseWait(LineReader& r, ScriptStep& step) {
  step.kind = K::Wait;
  if (auto e = quotedText(r, step); !e.empty()) return e;
  return secondsOr(r, step, kDefaultWaitSeconds);
}

std::string parseShot(LineReader& r, ScriptStep& step) {
  step.kind = K::Shot;
  std::string_view name = r.word();
  if (name.empty()) return "expected a shot name";
  if (!isShotName(name)) return "a shot name takes letters, digits, '-', '_' and '.'";
  step.text = std::string(name);
  return "";
}

std::string parseAdvance(LineReader& r, ScriptStep& step) {
  step.kind = K::Advance;
  return readSeconds(r.word(), step);
}

std::string parsePush(LineReader& r, ScriptStep& step) {
  step.kind = K::Push;
  std::string_view payload = r.rest();
  // With exceptions turned off, bad JSON comes back as a discarded value. Valid JSON that is not
  // an object, such as [1], is refused as well.
  auto json = nlohmann::json::parse(payload, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return "expected a JSON object";
  // The payload is kept as it was written, not rebuilt from the parsed value.
  step.text = std::string(payload);
  return "";
}

std::string parseOpen(LineReader& r, ScriptStep& step) {
  step.kind = K::Open;
  std::string_view url = r.rest();
  if (url.empty()) return "expected a URL";
  step.text = std::string(url);
  return "";
}

struct StepVerb {
  std::string_view verb;
  StepParser parse;
};

// Verbs are matched as whole words, so the order of the rows does not matter. A new kind of step
// also needs a case in describeStep and in the runner's switch.
constexpr StepVerb kStepVerbs[] = {
    {"tap", parseTap},
    {"press", parsePress},
    {"type", parseType},
    {"clear", parseBare<K::Clear>},
    {"swipe", parseSwipe},
    {"wait", parseWait},
    {"shot", parseShot},
    {"advance", parseAdvance},
    {"background", parseBare<K::Background>},
    {"foreground", parseBare<K::Foreground>},
    {"push", parsePush},
    {"open", parseOpen},
};

// Parses one non-comment line into `step`; returns an error message or "".
std::string parseLine(std::string_view line, ScriptStep& step) {
  LineReader r(line);
  std::string_view verb = r.word();
  const auto* found = std::find_if(std::begin(kStepVerbs), std::end(kStepVerbs),
                                   [&](const StepVerb& v) { return v.verb == verb; });
  if (found == std::end(kStepVerbs)) return "unknown step \"" + std::string(verb) + "\"";
  if (auto e = found->parse(r, step); !e.empty()) return e;
  // In a line such as wait "Hi" 5 6, the parser takes the text and the 5, and the 6 is refused
  // here.
  if (!r.atEnd()) return "unexpected text after the step";
  return "";
}

}  // namespace

ParsedScript parseScript(std::string_view source) {
  ParsedScript result;
  int lineNo = 0;
  while (!source.empty()) {
    // Counted before blank lines and comments are skipped, so messages give the line's place in
    // the file.
    ++lineNo;
    size_t nl = source.find('\n');
    std::string_view line = source.substr(0, nl);
    // Without a further line break this was the last line, and the empty view ends the loop.
    source = nl == std::string_view::npos ? std::string_view() : source.substr(nl + 1);
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    ScriptStep step{};
    step.line = lineNo;
    std::string error = parseLine(line.substr(first), step);
    if (!error.empty()) {
      // Steps already parsed stay in the result, so a caller must look at the error before using
      // them.
      result.error = ScriptError{lineNo, error};
      return result;
    }
    result.steps.push_back(std::move(step));
  }
  return result;
}

std::string describeStep(const ScriptStep& step) {
  auto target = [&] { return step.id.empty() ? "\"" + step.text + "\"" : "#" + step.id; };
  switch (step.kind) {
    case K::Tap:
      return "tap " + target();
    case K::Type:
      return "type \"" + step.text + "\"";
    case K::Swipe:
      return "swipe " + step.text + (step.id.empty() ? "" : " #" + step.id);
    case K::Wait:
      return "wait \"" + step.text + "\"";
    case K::Shot:
      return "shot " + step.text;
    case K::Advance:
      return "advance " + std::to_string(step.seconds);
    case K::Background:
      return "background";
    case K::Foreground:
      return "foreground";
    case K::Push:
      return "push " + step.text;
    case K::Open:
      return "open " + step.text;
    case K::TapPoint:
      return "tap @" + number(step.x) + "," + number(step.y);
    case K::Press:
      return "press " + target() + " " + number(step.seconds);
    case K::Clear:
      return "clear";
  }
  // Each Kind returns above; this serves only a value outside the enumeration.
  return "?";
}

}  // namespace shell

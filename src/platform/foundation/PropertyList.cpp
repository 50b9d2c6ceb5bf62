/*
 * Turns the XML text of a property list into JSON by keeping a stack of the open elements. GLib's
 * parser calls startElement(), which pushes, textOf(), which collects characters, and
 * endElement(), which pops and hands a finished value to Reader::place() for the element now on
 * top. The value inside plist ends up in Reader::result. Elements other than plist, array, dict,
 * string and key, such as integer, fail the whole parse, and the caller gets nullopt without a
 * reason.
 */
#include "platform/foundation/PropertyList.h"

#include <glib.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

// One open element: the container it builds, or the text of a <string> or
// <key>; a <dict> also remembers the key waiting for its value.
struct Open {
  enum class Kind { Plist, Array, Dict, String, Key } kind;
  json value;
  std::string text;
  // Set from the end of a key until its value is placed; while it is empty, the dict accepts no
  // value.
  std::optional<std::string> pendingKey;
};

struct Reader {
  std::vector<Open> stack;
  std::optional<json> result;
  bool failed = false;

  // Places a finished value into the element that holds it.
  bool place(json value) {
    if (stack.empty()) return false;
    Open& parent = stack.back();
    switch (parent.kind) {
      case Open::Kind::Plist:
        if (result) return false;  // one value only
        result = std::move(value);
        return true;
      case Open::Kind::Array:
        parent.value.push_back(std::move(value));
        return true;
      case Open::Kind::Dict: {
        if (!parent.pendingKey) return false;
        const std::string key = std::move(*parent.pendingKey);
        parent.pendingKey.reset();
        // A repeated key is an error, not an overwrite.
        if (parent.value.contains(key)) return false;
        parent.value[key] = std::move(value);
        return true;
      }
      default:
        return false;
    }
  }
};

GQuark quark() {
  return g_quark_from_static_string("talvenor-plist");
}

void fail(GError** error, const char* what) {
  g_set_error_literal(error, quark(), 1, what);
}

void startElement(GMarkupParseContext*, const gchar* name, const gchar**, const gchar**,
                  gpointer data, GError** error) {
  auto& reader = *static_cast<Reader*>(data);
  const bool top = reader.stack.empty();
  if (std::strcmp(name, "plist") == 0) {
    if (!top) return fail(error, "nested plist");
    reader.stack.push_back({Open::Kind::Plist, json(), {}, {}});
    return;
  }
  if (top) return fail(error, "no plist element");
  const auto parent = reader.stack.back().kind;
  if (parent == Open::Kind::String || parent == Open::Kind::Key) {
    return fail(error, "element inside text");
  }
  if (std::strcmp(name, "array") == 0) {
    reader.stack.push_back({Open::Kind::Array, json::array(), {}, {}});
  } else if (std::strcmp(name, "dict") == 0) {
    reader.stack.push_back({Open::Kind::Dict, json::object(), {}, {}});
  } else if (std::strcmp(name, "string") == 0) {
    reader.stack.push_back({Open::Kind::String, json(), {}, {}});
  } else if (std::strcmp(name, "key") == 0) {
    // A second key before the first got its value is refused here; a key left over at the end of
    // the dict is caught in endElement().
    if (parent != Open::Kind::Dict || reader.stack.back().pendingKey) {
      return fail(error, "key out of place");
    }
    reader.stack.push_back({Open::Kind::Key, json(), {}, {}});
  } else {
    fail(error, "unsupported element");
  }
}

void endElement(GMarkupParseContext*, const gchar*, gpointer data, GError** error) {
  auto& reader = *static_cast<Reader*>(data);
  // Popped before it is placed, so that place() finds the parent on top. The stack is not empty
  // here: GLib has matched this end tag to a start tag, and an accepted start tag pushed one
  // entry.
  Open done = std::move(reader.stack.back());
  reader.stack.pop_back();
  switch (done.kind) {
    case Open::Kind::Plist:
      if (!reader.result) fail(error, "empty plist");
      return;
    case Open::Kind::Key:
      // The entry below is a dict, as startElement() lets a key open nowhere else. For key a
      // followed by string b, pendingKey becomes "a" here, and the end of the string stores {"a":
      // "b"}.
      reader.stack.back().pendingKey = std::move(done.text);
      return;
    case Open::Kind::Dict:
      if (done.pendingKey) return fail(error, "key without value");
      if (!reader.place(std::move(done.value))) fail(error, "value out of place");
      return;
    case Open::Kind::String:
      if (!reader.place(json(std::move(done.text)))) fail(error, "value out of place");
      return;
    case Open::Kind::Array:
      if (!reader.place(std::move(done.value))) fail(error, "value out of place");
      return;
  }
}

void textOf(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError** error) {
  auto& reader = *static_cast<Reader*>(data);
  if (reader.stack.empty()) return;
  auto& open = reader.stack.back();
  if (open.kind == Open::Kind::String || open.kind == Open::Kind::Key) {
    // Appended, since the text of one element may come in several calls, and bounded by length
    // because GLib does not end it with a zero.
    open.text.append(text, length);
    return;
  }
  // Between elements only white space belongs.
  for (gsize i = 0; i < length; ++i) {
    if (!g_ascii_isspace(text[i])) return fail(error, "stray text");
  }
}

}  // namespace

std::optional<nlohmann::json> propertyListFromText(std::string_view text) {
  // The two null handlers are for passthrough text, such as comments, and for errors; a comment is
  // thus skipped, even inside a string.
  static const GMarkupParser parser = {startElement, endElement, textOf, nullptr, nullptr};
  Reader reader;
  std::unique_ptr<GMarkupParseContext, decltype(&g_markup_parse_context_free)> context(
      g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, &reader, nullptr),
      &g_markup_parse_context_free);
  GError* error = nullptr;
  // The second call reports a document that stops with elements still open, which the first alone
  // would accept as unfinished input.
  const bool ok = g_markup_parse_context_parse(context.get(), text.data(),
                                               static_cast<gssize>(text.size()), &error) &&
                  g_markup_parse_context_end_parse(context.get(), &error);
  if (error) g_error_free(error);
  if (!ok || !reader.stack.empty()) return std::nullopt;
  return reader.result;
}

std::optional<nlohmann::json> propertyListFromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Refuses a file whose reading broke off midway. An empty file passes this point as empty text,
  // which the parser then rejects.
  if (in.bad()) return std::nullopt;
  return propertyListFromText(text.str());
}

}  // namespace platform

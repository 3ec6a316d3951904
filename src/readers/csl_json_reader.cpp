// SPDX-License-Identifier: MIT
#include "readers/csl_json_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "readers/csl_json_mapping.h"
#include "readers/reader_support.h"
#include "text/ascii.h"

namespace torvel {

namespace {

namespace ondemand = simdjson::ondemand;
using csl_json::FindKey;
using csl_json::Item;
using csl_json::kAccessed;
using csl_json::kAuthor;
using csl_json::kEditor;
using csl_json::Key;
using csl_json::kIssued;
using csl_json::Name;
using detail::DateParts;
using ondemand::json_type;

// ParseCslJson passes the text's size plus kCslJsonPadding to simdjson as the buffer's capacity,
// so this padding must be at least the slack simdjson needs past the last byte.
static_assert(kCslJsonPadding >= simdjson::SIMDJSON_PADDING);

// Far below simdjson's own bound of 1024, which its checked builds assert on.
constexpr std::size_t kMaxDepth = 256;

// Used inside warnings such as "\"items\" is a number, not a list of items"; a type that none of
// the cases matches falls through to "a value".
const char* Describe(json_type type) {
  switch (type) {
    case json_type::array: return "a list";
    case json_type::object: return "an object";
    case json_type::number: return "a number";
    case json_type::string: return "text";
    case json_type::boolean: return "true or false";
    case json_type::null: return "null";
  }
  return "a value";
}

// A warning about the field `key`: its name in quotes, then the words of `parts`.
std::string AboutField(std::string_view key, std::initializer_list<std::string_view> parts) {
  // Example: key "page" with parts {" is ", "a list", ", not text: left out"} gives "\"page\" is a
  // list, not text: left out".
  std::string message;
  message.append("\"").append(key).append("\"");
  for (const std::string_view part : parts) message.append(part);
  return message;
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view s) {
  // The reader takes numbers as the text written rather than converting them, so their grammar is
  // checked here. Traces: "-0.5e+3" passes; "01" takes the '0', then stops before '1' and fails
  // the final size test; "1." fails for want of digits after the dot; "" fails in digits().
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < s.size() && s[i] == '.' && (++i, !digits())) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

// Where a string goes wrong before parsing starts: the opening quote of a string never closed,
// or else a control character inside a string.
std::size_t FindStringFault(std::string_view s, bool unclosed) {
  // A backslash skips the byte after it, so \" never closes a string. With `unclosed` set, control
  // characters are ignored and the opening quote of the string still open at the end is returned.
  // Example: for ["a", "b the offset of the last quote is returned. When nothing is found,
  // s.size() is returned.
  bool inString = false;
  std::size_t open = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (!inString) {
      if (c == '"') {
        inString = true;
        open = i;
      }
    } else if (c == '\\') {
      ++i;
    } else if (c == '"') {
      inString = false;
    } else if (!unclosed && static_cast<unsigned char>(c) < 0x20) {
      return i;
    }
  }
  return inString ? open : s.size();
}

std::string_view ReasonOf(simdjson::error_code error) {
  // Any code not listed here is reported with the generic wording of a misplaced token.
  switch (error) {
    case simdjson::UNCLOSED_STRING: return "a string is not closed";
    case simdjson::UNESCAPED_CHARS: return "a control character stands unescaped in a string";
    case simdjson::STRING_ERROR: return "a string holds a malformed escape";
    case simdjson::NUMBER_ERROR: return "a number is malformed";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR: return "a word is not true, false or null";
    case simdjson::DEPTH_ERROR: return "lists and objects are nested too deeply";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT: return "the text ends inside a list or an object";
    case simdjson::TRAILING_CONTENT: return "there is more text after the end";
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC: return "the file is too large to read";
    default: return "a comma, colon, bracket or value is missing or out of place";
  }
}

// One reader per file: it holds the parser, the document, the item being filled and the nesting
// depth of walked values. Read is meant to be called once.
class CslJsonReader {
 public:
  CslJsonReader(std::string_view text, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), name_(name), list_(list), warnings_(text, warnings) {}

  void Read(std::size_t capacity) {
    // Fail never returns, so the code after this check runs only when iteration started without
    // error.
    auto result = parser_.iterate(text_.data(), text_.size(), capacity);
    if (result.error() != simdjson::SUCCESS) {
      // Found before any value is read, so without a place: the strings tell it.
      const auto error = result.error();
      Fail(error, error == simdjson::UNCLOSED_STRING || error == simdjson::UNESCAPED_CHARS
                      ? FindStringFault(text_, error == simdjson::UNCLOSED_STRING)
                      : 0);
    }
    // Kept in a member so that the catch block below can still ask where iteration stopped.
    doc_ = std::move(result.value_unsafe());
    try {
      // Warnings are finished before the trailing-text check, so they are kept when only trailing
      // text fails. A scalar top value has already checked its own trailing text.
      const bool scalar = !ReadDocument();
      warnings_.Finish();
      if (scalar) return;
      const auto rest = doc_.current_location();
      if (rest.error() == simdjson::SUCCESS) Fail(simdjson::TRAILING_CONTENT, Offset(rest.value_unsafe()));
    } catch (const simdjson::simdjson_error& e) {
      // A stop at or past the last non-blank byte means the text ended early, e.g. a file cut
      // after [{"title": "x", so it is reported as an unclosed list or object instead of the
      // thrown code.
      const auto at = doc_.current_location();
      const std::size_t offset = at.error() == simdjson::SUCCESS ? Offset(at.value_unsafe()) : text_.size();
      // Stopped at the end: the file was cut short.
      Fail(offset >= TrimBytesRight(text_).size() ? simdjson::INCOMPLETE_ARRAY_OR_OBJECT : e.error(), offset);
    }
  }

 private:
  // Reads the top value; false when it is a scalar, which is checked whole here.
  bool ReadDocument() {
    const json_type type = doc_.type();
    if (type == json_type::array) {
      // A top array is read as the list of items.
      ReadItems(doc_.get_value());
      return true;
    }
    if (type == json_type::object) {
      ondemand::value top = doc_.get_value();
      bool hasItems = false;
      for (auto result : top.get_object()) {
        ondemand::field field = std::move(result);
        const std::string_view key = KeyOf(field);
        ondemand::value value = field.value();
        // Only the first "items" key is read; any other key, including a second "items", is only
        // walked so it is still checked as JSON.
        if (key != "items" || hasItems) {
          Walk(value);
          continue;
        }
        hasItems = true;
        if (value.type() == json_type::array) {
          ReadItems(value);
        } else {
          Warn(value, [&] { return std::string("\"items\" is ") + Describe(value.type()) + ", not a list of items"; });
          Walk(value);
        }
      }
      if (!hasItems) {
        // A lone item, as some tools write one reference.
        doc_.rewind();
        ReadItem(doc_.get_value());
      }
      return true;
    }
    // Scalars are a document of their own to simdjson: checked here, not through Walk.
    const std::string_view token = TrimBytesRight(doc_.raw_json_token());
    Warn(token.data(), [&] { return std::string("the file holds ") + Describe(type) + ", not a list of items"; });
    if (type == json_type::string) {
      (void)std::string_view(doc_.get_string());
      return true;
    }
    // Example: a file of "nul" fails here with T_ATOM_ERROR; "12." fails with NUMBER_ERROR.
    if (type == json_type::number ? !IsJsonNumber(token) : token != "true" && token != "false" && token != "null")
      Fail(type == json_type::number ? simdjson::NUMBER_ERROR : simdjson::T_ATOM_ERROR, Offset(token.data()));
    const std::size_t end = Offset(token.data() + token.size());
    // The reported place is the first non-blank byte after the token.
    if (end != TrimBytesRight(text_).size()) Fail(simdjson::TRAILING_CONTENT, text_.find_first_not_of(" \t\r\n", end));
    return false;
  }

  void ReadItems(ondemand::value items) {
    // Each element that is not an object is warned about and walked, so [1, {...}] gives one entry
    // and one warning.
    for (auto element : items.get_array()) {
      ondemand::value value = element.value();
      if (value.type() == json_type::object) {
        ReadItem(value);
      } else {
        Warn(value, [&] { return std::string("an item is ") + Describe(value.type()) + ", not an object: left out"; });
        Walk(value);
      }
    }
  }

  void ReadItem(ondemand::value value) {
    // item_ is reused between items, so every field is cleared first; `at` is the item's opening
    // brace, where a warning points.
    item_.Clear();
    const char* at = value.raw_json_token().data();
    bool read = false;  // a field the mapping reads
    for (auto result : value.get_object()) {
      ondemand::field field = std::move(result);
      const std::string_view key = KeyOf(field);
      ondemand::value v = field.value();
      const Key* k = FindKey(key);
      // Keys the mapping does not read are walked, so the item is still checked whole.
      if (k == nullptr) {
        Walk(v);
        continue;
      }
      read = true;
      // Author, editor and date keys have their own readers. Every other key that FindKey returns
      // holds a TextField below kTextFields, indexing `text`. A repeated key replaces the earlier
      // text only when it yields a value.
      switch (k->field) {
        case kAuthor: ReadNames(v, key, item_.authors); break;
        case kEditor: ReadNames(v, key, item_.editors); break;
        case kIssued: ReadDate(v, key, item_.issued, item_.issuedText); break;
        case kAccessed: ReadDate(v, key, item_.accessed, item_.accessedText); break;
        default:
          if (const auto text = TextOf(v, key, k->numberAllowed)) item_.text[k->field] = *text;
      }
    }
    // An item of nothing the list shows would be an empty reference; millions of "{}" would
    // take many times the file's size.
    if (!read) {
      Warn(at, "an item holds none of the fields that are read: left out");
      return;
    }
    // Only items with at least one read key reach the mapper, which appends one entry.
    mapper_.Build(item_, list_);
  }

  void ReadNames(ondemand::value value, std::string_view key, csl_json::NameList& names) {
    const json_type type = value.type();
    // A null list of names is taken as none, without a warning.
    if (type == json_type::null) return;
    if (type != json_type::array) {
      Warn(value, [&] { return AboutField(key, {" is ", Describe(type), ", not a list of names: left out"}); });
      Walk(value);
      return;
    }
    for (auto element : value.get_array()) {
      ondemand::value v = element.value();
      if (v.type() != json_type::object) {
        Warn(v, [&] {
          return "a name of \"" + std::string(key) + "\" is " + Describe(v.type()) + ", not an object: left out";
        });
        Walk(v);
        continue;
      }
      Name name;
      for (auto result : v.get_object()) {
        ondemand::field field = std::move(result);
        const std::string_view part = KeyOf(field);
        ondemand::value pv = field.value();
        // Each of the six known parts goes to its slot; a repeated part keeps the later text.
        std::string_view* slot = part == "family"                  ? &name.family
                                 : part == "given"                 ? &name.given
                                 : part == "literal"               ? &name.literal
                                 : part == "non-dropping-particle" ? &name.nonDroppingParticle
                                 : part == "dropping-particle"     ? &name.droppingParticle
                                 : part == "suffix"                ? &name.suffix
                                                                   : nullptr;
        // Other parts are walked; numbers are not allowed, so a numeric "family" is warned about
        // and left out.
        if (slot == nullptr) {
          Walk(pv);
        } else if (const auto text = TextOf(pv, part, false)) {
          *slot = *text;
        }
      }
      // A name whose parts were all missing or empty adds nothing to the list.
      names.Add(name);
    }
  }

  // A date as CSL writes it: {"date-parts": [[2020, 5, 12]]}, {"raw": "..."}, {"literal":
  // "..."}, or an EDTF text such as "2020-05-12".
  void ReadDate(ondemand::value value, std::string_view key, DateParts& date, std::string_view& text) {
    const json_type type = value.type();
    // A plain string is kept as the date's text and parsed loosely.
    if (type == json_type::string) {
      text = StringOf(value);
      date = detail::ParseLooseDate(text);
      return;
    }
    if (type != json_type::object) {
      if (type != json_type::null)
        Warn(value, [&] { return AboutField(key, {" is ", Describe(type), ", not a date: left out"}); });
      Walk(value);
      return;
    }
    bool hasParts = false;
    for (auto result : value.get_object()) {
      ondemand::field field = std::move(result);
      const std::string_view part = KeyOf(field);
      ondemand::value v = field.value();
      // Only the first "date-parts" and the first non-empty "raw" or "literal" are used; later
      // ones are walked.
      if (part == "date-parts" && !hasParts) {
        hasParts = ReadDateParts(v, key, date);
      } else if ((part == "raw" || part == "literal") && text.empty()) {
        if (const auto raw = TextOf(v, part, false)) text = *raw;
      } else {
        Walk(v);
      }
    }
    // When no year came from "date-parts", the text is parsed instead. Example: {"raw":
    // "2020-05-12"} leaves year 0 after the loop, so the raw text gives the date.
    if (date.year == 0) date = detail::ParseLooseDate(text);
  }

  // The first date of "date-parts" (a range's start): year, month and day as numbers or texts.
  bool ReadDateParts(ondemand::value value, std::string_view key, DateParts& date) {
    const char* at = value.raw_json_token().data();
    // `shaped` stays true only when the value is a list whose elements are all lists and the first
    // inner list holds only numbers or strings. Only that first list is read; a range's end is
    // walked. The result says whether a year was found.
    bool shaped = value.type() == json_type::array;
    if (!shaped) {
      Walk(value);
    } else {
      bool first = true;
      for (auto element : value.get_array()) {
        ondemand::value dateValue = element.value();
        const bool isList = dateValue.type() == json_type::array;
        shaped = shaped && isList;
        if (first && isList) {
          first = false;
          ReadDate(dateValue, date, shaped);
        } else {
          Walk(dateValue);
        }
      }
    }
    if (!shaped) Warn(at, [&] { return AboutField(key, {" has \"date-parts\" of an unexpected shape"}); });
    return date.year != 0;
  }

  void ReadDate(ondemand::value parts, DateParts& date, bool& shaped) {
    // Up to three parts go to year, month and day; later parts are walked but ignored. from_chars
    // leaves a slot unchanged when no digits lead the text, as with an empty view from a walked
    // value. Example: [2020, "05"] sets year 2020 and month 5; "12.0" gives 12.
    int* slots[] = {&date.year, &date.month, &date.day};
    std::size_t i = 0;
    for (auto element : parts.get_array()) {
      ondemand::value part = element.value();
      const json_type type = part.type();
      std::string_view digits;
      if (type == json_type::number) {
        digits = NumberText(part);
      } else if (type == json_type::string) {
        digits = StringOf(part);
      } else {
        shaped = false;
        Walk(part);
      }
      if (i < 3) std::from_chars(digits.data(), digits.data() + digits.size(), *slots[i]);
      ++i;
    }
  }

  // The value as text: a string; a number as written where numbers are allowed; the first
  // string of a list (Crossref writes titles so). Null is no value.
  std::optional<std::string_view> TextOf(ondemand::value value, std::string_view key, bool numberAllowed) {
    const json_type type = value.type();
    // Example: with numbers allowed, an issue of 12 yields "12" as written.
    if (type == json_type::string) return StringOf(value);
    if (type == json_type::number && numberAllowed) return NumberText(value);
    if (type == json_type::null) {
      Walk(value);
      return std::nullopt;
    }
    if (type == json_type::array) {
      // The first string of a list is the value and the rest is walked. ["A", "B"] yields "A"
      // silently; [1, "A"] yields "A" with a warning.
      std::optional<std::string_view> first;
      bool texts = true;
      const char* at = value.raw_json_token().data();
      for (auto element : value.get_array()) {
        ondemand::value v = element.value();
        if (!first && v.type() == json_type::string) {
          first = StringOf(v);
        } else {
          texts = texts && v.type() == json_type::string;
          Walk(v);
        }
      }
      if (!texts) Warn(at, [&] { return AboutField(key, {" is a list that holds more than text"}); });
      return first;
    }
    Warn(value, [&] { return AboutField(key, {" is ", Describe(type), ", not text: left out"}); });
    Walk(value);
    return std::nullopt;
  }

  // A string's text: a view of the file when it holds no escape, else unescaped (and so
  // checked) by simdjson. Most strings have none, and copying them all would cost.
  std::string_view StringOf(ondemand::value& value) {
    // The token starts at the opening quote. When a backslash precedes the closing quote, simdjson
    // unescapes the string instead, and a bad escape is reported at the opening quote.
    const std::string_view token = value.raw_json_token();
    const std::string_view inside = Unescaped(token.data() + 1, token.data() + token.size());
    return inside.data() != nullptr ? inside : Checked(value.get_string(), token.data());
  }
  std::string_view KeyOf(ondemand::field& field) {
    // raw() points just past the key's opening quote and carries no length, so the search for the
    // closing quote is bounded by the end of the text; begin - 1 is that quote.
    const char* begin = field.key().raw();
    const std::string_view inside = Unescaped(begin, text_.data() + text_.size());
    return inside.data() != nullptr ? inside : Checked(field.unescaped_key(), begin - 1);
  }
  // A string that simdjson unescaped, or the failure at its opening quote.
  std::string_view Checked(simdjson::simdjson_result<std::string_view> result, const char* quote) {
    if (result.error() != simdjson::SUCCESS) Fail(result.error(), Offset(quote));
    return result.value_unsafe();
  }
  // The text from `begin` to the closing quote when there is no backslash before it.
  static std::string_view Unescaped(const char* begin, const char* end) {
    // A null-data view means the string must be unescaped; callers test data(), not empty(),
    // because "" yields an empty view with non-null data.
    const auto* quote = static_cast<const char*>(std::memchr(begin, '"', static_cast<std::size_t>(end - begin)));
    if (quote == nullptr || std::memchr(begin, '\\', static_cast<std::size_t>(quote - begin)) != nullptr) return {};
    return std::string_view(begin, static_cast<std::size_t>(quote - begin));
  }

  std::string_view NumberText(ondemand::value value) {
    // The trimmed token must match the grammar; "1e" fails here with NUMBER_ERROR.
    const std::string_view token = TrimBytesRight(value.raw_json_token());
    if (!IsJsonNumber(token)) Fail(simdjson::NUMBER_ERROR, Offset(token.data()));
    return token;
  }

  // Reads a value that no field takes, so that the whole file is checked to be JSON. Nesting
  // is bounded: the reader's stack must hold it.
  void Walk(ondemand::value value) {
    // Only lists and objects are counted. depth_ starts at 0, so 256 nested containers pass and
    // the 257th fails with DEPTH_ERROR.
    const json_type type = value.type();
    if ((type == json_type::object || type == json_type::array) && depth_ >= kMaxDepth)
      Fail(simdjson::DEPTH_ERROR, Offset(value.raw_json_token().data()));
    ++depth_;
    WalkInside(value, type);
    --depth_;
  }
  void WalkInside(ondemand::value& value, json_type type) {
    switch (type) {
      case json_type::object:
        for (auto result : value.get_object()) {
          ondemand::field field = std::move(result);
          // Keys are read too, so an escape in a skipped key is checked.
          KeyOf(field);
          Walk(field.value());
        }
        break;
      case json_type::array:
        for (auto element : value.get_array()) Walk(element.value());
        break;
      case json_type::string: StringOf(value); break;
      case json_type::number: NumberText(value); break;
      case json_type::boolean:
      case json_type::null: {
        // The token's text is compared, so "truex" or "nul" fails with an atom error.
        const std::string_view token = TrimBytesRight(value.raw_json_token());
        if (token != "true" && token != "false" && token != "null") Fail(simdjson::T_ATOM_ERROR, Offset(token.data()));
        break;
      }
    }
  }

  // `message` makes the text of the warning, only when it is kept.
  template <class Message>
  void Warn(ondemand::value& value, Message&& message) {
    // The warning's offset is the value's first byte in the file.
    Warn(value.raw_json_token().data(), std::forward<Message>(message));
  }
  template <class Message>
  void Warn(const char* at, Message&& message) {
    warnings_.Add(Offset(at), std::forward<Message>(message));
  }

  std::size_t Offset(const char* at) const {
    // A pointer outside the text maps to its end, so an offset is always within the text's bounds.
    return at >= text_.data() && at <= text_.data() + text_.size() ? static_cast<std::size_t>(at - text_.data())
                                                                   : text_.size();
  }

  [[noreturn]] void Fail(simdjson::error_code error, std::size_t offset) {
    // The list is cleared before throwing, so an error leaves it empty as the header promises.
    list_.Clear();
    detail::ThrowSyntaxError("JSON", name_, ReasonOf(error), detail::PositionOf(text_, offset));
  }

  std::string_view text_, name_;
  EntryList& list_;
  WarningCollector<char> warnings_;
  // parser_ is declared before doc_, so doc_, which reads through the parser, is destroyed first.
  ondemand::parser parser_;
  ondemand::document doc_;
  Item item_;
  std::size_t depth_ = 0;
  csl_json::Mapper mapper_;
};

}  // namespace

int ReadCslJson(std::string_view bytes, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings) {
  // The bytes are copied into a buffer with kCslJsonPadding zero bytes after them, which resize
  // fills in, so ParseCslJson's requirement holds; the view passed excludes the padding.
  std::string padded;
  padded.reserve(bytes.size() + kCslJsonPadding);
  padded.assign(bytes);
  padded.resize(bytes.size() + kCslJsonPadding);
  return ParseCslJson(std::string_view(padded.data(), bytes.size()), name, list, warnings);
}

int ParseCslJson(std::string_view bytes, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings) {
  // The list is emptied first, so a blank file returns 0 with an empty list.
  list.Clear();
  const std::string_view text = detail::CheckedUtf8(bytes);
  if (IsBlank(text)) return 0;
  detail::ReserveStore(list, text.size());
  // The capacity given to simdjson counts the padding that the caller guarantees past the text.
  CslJsonReader(text, name, list, warnings).Read(text.size() + kCslJsonPadding);
  return static_cast<int>(list.Count());
}

}  // namespace torvel

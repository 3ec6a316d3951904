// SPDX-License-Identifier: MIT
#include "readers/endnote_xml_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "readers/decoding.h"
#include "readers/endnote_xml_mapping.h"
#include "readers/reader_support.h"
#include "text/ascii.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {

namespace {

using endnote_xml::Element;
using endnote_xml::ElementOf;
using endnote_xml::Span;
using enum endnote_xml::Element;

constexpr std::size_t kNone = std::string_view::npos;

// The XML parser reads the markup in chunks of about this size: its tree of a chunk takes up
// to some 26 times the chunk's bytes (an element and a text of a few bytes each take a node of
// 64), so the whole file is never parsed at once.
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
// Elements open at once; a file nested deeper is refused.
constexpr std::size_t kMaxDepth = 100000;

// One piece of markup: a tag, comment, processing instruction, CDATA section or declaration.
struct Markup {
  enum Kind { kStartTag, kEndTag, kEmptyTag, kCData, kDeclaration, kOtherMarkup } kind;
  std::size_t end;  ///< just past it; kNone when the text ends inside it
  std::string_view name;
};

// What an open element is to the record being read.
enum class Role : std::uint8_t {
  kOutside,    // no record is open
  kRecord,     // the record itself
  kContainer,  // an element whose elements are read, whose text is not
  kAuthors,    // <authors> or <secondary-authors>: its <author> elements are read
  kLeaf,       // an element whose text is read whole, its runs joined
  kInLeaf,     // an element inside a leaf: its text goes to the leaf
  kRefType,    // <ref-type>: its number is read
  kSkipped,    // nothing inside is read
};

// pugixml's reading of a number (as xml_text::as_int): blanks, a sign, digits or "0x" and hex
// digits; 0 when there are none.
int IntOf(std::string_view s) {
  while (!s.empty() && IsBlankByte(s.front())) s.remove_prefix(1);
  const bool minus = s.starts_with('-');
  if (minus || s.starts_with('+')) s.remove_prefix(1);
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    s.remove_prefix(2);
    base = 16;
  }
  long long n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n, base);
  n = minus ? -n : n;
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// The reading of one file. A scan of the markup (linear, with no recursion) finds where every
// element begins and ends; the XML parser checks and reads the text in chunks of whole
// elements, and an element too large for one chunk is opened: its start tag is parsed alone
// and its content chunk by chunk. What the parser finds goes, element by element and text by
// text, to the record being read, whichever way it came.
class EndNoteXmlReader {
 public:
  EndNoteXmlReader(std::string_view text, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), name_(name), list_(list), warnings_(text, warnings) {}

  void Read() {
    const void* nul = std::memchr(text_.data(), '\0', text_.size());
    firstNul_ = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text_.data()) : kNone;
    std::size_t pos = 0;
    for (;;) {
      const std::size_t lt = Find('<', pos);
      CheckText(pos, lt == kNone ? text_.size() : lt);
      if (lt == kNone) break;
      const Markup m = ReadMarkup(lt);
      if (m.end == kNone) FailAtEnd();
      Take(m, lt);
      pos = m.end;
      if (pos - chunkStart_ > kChunkBytes) Flush(pos);
    }
    if (!hasRoot_) Fail("there is no element", text_.size());
    if (!open_.empty()) FailAtEnd();
    Flush(text_.size());
    if (rootName_ != "xml")
      warnings_.AddAtLine(
          1, [&] { return "the top element is <" + std::string(rootName_) + ">, not <xml>: not an EndNote export"; });
    warnings_.Finish();
  }

 private:
  // ---- The scan of the markup ----------------------------------------------------------

  struct OpenTag {
    std::size_t at, contentAt;  // the start tag's "<", and just past its ">"
    std::string_view name;
  };

  // The first `c` at or after `pos` and before `end`.
  std::size_t Find(char c, std::size_t pos, std::size_t end = kNone) const {
    end = std::min(end, text_.size());
    if (pos >= end) return kNone;
    const void* hit = std::memchr(text_.data() + pos, c, end - pos);
    return hit == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  }

  // Text between markup: only blanks outside the top element, and no character reference to
  // NUL, which the parser would take for the end of the text, inside it.
  void CheckText(std::size_t from, std::size_t to) {
    if (open_.empty()) {
      for (std::size_t i = from; i < to; ++i)
        if (!IsBlankByte(text_[i])) Fail("there is text outside the top element", i);
      return;
    }
    CheckReferences(from, to);
  }

  void CheckReferences(std::size_t from, std::size_t to) {
    for (std::size_t i = from; (i = Find('&', i, to)) != kNone; ++i) {
      if (text_.substr(i, 2) != "&#") continue;
      const bool hex = text_.substr(i, 3) == "&#x";
      std::size_t end = i + (hex ? 3 : 2);
      std::uint32_t value = 0;
      while (end < to && (hex ? std::isxdigit(static_cast<unsigned char>(text_[end])) : IsAsciiDigit(text_[end])) &&
             value <= 0x10FFFF)
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(text_[end++]));
      if (value == 0 && end > i + (hex ? 3 : 2) && end < to && text_[end] == ';')
        Fail("a character reference names no character", i);
    }
  }
  static int HexValue(char c) { return IsAsciiDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

  Markup ReadMarkup(std::size_t lt) const {
    const std::string_view at = text_.substr(lt);
    const auto past = [&](std::string_view close, std::size_t from) {
      const std::size_t end = text_.find(close, from);
      return end == kNone ? kNone : end + close.size();
    };
    if (at.starts_with("<!--")) return {Markup::kOtherMarkup, past("-->", lt + 4), {}};
    if (at.starts_with("<![CDATA[")) return {Markup::kCData, past("]]>", lt + 9), {}};
    if (at.starts_with("<?")) return {Markup::kOtherMarkup, past("?>", lt + 2), {}};
    if (at.starts_with("<!")) return {Markup::kDeclaration, DeclarationEnd(lt), {}};
    if (at.starts_with("</")) return {Markup::kEndTag, past(">", lt + 2), NameAt(lt + 2)};
    const std::size_t end = TagEnd(lt);
    const bool empty = end != kNone && text_[end - 2] == '/';
    return {empty ? Markup::kEmptyTag : Markup::kStartTag, end, NameAt(lt + 1)};
  }

  std::string_view NameAt(std::size_t at) const {
    std::size_t end = at;
    while (end < text_.size() && !IsBlankByte(text_[end]) && text_[end] != '>' && text_[end] != '/') ++end;
    return text_.substr(at, end - at);
  }

  // Past the ">" of a start tag, in one pass: a ">" inside a quoted attribute value does not
  // end it.
  std::size_t TagEnd(std::size_t lt) const {
    for (std::size_t i = lt + 1; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '>') return i + 1;
      if (c == '"' || c == '\'') {
        i = Find(c, i + 1);
        if (i == kNone) return kNone;
      }
    }
    return kNone;
  }

  // Past a <!DOCTYPE ...> declaration, whose internal subset may hold quotes, comments and ">".
  std::size_t DeclarationEnd(std::size_t lt) const {
    int brackets = 0;
    for (std::size_t i = lt + 2; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"' || c == '\'') {
        i = Find(c, i + 1);
        if (i == kNone) return kNone;
      } else if (c == '<' && text_.substr(i).starts_with("<!--")) {
        i = text_.find("-->", i + 4);
        if (i == kNone) return kNone;
        i += 2;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        return i + 1;
      }
    }
    return kNone;
  }

  // Follows one piece of markup: which elements are open, and the top element's rules.
  void Take(const Markup& m, std::size_t lt) {
    switch (m.kind) {
      case Markup::kStartTag:
      case Markup::kEmptyTag:
        if (open_.empty()) {
          if (hasRoot_) Fail("there is a second top element", lt);
          hasRoot_ = true;
          rootName_ = m.name;
          rootStart_ = lt;
        }
        CheckReferences(lt, m.end);
        if (m.kind == Markup::kStartTag && open_.size() == kMaxDepth)
          Fail("elements are nested more than 100000 deep", lt);
        if (m.end - lt > kChunkBytes) {
          // A start tag too large for a chunk is opened at once, its attributes parsed a chunk
          // at a time.
          Flush(lt);
          Open({lt, m.end, m.name});
          chunkStart_ = m.end;
          if (m.kind == Markup::kEmptyTag) {
            Exit();
          } else {
            open_.push_back({lt, m.end, m.name});
            ++emitted_;
          }
        } else if (m.kind == Markup::kStartTag) {
          open_.push_back({lt, m.end, m.name});
        }
        if (open_.empty()) rootEnd_ = m.end;
        return;
      case Markup::kEndTag:
        if (open_.empty()) Fail("an end tag has no start tag", lt);
        if (open_.size() == emitted_) {
          // The element was opened: its end goes to the record, once the text before it has.
          if (m.name != open_.back().name) Fail("an end tag does not match its start tag", lt + 2);
          Flush(lt);
          Exit();
          --emitted_;
          chunkStart_ = m.end;
        }
        open_.pop_back();
        if (open_.empty()) rootEnd_ = m.end;
        return;
      case Markup::kCData:
        if (open_.empty()) Fail("there is text outside the top element", lt);
        return;
      case Markup::kDeclaration:
        if (hasRoot_) Fail("the document type declaration is malformed", lt);
        return;
      case Markup::kOtherMarkup: return;
    }
  }

  // The text ends inside markup or inside elements: the parser says what is missing.
  [[noreturn]] void FailAtEnd() {
    Flush(text_.size());
    Fail("the text ends before the elements are closed", text_.size());
  }

  // ---- The parser's chunks -------------------------------------------------------------

  // Parses what the scan has passed up to `to`: whole elements and text as one chunk, and the
  // start tags of elements still open, each alone (they are opened).
  void Flush(std::size_t to) {
    for (; emitted_ < open_.size(); ++emitted_) {
      const OpenTag& tag = open_[emitted_];
      ParseChunk(chunkStart_, tag.at);
      Open(tag);
      chunkStart_ = tag.contentAt;
    }
    ParseChunk(chunkStart_, to);
    chunkStart_ = to;
  }

  static constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

  void ParseChunk(std::size_t from, std::size_t to) {
    if (to <= from) return;
    CheckNul(from, to);
    const pugi::xml_parse_result result =
        doc_.load_buffer(text_.data() + from, to - from, kParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
    if (!result) FailParse(result, from + static_cast<std::size_t>(result.offset));
    for (pugi::xml_node node = doc_.first_child(); node; node = node.next_sibling()) Walk(node, from);
  }

  // The start tag of an element too large for one chunk, parsed as an empty element of its
  // own, a chunk of its attributes at a time; the record gets the element of the first.
  void Open(const OpenTag& tag) {
    const std::size_t attributesAt = tag.at + 1 + tag.name.size();
    const std::size_t close = tag.contentAt - (text_[tag.contentAt - 2] == '/' ? 2 : 1);
    CheckNul(tag.at, tag.contentAt);
    for (std::size_t from = attributesAt;;) {
      const std::size_t to = AttributesEnd(from, close);
      tag_.clear();
      tag_.push_back('<');
      tag_.append(tag.name).append(text_.substr(from, to - from)).append("/>");
      const pugi::xml_parse_result result =
          doc_.load_buffer(tag_.data(), tag_.size(), kParseOptions, pugi::encoding_utf8);
      if (!result) {
        const auto offset = static_cast<std::size_t>(result.offset);
        FailParse(result,
                  offset <= tag.name.size() ? tag.at + offset : std::min(from + offset - 1 - tag.name.size(), close));
      }
      if (from == attributesAt) Enter(doc_.first_child(), tag.at);
      if (to == close) return;
      from = to;
    }
  }

  // The XML parser would take a NUL inside the top element for the end of the text it stands in.
  void CheckNul(std::size_t from, std::size_t to) {
    if (firstNul_ >= from && firstNul_ < to && firstNul_ > rootStart_ && firstNul_ < rootEnd_)
      Fail("the text holds a NUL character", firstNul_);
  }

  // Where the attributes from `from` on are cut for a chunk: after the first closing quote
  // past a chunk's size, or at the tag's `close`.
  std::size_t AttributesEnd(std::size_t from, std::size_t close) const {
    for (std::size_t i = from; i < close; ++i) {
      const char c = text_[i];
      if (c != '"' && c != '\'') continue;
      i = Find(c, i + 1, close);
      if (i == kNone) return close;
      if (i + 1 - from > kChunkBytes) return i + 1;
    }
    return close;
  }

  // The nodes of a parsed chunk, in the order of the text, without recursion.
  void Walk(const pugi::xml_node root, std::size_t base) {
    pugi::xml_node node = root;
    for (;;) {
      // The parser tells where an element's name begins, just past its "<".
      const std::size_t at = base + static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
      if (node.type() == pugi::node_element) {
        Enter(node, at - 1);
        const pugi::xml_node child = frames_.back().role == Role::kSkipped ? pugi::xml_node() : node.first_child();
        if (child) {
          node = child;
          continue;
        }
        Exit();
      } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        Text(node.value(), at);
      }
      for (;;) {
        if (node == root) return;
        if (const pugi::xml_node next = node.next_sibling()) {
          node = next;
          break;
        }
        node = node.parent();
        Exit();
      }
    }
  }

  // A failure of the XML parser at `offset` of the text; at its end the text was cut short.
  [[noreturn]] void FailParse(const pugi::xml_parse_result& result, std::size_t offset) {
    const bool atEnd = offset + 1 >= text_.size();
    Fail(ReasonOf(result, atEnd), atEnd ? text_.size() : offset);
  }

  static std::string ReasonOf(const pugi::xml_parse_result& result, bool atEnd) {
    switch (result.status) {
      case pugi::status_bad_pi: return "a processing instruction is malformed or not closed";
      case pugi::status_bad_comment: return "a comment is malformed or not closed";
      case pugi::status_bad_cdata: return "a CDATA section is malformed or not closed";
      case pugi::status_bad_doctype: return "the document type declaration is malformed";
      case pugi::status_bad_pcdata: return "text is malformed";
      case pugi::status_bad_start_element: return "a start tag is malformed or not closed";
      case pugi::status_bad_attribute: return "an attribute is malformed";
      case pugi::status_bad_end_element: return "an end tag is malformed";
      case pugi::status_end_element_mismatch:
        return atEnd ? "the text ends before the elements are closed" : "an end tag does not match its start tag";
      case pugi::status_no_document_element: return "there is no element";
      case pugi::status_out_of_memory: return "the file is too large to read";
      default: return "a tag is malformed";
    }
  }

  // ---- The record being read -----------------------------------------------------------

  struct Frame {
    Role role;
    Element element = kOther;
    std::size_t textAt = 0;  // where a leaf's text begins in the record's texts
    std::string name = {};   // a container's, for warnings
  };

  void Enter(const pugi::xml_node node, std::size_t at) {
    const Role parent = frames_.empty() ? Role::kOutside : frames_.back().role;
    Frame frame{Role::kSkipped};
    switch (parent) {
      case Role::kOutside:
        frame.role = Role::kOutside;
        if (std::string_view(node.name()) == "record") {
          frame.role = Role::kRecord;
          record_.Clear();
          recordAt_ = at;
          typeName_ = {};
          typeNumberRead_ = false;
        }
        break;
      case Role::kRecord:
      case Role::kContainer: frame = ChildOfRecord(node, at); break;
      case Role::kAuthors:
        if (ElementOf(node.name()) == kAuthor) frame = {Role::kLeaf, frames_.back().element, record_.texts.size()};
        break;
      case Role::kLeaf:
      case Role::kInLeaf: frame.role = Role::kInLeaf; break;
      case Role::kRefType:
      case Role::kSkipped: break;
    }
    frames_.push_back(std::move(frame));
  }

  Frame ChildOfRecord(const pugi::xml_node node, std::size_t at) {
    const Element element = ElementOf(node.name());
    switch (element) {
      case kRefType: {
        const std::size_t from = record_.texts.size();
        record_.texts.append(node.attribute("name").value());
        typeName_ = {from, record_.texts.size() - from};
        return {Role::kRefType, element};
      }
      case kContributors:
      case kTitles:
      case kPeriodical:
      case kDates:
      case kPubDates:
      case kUrls:
      case kRelatedUrls: return {Role::kContainer, element, 0, node.name()};
      case kAuthors:
      case kSecondaryAuthors: return {Role::kAuthors, element, 0, node.name()};
      case kRecord: warnings_.Add(at, "a <record> inside a <record>: left out"); return {Role::kSkipped};
      case kOther:
      case kAuthor: return {Role::kSkipped};
      case kUrl: return {Role::kLeaf, element, record_.texts.size()};
      default:
        // The first of a field that comes twice.
        if (record_.single[element].length != 0) return {Role::kSkipped};
        return {Role::kLeaf, element, record_.texts.size()};
    }
  }

  void Text(const char* value, std::size_t at) {
    // Outside the top element only blanks (and controls, which the parser takes for text) stand.
    if (frames_.empty()) return;
    Frame& frame = frames_.back();
    switch (frame.role) {
      case Role::kLeaf:
      case Role::kInLeaf: record_.texts.append(value); break;
      case Role::kContainer:
      case Role::kAuthors:
        if (!IsBlank(value)) warnings_.Add(at, [&] { return "text directly in <" + frame.name + ">: left out"; });
        break;
      case Role::kRefType:
        // The number is the element's first text, as the parser reads it.
        if (!typeNumberRead_) record_.typeNumber = IntOf(value);
        typeNumberRead_ = true;
        break;
      case Role::kOutside:
      case Role::kRecord:
      case Role::kSkipped: break;
    }
  }

  void Exit() {
    const Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (frame.role == Role::kRecord) {
      MapRecord();
    } else if (frame.role == Role::kLeaf) {
      const Span span{frame.textAt, record_.texts.size() - frame.textAt};
      if (frame.element == kUrl) {
        record_.urls.push_back(span);
      } else if (frame.element == kAuthors || frame.element == kSecondaryAuthors) {
        (frame.element == kAuthors ? record_.authors : record_.editors).push_back(span);
      } else if (record_.single[frame.element].length == 0) {
        record_.single[frame.element] = span;
      }
    }
  }

  void MapRecord() {
    // A character reference may name no character (&#xD800;), which the parser lets through.
    if (!simdjson::validate_utf8(record_.texts.data(), record_.texts.size()))
      Fail("a character reference names no character", recordAt_);
    record_.typeName = record_.Text(typeName_);
    mapper_.Build(record_, list_);
  }

  [[noreturn]] void Fail(std::string_view reason, std::size_t offset) {
    list_.Clear();
    detail::ThrowSyntaxError("XML", name_, reason, detail::PositionOf(text_, offset));
  }

  std::string_view text_, name_;
  EntryList& list_;
  WarningCollector<char> warnings_;
  // The scan.
  std::vector<OpenTag> open_;
  std::size_t emitted_ = 0;     // how many of open_ were opened (the first ones)
  std::size_t chunkStart_ = 0;  // what the parser has not yet read begins here
  bool hasRoot_ = false;
  std::string_view rootName_;
  std::size_t rootStart_ = kNone, rootEnd_ = kNone, firstNul_ = kNone;
  // The parser.
  pugi::xml_document doc_;
  std::string tag_;
  // The record.
  std::vector<Frame> frames_;
  std::size_t recordAt_ = 0;
  endnote_xml::Record record_;
  Span typeName_;
  bool typeNumberRead_ = false;
  endnote_xml::Mapper mapper_;
};

}  // namespace

int ReadEndNoteXml(std::string_view bytes, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings) {
  list.Clear();
  std::string converted;
  const Decoding decoding = DecodingFor(InputKind::EndNoteXml, {}, bytes, name);
  return ParseEndNoteXml(Utf8Text(bytes, decoding.encoding, converted), name, list, warnings);
}

int ParseEndNoteXml(std::string_view text, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings) {
  list.Clear();
  if (IsBlank(text)) return 0;
  detail::ReserveStore(list, text.size());
  EndNoteXmlReader(text, name, list, warnings).Read();
  return static_cast<int>(list.Count());
}

}  // namespace torvel

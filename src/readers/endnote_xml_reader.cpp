// SPDX-License-Identifier: MIT
#include "readers/endnote_xml_reader.h"

#include <pugixml.hpp>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "readers/decoding.h"
#include "readers/endnote_xml_mapping.h"
#include "readers/reader_support.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {

namespace {

using endnote_xml::Element;
using endnote_xml::ElementOf;
using endnote_xml::Span;
using enum endnote_xml::Element;

constexpr std::size_t kNone = std::string_view::npos;


// ---- Reading -------------------------------------------------------------------------------

// One piece of markup: a tag, comment, processing instruction, CDATA section or declaration.
struct Markup {
  enum Kind { kStartTag, kEndTag, kEmptyTag, kOtherMarkup } kind;
  std::size_t end;  ///< just past it; kNone when the text ends inside it
  std::string_view name;
};

class EndNoteXmlReader {
 public:
  EndNoteXmlReader(std::string_view text, std::string_view name, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), name_(name), list_(list), warnings_(text, warnings) {}

  // Records are parsed one at a time, so that the document tree never holds more than one;
  // what lies around them is checked as a document of its own.
  void Read() {
    std::size_t pos = 0, depth = 0, kept = 0;
    bool hasRoot = false;
    std::string_view rootName;
    for (;;) {
      const std::size_t lt = Find('<', pos);
      if (depth == 0) CheckOutsideText(pos, lt);
      if (lt == kNone) break;
      const Markup m = ReadMarkup(lt);
      if (m.end == kNone) {
        // The skeleton's parse words where it ends.
        pos = text_.size();
        break;
      }
      if (m.kind == Markup::kStartTag || m.kind == Markup::kEmptyTag) {
        if (depth == 0 && hasRoot) Fail("there is a second top element", lt);
        if (depth == 0) {
          hasRoot = true;
          rootName = m.name;
        }
      } else if (m.kind == Markup::kEndTag && depth == 0) {
        Fail("an end tag has no start tag", lt);
      }
      if (m.kind == Markup::kStartTag && m.name == "record") {
        AddSkeleton(kept, lt);
        pos = kept = ReadRecord(lt, m.end);
        continue;
      }
      if (m.kind == Markup::kStartTag) ++depth;
      if (m.kind == Markup::kEndTag) --depth;
      pos = m.end;
    }
    AddSkeleton(kept, text_.size());
    CheckSkeleton();
    if (hasRoot && rootName != "xml")
      warnings_.AddAtLine(1, [&] {
        return "the top element is <" + std::string(rootName) + ">, not <xml>: not an EndNote export";
      });
    warnings_.Finish();
  }

 private:
  std::size_t Find(char c, std::size_t pos) const {
    if (pos >= text_.size()) return kNone;
    const void* hit = std::memchr(text_.data() + pos, c, text_.size() - pos);
    return hit == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  }

  void CheckOutsideText(std::size_t from, std::size_t to) {
    const std::string_view between = text_.substr(from, to == kNone ? kNone : to - from);
    for (std::size_t i = 0; i < between.size(); ++i)
      if (static_cast<unsigned char>(between[i]) > 32) Fail("there is text outside the top element", from + i);
  }

  Markup ReadMarkup(std::size_t lt) const {
    const std::string_view at = text_.substr(lt);
    const auto past = [&](std::string_view close, std::size_t from) {
      const std::size_t end = text_.find(close, from);
      return end == kNone ? kNone : end + close.size();
    };
    if (at.starts_with("<!--")) return {Markup::kOtherMarkup, past("-->", lt + 4), {}};
    if (at.starts_with("<![CDATA[")) return {Markup::kOtherMarkup, past("]]>", lt + 9), {}};
    if (at.starts_with("<?")) return {Markup::kOtherMarkup, past("?>", lt + 2), {}};
    if (at.starts_with("<!")) return {Markup::kOtherMarkup, DeclarationEnd(lt), {}};
    if (at.starts_with("</")) return {Markup::kEndTag, past(">", lt + 2), NameAt(lt + 2)};
    const std::size_t end = TagEnd(lt);
    const bool empty = end != kNone && text_[end - 2] == '/';
    return {empty ? Markup::kEmptyTag : Markup::kStartTag, end, NameAt(lt + 1)};
  }

  std::string_view NameAt(std::size_t at) const {
    std::size_t end = at;
    while (end < text_.size() && static_cast<unsigned char>(text_[end]) > 32 && text_[end] != '>' && text_[end] != '/')
      ++end;
    return text_.substr(at, end - at);
  }

  // Past the ">" of a start tag; a ">" inside a quoted attribute value does not end it.
  std::size_t TagEnd(std::size_t lt) const {
    std::size_t pos = lt + 1;
    for (;;) {
      const std::size_t gt = Find('>', pos);
      if (gt == kNone) return kNone;
      const std::string_view tag = text_.substr(pos, gt - pos);
      const std::size_t quote = tag.find_first_of("\"'");
      if (quote == kNone) return gt + 1;
      const std::size_t close = Find(tag[quote], pos + quote + 1);
      if (close == kNone) return kNone;
      pos = close + 1;
    }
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

  // Past the end tag that closes the element whose start tag ends at `from`; kNone when the
  // text ends first.
  std::size_t ElementEnd(std::size_t from) const {
    std::size_t depth = 1, pos = from;
    while (depth > 0) {
      const std::size_t lt = Find('<', pos);
      if (lt == kNone) return kNone;
      const Markup m = ReadMarkup(lt);
      if (m.end == kNone) return kNone;
      if (m.kind == Markup::kStartTag) ++depth;
      if (m.kind == Markup::kEndTag) --depth;
      pos = m.end;
    }
    return pos;
  }

  void AddSkeleton(std::size_t from, std::size_t to) {
    if (to <= from) return;
    pieces_.push_back({skeleton_.size(), from});
    skeleton_.append(text_.substr(from, to - from));
  }

  // The markup around the records, checked by the XML parser.
  void CheckSkeleton() {
    const pugi::xml_parse_result result =
        doc_.load_buffer(skeleton_.data(), skeleton_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result) return;
    const auto offset = static_cast<std::size_t>(result.offset);
    const auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                        [](std::size_t o, const Piece& p) { return o < p.skeletonAt; });
    const std::size_t at = piece == pieces_.begin() ? offset : (piece - 1)->textAt + offset - (piece - 1)->skeletonAt;
    FailParse(result, offset + 1 >= skeleton_.size() ? text_.size() : at);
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

  // Reads the record whose start tag spans `begin` to `contentAt`; returns where it ends. The
  // first "</record>" after it is tried first: when the parser takes the text up to there as
  // one element, that is the record, since a "</record>" inside a comment, a CDATA section,
  // an attribute or a nested record would leave something open. Else the markup is followed
  // to the end tag that closes the record.
  std::size_t ReadRecord(std::size_t begin, std::size_t contentAt) {
    constexpr std::string_view kEndTag = "</record>";
    std::size_t end = text_.find(kEndTag, contentAt);
    if (end == kNone || !Parse(begin, end + kEndTag.size())) {
      end = ElementEnd(contentAt);
      const pugi::xml_parse_result result = Parse(begin, end == kNone ? text_.size() : end);
      if (!result) FailParse(result, begin + static_cast<std::size_t>(result.offset));
      if (end == kNone) Fail("the text ends inside a <record>", text_.size());
    } else {
      end += kEndTag.size();
    }
    Map(begin);
    return end;
  }

  pugi::xml_parse_result Parse(std::size_t begin, std::size_t end) {
    return doc_.load_buffer(text_.data() + begin, end - begin, pugi::parse_default | pugi::parse_ws_pcdata_single,
                            pugi::encoding_utf8);
  }

  void Map(std::size_t begin) {
    recordAt_ = begin;
    record_.Clear();
    for (const pugi::xml_node child : doc_.first_child().children()) Collect(child);
    // A character reference may name no character (&#xD800;), which the parser lets through.
    if (!simdjson::validate_utf8(record_.texts.data(), record_.texts.size()))
      Fail("a character reference names no character", begin);
    mapper_.Build(record_, list_);
  }

  void Collect(const pugi::xml_node node) {
    if (node.type() != pugi::node_element) return;
    const Element element = ElementOf(node.name());
    switch (element) {
      case kRefType:
        record_.typeName = node.attribute("name").value();
        record_.typeNumber = node.text().as_int();
        return;
      case kContributors:
      case kTitles:
      case kPeriodical:
      case kDates:
      case kPubDates:
      case kUrls:
      case kRelatedUrls:
        CollectChildren(node);
        return;
      case kAuthors:
      case kSecondaryAuthors:
        for (const pugi::xml_node child : node.children()) {
          if (child.type() == pugi::node_element && ElementOf(child.name()) == kAuthor) {
            (element == kAuthors ? record_.authors : record_.editors).push_back(TextOf(child));
          } else {
            WarnIfText(child, node);
          }
        }
        return;
      case kUrl:
        record_.urls.push_back(TextOf(node));
        return;
      case kRecord:
        Warn(node, "a <record> inside a <record>: left out");
        return;
      case kOther:
      case kAuthor:
        return;
      default:
        // The first of a field that comes twice.
        if (record_.single[element].length == 0) record_.single[element] = TextOf(node);
    }
  }

  void CollectChildren(const pugi::xml_node node) {
    for (const pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_element) {
        Collect(child);
      } else {
        WarnIfText(child, node);
      }
    }
  }

  void WarnIfText(const pugi::xml_node child, const pugi::xml_node parent) {
    if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) && !detail::IsBlank(child.value()))
      Warn(child, [&] { return "text directly in <" + std::string(parent.name()) + ">: left out"; });
  }

  // All the text inside `node`, its <style> runs joined.
  Span TextOf(const pugi::xml_node node) {
    const std::size_t at = record_.texts.size();
    AppendText(node);
    return {at, record_.texts.size() - at};
  }
  void AppendText(const pugi::xml_node node) {
    for (const pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        record_.texts.append(child.value());
      } else if (child.type() == pugi::node_element) {
        AppendText(child);
      }
    }
  }

  template <class Message>
  void Warn(const pugi::xml_node node, Message&& message) {
    const std::ptrdiff_t offset = node.offset_debug();
    const std::size_t at = recordAt_ + static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0));
    warnings_.Add(at, std::forward<Message>(message));
  }

  [[noreturn]] void Fail(std::string_view reason, std::size_t offset) {
    list_.Clear();
    detail::ThrowSyntaxError("XML", name_, reason, detail::PositionOf(text_, offset));
  }

  struct Piece {
    std::size_t skeletonAt, textAt;
  };

  std::string_view text_, name_;
  EntryList& list_;
  WarningCollector<char> warnings_;
  pugi::xml_document doc_;
  std::string skeleton_;
  std::vector<Piece> pieces_;
  // The record being read.
  std::size_t recordAt_ = 0;
  endnote_xml::Record record_;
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
  if (detail::IsBlank(text)) return 0;
  detail::ReserveStore(list, text.size());
  EndNoteXmlReader(text, name, list, warnings).Read();
  return static_cast<int>(list.Count());
}

}  // namespace torvel

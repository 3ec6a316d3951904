// SPDX-License-Identifier: MIT
#include "ui/rich_text_bridge.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace torvel::ui {

QString ToQString(TextView s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

Text FromQString(const QString& s) {
  return Text(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

namespace {

// Text is inserted some thousand references at a time: one insert, and one format change per
// styled run, cost Qt less than an insert per run, and the text waiting is a few hundred KB.
constexpr qsizetype kPendingUnits = qsizetype{1} << 18;

const Text* FontName(const RichDocument& doc, int number) {
  for (const FontEntry& f : doc.fonts) {
    if (f.number == number) return &f.name;
  }
  return nullptr;
}

QTextCharFormat CharFormat(const RichDocument& doc, const RunFormat& rf, int defaultHalfPoints) {
  QTextCharFormat f;
  f.setFontWeight(rf.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(rf.italic);
  f.setFontUnderline(rf.underline);
  const Text* name = FontName(doc, rf.font);
  if (name == nullptr) name = FontName(doc, doc.defaultFont);
  if (name != nullptr && !name->empty()) f.setFontFamilies(QStringList{ToQString(*name)});
  if (rf.halfPoints > 0 && rf.halfPoints != defaultHalfPoints) f.setFontPointSize(rf.halfPoints / 2.0);
  return f;
}

// Family names are bold, and most CJK fonts have no bold face: the weight Qt fakes for them
// barely shows at list sizes. These families have a real one; CJK text tries them after its
// own font, so Latin text keeps the document's font.
const QStringList& CjkFamilies() {
  static const QStringList families = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                       QStringLiteral("Microsoft YaHei"),  QStringLiteral("PingFang SC"),
                                       QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Yu Gothic"),
                                       QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Malgun Gothic")};
  return families;
}

// Hangul, CJK punctuation, kana, ideographs, compatibility and full-width forms, and the
// high surrogates of planes 2 and 3 (the rarer ideographs).
bool IsCjk(char16_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xD840 && c <= 0xD8BF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

QTextCharFormat WithCjkFamilies(QTextCharFormat f) {
  f.setFontFamilies(f.fontFamilies().toStringList() + CjkFamilies());
  return f;
}

bool HasCjk(TextView text) {
  for (const char16_t c : text) {
    if (IsCjk(c)) return true;
  }
  return false;
}

int HalfPoints(const QFont& font) {
  if (font.pointSizeF() > 0) return static_cast<int>(std::lround(font.pointSizeF() * 2));
  // A pixel size counts at 96 pixels to the inch, as the window's sizes do.
  return static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0 * 2));
}

QString Family(const QFont& font) {
  const QStringList families = font.families();
  return families.isEmpty() ? font.family() : families.first();
}

}  // namespace

TextDocumentWriter::TextDocumentWriter(QTextDocument& target, const RichDocument& fonts, Sizes sizes,
                                       std::size_t formattedAtOnce)
    : cursor_(&target), fonts_(fonts), sizes_(sizes), formattedAtOnce_(formattedAtOnce) {
  // Switching undo off drops the history: undo must not bring back the previous file, nor
  // take the list away.
  target.setUndoRedoEnabled(false);
  cursor_.beginEditBlock();
}

TextDocumentWriter::~TextDocumentWriter() { Close(); }

void TextDocumentWriter::Close() {
  if (!open_) return;
  cursor_.endEditBlock();
  cursor_.document()->setUndoRedoEnabled(true);
  open_ = false;
}

std::size_t TextDocumentWriter::FormatIndex(const RunFormat& format, bool cjk) {
  // Documents use a handful of formats; building each QTextCharFormat once keeps a large
  // list from paying for it on every run.
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    if (formats_[i].first == std::pair(format, cjk)) return i;
  }
  QTextCharFormat f = CharFormat(fonts_, format, defaultHalfPoints_);
  if (cjk) f = WithCjkFamilies(f);
  formats_.emplace_back(std::pair(format, cjk), f);
  return formats_.size() - 1;
}

void TextDocumentWriter::AddText(TextView text, std::size_t format) {
  const auto start = static_cast<int>(pending_.size());
  pending_.append(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
  for (auto it = pending_.begin() + start; it != pending_.end(); ++it) {
    // Inserted text starts a new block at these; inside a run they can only mean a line
    // break, and keeping them would change the paragraph count on the way back.
    if (*it == u'\n' || *it == u'\r' || *it == QChar::ParagraphSeparator) {
      *it = QChar::LineSeparator;
    } else if (*it == u'\uFDD0' || *it == u'\uFDD1') {
      *it = QChar::ReplacementCharacter;  // frame marks to Qt, never text
    }
  }
  if (format == base_) return;
  const auto end = static_cast<int>(pending_.size());
  const auto index = static_cast<int>(format);
  if (!spans_.empty() && spans_.back().end == start && spans_.back().format == index) {
    spans_.back().end = end;
  } else {
    spans_.push_back({start, end, index});
  }
}

void TextDocumentWriter::AddParagraph(std::span<const Run> runs) {
  if (paragraphs_ == 0) {
    // The text goes in with the format of the first reference's start, which the most text
    // has; every block takes it for text typed into it.
    const RunFormat first = runs.empty() ? RunFormat{} : runs.front().format;
    if (sizes_ == Sizes::LeaveListSizeToDefault) defaultHalfPoints_ = first.halfPoints;
    base_ = FormatIndex(first, false);
    cursor_.setBlockCharFormat(formats_[base_].second);
  } else {
    pending_.append(QChar::ParagraphSeparator);
  }
  ++paragraphs_;
  pendingParagraphs_.emplace_back(static_cast<int>(pending_.size()), spans_.size());
  for (const Run& run : runs) {
    if (!HasCjk(run.text)) {
      AddText(run.text, FormatIndex(run.format, false));
      continue;
    }
    // Its CJK stretches take the CJK format; a low surrogate stays with the high one.
    const TextView text = run.text;
    std::size_t start = 0;
    bool inCjk = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      const bool cjkHere = i < text.size() && (IsLowSurrogate(text[i]) ? inCjk : IsCjk(text[i]));
      if (i == text.size() || (i > start && cjkHere != inCjk)) {
        if (i > start) AddText(text.substr(start, i - start), FormatIndex(run.format, inCjk));
        start = i;
      }
      inCjk = cjkHere;
    }
  }
  if (pending_.size() >= kPendingUnits) Flush();
}

void TextDocumentWriter::Flush() {
  if (pending_.isEmpty()) return;
  const int at = cursor_.position();
  cursor_.insertText(pending_, formats_[base_].second);
  // The paragraphs of this flush, the first of them the `first`-th of the document.
  const std::size_t first = paragraphs_ - pendingParagraphs_.size();
  const std::size_t styledNow =
      std::min(pendingParagraphs_.size(), formattedAtOnce_ > first ? formattedAtOnce_ - first : 0);
  const std::size_t spansNow =
      styledNow == pendingParagraphs_.size() ? spans_.size() : pendingParagraphs_[styledNow].second;
  QTextCursor styled(cursor_.document());
  for (std::size_t i = 0; i < spansNow; ++i) {
    const FormatSpan& span = spans_[i];
    styled.setPosition(at + span.start);
    styled.setPosition(at + span.end, QTextCursor::KeepAnchor);
    styled.setCharFormat(formats_[static_cast<std::size_t>(span.format)].second);
  }
  if (styledNow < pendingParagraphs_.size()) {
    if (later_ == nullptr) later_ = std::make_unique<PendingFormats>();
    QTextBlock block = cursor_.document()->findBlock(at + pendingParagraphs_[styledNow].first);
    for (std::size_t p = styledNow; p < pendingParagraphs_.size(); ++p, block = block.next()) {
      const auto [start, firstSpan] = pendingParagraphs_[p];
      const bool last = p + 1 == pendingParagraphs_.size();
      const int end = last ? static_cast<int>(pending_.size()) : pendingParagraphs_[p + 1].first - 1;
      const std::size_t endSpan = last ? spans_.size() : pendingParagraphs_[p + 1].second;
      later_->Add(block, end - start, std::span(spans_).subspan(firstSpan, endSpan - firstSpan), start);
    }
  }
  pending_.resize(0);  // keeps its memory for the next
  spans_.clear();
  pendingParagraphs_.clear();
}

void TextDocumentWriter::Finish() {
  Flush();
  Close();
}

std::unique_ptr<PendingFormats> TextDocumentWriter::TakePendingFormats() {
  if (later_ != nullptr) {
    std::vector<QTextCharFormat> formats;
    formats.reserve(formats_.size());
    for (const auto& [key, format] : formats_) formats.push_back(format);
    later_->SetFormats(std::move(formats));
  }
  return std::move(later_);
}

void FillTextDocument(const RichDocument& doc, QTextDocument& target) {
  target.clear();
  TextDocumentWriter writer(target, doc);
  for (const Paragraph& p : doc.paragraphs) writer.AddParagraph(p.runs);
  writer.Finish();
}

RichDocument ToRichDocument(const QTextDocument& source) { return ToRichDocument(source, source.defaultFont()); }

RichDocument ToRichDocument(const QTextDocument& source, const QFont& base) {
  RichDocument out;
  if (source.isEmpty()) return out;
  auto fontNumber = [&out](const QString& family) {
    const Text name = FromQString(family);
    for (const FontEntry& f : out.fonts) {
      if (f.name == name) return f.number;
    }
    const int number = static_cast<int>(out.fonts.size());
    out.fonts.push_back({number, name});
    return number;
  };
  for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
    Paragraph& paragraph = out.paragraphs.emplace_back();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || fragment.length() == 0) continue;
      const QFont font = fragment.charFormat().font().resolve(base);
      RunFormat rf;
      rf.bold = font.bold();
      rf.italic = font.italic();
      rf.underline = font.underline();
      rf.font = fontNumber(Family(font));
      rf.halfPoints = HalfPoints(font);
      Text text = FromQString(fragment.text());
      // Fragments also split on properties a RichDocument does not keep (colour, links).
      if (!paragraph.runs.empty() && paragraph.runs.back().format == rf) {
        paragraph.runs.back().text += text;
      } else {
        paragraph.runs.push_back({std::move(text), rf});
      }
    }
  }
  const Text baseName = FromQString(Family(base));
  for (const FontEntry& f : out.fonts) {
    if (f.name == baseName) out.defaultFont = f.number;
  }
  return out;
}

}  // namespace torvel::ui

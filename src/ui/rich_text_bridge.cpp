// SPDX-License-Identifier: MIT
#include "ui/rich_text_bridge.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

// QTextCursor turns these into new blocks; inside a run they can only mean a line break,
// and keeping them would change the paragraph count on the way back.
QString RunText(TextView text) {
  QString s = ToQString(text);
  for (QChar& c : s) {
    if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) c = QChar::LineSeparator;
  }
  return s;
}

const Text* FontName(const RichDocument& doc, int number) {
  for (const FontEntry& f : doc.fonts) {
    if (f.number == number) return &f.name;
  }
  return nullptr;
}

QTextCharFormat CharFormat(const RichDocument& doc, const RunFormat& rf) {
  QTextCharFormat f;
  f.setFontWeight(rf.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(rf.italic);
  f.setFontUnderline(rf.underline);
  const Text* name = FontName(doc, rf.font);
  if (name == nullptr) name = FontName(doc, doc.defaultFont);
  if (name != nullptr && !name->empty()) f.setFontFamilies(QStringList{ToQString(*name)});
  if (rf.halfPoints > 0) f.setFontPointSize(rf.halfPoints / 2.0);
  return f;
}

// Family names are bold, and most CJK fonts have no bold face: the weight Qt fakes for them
// barely shows at list sizes. These families have a real one; CJK text tries them after its
// own font, so Latin text keeps the document's font.
const QStringList& CjkFamilies() {
  static const QStringList families = {
      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
      QStringLiteral("Microsoft YaHei"),  QStringLiteral("PingFang SC"),
      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Yu Gothic"),
      QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Malgun Gothic")};
  return families;
}

// Hangul, CJK punctuation, kana, ideographs, compatibility and full-width forms, and the
// high surrogates of planes 2 and 3 (the rarer ideographs).
bool IsCjk(char16_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
         (c >= 0xD840 && c <= 0xD8BF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

QTextCharFormat WithCjkFamilies(QTextCharFormat f) {
  f.setFontFamilies(f.fontFamilies().toStringList() + CjkFamilies());
  return f;
}

// Inserts `text`, its CJK stretches in `cjk` and the rest in `plain`.
void InsertRunText(QTextCursor& cursor, TextView text, const QTextCharFormat& plain,
                   const QTextCharFormat& cjk) {
  std::size_t start = 0;
  bool inCjk = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // A low surrogate stays with the high surrogate before it.
    const bool cjkHere = i < text.size() && (IsLowSurrogate(text[i]) ? inCjk : IsCjk(text[i]));
    if (i == text.size() || (i > start && cjkHere != inCjk)) {
      if (i > start) cursor.insertText(RunText(text.substr(start, i - start)), inCjk ? cjk : plain);
      start = i;
    }
    inCjk = cjkHere;
  }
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

void FillTextDocument(const RichDocument& doc, QTextDocument& target) {
  // Switching undo off drops the history: undo must not bring back the previous file.
  target.setUndoRedoEnabled(false);
  QTextCursor cursor(&target);
  cursor.beginEditBlock();
  // Cleared inside the edit, the whole document counts as new at its end, and Qt's layout
  // then works lazily from the top instead of laying out every paragraph at once.
  target.clear();
  // Documents use a handful of formats; building each QTextCharFormat once keeps a large
  // list from paying for it on every run.
  std::vector<std::pair<RunFormat, QTextCharFormat>> formats;
  auto formatOf = [&](const RunFormat& rf) -> const QTextCharFormat& {
    for (const auto& [key, value] : formats) {
      if (key == rf) return value;
    }
    return formats.emplace_back(rf, CharFormat(doc, rf)).second;
  };
  bool first = true;
  for (const Paragraph& p : doc.paragraphs) {
    const QTextCharFormat& blockFormat =
        formatOf(p.runs.empty() ? RunFormat{} : p.runs.front().format);
    if (first) {
      cursor.setBlockCharFormat(blockFormat);
      first = false;
    } else {
      cursor.insertBlock(QTextBlockFormat(), blockFormat);
    }
    for (const Run& run : p.runs) {
      if (run.text.empty()) continue;
      if (HasCjk(run.text)) {
        InsertRunText(cursor, run.text, formatOf(run.format), WithCjkFamilies(formatOf(run.format)));
      } else {
        cursor.insertText(RunText(run.text), formatOf(run.format));
      }
    }
  }
  cursor.endEditBlock();
  target.setUndoRedoEnabled(true);
}

RichDocument ToRichDocument(const QTextDocument& source) {
  RichDocument out;
  if (source.isEmpty()) return out;
  const QFont base = source.defaultFont();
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

// SPDX-License-Identifier: MIT
#pragma once
// RichDocument: a font table and paragraphs of styled runs.

#include <vector>

#include "text/text.h"

namespace torvel {

/// Character formatting of a run; equal formats of neighbouring runs merge when read.
struct RunFormat {
  bool bold = false, italic = false, underline = false;
  int font = 0;         ///< number in the font table
  int halfPoints = 24;  ///< RTF \fs: size in half-points
  friend bool operator==(const RunFormat&, const RunFormat&) = default;
};

/// Styled text; a line break inside a paragraph is U+2028, a tab U+0009.
struct Run {
  Text text;
  RunFormat format;
  friend bool operator==(const Run&, const Run&) = default;
};

/// One paragraph; an empty paragraph has no runs.
struct Paragraph {
  std::vector<Run> runs;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

/// One font of the font table: its number (as in \fN) and name (without the ";").
struct FontEntry {
  int number = 0;
  Text name;
  friend bool operator==(const FontEntry&, const FontEntry&) = default;
};

/// The whole document; `defaultFont` is the \deff number that \plain returns to.
struct RichDocument {
  std::vector<FontEntry> fonts;
  int defaultFont = 0;
  std::vector<Paragraph> paragraphs;
  friend bool operator==(const RichDocument&, const RichDocument&) = default;
};

}  // namespace torvel

// SPDX-License-Identifier: MIT
#pragma once
// The pieces every formatter is built from: italic text, the editor mark, ordinals,
// page ranges and page designations.

#include <cstdint>

#include "format/sink.h"

namespace torvel {

/// Italic on, `s`, italic off; nothing at all for an empty (untrimmed) text.
void RtfItalic(ReferenceSink& out, TextView s);

/// The editor mark: "Ed." in italics.
void EditorMark(ReferenceSink& out);

/// Appends `n` and its English suffix: 1st, 2nd, 3rd, 11th, 21st; 0 and negatives get "th".
void Ordinal(Text& out, std::int32_t n);

/// Appends start, "-", and the end: without the leading characters it shares with the start
/// when both are as long (both trimmed, compared code unit by code unit), else as written. The
/// start alone when either is empty or both are the same page.
void PageRange(Text& out, TextView start, TextView end);

/// Appends "p" + range, else total + "p.", else "p" + start, else nothing (plain text).
void FormatPages(Text& out, TextView start, TextView end, TextView total);

}  // namespace torvel

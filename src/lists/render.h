// SPDX-License-Identifier: MIT
#pragma once
// Plain-text and HTML renderings of a RichDocument (UTF-8), whole or a paragraph at a time.

#include <span>
#include <string>
#include <string_view>

#include "richtext/rich_document.h"

namespace torvel {

/// One line per paragraph, each ending in "\n"; a line break inside a paragraph (U+2028)
/// becomes "\n" too, and a lone surrogate U+FFFD.
std::string RenderPlainText(const RichDocument& doc);
void AppendPlainTextParagraph(std::string& out, std::span<const Run> runs);
/// A part of a paragraph's line, without its end; a surrogate pair is not split between parts.
void AppendPlainTextRuns(std::string& out, std::span<const Run> runs);

/// A standalone UTF-8 HTML page: one <p> per paragraph with <b>, <i> and <u>, spaces kept
/// as typed (pre-wrap), U+2028 as <br>; "&", "<", ">", quotes and control characters escaped.
std::string RenderHtml(const RichDocument& doc);
/// The page's parts: everything before the first paragraph, one paragraph, the end.
extern const std::string_view kHtmlHead;
void AppendHtmlParagraph(std::string& out, std::span<const Run> runs);
/// A part of a paragraph, between its "<p>" and "</p>\n".
void AppendHtmlRuns(std::string& out, std::span<const Run> runs);
extern const std::string_view kHtmlTail;

}  // namespace torvel

// SPDX-License-Identifier: MIT
#pragma once
// Plain-text and HTML renderings of a RichDocument (UTF-8).

#include <string>

#include "richtext/rich_document.h"

namespace torvel {

/// One line per paragraph, each ending in "\n"; a line break inside a paragraph (U+2028)
/// becomes "\n" too, and a lone surrogate U+FFFD.
std::string RenderPlainText(const RichDocument& doc);

/// A standalone UTF-8 HTML page: one <p> per paragraph with <b>, <i> and <u>, spaces kept
/// as typed (pre-wrap), U+2028 as <br>; "&", "<", ">", quotes and control characters escaped.
std::string RenderHtml(const RichDocument& doc);

}  // namespace torvel

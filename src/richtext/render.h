// SPDX-License-Identifier: MIT
#pragma once
// Plain-text and HTML renderings of a RichDocument (UTF-8).

#include <string>

#include "richtext/rich_document.h"

namespace torvel {

/// One line per paragraph, each ending in "\n".
std::string RenderPlainText(const RichDocument& doc);

/// A standalone UTF-8 HTML page, one <p> per paragraph with <b>, <i>, <u>; all text escaped.
std::string RenderHtml(const RichDocument& doc);

}  // namespace torvel

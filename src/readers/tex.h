// SPDX-License-Identifier: MIT
#pragma once
// TeX notation in BibTeX values turned into the Unicode text it prints.

#include "text/text.h"

namespace torvel {

/// Where a value goes: in a personal name "~" separates words like a space.
enum class TexContext { Prose, Name };

/// Appends `tex` to `out` as the text TeX would print: accents (\"u, \"{u}, {\" u}, \v{S} ...)
/// composed, \ss \ae \o \l \i ... as letters, \& \% \$ \# \_ \{ \} as those characters, "~" as
/// U+00A0, "--" and "---" as en and em dashes, ``...'' as curly quotes, braces and "$" dropped,
/// runs of blanks as one space. An unknown command loses its name and keeps its argument's text.
void AppendTexAsUnicode(TextView tex, Text& out, TexContext context = TexContext::Prose);

/// Appends an address (url field, printed verbatim by BibTeX styles): commands and braces are
/// read as in AppendTexAsUnicode, but "~", "--", "$", quotes, "^" and "_" stay as written.
void AppendTexUrl(TextView tex, Text& out);

}  // namespace torvel

// SPDX-License-Identifier: MIT
#pragma once
// The little HTML that databases and CSL put into values (<i>, <sup>, &amp; ...), read as text.

#include "text/scan.h"

namespace torvel {

/// Whether `s` may hold markup that AppendHtmlAsText reads ("<" or "&").
inline bool MayHoldHtml(TextView s) { return FindAny(s, 0, u'<', u'&') != s.size(); }

/// Appends `s` as the text its markup marks: the tags <i>, <b>, <em>, <strong>, <sup>, <sub>,
/// <span> and <sc> (any attributes, any letter case) and their closing tags are left out, <br> and
/// <br /> become a space, and &amp; &lt; &gt; &quot; &#N; &#xN; become their characters. Any
/// other "<" or "&" stays as written.
void AppendHtmlAsText(TextView s, Text& out);

}  // namespace torvel

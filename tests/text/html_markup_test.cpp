// SPDX-License-Identifier: MIT
#include "text/html_markup.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvel {
namespace {

// Known inline tags (i, b, em, strong in any case, sub, sup, span, sc, br) are dropped, and each
// br form becomes a space. Known named and numeric entities are decoded. Anything else stays
// verbatim, including numeric entities for zero, a surrogate or a value above U+10FFFF, an
// unclosed tag, and "</br>".
TEST(HtmlMarkup, TagsAndEntitiesReadAsTheTextTheyMark) {
  const struct {
    const char* label;
    TextView input;
    TextView expected;
  } rows[] = {
      {"italic", u"<i>Pseudorca crassidens</i> pods", u"Pseudorca crassidens pods"},
      {"bold, em, strong", u"<b>a</b><em>b</em><STRONG>c</STRONG>", u"abc"},
      {"sup and sub", u"H<sub>2</sub>O and m<sup>2</sup>", u"H2O and m2"},
      {"span with a style", u"<span style=\"font-variant:small-caps;\">Ieee</span>", u"Ieee"},
      {"Zotero's small capitals and case guard", u"<sc>Ieee</sc> and <span class=\"nocase\">pH</span>", u"Ieee and pH"},
      {"line breaks", u"one<br>two<br/>three<br />four", u"one two three four"},
      {"named entities", u"a &amp; b &lt;c&gt; &quot;d&quot;", u"a & b <c> \"d\""},
      {"numeric entities", u"&#233;t&#xE9; &#X1F600;", u"été \U0001F600"},
      {"other text with < stays", u"children <5 years, x < y", u"children <5 years, x < y"},
      {"unknown tags stay", u"<p>para</p> <script>", u"<p>para</p> <script>"},
      {"unknown entities stay", u"AT&T &nbsp; &#; &#0; &#xD800; &#1114112;",
       u"AT&T &nbsp; &#; &#0; &#xD800; &#1114112;"},
      {"a tag left open stays", u"<i class=x", u"<i class=x"},
      {"no closing br", u"</br>", u"</br>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // MayHoldHtml must be exactly "contains < or &", so it is a cheap pre-check that misses
    // nothing.
    EXPECT_EQ(MayHoldHtml(row.input), row.input.find_first_of(u"<&") != TextView::npos);
    // out starts with "<" to prove the call appends, and the expected text gets the same prefix.
    Text out = u"<";
    AppendHtmlAsText(row.input, out);
    EXPECT_EQ(test::U8(out), test::U8(u"<" + Text(row.expected)));
  }
}

TEST(HtmlMarkup, LoneAngleBracketsStayLinear) {
  // Each "<" looks for its ">" only a short way ahead.
  const Text many(200000, u'<');
  Text out;
  AppendHtmlAsText(many, out);
  EXPECT_EQ(out, many);
}

}  // namespace
}  // namespace torvel

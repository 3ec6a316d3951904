// SPDX-License-Identifier: MIT
// Plain-text and HTML renderings.

#include "lists/render.h"

#include <gtest/gtest.h>

#include "support/rich_printers.h"

namespace torvel {
namespace {

using test::Bold;
using test::Italic;
using test::R;
using test::Underline;

// Sample holds three paragraphs: one mixing plain, bold, italic, underlined and triply nested runs
// with HTML-special characters and non-ASCII text, an empty one, and one with a tab and a U+2028
// line separator. The tests below compare its renderings byte for byte.
RichDocument Sample() {
  RichDocument doc;
  doc.paragraphs = {
      {{R("1. "), R("PUBLIC", Bold()), R(" (J Q). "), R("A <b> & \"c\" 'd'", Italic()), R("u", Underline()),
        R("x", Bold(Italic(Underline()))), R(" Łódź 😀 ")}},
      {},
      {{R("a\tb\u2028c")}},
  };
  return doc;
}

TEST(Render, PlainTextHasOneLinePerParagraph) {
  EXPECT_EQ(RenderPlainText(Sample()), "1. PUBLIC (J Q). A <b> & \"c\" 'd'ux Łódź 😀 \n\na\tb\nc\n");
  EXPECT_EQ(RenderPlainText(RichDocument{}), "");
}

TEST(Render, PlainTextJoinsASurrogatePairSplitAcrossRuns) {
  RichDocument doc;
  // The first paragraph splits a high and a low surrogate across two runs of different formats,
  // which must still join into one emoji. The second paragraph holds a lone high surrogate, which
  // the expected text shows as U+FFFD.
  doc.paragraphs = {{{torvel::Run{Text(1, char16_t(0xD83D)), {}}, torvel::Run{Text(1, char16_t(0xDE00)), Bold()}}},
                    {{torvel::Run{Text(1, char16_t(0xD800)), {}}}}};
  EXPECT_EQ(RenderPlainText(doc), "😀\n\uFFFD\n");
}

TEST(Render, HtmlPageEscapesEverythingAndMarksFormats) {
  RichDocument doc = Sample();
  // The length 3 keeps the control bytes exact. The expected page shows 0x01 and 0x7F as
  // hexadecimal character references and "<" as &lt;, beside the formatting tags of the earlier
  // paragraphs.
  doc.paragraphs.push_back({{R(std::string("\x01<\x7f", 3))}});
  EXPECT_EQ(RenderHtml(doc),
            "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>References</title>\n"
            "<style>p { white-space: pre-wrap; }</style>\n</head>\n<body>\n"
            "<p>1. <b>PUBLIC</b> (J Q). <i>A &lt;b&gt; &amp; &quot;c&quot; &#39;d&#39;</i><u>u</u>"
            "<b><i><u>x</u></i></b> Łódź 😀 </p>\n"
            "<p></p>\n"
            "<p>a\tb<br>c</p>\n"
            "<p>&#x1;&lt;&#x7F;</p>\n"
            "</body>\n</html>\n");
}

}  // namespace
}  // namespace torvel

// SPDX-License-Identifier: MIT
#include "text/person_name.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

using Row = test::TextCase;

TEST(PersonName, InvertNamePutsTheLastWordFirst) {
  // Ends are trimmed, words split on spaces only, and the last word moves to the front followed by
  // ", ". The rest is joined and trimmed, so "Juan de la Cruz" gives "Cruz, Juan de la". Any comma
  // means the name is only trimmed. Tabs stay inside words, so "Ann \t Public" gives given part
  // "Ann \t", trimmed to "Ann".
  const Row rows[] = {
      {"given names first", u"Jane Q. Public", u"Public, Jane Q."},
      {"runs of spaces and blanks at the ends", u"  Jane   Q.  Public \t", u"Public, Jane Q."},
      {"already inverted", u"Public, Jane Q.", u"Public, Jane Q."},
      {"any comma leaves it untouched", u"Public,Jane", u"Public,Jane"},
      {"inverted, trimmed", u" Public ,  Jane ", u"Public ,  Jane"},
      {"one word", u"Plato", u"Plato"},
      {"last word is always the family name", u"Juan de la Cruz", u"Cruz, Juan de la"},
      {"corporate name ending in a comma", u"World Health Organization,", u"World Health Organization,"},
      {"tab is no word break", u"Jane\tQ. Public", u"Public, Jane\tQ."},
      {"given part trimmed after joining", u"Ann \t Public", u"Public, Ann"},
      {"empty", u"", u""},
      {"all blank", u" \t ", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(U8(InvertName(row.input)), U8(row.expected));
  }
}

}  // namespace
}  // namespace torvel

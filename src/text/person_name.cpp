// SPDX-License-Identifier: MIT
#include "text/person_name.h"

namespace torvel {

namespace {

// Jr, Sr and the generation numerals and ordinals, with or without their full stop; "V" and
// "I" are initials far more often than numerals, so they are not taken.
bool IsSuffix(TextView s) {
  s = TrimView(s);
  if (s.empty() || s.size() > 4) return false;  // most given names are longer than any suffix
  // Every suffix begins with one of these: most words are turned away by their first letter.
  const char16_t c = UpperAscii(s[0]);
  if (c != u'J' && c != u'S' && c != u'I' && c != u'2' && c != u'3' && c != u'4') return false;
  if (!s.empty() && s.back() == u'.') s.remove_suffix(1);
  for (const TextView word : {u"Jr", u"Sr", u"Jnr", u"Snr", u"2nd", u"3rd", u"4th"})
    if (SameTextAscii(s, word)) return true;
  return s == u"II" || s == u"III" || s == u"IV";
}

// Initials with full stops and nothing else: "R.", "R.J.", "J.-P.".
bool IsDottedInitials(TextView word) {
  if (word.size() < 2) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char16_t c = word[i];
    const bool letter = c >= u'A' && c <= u'Z';
    if (!letter || i + 1 == word.size() || word[i + 1] != u'.') return false;
    ++i;  // the full stop
    if (i + 1 < word.size() && word[i + 1] == u'-') ++i;
  }
  return true;
}

// The words that join a family name ("van der Berg", "de Souza", "zu Ermgassen").
bool IsParticle(TextView word) {
  if (word.size() < 2 || word.size() > 5) return false;
  // Every particle starts with one of these: most words are turned away by their first letter.
  const char16_t first = LowerAscii(word[0]);
  if (first != u'v' && first != u'd' && first != u'l' && first != u't' && first != u'z') return false;
  for (const TextView particle : {u"van", u"von", u"der", u"den", u"de", u"del", u"della", u"di",  u"da", u"das",
                                  u"dos", u"do",  u"du",  u"des", u"la", u"le",  u"ten",   u"ter", u"zu", u"vom"})
    if (SameTextAscii(word, particle)) return true;
  return false;
}

// An initial: one letter, with or without its full stop.
bool IsInitial(TextView word) { return word.size() == 1 || (word.size() == 2 && word[1] == u'.'); }

// Where the particle written after the given names begins ("B. K. van", "F. Van Der"), or npos.
// Particles in small letters always count; one with a capital only after initials, or with
// another particle, since a given name may end in such a word (Vietnamese "Thi Van").
std::size_t TrailingParticle(TextView given) {
  std::size_t start = TextView::npos, end = given.size();
  bool small = true;
  int count = 0;
  for (;;) {
    std::size_t from = end;
    while (from > 0 && !IsNameSpace(given[from - 1])) --from;
    const TextView word = given.substr(from, end - from);
    if (from == 0 || !IsParticle(word)) break;
    small = small && word[0] >= u'a' && word[0] <= u'z';
    start = from;
    ++count;
    end = from;
    while (end > 0 && IsNameSpace(given[end - 1])) --end;
  }
  if (start == TextView::npos || small || count > 1) return start;
  for (std::size_t pos = 0; pos < start;) {
    const TextView word = NextWord(given.substr(0, start), pos);
    if (!word.empty() && !IsInitial(word)) return TextView::npos;
  }
  return start;
}

// Where the last word of `s` begins, less one: its last IsNameSpace character, or npos.
std::size_t LastSpace(TextView s) {
  for (std::size_t i = s.size(); i > 0; --i)
    if (s[i - 1] == u' ' || s[i - 1] == u'\u00A0') return i - 1;
  return TextView::npos;
}

}  // namespace

bool IsNameSpace(char16_t c) { return c == u' ' || c == u'\u00A0'; }

TextView NextWord(TextView s, std::size_t& pos) {
  while (pos < s.size() && IsNameSpace(s[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < s.size() && !IsNameSpace(s[pos])) ++pos;
  return s.substr(start, pos - start);
}

NameParts SplitName(TextView name) {
  NameParts p;
  p.trimmed = TrimView(name);
  const std::size_t comma = p.trimmed.find(u',');
  if (comma != TextView::npos && comma + 1 < p.trimmed.size() && p.trimmed.back() == u',') {
    // A name that ends in a comma is a family name only, commas and all: the BibTeX reader
    // stores corporate authors ({Adobe Systems, Inc.}) so, and "Public," reads the same anyway.
    p.hasComma = true;
    p.family = TrimView(p.trimmed.substr(0, p.trimmed.size() - 1));
    return p;
  }
  if (comma != TextView::npos) {
    p.hasComma = true;
    p.family = TrimView(p.trimmed.substr(0, comma));
    p.given = TrimView(p.trimmed.substr(comma + 1));
    if (const std::size_t second = p.given.find(u','); second != TextView::npos) {
      const TextView middle = p.given.substr(0, second), last = p.given.substr(p.given.rfind(u',') + 1);
      if (IsSuffix(middle)) {
        // BibTeX's "Costa, Jr., Paul T."
        p.suffix = TrimView(middle);
        p.given = TrimView(p.given.substr(second + 1));
      } else if (IsSuffix(last)) {
        // RIS's "Yumul, Graciano P., Jr."
        p.suffix = TrimView(last);
        p.given = TrimView(p.given.substr(0, p.given.rfind(u',')));
      }
    } else if (IsSuffix(p.given)) {
      // "Paul T. Costa, Jr.": the part before the comma is the name given first.
      p.suffix = p.given;
      const std::size_t lastSpace = LastSpace(p.family);
      p.given = lastSpace == TextView::npos ? TextView() : TrimView(p.family.substr(0, lastSpace));
      p.family = lastSpace == TextView::npos ? p.family : p.family.substr(lastSpace + 1);
    } else if (const std::size_t lastSpace = LastSpace(p.given);
               lastSpace != TextView::npos && IsSuffix(p.given.substr(lastSpace + 1))) {
      // "Dengah, H. J. François II": a suffix after the given names without a comma.
      p.suffix = p.given.substr(lastSpace + 1);
      p.given = TrimView(p.given.substr(0, lastSpace));
    }
    if (const std::size_t particle = TrailingParticle(p.given); particle != TextView::npos) {
      p.particle = p.given.substr(particle);
      p.given = TrimView(p.given.substr(0, particle));
    }
    return p;
  }
  const std::size_t lastSpace = LastSpace(p.trimmed);
  if (lastSpace == TextView::npos) {
    p.family = p.trimmed;
  } else if (const TextView last = p.trimmed.substr(lastSpace + 1);
             IsDottedInitials(last) && !TrimView(p.trimmed.substr(0, lastSpace)).empty()) {
    // "Liu R.", "van der Poel W.H.M.": the family name first and the initials after it, as
    // Embase writes names.
    p.family = TrimView(p.trimmed.substr(0, lastSpace));
    p.given = last;
  } else {
    p.family = p.trimmed.substr(lastSpace + 1);
    p.given = p.trimmed.substr(0, lastSpace);
  }
  return p;
}

Text InvertName(TextView name) {
  const NameParts p = SplitName(name);
  if (p.hasComma || p.given.empty()) return Text(p.trimmed);
  Text r(p.family);
  r.append(u", ");
  const std::size_t givenStart = r.size();
  for (std::size_t pos = 0;;) {
    const TextView word = NextWord(p.given, pos);
    if (word.empty()) break;
    if (r.size() > givenStart) r.push_back(u' ');
    r.append(word);
  }
  // A last given word of tabs or controls alone is trimmed away with the joined text.
  while (r.size() > givenStart && IsTrimmable(r.back())) r.pop_back();
  return r;
}

}  // namespace torvel

// SPDX-License-Identifier: MIT
#include "readers/tex.h"

#include <array>
#include <string_view>

#include "text/ascii.h"
#include "text/unicode.h"

namespace torvel {

namespace {

struct Named {
  std::u16string_view name, text;
};

// Commands that print a fixed text: letters, symbols, logos, spaces and the Greek letters
// of titles such as "The $\lambda$-calculus".
// clang-format off
constexpr auto kLetters = std::to_array<Named>({
    {u"ss", u"\u00DF"},  {u"SS", u"SS"},           {u"ae", u"\u00E6"},  {u"AE", u"\u00C6"},
    {u"oe", u"\u0153"},  {u"OE", u"\u0152"},       {u"o", u"\u00F8"},   {u"O", u"\u00D8"},
    {u"aa", u"\u00E5"},  {u"AA", u"\u00C5"},       {u"l", u"\u0142"},   {u"L", u"\u0141"},
    {u"i", u"\u0131"},   {u"j", u"\u0237"},        {u"dh", u"\u00F0"},  {u"DH", u"\u00D0"},
    {u"th", u"\u00FE"},  {u"TH", u"\u00DE"},       {u"ng", u"\u014B"},  {u"NG", u"\u014A"},
    {u"dj", u"\u0111"},  {u"DJ", u"\u0110"},
    {u"textendash", u"\u2013"},       {u"textemdash", u"\u2014"},        {u"ldots", u"\u2026"},
    {u"dots", u"\u2026"},             {u"textellipsis", u"\u2026"},      {u"textquoteleft", u"\u2018"},
    {u"textquoteright", u"\u2019"},   {u"textquotedblleft", u"\u201C"},  {u"textquotedblright", u"\u201D"},
    {u"guillemotleft", u"\u00AB"},    {u"guillemotright", u"\u00BB"},    {u"guillemetleft", u"\u00AB"},
    {u"guillemetright", u"\u00BB"},   {u"textquotedbl", u"\""},          {u"S", u"\u00A7"},
    {u"P", u"\u00B6"},                {u"copyright", u"\u00A9"},         {u"textcopyright", u"\u00A9"},
    {u"textregistered", u"\u00AE"},   {u"texttrademark", u"\u2122"},     {u"pounds", u"\u00A3"},
    {u"textsterling", u"\u00A3"},     {u"euro", u"\u20AC"},              {u"texteuro", u"\u20AC"},
    {u"textdegree", u"\u00B0"},       {u"textasciitilde", u"~"},         {u"textasciicircum", u"^"},
    {u"textunderscore", u"_"},        {u"textbar", u"|"},                {u"textless", u"<"},
    {u"textgreater", u">"},           {u"textbullet", u"\u2022"},        {u"textperiodcentered", u"\u00B7"},
    {u"dag", u"\u2020"},              {u"ddag", u"\u2021"},              {u"textexclamdown", u"\u00A1"},
    {u"textquestiondown", u"\u00BF"}, {u"TeX", u"TeX"},                  {u"LaTeX", u"LaTeX"},
    {u"LaTeXe", u"LaTeX2\u03B5"},     {u"BibTeX", u"BibTeX"},            {u"AmS", u"AMS"},
    {u"METAFONT", u"METAFONT"},       {u"MF", u"METAFONT"},              {u"MP", u"MetaPost"},
    {u"slash", u"/"},                 {u"space", u" "},                  {u"quad", u" "},
    {u"qquad", u" "},                 {u"enspace", u" "},                {u"thinspace", u" "},
    {u"nobreakspace", u"\u00A0"},     {u"times", u"\u00D7"},             {u"pm", u"\u00B1"},
    {u"infty", u"\u221E"},            {u"leq", u"\u2264"},               {u"le", u"\u2264"},
    {u"geq", u"\u2265"},              {u"ge", u"\u2265"},                {u"neq", u"\u2260"},
    {u"ne", u"\u2260"},               {u"approx", u"\u2248"},            {u"sim", u"\u223C"},
    {u"cdot", u"\u00B7"},             {u"to", u"\u2192"},                {u"rightarrow", u"\u2192"},
    {u"leftarrow", u"\u2190"},        {u"ell", u"\u2113"},               {u"partial", u"\u2202"},
    {u"nabla", u"\u2207"},            {u"sum", u"\u2211"},               {u"prod", u"\u220F"},
    {u"int", u"\u222B"},              {u"sqrt", u"\u221A"},              {u"in", u"\u2208"},
    {u"circ", u"\u2218"},             {u"alpha", u"\u03B1"},
    {u"beta", u"\u03B2"},             {u"gamma", u"\u03B3"},             {u"delta", u"\u03B4"},
    {u"epsilon", u"\u03B5"},          {u"varepsilon", u"\u03B5"},        {u"zeta", u"\u03B6"},
    {u"eta", u"\u03B7"},              {u"theta", u"\u03B8"},             {u"vartheta", u"\u03D1"},
    {u"iota", u"\u03B9"},             {u"kappa", u"\u03BA"},             {u"lambda", u"\u03BB"},
    {u"mu", u"\u03BC"},               {u"nu", u"\u03BD"},                {u"xi", u"\u03BE"},
    {u"pi", u"\u03C0"},               {u"varpi", u"\u03D6"},             {u"rho", u"\u03C1"},
    {u"varrho", u"\u03F1"},           {u"sigma", u"\u03C3"},             {u"varsigma", u"\u03C2"},
    {u"tau", u"\u03C4"},              {u"upsilon", u"\u03C5"},           {u"phi", u"\u03C6"},
    {u"varphi", u"\u03C6"},           {u"chi", u"\u03C7"},               {u"psi", u"\u03C8"},
    {u"omega", u"\u03C9"},            {u"Gamma", u"\u0393"},             {u"Delta", u"\u0394"},
    {u"Theta", u"\u0398"},            {u"Lambda", u"\u039B"},            {u"Xi", u"\u039E"},
    {u"Pi", u"\u03A0"},               {u"Sigma", u"\u03A3"},             {u"Upsilon", u"\u03A5"},
    {u"Phi", u"\u03A6"},              {u"Psi", u"\u03A8"},               {u"Omega", u"\u03A9"},
});
// clang-format on

// Operators that print their name between spaces: $n \log n$ reads "n log n".
constexpr auto kOperators = std::to_array<std::u16string_view>(
    {u"log", u"ln", u"exp", u"sin", u"cos", u"tan", u"max", u"min", u"lim", u"det", u"gcd"});

// Commands whose braced argument is not text: sorting keys (the common \noopsort trick of
// BibTeX files) and spacing.
constexpr auto kDropArgument = std::to_array<std::u16string_view>({u"noopsort", u"hspace", u"vspace", u"kern"});

struct Accent {
  char16_t symbol;  // the control symbol (\" \' ...) or the single letter (\v \c ...)
  char16_t mark;    // the combining mark
  char16_t alone;   // printed when the accent has nothing to sit on
};

constexpr auto kSymbolAccents = std::to_array<Accent>({
    {u'"', u'\u0308', u'\u00A8'},
    {u'\'', u'\u0301', u'\u00B4'},
    {u'`', u'\u0300', u'`'},
    {u'^', u'\u0302', u'^'},
    {u'~', u'\u0303', u'~'},
    {u'=', u'\u0304', u'\u00AF'},
    {u'.', u'\u0307', u'\u02D9'},
});

constexpr auto kLetterAccents = std::to_array<Accent>({
    {u'u', u'\u0306', u'\u02D8'},
    {u'v', u'\u030C', u'\u02C7'},
    {u'H', u'\u030B', u'\u02DD'},
    {u'c', u'\u0327', u'\u00B8'},
    {u'k', u'\u0328', u'\u02DB'},
    {u'r', u'\u030A', u'\u02DA'},
    {u'd', u'\u0323', u'.'},
    {u'b', u'\u0331', u'_'},
});

// Characters that print as themselves wherever they stand.
constexpr std::array<bool, 128> kPlainAscii = [] {
  std::array<bool, 128> plain{};
  for (int c = 33; c < 128; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (char c : std::string_view("\\{}~-`'$^_")) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// In an address only commands and braces are TeX: "~", "--", "$" and the rest are its own.
constexpr std::array<bool, 128> kPlainInUrl = [] {
  std::array<bool, 128> plain{};
  for (int c = 33; c < 128; ++c) plain[static_cast<std::size_t>(c)] = c != '\\' && c != '{' && c != '}';
  return plain;
}();

// Accents inside accents inside ...: past this depth an accent takes no argument, so that
// hostile input cannot exhaust the stack.
constexpr int kMaxNesting = 32;

class TexReader {
 public:
  TexReader(TextView s, Text& out, TexContext context, bool url = false)
      : s_(s),
        out_(out),
        start_(out.size()),
        name_(context == TexContext::Name),
        url_(url),
        plain_(url ? kPlainInUrl : kPlainAscii) {}

  void Run() {
    while (i_ < s_.size()) {
      // Words go across whole; only their ends need a look.
      std::size_t j = i_;
      const std::size_t n = s_.size();
      while (j < n) {
        if (Plain(s_[j])) {
          ++j;
        } else if (s_[j] == u' ' && j > i_ && j + 1 < n && Plain(s_[j + 1])) {
          j += 2;  // one space between two words
        } else {
          break;
        }
      }
      out_.append(s_.substr(i_, j - i_));
      i_ = j;
      if (i_ >= s_.size()) break;
      const char16_t c = s_[i_];
      if (c == u'{' || c == u'}') {
        ++i_;  // grouping and case protection
      } else {
        Token();
      }
    }
    if (out_.size() > start_ && out_.back() == u' ') out_.pop_back();
  }

 private:
  bool Plain(char16_t c) const { return c >= 128 || plain_[c]; }

  // One character, command or dash, with its argument when it takes one; never a brace.
  void Token() {
    const char16_t c = s_[i_];
    if (Plain(c)) {
      out_.push_back(c);
      ++i_;
      return;
    }
    const std::size_t n = s_.size();
    switch (c) {
      case u'\\': Command(); return;
      case u'~':
        ++i_;
        if (name_) {
          Space();
        } else {
          out_.push_back(u'\u00A0');
        }
        return;
      case u'-':
        if (i_ + 2 < n && s_[i_ + 1] == u'-' && s_[i_ + 2] == u'-') {
          out_.push_back(u'\u2014');
          i_ += 3;
        } else if (i_ + 1 < n && s_[i_ + 1] == u'-') {
          out_.push_back(u'\u2013');
          i_ += 2;
        } else {
          out_.push_back(u'-');
          ++i_;
        }
        return;
      case u'`':
      case u'\'':
        if (i_ + 1 < n && s_[i_ + 1] == c) {
          out_.push_back(c == u'`' ? u'\u201C' : u'\u201D');
          i_ += 2;
        } else {
          out_.push_back(c);
          ++i_;
        }
        return;
      case u'$':
        math_ = !math_;  // math shift: the formula's text stays, the signs go
        ++i_;
        return;
      case u'^':
      case u'_':
        ++i_;
        if (!math_) out_.push_back(c);  // in a formula they only raise or lower
        return;
      default:
        if (IsTrimmable(c)) {
          ++i_;
          SkipBlanks();
          Space();
        } else {
          out_.push_back(c);
          ++i_;
        }
    }
  }

  void Space() {
    if (out_.size() > start_ && out_.back() != u' ') out_.push_back(u' ');
  }

  void SkipBlanks() {
    while (i_ < s_.size() && IsTrimmable(s_[i_])) ++i_;
  }

  void Command() {
    ++i_;  // the backslash
    if (i_ >= s_.size()) return;
    const char16_t c = s_[i_];
    if (!IsAsciiLetter(c)) {
      ++i_;
      if (url_ && c == u'~') {
        out_.push_back(c);  // an escaped tilde, as in http://host/\~user
        return;
      }
      for (const auto& a : kSymbolAccents)
        if (a.symbol == c) return TakeAccent(a);
      switch (c) {
        case u'&':
        case u'%':
        case u'$':
        case u'#':
        case u'_':
        case u'{':
        case u'}': out_.push_back(c); return;
        case u'\\':
        case u',':
        case u';':
        case u':':
        case u'>':
        case u' ':
        case u'\t':
        case u'\n':
        case u'\r': Space(); return;
        default: return;  // \- \/ \@ \! and the rest print nothing
      }
    }
    const std::size_t begin = i_;
    while (i_ < s_.size() && IsAsciiLetter(s_[i_])) ++i_;
    const TextView name = s_.substr(begin, i_ - begin);
    SkipBlanks();  // a command word eats the blanks after it, as in TeX
    if (name.size() == 1)
      for (const auto& a : kLetterAccents)
        if (a.symbol == name[0]) return TakeAccent(a);
    for (const auto& l : kLetters)
      if (l.name == name) {
        out_.append(l.text);
        return;
      }
    for (const auto& d : kDropArgument)
      if (d == name) return SkipArgument();
    for (const auto& op : kOperators)
      if (op == name) {
        Space();
        out_.append(op);
        out_.push_back(u' ');
        return;
      }
    // Unknown: the name goes; a braced argument that follows is read as ordinary text.
  }

  void SkipArgument() {
    if (i_ >= s_.size() || s_[i_] != u'{') return;
    long depth = 0;
    for (; i_ < s_.size(); ++i_) {
      if (s_[i_] == u'{') ++depth;
      if (s_[i_] == u'}' && --depth == 0) {
        ++i_;
        return;
      }
    }
  }

  // The accent's argument (a braced group, a command such as \i, or one character), then
  // the mark composed with the first character the argument printed.
  void TakeAccent(const Accent& accent) {
    while (i_ < s_.size() && (s_[i_] == u' ' || s_[i_] == u'\t')) ++i_;
    const std::size_t at = out_.size();
    if (i_ < s_.size() && nesting_ < kMaxNesting) {
      ++nesting_;
      const char16_t c = s_[i_];
      if (c == u'{') {
        ++i_;
        SkipBlanks();
        long depth = 1;
        while (i_ < s_.size()) {
          const char16_t d = s_[i_];
          if (d == u'{') {
            ++depth;
            ++i_;
          } else if (d == u'}') {
            ++i_;
            if (--depth == 0) break;
          } else {
            Token();
          }
        }
      } else if (c == u'\\') {
        Command();
      } else if (c != u'}' && !IsTrimmable(c)) {
        out_.push_back(c);
        ++i_;
      }
      --nesting_;
    }
    if (out_.size() == at || out_[at] == u' ') {
      out_.insert(at, 1, accent.alone);
      return;
    }
    char16_t base = out_[at];
    if (base == u'\u0131') base = u'i';  // \"\i: the dotless i takes the accent as i
    if (base == u'\u0237') base = u'j';
    if (const char16_t composed = ComposeWithMark(base, accent.mark)) {
      out_[at] = composed;
    } else {
      out_[at] = base;
      out_.insert(at + 1, 1, accent.mark);
    }
  }

  TextView s_;
  Text& out_;
  std::size_t start_;
  std::size_t i_ = 0;
  bool name_, url_;
  const std::array<bool, 128>& plain_;
  bool math_ = false;
  int nesting_ = 0;
};

}  // namespace

void AppendTexAsUnicode(TextView tex, Text& out, TexContext context) { TexReader(tex, out, context).Run(); }

void AppendTexUrl(TextView tex, Text& out) { TexReader(tex, out, TexContext::Prose, true).Run(); }

}  // namespace torvel

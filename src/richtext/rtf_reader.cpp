// SPDX-License-Identifier: MIT
#include "richtext/rtf_reader.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "text/cp1252.h"

namespace torvel {

namespace {

// A group that never set \f uses the document's \deff, which may come later in the header.
constexpr int kDefaultFont = std::numeric_limits<int>::min();
constexpr int kDefaultHalfPoints = 24;

enum class Dest : unsigned char { Text, FontTable, Skip };

struct GroupState {
  bool bold = false, italic = false, underline = false;
  Dest dest = Dest::Text;
  int font = kDefaultFont;
  int halfPoints = kDefaultHalfPoints;
  int uc = 1;  // fallback characters after \uN
};

enum class Word : unsigned char {
  Ansi,
  AnsiCpg,
  B,
  Bin,
  Char,
  Deff,
  F,
  FontTable,
  Fs,
  I,
  Mac,
  Par,
  Pc,
  Pca,
  Plain,
  SkipDest,
  U,
  Uc,
  Ul,
  UlNone,
};

struct WordEntry {
  std::string_view name;
  Word word;
  char16_t ch = 0;  // for Word::Char
};

// Destinations listed as SkipDest hold no text of the
// document (tables, metadata, pictures, headers and footers, field instructions).
constexpr WordEntry kWords[] = {
    {"ansi", Word::Ansi},
    {"ansicpg", Word::AnsiCpg},
    {"b", Word::B},
    {"bin", Word::Bin},
    {"bullet", Word::Char, 0x2022},
    {"colortbl", Word::SkipDest},
    {"datastore", Word::SkipDest},
    {"deff", Word::Deff},
    {"emdash", Word::Char, 0x2014},
    {"emspace", Word::Char, 0x2003},
    {"endash", Word::Char, 0x2013},
    {"enspace", Word::Char, 0x2002},
    {"f", Word::F},
    {"filetbl", Word::SkipDest},
    {"fldinst", Word::SkipDest},
    {"fonttbl", Word::FontTable},
    {"footer", Word::SkipDest},
    {"footerf", Word::SkipDest},
    {"footerl", Word::SkipDest},
    {"footerr", Word::SkipDest},
    {"footnote", Word::SkipDest},
    {"fs", Word::Fs},
    {"header", Word::SkipDest},
    {"headerf", Word::SkipDest},
    {"headerl", Word::SkipDest},
    {"headerr", Word::SkipDest},
    {"i", Word::I},
    {"info", Word::SkipDest},
    {"ldblquote", Word::Char, 0x201C},
    {"line", Word::Char, 0x2028},
    {"listoverridetable", Word::SkipDest},
    {"listtable", Word::SkipDest},
    {"lquote", Word::Char, 0x2018},
    {"ltrmark", Word::Char, 0x200E},
    {"mac", Word::Mac},
    {"nonshppict", Word::SkipDest},
    {"object", Word::SkipDest},
    {"par", Word::Par},
    {"pc", Word::Pc},
    {"pca", Word::Pca},
    {"pict", Word::SkipDest},
    {"plain", Word::Plain},
    {"qmspace", Word::Char, 0x2005},
    {"rdblquote", Word::Char, 0x201D},
    {"revtbl", Word::SkipDest},
    {"rquote", Word::Char, 0x2019},
    {"rsidtbl", Word::SkipDest},
    {"rtlmark", Word::Char, 0x200F},
    {"stylesheet", Word::SkipDest},
    {"tab", Word::Char, 0x0009},
    {"tc", Word::SkipDest},
    {"themedata", Word::SkipDest},
    {"u", Word::U},
    {"uc", Word::Uc},
    {"ul", Word::Ul},
    {"uld", Word::Ul},
    {"uldash", Word::Ul},
    {"uldashd", Word::Ul},
    {"uldashdd", Word::Ul},
    {"uldb", Word::Ul},
    {"ulhwave", Word::Ul},
    {"ulldash", Word::Ul},
    {"ulnone", Word::UlNone},
    {"ulth", Word::Ul},
    {"ulthd", Word::Ul},
    {"ulthdash", Word::Ul},
    {"ulthdashd", Word::Ul},
    {"ulthdashdd", Word::Ul},
    {"ulthldash", Word::Ul},
    {"ululdbwave", Word::Ul},
    {"ulw", Word::Ul},
    {"ulwave", Word::Ul},
    {"xe", Word::SkipDest},
    {"xmlnstbl", Word::SkipDest},
    {"zwj", Word::Char, 0x200D},
    {"zwnj", Word::Char, 0x200C},
};

static_assert(std::size(kWords) < 0xFF);

constexpr std::uint32_t HashWord(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Open addressing over 256 slots (a third full); 0xFF marks an empty slot.
constexpr std::size_t kSlots = 256;
constexpr std::array<unsigned char, kSlots> kWordSlots = [] {
  std::array<unsigned char, kSlots> slots{};
  slots.fill(0xFF);
  for (std::size_t k = 0; k < std::size(kWords); ++k) {
    std::size_t s = HashWord(kWords[k].name) % kSlots;
    while (slots[s] != 0xFF) s = (s + 1) % kSlots;
    slots[s] = static_cast<unsigned char>(k);
  }
  return slots;
}();

const WordEntry* FindWord(std::string_view name) {
  for (std::size_t s = HashWord(name) % kSlots;; s = (s + 1) % kSlots) {
    const unsigned char k = kWordSlots[s];
    if (k == 0xFF) return nullptr;
    if (kWords[k].name == name) return &kWords[k];
  }
}

constexpr int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that are text as they stand: printable ASCII other than the three RTF specials.
constexpr std::array<bool, 256> kPlainAscii = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x7F; ++c) t[c] = c != '\\' && c != '{' && c != '}';
  return t;
}();

// How many bytes from `p` on are plain ASCII: eight at a time where the byte order allows,
// since text between codes is most of a reference list.
std::size_t PlainRunLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    // Marks bytes that are zero; a borrow can mark bytes above a marked one, never below,
    // so the lowest mark is exact.
    constexpr auto kZeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    while (end - q >= 8) {
      std::uint64_t x;
      std::memcpy(&x, q, 8);
      const std::uint64_t stop = (x & kHigh) | ((x - kOnes * 0x20) & ~x & kHigh) | kZeroBytes(x ^ (kOnes * '\\')) |
                                 kZeroBytes(x ^ (kOnes * '{')) | kZeroBytes(x ^ (kOnes * '}')) |
                                 kZeroBytes(x ^ (kOnes * 0x7F));
      if (stop) return static_cast<std::size_t>(q - p) + static_cast<std::size_t>(std::countr_zero(stop) / 8);
      q += 8;
    }
  }
  while (q < end && kPlainAscii[*q]) ++q;
  return static_cast<std::size_t>(q - p);
}

// Bytes after which skipped content may change the group structure.
constexpr std::array<bool, 256> kSkipStop = [] {
  std::array<bool, 256> t{};
  t['\\'] = t['{'] = t['}'] = true;
  return t;
}();

class Reader {
 public:
  explicit Reader(std::string_view bytes)
      : p_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(p_ + bytes.size()) {
    for (int b = 0; b < 128; ++b) high_[b] = Cp1252ToUnicode(static_cast<unsigned char>(0x80 + b));
  }

  RichDocument Read() {
    // Our paragraphs take 100 bytes and more; growing the list less often saves copying
    // it, and capacity never used costs no memory pages. Past a million it grows as usual.
    doc_.paragraphs.reserve(std::min<std::size_t>(static_cast<std::size_t>(end_ - p_) / 128 + 1, 1 << 20));
    while (p_ < end_) {
      const unsigned char c = *p_;
      if (c == '{') {
        ++p_;
        ucSkip_ = 0;  // a brace ends the fallback characters of \uN
        OpenGroup();
      } else if (c == '}') {
        ++p_;
        ucSkip_ = 0;
        if (!CloseGroup()) break;
      } else if (c == '\\') {
        ++p_;
        ControlSequence();
      } else if (Skipping()) {
        while (p_ < end_ && !kSkipStop[*p_]) ++p_;
      } else if (ucSkip_ > 0) {
        if (c != '\r' && c != '\n') --ucSkip_;
        ++p_;
      } else if (Top().dest == Dest::FontTable) {
        FontTableByte(c);
        ++p_;
      } else {
        PlainText();
      }
    }
    if (fontPending_) CommitFont();
    if (!runText_.empty()) FlushRun();
    if (!paraRuns_.empty()) EndParagraph();
    return std::move(doc_);
  }

 private:
  GroupState& Top() { return stack_.back(); }
  bool Skipping() { return overflow_ > 0 || Top().dest == Dest::Skip; }

  void OpenGroup() {
    if (overflow_ > 0 || static_cast<int>(stack_.size()) >= kMaxRtfGroupDepth) {
      ++overflow_;
      return;
    }
    if (stack_.empty()) {
      stack_.reserve(16);
      stack_.emplace_back();
    } else {
      stack_.push_back(stack_.back());
    }
  }

  // False when the outermost group has closed, which ends the document.
  bool CloseGroup() {
    if (overflow_ > 0) {
      --overflow_;
      return true;
    }
    if (Top().dest == Dest::FontTable && fontPending_) CommitFont();
    stack_.pop_back();
    return !stack_.empty();
  }

  // The RTF rule for parameters is a signed 16-bit number; larger values saturate at the
  // int range so that no digit string can overflow.
  std::int64_t ReadParameter(bool& has) {
    bool negative = false;
    if (*p_ == '-' && p_ + 1 < end_ && IsAsciiDigit(p_[1])) {
      negative = true;
      ++p_;
    }
    has = p_ < end_ && IsAsciiDigit(*p_);
    std::int64_t value = 0;
    while (p_ < end_ && IsAsciiDigit(*p_)) {
      if (value < std::numeric_limits<int>::max()) value = value * 10 + (*p_ - '0');
      ++p_;
    }
    value = std::min<std::int64_t>(value, std::numeric_limits<int>::max());
    return negative ? -value : value;
  }

  void ControlSequence() {
    if (p_ >= end_) return;
    const unsigned char c = *p_;
    if (IsAsciiLetter(c)) {
      const unsigned char* start = p_;
      while (p_ < end_ && IsAsciiLetter(*p_)) ++p_;
      const std::string_view name(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
      bool hasParam = false;
      const int param = p_ < end_ ? static_cast<int>(ReadParameter(hasParam)) : 0;
      if (p_ < end_ && *p_ == ' ') ++p_;  // the delimiting space belongs to the word
      ControlWord(FindWord(name), hasParam, param);
      return;
    }
    ++p_;
    if (c == '\'') {
      if (end_ - p_ < 2) {
        p_ = end_;
        return;
      }
      const int hi = HexValue(p_[0]), lo = HexValue(p_[1]);
      if (hi < 0 || lo < 0) return;  // not an escape: what follows is read as it stands
      p_ += 2;
      if (Skipping()) return;
      if (ucSkip_ > 0) {
        --ucSkip_;
        return;
      }
      Emit(Decode(static_cast<unsigned char>(hi * 16 + lo)));
      return;
    }
    if (Skipping()) return;
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}': Emit(c); break;
      case '~': Emit(0x00A0); break;
      case '_': Emit(0x2011); break;
      case '*': Top().dest = Dest::Skip; break;
      case '\r':
      case '\n': ParagraphMark(); break;  // a backslash before a line end is \par
      default: break;                     // \- (optional hyphen), \| \: and the rest show nothing
    }
  }

  void ControlWord(const WordEntry* entry, bool hasParam, int param) {
    if (entry && entry->word == Word::Bin) {
      // Binary data is skipped whatever the state, so its bytes are never read as RTF.
      const std::int64_t n = hasParam ? std::max(param, 0) : 0;
      p_ += std::min<std::int64_t>(n, end_ - p_);
      if (ucSkip_ > 0 && !Skipping()) --ucSkip_;
      return;
    }
    if (Skipping()) return;
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    if (!entry) return;  // unknown words are ignored
    GroupState& g = Top();
    const bool on = !hasParam || param != 0;
    switch (entry->word) {
      case Word::Ansi: SetCodePage(1252); break;
      case Word::AnsiCpg:
        if (hasParam) SetCodePage(param);
        break;
      case Word::Mac: SetCodePage(10000); break;
      case Word::Pc: SetCodePage(437); break;
      case Word::Pca: SetCodePage(850); break;
      case Word::B: g.bold = on; break;
      case Word::I: g.italic = on; break;
      case Word::Ul: g.underline = on; break;
      case Word::UlNone: g.underline = false; break;
      case Word::Plain:
        g.bold = g.italic = g.underline = false;
        g.font = kDefaultFont;
        g.halfPoints = kDefaultHalfPoints;
        break;
      case Word::F:
        if (g.dest == Dest::FontTable) {
          if (fontPending_ && !fontName_.empty()) CommitFont();
          fontPending_ = true;
          fontNumber_ = hasParam ? param : 0;
          fontName_.clear();
        } else {
          g.font = hasParam ? param : 0;
        }
        break;
      case Word::Fs: g.halfPoints = hasParam ? param : kDefaultHalfPoints; break;
      case Word::Deff:
        if (hasParam) doc_.defaultFont = param;
        break;
      case Word::Uc: g.uc = hasParam ? std::max(param, 0) : 1; break;
      case Word::U:
        if (hasParam) {
          EmitUnicode(param);
          ucSkip_ = g.uc;
        }
        break;
      case Word::Char: Emit(entry->ch); break;
      case Word::Par: ParagraphMark(); break;
      case Word::FontTable:
        g.dest = Dest::FontTable;
        fontPending_ = false;
        break;
      case Word::SkipDest: g.dest = Dest::Skip; break;
      case Word::Bin: break;
    }
  }

  char16_t Decode(unsigned char b) const { return b < 0x80 ? char16_t{b} : high_[b - 0x80]; }

  // \uN names a UTF-16 code unit as a signed 16-bit number; larger values are taken as code
  // points, and values that are neither become U+FFFD.
  void EmitUnicode(std::int64_t n) {
    if (n < 0) n += 65536;
    if (n >= 0 && n <= 0xFFFF) {
      Emit(static_cast<char16_t>(n));
    } else if (n > 0xFFFF && n <= 0x10FFFF) {
      n -= 0x10000;
      Emit(static_cast<char16_t>(0xD800 + (n >> 10)));
      Emit(static_cast<char16_t>(0xDC00 + (n & 0x3FF)));
    } else {
      Emit(0xFFFD);
    }
  }

  // Single-byte code pages only: a multi-byte one (932, 936, ...) or one ICU does not know
  // leaves the current table in place.
  void SetCodePage(int codePage) {
    if (codePage == 1252) {
      for (int b = 0; b < 128; ++b) high_[b] = Cp1252ToUnicode(static_cast<unsigned char>(0x80 + b));
      return;
    }
    if (codePage <= 0) return;
    const std::string number = std::to_string(codePage);
    const std::string names[] = {codePage == 10000 ? "macintosh" : "windows-" + number, "ibm-" + number};
    for (const std::string& name : names) {
      UErrorCode status = U_ZERO_ERROR;
      UConverter* conv = ucnv_open(name.c_str(), &status);
      if (U_FAILURE(status) || !conv) continue;
      if (ucnv_getMaxCharSize(conv) == 1) {
        for (int b = 0; b < 128; ++b) {
          const char byte = static_cast<char>(0x80 + b);
          UChar unit[2] = {0xFFFD, 0};
          status = U_ZERO_ERROR;
          const int32_t n = ucnv_toUChars(conv, unit, 2, &byte, 1, &status);
          high_[b] = U_SUCCESS(status) && n == 1 ? static_cast<char16_t>(unit[0]) : u'\uFFFD';
        }
        ucnv_close(conv);
        return;
      }
      ucnv_close(conv);
      return;
    }
  }

  void Emit(char16_t ch) {
    const Dest dest = Top().dest;
    if (dest == Dest::Text) {
      PrepareRun();
      runText_ += ch;
    } else if (dest == Dest::FontTable && fontPending_) {
      fontName_ += ch;
    }
  }

  void FontTableByte(unsigned char c) {
    if (c == ';') {
      if (fontPending_) CommitFont();
    } else if (c >= 0x20 || c == '\t') {
      if (fontPending_) fontName_ += Decode(c);
    }
  }

  void CommitFont() {
    doc_.fonts.push_back(FontEntry{fontNumber_, fontName_});
    fontPending_ = false;
    fontName_.clear();
  }

  // Text outside control words: runs of printable ASCII are copied in one go.
  void PlainText() {
    if (const std::size_t n = PlainRunLength(p_, end_); n > 0) {
      PrepareRun();
      const std::size_t old = runText_.size();
      runText_.resize(old + n);
      char16_t* out = runText_.data() + old;
      for (std::size_t k = 0; k < n; ++k) out[k] = p_[k];
      p_ += n;
      return;
    }
    const unsigned char c = *p_++;
    // Raw line ends are layout of the file, not text; other control bytes are dropped too.
    if (c >= 0x7F || c == '\t') Emit(Decode(c));
  }

  RunFormat CurrentFormat() {
    const GroupState& g = Top();
    return RunFormat{g.bold, g.italic, g.underline, g.font == kDefaultFont ? doc_.defaultFont : g.font, g.halfPoints};
  }

  // A new run starts only when text arrives in a format other than the pending run's, so
  // codes that change nothing visible leave one run.
  void PrepareRun() {
    const RunFormat format = CurrentFormat();
    if (format == runFormat_) return;
    if (!runText_.empty()) FlushRun();
    runFormat_ = format;
  }

  void FlushRun() {
    paraRuns_.push_back(Run{Text(runText_), runFormat_});
    runText_.clear();
  }

  void ParagraphMark() {
    if (Top().dest != Dest::Text) return;
    if (!runText_.empty()) FlushRun();
    EndParagraph();
  }

  void EndParagraph() {
    auto& para = doc_.paragraphs.emplace_back();
    para.runs.reserve(paraRuns_.size());
    for (Run& run : paraRuns_) para.runs.push_back(std::move(run));
    paraRuns_.clear();
  }

  const unsigned char* p_;
  const unsigned char* end_;
  std::vector<GroupState> stack_;
  int overflow_ = 0;                  // groups open beyond kMaxRtfGroupDepth
  int ucSkip_ = 0;                    // fallback characters still to skip after \uN
  std::array<char16_t, 128> high_{};  // the code page's bytes 0x80-0xFF

  RichDocument doc_;
  Text runText_;
  RunFormat runFormat_;
  std::vector<Run> paraRuns_;

  bool fontPending_ = false;
  int fontNumber_ = 0;
  Text fontName_;
};

}  // namespace

std::optional<RichDocument> ReadRtf(std::string_view bytes) {
  if (bytes.substr(0, 5) != "{\\rtf") return std::nullopt;
  return Reader(bytes).Read();
}

}  // namespace torvel

// SPDX-License-Identifier: MIT
#pragma once
// What every reader shares: the kinds of input, the options and the result of a read, and the
// one place where a read's warnings are counted by line and kept within bounds.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace torvel {

enum class InputKind { Ris, BibTeX, CslJson, Medline, EndNoteXml };

struct ReadOptions {
  /// Read as this kind; when empty the extension decides (.ris, .bib, .json, .nbib or
  /// .medline, .xml, in any letter case), then the content (after blanks and "%" comment
  /// lines: "@" means BibTeX, "[" or "{" before JSON CSL-JSON, "PMID-" MEDLINE, "<?xml" or
  /// "<xml>" with "<records>" EndNote XML), then `fallback`.
  std::optional<InputKind> kind;
  InputKind fallback = InputKind::Ris;
  /// With `kind` set, content that is clearly of another kind (CSL-JSON, MEDLINE, EndNote
  /// XML, "@" entries of BibTeX, a first "TY  -" line of RIS) is read as that all the same:
  /// `kind` is then what an open dialog offers, not a rule.
  bool contentOverridesKind = false;
  /// Read from this code page (ICU's names); when empty, UTF-8 or the code page that the file
  /// itself declares (a BibTeX header, an XML declaration).
  std::string encoding = {};
  /// False: warnings are neither looked for nor kept (torvel --quiet).
  bool keepWarnings = true;
  /// LoadBibliography calls this after each block it reads, with the bytes read so far; an
  /// exception it throws stops the read and leaves LoadBibliography as it is.
  std::function<void(std::uint64_t bytesRead)> blockRead = {};
};

/// Something a reader met that the user should know: the entries were read, but not all
/// the text may have been read as its writer meant.
struct ReadWarning {
  std::size_t line = 0;  ///< the file's line, from 1; 0 when no line applies
  std::string message;
  friend bool operator==(const ReadWarning&, const ReadWarning&) = default;
};

/// The end of the last warning of a read that had more than are kept: "N more warnings ...".
inline constexpr std::string_view kNotShown = " more warnings are not shown";

/// How many warnings a read had: those kept and those their last line counts.
inline std::size_t WarningCount(std::span<const ReadWarning> warnings) {
  if (warnings.empty()) return 0;
  const ReadWarning& last = warnings.back();
  std::size_t more = 0;
  if (last.line == 0 && last.message.ends_with(kNotShown)) {
    const std::string_view digits = std::string_view(last.message).substr(0, last.message.size() - kNotShown.size());
    if (std::from_chars(digits.data(), digits.data() + digits.size(), more).ec == std::errc())
      return warnings.size() - 1 + more;
  }
  return warnings.size();
}

struct ReadResult {
  InputKind kind = InputKind::Ris;
  int count = 0;  ///< entries now in the list
  std::vector<ReadWarning> warnings;
};

/// Lines of offsets into a text of bytes or of UTF-16 code units; a line ends at CR LF, LF or
/// a lone CR. Asking in the order of the text costs one pass over it in all; going back costs
/// the distance gone back.
template <class Char>
class LineCounter {
 public:
  explicit LineCounter(std::basic_string_view<Char> text) : text_(text) {}

  /// The line (from 1) of `offset`; offsets past the end count as the end.
  std::size_t LineOf(std::size_t offset) {
    offset = std::min(offset, text_.size());
    if (offset >= at_) {
      line_ += EndsIn(at_, offset);
    } else {
      line_ -= EndsIn(offset, at_);
    }
    at_ = offset;
    return line_;
  }

 private:
  // The line ends that begin in [from, to): CR LF counts at its LF.
  std::size_t EndsIn(std::size_t from, std::size_t to) const {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
      const Char c = text_[i];
      n += c == Char('\n') || (c == Char('\r') && (i + 1 == text_.size() || text_[i + 1] != Char('\n')));
    }
    return n;
  }

  std::basic_string_view<Char> text_;
  std::size_t at_ = 0, line_ = 1;
};

/// The warnings of one file's read. The first kMaxShown are kept, sorted by line at Finish;
/// the rest are counted and told in one last warning, so a file damaged all through costs no
/// more memory for its warnings than for its text. Without an output (a quiet read) nothing
/// is kept and no line is counted.
template <class Char>
class WarningCollector {
 public:
  static constexpr std::size_t kMaxShown = 1000;

  WarningCollector(std::basic_string_view<Char> text, std::vector<ReadWarning>* out)
      : lines_(text), out_(out), from_(out ? out->size() : 0) {}

  /// Whether a warning added now is kept: costly messages need only be made then.
  bool Wanted() const { return out_ != nullptr && out_->size() - from_ < kMaxShown; }

  /// Adds a warning about the text at `offset`. `message` is a string or a callable that
  /// makes one, called only when the warning is kept.
  template <class Message>
  void Add(std::size_t offset, Message&& message) {
    if (Counted()) out_->push_back({lines_.LineOf(offset), Made(std::forward<Message>(message))});
  }
  /// The same for a warning whose line is known (0: none applies).
  template <class Message>
  void AddAtLine(std::size_t line, Message&& message) {
    if (Counted()) out_->push_back({line, Made(std::forward<Message>(message))});
  }

  /// The line of `offset`, for a message that names another line.
  std::size_t LineOf(std::size_t offset) { return lines_.LineOf(offset); }

  /// Sorts the kept warnings by line (a reader may warn about text it read ahead) and tells
  /// how many more there were. Called once, at the end of a read.
  void Finish() {
    if (out_ == nullptr) return;
    std::stable_sort(out_->begin() + static_cast<std::ptrdiff_t>(from_), out_->end(),
                     [](const ReadWarning& a, const ReadWarning& b) { return a.line < b.line; });
    if (untold_ > 0) out_->push_back({0, std::to_string(untold_) + std::string(kNotShown)});
    untold_ = 0;
  }

 private:
  // True when the warning is to be kept; else it is counted when warnings are wanted at all.
  bool Counted() {
    if (Wanted()) return true;
    untold_ += out_ != nullptr;
    return false;
  }
  template <class Message>
  static std::string Made(Message&& message) {
    if constexpr (std::is_invocable_v<Message>) {
      return std::forward<Message>(message)();
    } else {
      return std::string(std::forward<Message>(message));
    }
  }

  LineCounter<Char> lines_;
  std::vector<ReadWarning>* out_;
  std::size_t from_, untold_ = 0;
};

}  // namespace torvel

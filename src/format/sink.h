// SPDX-License-Identifier: MIT
#pragma once
// Where formatted references go: shown text, bold and italic on and off, paragraph ends.

#include <cstddef>

#include "text/cp1252.h"
#include "text/scan.h"
#include "text/text.h"

namespace torvel {

/// The formatters write every reference through this interface and never spell markup: each
/// kind of output (RTF bytes, a rich document, the window's document) is one implementation.
class ReferenceSink {
 public:
  virtual ~ReferenceSink() = default;

  /// Text as it is to be shown; escaping it is the implementation's business. Control
  /// characters but the tab, and line and paragraph separators, show as spaces in every form:
  /// a value's ESC would reach a terminal, its line break split a reference. The C1 controls
  /// that code page 1252 assigns show as its characters (U+0091 as a left quote), as HTML
  /// reads them: they are what a cp1252 quote or dash becomes when read as Latin-1 on its
  /// way into a file. Empty text changes nothing.
  void Write(TextView text) {
    if (text.empty()) return;
    shown_ += text.size();
    const std::size_t control = FindControlOrSeparator(text, 0);
    if (control < text.size()) {
      spaced_.assign(text);
      for (std::size_t i = control; i < spaced_.size(); i = FindControlOrSeparator(spaced_, i + 1))
        spaced_[i] = Shown(spaced_[i]);
      text = spaced_;
    }
    last_ = text.back();
    WriteText(text);
  }
  void Write(char16_t c) { Write(TextView(&c, 1)); }
  void SetBold(bool on) { WriteBold(on); }
  void SetItalic(bool on) { WriteItalic(on); }
  /// Ends the reference's paragraph.
  void EndParagraph() { WriteParagraphEnd(); }
  /// The full stop the style writes after a piece, left out when what was shown last already
  /// ends a sentence (".", "?", "!" or an ellipsis): "Nano Lett." takes no second one.
  void FullStop() {
    if (!EndsSentence(last_)) Write(u'.');
  }
  static constexpr bool EndsSentence(char16_t c) { return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026'; }

  /// How many code units have been written so far: a formatter tells by it whether a piece
  /// showed anything.
  std::size_t Shown() const { return shown_; }
  /// The last code unit shown (before any escaping), or 0 before any text.
  char16_t LastShown() const { return last_; }

 protected:
  virtual void WriteText(TextView text) = 0;
  virtual void WriteBold(bool on) = 0;
  virtual void WriteItalic(bool on) = 0;
  virtual void WriteParagraphEnd() = 0;

 private:
  static char16_t Shown(char16_t control) {
    if (control >= 0x80 && control <= 0x9F) {
      const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(control));
      if (c != control) return c;
    }
    return u' ';
  }
  std::size_t shown_ = 0;
  char16_t last_ = 0;
  Text spaced_;  // text with its control characters made spaces
};

}  // namespace torvel

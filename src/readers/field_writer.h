// SPDX-License-Identifier: MIT
#pragma once
// The shared writer of the readers' mapping tables: values stored as text, and names, pages and
// dates in the shapes the formatters read.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "records/entry.h"
#include "text/ascii.h"

namespace torvel::detail {

/// Year, month and day; 0 where not known.
struct DateParts {
  int year = 0, month = 0, day = 0;
};

/// The parts of a free date: "2020 May 12", "2018 Jan-Feb" (the first month), "2019 Spring"
/// (the year), "2020-05-12", "12 May 2020", "May 2020". A year has four digits; a month is a
/// month name or abbreviation in English, or the middle number of YYYY-MM-DD.
DateParts ParseLooseDate(std::string_view text);

/// How a row of a reader's mapping table writes its value.
enum class Transform : std::uint8_t {
  Text,   ///< as it is
  Pages,  ///< split into SP and EP (SplitPageRange); the row's tag is SP
  Date,   ///< YYYY/MM/DD as far as ParseLooseDate reads it, else as written
};

/// One row of a reader's mapping table: the first of `fields` (at most three) that the record
/// holds gives `tag`. Unused places hold Field::kNoField.
template <class Field>
struct MappingRow {
  constexpr MappingRow(TextView t, std::initializer_list<Field> f, Transform h = Transform::Text) : tag(t), how(h) {
    fields.fill(Field::kNoField);
    std::size_t i = 0;
    for (const Field field : f) fields[i++] = field;
  }
  TextView tag;
  std::array<Field, 3> fields{};
  Transform how;
};

/// The one writer of every reader: adds values to entries in the shapes the formatters read.
/// Values come as UTF-16 text or as well-formed UTF-8; a blank value adds nothing, and line ends
/// inside a UTF-8 value become one space each, as a RIS continuation line joins. Its buffers
/// are reused from one value to the next.
class FieldWriter {
 public:
  /// Adds `value` (UTF-16 or UTF-8) under `tag`, trimmed; a blank value adds nothing.
  void Add(TRisEntry& entry, TextView tag, TextView value) {
    value = TrimView(value);
    if (!value.empty()) entry.AddField(tag, value);
  }
  void Add(TRisEntry& entry, TextView tag, std::string_view utf8);
  /// `value` under `tag`, or split (Pages) or read as a date (Date) as `how` says.
  void Write(TRisEntry& entry, TextView tag, Transform how, TextView value) {
    if (how == Transform::Text) return Add(entry, tag, value);
    if (how == Transform::Pages) return AddPages(entry, value);
    WriteDate(entry, tag, value);
  }
  void Write(TRisEntry& entry, TextView tag, Transform how, std::string_view utf8);
  /// Adds `family, given` (and `, suffix`); a name without a given part is added whole.
  void AddName(TRisEntry& entry, TextView tag, TextView family, TextView given, TextView suffix = {});
  void AddName(TRisEntry& entry, TextView tag, std::string_view family, std::string_view given,
               std::string_view suffix = {});
  /// Adds a name to be shown whole (a corporate name): a trailing comma keeps the formatters
  /// from taking its last word as the family name.
  void AddWholeName(TRisEntry& entry, TextView tag, TextView name);
  void AddWholeName(TRisEntry& entry, TextView tag, std::string_view name);
  /// SP and EP from a page range (SplitPageRange): any dash separates, a list stays whole
  /// under SP. A single page gives SP alone.
  void AddPages(TRisEntry& entry, TextView pages);
  void AddPages(TRisEntry& entry, std::string_view pages);
  /// `tag` as YYYY, YYYY/MM or YYYY/MM/DD; `fallback` as written when the date has no year.
  void AddDate(TRisEntry& entry, TextView tag, DateParts date, std::string_view fallback = {});

  /// Writes every row of `rows` whose fields the record holds: `valueOf(field)` gives a
  /// field's value (UTF-8 or UTF-16), blank when the record does not hold it.
  template <class Field, class ValueOf>
  void WriteRows(TRisEntry& entry, std::span<const MappingRow<Field>> rows, ValueOf valueOf) {
    for (const MappingRow<Field>& row : rows)
      for (const Field f : row.fields) {
        if (f == Field::kNoField) break;
        const auto value = valueOf(f);
        if (Blank(value)) continue;
        Write(entry, row.tag, row.how, value);
        break;
      }
  }

 private:
  void WriteDate(TRisEntry& entry, TextView tag, TextView value);
  static bool Blank(std::string_view s) { return IsBlank(s); }
  static bool Blank(TextView s) { return TrimView(s).empty(); }
  Text text_, family_, given_, name_;
};

/// `title` and `subtitle` joined as a reference shows them: "Title: Subtitle", with a space
/// alone after a title that ends in ":", ".", "?" or "!"; either alone when the other is blank.
void JoinSubtitle(Text& out, TextView title, TextView subtitle);

}  // namespace torvel::detail

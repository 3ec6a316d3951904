// SPDX-License-Identifier: MIT
#include "ui/core_calls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/error.h"
#include "text/utf8.h"
#include "ui/ui_test_support.h"

namespace torvel::ui {
namespace {

// Each warning becomes one line, "path:line: message", or "path: message" when its line number is
// 0. Lines are joined by "\n" with none after the last, and no warnings give an empty string. The
// message bytes are read as UTF-8, as the two-byte "é" in the last row shows.
TEST(CoreCalls, WarningsTextHasOneLineForEachWarning) {
  struct Row {
    const char* label;
    std::vector<ReadWarning> warnings;
    QString expected;
  };
  // Rows go from no warning to several, so the join, the order and the dropped line number are
  // each checked on their own.
  const Row rows[] = {
      {"none", {}, QString()},
      {"with its line", {{12, "no \"ER\" line"}}, QStringLiteral("/d/refs.ris:12: no \"ER\" line")},
      {"no line applies", {{0, "the file is empty"}}, QStringLiteral("/d/refs.ris: the file is empty")},
      {"several, in order",
       {{3, "first"}, {0, "second"}, {40, "caf\xc3\xa9"}},
       QString::fromUtf16(u"/d/refs.ris:3: first\n/d/refs.ris: second\n/d/refs.ris:40: caf\u00e9")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The same path is used for every row, so only the warnings decide the text.
    EXPECT_EQ(WarningsText(QStringLiteral("/d/refs.ris"), row.warnings), row.expected);
  }
  // A name that could start a line of its own, or pass for a message, is quoted with escapes.
  EXPECT_EQ(WarningsText(QStringLiteral("/d/a\n/d/b.ris:1: forged"), rows[1].warnings),
            QStringLiteral("\"/d/a\\n/d/b.ris:1: forged\":12: no \"ER\" line"));
}

// The detail of a read error depends on whether the message is the decode message, whether the
// error carries a detail of its own, and whether the file was read as UTF-8, in a code page the
// file declares, or in one the caller passes as `encoding`.
TEST(CoreCalls, ReadErrorDetailAddsThatAFileReadAsUtf8IsNotUtf8) {
  const std::string decode(kDecodeErrorMessage);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto write = [&dir](const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  // The first file has no encoding line and one byte that is not UTF-8. The second names a code
  // page on its first line, which the rows below treat as the code page it is read in.
  const QString plain = write("refs.ris", "TY  - JOUR\n\xff\n");
  const QString declared = write("refs.bib", "% Encoding: Shift_JIS\n\n@book{k, title = {\xfd}}\n");
  // The path as the detail names it: absolute, with the platform's separators, between double
  // quotes.
  const QString shown =
      QLatin1Char('"') + QDir::toNativeSeparators(QFileInfo(plain).absoluteFilePath()) + QLatin1Char('"');
  struct Row {
    const char* label;
    std::exception_ptr error;
    QString path;
    QString expected;
    QString encoding = {};
  };
  // The decode message alone gives "<quoted path> is not UTF-8 text.". A detail from the core
  // comes first and gains " It is not UTF-8 text.". A code page the file declares adds nothing,
  // while one the caller chose is named. Any other error gives its own detail, or nothing. A plain
  // std::runtime_error whose text is the decode message is treated like the library's Error with
  // that message.
  const Row rows[] = {
      {"not UTF-8, no detail", std::make_exception_ptr(Error(decode)), plain,
       shown + QStringLiteral(" is not UTF-8 text.")},
      {"not UTF-8, the core's detail", std::make_exception_ptr(Error(decode, "At byte 7.")), plain,
       QStringLiteral("At byte 7. It is not UTF-8 text.")},
      {"not in the code page it declares", std::make_exception_ptr(Error(decode, "At byte 7.")), declared,
       QStringLiteral("At byte 7.")},
      {"not in the code page chosen", std::make_exception_ptr(Error(decode, "At byte 7.")), declared,
       QStringLiteral("At byte 7. It is not Shift_JIS text."), QStringLiteral("Shift_JIS")},
      {"other error with detail", std::make_exception_ptr(Error("Cannot open", "In refs.")), plain,
       QStringLiteral("In refs.")},
      {"other error", std::make_exception_ptr(Error("Cannot open")), plain, QString()},
      {"not ours", std::make_exception_ptr(std::runtime_error(decode)), plain,
       shown + QStringLiteral(" is not UTF-8 text.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    try {
      // Rethrown and caught as std::exception, so ReadErrorDetail receives every row's error
      // through the base class whatever its real type.
      std::rethrow_exception(row.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(ReadErrorDetail(e, row.path, row.encoding), row.expected);
    }
  }
  // A name with a line end in it stays on the detail's line.
  const QString forged = write("a\nb.ris", "\xff");
  const QString detail = ReadErrorDetail(Error(decode), forged);
  EXPECT_FALSE(detail.contains(QLatin1Char('\n'))) << detail.toStdString();
  EXPECT_TRUE(detail.endsWith(QStringLiteral("a\\nb.ris\" is not UTF-8 text."))) << detail.toStdString();
}

}  // namespace
}  // namespace torvel::ui

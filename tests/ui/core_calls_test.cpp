// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <string>
#include <vector>

#include "text/error.h"
#include "text/utf8.h"
#include "ui/core_calls.h"
#include "ui/ui_test_support.h"

namespace torvel::ui {
namespace {

TEST(CoreCalls, WarningsTextHasOneLineForEachWarning) {
  struct Row {
    const char* label;
    std::vector<ReadWarning> warnings;
    QString expected;
  };
  const Row rows[] = {
      {"none", {}, QString()},
      {"with its line", {{12, "no \"ER\" line"}}, QStringLiteral("line 12: no \"ER\" line")},
      {"no line applies", {{0, "the file is empty"}}, QStringLiteral("the file is empty")},
      {"several, in order",
       {{3, "first"}, {0, "second"}, {40, "caf\xc3\xa9"}},
       QString::fromUtf16(u"line 3: first\nsecond\nline 40: caf\u00e9")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(WarningsText(row.warnings), row.expected);
  }
}

TEST(CoreCalls, ReadErrorDetailPrefersTheCoresAndNamesAFileThatIsNotUtf8) {
  const std::string decode(kDecodeErrorMessage);
  const QString path = QStringLiteral("refs.ris");
  const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  struct Row {
    const char* label;
    std::exception_ptr error;
    QString expected;
  };
  const Row rows[] = {
      {"not UTF-8, no detail", std::make_exception_ptr(Error(decode)),
       absolute + QStringLiteral(" is not UTF-8 text.")},
      {"not UTF-8, the core's detail", std::make_exception_ptr(Error(decode, "refs.ris: byte 7")),
       QStringLiteral("refs.ris: byte 7")},
      {"other error with detail", std::make_exception_ptr(Error("Cannot open", "refs.ris")),
       QStringLiteral("refs.ris")},
      {"other error", std::make_exception_ptr(Error("Cannot open")), QString()},
      {"not ours", std::make_exception_ptr(std::runtime_error(decode)),
       absolute + QStringLiteral(" is not UTF-8 text.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    try {
      std::rethrow_exception(row.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(ReadErrorDetail(e, path), row.expected);
    }
  }
}

}  // namespace
}  // namespace torvel::ui

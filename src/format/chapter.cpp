// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatChapter(const TRisEntry&, int, Text&) {}

}  // namespace torvel

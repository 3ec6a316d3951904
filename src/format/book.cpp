// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatBook(const TRisEntry&, int, bool, Text&) {}

}  // namespace torvel

// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatReport(const TRisEntry&, int, Text&) {}

}  // namespace torvel

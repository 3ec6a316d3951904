// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatWebPage(const TRisEntry&, int, const Today&, Text&) {}

}  // namespace torvel

// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatNewspaper(const TRisEntry&, int, Text&) {}

}  // namespace torvel

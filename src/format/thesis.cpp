// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatThesis(const TRisEntry&, int, Text&) {}

}  // namespace torvel

// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatConference(const TRisEntry&, int, Text&) {}

}  // namespace torvel

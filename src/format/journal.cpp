// SPDX-License-Identifier: MIT
#include "format/formatters.h"

namespace torvel {

void FormatJournal(const TRisEntry&, int, Text&) {}

}  // namespace torvel

// SPDX-License-Identifier: MIT
#include "format/document.h"

#include "format/ansi.h"
#include "format/format_entry.h"

namespace torvel {

Text BuildDocumentText(const EntryList&, const Today&) { return {}; }
std::string BuildDocumentBytes(const EntryList&, const Today&) { return {}; }

}  // namespace torvel

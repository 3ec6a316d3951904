// SPDX-License-Identifier: MIT
#pragma once
// The reference-list document: header, one paragraph per entry, closing brace.

#include <string>

#include "format/today.h"
#include "records/entry.h"

namespace torvel {

/// The document as RTF text (UTF-16), before conversion to bytes.
Text BuildDocumentText(const EntryList& entries, const Today& today);

/// The document's bytes: cp1252, with \uN and a fallback byte for characters cp1252 lacks.
std::string BuildDocumentBytes(const EntryList& entries, const Today& today);

}  // namespace torvel

// SPDX-License-Identifier: MIT
#pragma once
// The MEDLINE reader: PubMed's tagged text (.nbib) into entries with RIS tags.

#include <string_view>
#include <vector>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel {

/// Empties `list` and appends one entry per record of the MEDLINE `bytes`: a "PMID- " line
/// starts a record, "TAG - value" lines (the tag padded to four characters) fill it, lines
/// indented by six blanks continue the value before. UTF-8 with or without a byte-order mark;
/// lines end at CR LF, LF or CR. Returns the count. Throws Error with the decoding message on
/// ill-formed UTF-8, leaving the list empty; a line of no known shape gets a warning.
int ReadMedline(std::string_view bytes, EntryList& list, std::vector<ReadWarning>* warnings = nullptr);

}  // namespace torvel

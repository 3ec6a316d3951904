// SPDX-License-Identifier: MIT
#include "richtext/rtf_writer.h"

namespace torvel {

std::string WriteRtf(const RichDocument&) { return "{\\rtf1\\ansi\\ansicpg1252}"; }

}  // namespace torvel

// SPDX-License-Identifier: MIT
#pragma once
// Strict UTF-8 decoding of whole files.

#include <string_view>

#include "text/text.h"

namespace torvel {

/// Message of the decoding failure, exactly as users see it.
inline constexpr std::string_view kDecodeErrorMessage =
    "No mapping for the Unicode character exists in the target multi-byte code page";

/// Decodes `bytes` strictly to UTF-16 after skipping one leading EF BB BF. Returns false,
/// leaving `out` unspecified, on any ill-formed sequence (overlong forms, encoded
/// surrogates, values above U+10FFFF, truncated or stray continuation bytes).
bool DecodeUtf8(std::string_view bytes, Text& out);

/// DecodeUtf8, throwing Error(kDecodeErrorMessage) on ill-formed input. The result has room
/// for `extraCapacity` more code units, so a reader can append to it without a copy.
Text DecodeUtf8OrThrow(std::string_view bytes, std::size_t extraCapacity = 0);

}  // namespace torvel

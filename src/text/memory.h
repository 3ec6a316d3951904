// SPDX-License-Identifier: MIT
#pragma once
// Hints to the system about large buffers.

#include <cstddef>

namespace torvel {

/// Asks for transparent huge pages on the 2 MiB-aligned part of a large buffer before it is
/// first written: faulting a big file's text in 4 KiB at a time costs about as much as
/// scanning it. Where the system does not take the hint nothing changes.
void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace torvel

#pragma once
// How much a reader of a shared file takes on. A real state or preferences file holds a few
// kilobytes a few levels deep; these bounds leave room for a thousand times that. A file past
// them is malformed (kept aside, read as fresh), and a writer never writes one, so what it wrote
// always reads back.
#include <cstddef>

namespace host::limits {

// The largest file a reader reads; its readers also refuse whatever is not a regular file.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

// The deepest nesting of arrays and objects (dictionaries) a document may have: the outermost
// object is level 1. Checked without recursion before anything recursive walks the document.
inline constexpr std::size_t kMaxDepth = 512;

// The most values a binary property list may expand to. Its objects can be shared, so a small
// file can stand for a huge tree; this is as many as a file of kMaxFileBytes could spell out.
inline constexpr std::size_t kMaxElements = kMaxFileBytes;

}  // namespace host::limits

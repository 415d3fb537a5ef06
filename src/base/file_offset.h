#pragma once
// The offset type shared by every layer.

#include <cstdint>

namespace pemzo {

// A position in the edited file. Signed and 64-bit, so that files of any size and the
// "no page yet" value -1 fit; every offset in the editor has this type.
using file_offset = std::int64_t;

}  // namespace pemzo

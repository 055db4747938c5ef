// Stand-ins for the value-notation parsers that are not built yet. Each fails loudly with
// code 12 ("The type is not supported.") through the API's error exit, so that a value of such
// a kind is refused rather than taken for something it is not.
#include "runtime/core/diagnostics.h"
#include "runtime/notation/value_loader.h"

namespace {

// Raises code 12 and leaves no value.
int32_t not_available(VyrGlobal* world, void** value) {
    *value = nullptr;
    return api_raise_error(world, VN_UNSUPPORTED, "value notation of this kind is not available in this build",
                           nullptr);
}

} // namespace

// PENDING: parse_value_by_kind of the simple-kind value parsers (with the REAL and string
// parsers it reaches) replaces this stand-in.
int32_t parse_value_by_kind(VyrGlobal* world, const ct_type_entry*, const char**, void** value) {
    return not_available(world, value);
}

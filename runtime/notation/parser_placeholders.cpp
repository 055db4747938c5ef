// Stand-ins for the value-notation parsers that are not built yet. Each fails loudly with
// code 12 ("The type is not supported.") through the API's error exit, so that a value of such
// a kind is refused rather than taken for something it is not.
#include "runtime/core/diagnostics.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/value_loader.h"

namespace {

// Raises code 12 and leaves no value.
int32_t not_available(VyrGlobal* world, void** value) {
    *value = nullptr;
    return api_raise_error(world, VN_UNSUPPORTED, "value notation of this kind is not available in this build",
                           nullptr);
}

} // namespace

// PENDING: the structured, open-type and contained value parsers replace the five stand-ins
// below (vn_parse_sequence, vn_parse_set, vn_parse_choice, vn_parse_list, vn_parse_open_type).
int32_t vn_parse_sequence(VyrGlobal* world, const ct_type_entry*, const char**, void** value) {
    return not_available(world, value);
}

// Refuses with code 12 (see above).
int32_t vn_parse_set(VyrGlobal* world, const ct_type_entry*, const char**, void** value) {
    return not_available(world, value);
}

// Refuses with code 12 (see above).
int32_t vn_parse_choice(VyrGlobal* world, const ct_type_entry*, const char**, void** value) {
    return not_available(world, value);
}

// Refuses with code 12 (see above).
int32_t vn_parse_list(VyrGlobal* world, const ct_type_entry*, const char**, void** value) {
    return not_available(world, value);
}

// PENDING: the contained-value parser (vn_parse_containing) replaces this stand-in. It returns
// code 12 without reporting it: parse_value_by_kind, its only caller, reports the failure.
int32_t vn_parse_containing(VyrGlobal*, const ct_type_entry*, const char**, void** value) {
    *value = nullptr;
    return VN_UNSUPPORTED;
}

// Refuses with code 12 (see above).
int32_t vn_parse_open_type(VyrGlobal* world, const ct_type_entry*, uint32_t, const char**, void** value) {
    return not_available(world, value);
}

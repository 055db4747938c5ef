// Placeholders for the PER codecs of the kinds that are not built yet: each refuses its value
// with "0002S: Data type has not been implemented yet" (return code 25), so that an encode or
// decode that meets such a kind fails loudly and never produces a partial encoding.
#include "runtime/core/diagnostics.h"
#include "runtime/per/per_dispatch.h"

namespace {

[[noreturn]] void not_built(VyrGlobal* world) {
    raise_error(world, MSG_NOT_IMPLEMENTED, nullptr);
    throw VyrError{25};
}

} // namespace

// PENDING: per_enc_containing and per_dec_containing (contents constraints).
void per_enc_containing(VyrGlobal* world, const ct_type_entry*) { not_built(world); }
void per_dec_containing(VyrGlobal* world, const ct_type_entry*) { not_built(world); }

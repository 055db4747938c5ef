// REAL contents octets under BER, CER and DER: encoders of the three representations and
// their decoders, with the binary contents reader shared with nothing else.
#include "runtime/codecs/ber/real_ber.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/codecs/common/codec_octets.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

// Writes contents octets `head` then `tail` in the output direction in effect; returns the
// octets written (with the length octets in front-to-back output).
uint32_t emit(VyrGlobal* world, const unsigned char* head, uint32_t head_count, const unsigned char* tail,
              uint32_t tail_count) {
    uint32_t total = head_count + tail_count;
    if (world->internalFlags & IF_FRONT_TO_BACK) {
        uint32_t written = uint32_t(ber_put_length(world, total));
        if (head_count)
            ber_put_octets(world, head_count, head);
        if (tail_count)
            ber_put_octets(world, tail_count, tail);
        return written + total;
    }
    if (tail_count)
        ber_put_octets(world, tail_count, tail);
    if (head_count)
        ber_put_octets(world, head_count, head);
    return total;
}

bool canonical_rules(const VyrGlobal* world) {
    if (world->behaviourFlags & BF_KEEP_DECIMAL_TEXT)
        return false;
    int32_t rules = world->encodingRules;
    return rules == VYR_DER || rules == VYR_CER ||
           (rules == VYR_BER && (world->internalFlags & IF_DER_THROUGH_BER));
}

void add_error(real_error* errors, int* count, int32_t row, int64_t argument) {
    if (*count < REAL_ERROR_SLOTS)
        errors[(*count)++] = real_error{row, argument};
}


// The classified contents of one REAL encoding.
enum : int32_t { RC_ZERO, RC_SPECIAL, RC_BINARY, RC_DECIMAL, RC_NONE };
struct RealContents {
    int32_t form = RC_NONE;
    int32_t special = 0;            // RC_SPECIAL: 64-67
    double value = 0;               // RC_BINARY, and RC_DECIMAL when computed
    unsigned char* octets = nullptr;    // the octets after the first (a tracked block)
    uint32_t count = 0;
    int errors = 0;
    real_error error[REAL_ERROR_SLOTS]{};
};

// Reads and classifies `length` contents octets. A lone 0x00 records 113 (the kind-7 decoder
// handles it before). Decimal contents get a value only with `want_value`.
void read_contents(VyrGlobal* world, int32_t length, bool want_value, RealContents* r) {
    if (length <= 0) {
        r->form = RC_ZERO;
        return;
    }
    uint32_t first = uint32_t(ber_get_byte(world)) & 0xFF;
    if (length == 1) {
        if (first >= REAL_PLUS_INFINITY && first <= REAL_MINUS_ZERO) {
            r->form = RC_SPECIAL;
            r->special = int32_t(first);
        } else if (first & 0x80) {
            add_error(r->error, &r->errors, MSG_MISENCODED, 0);
        } else if (first >= 0x01 && first <= 0x03) {
            add_error(r->error, &r->errors, MSG_EXPECTED_MANTISSA_DIGITS, 0);
        } else {
            add_error(r->error, &r->errors, MSG_RESERVED_REAL_ENCODING, 0);
        }
        return;
    }
    // The octets are read before the block is made: a length is trusted only as far as the
    // input holds octets (the reader raises at its end), never allocated for as claimed.
    const uint32_t count = uint32_t(length - 1);
    std::vector<unsigned char> read;
    read.reserve(std::min<uint32_t>(count, 4096));
    for (uint32_t i = 0; i < count; ++i)
        read.push_back(static_cast<unsigned char>(ber_get_byte(world)));
    r->count = count;
    r->octets = static_cast<unsigned char*>(world->memoryManager->mm_alloc_tracked(world, r->count));
    std::memcpy(r->octets, read.data(), read.size());
    if (first & 0x80) {
        r->form = RC_BINARY;
        r->errors = real_binary_to_double(world, &r->value, r->count, r->octets, r->error, first & 0x7F);
    } else if (first >= 0x01 && first <= 0x03) {
        r->form = RC_DECIMAL;
        r->errors = real_decimal_to_double(world, want_value ? &r->value : nullptr, r->count,
                                           reinterpret_cast<const char*>(r->octets), r->error, int32_t(first),
                                           nullptr);
    } else if (first == 0x40 || first == 0x41) {
        add_error(r->error, &r->errors, MSG_MISENCODED, 0);
    } else {
        add_error(r->error, &r->errors, MSG_RESERVED_REAL_ENCODING, 0);
    }
}

void release_contents(VyrGlobal* world, RealContents* r) {
    if (r->octets)
        world->memoryManager->mm_free_tracked(world, r->octets, 1);
    r->octets = nullptr;
}

void trace_special(VyrGlobal* world, int32_t code, bool stored_word) {
    real_trace_text(world, real_special_name(code, stored_word), true);
}

// The text a kind-59 or kind-60 field receives for the classified contents, or null.
char* contents_text(VyrGlobal* world, const RealContents& r) {
    switch (r.form) {
    case RC_ZERO:
        return real_alloc_text(world, "0", 1);
    case RC_SPECIAL: {
        const char* word = real_special_name(r.special, true);
        return real_alloc_text(world, word, std::strlen(word));
    }
    case RC_DECIMAL:
        return real_alloc_text(world, reinterpret_cast<const char*>(r.octets), r.count);
    case RC_BINARY: {
        auto* text = static_cast<char*>(world->memoryManager->mm_alloc_value(world, 25, 0));
        c_format_general(text, 25, r.value, 6);
        return text;
    }
    default:
        return nullptr;
    }
}

// The field of a decoded kind-7 or kind-60 value: the block itself, or a new block whose
// address the block's slot receives when the type is held through a pointer.
unsigned char* field_address(VyrBerFieldRecord* field) {
    auto* slot = static_cast<unsigned char*>(field->block) + field->offset;
    if (!(field->type->type_flags & TF_POINTER))
        return slot;
    void* held = field->world->memoryManager->mm_alloc_value(field->world, field->type->c_size, 0);
    store_pointer(slot, held);
    return static_cast<unsigned char*>(held);
}

void check_form(VyrGlobal* world, int32_t length, int32_t constructed) {
    if (length < 0)
        raise_through(world, MSG_PRIMITIVE_INDEFINITE_LENGTH, nullptr);
    if (constructed)
        raise_through(world, MSG_EXPECTED_PRIMITIVE, nullptr);
}

} // namespace

void real_raise_errors(VyrGlobal* world, const real_error* errors, int count) {
    for (int i = count; i-- > 0;) {
        const real_error& e = errors[i];
        if (e.row == MSG_EXPONENT_TOO_LONG || e.row == MSG_INVALID_MIXED_REAL || e.row == MSG_UNKNOWN_SIZE)
            raise_through_or_go_on(world, e.row, &e.argument);
        else
            raise_through_or_go_on(world, e.row, nullptr);
    }
}

uint32_t ber_real_encode(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    switch (type->kind) {
    case K_REAL: return ber_real_enc_binary(world, type, value);
    case K_REAL_DECIMAL: return ber_real_enc_decimal(world, type, static_cast<const char*>(value));
    case K_REAL_MIXED: return ber_real_enc_mixed(world, type, value);
    default: return 0;
    }
}

uint32_t ber_real_enc_binary(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    unsigned char contents[16];
    uint32_t length = real_binary_encoding(world, value, type->c_size == 4 ? 4 : 8, contents);
    return emit(world, contents, length, nullptr, 0);
}

uint32_t ber_real_enc_decimal(VyrGlobal* world, const ct_type_entry*, const char* text) {
    if (!text) {
        raise_through(world, MSG_INVALID_DECIMAL_REAL, nullptr);
        return 0;
    }
    unsigned char octet;
    int32_t word = real_word_code(text);
    if (word >= REAL_PLUS_INFINITY) {
        octet = static_cast<unsigned char>(word);
        trace_special(world, word, false);
        return emit(world, &octet, 1, nullptr, 0);
    }
    int zero = 0;
    int32_t form = 0;
    char* sent = real_decimal_to_send(world, text, canonical_rules(world), true, &zero, &form);
    uint32_t written;
    try {
        if (zero == 1) {
            real_trace_text(world, "0", false);
            written = emit(world, nullptr, 0, nullptr, 0);
        } else if (zero == 2) {
            octet = REAL_MINUS_ZERO;
            trace_special(world, REAL_MINUS_ZERO, false);
            written = emit(world, &octet, 1, nullptr, 0);
        } else {
            real_trace_text(world, sent, true);
            octet = static_cast<unsigned char>(form);
            written = emit(world, &octet, 1, reinterpret_cast<const unsigned char*>(sent), uint32_t(std::strlen(sent)));
        }
    } catch (...) {
        world->memoryManager->mm_free_tracked(world, sent, 1);
        throw;
    }
    world->memoryManager->mm_free_tracked(world, sent, 1);
    return written;
}

uint32_t ber_real_enc_mixed(VyrGlobal* world, const ct_type_entry* type, const void* record) {
    auto* base = static_cast<const unsigned char*>(record);
    uint64_t selector = get_uint_sized(base, type->aux_word);
    const unsigned char* data = base + type->optional_count;
    if (selector == 0) {
        ct_type_entry binary = *type;
        binary.kind = K_REAL;
        binary.c_size = 8;
        binary.aux_word = 8;
        return ber_real_enc_binary(world, &binary, data);
    }
    if (selector == 1)
        return ber_real_enc_decimal(world, type, static_cast<const char*>(load_pointer(data)));
    int64_t number = int64_t(selector);
    raise_through(world, MSG_INVALID_MIXED_REAL, &number);
    return 0;
}

int real_binary_to_double(VyrGlobal* world, double* value, uint32_t count, const unsigned char* octets,
                          real_error* errors, uint32_t first) {
    int recorded = 0;
    *value = 0;
    uint32_t at = 0;
    uint32_t exponent_length = (first & 0x03) + 1;
    if ((first & 0x03) == 3) {
        exponent_length = at < count ? octets[at++] : 0;
    }
    if (exponent_length == 0 || exponent_length > count - at) {
        add_error(errors, &recorded, MSG_MISENCODED, 0);
        return recorded;
    }
    const unsigned char* e = octets + at;
    bool negative_exponent = (e[0] & 0x80) != 0;
    if (exponent_length >= 2 && !(world->internalFlags & IF_RELAXED) &&
        ((e[0] == 0x00 && !(e[1] & 0x80)) || (e[0] == 0xFF && (e[1] & 0x80))))
        add_error(errors, &recorded, MSG_EXPONENT_NEEDLESSLY_LONG, 0);
    int64_t exponent;
    uint32_t base_code = (first >> 4) & 0x03;
    if (exponent_length >= 5) {
        if (base_code != 3)
            add_error(errors, &recorded, MSG_EXPONENT_TOO_LONG, int64_t(exponent_length));
        exponent = negative_exponent ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    } else {
        int64_t v = negative_exponent ? -1 : 0;
        for (uint32_t i = 0; i < exponent_length; ++i)
            v = int64_t(uint64_t(v) << 8) | e[i];
        exponent = v;
    }
    if (base_code == 3) {
        add_error(errors, &recorded, MSG_RESERVED_REAL_ENCODING, 0);
    } else if (base_code != 0 && exponent_length < 5) {
        exponent *= base_code == 1 ? 3 : 4;
        if (exponent > std::numeric_limits<int32_t>::max() || exponent < std::numeric_limits<int32_t>::min()) {
            add_error(errors, &recorded, MSG_EXPONENT_TOO_LONG, 0);
            exponent = exponent < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
        }
    }
    exponent += (first >> 2) & 0x03;
    at += exponent_length;
    const unsigned char* mantissa = octets + at;
    uint32_t mantissa_count = count - at;
    if (real_tracing(world)) {
        uint32_t shown = mantissa_count;
        if (world->vyrblock && shown > world->vyrblock)
            shown = world->vyrblock;
        real_fmt_binary_text(world, (first & 0x40) != 0, mantissa, shown, exponent);
    }
    double v = real_mantissa_value(mantissa, mantissa_count, exponent);
    *value = (first & 0x40) ? -v : v;
    return recorded;
}

double ber_real_contents_to_double(VyrGlobal* world, int32_t length, uint32_t c_size) {
    if (length == 1) {
        // A lone 0x00 is zero only under relaxed decoding.
        uint32_t octet = uint32_t(ber_get_byte(world)) & 0xFF;
        if (octet == 0) {
            if (!(world->internalFlags & IF_RELAXED))
                raise_through_or_go_on(world, MSG_REAL_TOO_LARGE, nullptr);
            real_trace_text(world, "0", false);
            return 0.0;
        }
        if (octet >= REAL_PLUS_INFINITY && octet <= REAL_MINUS_ZERO) {
            double v = 0;
            real_set_special(&v, 8, int32_t(octet));
            trace_special(world, int32_t(octet), true);
            return v;
        }
        int32_t row = MSG_RESERVED_REAL_ENCODING;
        if (octet & 0x80)
            row = MSG_MISENCODED;
        else if (octet >= 0x01 && octet <= 0x03)
            row = MSG_EXPECTED_MANTISSA_DIGITS;
        raise_through_or_go_on(world, row, nullptr);
        return 0.0;
    }
    RealContents r;
    try {
        read_contents(world, length, true, &r);
    } catch (...) {
        release_contents(world, &r);
        throw;
    }
    release_contents(world, &r);
    if (r.form == RC_ZERO)
        real_trace_text(world, "0", false);
    real_raise_errors(world, r.error, r.errors);
    // A finite number that the field's width would hold as an infinity is not taken.
    if ((r.form == RC_BINARY || r.form == RC_DECIMAL) && !real_finite_storable(r.value, c_size == 4 ? 4 : 8))
        raise_through(world, MSG_REAL_TOO_LARGE, nullptr);
    return r.value;
}

int32_t ber_real_decode(void*, VyrBerFieldRecord* field, int32_t length, int32_t constructed) {
    check_form(field->world, length, constructed);
    switch (field->type->kind) {
    case K_REAL: return ber_real_dec_binary(field, length);
    case K_REAL_DECIMAL: return ber_real_dec_decimal(field, length);
    default: return ber_real_dec_mixed(field, length);
    }
}

int32_t ber_real_dec_binary(VyrBerFieldRecord* field, int32_t length) {
    VyrGlobal* world = field->world;
    if (length < 0)
        return 0;
    double v = ber_real_contents_to_double(world, length, field->type->c_size);
    unsigned char* slot = field_address(field);
    real_store_local(world, slot, field->type->c_size == 4 ? 4 : 8, v);
    return length;
}

int32_t ber_real_dec_decimal(VyrBerFieldRecord* field, int32_t length) {
    VyrGlobal* world = field->world;
    if (length < 0)
        return 0;
    RealContents r;
    try {
        read_contents(world, length, false, &r);
        if (r.form == RC_ZERO)
            real_trace_text(world, "0", false);
        else if (r.form == RC_SPECIAL)
            trace_special(world, r.special, false);
        char* text = contents_text(world, r);
        store_pointer(static_cast<unsigned char*>(field->block) + field->offset, text);
    } catch (...) {
        release_contents(world, &r);
        throw;
    }
    release_contents(world, &r);
    real_raise_errors(world, r.error, r.errors);
    return length;
}

int32_t ber_real_dec_mixed(VyrBerFieldRecord* field, int32_t length) {
    VyrGlobal* world = field->world;
    if (length < 0)
        return 0;
    RealContents r;
    try {
        read_contents(world, length, false, &r);
    } catch (...) {
        release_contents(world, &r);
        throw;
    }
    if (r.form == RC_ZERO)
        real_trace_text(world, "0", false);
    else if (r.form == RC_SPECIAL)
        trace_special(world, r.special, false);
    try {
        real_raise_errors(world, r.error, r.errors);
        if (r.form == RC_BINARY && !real_finite_storable(r.value, 8))
            raise_through(world, MSG_REAL_TOO_LARGE, nullptr);
        unsigned char* record = field_address(field);
        const ct_type_entry* type = field->type;
        bool binary = r.form == RC_ZERO || r.form == RC_BINARY;
        store_uint_sized(world, record, type->aux_word, binary ? 0 : 1, MSG_INVALID_MIXED_REAL);
        if (binary)
            real_store_local(world, record + type->optional_count, 8, r.value);
        else
            store_pointer(record + type->optional_count, contents_text(world, r));
    } catch (...) {
        release_contents(world, &r);
        throw;
    }
    release_contents(world, &r);
    return length;
}

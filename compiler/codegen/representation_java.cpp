// The Java compiler's rules of the representation builder (model_rules.java_rules): the
// storage kinds of ValueInFile types, the warning for the types that the lean and micro
// Java run-times cannot handle (C0730W) and the 31-bit limit of size bounds under the
// time-optimized PER coders (C1303E). The C compiler never runs them.
#include <cstdint>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/model_rules.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/representation_internal.h"

namespace {

// Universal tags of the character strings whose 16-bit form is the UTF-8 storage kind:
// UTF8String, OID-IRI and RELATIVE-OID-IRI.
bool utf8_storage_tag(int32_t tag) {
    return tag == 12 || tag == 35 || tag == 36;
}

// The storage kind that replaces the ordinary kind of a ValueInFile type, or the kind
// itself when the form has none.
int32_t storage_kind(const build_request& r, int32_t kind) {
    switch (kind) {
    case GK_BIT_STRING_UNBOUNDED:
        return GK_STORED_BIT_STRING;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_PADDED:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
        return GK_STORED_OCTET_STRING;
    case GK_CHAR_STRING_PADDED:
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_CHAR_STRING_VARYING_LINKED:
    case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_UNBOUNDED_LINKED:
    case GK_CHAR_STRING_VARYING_DLINKED:
    case GK_CHAR_STRING_NULLTERM_DLINKED:
    case GK_CHAR_STRING_UNBOUNDED_DLINKED:
    case GK_CHAR_STRING_ONECHAR:
        return r.base->form == FORM_STRING ? GK_STORED_CHAR_STRING : kind;
    case GK_BMP_STRING:
        if (r.base->form != FORM_STRING) return kind;
        return utf8_storage_tag(r.base->payload[0].code) ? GK_STORED_UTF8_STRING : GK_STORED_BMP_STRING;
    case GK_OPEN_TYPE:
        return GK_STORED_OPEN_TYPE;
    case GK_OPEN_TYPE_DEFER:
        // A deferred component kept in outside storage, as an open type is.
        return GK_STORED_DEFERRED;
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
        return GK_STORED_SET_OF;
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return GK_STORED_SEQUENCE_OF;
    default:
        return kind; // a UniversalString held as 4-byte characters keeps its kind
    }
}

// The C0730W text of a type that the lean and micro Java run-times do not support, or
// none. `lean` for -lean (the UTF8String rule holds only there).
const char* unsupported_by_lean_java(const build_request& r, const gen_type* record, bool lean) {
    const type_node* base = r.base;
    if (record->kind == GK_CONTENTS_WRAPPER) return "BIT/OCTET STRING with Contents Constraint";
    for (type_node* external : {predefined_external_encoded, predefined_external_encoded_objhandle,
                                predefined_external_structure, predefined_external_structure_objhandle})
        if (external != nullptr && (base == external || base == resolve_type(external))) return "EXTERNAL";
    if (record->kind == GK_CHARACTER_STRING) return "CHARACTER STRING";
    if (record->kind == GK_EMBEDDED_PDV) return "EMBEDDED PDV";
    if (record->kind == GK_UNIVERSAL_STRING && base->form == FORM_STRING && base->payload[0].code == 28)
        return "UniversalString";
    if (record->kind == GK_REAL || record->kind == GK_REAL_DECIMAL || record->kind == GK_REAL_MIXED) return "REAL";
    if (lean && base->form == FORM_STRING && base->payload[0].code == 12 &&
        (r.info->explicit_directives[0] & r.info->directives[0] & DIR1_UNBOUNDED) != 0)
        return "UTF8String with UNBOUNDED directive";
    return nullptr;
}

// The forms whose SIZE bounds the time-optimized PER coders keep in 31 bits: BIT STRING,
// OCTET STRING, NumericString, PrintableString, IA5String, VisibleString,
// UniversalString, BMPString, SET OF and SEQUENCE OF.
bool size_limited_form(const type_node* base) {
    switch (base->form) {
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_SET_OF:
    case FORM_SEQUENCE_OF:
        return true;
    case FORM_STRING: {
        int32_t tag = base->payload[0].code;
        return tag == 18 || tag == 19 || tag == 22 || tag == 26 || tag == 28 || tag == 30;
    }
    default:
        return false;
    }
}

// Whether the magnitude of the number needs more than 31 bits.
bool beyond_31_bits(const num_value* n) {
    return n->overflow != 0 || n->limbs[3] != 0 || n->limbs[2] != 0 || n->limbs[1] >= 0x8000;
}

// C1303E for each finite bound of the outermost size range that needs more than 31 bits.
void check_size_bounds(const build_request& r) {
    range_cell* sizes = r.info->root_sizes != nullptr ? r.info->root_sizes : r.info->full_sizes;
    if (sizes == nullptr || range_is_marker(sizes)) return;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(sizes, &low, &high);
    if (low != nullptr && (marks & RANGE_LOWER_MIN) == 0 && beyond_31_bits(low))
        report_error(ERROR_PLAIN, 0, builder_line(), msg::C1303E, "lower", num_to_text(low));
    if (high != nullptr && (marks & RANGE_UPPER_MAX) == 0 && beyond_31_bits(high))
        report_error(ERROR_PLAIN, 0, builder_line(), msg::C1303E, "upper", num_to_text(high));
}

} // namespace

void apply_java_representation_rules(build_request& r, gen_type* record) {
    if (!model_rules.java_rules || r.base == nullptr || record == nullptr) return;
    bool lean = flag_on(flag::lean);
    if (lean || flag_on(flag::microedition)) {
        const char* text = unsupported_by_lean_java(r, record, lean);
        if (text != nullptr) report_warning(0, builder_line(), msg::C0730W, text);
    }
    if (flag_on(flag::toed) && (flag_on(flag::per) || flag_on(flag::uper)) && size_limited_form(r.base))
        check_size_bounds(r);
    if ((r.info->directives[1] & DIR2_NUMBERED) != 0 && record->kind != GK_CONTENTS_WRAPPER)
        record->kind = storage_kind(r, record->kind);
}

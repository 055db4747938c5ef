// The kind tables of the naming pass: which kinds are compound or need a name of their
// own, the base words and counters of generated type names, and the kind words used as
// scope names and context prefixes.
#include "compiler/naming/naming_kinds.h"

#include <string>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/naming/naming_state.h"

namespace {

// Whether the kind lies in one of the inclusive ranges.
bool in(int32_t kind, std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    for (const auto& r : ranges)
        if (kind >= r.first && kind <= r.second) return true;
    return false;
}

} // namespace

bool kind_is_compound(const gen_type* type) {
    int32_t kind = storage_kind_stand_in(type->kind);
    if (in(kind, {{3, 4}, {11, 21}, {23, 23}, {25, 28}, {31, 49}, {53, 54}, {56, 57}, {62, 63}, {74, 77}}))
        return true;
    if (in(kind, {{0, 2}, {5, 8}, {10, 10}, {22, 22}, {24, 24}, {29, 30}, {50, 51}, {55, 55}, {58, 61}, {64, 65},
                  {68, 68}, {78, 78}}))
        return false;
    report_error(ERROR_FATAL, 0, 0, "%s", msg::C0113S);
    return false;
}

bool kind_needs_name(const gen_type* type) {
    int32_t kind = storage_kind_stand_in(type->kind);
    if (in(kind, {{0, 2}, {5, 5}, {7, 8}, {10, 10}, {22, 22}, {24, 24}, {29, 30}, {50, 51}, {55, 55}, {59, 61},
                  {64, 65}, {68, 68}, {78, 78}}))
        return false;
    if (in(kind, {{15, 15}, {18, 18}, {27, 27}, {31, 48}, {76, 77}})) return true;
    if (in(kind, {{3, 4}, {6, 6}, {11, 14}, {16, 17}, {19, 21}, {23, 23}, {25, 26}, {28, 28}, {49, 49}, {53, 54},
                  {56, 58}, {62, 63}, {74, 75}})) {
        if (type->by_pointer != 0) return true;
        if (type->info != nullptr && (type->info->directives[0] & DIR1_POINTER) != 0) return true;
        return kind_is_list(kind) && type->element_struct != nullptr;
    }
    report_error(ERROR_FATAL, 0, 0, "%s", msg::C0114S);
    return false;
}

name_group name_group_of(int32_t kind) {
    kind = storage_kind_stand_in(kind);
    if (in(kind, {{3, 4}, {33, 34}, {40, 41}})) return {"_bit", COUNTER_BIT};
    if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) return {"_enum", COUNTER_ENUM};
    if (kind == GK_SET) return {"_set", COUNTER_SET};
    if (kind == GK_SEQUENCE || kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING ||
        kind == GK_CONTENTS_WRAPPER)
        return {"_seq", COUNTER_SEQ};
    if (kind == GK_CHOICE) return {"_choice", COUNTER_CHOICE};
    if (in(kind, {{14, 16}, {47, 47}, {76, 76}})) return {"_setof", COUNTER_SETOF};
    if (in(kind, {{17, 19}, {48, 48}, {77, 77}})) return {"_seqof", COUNTER_SEQOF};
    if (in(kind, {{20, 21}, {31, 32}, {38, 39}})) return {"_octet", COUNTER_OCTET};
    if (in(kind, {{23, 23}, {25, 25}, {35, 37}, {42, 44}, {53, 54}})) return {"_char", COUNTER_CHAR};
    if (in(kind, {{26, 28}})) return {"_objid", COUNTER_OBJID};
    if (kind == GK_ANY_LINKED || kind == GK_ANY_DLINKED) return {"_any", COUNTER_ANY};
    if (kind == GK_CLASS) return {"_class", COUNTER_CLASS};
    return {"_struct", COUNTER_STRUCT};
}

const char* kind_word(const gen_type* type, bool restricted) {
    bool helper = flag_on(flag::helperNames);
    int32_t kind = storage_kind_stand_in(type->kind);
    if (kind == GK_CHOICE) return "choice";
    if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) return helper ? "enum" : "enumerated";
    if (kind == GK_SET) return "set";
    if (kind == GK_SEQUENCE || kind == GK_CONTENTS_WRAPPER) return helper ? "seq" : "sequence";
    if (in(kind, {{14, 16}, {47, 47}, {76, 76}})) return helper ? "setof" : "setOf";
    if (in(kind, {{17, 19}, {48, 48}, {77, 77}})) return helper ? "seqof" : "seqOf";
    bool has_functions = type->info != nullptr && type->info->user_constraints != nullptr;
    if (restricted && !has_functions) return nullptr;
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || kind == GK_HUGE_INTEGER) return "integer";
    if (in(kind, {{1, 4}, {33, 34}, {40, 41}})) return "bitString";
    if (kind == GK_NULL) return "null";
    if (kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED) return "real";
    if (kind == GK_BOOLEAN) return "boolean";
    if (kind == GK_ANY || kind == GK_ANY_LINKED || kind == GK_ANY_DLINKED) return "any";
    if (in(kind, {{20, 21}, {31, 32}, {38, 39}, {68, 68}})) return "octetString";
    if (in(kind, {{22, 25}, {29, 30}, {35, 37}, {42, 44}, {53, 54}, {61, 61}, {78, 78}})) return "char";
    if (in(kind, {{26, 28}, {63, 63}})) return "objectID";
    if (kind == GK_TYPE_FIELD_SETTING) return "typeType";
    if (kind == GK_OPEN_TYPE || kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE)
        return "openType";
    if (kind == GK_EMBEDDED_PDV) return "embeddedPDV";
    if (kind == GK_CHARACTER_STRING) return "unrestrictedChar";
    if (kind == GK_RELATIVE_OID_ENCODED) return "relativeOID";
    return "type";
}

bool kind_has_structure_info(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || kind == GK_CLASS ||
           kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING || kind == GK_CONTENTS_WRAPPER;
}

bool kind_has_named_items(const gen_type* type) {
    int32_t kind = type->kind;
    bool named_kind = in(kind, {{0, 4}, {6, 6}, {33, 34}, {40, 41}, {55, 55}, {58, 58}});
    if (!named_kind || type->detail == nullptr) return false;
    return static_cast<const named_item_table*>(type->detail)->marker == -1;
}

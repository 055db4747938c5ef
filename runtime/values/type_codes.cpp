// The API's classification of types (VyrIaTypeCode) and the kind predicates of the value/type
// API: pointer forms, linked forms, editing groups, constraint presence.
#include "runtime/values/type_queries.h"

namespace {

// The names of the type codes, by code.
const char* const TYPE_CODE_NAMES[IA_TYPE_CODE_COUNT] = {
    "Unknown type",      "ANY",               "BIT STRING",       "BMPString",
    "BOOLEAN",           "CHARACTER STRING",  "CHOICE",           "CLASS",
    "DATE",              "DATE-TIME",         "DURATION",         "EMBEDDED PDV",
    "ENUMERATED",        "EXTERNAL",          "GeneralizedTime",  "GeneralString",
    "GraphicString",     "IA5String",         "INSTANCE OF",      "INTEGER",
    "NULL",              "NumericString",     "ObjectDescriptor", "OBJECT IDENTIFIER",
    "OCTET STRING",      "OID-IRI",           "ABSTRACT-SYNTAX.&Type", "PrintableString",
    "REAL",              "RELATIVE-OID",      "RELATIVE-OID-IRI", "SEQUENCE",
    "SEQUENCE OF",       "SET",               "SET OF",           "TeletexString",
    "TIME",              "TIME-OF-DAY",       "UniversalString",  "UTCTime",
    "UTF8String",        "VideotexString",    "VisibleString",    "Arbitrary type",
};

// The type code of each kind whose code does not depend on a tag; 0 for the character-string
// and TIME kinds (classified by tag) and for kinds without a code.
constexpr uint32_t code_of_kind(uint32_t kind) {
    switch (kind) {
    case K_ANY_INLINE: case K_ANY_POINTER: case K_ANY_LINKED: case K_ANY_DLINKED: return IA_ANY;
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE:
        return IA_BIT_STRING;
    case K_BMP_STRING: return IA_BMP_STRING;
    case K_BOOLEAN: return IA_BOOLEAN;
    case K_CHARACTER_STRING: return IA_CHARACTER_STRING;
    case K_CHOICE: return IA_CHOICE;
    case K_CLASS: return IA_CLASS;
    case K_EMBEDDED_PDV: return IA_EMBEDDED_PDV;
    case K_ENUMERATED: case K_ENUMERATED_UNSIGNED: return IA_ENUMERATED;
    case K_GENERALIZED_TIME: return IA_GENERALIZED_TIME;
    case K_INTEGER: case K_INTEGER_UNSIGNED: case K_HUGE_INTEGER: return IA_INTEGER;
    case K_NULL: return IA_NULL;
    case K_OID_ARCS:
    case K_OID_LINKED:
    case K_OID_ARCS_POINTER:
    case K_OID_ENCODED:
        return IA_OBJECT_IDENTIFIER;
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_OCTET_STRING_ARRAY:
        return IA_OCTET_STRING;
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: return IA_OPEN_TYPE;
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED: return IA_REAL;
    case K_RELATIVE_OID_ENCODED: return IA_RELATIVE_OID;
    case K_SEQUENCE: return IA_SEQUENCE;
    case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED:
    case K_SEQUENCE_OF_POINTER:
    case K_SEQUENCE_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        return IA_SEQUENCE_OF;
    case K_SET: return IA_SET;
    case K_SET_OF_INLINE:
    case K_SET_OF_LINKED:
    case K_SET_OF_POINTER:
    case K_SET_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
        return IA_SET_OF;
    case K_UNIVERSAL_STRING: return IA_UNIVERSAL_STRING;
    case K_UTC_TIME: return IA_UTC_TIME;
    case K_TYPE_FIELD_SETTING: return IA_ARBITRARY_TYPE;
    default: return IA_UNKNOWN_TYPE;
    }
}

// True for the character-string kinds, whose code follows their universal tag.
constexpr bool character_string_kind(uint32_t kind) {
    return (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER) ||
           (kind >= K_CHAR_STRING_LINKED_INLINE && kind <= K_CHAR_STRING_LINKED_POINTER) ||
           (kind >= K_CHAR_STRING_DLINKED_INLINE && kind <= K_CHAR_STRING_DLINKED_POINTER);
}

// The type code of a character-string kind with universal tag `tag`; 0 for other tags.
constexpr uint32_t character_string_code(uint32_t tag) {
    switch (tag) {
    case 7: return IA_OBJECT_DESCRIPTOR;
    case 12: return IA_UTF8_STRING;
    case 18: return IA_NUMERIC_STRING;
    case 19: return IA_PRINTABLE_STRING;
    case 20: return IA_TELETEX_STRING;
    case 21: return IA_VIDEOTEX_STRING;
    case 22: return IA_IA5_STRING;
    case 23: return IA_UTC_TIME;
    case 24: return IA_GENERALIZED_TIME;
    case 25: return IA_GRAPHIC_STRING;
    case 26: return IA_VISIBLE_STRING;
    case 27: return IA_GENERAL_STRING;
    case 35: return IA_OID_IRI;
    case 36: return IA_RELATIVE_OID_IRI;
    default: return IA_UNKNOWN_TYPE;
    }
}

// The type code of a TIME kind (78) with universal tag `tag`; 0 for other tags.
constexpr uint32_t time_code(uint32_t tag) {
    switch (tag) {
    case 14: return IA_TIME;
    case 31: return IA_DATE;
    case 32: return IA_TIME_OF_DAY;
    case 33: return IA_DATE_TIME;
    case 34: return IA_DURATION;
    default: return IA_UNKNOWN_TYPE;
    }
}

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

}  // namespace

uint32_t vyrIaGetAsn1Type(VyrGlobal* world, const void* handle) {
    const ct_type_entry* type = entry(handle);
    // A contents-constrained type is classified by its encoded form; a chain of them is
    // followed at most as many steps as the table has types.
    const control_table* table = world ? world->controlTable : nullptr;
    for (uint32_t steps = 0; type && type->kind == K_CONTENTS_CONSTRAINED; ++steps) {
        if (!table || steps > table->type_count || !table->field_table)
            return IA_UNKNOWN_TYPE;
        uint16_t index = table->field_table[type->first_index].type_index;
        type = index < table->type_count ? &table->type_table[index] : nullptr;
    }
    if (!type)
        return IA_UNKNOWN_TYPE;
    if (character_string_kind(type->kind))
        return character_string_code(type->kind_datum);
    if (type->kind == K_TIME)
        return time_code(type->kind_datum);
    return code_of_kind(type->kind);
}

const char* vyrIaTypeCodeName(uint32_t code) {
    return TYPE_CODE_NAMES[code < IA_TYPE_CODE_COUNT ? code : IA_UNKNOWN_TYPE];
}

bool vyrIaIsContainingType(VyrGlobal*, const void* type) {
    return type && entry(type)->kind == K_CONTENTS_CONSTRAINED;
}

bool vyrIaIsPointerValue(VyrGlobal*, const void* handle) {
    if (!handle)
        return false;
    const ct_type_entry* type = entry(handle);
    uint32_t kind = type->kind;
    return (type->type_flags & TF_POINTER) || kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED ||
           kind == K_OID_LINKED ||
           (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_CHAR_STRING_DLINKED_POINTER) ||
           kind == K_SET_OF_DLINKED || kind == K_SEQUENCE_OF_DLINKED;
}

bool iaapi_type_by_pointer(VyrGlobal*, const void* type) {
    return type && (entry(type)->type_flags & TF_POINTER);
}

bool vyrIaIsLinkedList(VyrGlobal*, const void* type) {
    if (!type)
        return false;
    uint32_t kind = entry(type)->kind;
    return kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED || kind == K_OID_LINKED ||
           (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_CHAR_STRING_LINKED_POINTER) ||
           kind == K_ANY_LINKED;
}

uint32_t vyrIaKindGroup(VyrGlobal*, const void* type) {
    if (!type)
        return K_SKIPPED;
    uint32_t kind = entry(type)->kind;
    switch (kind) {
    case K_INTEGER:
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_NULL:
    case K_ENUMERATED:
    case K_REAL:
    case K_BOOLEAN:
    case K_SET:
    case K_CHOICE:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS:
    case K_OID_ARCS_POINTER:
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED:
    case K_HUGE_INTEGER:
    case K_OID_ENCODED:
    case K_OCTET_STRING_ARRAY:
    case K_RELATIVE_OID_ENCODED:
    case K_CONTENTS_CONSTRAINED:
        return kind;
    case K_ANY_INLINE: case K_ANY_POINTER: return 10;
    case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING: return 12;
    case K_SET_OF_INLINE:
    case K_SET_OF_LINKED:
    case K_SET_OF_POINTER:
    case K_SET_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
        return 16;
    case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED:
    case K_SEQUENCE_OF_POINTER:
    case K_SEQUENCE_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        return 19;
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: return 51;
    default: return K_SKIPPED;
    }
}

bool iaapi_has_constraints(VyrGlobal*, const void* handle) {
    if (!handle)
        return false;
    const ct_type_entry* type = entry(handle);
    if (type->kind == K_CONTENTS_CONSTRAINED)
        return type->count >= 2 || type->aux_word == 0;
    return (type->type_flags & TF_CONSTRAINT_RUN) != 0;
}

bool iaapi_character_string_code(uint32_t code) {
    switch (code) {
    case IA_BMP_STRING: case IA_GENERAL_STRING: case IA_GRAPHIC_STRING: case IA_IA5_STRING:
    case IA_NUMERIC_STRING: case IA_OBJECT_DESCRIPTOR: case IA_PRINTABLE_STRING: case IA_TELETEX_STRING:
    case IA_UNIVERSAL_STRING: case IA_UTF8_STRING: case IA_VIDEOTEX_STRING: case IA_VISIBLE_STRING:
        return true;
    default:
        return false;
    }
}

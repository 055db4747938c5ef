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
    case 9: case 10: case 45: case 46: return IA_ANY;
    case 1: case 2: case 3: case 4: case 33: case 34: case 40: case 41: return IA_BIT_STRING;
    case 53: return IA_BMP_STRING;
    case 8: return IA_BOOLEAN;
    case 57: return IA_CHARACTER_STRING;
    case 13: return IA_CHOICE;
    case 49: return IA_CLASS;
    case 56: return IA_EMBEDDED_PDV;
    case 6: case 58: return IA_ENUMERATED;
    case 30: return IA_GENERALIZED_TIME;
    case 0: case 55: case 62: return IA_INTEGER;
    case 5: return IA_NULL;
    case 26: case 27: case 28: case 63: return IA_OBJECT_IDENTIFIER;
    case 20: case 21: case 31: case 32: case 38: case 39: case 68: return IA_OCTET_STRING;
    case 51: case 64: case 65: return IA_OPEN_TYPE;
    case 7: case 59: case 60: return IA_REAL;
    case 74: return IA_RELATIVE_OID;
    case 12: return IA_SEQUENCE;
    case 17: case 18: case 19: case 48: case 77: return IA_SEQUENCE_OF;
    case 11: return IA_SET;
    case 14: case 15: case 16: case 47: case 76: return IA_SET_OF;
    case 54: return IA_UNIVERSAL_STRING;
    case 29: return IA_UTC_TIME;
    case 50: return IA_ARBITRARY_TYPE;
    default: return IA_UNKNOWN_TYPE;
    }
}

// True for the character-string kinds, whose code follows their universal tag.
constexpr bool character_string_kind(uint32_t kind) {
    return (kind >= 22 && kind <= 25) || (kind >= 35 && kind <= 37) || (kind >= 42 && kind <= 44);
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
    return (type->type_flags & TF_POINTER) || kind == 15 || kind == 18 || kind == 27 ||
           (kind >= 31 && kind <= 44) || kind == 47 || kind == 48;
}

bool iaapi_type_by_pointer(VyrGlobal*, const void* type) {
    return type && (entry(type)->type_flags & TF_POINTER);
}

bool vyrIaIsLinkedList(VyrGlobal*, const void* type) {
    if (!type)
        return false;
    uint32_t kind = entry(type)->kind;
    return kind == 15 || kind == 18 || kind == 27 || (kind >= 31 && kind <= 37) || kind == 45;
}

uint32_t vyrIaKindGroup(VyrGlobal*, const void* type) {
    if (!type)
        return K_SKIPPED;
    uint32_t kind = entry(type)->kind;
    switch (kind) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 11: case 13: case 20: case 21: case 22: case 23: case 24: case 25: case 26:
    case 28: case 29: case 30: case 53: case 54: case 55: case 58: case 59: case 60:
    case 62: case 63: case 68: case 74: case 75:
        return kind;
    case 9: case 10: return 10;
    case 12: case 56: case 57: return 12;
    case 14: case 15: case 16: case 47: case 76: return 16;
    case 17: case 18: case 19: case 48: case 77: return 19;
    case 51: case 64: case 65: return 51;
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

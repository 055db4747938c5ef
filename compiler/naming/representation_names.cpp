// Fills the slots of the fixed C representation names once per compilation. The words
// are constants; only the slots of the -helperNames table change with the options.
#include "compiler/naming/representation_names.h"

#include "compiler/basic/option_queries.h"

const char* representation_names[REPR_NAME_COUNT];

namespace {

struct fixed_word {
    repr_slot slot;
    const char* word;
};
struct switched_word {
    repr_slot slot;
    const char* with_helper_names;
    const char* without; // none: the slot stays unset
};

// The fixed words, by group, in the order in which they are set.
const fixed_word fixed_words[] = {
    // Structure fields and base types.
    {REPR_LENGTH, "length"},
    {REPR_VALUE, "value"},
    {REPR_BOOLEAN_TYPE, "vyrBoolean"},
    {REPR_BOOLEAN_NAME, "Boolean"},
    {REPR_NULL_TYPE, "Nulltype"},
    {REPR_SEGMENT, "Segment"},
    {REPR_CHOICE_FIELD, "choice"},
    {REPR_UNION_FIELD, "u"},
    {REPR_BIT_MASK, "bit_mask"},
    {REPR_COUNT, "count"},
    {REPR_NEXT, "next"},
    {REPR_PREV, "prev"},
    {REPR_HEAD, "head"},
    {REPR_TAIL, "tail"},
    {REPR_UNKNOWN_ENUMERATOR, "vyr-unknown-enumerator"},
    {REPR_PLUS_INFINITY, "VYR_PLUS_INFINITY"},
    {REPR_MINUS_INFINITY, "VYR_MINUS_INFINITY"},
    {REPR_NOT_A_NUMBER, "VYR_NOT_A_NUMBER"},
    {REPR_TYPE_FIELD, "type"},
    {REPR_BUF, "VyrBuf"},
    {REPR_BUF_EXTENDED, "VyrBufExtended"},
    // EXTERNAL.
    {REPR_EXTERNAL, "External"},
    {REPR_EXTERNAL_TAG, "_External"},
    {REPR_EXTERNAL_OBJHANDLE_TAG, "_ExternalObjHandle"},
    {REPR_EXTERNAL_OBJHANDLE, "ExternalObjHandle"},
    {REPR_DIRECT_REFERENCE, "direct-reference"},
    {REPR_INDIRECT_REFERENCE, "indirect-reference"},
    {REPR_DATA_VALUE_DESCRIPTOR, "data-value-descriptor"},
    {REPR_DATA_VALUE_DESCRIPTOR2, "data-value-descriptor"},
    {REPR_SINGLE_ASN1_TYPE, "single-ASN1-type"},
    {REPR_OCTET_ALIGNED, "octet-aligned"},
    {REPR_ARBITRARY, "arbitrary"},
    {REPR_ENCODING, "encoding"},
    {REPR_EXTERNAL_OCTET_ALIGNED, "External_octet_aligned"},
    {REPR_EXTERNAL_ARBITRARY, "External_arbitrary"},
    {REPR_EXTERNAL1994, "External1994"},
    {REPR_EXTERNAL1994_TAG, "_External1994"},
    {REPR_EXTERNAL1994_OBJHANDLE, "External1994ObjHandle"},
    {REPR_EXTERNAL1994_OBJHANDLE_TAG, "_External1994ObjHandle"},
    // EMBEDDED PDV.
    {REPR_EMBEDDED_PDV, "EmbeddedPDV"},
    {REPR_EMBEDDED_PDV_TAG, "_EmbeddedPDV"},
    {REPR_EMBEDDED_PDV_OBJHANDLE_TAG, "_EmbeddedPDVObjHandle"},
    {REPR_EMBEDDED_PDV_OBJHANDLE, "EmbeddedPDVObjHandle"},
    {REPR_EMBEDDED_PDV_SYNTAXES, "EmbeddedPDV_syntaxes"},
    {REPR_EMBEDDED_PDV_NEGOTIATION, "EmbeddedPDV_negotiation"},
    {REPR_EMBEDDED_PDV_ENCODED, "EmbeddedPDV_encoded"},
    {REPR_EMBEDDED_PDV_IDENTIFICATION, "EmbeddedPDV_identification"},
    {REPR_EMBEDDED_PDV_DATA_VALUE, "EmbeddedPDV_data_value"},
    {REPR_IDENTIFICATION, "identification"},
    {REPR_SYNTAXES, "syntaxes"},
    {REPR_ABSTRACT, "abstract"},
    {REPR_TRANSFER, "transfer"},
    {REPR_SYNTAX, "syntax"},
    {REPR_PRESENTATION_CONTEXT_ID, "presentation-context-id"},
    {REPR_CONTEXT_NEGOTIATION, "context-negotiation"},
    {REPR_TRANSFER_SYNTAX, "transfer-syntax"},
    {REPR_FIXED, "fixed"},
    {REPR_DATA_VALUE, "data-value"},
    {REPR_NOTATION, "notation"},
    {REPR_PDV_ENCODED, "encoded"},
    // CHARACTER STRING.
    {REPR_UNRESTRICTED_CHAR, "UnrestrictedChar"},
    {REPR_UNRESTRICTED_CHAR_TAG, "_UnrestrictedChar"},
    {REPR_UNRESTRICTED_CHAR_OBJHANDLE, "UnrestrictedCharObjHandle"},
    {REPR_UNRESTRICTED_CHAR_OBJHANDLE_TAG, "_UnrestrictedCharObjHandle"},
    {REPR_UNRESTRICTED_CHAR_SYNTAXES, "UnrestrictedChar_syntaxes"},
    {REPR_UNRESTRICTED_CHAR_NEGOTIATION, "UnrestrictedChar_negotiation"},
    {REPR_UNRESTRICTED_CHAR_ENCODED, "UnrestrictedChar_encoded"},
    {REPR_UNRESTRICTED_CHAR_IDENTIFICATION, "UnrestrictedChar_identification"},
    {REPR_UNRESTRICTED_CHAR_STRING_VALUE, "UnrestrictedChar_string_value"},
    {REPR_STRING_VALUE, "string-value"},
    // Time types.
    {REPR_GENERALIZED_TIME, "GeneralizedTime"},
    {REPR_UTC_TIME, "UTCTime"},
    {REPR_YEAR, "year"},
    {REPR_MONTH, "month"},
    {REPR_DAY, "day"},
    {REPR_HOUR, "hour"},
    {REPR_MINUTE, "minute"},
    {REPR_SECOND, "second"},
    {REPR_MILLISEC, "millisec"},
    {REPR_MINDIFF, "mindiff"},
    {REPR_UTC, "utc"},
    // Open types.
    {REPR_OPEN_TYPE, "OpenType"},
    {REPR_PDU_NUM, "pduNum"},
    {REPR_OPEN_ENCODED, "encoded"},
    {REPR_OPEN_DECODED, "decoded"},
    {REPR_OPENTYPE_HAS_USERFIELD, "VYR_OPENTYPE_HAS_USERFIELD"},
    {REPR_OPEN_TYPE_EXTENDED, "OpenTypeExtended"},
    {REPR_USER_FIELD, "userField"},
    {REPR_BYTE_OFFSET, "byteOffset"},
    {REPR_BIT_OFFSET, "bitOffset"},
    {REPR_RESIDUAL_BITS, "residualBits"},
    // Information object sets.
    {REPR_OBJECT_SET_ENTRY, "ObjectSetEntry"},
    {REPR_OBJECT, "object"},
    {REPR_OSET_INFO, "_vyr_OSet_info"},
    {REPR_OBJECT_NAME, "object_name"},
    {REPR_XOSET_INFO_ENTRY, "XOSetInfoEntry"},
    {REPR_OSET, "oset"},
    {REPR_XOSET, "xoset"},
    {REPR_FLAGS, "flags"},
    {REPR_CMP_OBJ, "pCmpObj"},
    {REPR_XOSET_INFO, "_vyr_XOSet_info"},
    {REPR_XAPI_ENTRIES, "_vyr_xapi_entries"},
    {REPR_TYPEINFO, "_vyr_typeinfo"},
    // Permitted-alphabet tables.
    {REPR_IA5_CHARS, "vyr_IA5STRINGCHARS"},
    {REPR_NUMERIC_CHARS, "vyr_NUMSTRINGCHARS"},
    {REPR_PRINTABLE_CHARS, "vyr_PRISTRINGCHARS"},
    {REPR_VISIBLE_CHARS, "vyr_VISSTRINGCHARS"},
    // Useful classes.
    {REPR_TYPE_IDENTIFIER, "TYPE-IDENTIFIER"},
    {REPR_CLASS_ID, "&id"},
    {REPR_CLASS_TYPE, "&Type"},
    {REPR_ABSTRACT_SYNTAX, "ABSTRACT-SYNTAX"},
    {REPR_CLASS_PROPERTY, "&property"},
    {REPR_HANDLES_INVALID_ENCODINGS, "handles-invalid-encodings"},
    {REPR_TYPE_ID, "type-id"},
    // REAL.
    {REPR_MANTISSA, "mantissa"},
    {REPR_BASE, "base"},
    {REPR_EXPONENT, "exponent"},
    {REPR_MIXED_REAL, "MixedReal"},
    {REPR_MIXED_REAL_KIND, "MixedReal_kind"},
    {REPR_REAL_BINARY, "VYR_BINARY"},
    {REPR_REAL_DECIMAL, "VYR_DECIMAL"},
    {REPR_KIND, "kind"},
    {REPR_BASE2, "base2"},
    {REPR_BASE10, "base10"},
    // Extensions.
    {REPR_EXTENSIONS, "vyrExtensions"},
    {REPR_EXT_ALTERNATIVE, "vyrExtAlternative"},
    {REPR_EXTENSION_TAG, "_vyrExtension"},
    {REPR_ALT_EXTENSION_TAG, "_vyrAltExtension"},
    {REPR_EXT_LIST_TAG, "_vyrExtList"},
    {REPR_UNKNOWN_ALT, "vyrUnknownAlt"},
    {REPR_UNKNOWN_EXT, "vyrUnknownExt"},
    // Integer type macros.
    {REPR_UINT16, "VYR_UINT16"},
    {REPR_INT32, "VYR_INT32"},
    {REPR_UINT32, "VYR_UINT32"},
    {REPR_INT64, "VYR_INT64"},
    {REPR_UINT64, "VYR_UINT64"},
    // Suffixes of derived names.
    {REPR_SUFFIX_DEFAULT, "_default"},
    {REPR_SUFFIX_CHOSEN, "_chosen"},
    {REPR_SUFFIX_PRESENT, "_present"},
    {REPR_SUFFIX_BYTE, "_byte"},
    {REPR_SUFFIX_PRESENT_BYTE, "_present_byte"},
    {REPR_SUFFIX_BIT, "_bit"},
    {REPR_SUFFIX_ENUM, "_enum"},
    {REPR_SUFFIX_OCTET, "_octet"},
    {REPR_SUFFIX_CHAR, "_char"},
    {REPR_SUFFIX_SETOF, "_setof"},
    {REPR_SUFFIX_SEQOF, "_seqof"},
    {REPR_SUFFIX_OBJID, "_objid"},
    {REPR_SUFFIX_RELOID, "_reloid"},
    {REPR_SUFFIX_ANY, "_any"},
    {REPR_SUFFIX_SET, "_set"},
    {REPR_SUFFIX_SEQ, "_seq"},
    {REPR_SUFFIX_CHOICE, "_choice"},
    {REPR_SUFFIX_CLASS, "_class"},
    {REPR_SUFFIX_STRUCT, "_struct"},
    {REPR_SUFFIX_UNION, "_union"},
    // Kind words.
    {REPR_KIND_ANY, "any"},
    {REPR_KIND_ANY_DEFINED_BY, "anyDefBy"},
    {REPR_KIND_BOOLEAN, "boolean"},
    {REPR_KIND_NULL, "null"},
    {REPR_KIND_CHOICE, "choice"},
    {REPR_KIND_OBJECT_ID, "objectID"},
    {REPR_KIND_RELATIVE_OID, "relativeOID"},
    {REPR_KIND_EXTERNAL, "external"},
    {REPR_KIND_EMBEDDED_PDV, "embeddedPDV"},
    {REPR_KIND_UNRESTRICTED_CHAR, "unrestrictedChar"},
    {REPR_KIND_INTEGER, "integer"},
    {REPR_KIND_BIT_STRING, "bitString"},
    {REPR_KIND_OCTET_STRING, "octetString"},
    {REPR_KIND_SET, "set"},
    {REPR_KIND_SELECTION, "selection"},
    {REPR_KIND_REAL, "real"},
    {REPR_KIND_CLASS, "class"},
    {REPR_KIND_OPEN_TYPE, "openType"},
    {REPR_KIND_TYPE_TYPE, "typeType"},
    {REPR_KIND_UNKNOWN, "unknown"},
    {REPR_KIND_BAD_TYPE, "badType"},
    // Other words.
    {REPR_PDU_SUFFIX, "_PDU"},
    {REPR_SID, "SID"},
    {REPR_SMALL, "small"},
    {REPR_FLOOR, "floor"},
    {REPR_SEND, "send"},
    {REPR_INTERFACE, "interface"},
};

// The slots whose spelling -helperNames switches: {slot, with, without} (none: not set).
const switched_word switched_words[] = {
    {REPR_ANY_TAG, "_Any", "_Any"},
    {REPR_ANY, "_Any", "Any"},
    {REPR_OID_TAG, "_OID", "_ObjectID"},
    {REPR_OID, "_OID", "ObjectID"},
    {REPR_RELOID_TAG, "_RelOID", "_VyrRelativeOID"},
    {REPR_RELOID, "_RelOID", "VyrRelativeOID"},
    {REPR_HELPER_BIT_STRING, "_BitStr", nullptr},
    {REPR_HELPER_OCTET_STRING, "_OctStr", nullptr},
    {REPR_HELPER_CHAR_STRING, "_CharStr", nullptr},
    {REPR_HELPER_UNBOUNDED_CHAR_STRING, "_UnbCharStr", nullptr},
    {REPR_HELPER_BMP_STRING, "_BmpStr", nullptr},
    {REPR_HELPER_UNIVERSAL_STRING, "_UnivStr", nullptr},
    {REPR_HELPER_UTF8_STRING, "_UTF8Str", nullptr},
    {REPR_HELPER_HUGE_INTEGER, "_HugeInt", nullptr},
    {REPR_KIND_SEQUENCE, "seq", "sequence"},
    {REPR_KIND_SEQUENCE_OF, "seqof", "seqOf"},
    {REPR_KIND_SET_OF, "setof", "setOf"},
    {REPR_KIND_ENUMERATED, "enum", "enumerated"},
};

} // namespace

void representation_names_init() {
    for (const char*& slot : representation_names) slot = nullptr;
    bool helper_names = helper_names_in_force();
    for (const switched_word& w : switched_words)
        representation_names[w.slot] = helper_names ? w.with_helper_names : w.without;
    for (const fixed_word& w : fixed_words) representation_names[w.slot] = w.word;
}

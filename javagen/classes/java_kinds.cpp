// The Java generators' table by generated type kind, and the string classes.
#include "javagen/classes/java_kinds.h"

// The rows by kind. The compiler's generated model uses kind 78 for the TIME types,
// which take the class of their string code. Kinds 85-93 are the storage kinds of
// ValueInFile types; 84 is a type left out of the generated code, which gets no class.
// clang-format off
const java_kind_row java_kinds[JAVA_KIND_COUNT] = {
    /*  0 */ {0, "c_int", "INTEGER", "INTEGER", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_PRIMITIVE | KIND_NAMED_ITEMS, "long"},
    /*  1 */ {1, "c_pad_bit", "BitString", "BitString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS, nullptr},
    /*  2 */ {2, "c_big_pad_bit", "BitString", "BitString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS, nullptr},
    /*  3 */ {3, "c_unbnd_bit", "BitString", "BitString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS, nullptr},
    /*  4 */ {4, "c_vary_bit", "BitString", "BitString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS, nullptr},
    /*  5 */ {5, "c_null", "Null", "Null", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, 0, nullptr},
    /*  6 */ {6, "c_enum", "Enumerated", "Enumerated", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS | KIND_ENUMERATED, nullptr},
    /*  7 */ {7, "c_real", "Real", "Real", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_PRIMITIVE, "double"},
    /*  8 */ {8, "c_bool", "BOOLEAN", "BOOLEAN", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_PRIMITIVE, "boolean"},
    /*  9 */ {9, "c_vary_any", "OpenType", "OpenType", BASE_FIXED, WRITE_NOTHING, WRITE_NOTHING, KIND_OPEN_TYPE, nullptr},
    /* 10 */ {10, "c_unbnd_any", "OpenType", "OpenType", BASE_FIXED, WRITE_NOTHING, WRITE_NOTHING, KIND_OPEN_TYPE, nullptr},
    /* 11 */ {11, "c_set", "Set", "Set", BASE_FIXED, WRITE_STRUCTURE, WRITE_STRUCTURE, KIND_STRUCTURE, nullptr},
    /* 12 */ {12, "c_seq", "Sequence", "Sequence", BASE_FIXED, WRITE_STRUCTURE, WRITE_STRUCTURE, KIND_STRUCTURE, nullptr},
    /* 13 */ {13, "c_choice", "Choice", "Choice", BASE_FIXED, WRITE_CHOICE, WRITE_CHOICE, KIND_CHOICE, nullptr},
    /* 14 */ {14, "c_array_setof", "SetOf", "SetOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 15 */ {15, "c_link_setof", "SetOf", "SetOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 16 */ {16, "c_unbnd_setof", "SetOf", "SetOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 17 */ {17, "c_array_seqof", "SequenceOf", "SequenceOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 18 */ {18, "c_link_seqof", "SequenceOf", "SequenceOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 19 */ {19, "c_unbnd_seqof", "SequenceOf", "SequenceOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 20 */ {20, "c_unbnd_octet", "OctetString", "OctetString", BASE_FIXED, WRITE_NOTHING, WRITE_NAMED_ITEMS, 0, nullptr},
    /* 21 */ {21, "c_vary_octet", "OctetString", "OctetString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, 0, nullptr},
    /* 22 */ {22, "c_pad_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 23 */ {23, "c_vary_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 24 */ {24, "c_nlltrm_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 25 */ {25, "c_unbnd_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 26 */ {26, "c_array_objid", "ObjectIdentifier", "ObjectIdentifier", BASE_FIXED, WRITE_BASE_NAME, WRITE_BASE_NAME, 0, nullptr},
    /* 27 */ {27, "c_link_objid", "ObjectIdentifier", "ObjectIdentifier", BASE_FIXED, WRITE_BASE_NAME, WRITE_BASE_NAME, 0, nullptr},
    /* 28 */ {28, "c_unbnd_objid", "ObjectIdentifier", "ObjectIdentifier", BASE_FIXED, WRITE_BASE_NAME, WRITE_BASE_NAME, 0, nullptr},
    /* 29 */ {29, "c_utc_time", "UTCTime", "UTCTime", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, 0, nullptr},
    /* 30 */ {30, "c_gen_time", "GeneralizedTime", "GeneralizedTime", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, 0, nullptr},
    /* 31 */ {31, "c_unbnd_link_octet", "byte[]", "byte[]", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 32 */ {32, "c_vary_link_octet", "byte[]", "byte[]", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 33 */ {33, "c_unbnd_link_bit", "BitString", "BitString", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_NAMED_ITEMS, nullptr},
    /* 34 */ {34, "c_vary_link_bit", "BitString", "BitString", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_NAMED_ITEMS, nullptr},
    /* 35 */ {35, "c_vary_link_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 36 */ {36, "c_nlltrm_link_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 37 */ {37, "c_unbnd_link_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 38 */ {38, "c_unbnd_dlink_octet", "byte[]", "byte[]", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 39 */ {39, "c_vary_dlink_octet", "byte[]", "byte[]", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 40 */ {40, "c_unbnd_dlink_bit", "BitString", "BitString", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_NAMED_ITEMS, nullptr},
    /* 41 */ {41, "c_vary_dlink_bit", "BitString", "BitString", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_NAMED_ITEMS, nullptr},
    /* 42 */ {42, "c_vary_dlink_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 43 */ {43, "c_nlltrm_dlink_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 44 */ {44, "c_unbnd_dlink_char", "String", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 45 */ {45, "c_unbnd_link_any", "OpenType", "OpenType", BASE_FIXED, WRITE_NOTHING, WRITE_NOTHING, KIND_OPEN_TYPE, nullptr},
    /* 46 */ {46, "c_unbnd_dlink_any", "OpenType", "OpenType", BASE_FIXED, WRITE_NOTHING, WRITE_NOTHING, KIND_OPEN_TYPE, nullptr},
    /* 47 */ {47, "c_dlink_setof", "SetOf", "SetOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 48 */ {48, "c_dlink_seqof", "AsnSeqOf", "AsnSeqOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST, nullptr},
    /* 49 */ {49, "c_objclass", "InfoObject", "InfoObject", BASE_FIXED, WRITE_OBJECT_CLASS, WRITE_NO_CLASS, KIND_STRUCTURE, nullptr},
    /* 50 */ {50, "c_typetype", "ASN1Type", "ASN1Type", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 51 */ {51, "c_opentype", "OpenType", "OpenType", BASE_FIXED, WRITE_OPEN_TYPE, WRITE_OPEN_TYPE, KIND_OPEN_TYPE, nullptr},
    /* 52 */ {52, "c_objectset", "InfoObjectSet", "InfoObjectSet", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 53 */ {53, "c_2byte_char", "BMPString", "BMPString", BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 54 */ {54, "c_4byte_char", "UniversalString", "UniversalString", BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 55 */ {55, "c_uint", "UNSIGNED", "UNSIGNED", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_PRIMITIVE | KIND_NAMED_ITEMS, "long"},
    /* 56 */ {56, "c_embedded_pdv", "EmbeddedPDV", "EmbeddedPDV", BASE_FIXED, WRITE_STRUCTURE, WRITE_STRUCTURE, KIND_STRUCTURE, nullptr},
    /* 57 */ {57, "c_char_string", "UnrestrCharacterString", "UnrestrCharacterString", BASE_FIXED, WRITE_STRUCTURE, WRITE_STRUCTURE, KIND_STRUCTURE, nullptr},
    /* 58 */ {58, "c_uenum", "Enumerated", "Enumerated", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS | KIND_ENUMERATED, nullptr},
    /* 59 */ {59, "c_char_real", "DecimalReal", "DecimalReal", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_PRIMITIVE, "double"},
    /* 60 */ {60, "c_mixed_real", "MixedReal", "MixedReal", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_PRIMITIVE, "double"},
    /* 61 */ {61, "c_one_char", "AsnString", nullptr, BASE_STRING, WRITE_STRING, WRITE_STRING, KIND_CHARACTERS, nullptr},
    /* 62 */ {62, "c_huge_int", "HugeInteger", "HugeInteger", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS, nullptr},
    /* 63 */ {63, "c_encoded_objid", "ObjectIdentifier", "ObjectIdentifier", BASE_FIXED, WRITE_NOTHING, WRITE_NOTHING, 0, nullptr},
    /* 64 */ {64, "c_defer", "DeferredComponent", "DeferredComponent", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_DEFERRED, nullptr},
    /* 65 */ {65, "c_defer_obj", "DeferredComponent", "DeferredComponent", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_DEFERRED, nullptr},
    /* 66 */ {66, "c_fixed_setof", "c_fixed_setof", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 67 */ {67, "c_fixed_seqof", "c_fixed_seqof", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 68 */ {68, "c_fixed_octet", "c_fixed_octet", "OctetString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, 0, nullptr},
    /* 69 */ {69, "c_fixed_bit", "c_fixed_bit", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 70 */ {70, "c_fixed_char", "c_fixed_char", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 71 */ {71, "c_fixed_2byte_char", "c_fixed_2byte_char", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 72 */ {72, "c_fixed_4byte_char", "c_fixed_4byte_char", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 73 */ {73, "c_nlltrm_objid", "ObjectIdentifier", "ObjectIdentifier", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 74 */ {74, "c_encoded_reloid", "RelativeObjectIdentifier", "RelativeObjectIdentifier", BASE_FIXED, WRITE_NOTHING, WRITE_NOTHING, 0, nullptr},
    /* 75 */ {75, "c_containing", "c_containing", nullptr, BASE_CONTAINING, WRITE_CONTAINING, WRITE_CONTAINING, 0, nullptr},
    /* 76 */ {76, "c_placeholder3", "c_placeholder3", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 77 */ {77, "c_placeholder4", "c_placeholder4", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 78 */ {78, "c_placeholder5", "c_placeholder5", nullptr, BASE_STRING, WRITE_NOTHING, WRITE_NO_CLASS, KIND_CHARACTERS, nullptr},
    /* 79 */ {79, "c_placeholder6", "c_placeholder6", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 80 */ {80, "c_placeholder7", "c_placeholder7", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 81 */ {81, "c_placeholder8", "c_placeholder8", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 82 */ {82, "c_placeholder9", "c_placeholder9", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 83 */ {83, "c_placeholder10", "c_placeholder10", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 84 */ {84, "c_skipped", "c_skipped", nullptr, BASE_ILLEGAL, WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr},
    /* 85 */ {85, "c_huge_octet", "HugeOctetString", "HugeOctetString", BASE_FIXED, WRITE_NOTHING, WRITE_NAMED_ITEMS, KIND_HUGE, nullptr},
    /* 86 */ {86, "c_huge_char", "String", nullptr, BASE_HUGE_STRING, WRITE_HUGE_STRING, WRITE_NO_CLASS, KIND_CHARACTERS | KIND_HUGE, nullptr},
    /* 87 */ {87, "c_huge_bmp", "String", nullptr, BASE_HUGE_STRING, WRITE_HUGE_STRING, WRITE_NO_CLASS, KIND_CHARACTERS | KIND_HUGE, nullptr},
    /* 88 */ {88, "c_huge_utf8", "String", nullptr, BASE_HUGE_STRING, WRITE_HUGE_STRING, WRITE_NO_CLASS, KIND_CHARACTERS | KIND_HUGE, nullptr},
    /* 89 */ {89, "c_huge_opentype", "HugeOpenType", "HugeOpenType", BASE_FIXED, WRITE_OPEN_TYPE, WRITE_OPEN_TYPE, KIND_OPEN_TYPE | KIND_HUGE, nullptr},
    /* 90 */ {90, "c_huge_defer", "HugeDeferredComponent", "HugeDeferredComponent", BASE_FIXED, WRITE_NO_CLASS, WRITE_NO_CLASS, KIND_DEFERRED | KIND_HUGE, nullptr},
    /* 91 */ {91, "c_huge_setof", "HugeSetOf", "HugeSetOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST | KIND_HUGE, nullptr},
    /* 92 */ {92, "c_huge_seqof", "HugeSequenceOf", "HugeSequenceOf", BASE_FIXED, WRITE_LIST, WRITE_LIST, KIND_LIST | KIND_HUGE, nullptr},
    /* 93 */ {93, "c_huge_bit", "HugeBitString", "HugeBitString", BASE_FIXED, WRITE_NAMED_ITEMS, WRITE_NAMED_ITEMS, KIND_NAMED_ITEMS | KIND_HUGE, nullptr},
};
// clang-format on

const java_kind_row& java_kind(int32_t kind) {
    static const java_kind_row none = {-1, "illegal", "illegal", nullptr, BASE_ILLEGAL,
                                       WRITE_NO_CLASS, WRITE_NO_CLASS, 0, nullptr};
    return kind >= 0 && kind < JAVA_KIND_COUNT ? java_kinds[kind] : none;
}

namespace {

// The string classes by string code; codes without a class are absent.
struct string_class_row {
    int code;
    const char* plain; // the class, or null
    const char* huge;  // the Huge class, or null
};
// clang-format off
const string_class_row string_classes[] = {
    { 7, "ObjectDescriptor",            "HugeObjectDescriptor"},
    {11, "UTF8String",                  "HugeUTF8String"},
    {12, "UTF8String16",                "HugeUTF8String16"},
    {13, "UTF8String32",                "HugeUTF8String32"},
    {14, "ISO8601String",               nullptr},
    {18, "NumericString",               "HugeNumericString"},
    {19, "PrintableString",             "HugePrintableString"},
    {20, "TeletexString",               "HugeTeletexString"},
    {21, "VideotexString",              "HugeVideotexString"},
    {22, "IA5String",                   "HugeIA5String"},
    {23, "UTCTime",                     nullptr},
    {24, "GeneralizedTime",             nullptr},
    {25, "GraphicString",               "HugeGraphicString"},
    {26, "VisibleString",               "HugeVisibleString"},
    {27, "GeneralString",               "HugeGeneralString"},
    {28, "UniversalString",             "HugeUniversalString"},
    {30, "BMPString",                   "HugeBMPString"},
    {31, "ISO8601Date",                 nullptr},
    {32, "ISO8601TimeOfDay",            nullptr},
    {33, "ISO8601DateTime",             nullptr},
    {34, "ISO8601Duration",             nullptr},
    {35, "ObjectIdentifierIri",         nullptr},
    {36, "RelativeObjectIdentifierIri", nullptr},
};
// clang-format on

const string_class_row* string_row(int code) {
    for (const string_class_row& row : string_classes)
        if (row.code == code) return &row;
    return nullptr;
}

} // namespace

const char* java_string_class(int code) {
    const string_class_row* row = string_row(code);
    return row != nullptr ? row->plain : nullptr;
}

const char* java_huge_string_class(int code) {
    const string_class_row* row = string_row(code);
    return row != nullptr ? row->huge : nullptr;
}

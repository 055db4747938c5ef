// The built-in control table of universal types and its init routine. Every type has one
// universal tag; PDU number n is type n. The value forms are those the TLV printer and the
// value interface read:
//
//   PDU  type                 kind  value form
//   1    BOOLEAN               8    one octet
//   2    INTEGER               0    32-bit signed integer
//   3    BIT STRING            3    {32-bit length in bits, pointer}
//   4    OCTET STRING         20    {32-bit length, pointer}
//   5    NULL                  5    one octet
//   6    OBJECT IDENTIFIER    63    {16-bit length, pointer to the contents octets}
//   7    RELATIVE-OID         74    {16-bit length, pointer to the contents octets}
//   8    REAL                  7    double
//   9-12 Numeric, Printable, Teletex, Videotex strings    24 + pointer: NUL-terminated text
//   13   IA5String            25    {32-bit length, pointer}
//   14-16 Graphic, Visible, General strings               24 + pointer: NUL-terminated text
//   17   UniversalString      54    {32-bit length in characters, pointer to 32-bit units}
//   18   BMPString            53    {32-bit length in characters, pointer to 16-bit units}
//   19, 20 UTF8String, ObjectDescriptor                   24 + pointer: NUL-terminated text
//   21, 22 UTCTime, GeneralizedTime                 29, 30 time record
//   23   INTEGER (huge)       62    {16-bit length, pointer to the big-endian contents octets}
//   24-28 TIME, DATE, TIME-OF-DAY, DATE-TIME, DURATION    78 + pointer: NUL-terminated text
//   29, 30 OID-IRI, RELATIVE-OID-IRI                      24 + pointer: NUL-terminated text
//
// Types 0 ("ObjectID") and 31 ("VyrRelativeOID") are no PDUs; they hold an OBJECT IDENTIFIER
// and a RELATIVE-OID in the form of PDUs 6 and 7.
#include "runtime/core/builtin_table.h"

#include <array>

#include "runtime/core/rule_linking.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// One type of the table: its name, kind, C size, leading-field width, data offset, type flags,
// universal tag (also the kind datum of strings and times), TIME subkind and constraint entry
// (-1 none).
struct BuiltinType {
    const char* name;
    uint32_t kind;
    uint32_t c_size;
    uint16_t width;
    uint16_t data_offset;
    uint16_t flags;
    uint16_t tag;
    uint32_t time_subkind;
    int32_t constraint;
};

// The time record of UTCTime and GeneralizedTime: eight 16-bit fields and one octet.
constexpr uint32_t TIME_RECORD_SIZE = 18;

constexpr BuiltinType builtin_types[BUILTIN_TYPE_COUNT] = {
    /*  0 */ {"ObjectID", K_OID_ENCODED, 16, 2, 8, 0, 6, 0, -1},
    /*  1 */ {"IAAPI-BOOLEAN", K_BOOLEAN, 1, 1, 0, 0, 1, 0, -1},
    /*  2 */ {"IAAPI-INTEGER", K_INTEGER, 4, 4, 0, 0, 2, 0, -1},
    /*  3 */ {"IAAPI-BITSTRING", K_BIT_STRING_POINTER, 16, 4, 8, 0, 3, 0, -1},
    /*  4 */ {"IAAPI-OCTETSTRING", K_OCTET_STRING_POINTER, 16, 4, 8, 0, 4, 0, -1},
    /*  5 */ {"IAAPI-NULL", K_NULL, 1, 0, 0, 0, 5, 0, -1},
    /*  6 */ {"IAAPI-OBJECTIDENTIFIER", K_OID_ENCODED, 16, 2, 8, 0, 6, 0, -1},
    /*  7 */ {"IAAPI-RELATIVEOID", K_RELATIVE_OID_ENCODED, 16, 2, 8, 0, 13, 0, -1},
    /*  8 */ {"IAAPI-REAL", K_REAL, 8, 8, 0, 0, 9, 0, -1},
    /*  9 */ {"IAAPI-NUMERICSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 18, 0, -1},
    /* 10 */ {"IAAPI-PRINTABLESTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 19, 0, -1},
    /* 11 */ {"IAAPI-TELETEXSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 20, 0, -1},
    /* 12 */ {"IAAPI-VIDEOTEXSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 21, 0, -1},
    /* 13 */ {"IAAPI-IA5STRING", K_CHAR_STRING_POINTER, 16, 4, 8, 0, 22, 0, -1},
    /* 14 */ {"IAAPI-GRAPHICSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 25, 0, -1},
    /* 15 */ {"IAAPI-VISIBLESTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 26, 0, -1},
    /* 16 */ {"IAAPI-GENERALSTRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 27, 0, -1},
    /* 17 */ {"IAAPI-UNIVERSALSTRING", K_UNIVERSAL_STRING, 16, 4, 8, 0, 28, 0, -1},
    /* 18 */ {"IAAPI-BMPSTRING", K_BMP_STRING, 16, 4, 8, 0, 30, 0, -1},
    /* 19 */ {"IAAPI-UTF8STRING", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 12, 0, -1},
    /* 20 */ {"IAAPI-OBJECTDESCRIPTOR", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 7, 0, -1},
    /* 21 */ {"IAAPI-UTCTIME", K_UTC_TIME, TIME_RECORD_SIZE, 0, 0, 0, 23, 0, -1},
    /* 22 */ {"IAAPI-GENTIME", K_GENERALIZED_TIME, TIME_RECORD_SIZE, 0, 0, 0, 24, 0, -1},
    /* 23 */ {"IAAPI-HUGE-INTEGER", K_HUGE_INTEGER, 16, 2, 8, 0, 2, 0, -1},
    /* 24 */ {"IAAPI-TIME", K_TIME, 1, 0, 0, TF_POINTER, 14, 0, -1},
    /* 25 */ {"IAAPI-DATE", K_TIME, 1, 0, 0, TF_POINTER, 31, 7, 0},
    /* 26 */ {"IAAPI-TIME-OF-DAY", K_TIME, 1, 0, 0, TF_POINTER, 32, 21, 1},
    /* 27 */ {"IAAPI-DATE-TIME", K_TIME, 1, 0, 0, TF_POINTER, 33, 33, 2},
    /* 28 */ {"IAAPI-INTERVAL-DURATION", K_TIME, 1, 0, 0, TF_POINTER, 34, 37, 3},
    /* 29 */ {"IAAPI-OID-IRI", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 35, 0, -1},
    /* 30 */ {"IAAPI-RELATIVE-OID-IRI", K_CHAR_STRING_NULLTERM, 1, 0, 0, TF_POINTER, 36, 0, -1},
    /* 31 */ {"VyrRelativeOID", K_RELATIVE_OID_ENCODED, 16, 2, 8, 0, 13, 0, -1},
};

// TIME property settings, one word per part: DATE (Basic=Date Date=YMD Year=Basic),
// TIME-OF-DAY (Basic=Time Time=HMS Local-or-UTC=L), DATE-TIME (its date part with the
// Date-Time mark, then its time part), DURATION (Basic=Interval Interval-type=D).
const uint32_t property_settings[5] = {0x1382, 0x784, 0x138A, 0x784, 0x110};

// The constraint entries of the four useful time types: kind 26, the number of settings in
// the low half and the index of the first setting word in the high half.
constexpr uintptr_t settings_operand(uint32_t count, uint32_t first) {
    return count | (uintptr_t(first) << 16);
}
const ct_constraint_entry constraint_entries[4] = {
    {CL_LAST, CK_PROPERTY_SETTINGS, 0, settings_operand(1, 0)},
    {CL_LAST, CK_PROPERTY_SETTINGS, 0, settings_operand(1, 1)},
    {CL_LAST, CK_PROPERTY_SETTINGS, 0, settings_operand(2, 2)},
    {CL_LAST, CK_PROPERTY_SETTINGS, 0, settings_operand(1, 4)},
};

// Available rules: BER only.
const uint16_t rule_mask = 0x0001;

// The extension record: no CLASS types, no object sets, no open-type references.
const uint16_t empty_list[1] = {0};
const ct_extension_record extension_record = {
    33, {empty_list, nullptr, empty_list, nullptr, nullptr, nullptr, nullptr, nullptr}};

const ct_aux_word aux_words[1] = {0};

// The table's records, built once from builtin_types.
struct BuiltinTable {
    std::array<ct_type_entry, BUILTIN_TYPE_COUNT> types{};
    std::array<uint16_t, 2 * BUILTIN_TYPE_COUNT> tags{};
    std::array<uint16_t, BUILTIN_PDU_COUNT> pdus{};
    control_table header{};

    BuiltinTable() {
        uint32_t tag_words = 0;
        for (uint16_t i = 0; i < BUILTIN_TYPE_COUNT; ++i) {
            const BuiltinType& row = builtin_types[i];
            // Types with the same tag share one tag list.
            uint32_t tag_index = tag_words;
            for (uint32_t at = 0; at < tag_words; at += 2)
                if (tags[at + 1] == tag_word(TAG_UNIVERSAL, row.tag)) {
                    tag_index = at;
                    break;
                }
            if (tag_index == tag_words) {
                tags[tag_words++] = 1;
                tags[tag_words++] = tag_word(TAG_UNIVERSAL, row.tag);
            }
            ct_type_entry& e = types[i];
            e.upper_bound = 0xFFFFFFFFu;
            e.tag_index = tag_index;
            bool string_or_time = (row.kind >= K_CHAR_STRING_PADDED && row.kind <= K_CHAR_STRING_POINTER) ||
                                  row.kind == K_BMP_STRING || row.kind == K_UNIVERSAL_STRING || row.kind == K_TIME;
            e.kind_datum = string_or_time ? row.tag : 0;
            e.name = row.name;
            e.c_size = row.c_size;
            e.count = row.kind == K_TIME ? row.time_subkind : 0;
            e.aux_word = row.width;
            e.optional_count = row.data_offset;
            e.type_flags = row.flags;
            e.kind = row.kind;
            if (row.constraint >= 0) {
                e.type_flags |= TF_CONSTRAINT_RUN;
                e.constraint_index = uint16_t(row.constraint);
            }
        }
        for (uint16_t n = 0; n < BUILTIN_PDU_COUNT; ++n)
            pdus[n] = uint16_t(n + 1);
        header.init_routine = builtin_ctl_init;
        header.pdu_tag_list_start = -1;
        header.format_version = CT_FORMAT_VERSION;
        header.flags = CT_NAMES_PRESENT | CT_NO_PER | CT_CONSTRAINTS | CT_ALPHABET_MAPS;
        header.pdu_count = BUILTIN_PDU_COUNT;
        header.type_count = BUILTIN_TYPE_COUNT;
        header.pdu_table = pdus.data();
        header.type_table = types.data();
        header.field_table = nullptr;
        header.aux_table = aux_words;
        header.tag_table = tags.data();
        header.constraint_table = constraint_entries;
    }
};

} // namespace

const control_table* builtin_control_table() {
    static const BuiltinTable table;
    return &table.header;
}

void builtin_ctl_init(VyrGlobal* world) {
    link_options_byte(world, 15, &rule_mask);
    link_ber(world);
    link_constraint_checker(world);
    link_real_ber(world);
    link_property_settings(world, property_settings);
    world_set_extension_record(world, &extension_record);
}

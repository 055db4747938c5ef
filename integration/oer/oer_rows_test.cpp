// OER and canonical OER rows over compiled modules, byte for byte against values worked out
// from X.696: the simple types (clauses 10-19, 27-29: INTEGER with and without a fixed octet
// count, ENUMERATED, BOOLEAN, NULL, REAL, strings, object identifiers) and the constructed ones
// (clauses 20-25: SEQUENCE and SET preambles, extension bitmaps and groups, DEFAULT components
// under canonical OER, CHOICE tags and extension alternatives, the quantity field of SET OF
// and SEQUENCE OF in every storage form, the canonical order of SET OF). Each row is encoded,
// decoded back and compared (codec_rows.h); the decoder's refusals are rows of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/table_access.h"

namespace {

const char* const OER_OPTIONS = "-oer -coer -debug";
// The list forms take their representation directives under -zemulatecompiler.
const char* const OER_LIST_OPTIONS = "-oer -coer -debug -zemulatecompiler";

const char* const SIMPLE = "values/oer_simple.asn";
const char* const STRUCTURES = "values/oer_structures.asn";
const char* const LISTS = "values/oer_lists.asn";

// A row under both rules with the same octets.
void both(std::vector<codec_row>& rows, const char* label, const char* module, const char* pdu, const char* value,
          const char* hex) {
    rows.push_back({label, module, pdu, value, codec::oer, hex});
    rows.push_back({label, module, pdu, value, codec::coer, hex});
}

// Runs the rows from one buffer, then again with the decoder's input in blocks of one octet
// (rows whose encoding is empty excepted: a file of no octets is the end of the input file).
// Returns the rows of the first pass whose encoding found no encoder.
int run_rows_both_ways(const std::vector<codec_row>& rows, const char* options) {
    int missing = run_codec_rows(rows, options);
    std::vector<codec_row> in_blocks;
    for (const codec_row& row : rows)
        if (!codec_hex_octets(row.hex).empty() || row.expect == codec_expect::encode_error ||
            row.expect == codec_expect::any_octets)
            in_blocks.push_back(row);
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(in_blocks, options);
    return missing;
}

TEST(OerRows, SimpleTypes) {
    oer_codec_register();
    std::vector<codec_row> rows;
    // X.696 10.4: a range of one of the fixed widths takes that many octets, no length.
    both(rows, "byte", SIMPLE, "Byte", "5", "05");
    both(rows, "word", SIMPLE, "Word", "300", "01 2C");
    both(rows, "short", SIMPLE, "Short", "-2", "FF FE");
    both(rows, "long", SIMPLE, "Long", "1", "00 00 00 01");
    both(rows, "unsigned 64", SIMPLE, "Unsigned64", "1", "00 00 00 00 00 00 00 01");
    // X.696 10.6 and 10.8: a length determinant, then the fewest octets (unsigned for a lower
    // bound of 0, two's complement otherwise).
    both(rows, "int 0", SIMPLE, "Int", "0", "01 00");
    both(rows, "int 127", SIMPLE, "Int", "127", "01 7F");
    both(rows, "int 128", SIMPLE, "Int", "128", "02 00 80");
    both(rows, "int -1", SIMPLE, "Int", "-1", "01 FF");
    both(rows, "int -129", SIMPLE, "Int", "-129", "02 FF 7F");
    both(rows, "natural 128", SIMPLE, "Natural", "128", "01 80");
    // X.696 11: ENUMERATED values 0..127 in one octet, others as a length octet 0x80 | n.
    both(rows, "enum 127", SIMPLE, "Small", "c", "7F");
    both(rows, "enum 128", SIMPLE, "Small", "d", "82 00 80");
    both(rows, "enum -1", SIMPLE, "Signed", "minus", "81 FF");
    both(rows, "enum 300", SIMPLE, "Signed", "large", "82 01 2C");
    // X.696 12: REAL as the X.690 contents after a length, IEEE forms without one.
    both(rows, "real 0", SIMPLE, "Real", "0", "00");
    both(rows, "real 1", SIMPLE, "Real", "1.0", "03 80 00 01");
    both(rows, "real 0.5", SIMPLE, "Real", "0.5", "03 80 FF 01");
    both(rows, "real -2", SIMPLE, "Real", "-2.0", "03 C0 01 01");
    both(rows, "real 3", SIMPLE, "Real", "3.0", "03 80 00 03");
    both(rows, "real -0", SIMPLE, "Real", "-0.0", "01 43");
    both(rows, "single 1", SIMPLE, "Single", "{ mantissa 1, base 2, exponent 0 }", "3F 80 00 00");
    both(rows, "double 1", SIMPLE, "Double", "{ mantissa 1, base 2, exponent 0 }", "3F F0 00 00 00 00 00 00");
    both(rows, "double -0.75", SIMPLE, "Double", "{ mantissa -3, base 2, exponent -2 }", "BF E8 00 00 00 00 00 00");
    // X.696 13, 14.
    both(rows, "true", SIMPLE, "Flag", "TRUE", "FF");
    both(rows, "false", SIMPLE, "Flag", "FALSE", "00");
    both(rows, "null", SIMPLE, "Nothing", "NULL", "");
    // X.696 16: BIT STRING with its unused-bits octet; a fixed size has neither.
    both(rows, "bits", SIMPLE, "Bits", "'0100'B", "02 04 40");
    both(rows, "bits empty", SIMPLE, "Bits", "''B", "01 00");
    both(rows, "bits 12", SIMPLE, "Bits12", "'101000000001'B", "A0 10");
    // Named bits: canonical OER drops trailing 0 bits down to the lower size bound (8).
    rows.push_back({"named bits", SIMPLE, "Rights", "{ read, run }", codec::coer, "02 00 A0"});
    // X.696 17: OCTET STRING.
    both(rows, "octets", SIMPLE, "Octets", "'0102'H", "02 01 02");
    both(rows, "octets 3", SIMPLE, "Octets3", "'ABCDEF'H", "AB CD EF");
    // X.696 27: the known-multiplier strings; a fixed size has no length.
    both(rows, "visible", SIMPLE, "Visible", "\"abc\"", "03 61 62 63");
    both(rows, "visible 5", SIMPLE, "Visible5", "\"abcde\"", "61 62 63 64 65");
    both(rows, "utf8", SIMPLE, "Utf8", "\"A\xC3\xA9\xE2\x82\xAC\"", "06 41 C3 A9 E2 82 AC");
    both(rows, "bmp", SIMPLE, "Bmp", "\"A\"", "02 00 41");
    // X.696 18, 19: object identifiers as their X.690 contents.
    both(rows, "oid", SIMPLE, "Oid", "{ 1 2 840 }", "03 2A 86 48");
    both(rows, "oid 2.999", SIMPLE, "Oid", "{ 2 999 }", "02 88 37");
    if (run_rows_both_ways(rows, OER_OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";
}

TEST(OerRows, SequenceAndSet) {
    oer_codec_register();
    std::vector<codec_row> rows;
    // X.696 20.1: no OPTIONAL or DEFAULT component and no extension marker, no preamble.
    both(rows, "no preamble", STRUCTURES, "Plain", "{ a 5, b TRUE }", "05 FF");
    // A presence bit per OPTIONAL component, from the top bit.
    both(rows, "optional absent", STRUCTURES, "Opt", "{ a 5 }", "00 05");
    both(rows, "optional present", STRUCTURES, "Opt", "{ a 5, b TRUE }", "80 05 FF");
    // The extension bit first: 0 without additions.
    both(rows, "extension absent", STRUCTURES, "Ext", "{ a 5 }", "00 05");
    // With an addition: the bitmap as a BIT STRING (length 2, 7 unused bits, 80), then the
    // addition as an open type (length 1, FF).
    both(rows, "extension present", STRUCTURES, "Ext", "{ a 5, c TRUE }", "80 05 02 07 80 01 FF");
    both(rows, "root optional after extension bit", STRUCTURES, "ExtOpt", "{ a TRUE }", "40 FF");
    both(rows, "both", STRUCTURES, "ExtOpt", "{ a FALSE, b TRUE }", "C0 00 02 07 80 01 FF");
    // A group is one addition, laid out as a SEQUENCE without extension bit.
    both(rows, "group and addition", STRUCTURES, "Grp", "{ a TRUE, b 5, d FALSE }",
         "80 FF 02 06 C0 02 00 05 01 00");
    both(rows, "group member optional", STRUCTURES, "Grp", "{ a TRUE, b 5, c TRUE }",
         "80 FF 02 06 80 03 80 05 FF");
    both(rows, "second addition only", STRUCTURES, "TwoAdds", "{ a TRUE, b FALSE, c TRUE }",
         "80 FF 02 06 C0 01 00 01 FF");
    // Nine presence bits take two octets.
    both(rows, "two preamble octets", STRUCTURES, "Many", "{ o1 TRUE, o9 FALSE }", "80 80 FF 00");
    // SET: its components in definition order.
    both(rows, "set", STRUCTURES, "Set", "{ b TRUE, a 7 }", "80 07 FF");
    // DEFAULT: basic OER encodes a component equal to its default, canonical OER leaves it out.
    rows.push_back({"default present basic", STRUCTURES, "Def", "{ a 3, b TRUE }", codec::oer, "80 03 FF"});
    rows.push_back({"default left out", STRUCTURES, "Def", "{ a 3, b TRUE }", codec::coer, "00 FF",
                    codec_expect::encode_only});
    both(rows, "default differs", STRUCTURES, "Def", "{ a 4, b TRUE }", "80 04 FF");
    // An absent DEFAULT component decodes to its default.
    rows.push_back({"default filled", STRUCTURES, "Def", "{ a 3, b FALSE }", codec::coer, "00 00",
                    codec_expect::decode_only});
    both(rows, "version 1", STRUCTURES, "V1", "{ a TRUE }", "00 FF");
    both(rows, "nested", STRUCTURES, "Outer", "{ x { a 1, b TRUE }, y { a : 2, b : FALSE }, z c : 1 }",
         "80 80 01 FF 01 02 80 02 81 00 82 02 01 01");
    if (run_rows_both_ways(rows, OER_OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";
}

// Without a placeholder for them (a table that is not relay-safe), a version-1 type skips the
// additions it does not know.
TEST(OerRows, UnknownAdditionsSkipped) {
    oer_codec_register();
    std::vector<codec_row> rows;
    rows.push_back({"unknown addition", STRUCTURES, "V1", "{ a TRUE }", codec::oer, "80 FF 02 07 80 01 FF",
                    codec_expect::decode_only});
    rows.push_back({"unknown addition, bit 9", STRUCTURES, "V1", "{ a TRUE }", codec::oer,
                    "80 FF 03 07 00 80 02 AA BB", codec_expect::decode_only});
    run_rows_both_ways(rows, "-oer -coer -debug -norelaySafe");
}

void zero_selector(VyrGlobal*, const ct_type_entry* type, void* value) {
    unsigned char* v = static_cast<unsigned char*>(value);
    std::memset(v, 0, type->aux_word);
}
void third_selector(VyrGlobal*, const ct_type_entry* type, void* value) {
    unsigned char* v = static_cast<unsigned char*>(value);
    std::memset(v, 0, type->aux_word);
    v[0] = 3;   // little-endian host: the selector's low octet
}
void first_selector(VyrGlobal*, const ct_type_entry* type, void* value) {
    unsigned char* v = static_cast<unsigned char*>(value);
    std::memset(v, 0, type->aux_word);
    v[0] = 1;
}

TEST(OerRows, Choice) {
    oer_codec_register();
    std::vector<codec_row> rows;
    // X.696 8.7, 20: the tag of the alternative, then its encoding.
    both(rows, "context 1", STRUCTURES, "Ch", "b : TRUE", "81 FF");
    both(rows, "context 0", STRUCTURES, "Ch", "a : 5", "80 05");
    both(rows, "one alternative", STRUCTURES, "Fixed", "a : TRUE", "80 FF");
    // Tag numbers from 63 on in subsequent octets; the class in the top bits.
    both(rows, "tag 62", STRUCTURES, "Tagged", "a : TRUE", "BE FF");
    both(rows, "application 63", STRUCTURES, "Tagged", "b : TRUE", "7F 3F FF");
    both(rows, "private 963", STRUCTURES, "Tagged", "c : TRUE", "FF 87 43 FF");
    // An extension alternative travels as an open type.
    both(rows, "extension alternative", STRUCTURES, "ExtCh", "c : 0", "82 02 01 00");
    both(rows, "root alternative", STRUCTURES, "ExtCh", "a : TRUE", "80 FF");
    // An untagged inner CHOICE: the outer tag is the inner alternative's.
    both(rows, "inner choice", STRUCTURES, "Nested", "x : q : TRUE", "84 FF");
    both(rows, "outer alternative", STRUCTURES, "Nested", "y : FALSE", "85 00");
    // An unknown alternative of an extensible CHOICE is skipped (no alternative chosen).
    codec_row unknown{"selector 0", STRUCTURES, "Ch", "b : TRUE", codec::oer, "", codec_expect::encode_error,
                      OER_MSG_CHOICE_SELECTOR};
    unknown.edit = zero_selector;
    unknown.undo = first_selector;
    rows.push_back(unknown);
    codec_row above = unknown;
    above.label = "selector 3";
    above.edit = third_selector;
    rows.push_back(above);
    if (run_rows_both_ways(rows, OER_OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";
}

// "{ 1, 2, ..., n }" with n elements of value i % 256.
std::string numbers(int n) {
    std::string text = "{";
    for (int i = 0; i < n; ++i)
        text += (i ? ", " : " ") + std::to_string(i % 256);
    return text + " }";
}
std::string numbers_hex(int n) {
    std::string text;
    char two[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X ", i % 256);
        text += two;
    }
    return text;
}

TEST(OerRows, ListsAndQuantity) {
    oer_codec_register();
    std::vector<codec_row> rows;
    // X.696 21: the quantity field (a length determinant and the count), then the elements.
    both(rows, "three", STRUCTURES, "Bytes", "{ 1, 2, 3 }", "01 03 01 02 03");
    both(rows, "empty", STRUCTURES, "Bytes", "{ }", "01 00");
    rows.push_back({"empty quantity of no octets", STRUCTURES, "Bytes", "{ }", codec::oer, "00",
                    codec_expect::decode_only});
    static const std::string many = numbers(300);
    static const std::string many_hex = "02 01 2C " + numbers_hex(300);
    both(rows, "quantity 300", STRUCTURES, "Bytes", many.c_str(), many_hex.c_str());
    // SET OF under canonical OER: the elements in the order of their encodings (the empty
    // string's 00 before 01 02); basic OER keeps the stored order.
    rows.push_back({"set of basic", STRUCTURES, "Blobs", "{ '02'H, ''H }", codec::oer, "01 02 01 02 00"});
    rows.push_back({"set of canonical", STRUCTURES, "Blobs", "{ '02'H, ''H }", codec::coer, "01 02 00 01 02",
                    codec_expect::encode_only});
    rows.push_back({"set of canonical prefix", STRUCTURES, "Blobs", "{ '0102'H, '01'H, '00FF'H }", codec::coer,
                    "01 03 01 01 02 00 FF 02 01 02", codec_expect::encode_only});
    rows.push_back({"set of canonical equal", STRUCTURES, "Flags", "{ TRUE, FALSE, TRUE }", codec::coer,
                    "01 03 00 FF FF", codec_expect::encode_only});
    // A sorted encoding reads back as a value of the same elements.
    rows.push_back({"set of sorted read", STRUCTURES, "Blobs", "{ ''H, '02'H }", codec::coer, "01 02 00 01 02"});
    if (run_rows_both_ways(rows, OER_OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";

    // A list that keeps only its first elements (VYR.Truncate) still reads the others.
    std::vector<codec_row> truncated;
    truncated.push_back({"truncated to 2", "values/per_truncate.asn", "Kept", "{ 1, 2 }", codec::oer,
                         "01 05 01 02 03 04 05", codec_expect::decode_only});
    truncated.push_back({"truncated to 1", "values/per_truncate.asn", "Items", "{ { s '01'H, n 1 } }", codec::oer,
                         "01 02 01 01 01 00 02", codec_expect::decode_only});
    // a count of 0 keeps none (X.696: the quantity 01 02, then the elements 01 and 02)
    truncated.push_back({"truncated to none", "values/per_truncate.asn", "None", "{ }", codec::oer, "01 02 01 02",
                         codec_expect::decode_only});
    run_rows_both_ways(truncated, OER_OPTIONS);

    std::vector<codec_row> forms;
    const char* const list_types[] = {"Tray", "Stack", "Chain", "Twin", "Headed"};
    for (const char* type : list_types) {
        both(forms, type, LISTS, type, "{ 1, 2, 3 }", "01 03 01 02 03");
        both(forms, type, LISTS, type, "{ }", "01 00");
    }
    both(forms, "few", LISTS, "Few", "{ 7, 8 }", "01 02 07 08");
    const char* const blob_types[] = {"BlobChain", "BlobHeaded", "BlobTray"};
    for (const char* type : blob_types) {
        forms.push_back({type, LISTS, type, "{ '02'H, ''H }", codec::oer, "01 02 01 02 00"});
        forms.push_back({type, LISTS, type, "{ '02'H, ''H }", codec::coer, "01 02 00 01 02",
                         codec_expect::encode_only});
    }
    if (run_rows_both_ways(forms, OER_LIST_OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";
}

// The value of component `val` (the second) of a Msg: its open-type record.
VyrOpenType* open_record(VyrGlobal* world, const ct_type_entry* type, void* value) {
    const ct_field_entry* f = &world->controlTable->field_table[type->first_index + 1];
    return reinterpret_cast<VyrOpenType*>(static_cast<unsigned char*>(value) + f->offset);
}
// The OER encoding of OCTET STRING 'ABCD'H (X.696 17: length 2, the octets) stored as the
// open type's encoding; the record's own is put back before the value is freed.
unsigned char oer_octets_abcd[] = {0x02, 0xAB, 0xCD};
VyrBuf saved_encoding{};
void store_oer_encoding(VyrGlobal* world, const ct_type_entry* type, void* value) {
    VyrOpenType* record = open_record(world, type, value);
    saved_encoding = record->encoded;
    record->encoded = VyrBuf{3, oer_octets_abcd};
}
void restore_encoding(VyrGlobal* world, const ct_type_entry* type, void* value) {
    open_record(world, type, value)->encoded = saved_encoding;
}

// A record whose encoding is missing: a decoded value without AUTOMATIC_ENCDEC, or a length
// with no octets. Each edit keeps what it changed for the undo.
VyrOpenType saved_record{};
void decoded_only(VyrGlobal* world, const ct_type_entry* type, void* value) {
    VyrOpenType* record = open_record(world, type, value);
    saved_record = *record;
    static unsigned char null_value = 0;
    record->encoded = VyrBuf{0, nullptr};
    record->decoded = &null_value;
}
void length_only(VyrGlobal* world, const ct_type_entry* type, void* value) {
    VyrOpenType* record = open_record(world, type, value);
    saved_record = *record;
    record->encoded = VyrBuf{3, nullptr};
    record->decoded = nullptr;
}
void restore_record(VyrGlobal* world, const ct_type_entry* type, void* value) {
    *open_record(world, type, value) = saved_record;
}

TEST(OerRows, OpenTypes) {
    oer_codec_register();
    std::vector<codec_row> rows;
    // X.696 30: the open type's length determinant, then the encoding it holds.
    for (codec rules : {codec::oer, codec::coer}) {
        codec_row row{"stored encoding", "values/oer_open.asn", "Msg", "{ id 2, val OCTET STRING : 'ABCD'H }", rules,
                      "01 02 03 02 AB CD", codec_expect::encode_only};
        row.edit = store_oer_encoding;
        row.undo = restore_encoding;
        rows.push_back(row);
        // Refused rather than written from a null pointer.
        codec_row decoded{"decoded value without AUTOMATIC_ENCDEC", "values/oer_open.asn", "Msg",
                          "{ id 2, val OCTET STRING : 'ABCD'H }", rules, "", codec_expect::encode_error, 88};
        decoded.flags = CONSTRAIN; // past the constraint check, which refuses it as well
        decoded.edit = decoded_only;
        decoded.undo = restore_record;
        rows.push_back(decoded);
        codec_row length{"length without octets", "values/oer_open.asn", "Msg", "{ id 2, val OCTET STRING : 'ABCD'H }",
                         rules, "", codec_expect::encode_error, 82};
        length.flags = CONSTRAIN;
        length.edit = length_only;
        length.undo = restore_record;
        rows.push_back(length);
    }
    if (run_rows_both_ways(rows, OER_OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";

    // Decoded, the open type keeps its encoding's octets.
    codec_rows_module& m = codec_module_for("values/oer_open.asn", OER_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Msg");
    ASSERT_NE(pdu, 0);
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_OER), 0);
    std::vector<unsigned char> input = codec_hex_octets("01 02 03 02 AB CD");
    VyrBuf in{int32_t(input.size()), input.data()};
    void* decoded = nullptr;
    ASSERT_EQ(vyrDecode(&m.world, &pdu, &in, &decoded), 0) << vyrGetErrorMsg(&m.world);
    const VyrOpenType* record = open_record(&m.world, m.compilation.type_named("Msg"), decoded);
    ASSERT_EQ(record->encoded.length, 3);
    EXPECT_EQ(codec_hex_text(record->encoded.value, 3), "02 AB CD");
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, decoded), 0);
}

// ---- Decoder refusals ----------------------------------------------------------------------------

struct refusal {
    const char* label;
    const char* module;
    const char* options;
    const char* pdu;
    const char* hex;
    int32_t row;        // the message row expected
    uint32_t flags = 0; // decoding flags
    int32_t rules = VYR_OER;
};

// Decodes each row's octets and expects the row's message (its return code and number), no
// value handed back.
template <size_t N>
void expect_refusals(const refusal (&rows)[N]) {
    for (const refusal& r : rows) {
        codec_rows_module& m = codec_module_for(r.module, r.options);
        ASSERT_TRUE(m.alive) << r.label << ": " << m.compilation.messages;
        int32_t pdu = m.pdu_of(r.pdu);
        ASSERT_NE(pdu, 0) << r.label;
        VyrGlobal* world = &m.world;
        ASSERT_EQ(vyrSetEncodingRules(world, r.rules), 0);
        vyrSetDecodingFlags(world, r.flags);
        std::vector<unsigned char> input = codec_hex_octets(r.hex);
        VyrBuf in{int32_t(input.size()), input.data()};
        void* decoded = nullptr;
        int32_t rc = vyrDecode(world, &pdu, &in, &decoded);
        const runtime_message& msg = runtime_message_table[r.row];
        const char* text = vyrGetErrorMsg(world);
        EXPECT_EQ(rc, msg.code) << r.label << ": " << (text ? text : "");
        EXPECT_NE(std::string(text ? text : "").find(std::string(msg.text, 5)), std::string::npos)
            << r.label << ": expected " << msg.text << ", got " << (text ? text : "");
        EXPECT_EQ(decoded, nullptr) << r.label << ": a failed decode hands back no value";
        vyrSetDecodingFlags(world, 0);
    }
}

TEST(OerDecodeRefusals, SimpleTypes) {
    oer_codec_register();
    const refusal rows[] = {
        // Length determinants: the long form of a length below 128 is refused under canonical
        // OER; 80 and a long form of 5 octets are no lengths.
        {"long form of 5", SIMPLE, OER_OPTIONS, "Octets", "81 05 01 02 03 04 05", OER_MSG_NEEDLESSLY_LONG, 0, VYR_COER},
        {"two-octet form of 5", SIMPLE, OER_OPTIONS, "Octets", "82 00 05 01 02 03 04 05", OER_MSG_NEEDLESSLY_LONG, 0, VYR_COER},
        {"length 80", SIMPLE, OER_OPTIONS, "Octets", "80", OER_MSG_MISENCODED},
        {"length of 5 octets", SIMPLE, OER_OPTIONS, "Octets", "85 01 00 00 00 00", OER_MSG_MISENCODED},
        // A length that promises more than the input holds ends with the input.
        {"long string, short input", SIMPLE, OER_OPTIONS, "Octets", "84 7F FF FF FF 01 02 03",
         OER_MSG_END_OF_INPUT},
        // BOOLEAN: canonical OER takes FF for TRUE only.
        {"boolean 01 canonical", SIMPLE, OER_OPTIONS, "Flag", "01", OER_MSG_MISENCODED, 0, VYR_COER},
        // BIT STRING: no unused-bits octet, or one above 7.
        {"bit string of length 0", SIMPLE, OER_OPTIONS, "Bits", "00", OER_MSG_MISENCODED},
        {"unused bits 8", SIMPLE, OER_OPTIONS, "Bits", "02 08 00", OER_MSG_FIRST_OCTET},
        // BMPString: two octets a character.
        {"bmp odd length", SIMPLE, OER_OPTIONS, "Bmp", "03 00 41 00", OER_MSG_CHARACTER_WIDTH},
        // An OBJECT IDENTIFIER whose last subidentifier does not end.
        {"oid unended", SIMPLE, OER_OPTIONS, "Oid", "02 2A 83", OER_MSG_MISENCODED},
        // Tags: a number below 63 in the long form; a number beyond 14 bits.
        {"tag 62 long form", STRUCTURES, OER_OPTIONS, "Tagged", "BF 3E FF", OER_MSG_TAG_NEEDLESSLY_LONG},
        {"tag beyond 14 bits", STRUCTURES, OER_OPTIONS, "Tagged", "7F 81 80 00 FF", OER_MSG_TAG_TOO_LONG},
    };
    expect_refusals(rows);
    std::vector<codec_row> accepted;
    // What basic OER and the relaxed reader accept.
    accepted.push_back({"long form of 5", SIMPLE, "Octets", "'0102030405'H", codec::oer, "81 05 01 02 03 04 05",
                        codec_expect::decode_only});
    accepted.push_back({"length of 4 octets", SIMPLE, "Octets", "'01'H", codec::oer, "84 00 00 00 01 01",
                        codec_expect::decode_only});
    accepted.push_back({"boolean 01", SIMPLE, "Flag", "TRUE", codec::oer, "01", codec_expect::decode_only});
    accepted.push_back({"oid 2.5", SIMPLE, "Oid", "{ 2 5 }", codec::oer, "01 55", codec_expect::decode_only});
    accepted.push_back({"tag 62 long form relaxed", STRUCTURES, "Tagged", "a : TRUE", codec::oer, "BF 3E FF",
                        codec_expect::decode_only, 0, VYR_RELAXED});
    accepted.push_back({"tag 128", STRUCTURES, "Tagged", "b : TRUE", codec::oer, "7F 3F FF",
                        codec_expect::decode_only});
    run_rows_both_ways(accepted, OER_OPTIONS);
}

TEST(OerDecodeRefusals, ConstructedTypes) {
    oer_codec_register();
    const refusal rows[] = {
        // The extension bitmap holds at least its unused-bits octet and one octet of bits.
        {"bitmap of one octet", STRUCTURES, OER_OPTIONS, "Ext", "80 05 01 07", OER_MSG_MISENCODED},
        {"unused bits 8", STRUCTURES, OER_OPTIONS, "Ext", "80 05 02 08 80 01 FF", OER_MSG_FIRST_OCTET},
        // An addition's open type that its value overruns, or (strict) does not use up.
        {"open type overrun", STRUCTURES, OER_OPTIONS, "Ext", "80 05 02 07 80 00 FF", OER_MSG_MISENCODED},
        {"open type left over, strict", STRUCTURES, OER_OPTIONS, "Ext", "80 05 02 07 80 02 FF 00", OER_MSG_MISENCODED,
         STRICT_ENCODING_DECODING_RULES},
        // A mandatory addition absent before a present one.
        {"mandatory addition absent", STRUCTURES, OER_OPTIONS, "TwoAdds", "80 FF 02 06 40 01 FF", 68},
        // A list longer than its bound.
        {"count above bound", STRUCTURES, OER_OPTIONS, "Pair", "01 03 01 02 03", OER_MSG_SIZE_VIOLATED},
        {"chain above bound", LISTS, OER_LIST_OPTIONS, "Few", "01 03 01 02 03", OER_MSG_SIZE_VIOLATED},
        // A quantity of more than 8 octets.
        {"quantity of 9 octets", STRUCTURES, OER_OPTIONS, "Bytes", "09 00 00 00 00 00 00 00 00 01 05",
         OER_MSG_MISENCODED},
        // A tag that a CHOICE without extension marker does not know.
        {"unknown tag", STRUCTURES, OER_OPTIONS, "Ch", "82 FF", 115},
        // The end of the input inside a component, an element or an open type.
        {"end in component", STRUCTURES, OER_OPTIONS, "Plain", "05", OER_MSG_END_OF_INPUT},
        {"end in elements", STRUCTURES, OER_OPTIONS, "Bytes", "04 7F FF FF FF 01 02", OER_MSG_END_OF_INPUT},
        {"end in open type", STRUCTURES, OER_OPTIONS, "ChV1", "81 84 7F FF FF FF 00", OER_MSG_END_OF_INPUT},
    };
    expect_refusals(rows);
}

// Octets an open type leaves over are skipped with basic rules; the next component is read
// right after them.
TEST(OerDecodeRefusals, FillerOfAnOpenTypeIsSkipped) {
    oer_codec_register();
    std::vector<codec_row> rows;
    rows.push_back({"filler skipped", STRUCTURES, "Ext", "{ a 5, c TRUE }", codec::oer, "80 05 02 07 80 03 FF 00 00",
                    codec_expect::decode_only});
    run_rows_both_ways(rows, OER_OPTIONS);
}

// The family's entries called directly refuse a missing PDU number, output record or world
// with return code 6 (with the null-argument message when there is a world to hold it), as the
// other families do, instead of following the pointer.
TEST(OerDecodeRefusals, NullArgumentsOfTheEntries) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(SIMPLE, OER_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Octets");
    ASSERT_NE(pdu, 0);
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_OER), 0);
    std::vector<unsigned char> input = codec_hex_octets("01 05");
    VyrBuf in{int32_t(input.size()), input.data()};
    void* decoded = nullptr;
    EXPECT_EQ(oer_decode(&m.world, nullptr, &in, &decoded, 0), 6);
    EXPECT_EQ(std::string(vyrGetErrorMsg(&m.world)), "D0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    EXPECT_EQ(oer_decode(&m.world, &pdu, &in, nullptr, 0), 6);
    EXPECT_EQ(oer_decode(nullptr, &pdu, &in, &decoded, 0), 6);
    EXPECT_EQ(decoded, nullptr);
    int64_t value = 0;   // never read: the missing output record is refused first
    EXPECT_EQ(oer_encode(&m.world, pdu, &value, nullptr, 0), 6);
    EXPECT_EQ(std::string(vyrGetErrorMsg(&m.world)), "E0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    EXPECT_EQ(oer_encode(nullptr, pdu, &value, nullptr, 0), 6);
}

} // namespace

namespace {

// The decoder's bounds: a bitmap shorter than the type's additions leaves the rest absent and is
// never read past its block; a quantity far above what the input holds ends with an error before
// anything of its size is allocated; bits of the preamble past the presence bits are ignored.
TEST(OerDecodeBounds, BitmapsQuantitiesAndPreambles) {
    oer_codec_register();
    std::vector<codec_row> rows;
    // Rec of the later relay module has the additions b, c and d; a bitmap of one used bit
    // (7 unused) announces b alone.
    for (codec rules : {codec::oer, codec::coer})
        rows.push_back({"bitmap of one bit for three additions", "values/per_relay_v2.asn", "Rec", "{ a 5, b TRUE }",
                        rules, "80 05 02 07 80 01 FF", codec_expect::decode_only});
    rows.push_back({"preamble bits past the presence bits", STRUCTURES, "Opt", "{ a 5 }", codec::oer, "3F 05",
                    codec_expect::decode_only});
    rows.push_back({"quantity of 2^62, little input", STRUCTURES, "Bytes", "{ }", codec::oer,
                    "08 40 00 00 00 00 00 00 00 01 02", codec_expect::decode_error, OER_MSG_SIZE_VIOLATED});
    run_rows_both_ways(rows, OER_OPTIONS);
}

// An alternative that an extensible CHOICE does not know (a table that is not relay-safe): no
// alternative is chosen, its open type is skipped and the next component read after it.
TEST(OerDecodeBounds, UnknownAlternativeIsSkipped) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(
        "OerUnknownAlt DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Pair ::= SEQUENCE { c CHOICE { a BOOLEAN, ... }, n INTEGER (0..255) }\nEND\n",
        "-oer -coer -debug -norelaySafe");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Pair");
    ASSERT_NE(pdu, 0);
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_OER), 0);
    std::vector<unsigned char> input = codec_hex_octets("85 01 FF 07");
    VyrBuf in{int32_t(input.size()), input.data()};
    void* decoded = nullptr;
    ASSERT_EQ(vyrDecode(&m.world, &pdu, &in, &decoded), 0) << vyrGetErrorMsg(&m.world);
    EXPECT_EQ(vyrGetDecodedByteCount(&m.world), 4);
    const ct_type_entry* pair = m.compilation.type_named("Pair");
    const ct_field_entry* c = &m.world.controlTable->field_table[pair->first_index];
    const ct_field_entry* n = &m.world.controlTable->field_table[pair->first_index + 1];
    const unsigned char* value = static_cast<const unsigned char*>(decoded);
    EXPECT_EQ(value[c->offset], 0) << "no alternative chosen";
    EXPECT_EQ(value[n->offset], 7);
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, decoded), 0);
}

} // namespace

namespace {

// Open types whose actual type a component relation gives, decoded from their values with
// AUTOMATIC_ENCDEC (per_relations.asn): the key id INTEGER (0..15) in one octet, then the
// argument as an open type of its OER encoding (Count INTEGER (0..7) 07, IA5String "ab" 02 61
// 62; NULL, whose encoding has no octets, is the one octet 00 inside an open type encoded from
// its value). A key after its open type leaves it pending until the PDU is read.
TEST(OerRows, OpenTypesDecodedFromTheirValues) {
    oer_codec_register();
    const char* const RELATIONS = "values/per_relations.asn";
    std::vector<codec_row> rows;
    for (codec rules : {codec::oer, codec::coer}) {
        rows.push_back({"count", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", rules, "01 01 07",
                        codec_expect::round_trip, 0, AUTOMATIC_ENCDEC});
        rows.push_back({"text", RELATIONS, "Invoke", "{ id 2, argument IA5String : \"ab\" }", rules, "02 03 02 61 62",
                        codec_expect::round_trip, 0, AUTOMATIC_ENCDEC});
        rows.push_back({"null", RELATIONS, "Invoke", "{ id 8, argument NULL : NULL }", rules, "08 01 00",
                        codec_expect::round_trip, 0, AUTOMATIC_ENCDEC | STRICT_ENCODING_DECODING_RULES});
        rows.push_back({"key after the open type", RELATIONS, "LateInvoke", "{ argument Count : 7, id 1 }", rules,
                        "01 07 01", codec_expect::round_trip, 0, AUTOMATIC_ENCDEC});
    }
    // Contents the value leaves over: skipped, or refused under strict rules.
    rows.push_back({"filler skipped", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", codec::oer, "01 02 07 00",
                    codec_expect::decode_only, 0, AUTOMATIC_ENCDEC});
    rows.push_back({"filler refused, strict", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", codec::oer,
                    "01 02 07 00", codec_expect::decode_error, OER_MSG_MISENCODED,
                    AUTOMATIC_ENCDEC | STRICT_ENCODING_DECODING_RULES});
    rows.push_back({"overrun", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", codec::oer, "02 00 01 01",
                    codec_expect::decode_error, OER_MSG_MISENCODED, AUTOMATIC_ENCDEC});
    // An open type decoded after its late key into a value that the constraint check then
    // refuses (Fixed is INTEGER (5..5)): the call fails and frees the open type's octets too
    // (a leak the sanitizer build would report).
    rows.push_back({"late key, value refused", RELATIONS, "LateInvoke", "{ argument Count : 7, id 1 }", codec::oer,
                    "01 03 07", codec_expect::decode_error, 22, AUTOMATIC_ENCDEC});
    run_rows_both_ways(rows, OER_OPTIONS);
}

} // namespace

namespace {

std::string text_hex(const char* text) {
    std::string hex = codec_hex_text(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
    char length[4];
    std::snprintf(length, sizeof length, "%02X ", unsigned(std::strlen(text)));
    return length + hex;
}

// UTCTime and GeneralizedTime held as time records (X.696 clause 26 with X.680 46 and 47):
// basic OER writes the record's text as it stands (no seconds when they are 0), canonical OER
// the DER form (seconds always, UTC only); and a huge INTEGER of more octets than the run-time
// takes.
TEST(OerRows, TimeRecordsAndLongIntegers) {
    oer_codec_register();
    static const std::string basic_gen = text_hex("202401020304Z");
    static const std::string canonical_gen = text_hex("20240102030400Z");
    static const std::string fraction_gen = text_hex("20240102030400.12Z");
    static const std::string local_utc = text_hex("991231235959-0530");
    std::vector<codec_row> rows;
    rows.push_back({"generalized basic", SIMPLE, "Gen", "\"202401020304Z\"", codec::oer, basic_gen.c_str()});
    rows.push_back({"generalized canonical", SIMPLE, "Gen", "\"202401020304Z\"", codec::coer, canonical_gen.c_str()});
    rows.push_back({"generalized fraction canonical", SIMPLE, "Gen", "\"20240102030400.12Z\"", codec::coer,
                    fraction_gen.c_str()});
    rows.push_back({"utc with difference basic", SIMPLE, "Utc", "\"991231235959-0530\"", codec::oer,
                    local_utc.c_str()});
    rows.push_back({"utc with difference canonical", SIMPLE, "Utc", "\"991231235959-0530\"", codec::coer, "",
                    codec_expect::encode_error, 8});
    run_rows_both_ways(rows, OER_OPTIONS);

    // 4097 octets of a huge INTEGER: one more than the run-time holds (row 148).
    std::string octets = "82 10 01";
    for (int i = 0; i < 4097; ++i)
        octets += " 01";
    std::vector<codec_row> long_integer;
    long_integer.push_back({"huge integer of 4097 octets", SIMPLE, "Huge", "0", codec::oer, octets.c_str(),
                            codec_expect::decode_error, OER_MSG_INTEGER_TOO_LONG});
    run_codec_rows(long_integer, OER_OPTIONS);
}

} // namespace

namespace {

// EMBEDDED PDV and CHARACTER STRING (per_fixed_identification.asn): the associated SEQUENCE of
// EMBEDDED PDV {identification, data-value-descriptor OPTIONAL, data-value} with its preamble
// bit for the descriptor (absent: 00), the identification as a CHOICE (fixed [5]: 85, NULL no
// octets) and the OCTET STRING; CHARACTER STRING {identification, string-value} has no
// preamble. When an inner subtype fixes the identification it travels in no octet and
// the decoder takes it from the table.
TEST(OerRows, EmbeddedPdvAndCharacterString) {
    oer_codec_register();
    const char* const MODULE = "values/per_fixed_identification.asn";
    std::vector<codec_row> rows;
    for (codec rules : {codec::oer, codec::coer}) {
        rows.push_back({"general", MODULE, "Syntaxes", "{ identification fixed : NULL, data-value 'ABCD'H }", rules,
                        "00 85 02 AB CD"});
        rows.push_back({"fixed identification", MODULE, "Fixed", "{ identification fixed : NULL, data-value 'ABCD'H }",
                        rules, "00 02 AB CD"});
        rows.push_back({"fixed identification of a character string", MODULE, "Text",
                        "{ identification fixed : NULL, string-value '41'H }", rules, "01 41"});
    }
    run_rows_both_ways(rows, OER_OPTIONS);
}

} // namespace
namespace {

// A third node appended to a chain read as { 7, 8 } (value notation refuses three elements for
// SIZE (0..2)), in a world whose constraint checker is taken away for the call, as in a program
// that links none: the encoder's own bound check refuses the node (row 79 with 3). The undo
// unlinks the node and gives the checker back before the value is freed.
unsigned char third_node[64];
unsigned char* appended_after = nullptr;
decltype(VyrInnerGlobal{}.checker.check) saved_checker = nullptr;
void append_third(VyrGlobal* world, const ct_type_entry* type, void* value) {
    auto* node = static_cast<unsigned char*>(load_pointer(value));
    while (load_pointer(node))
        node = static_cast<unsigned char*>(load_pointer(node));
    std::memset(third_node, 0, sizeof third_node);
    third_node[type->optional_count] = 9;
    store_pointer(node, third_node);
    appended_after = node;
    saved_checker = world->inner->checker.check;
    world->inner->checker.check = nullptr;
}
void unlink_third(VyrGlobal* world, const ct_type_entry*, void*) {
    if (appended_after)
        store_pointer(appended_after, nullptr);
    appended_after = nullptr;
    world->inner->checker.check = saved_checker;
}

TEST(OerRows, ChainOverItsBound) {
    oer_codec_register();
    codec_row row{"chain over its bound", LISTS, "Few", "{ 7, 8 }", codec::oer, "", codec_expect::encode_error,
                  OER_MSG_SIZE_EXCEEDED};
    row.edit = append_third;
    row.undo = unlink_third;
    std::vector<codec_row> rows{row};
    run_codec_rows(rows, OER_LIST_OPTIONS);
}

} // namespace

namespace {

// A file decode that ends at the end of its file (the value cut short) carries none of the
// file's octets to the next decode: the next one reads its own input.
TEST(OerDecodeBounds, DecodeAfterTheEndOfAFile) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(SIMPLE, OER_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_OER), 0);
    int32_t pdu = m.pdu_of("Octets");
    ASSERT_NE(pdu, 0);
    void* value = nullptr;
    int32_t cut = codec_decode_in_one_octet_blocks(&m.world, &pdu, codec_hex_octets("03 01 02"), &value, "cut short");
    EXPECT_NE(cut, 0);
    EXPECT_EQ(value, nullptr);
    int32_t rc = codec_decode_in_one_octet_blocks(&m.world, &pdu, codec_hex_octets("02 AB CD"), &value, "next");
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(&m.world);
    EXPECT_EQ(vyrGetDecodedByteCount(&m.world), 3);
    EXPECT_EQ(codec_folded_print(codec_print(m, pdu, value)), "'ABCD'H");
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
}

} // namespace
namespace {

// An EMBEDDED PDV alternative of a CHOICE in a module of automatic tags takes its context tag
// [1] (81), not the universal tag 11 (0B) of the built-in type; its value is the associated
// SEQUENCE with the descriptor's preamble bit (00), fixed [5] (85) and the data value (01 AB).
TEST(OerRows, BuiltInAlternativeTakesItsAutomaticTag) {
    oer_codec_register();
    std::vector<codec_row> rows;
    for (codec rules : {codec::oer, codec::coer})
        rows.push_back({"pdv", "values/automatic_builtin.asn", "Alt",
                        "pdv : { identification fixed : NULL, data-value 'AB'H }", rules, "81 00 85 01 AB"});
    run_rows_both_ways(rows, OER_OPTIONS);
}

} // namespace

// CHOICE alternatives declared out of tag order (held in tag order in a table built with PER):
// the tag before the value selects its own alternative (X.696 20: the tag of the chosen
// alternative, class in bits 8-7, number in bits 6-1, then its encoding).
TEST(OerRows, ChoiceAlternativesOutOfTagOrderDecodeIntoTheirOwnAlternative) {
    const char* module = "OutOfOrder DEFINITIONS ::= BEGIN\n"
                         "Ch ::= CHOICE { i INTEGER, t BOOLEAN }\n"
                         "Names ::= CHOICE { teletex TeletexString, printable PrintableString, utf8 UTF8String }\n"
                         "END\n";
    const codec_expect both_ways = codec_expect::round_trip;
    const codec_row rows[] = {
        {"Ch i", module, "Ch", "i : 5", codec::oer, "02 01 05", both_ways, 0, 0, nullptr, "value Ch ::= i : 5"},
        {"Ch t", module, "Ch", "t : TRUE", codec::oer, "01 FF", both_ways, 0, 0, nullptr, "value Ch ::= t : TRUE"},
        {"Names teletex", module, "Names", "teletex : \"A\"", codec::oer, "14 01 41", both_ways, 0, 0, nullptr,
         "value Names ::= teletex : \"A\""},
        {"Names utf8", module, "Names", "utf8 : \"A\"", codec::oer, "0C 01 41", both_ways, 0, 0, nullptr,
         "value Names ::= utf8 : \"A\""},
    };
    for (const char* options : {"-oer -debug", "-oer -per -debug"}) {
        SCOPED_TRACE(options);
        run_codec_rows(rows, options);
    }
}

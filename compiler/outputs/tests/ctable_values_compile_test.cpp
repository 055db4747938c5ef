// The value encoder on models that the real compiler builds: value assignments of a module
// compiled through the code-generation phase are encoded by the value pass, and their
// octets compared with layouts worked out by hand from the types' C layout and X.690.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/outputs/ctable_values_internal.h"
#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/temp_directory.h"
#include "runtime/core/pattern_matcher.h"
#include "runtime/core/value_layout.h"

namespace {

using bytes = std::vector<uint8_t>;

// What a test reads of one encoded value, copied out before the compilation's heap goes.
struct encoded_copy {
    int32_t kind = -1;
    int32_t c_size = 0;
    uint16_t int_size = 0;
    uint16_t data_offset = 0;
    bytes data;      // the data block, c_size octets (at least 16)
    bytes pointed;   // the octets behind the pointer at data_offset, when asked for
    bool cells = false; // the value hangs from a cell
};

std::map<std::string, encoded_copy> copies;
std::map<std::string, uint32_t> pointed_lengths; // value name -> octets to copy behind the pointer
std::vector<std::string> compile_options;

// Copies the value at `at` of the type: the data block and, when asked for, the octets
// behind the pointer at the data offset.
encoded_copy copy_of(const gen_type* type, const uint8_t* at, const std::string& name) {
    encoded_copy c;
    c.kind = type->kind;
    c.c_size = type->c_size;
    c.int_size = type->int_size;
    c.data_offset = type->data_offset;
    c.data.assign(at, at + std::max<int32_t>(c.c_size, 1));
    auto wanted = pointed_lengths.find(name);
    if (wanted != pointed_lengths.end()) {
        const uint8_t* p = static_cast<const uint8_t*>(load_address(at + c.data_offset));
        if (p != nullptr) c.pointed.assign(p, p + wanted->second);
    }
    return c;
}

// The value pass on the compiled model; named values are copied under their names, the
// DEFAULT values under "<type>.<component>".
void encode_and_copy(codegen_model* model, module_record* combined) {
    ctable_state_clear(); // as the table build does first: no slot of an earlier heap is kept
    target_ebcdic_flag(model, combined);
    for (int32_t i = 0; model->values != nullptr && i < model->values->count; ++i) {
        const gen_value& v = model->values->values[i];
        if (v.name == nullptr || v.type == nullptr) continue;
        const uint8_t* at = static_cast<const uint8_t*>(encoded_value_address(&v));
        if (at != nullptr) copies[v.name] = copy_of(v.type, at, v.name);
    }
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* t = static_cast<const gen_type*>(model->types->slots[i]);
        if (t == nullptr || t->kind != GK_SEQUENCE || t->info == nullptr || t->info->assigned_name == nullptr) continue;
        const structure_info* s = static_cast<const structure_info*>(t->detail);
        for (int32_t f = 0; s != nullptr && f < s->field_count; ++f) {
            const gen_field& field = s->fields[f];
            if (field.default_value == nullptr || field.name == nullptr) continue;
            std::string name = std::string(t->info->assigned_name) + "." + field.name;
            const uint8_t* at = static_cast<const uint8_t*>(encoded_value_address(field.default_value));
            if (at == nullptr) continue;
            encoded_copy c = copy_of(field.default_value->type, at, name);
            c.cells = field.default_value->encoded != at;
            copies[name] = c;
        }
    }
}

class CompiledValuesTest : public ::testing::Test {
protected:
    // Compiles the module text and encodes its values.
    std::string compile(const std::string& text, const std::vector<std::string>& options = {}) {
        temp_directory directory("ctable_values");
        std::ofstream("values.asn") << text;
        copies.clear();
        std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back("values.asn");
        imports_check_result result = compile_through_all_phases(words, encode_and_copy);
        return result.messages;
    }
    void TearDown() override { pointed_lengths.clear(); }
};

const char* const MODULE = R"(Values DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Small ::= INTEGER (0..255)
small Small ::= 200
Wide ::= INTEGER (-100000..100000)
wide Wide ::= -2
Flag ::= BOOLEAN
flag Flag ::= TRUE
Colour ::= ENUMERATED { red(1), green(7) }
colour Colour ::= green
Oid ::= OBJECT IDENTIFIER
rsa Oid ::= { 1 2 840 113549 }
Bits ::= BIT STRING
bits Bits ::= '1011'B
Name ::= IA5String (SIZE (1..10))
name Name ::= "ab"
Record ::= SEQUENCE { a Small, b BOOLEAN OPTIONAL, c Small OPTIONAL }
record Record ::= { a 5, c 9 }
Held ::= SEQUENCE { x INTEGER (0..9) } --<POINTER>--
WithDefault ::= SEQUENCE { h Held DEFAULT { x 3 }, n Small DEFAULT 17 }
Pdu ::= SEQUENCE { r Record, w WithDefault }
END
)";

TEST_F(CompiledValuesTest, ValueAssignmentsAreEncodedInTheirTypesLayout) {
    pointed_lengths["rsa"] = 6;
    pointed_lengths["bits"] = 1;
    pointed_lengths["name"] = 3;
    std::string messages = compile(MODULE);
    for (const char* name : {"small", "wide", "flag", "colour", "rsa", "bits", "name", "record"})
        ASSERT_EQ(copies.count(name), 1u) << name << " was not encoded:\n" << messages;

    // INTEGER (0..255), an unsigned C integer of 4 octets.
    ASSERT_EQ(copies["small"].c_size, 4);
    EXPECT_EQ(copies["small"].data, (bytes{200, 0, 0, 0}));
    // INTEGER (-100000..100000): 4 octets of two's complement.
    ASSERT_EQ(copies["wide"].c_size, 4);
    EXPECT_EQ(copies["wide"].data, (bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // BOOLEAN TRUE.
    ASSERT_EQ(copies["flag"].c_size, 1);
    EXPECT_EQ(copies["flag"].data, bytes{1});
    // ENUMERATED green(7), 4 octets.
    ASSERT_EQ(copies["colour"].c_size, 4);
    EXPECT_EQ(copies["colour"].data, (bytes{7, 0, 0, 0}));
    // OBJECT IDENTIFIER, encoded form {u32 length; pointer at 8}: X.690's contents octets.
    ASSERT_EQ(copies["rsa"].kind, GK_OID_ENCODED);
    ASSERT_EQ(copies["rsa"].data_offset, 8);
    EXPECT_EQ(bytes(copies["rsa"].data.begin(), copies["rsa"].data.begin() + 4), (bytes{6, 0, 0, 0}));
    EXPECT_EQ(copies["rsa"].pointed, (bytes{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}));
    // BIT STRING '1011'B, {u32 length in bits; pointer at 8}: 4 bits, one octet 0xB0.
    ASSERT_EQ(copies["bits"].kind, GK_BIT_STRING_UNBOUNDED);
    ASSERT_EQ(copies["bits"].data_offset, 8);
    EXPECT_EQ(bytes(copies["bits"].data.begin(), copies["bits"].data.begin() + 4), (bytes{4, 0, 0, 0}));
    EXPECT_EQ(copies["bits"].pointed, bytes{0xB0});
    // IA5String, {u16 length; pointer at 8 to the text and its zero}.
    ASSERT_EQ(copies["name"].kind, GK_CHAR_STRING_UNBOUNDED);
    ASSERT_EQ(copies["name"].int_size, 2);
    EXPECT_EQ(bytes(copies["name"].data.begin(), copies["name"].data.begin() + 2), (bytes{2, 0}));
    EXPECT_EQ(copies["name"].pointed, (bytes{'a', 'b', 0}));
    // SEQUENCE { a, b OPTIONAL, c OPTIONAL }: a 1-octet mask (b bit 0, c bit 1: 0x40), a at 4,
    // b at 8, c at 12.
    ASSERT_EQ(copies["record"].c_size, 16);
    EXPECT_EQ(copies["record"].data, (bytes{0x40, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}));
}

TEST_F(CompiledValuesTest, DefaultValuesAreEncodedAndAPointerHeldOneHangsFromACell) {
    // -zemulatecompiler keeps the POINTER directive (the library mode lays types out without it).
    std::string messages = compile(MODULE, {"-zemulatecompiler"});
    ASSERT_EQ(copies.count("WithDefault.h"), 1u) << messages;
    ASSERT_EQ(copies.count("WithDefault.n"), 1u) << messages;
    // Held is POINTER: its DEFAULT value is behind a cell; the data is its SEQUENCE.
    EXPECT_TRUE(copies["WithDefault.h"].cells);
    ASSERT_GE(copies["WithDefault.h"].c_size, 4);
    EXPECT_EQ(copies["WithDefault.h"].data[0], 3);
    EXPECT_FALSE(copies["WithDefault.n"].cells);
    EXPECT_EQ(copies["WithDefault.n"].data, (bytes{17, 0, 0, 0}));
}

// Arcs are 64-bit numbers. X.690 8.19: the arc 2^32 is the subidentifier 90 80 80 80 00;
// the first two arcs 2 and 2^64 - 1 share the 65-bit subidentifier 2^64 + 79, ten octets
// 82 80 .. 80 4F; a RELATIVE-OID arc 2^64 - 1 is 81 FF .. FF 7F.
TEST_F(CompiledValuesTest, ObjectIdentifierArcsKeepAllTheirBits) {
    pointed_lengths["big"] = 6;
    pointed_lengths["joined"] = 10;
    pointed_lengths["rel"] = 11;
    std::string messages = compile("Big DEFINITIONS ::= BEGIN\n"
                                   "Oid ::= OBJECT IDENTIFIER\n"
                                   "big Oid ::= { 1 2 4294967296 }\n"
                                   "joined Oid ::= { 2 18446744073709551615 }\n"
                                   "Rel ::= RELATIVE-OID\n"
                                   "rel Rel ::= { 18446744073709551615 1 }\n"
                                   "END\n");
    for (const char* name : {"big", "joined", "rel"})
        ASSERT_EQ(copies.count(name), 1u) << name << " was not encoded:\n" << messages;
    EXPECT_EQ(bytes(copies["big"].data.begin(), copies["big"].data.begin() + 4), (bytes{6, 0, 0, 0}));
    EXPECT_EQ(copies["big"].pointed, (bytes{0x2A, 0x90, 0x80, 0x80, 0x80, 0x00}));
    EXPECT_EQ(bytes(copies["joined"].data.begin(), copies["joined"].data.begin() + 4), (bytes{10, 0, 0, 0}));
    EXPECT_EQ(copies["joined"].pointed, (bytes{0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x4F}));
    EXPECT_EQ(bytes(copies["rel"].data.begin(), copies["rel"].data.begin() + 4), (bytes{11, 0, 0, 0}));
    EXPECT_EQ(copies["rel"].pointed, (bytes{0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}));
}

// A form of arcs of a fixed size (here ARRAY, arcs of 2 octets) cannot hold a larger arc:
// the value is refused with C1349E, naming the arc, instead of being stored cut; a value
// whose arcs fit is stored whole.
TEST_F(CompiledValuesTest, AnArcTooLargeForAnArcFormIsRefused) {
    std::string messages = compile("Arcs DEFINITIONS ::= BEGIN\n"
                                   "Arcs ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 10>--\n"
                                   "fits Arcs ::= { 1 2 65535 }\n"
                                   "cut Arcs ::= { 1 2 65536 }\n"
                                   "END\n",
                                   {"-zemulatecompiler"});
    EXPECT_NE(messages.find("C1349E: Arc #3 (65536) of the object identifier value 'cut' does not "
                            "fit the 2-byte arcs of its type."),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("'fits'"), std::string::npos) << messages;
}

} // namespace

namespace {

// What the object-set test reads of the encoded object sets.
struct object_copy {
    std::string name; // "(null)" for none
    bool has_value = false;
    int32_t code = -1; // the object's &code field (its first 4 octets)
    bool links_ok = false;
};
std::vector<std::vector<object_copy>> object_sets_seen;
std::vector<uint16_t> object_set_flags_seen;

void encode_object_sets_and_copy(codegen_model* model, module_record* combined) {
    ctable_state_clear();
    target_ebcdic_flag(model, combined);
    object_sets_seen.clear();
    object_set_flags_seen.clear();
    for (int32_t i = 0; i < ct.object_set_count; ++i) {
        object_set_flags_seen.push_back(ct.object_set_flags[i]);
        std::vector<object_copy> objects;
        const ct_object_node* first = static_cast<const ct_object_node*>(pointer_slot_get(ct.object_set_slots[i]));
        const ct_object_node* previous = nullptr;
        for (const ct_object_node* node = first; node != nullptr && objects.size() < 16; node = node->next) {
            object_copy c;
            c.name = node->name != nullptr ? node->name : "(null)";
            c.has_value = node->value != nullptr;
            if (node->value != nullptr) std::memcpy(&c.code, node->value, 4);
            c.links_ok = node->previous == previous;
            objects.push_back(c);
            previous = node;
        }
        object_sets_seen.push_back(objects);
    }
}

TEST(CompiledObjectSetsTest, EachSetGetsALinkedArrayOfItsObjects) {
    temp_directory directory("ctable_objects");
    std::ofstream("objects.asn") << R"(Objects DEFINITIONS AUTOMATIC TAGS ::= BEGIN
OPERATION ::= CLASS { &code INTEGER (0..99) UNIQUE, &Arg } WITH SYNTAX { CODE &code ARG &Arg }
op1 OPERATION ::= { CODE 1 ARG BOOLEAN }
op2 OPERATION ::= { CODE 2 ARG INTEGER }
Ops OPERATION ::= { op1 | op2 }
Invoke ::= SEQUENCE { code OPERATION.&code ({Ops}), arg OPERATION.&Arg ({Ops}{@code}) }
END
)";
    imports_check_result result = compile_through_all_phases(
        {"-messageFormat", "emacs", "-norelaxedMode", "objects.asn"}, encode_object_sets_and_copy);
    ASSERT_EQ(object_sets_seen.size(), 1u) << result.messages;
    const std::vector<object_copy>& objects = object_sets_seen[0];
    ASSERT_EQ(objects.size(), 2u) << result.messages;
    EXPECT_EQ(objects[0].name, "op1");
    EXPECT_EQ(objects[1].name, "op2");
    for (const object_copy& o : objects) {
        EXPECT_TRUE(o.has_value) << o.name;
        EXPECT_TRUE(o.links_ok) << o.name;
    }
    EXPECT_EQ(objects[0].code, 1);
    EXPECT_EQ(objects[1].code, 2);
    EXPECT_EQ(object_set_flags_seen, std::vector<uint16_t>{0});
}

} // namespace

namespace {

// What the alphabet and PATTERN test reads: per type name, the entry kind and the record's
// octets or words.
struct constraint_record {
    uint8_t ckind = 0;
    std::vector<uint8_t> octets;  // ckind 5: u16 count and the characters
    uint32_t row = 0, count = 0;  // ckind 22
    std::vector<uint32_t> words;  // ckind 25: the range tree; PATTERN: the flat form
};
std::map<std::string, constraint_record> records;

// The first element of the kind in a constraint tree.
constraint_node* find_element(constraint_node* list, int32_t kind, int depth = 0) {
    for (constraint_node* e = list; e != nullptr && depth < 64; e = e->next) {
        if (e->kind == kind) return e;
        for (int operand = 0; operand < 2; ++operand) {
            bool nested = e->kind == CONSTRAINT_PARENTHESISED || e->kind == CONSTRAINT_UNION ||
                          e->kind == CONSTRAINT_INTERSECTION || e->kind == CONSTRAINT_EXTENSIBLE ||
                          e->kind == CONSTRAINT_SIZE;
            if (!nested || (operand == 1 && e->kind != CONSTRAINT_EXTENSIBLE)) continue;
            if (constraint_node* found = find_element(e->operand[operand].element, kind, depth + 1)) return found;
        }
    }
    return nullptr;
}

void encode_constraint_records(codegen_model* model, module_record*) {
    ctable_state_clear();
    records.clear();
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        gen_type* t = static_cast<gen_type*>(model->types->slots[i]);
        if (t == nullptr || t->info == nullptr || t->info->assigned_name == nullptr) continue;
        constraint_record r;
        if (constraint_node* from = find_element(t->info->constraints, CONSTRAINT_FROM)) {
            int32_t slot = encode_alphabet_entry(t, from, &r.ckind);
            const void* record = pointer_slot_get(slot);
            if (r.ckind == CK_ALPHABET_ROW) {
                const uint8_t* p = static_cast<const uint8_t*>(record);
                r.octets.assign(p, p + 2 + (p[0] | p[1] << 8));
            } else if (r.ckind == CK_ALPHABET_WIDE_ROW) {
                const ct_alphabet_row* row = static_cast<const ct_alphabet_row*>(record);
                r.row = row->row;
                r.count = row->count;
                r.octets.assign(row->characters, row->characters + row->count);
            } else if (r.ckind == CK_ALPHABET_RANGES) {
                const uint32_t* w = static_cast<const uint32_t*>(record);
                r.words.assign(w, w + (w[0] & 0xFFFFFF) + 1);
            }
        } else if (constraint_node* pattern = find_element(t->info->constraints, CONSTRAINT_PATTERN)) {
            const uint32_t* flat = static_cast<const uint32_t*>(pointer_slot_get(encode_pattern(pattern)));
            size_t n = 0;
            if (flat != nullptr && pattern_flat_extent(flat, &n)) r.words.assign(flat, flat + n);
        } else {
            continue;
        }
        records[t->info->assigned_name] = r;
    }
}

const char* const ALPHABETS = R"(Alphabets DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Letters ::= IA5String (FROM ("A".."Z" | "a" | "c" | "e"))
Wide ::= BMPString (FROM ({0, 0, 78, 0}..{0, 0, 78, 2}))
Mixed ::= UniversalString (FROM ("a" | {0, 0, 1, 0}))
Pat ::= UTF8String (PATTERN "a+b")
Pdu ::= SEQUENCE { l Letters, w Wide, m Mixed, p Pat }
END
)";

class CompiledConstraintRecordsTest : public ::testing::TestWithParam<bool> {};

TEST_P(CompiledConstraintRecordsTest, AlphabetsAndPatternsOfFromAndPatternElements) {
    bool per = GetParam();
    temp_directory directory("ctable_alphabets");
    std::ofstream("alphabets.asn") << ALPHABETS;
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode"};
    // Without a rule option the library selects BER, PER and UPER together.
    words.push_back(per ? "-per" : "-ber");
    words.push_back("alphabets.asn");
    imports_check_result result = compile_through_all_phases(words, encode_constraint_records);
    for (const char* name : {"Letters", "Wide", "Mixed", "Pat"})
        ASSERT_EQ(records.count(name), 1u) << name << ":\n" << result.messages;

    std::vector<uint8_t> letters = {29, 0};
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.push_back(uint8_t(c));
    letters.insert(letters.end(), {'a', 'c', 'e'});
    EXPECT_EQ(records["Letters"].ckind, CK_ALPHABET_ROW);
    EXPECT_EQ(records["Letters"].octets, letters);

    EXPECT_EQ(records["Wide"].ckind, CK_ALPHABET_WIDE_ROW);
    EXPECT_EQ(records["Wide"].row, 0x4Eu);
    EXPECT_EQ(records["Wide"].octets, (std::vector<uint8_t>{0, 1, 2}));

    // "a" and U+0100 in one list node; index words only under PER.
    EXPECT_EQ(records["Mixed"].ckind, CK_ALPHABET_RANGES);
    EXPECT_EQ(records["Mixed"].words, per ? (std::vector<uint32_t>{4, 0, 0x90000000, 'a', 0x100})
                                          : (std::vector<uint32_t>{0x80000003, 0x90000000, 'a', 0x100}));

    // PATTERN "a+b": a flat form that the run-time's matcher reads.
    const std::vector<uint32_t>& flat = records["Pat"].words;
    ASSERT_FALSE(flat.empty());
    EXPECT_TRUE(pattern_flat_valid(flat.data(), flat.size()));
    auto matches = [&](std::u32string text) {
        std::vector<uint32_t> codes(text.begin(), text.end());
        return pattern_match_flat(flat.data(), flat.size(), codes.data(), codes.size(),
                                  pattern_default_step_limit(flat[0], codes.size())) == PATTERN_MATCHES;
    };
    EXPECT_TRUE(matches(U"aab"));
    EXPECT_TRUE(matches(U"ab"));
    EXPECT_FALSE(matches(U"b"));
    EXPECT_FALSE(matches(U"aba"));
    EXPECT_TRUE(result.messages.find("E:") == std::string::npos) << result.messages;
}

INSTANTIATE_TEST_SUITE_P(Rules, CompiledConstraintRecordsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Per" : "Ber"; });

} // namespace

namespace {

// A module whose values cover the kinds the value pass writes: a whole compilation through
// the library builds its control table with every value encoded, under each rule set.
const char* const ALL_KINDS = R"(AllKinds DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Real ::= REAL
plus Real ::= PLUS-INFINITY
half Real ::= { mantissa 1, base 2, exponent -1 }
Stamp ::= UTCTime
stamp Stamp ::= "9912312359Z"
When ::= GeneralizedTime
when When ::= "20240229120030.5Z"
Octets ::= OCTET STRING
octets Octets ::= 'DEADBEEF'H
Nothing ::= NULL
nothing Nothing ::= NULL
Rel ::= RELATIVE-OID
rel Rel ::= { 8571 3 2 }
Bmp ::= BMPString
bmp Bmp ::= "ab"
Numbers ::= SEQUENCE (SIZE (0..4)) OF INTEGER (0..9)
numbers Numbers ::= { 1, 2, 3 }
Pick ::= CHOICE { n INTEGER (0..9), s IA5String }
pick Pick ::= s : "x"
Size ::= IA5String (SIZE (1..8) ^ FROM ("a".."z"))
size Size ::= "abc"
Pdu ::= SEQUENCE { r Real, s Stamp, w When, o Octets, z Nothing, l Rel, b Bmp, n Numbers, p Pick,
                   t Size DEFAULT "zz" }
END
)";

class CompiledTableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CompiledTableTest, ACompilationWithValuesOfEveryKindBuildsItsTable) {
    ctable_compilation c(ALL_KINDS, GetParam());
    EXPECT_EQ(c.status, 0) << c.messages;
    ASSERT_NE(c.table, nullptr) << c.messages;
    EXPECT_NE(c.type_named("Pdu"), nullptr);
    EXPECT_EQ(c.messages.find("S:"), std::string::npos) << c.messages;
    EXPECT_EQ(c.messages.find("E:"), std::string::npos) << c.messages;
}

INSTANTIATE_TEST_SUITE_P(Rules, CompiledTableTest, ::testing::Values("-ber", "-per", "-uper -debug", "-der -constraints"));

} // namespace

namespace {

// The bound pairs of REAL and TIME value ranges, copied per type name.
std::map<std::string, bytes> pairs;
std::map<std::string, std::vector<std::string>> text_pairs;

void encode_bound_pairs(codegen_model* model, module_record*) {
    ctable_state_clear();
    pairs.clear();
    text_pairs.clear();
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        gen_type* t = static_cast<gen_type*>(model->types->slots[i]);
        if (t == nullptr || t->info == nullptr || t->info->assigned_name == nullptr) continue;
        constraint_node* range = find_element(t->info->constraints, CONSTRAINT_VALUE_RANGE);
        if (range == nullptr) continue;
        int32_t slot = encode_bound_pair(t, range, false);
        const uint8_t* pair = static_cast<const uint8_t*>(pointer_slot_get(slot));
        if (pair == nullptr) {
            pairs[t->info->assigned_name] = bytes{}; // no pair
            continue;
        }
        if (t->kind == GK_REAL) {
            pairs[t->info->assigned_name] = bytes(pair, pair + 2 * t->int_size);
        } else {
            std::vector<std::string> texts;
            for (int k = 0; k < 2; ++k) {
                const char* text = static_cast<const char*>(load_address(pair + k * sizeof(void*)));
                texts.push_back(text != nullptr ? text : "(none)");
            }
            text_pairs[t->info->assigned_name] = texts;
        }
    }
}

bytes doubles(double a, double b) {
    bytes out(16);
    std::memcpy(out.data(), &a, 8);
    std::memcpy(out.data() + 8, &b, 8);
    return out;
}

TEST(CompiledBoundPairsTest, RealRangesAsDoublesAndAsText) {
    temp_directory directory("ctable_bounds");
    std::ofstream("bounds.asn") << R"(Bounds DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Ratio ::= REAL (0 .. 10.5) --<DOUBLE>--
Open ::= REAL (MIN .. 2.5) --<DOUBLE>--
Text ::= REAL (-1.25 .. 100) --<DECIMAL>--
Mixed ::= REAL (0 .. 1)
Day ::= DATE ("2000-01-01" .. "2020-12-31")
Pdu ::= SEQUENCE { r Ratio, o Open, t Text, m Mixed, d Day }
END
)";
    imports_check_result result = compile_through_all_phases(
        {"-messageFormat", "emacs", "-norelaxedMode", "-constraints", "bounds.asn"}, encode_bound_pairs);
    ASSERT_EQ(pairs.count("Ratio"), 1u) << result.messages;
    EXPECT_EQ(pairs["Ratio"], doubles(0.0, 10.5));
    // MIN is MINUS-INFINITY, the least REAL.
    ASSERT_EQ(pairs.count("Open"), 1u) << result.messages;
    EXPECT_EQ(pairs["Open"], doubles(-HUGE_VAL, 2.5));
    // The decimal-text form: two texts, mantissa digits, ".E" and the exponent.
    ASSERT_EQ(text_pairs.count("Text"), 1u) << result.messages;
    EXPECT_EQ(text_pairs["Text"], (std::vector<std::string>{"-125.E-2", "100.E0"}));
    // TIME: two texts.
    ASSERT_EQ(text_pairs.count("Day"), 1u) << result.messages;
    EXPECT_EQ(text_pairs["Day"], (std::vector<std::string>{"2000-01-01", "2020-12-31"}));
    // The mixed form (the default REAL representation) has no pair.
    ASSERT_EQ(pairs.count("Mixed"), 1u) << result.messages;
    EXPECT_TRUE(pairs["Mixed"].empty());
}

} // namespace

// A fixed-size string held padded in place and a SEQUENCE of ten OPTIONAL components, as
// the compiler lays them out: the string's unused characters are blanks, and the presence
// mask of ten components takes two octets, the component of bit 0 setting its top bit.
TEST_F(CompiledValuesTest, PaddedFixedStringAndATwoOctetPresenceMask) {
    std::string messages = compile(R"(Fixed DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Code ::= PrintableString (SIZE (10)) --<PADDED>--
code Code ::= "ab"
Ten ::= SEQUENCE { a BOOLEAN OPTIONAL, b BOOLEAN OPTIONAL, c BOOLEAN OPTIONAL, d BOOLEAN OPTIONAL,
    e BOOLEAN OPTIONAL, f BOOLEAN OPTIONAL, g BOOLEAN OPTIONAL, h BOOLEAN OPTIONAL,
    i BOOLEAN OPTIONAL, j BOOLEAN OPTIONAL }
ten Ten ::= { a TRUE, j FALSE }
Pdu ::= SEQUENCE { c Code, t Ten }
END
)", {"-zemulatecompiler"});
    ASSERT_EQ(copies.count("code"), 1u) << messages;
    ASSERT_EQ(copies.count("ten"), 1u) << messages;
    // PADDED PrintableString (SIZE (10)): the ten characters in place, "ab" and eight blanks.
    ASSERT_EQ(copies["code"].kind, GK_CHAR_STRING_PADDED) << messages;
    ASSERT_GE(copies["code"].c_size, 10) << "data offset " << copies["code"].data_offset;
    EXPECT_EQ(bytes(copies["code"].data.begin(), copies["code"].data.begin() + 10),
              (bytes{'a', 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    // Ten presence bits in a 16-bit mask, bit n at 0x8000 >> n: a (bit 0) 0x8000, j (bit 9)
    // 0x0040, stored least significant octet first; the booleans follow from offset 2.
    const encoded_copy& ten = copies["ten"];
    ASSERT_EQ(ten.kind, GK_SEQUENCE);
    EXPECT_EQ(bytes(ten.data.begin(), ten.data.begin() + 2), (bytes{0x40, 0x80}));
    EXPECT_EQ(ten.data[2], 1); // a TRUE
    EXPECT_EQ(ten.data[11], 0); // j FALSE
}

namespace {

// What the open-type test reads of one value of Msg: its open type's PDU number and the first
// four octets of the contained value behind the decoded-value pointer.
struct open_value_copy {
    int32_t pdu = -1;
    bytes contained;
};
std::map<std::string, open_value_copy> open_values_seen;
std::map<std::string, int32_t> pdu_marks_seen; // type name -> PDU number
uint32_t open_decoded_offset_seen = 0;

void copy_open_type_values(codegen_model* model, module_record* combined) {
    encode_and_copy(model, combined);
    open_values_seen.clear();
    pdu_marks_seen.clear();
    open_decoded_offset_seen = value_open_type_decoded_offset();
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* t = static_cast<const gen_type*>(model->types->slots[i]);
        if (t != nullptr && t->info != nullptr && t->info->assigned_name != nullptr)
            pdu_marks_seen[t->info->assigned_name] = type_pdu_mark(t->node);
    }
    for (int32_t i = 0; model->values != nullptr && i < model->values->count; ++i) {
        const gen_value& v = model->values->values[i];
        if (v.name == nullptr || v.type == nullptr || v.type->kind != GK_SEQUENCE) continue;
        const auto* at = static_cast<const uint8_t*>(encoded_value_address(&v));
        const auto* s = static_cast<const structure_info*>(v.type->detail);
        for (int32_t f = 0; at != nullptr && s != nullptr && f < s->field_count; ++f) {
            if (s->fields[f].name == nullptr || std::strcmp(s->fields[f].name, "val") != 0) continue;
            const uint8_t* open = at + s->fields[f].offset;
            open_value_copy c;
            std::memcpy(&c.pdu, open, 4);
            const auto* inner = static_cast<const uint8_t*>(load_address(open + value_open_type_decoded_offset()));
            if (inner != nullptr) c.contained.assign(inner, inner + 4);
            open_values_seen[v.name] = c;
        }
    }
}

// An open-type value given as a named number or an enumeration of its actual type, in basic
// and in XML value notation (the enumeration as text and as an empty element), holds the PDU number of that type and the number the name stands
// for: one(1) is 1, green is the second enumeration, numbered 1 (X.680 20.3).
TEST(CompiledOpenTypeValuesTest, NamedNumbersAndEnumerationsAsContents) {
    temp_directory directory("ctable_open_values");
    std::ofstream("open.asn") << R"(Open DEFINITIONS AUTOMATIC TAGS ::= BEGIN
C ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }
Num ::= INTEGER { one(1) }
Colour ::= ENUMERATED { red, green }
o2 C ::= {ID 2 TYPE Num}
o3 C ::= {ID 3 TYPE Colour}
Objs C ::= { o2 | o3 }
Msg ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }
n Msg ::= {id 2, val Num : one}
c Msg ::= {id 3, val Colour : green}
x ::= <Msg><id>2</id><val><Num><one/></Num></val></Msg>
y ::= <Msg><id>3</id><val><Colour>green</Colour></val></Msg>
z ::= <Msg><id>3</id><val><Colour><green/></Colour></val></Msg>
END
)";
    imports_check_result result =
        compile_through_all_phases({"-messageFormat", "emacs", "-norelaxedMode", "open.asn"}, copy_open_type_values);
    // The decoded-value pointer sits where the run-time's open-type record has it: after the
    // PDU number and the {length, encoding} record, which the pointer aligns to 8.
    EXPECT_EQ(open_decoded_offset_seen, offsetof(VyrOpenType, decoded));
    ASSERT_GT(pdu_marks_seen["Num"], 0) << result.messages;
    ASSERT_GT(pdu_marks_seen["Colour"], 0) << result.messages;
    struct expected {
        const char* value;
        const char* type;
    };
    for (const expected& e : {expected{"n", "Num"}, {"c", "Colour"}, {"x", "Num"}, {"y", "Colour"}, {"z", "Colour"}}) {
        SCOPED_TRACE(e.value);
        ASSERT_EQ(open_values_seen.count(e.value), 1u) << result.messages;
        EXPECT_EQ(open_values_seen[e.value].pdu, pdu_marks_seen[e.type]);
        EXPECT_EQ(open_values_seen[e.value].contained, (bytes{1, 0, 0, 0}));
    }
}

} // namespace

// A PER encode of a value whose type is proved runs before the check and leaves the check for
// a value that the encoder took: the encoder refuses every value that the check refuses. An
// encode that way and one with the check running first must end alike for any value in
// memory: the same code, message (with its path), octets, padding and findings left in the
// world. The fixture types cover each kind that can be proved and the near misses that cannot;
// the values are valid ones, every bound and one beside it, lists of every length around their
// SIZE bounds, and values whose fields hold random numbers, selectors and bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "integration/per/check_findings.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_proof.h"
#include "runtime/core/world.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

const char* const ENCODE_MODULE =
    "EncProof DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Six ::= INTEGER (0..5)\n"
    "Small ::= INTEGER (-5..5)\n"
    "Wide ::= INTEGER (1000..1300)\n"
    "Big ::= INTEGER (0..70000)\n"
    "Huge ::= INTEGER (-2147483648..2147483647)\n"
    "Free ::= INTEGER\n"
    "Holed ::= INTEGER (1..10 | 20)\n"
    "Growing ::= INTEGER (0..5, ...)\n"
    "Floor ::= INTEGER (3..MAX)\n"
    "Colour ::= ENUMERATED { red, green, blue }\n"
    "Spaced ::= ENUMERATED { low(3), high(7), minus(-1) }\n"
    "Later ::= ENUMERATED { one, two, ..., three }\n"
    "Truth ::= BOOLEAN\n"
    "Flags ::= BIT STRING (SIZE (3..5))\n"
    "Named ::= BIT STRING { a(0), b(1), c(2) } (SIZE (3))\n"
    "Marks ::= BIT STRING { a(0), b(1) } (SIZE (2..4))\n"
    "Pair ::= OCTET STRING (SIZE (2))\n"
    "Short ::= OCTET STRING (SIZE (0..3))\n"
    "Open ::= OCTET STRING (SIZE (1..2, ...))\n"
    "Bits ::= BIT STRING\n"
    "Loose ::= OCTET STRING\n"
    "Sixes ::= SEQUENCE (SIZE (1..3)) OF INTEGER (0..5)\n"
    "Colours ::= SEQUENCE (SIZE (1..2, ...)) OF ENUMERATED { red, green, blue }\n"
    "Any ::= SEQUENCE OF BOOLEAN\n"
    "Flat ::= SEQUENCE { a INTEGER (0..5), b ENUMERATED { one, two, ..., three } OPTIONAL, c BOOLEAN,\n"
    "  w INTEGER (1000..1300), s INTEGER (-5..5) OPTIONAL, e ENUMERATED { low(3), high(7), minus(-1) } }\n"
    "FlatPick ::= CHOICE { a INTEGER (0..5), b BOOLEAN, c ENUMERATED { red, green, blue }, w INTEGER (1000..1300),\n"
    "  ..., d INTEGER (-5..5) }\n"
    "Grow ::= SEQUENCE { a INTEGER (0..5), ..., x INTEGER (0..7), y ENUMERATED { red, green } }\n"
    "Dflt ::= SEQUENCE { a INTEGER (0..5) DEFAULT 3, b BOOLEAN, e ENUMERATED { red, green, blue } DEFAULT green }\n"
    "Beyond ::= SEQUENCE { a INTEGER (0..5) DEFAULT 7, b BOOLEAN }\n"
    "Part ::= SEQUENCE { a INTEGER (0..5), b ENUMERATED { one, two, ..., three } OPTIONAL, c BOOLEAN,\n"
    "  d BIT STRING (SIZE (3..5)) }\n"
    "Proved ::= SEQUENCE {\n"
    "  pick CHOICE { inner Part, eight INTEGER (0..7), spaced ENUMERATED { low(3), high(7), minus(-1) }, ...,\n"
    "    small INTEGER (-5..5) },\n"
    "  sixes SEQUENCE (SIZE (1..3)) OF INTEGER (0..5),\n"
    "  n NULL,\n"
    "  tail ENUMERATED { red, green, blue } OPTIONAL,\n"
    "  more SEQUENCE (SIZE (0..2)) OF Part }\n"
    "Unproved ::= SEQUENCE { eight INTEGER (0..7), holed INTEGER (1..10 | 20) OPTIONAL }\n"
    "Lettered ::= SEQUENCE { a INTEGER (0..5), s IA5String (SIZE (1..3)) }\n"
    "Within ::= SEQUENCE { x INTEGER (0..7), y INTEGER (0..7) } (WITH COMPONENTS { ..., x (0..3) })\n"
    "Narrow ::= SEQUENCE { e INTEGER (0..7) (0..3) }\n"
    "OctetsLast ::= SEQUENCE { a INTEGER (0..5), s OCTET STRING (SIZE (0..3)) }\n"
    "BitsLast ::= SEQUENCE { e ENUMERATED { x, y }, b BIT STRING (SIZE (3..20)) }\n"
    "LongLast ::= SEQUENCE { a INTEGER (0..5), s OCTET STRING (SIZE (1..300)) }\n"
    "PairLast ::= SEQUENCE { a INTEGER (0..5), s OCTET STRING (SIZE (2)) }\n"
    "BitsOfFour ::= SEQUENCE { e ENUMERATED { x, y }, b BIT STRING (SIZE (4)) }\n"
    "HeldOctets ::= OCTET STRING (SIZE (0..3)) --<VARYING>--\n"
    "HeldBits ::= BIT STRING (SIZE (3..20)) --<VARYING>--\n"
    "OctetsHeldLast ::= SEQUENCE { a INTEGER (0..5), s HeldOctets }\n"
    "BitsHeldLast ::= SEQUENCE { e ENUMERATED { x, y }, b HeldBits }\n"
    "END\n";

// What an encode gave, and the findings that its check left in the world.
struct outcome {
    int32_t rc = -1;
    std::string message;
    std::string hex;
    int32_t pad_bits = 0;
    check_findings findings;
    uint32_t operation_flags = 0;
    bool operator==(const outcome& o) const {
        return rc == o.rc && message == o.message && hex == o.hex && pad_bits == o.pad_bits &&
               findings == o.findings && operation_flags == o.operation_flags;
    }
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << "rc " << o.rc << " message \"" << o.message << "\" octets " << o.hex << " pad " << o.pad_bits
               << o.findings << " flags " << o.operation_flags;
}

class encode_worlds {
public:
    explicit encode_worlds(const char* options = "-per -uper -debug -root") : w{ENCODE_MODULE, {}, options} {}
    per_world w;

    // Encodes `value` as `type` with the check first (`early`) or after the encode.
    outcome encode(const char* type, void* value, int32_t rules, bool early) {
        VyrGlobal* world = w.world();
        // A finding left by an earlier call must not hide what this one leaves.
        check_findings::spoil(world, &world->values);
        per_proof_skip_enable(!early);
        per_result r = w.encode_value(w.pdu_of(type), value, rules);
        per_proof_skip_enable(true);
        outcome o;
        o.rc = r.rc;
        o.message = r.message;
        o.hex = r.hex;
        o.pad_bits = r.pad_bits;
        o.findings = check_findings::of(world);
        o.operation_flags = world->operationFlags;
        return o;
    }

    // Encodes `value` both ways, in both variants, and expects the same outcome; counts the
    // encodes that passed.
    void same(const char* type, void* value, const std::string& what, int* passed) {
        for (int32_t rules : {U, A}) {
            // Either encode may be the first of its type, which works out the facts the other reads.
            early_first_ = !early_first_;
            outcome early, late;
            if (early_first_) {
                early = encode(type, value, rules, true);
                late = encode(type, value, rules, false);
            } else {
                late = encode(type, value, rules, false);
                early = encode(type, value, rules, true);
            }
            EXPECT_EQ(early, late) << type << (rules == U ? " UNALIGNED " : " ALIGNED ") << what;
            if (early.rc == 0)
                ++*passed;
        }
    }

    // Reads `notation` as a value of `type` and encodes it both ways.
    // A value that the C form cannot hold (a list longer than its array, a negative number in an
    // unsigned field) is not read and counts in `unread`.
    void same_notation(const char* type, const std::string& notation, int* passed, int* unread) {
        vn_source source{0, reinterpret_cast<intptr_t>(notation.c_str())};
        void* value = nullptr;
        if (vyrIaLoadValueNotation(w.world(), w.type_named(type), &source, &value) != 0 || !value) {
            ++*unread;
            return;
        }
        same(type, value, notation, passed);
        w.release(type, value);
    }

private:
    bool early_first_ = false;
};

// A type whose C form holds no pointer: numbers, BOOLEAN, NULL, and structures of them.
bool flat(const control_table* table, uint32_t index, int depth = 0) {
    if (index >= table->type_count || depth > 8)
        return false;
    const ct_type_entry& t = table->type_table[index];
    if (t.type_flags & TF_POINTER)
        return false;
    switch (t.kind) {
    case K_BOOLEAN: case K_NULL: case K_INTEGER: case K_INTEGER_UNSIGNED: case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        return true;
    case K_SEQUENCE: case K_SET: case K_CHOICE:
        for (uint32_t i = 0; i < t.count; ++i) {
            const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + i];
            // A CHOICE may keep an alternative of its own for an unknown extension, an
            // extensible SEQUENCE an optional component for unknown additions (octets behind a
            // pointer): the random values never choose them and keep their presence bits.
            if (!field_is_removed(f.field_flags) && !flat(table, f.type_index, depth + 1) && t.kind != K_CHOICE &&
                !(f.field_flags & FF_OPTIONAL))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// Numbers near the fixture's bounds and enumerators, and random ones.
int64_t some_number(std::mt19937_64& random) {
    static const int64_t near[] = {-6, -5, -4, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 999, 1000, 1001, 1299, 1300, 1301,
                                   69999, 70000, 70001, INT32_MIN, INT32_MAX, int64_t(INT32_MAX) + 1};
    switch (random() % 4) {
    case 0: return int64_t(random());
    case 1: return int64_t(random() % 64) - 32;
    default: return near[random() % (sizeof near / sizeof near[0])];
    }
}

void put_number(unsigned char* at, uint32_t width, int64_t number) {
    // The C form's integers are stored in the machine's own order, as the value layer does.
    if (width == 1 || width == 2 || width == 4 || width == 8)
        std::memcpy(at, &number, width);
}

// Fills the record of flat type `index` at `at` with random fields: numbers near the bounds,
// selectors around the alternatives' count, and random bytes in what lies between the fields
// (presence bits among them).
void scramble(const control_table* table, uint32_t index, unsigned char* at, std::mt19937_64& random, bool top) {
    const ct_type_entry& t = table->type_table[index];
    bool leaf = t.kind != K_SEQUENCE && t.kind != K_SET && t.kind != K_CHOICE;
    // A component keeps its valid value two times in three, so that a value with several
    // components is often taken.
    if (!top && leaf && random() % 3 != 0)
        return;
    switch (t.kind) {
    case K_BOOLEAN:
        *at = random() % 2 ? uint8_t(random()) : uint8_t(random() % 2);
        return;
    case K_NULL:
        return;
    case K_INTEGER: case K_INTEGER_UNSIGNED: case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
        put_number(at, t.aux_word, some_number(random));
        return;
    default:
        break;
    }
    // The bytes between the fields (the presence bits among them), random one time in three.
    std::vector<bool> covered(t.c_size);
    bool pointers = false;
    for (uint32_t i = 0; i < t.count; ++i) {
        const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + i];
        if (field_is_removed(f.field_flags))
            continue;
        pointers = pointers || !flat(table, f.type_index);
        for (uint32_t k = f.offset; k < f.offset + table->type_table[f.type_index].c_size && k < t.c_size; ++k)
            covered[k] = true;
    }
    if (t.kind != K_CHOICE && !pointers && random() % 3 == 0) {
        for (uint32_t i = 0; i < t.c_size; ++i)
            if (!covered[i])
                at[i] = uint8_t(random());
    }
    if (t.kind == K_CHOICE) {
        if (random() % 2) {
            // The chosen alternative's fields only.
            int64_t chosen = 0;
            std::memcpy(&chosen, at, t.aux_word <= 8 ? t.aux_word : 0);
            if (chosen >= 1 && chosen <= int64_t(t.count)) {
                const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + uint32_t(chosen) - 1];
                if (!field_is_removed(f.field_flags) && flat(table, f.type_index))
                    scramble(table, f.type_index, at + f.offset, random, true);
            }
            return;
        }
        for (uint32_t i = 0; i < t.c_size; ++i)
            at[i] = uint8_t(random());
        put_number(at, t.aux_word, random() % 4 == 0 ? int64_t(random()) : int64_t(random() % (t.count + 3)) - 1);
        int64_t selector = 0;
        std::memcpy(&selector, at, t.aux_word <= 8 ? t.aux_word : 0);
        if (t.aux_word < 8 && (selector >> (8 * t.aux_word - 1)) & 1)
            selector -= int64_t(1) << (8 * t.aux_word);
        if (selector >= 1 && selector <= int64_t(t.count)) {
            const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + uint32_t(selector) - 1];
            if (!flat(table, f.type_index))
                put_number(at, t.aux_word, 1);
            else if (!field_is_removed(f.field_flags))
                scramble(table, f.type_index, at + f.offset, random, true);
        }
        return;
    }
    for (uint32_t i = 0; i < t.count; ++i) {
        const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + i];
        if (!field_is_removed(f.field_flags) && flat(table, f.type_index))
            scramble(table, f.type_index, at + f.offset, random, false);
    }
}

// The flat fixture types, each with a valid value that the random fields start from.
struct flat_row {
    const char* type;
    const char* valid;
};
const flat_row FLAT_TYPES[] = {
    {"Six", "5"},         {"Small", "-5"},        {"Wide", "1000"},      {"Big", "70000"},
    {"Huge", "-1"},       {"Free", "12"},         {"Holed", "20"},       {"Growing", "3"},
    {"Floor", "3"},       {"Colour", "green"},    {"Spaced", "minus"},   {"Later", "two"},
    {"Truth", "TRUE"},
    {"Flat", "{ a 5, b two, c TRUE, w 1300, s -5, e high }"},
    {"FlatPick", "w : 1000"},
    {"Grow", "{ a 2, x 7, y green }"},
    {"Dflt", "{ a 2, b TRUE, e blue }"},
    {"Beyond", "{ a 7, b TRUE }"},
    {"Unproved", "{ eight 7, holed 1 }"},
    {"Within", "{ x 3, y 7 }"},
    {"Narrow", "{ e 3 }"},
};

// The flat fixture types, in memory with random fields (a fixed seed), in both variants.
TEST(PerEncodeProof, RandomFieldsEncodeAlikeWithTheCheckFirstOrAfter) {
    encode_worlds p;
    const control_table* table = p.w.world()->controlTable;
    std::mt19937_64 random(46);
    for (const flat_row& r : FLAT_TYPES) {
        const char* name = r.type;
        const ct_type_entry* type = p.w.type_named(name);
        ASSERT_NE(type, nullptr) << name;
        auto index = uint32_t(type - table->type_table);
        ASSERT_TRUE(flat(table, index)) << name;
        void* valid = p.w.load(name, r.valid);
        ASSERT_NE(valid, nullptr) << name;
        std::vector<unsigned char> base(static_cast<unsigned char*>(valid),
                                        static_cast<unsigned char*>(valid) + type->c_size);
        p.w.release(name, valid);
        std::vector<unsigned char> record(type->c_size + 8);
        int passed = 0;
        for (int i = 0; i < 400; ++i) {
            std::memcpy(record.data(), base.data(), base.size());
            scramble(table, index, record.data(), random, true);
            std::string what;
            for (size_t k = 0; k < type->c_size; ++k)
                what += std::to_string(record[k]) + " ";
            p.same(name, record.data(), "record " + what, &passed);
        }
        // Each type takes some of them and refuses others (an unconstrained number and a
        // BOOLEAN take every one).
        EXPECT_GT(passed, 0) << name;
    }
}

// Valid values, the bounds and the values beside them, lists of every length around their
// SIZE bounds, given in value notation (which leaves constraints to the check).
TEST(PerEncodeProof, BoundsAndLengthsEncodeAlikeWithTheCheckFirstOrAfter) {
    encode_worlds p;
    struct row {
        const char* type;
        std::string value;
    };
    std::vector<row> rows = {
        {"Six", "-1"}, {"Six", "0"}, {"Six", "5"}, {"Six", "6"},
        {"Small", "-6"}, {"Small", "-5"}, {"Small", "5"}, {"Small", "6"},
        {"Wide", "999"}, {"Wide", "1000"}, {"Wide", "1300"}, {"Wide", "1301"},
        {"Big", "-1"}, {"Big", "0"}, {"Big", "70000"}, {"Big", "70001"},
        {"Holed", "11"}, {"Holed", "20"}, {"Growing", "6"}, {"Floor", "2"},
        {"Colour", "blue"}, {"Spaced", "minus"}, {"Later", "three"}, {"Truth", "TRUE"},
        {"Flags", "'10'B"}, {"Flags", "'101'B"}, {"Flags", "'10101'B"}, {"Flags", "'101010'B"},
        {"Named", "'1'B"}, {"Named", "'10'B"}, {"Named", "'101'B"}, {"Named", "'1010'B"}, {"Named", "'1011'B"},
        {"Named", "'1000'B"}, {"Named", "''B"}, {"Marks", "'1'B"}, {"Marks", "'10'B"}, {"Marks", "'1000'B"},
        {"Marks", "'10000'B"}, {"Marks", "'10001'B"}, {"Marks", "''B"}, {"Marks", "'0'B"},
        {"Pair", "'01'H"}, {"Pair", "'0102'H"}, {"Pair", "'010203'H"},
        {"Short", "''H"}, {"Short", "'010203'H"}, {"Short", "'01020304'H"},
        {"Open", "''H"}, {"Open", "'01'H"}, {"Open", "'010203'H"},
        {"Dflt", "{ a 3, b TRUE, e green }"}, {"Dflt", "{ a 6, b TRUE }"}, {"Dflt", "{ b FALSE, e blue }"},
        // A DEFAULT outside its component's range (let through by the compiler with a warning).
        {"Beyond", "{ a 7, b TRUE }"}, {"Beyond", "{ a 5, b TRUE }"}, {"Beyond", "{ b TRUE }"},
        {"Grow", "{ a 5, x 7, y green }"}, {"Grow", "{ a 5, x 8, y red }"}, {"Grow", "{ a 6 }"},
        {"Lettered", "{ a 5, s \"abcd\" }"}, {"Lettered", "{ a 5, s \"ab\" }"}, {"Lettered", "{ a 6, s \"a\" }"},
        {"Within", "{ x 4, y 7 }"}, {"Within", "{ x 3, y 8 }"}, {"Narrow", "{ e 4 }"},
        {"Unproved", "{ eight 7, holed 15 }"}, {"Unproved", "{ eight 8 }"},
    };
    // Lists of every length from none to two past the upper bound, their elements valid or
    // one of them beside its range.
    for (int n = 0; n <= 5; ++n) {
        for (const char* bad : {"", "6"}) {
            std::string sixes = "{", colours = "{", any = "{";
            for (int i = 0; i < n; ++i) {
                sixes += std::string(i ? ", " : " ") + (i == n - 1 && *bad ? bad : std::to_string(i % 6));
                colours += std::string(i ? ", " : " ") + (i % 2 ? "blue" : "red");
                any += std::string(i ? ", " : " ") + (i % 2 ? "TRUE" : "FALSE");
            }
            sixes += " }";
            colours += " }";
            any += " }";
            rows.push_back({"Sixes", sixes});
            rows.push_back({"Colours", colours});
            rows.push_back({"Any", any});
            std::string more = "{";
            for (int i = 0; i < n; ++i)
                more += std::string(i ? ", " : " ") + "{ a " + (i == n - 1 && *bad ? "6" : "4") +
                        ", c TRUE, d '" + std::string(size_t(3 + i % 3), '1') + "'B }";
            more += " }";
            rows.push_back({"Proved", "{ pick eight : 7, " + std::string(n ? "sixes " + sixes : "sixes { 1 }") +
                                          ", n NULL, tail blue, more " + more + " }"});
        }
    }
    for (const char* pick : {"inner : { a 5, b three, c TRUE, d '10110'B }", "inner : { a 6, c TRUE, d '101'B }",
                             "inner : { a 0, c TRUE, d '10'B }", "inner : { a 0, c TRUE, d '101101'B }",
                             "eight : 8", "eight : -1", "spaced : high", "small : -5", "small : 6"})
        rows.push_back({"Proved", std::string("{ pick ") + pick + ", sixes { 0 }, n NULL, more { } }"});
    int passed = 0, unread = 0;
    for (const row& r : rows)
        p.same_notation(r.type, r.value, &passed, &unread);
    // Most of them are held and encoded, many of them refused.
    EXPECT_GT(passed, int(rows.size()) / 2);
    EXPECT_LT(passed, 2 * int(rows.size()) - int(rows.size()) / 4);
    EXPECT_LT(unread, int(rows.size()) / 4);
}

// The flat parts of a value with pointers, scrambled in place: the flat components of its
// structures, the chosen alternative of its CHOICEs and every element of its linked lists;
// pointers, lengths, selectors and presence bits of the parts behind pointers stay.
void scramble_parts(const control_table* table, uint32_t index, unsigned char* at, std::mt19937_64& random,
                    int depth = 0) {
    if (index >= table->type_count || depth > 8)
        return;
    const ct_type_entry& t = table->type_table[index];
    if (t.type_flags & TF_POINTER)
        return;
    if (flat(table, index)) {
        scramble(table, index, at, random, false);
        return;
    }
    switch (t.kind) {
    case K_SEQUENCE: case K_SET:
        for (uint32_t i = 0; i < t.count; ++i) {
            const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + i];
            if (!field_is_removed(f.field_flags))
                scramble_parts(table, f.type_index, at + f.offset, random, depth + 1);
        }
        return;
    case K_CHOICE: {
        int64_t chosen = 0;
        std::memcpy(&chosen, at, t.aux_word <= 8 ? t.aux_word : 0);
        if (chosen >= 1 && chosen <= int64_t(t.count)) {
            const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + uint32_t(chosen) - 1];
            if (!field_is_removed(f.field_flags))
                scramble_parts(table, f.type_index, at + f.offset, random, depth + 1);
        }
        return;
    }
    case K_SEQUENCE_OF_LINKED: case K_SET_OF_LINKED: case K_SEQUENCE_OF_DLINKED: case K_SET_OF_DLINKED: {
        // Nodes of { next; ...; element at optional_count }.
        unsigned char* node = nullptr;
        std::memcpy(&node, at, sizeof node);
        for (int n = 0; node && n < 64; ++n) {
            scramble_parts(table, t.first_index, node + t.optional_count, random, depth + 1);
            std::memcpy(&node, node, sizeof node);
        }
        return;
    }
    default:
        return;
    }
}

// Values with lists and strings behind pointers, their numbers, enumerators, BOOLEANs and the
// selectors and presence bits of their flat parts random (a fixed seed), in both variants.
TEST(PerEncodeProof, RandomPartsOfListsAndStructuresEncodeAlikeWithTheCheckFirstOrAfter) {
    encode_worlds p;
    const control_table* table = p.w.world()->controlTable;
    std::mt19937_64 random(4646);
    struct row {
        const char* type;
        const char* valid;
    };
    const row rows[] = {
        {"Sixes", "{ 0, 5, 3 }"},
        {"Sixes", "{ 2 }"},
        {"Colours", "{ green, blue }"},
        {"Any", "{ TRUE, FALSE, TRUE }"},
        {"Proved", "{ pick inner : { a 5, b three, c TRUE, d '10110'B }, sixes { 0, 5, 3 }, n NULL, tail blue, "
                   "more { { a 1, c FALSE, d '101'B }, { a 4, b one, c TRUE, d '1111'B } } }"},
        {"Proved", "{ pick spaced : minus, sixes { 1, 1 }, n NULL, tail red, more { { a 0, c TRUE, d '000'B } } }"},
        {"Proved", "{ pick small : -5, sixes { 2 }, n NULL, more { } }"},
        {"Lettered", "{ a 5, s \"ab\" }"},
    };
    for (const row& r : rows) {
        const ct_type_entry* type = p.w.type_named(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        auto index = uint32_t(type - table->type_table);
        void* value = p.w.load(r.type, r.valid);
        ASSERT_NE(value, nullptr) << r.type;
        // The value's own bytes as loaded: every round starts from them.
        std::vector<std::vector<unsigned char>> kept;
        std::vector<unsigned char*> places;
        std::function<void(uint32_t, unsigned char*, int)> keep = [&](uint32_t i, unsigned char* at, int depth) {
            const ct_type_entry& t = table->type_table[i];
            if (depth > 8 || (t.type_flags & TF_POINTER))
                return;
            if (flat(table, i)) {
                places.push_back(at);
                kept.emplace_back(at, at + t.c_size);
                return;
            }
            if (t.kind == K_SEQUENCE || t.kind == K_SET) {
                for (uint32_t k = 0; k < t.count; ++k) {
                    const ct_field_entry& f = table->field_table[uint32_t(t.first_index) + k];
                    if (!field_is_removed(f.field_flags))
                        keep(f.type_index, at + f.offset, depth + 1);
                }
            } else if (t.kind == K_CHOICE) {
                int64_t chosen = 0;
                std::memcpy(&chosen, at, t.aux_word <= 8 ? t.aux_word : 0);
                if (chosen >= 1 && chosen <= int64_t(t.count))
                    keep(table->field_table[uint32_t(t.first_index) + uint32_t(chosen) - 1].type_index,
                         at + table->field_table[uint32_t(t.first_index) + uint32_t(chosen) - 1].offset, depth + 1);
            } else if (t.kind == K_SEQUENCE_OF_LINKED || t.kind == K_SET_OF_LINKED ||
                       t.kind == K_SEQUENCE_OF_DLINKED || t.kind == K_SET_OF_DLINKED) {
                unsigned char* node = nullptr;
                std::memcpy(&node, at, sizeof node);
                for (int n = 0; node && n < 64; ++n) {
                    keep(t.first_index, node + t.optional_count, depth + 1);
                    std::memcpy(&node, node, sizeof node);
                }
            }
        };
        keep(index, static_cast<unsigned char*>(value), 0);
        ASSERT_FALSE(places.empty()) << r.type;
        int passed = 0;
        for (int i = 0; i < 300; ++i) {
            for (size_t k = 0; k < places.size(); ++k)
                std::memcpy(places[k], kept[k].data(), kept[k].size());
            scramble_parts(table, index, static_cast<unsigned char*>(value), random);
            p.same(r.type, value, std::string(r.valid) + " round " + std::to_string(i), &passed);
        }
        for (size_t k = 0; k < places.size(); ++k)
            std::memcpy(places[k], kept[k].data(), kept[k].size());
        p.w.release(r.type, value);
        EXPECT_GT(passed, 0) << r.type << " " << r.valid;
        // Random numbers fall outside the ranges (BOOLEANs take every octet).
        if (std::string(r.type) != "Any") {
            EXPECT_LT(passed, 600) << r.type << " " << r.valid;
        }
    }
}

// Strings whose octets lie behind a pointer, their length field set around the SIZE bounds and
// beyond, over octets at hand or a null pointer.
TEST(PerEncodeProof, StringLengthsAndNullOctetsEncodeAlikeWithTheCheckFirstOrAfter) {
    encode_worlds p;
    struct row {
        const char* type;
        const char* valid;
        bool bounded;  // a SIZE without extension marker, which refuses a length beyond it unread
    };
    const row rows[] = {{"Short", "'01'H", true}, {"Pair", "'0102'H", true}, {"Open", "'01'H", false},
                        {"Flags", "'101'B", true}, {"Named", "'101'B", true}, {"Marks", "'10'B", true}, {"Bits", "'1'B", false}, {"Loose", "'01'H", false}};
    std::vector<unsigned char> octets(80, 0xA5);
    int pointed = 0;
    for (const row& r : rows) {
        const ct_type_entry* type = p.w.type_named(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        if (type->kind != K_OCTET_STRING_POINTER && type->kind != K_BIT_STRING_POINTER)
            continue;
        ++pointed;
        void* value = p.w.load(r.type, r.valid);
        ASSERT_NE(value, nullptr) << r.type;
        auto* record = static_cast<unsigned char*>(value);
        std::vector<unsigned char> kept(record, record + type->c_size);
        const uint32_t at = type->c_size - uint32_t(sizeof(void*));
        int passed = 0;
        // Lengths up to what the octets at hand hold (in bits for a BIT STRING), and far beyond
        // for a type whose SIZE refuses them before any octet is read.
        const int64_t most = type->kind == K_BIT_STRING_POINTER ? 8 * int64_t(octets.size()) : int64_t(octets.size());
        std::vector<int64_t> lengths = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, most};
        if (r.bounded)
            lengths.insert(lengths.end(), {most + 1, 100000, int64_t(INT32_MAX), -1});
        for (int64_t length : lengths) {
            for (bool null : {false, true}) {
                put_number(record, type->aux_word, length);
                unsigned char* data = null ? nullptr : octets.data();
                std::memcpy(record + at, &data, sizeof data);
                p.same(r.type, value, "length " + std::to_string(length) + (null ? " null" : ""), &passed);
            }
        }
        std::memcpy(record, kept.data(), kept.size());
        p.w.release(r.type, value);
        EXPECT_GT(passed, 0) << r.type;
    }
    EXPECT_GT(pointed, 2);
}

// A string that a structure holds last, its length field set around its SIZE bounds and beyond
// the room of its slot (a string held in place) or over a null pointer (one held behind a
// pointer): the check's reading of that length, the first thing it reads of such a value (for a
// string of one size, whose trail is the same for every value, not even that), and the encoder
// refuse alike what they cannot take.
TEST(PerEncodeProof, AStringLastInAStructureEncodesAlikeWithTheCheckFirstOrAfter) {
    // The compiler's emulation of the C forms keeps the strings marked VARYING in place.
    encode_worlds p("-per -uper -debug -root -zemulatecompiler");
    const control_table* table = p.w.world()->controlTable;
    struct row {
        const char* type;
        const char* valid;
    };
    const row rows[] = {{"OctetsLast", "{ a 5, s '0102'H }"}, {"BitsLast", "{ e y, b '1011'B }"},
                        {"LongLast", "{ a 1, s '01'H }"}, {"PairLast", "{ a 2, s '0102'H }"},
                        {"BitsOfFour", "{ e x, b '0110'B }"}, {"OctetsHeldLast", "{ a 5, s '0102'H }"},
                        {"BitsHeldLast", "{ e y, b '1011'B }"}};
    std::vector<unsigned char> octets(400, 0x5A);
    int in_place = 0, pointed = 0;
    for (const row& r : rows) {
        const ct_type_entry* type = p.w.type_named(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        ASSERT_EQ(type->count, 2u) << r.type;
        const ct_field_entry& field = table->field_table[uint32_t(type->first_index) + 1];
        ASSERT_LT(field.type_index, table->type_count) << r.type;
        const ct_type_entry& string = table->type_table[field.type_index];
        ASSERT_EQ(string.type_flags & TF_POINTER, 0) << r.type;
        bool bits = string.kind == K_BIT_STRING_INLINE || string.kind == K_BIT_STRING_POINTER;
        bool pointer = string.kind == K_OCTET_STRING_POINTER || string.kind == K_BIT_STRING_POINTER;
        if (!pointer && string.kind != K_OCTET_STRING_INLINE && string.kind != K_BIT_STRING_INLINE)
            continue;
        ++(pointer ? pointed : in_place);
        void* value = p.w.load(r.type, r.valid);
        ASSERT_NE(value, nullptr) << r.type;
        unsigned char* slot = static_cast<unsigned char*>(value) + field.offset;
        std::vector<unsigned char> kept(slot, slot + string.c_size);
        const uint32_t width = string.aux_word == 2 ? 2 : 4;
        // The lengths around the SIZE bounds, those the room of the slot (or the octets at hand)
        // holds and the one past it, and the largest the field holds.
        const int64_t room = pointer ? int64_t(octets.size()) : int64_t(string.c_size) - string.optional_count;
        const int64_t most = bits ? 8 * room : room;
        std::vector<int64_t> lengths = {0, 1, 2, 3, 4, 5, 19, 20, 21, 299, 300, 301, most, most + 1,
                                        width == 2 ? 0xFFFF : int64_t(INT32_MAX)};
        int passed = 0;
        for (int64_t length : lengths) {
            for (bool null : {false, true}) {
                if (null && !pointer)
                    continue;
                std::memcpy(slot, kept.data(), kept.size());
                put_number(slot, width, length);
                if (pointer) {
                    unsigned char* data = null ? nullptr : octets.data();
                    std::memcpy(slot + string.optional_count, &data, sizeof data);
                }
                p.same(r.type, value, "length " + std::to_string(length) + (null ? " null" : ""), &passed);
            }
        }
        std::memcpy(slot, kept.data(), kept.size());
        p.w.release(r.type, value);
        EXPECT_GT(passed, 0) << r.type;
    }
    EXPECT_GT(pointed, 0);
    EXPECT_GT(in_place, 0);
}

// The proved fixture types are the ones whose check may follow the encode; the near misses
// (a range with a hole or extension marker, a lower bound alone, an extensible size, a
// character string, an inner subtype) keep the check first.
TEST(PerEncodeProof, TheCheckFollowsOnlyForProvedTypes) {
    encode_worlds p;
    struct row {
        const char* type;
        bool proved;
    };
    const row rows[] = {{"Six", true},       {"Big", true},      {"Huge", true},     {"Free", true},
                        {"Holed", false},    {"Growing", false}, {"Floor", false},   {"Colour", true},
                        {"Later", true},     {"Flags", true},    {"Named", true},    {"Marks", true},    {"Open", false},    {"Sixes", true},
                        {"Colours", false},  {"Flat", true},     {"FlatPick", true}, {"Proved", true},
                        {"Unproved", false}, {"Lettered", false}, {"Within", false}, {"Narrow", false}};
    for (const row& r : rows) {
        const ct_type_entry* type = p.w.type_named(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        EXPECT_EQ(per_type_proved(p.w.world(), type), r.proved) << r.type;
    }
}

} // namespace

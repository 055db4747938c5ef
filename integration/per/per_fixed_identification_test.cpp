// EMBEDDED PDV and CHARACTER STRING whose identification is fixed by an inner subtype (X.691's
// "predefined" case of the embedded-pdv and unrestricted character string types): the encoding
// is that of the data value as an OCTET STRING, nothing else, and the decoder takes the
// identification from the fixed value that the control table holds for it.
//
// The compiler marks such types itself (rows in per_embedded_pdv_rows_test.cpp); the cases
// here mark their type by hand (type flag 0x8000) and put a fixed identification value of
// their own behind the identification component's name in a copy of the name table, so that
// the decoder's fill is checked apart from what the compiler records.
//
// Working (X.691 17: an unconstrained OCTET STRING is a length octet and the octets, the same
// in both variants): data-value 'ABCD'H -> 02 AB CD; '01'H -> 01 01; string-value '41'H ->
// 01 41. No preamble bit, no identification.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr const char* MODULE = "per_fixed_identification.asn";

using octets = std::vector<unsigned char>;

bool named(const ct_type_entry& t, const char* name) {
    return t.name && std::strcmp(name_prefix_skip(t.name), name) == 0;
}

const ct_field_entry& field_of(const control_table* table, const ct_type_entry& t, uint32_t i) {
    return table->field_table[t.first_index + i];
}
const ct_type_entry& type_of(const control_table* table, const ct_field_entry& f) {
    return table->type_table[f.type_index];
}

// Puts the {length, pointer} of an OCTET STRING-like type (encoded object identifiers too) at
// `at`, pointing at `data`.
void put_octets(VyrGlobal* world, const ct_type_entry& t, unsigned char* at, const octets& data) {
    store_uint_sized(world, at, t.aux_word, data.size(), 99);
    store_pointer(at + t.optional_count, data.empty() ? nullptr : data.data());
}

// The contents octets of the object identifiers of the syntaxes alternative: {1 2 3} and
// {2 1 1} (X.690 8.19: 40 x 1 + 2 = 2A, 3; 40 x 2 + 1 = 51, 1).
const octets ABSTRACT = {0x2A, 0x03};
const octets TRANSFER = {0x51, 0x01};

constexpr uint32_t SYNTAXES = 1, FIXED = 6;

// Puts the identification CHOICE value with alternative `selector` (syntaxes with ABSTRACT and
// TRANSFER, or fixed) at `at`.
void put_identification(VyrGlobal* world, const ct_type_entry& choice, unsigned char* at, uint32_t selector) {
    const control_table* table = world->controlTable;
    store_uint_sized(world, at, choice.aux_word, selector, 99);
    if (selector != SYNTAXES) return;
    const ct_type_entry& syntaxes = type_of(table, field_of(table, choice, 0));
    for (uint32_t i = 0; i < 2; ++i) {
        const ct_field_entry& f = field_of(table, syntaxes, i);
        put_octets(world, type_of(table, f), at + choice.optional_count + f.offset, i == 0 ? ABSTRACT : TRANSFER);
    }
}

// A world over MODULE in which `type` is marked as having a fixed identification whose value
// has the alternative `selector`.
class fixed_world {
public:
    fixed_world(const char* type, uint32_t selector)
        : w_(MODULE, [type](std::vector<ct_type_entry>& types) {
              for (ct_type_entry& t : types)
                  if (named(t, type)) t.type_flags |= TF_INNER_SUBTYPE;
          }) {
        VyrGlobal* world = w_.world();
        const control_table* table = world->controlTable;
        for (uint32_t i = 0; i < table->type_count && !owner_; ++i)
            if (named(table->type_table[i], type)) owner_ = &table->type_table[i];
        if (!owner_ || !(owner_->type_flags & TF_INNER_SUBTYPE)) {
            ADD_FAILURE() << "type not marked";
            return;
        }
        // The field and name tables up to the last entry that the module's structured types use.
        uint32_t field_count = 0, aux_count = 0;
        for (uint32_t i = 0; i < table->type_count; ++i) {
            const ct_type_entry& t = table->type_table[i];
            if (t.kind != K_SET && t.kind != K_SEQUENCE && t.kind != K_CHOICE && t.kind != K_EMBEDDED_PDV &&
                t.kind != K_CHARACTER_STRING)
                continue;
            field_count = std::max<uint32_t>(field_count, t.first_index + t.count);
            for (uint32_t j = 0; j < t.count; ++j)
                aux_count = std::max<uint32_t>(aux_count, field_of(table, t, j).aux_index + 1u);
        }
        fields_.assign(table->field_table, table->field_table + field_count);
        aux_.assign(table->aux_table, table->aux_table + aux_count);
        ct_field_entry& id = fields_[owner_->first_index];
        choice_ = &type_of(table, id);
        fixed_.assign(choice_->c_size, 0);
        put_identification(world, *choice_, fixed_.data(), selector);
        // The name, then the address of the fixed value.
        uint16_t at = uint16_t(aux_.size());
        aux_.push_back(table->aux_table[id.aux_index]);
        aux_.push_back(reinterpret_cast<ct_aux_word>(fixed_.data()));
        id.aux_index = at;
        auto* header = const_cast<control_table*>(table);
        header->field_table = fields_.data();
        header->aux_table = aux_.data();
    }
    per_world& w() { return w_; }
    const ct_type_entry* owner() const { return owner_; }
    const ct_type_entry* choice() const { return choice_; }

private:
    std::vector<ct_field_entry> fields_;
    std::vector<ct_aux_word> aux_;
    octets fixed_;
    const ct_type_entry* owner_ = nullptr;
    const ct_type_entry* choice_ = nullptr;
    per_world w_;   // last: ended first, while the tables above are still there
};

struct fixed_case {
    const char* type;
    uint32_t selector;   // of the fixed identification
    octets data;         // the data value (string-value of CHARACTER STRING)
    const char* hex;     // both variants
};

TEST(PerFixedIdentification, OnlyTheDataValueTravelsAndTheIdentificationComesFromTheTable) {
    per_codec_register();
    const fixed_case cases[] = {
        {"Fixed", FIXED, {0xAB, 0xCD}, "02 AB CD"},
        {"Syntaxes", SYNTAXES, {0x01}, "01 01"},
        {"Text", FIXED, {0x41}, "01 41"},
    };
    for (const fixed_case& c : cases) {
        fixed_world f(c.type, c.selector);
        ASSERT_NE(f.owner(), nullptr);
        per_world& w = f.w();
        VyrGlobal* world = w.world();
        const control_table* table = world->controlTable;
        int32_t pdu = w.pdu_of(c.type);
        // The value: its identification equal to the fixed one, and the data value.
        octets value(f.owner()->c_size, 0);
        const ct_field_entry& id = field_of(table, *f.owner(), 0);
        const ct_field_entry& data = field_of(table, *f.owner(), f.owner()->count - 1);
        put_identification(world, *f.choice(), value.data() + id.offset, c.selector);
        put_octets(world, type_of(table, data), value.data() + data.offset, c.data);
        for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
            SCOPED_TRACE(std::string(c.type) + (rules == VYR_PER_ALIGNED ? ", ALIGNED" : ", UNALIGNED"));
            per_result e = w.encode_value(pdu, value.data(), rules);
            EXPECT_EQ(e.hex, c.hex) << e.message;
            per_result d = w.decode_pdu(pdu, c.hex, rules, 0, [&](void* decoded) {
                EXPECT_EQ(VyrCmpValue(world, pdu, value.data(), decoded), 0) << "the identification is filled in";
            });
            EXPECT_EQ(d.rc, 0) << d.message;
            EXPECT_EQ(d.consumed, int32_t(codec_hex_octets(c.hex).size()));
        }
    }
}

// The general case (no fixed identification): the associated SEQUENCE without the
// data-value-descriptor, so without a preamble bit (X.691), then the identification as a
// CHOICE of six alternatives (index in 3 bits) and the data value.
//   fixed (index 5), data-value 'AB'H: U 101 00000001 10101011 -> A0 35 60; A 101 padded,
//     01 AB -> A0 01 AB.
//   syntaxes (index 0) {1 2 3} {2 1 1}: each object identifier as a length and its contents
//     (02 2A 03, 02 51 01), then data-value 01 01: U 000 and those octets shifted by three
//     bits -> 00 45 40 60 4A 20 20 20 20; A 00 02 2A 03 02 51 01 01 01.
//   CHARACTER STRING fixed, string-value '41'H: U 101 00000001 01000001 -> A0 28 20; A A0 01 41.
TEST(PerFixedIdentification, TheGeneralCaseEncodesTheIdentificationWithoutAPreamble) {
    per_codec_register();
    struct general_case {
        const char* type;
        uint32_t selector;
        octets data;
        int32_t rules;
        const char* hex;
    } const cases[] = {
        {"Syntaxes", FIXED, {0xAB}, VYR_PER_UNALIGNED, "A0 35 60"},
        {"Syntaxes", FIXED, {0xAB}, VYR_PER_ALIGNED, "A0 01 AB"},
        {"Syntaxes", SYNTAXES, {0x01}, VYR_PER_UNALIGNED, "00 45 40 60 4A 20 20 20 20"},
        {"Syntaxes", SYNTAXES, {0x01}, VYR_PER_ALIGNED, "00 02 2A 03 02 51 01 01 01"},
        {"PlainText", FIXED, {0x41}, VYR_PER_UNALIGNED, "A0 28 20"},
        {"PlainText", FIXED, {0x41}, VYR_PER_ALIGNED, "A0 01 41"},
    };
    per_world w(MODULE);
    VyrGlobal* world = w.world();
    const control_table* table = world->controlTable;
    for (const general_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.rules == VYR_PER_ALIGNED ? ", ALIGNED" : ", UNALIGNED"));
        const ct_type_entry* owner = w.type_named(c.type);
        int32_t pdu = w.pdu_of(c.type);
        octets value(owner->c_size, 0);
        const ct_field_entry& id = field_of(table, *owner, 0);
        const ct_field_entry& data = field_of(table, *owner, owner->count - 1);
        put_identification(world, type_of(table, id), value.data() + id.offset, c.selector);
        put_octets(world, type_of(table, data), value.data() + data.offset, c.data);
        per_result e = w.encode_value(pdu, value.data(), c.rules);
        EXPECT_EQ(e.hex, c.hex) << e.message;
        per_result d = w.decode_pdu(pdu, c.hex, c.rules, 0, [&](void* decoded) {
            EXPECT_EQ(VyrCmpValue(world, pdu, value.data(), decoded), 0);
        });
        EXPECT_EQ(d.rc, 0) << d.message;
        EXPECT_EQ(d.consumed, int32_t(codec_hex_octets(c.hex).size()));
    }
}

} // namespace

// Hand-built models for the tests of the control-table builders: generated types with tag
// lists, structures with fields, a numbered type list, and a fixture that starts every
// test from a cleared builder state. (The syntax tree's headers stay out: they and the
// table format both name the tag classes.)
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/codegen/tests/gen_type_builders.h"
#include "compiler/lex/source_lines.h"
#include "compiler/ast/tests/records_fixture.h"
#include "compiler/testing/message_capture.h"
#include "compiler/outputs/ctable_builder.h"

namespace ctable_testing {

using model_testing::field_spec;
using model_testing::gen;
using model_testing::structure;

// A tag set of (tag word, 1-based position) entries, in the order given.
inline tag_set* hand_tag_set(const std::vector<std::pair<uint16_t, uint32_t>>& entries) {
    tag_set* set = new_record<tag_set>();
    set->entries = static_cast<tag_set_entry*>(getmem(uint32_t(entries.size() * sizeof(tag_set_entry))));
    uint32_t i = 0;
    for (const auto& e : entries)
        set->entries[i++] = tag_set_entry{nullptr, e.second, e.first};
    set->count_word = uint32_t(entries.size());
    return set;
}

// A model whose numbered type list holds the types in order; each type's order index is
// its position.
inline codegen_model* model_of(std::initializer_list<gen_type*> types) {
    slot_vector* list = slot_vector_new(int32_t(types.size()));
    int32_t i = 0;
    for (gen_type* t : types) {
        list->slots[i] = t;
        t->order = i;
        ++i;
    }
    codegen_model* model = codegen_model_new(list, slot_list_new(0), 0);
    ct.model = model; // the model being built, as the driver sets it
    return model;
}

// The fixture: a fresh compilation state and a cleared builder state.
class CtableTest : public RecordsTest {
protected:
    void SetUp() override {
        // Lines map to no input file or module: the lists that a compilation of an earlier
        // test left behind point into its released heap.
        module_list_reset();
        set_input_file_list(nullptr);
        RecordsTest::SetUp();
        ctable_state_clear();
        ctable_fields_reset();
    }
    void TearDown() override {
        ctable_state_clear();
        ctable_fields_reset();
        RecordsTest::TearDown();
    }
    // The ids of the messages printed so far, in order, separated by blanks.
    std::string ids() {
        std::string out;
        for (const std::string& id : message_ids_in(messages()))
            out += (out.empty() ? "" : " ") + id;
        return out;
    }
    // Positions, aux indexes and the field table of the model, as the driver runs them.
    static void build_fields_of(codegen_model* model) {
        ctable_assign_field_positions(model);
        ctable_assign_aux_indexes(model);
        ctable_build_fields(model);
    }
    // The u16 words of the tag table built so far.
    static std::vector<uint16_t> tag_words() {
        const uint16_t* words = static_cast<const uint16_t*>(growbuf_at(&ct.tags, 0));
        return std::vector<uint16_t>(words, words + ct.tags.used / sizeof(uint16_t));
    }
    // The field entries written so far.
    static std::vector<ct_field_entry> field_entries() {
        if (!ct.fields.started) return {};
        const ct_field_entry* e = static_cast<const ct_field_entry*>(growbuf_at(&ct.fields, 0));
        return std::vector<ct_field_entry>(e, e + ct.fields.used / sizeof(ct_field_entry));
    }
};

} // namespace ctable_testing

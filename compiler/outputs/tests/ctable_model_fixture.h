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
#include "compiler/lex/source_lines.h"
#include "compiler/ast/tests/records_fixture.h"
#include "compiler/testing/message_capture.h"
#include "compiler/outputs/ctable_builder.h"

namespace ctable_testing {

// A tag as (class, number): class 0 universal, 1 application, 2 context, 3 private.
using tag = std::pair<int32_t, int32_t>;

// A generated type of the kind with its own attribute record and the tags, outermost first.
inline gen_type* gen(int32_t kind, std::initializer_list<tag> tags = {}, const char* name = nullptr) {
    type_info* info = type_info_new(0, 0);
    if (name != nullptr) info->assigned_name = dupstr(name);
    gen_type* g = gen_type_new(info);
    info->generated = g;
    g->kind = kind;
    g->bound = -1;
    if (tags.size() > 0) {
        short_array* list = new_record<short_array>();
        list->slots = static_cast<uint16_t*>(getmem(uint32_t(tags.size() * sizeof(uint16_t))));
        uint32_t i = 0;
        for (const tag& t : tags)
            list->slots[i++] = make_tag_code(t.first, t.second);
        list->count_word = uint32_t(tags.size());
        g->tags = list;
    }
    return g;
}

// One field of a hand-built structure.
struct field_spec {
    const char* name;
    gen_type* type;
    uint32_t flags = 0;        // GEN_FIELD_*
    int32_t offset = 0;
    uint16_t slot = GEN_FIELD_NO_SLOT;
};

// A structure of the kind holding the fields (numbered in order), with its own tags.
inline gen_type* structure(int32_t kind, std::initializer_list<field_spec> fields, std::initializer_list<tag> tags = {},
                           const char* name = nullptr) {
    gen_type* g = gen(kind, tags, name);
    structure_info* s = new_record<structure_info>();
    s->owner = g;
    s->field_count = int32_t(fields.size());
    s->fields = gen_field_array_new(s->field_count);
    s->share_count = 1;
    s->state = 0xFFFF;
    int32_t i = 0;
    for (const field_spec& f : fields) {
        gen_field& out = s->fields[i];
        out.name = f.name != nullptr ? dupstr(f.name) : nullptr;
        out.type = f.type;
        out.flags = f.flags;
        out.offset = f.offset;
        out.slot = f.slot;
        out.number = i;
        ++i;
    }
    g->detail = s;
    g->count = s->field_count;
    return g;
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

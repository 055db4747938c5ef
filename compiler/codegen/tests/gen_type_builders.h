// Test helpers that build records of the generated model by hand: generated types of a
// kind with a tag list and structures with their field arrays. They need no syntax-tree
// header, so tests of the control-table builders (whose format names the tag classes the
// tree's headers name too) can use them.
#pragma once

#include <initializer_list>
#include <utility>

#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/check/generated_model_allocators.h"

namespace model_testing {

// A generated type of the kind with its own attribute record (named when `name` is
// given) and the tags, outermost first, each a (class, number) pair.
inline gen_type* gen(int32_t kind, std::initializer_list<std::pair<int32_t, int32_t>> tags = {},
                     const char* name = nullptr) {
    type_info* info = type_info_new(0, 0);
    if (name != nullptr) info->assigned_name = dupstr(name);
    gen_type* g = gen_type_new(info);
    info->generated = g;
    g->kind = kind;
    g->bound = -1;
    if (tags.size() > 0) {
        short_array* list = new_record<short_array>();
        list->slots = static_cast<uint16_t*>(getmem(static_cast<uint32_t>(tags.size() * sizeof(uint16_t))));
        uint32_t i = 0;
        for (auto& t : tags)
            list->slots[i++] = make_tag_code(t.first, t.second);
        list->count_word = static_cast<uint32_t>(tags.size());
        g->tags = list;
    }
    return g;
}

// One field of a hand-built structure.
struct field_spec {
    const char* name; // none for an unnamed component
    gen_type* type;
    uint32_t flags = 0; // GEN_FIELD_*
    int32_t line = 0;
    int32_t offset = 0;                 // as the C layout gives it (-1: removed)
    uint16_t slot = GEN_FIELD_NO_SLOT;  // the presence bit
};

// A structure of the kind (SET, SEQUENCE, CHOICE, CLASS) holding the fields, with the
// type's own tag list.
inline gen_type* structure(int32_t kind, std::initializer_list<field_spec> fields, const char* name = nullptr,
                           std::initializer_list<std::pair<int32_t, int32_t>> tags = {}) {
    gen_type* g = gen(kind, tags, name);
    structure_info* s = new_record<structure_info>();
    s->owner = g;
    s->field_count = static_cast<int32_t>(fields.size());
    s->fields = gen_field_array_new(s->field_count);
    s->share_count = 1;
    s->state = 0xFFFF;
    int32_t i = 0;
    for (const field_spec& f : fields) {
        gen_field& out = s->fields[i];
        out.name = f.name != nullptr ? dupstr(f.name) : nullptr;
        out.type = f.type;
        out.flags = f.flags;
        out.line = f.line;
        out.offset = f.offset;
        out.slot = f.slot;
        out.number = i;
        ++i;
    }
    g->detail = s;
    return g;
}

// An extension marker entry.
inline field_spec marker(int32_t line = 0) {
    return field_spec{nullptr, gen(GK_NULL), GEN_FIELD_EXTENSION_MARKER, line};
}

} // namespace model_testing

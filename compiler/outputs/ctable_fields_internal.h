// Helpers shared by the field, tag and record builders of the control table
// (ctable_fields.cpp, ctable_tags.cpp, ctable_records.cpp): the numbered type list, the
// component predicates, and the byte keys of the interning sets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/outputs/ctable_builder.h"

namespace ctable_fields_detail {

// The numbered type list of the model (the alternative list when the model has one);
// none when the model has no list.
inline slot_vector* numbered_types(const codegen_model* model) {
    if (model == nullptr) return nullptr;
    return model->alt_types != nullptr ? model->alt_types : model->types;
}

// The number of types in the numbered list (0 without one).
inline int32_t numbered_type_count(const codegen_model* model) {
    slot_vector* list = numbered_types(model);
    return list != nullptr && list->slots != nullptr && list->count > 0 ? list->count : 0;
}

// The type at index i of the numbered list, or none.
inline gen_type* numbered_type(const codegen_model* model, int32_t i) {
    slot_vector* list = numbered_types(model);
    if (list == nullptr || list->slots == nullptr || i < 0 || i >= list->count) return nullptr;
    return static_cast<gen_type*>(list->slots[i]);
}

// The type-table index of a generated type, or -1 when it has none: its order index, when
// the numbered list of the model being built holds the type there (a record that was
// left out of the list may keep an order index of an earlier phase).
inline int32_t type_index_of(const gen_type* type) {
    if (type == nullptr || type->order < 0) return -1;
    if (ct.model != nullptr && numbered_type(ct.model, type->order) != type) return -1;
    return type->order;
}

// The 16-bit type index that a table entry stores: CT_NO_TYPE for a type without an index
// or one beyond 16 bits.
inline uint16_t type_index_word(const gen_type* type) {
    int32_t index = type_index_of(type);
    return index >= 0 && index < CT_NO_TYPE ? uint16_t(index) : CT_NO_TYPE;
}

// Whether the type carries the no-representation mark (the REMOVE directive).
inline bool no_representation(const gen_type* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[1] & DIR2_REMOVE) != 0;
}

// Whether the type is left out of the outputs.
inline bool excluded_type(const gen_type* type) {
    return type != nullptr && type->info != nullptr && type->info->excluded_from_output != 0;
}

// The type marks (ctable_type_marks) for a walk over the numbered list: only when that
// list is the model's type list, by whose indexes the marks are kept; null otherwise.
inline const uint8_t* numbered_type_marks(const codegen_model* model) {
    return model != nullptr && numbered_types(model) == model->types
               ? ctable_type_marks(model, numbered_type_count(model))
               : nullptr;
}

// Whether a component is removed from the C structure (the layout gives it offset -1);
// removed components get no field entry.
inline bool removed_field(const gen_field& field) {
    return field.offset == -1;
}

// The kinds whose components get field entries.
inline bool kind_has_fields(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || kind == GK_CLASS ||
           kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING || kind == GK_CONTENTS_WRAPPER;
}

// The structure of a type of a kind with fields, or none.
inline structure_info* structure_of_type(const gen_type* type) {
    if (type == nullptr || !kind_has_fields(type->kind)) return nullptr;
    return static_cast<structure_info*>(type->detail);
}

// The list kinds (SET OF and SEQUENCE OF forms).
inline bool kind_is_list_form(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS || kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

// The element field record of a list type, or none.
inline gen_field* element_record_of(const gen_type* type) {
    if (type == nullptr || !kind_is_list_form(type->kind) || type->element_struct == nullptr) return nullptr;
    structure_info* s = type->element_struct;
    return s->fields != nullptr && s->field_count > 0 ? &s->fields[0] : nullptr;
}

// A byte key for the interning sets: a kind byte, then words and texts appended in order.
class intern_key {
public:
    // Room for the kind, a dozen words or a name and a few words, made at once: a key that
    // grew by doubling from the short-string size would be copied several times.
    explicit intern_key(char kind) {
        bytes_.reserve(96);
        bytes_.push_back(kind);
    }
    // A number.
    void word(uint64_t w) { bytes_.append(reinterpret_cast<const char*>(&w), sizeof w); }
    // Bytes, with their count in front.
    void raw(const void* data, size_t size) {
        word(size);
        bytes_.append(static_cast<const char*>(data), size);
    }
    // A text with its length in front (a missing text differs from an empty one).
    void text(const char* t) {
        if (t == nullptr) {
            word(UINT64_MAX);
            return;
        }
        raw(t, std::strlen(t));
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace ctable_fields_detail

// The file code of the table builders in their internal-error message.
inline constexpr char CTABLE_FILE_CODE[] = "0005";

// ctable_tags.cpp: the SET ordering list (second index variant with the BER-family rules),
// a new block in the compiler heap or none; the reset of the tag layout.
const uint16_t* ctable_set_ordering_list();
void ctable_tags_reset();
// ctable_records.cpp: forgets the referenced components noted for the open-type list.
void ctable_open_type_refs_clear();
// ctable_node_names.cpp: the name that a type reference node names, or none.
const char* ctable_reference_name(const type_node* node);

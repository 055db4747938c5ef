// The value-notation printer with resolved relations: the entry, the printer by type code,
// structures, CHOICE, lists and the relation check of components (information objects, object
// sets and value sets are printed in resolved_objects.cpp).
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/resolved_internal.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

bool printing_default_value = false;

namespace {

// The deepest nesting of values that one print follows.
constexpr uint32_t MAX_PRINT_DEPTH = 256;

void print_indent(VyrGlobal* world, uint32_t indent) {
    vyrPrint(world, "%*s", int(2 * indent), "");
}

// The text record of the text block being filled, or null when none is.
ia_text_record* filling_text_block(VyrGlobal* world) {
    auto* record = static_cast<ia_text_record*>(world->valueApi.textRecord);
    return record && record->capacity ? record : nullptr;
}

// The slot of a decoded value held as a block: the block itself, or for a type held through a
// pointer the cell that points to it.
struct held_slot {
    void* block;
    const void* slot(const ct_type_entry* type) const { return (type->type_flags & TF_POINTER) ? &block : block; }
};

// Prints the value of a simple type: the unset comment, a marked object, a contained value or
// the display text, framed by type code (step 3 and 4 of the printer).
void print_simple_value(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                        uint32_t depth) {
    uint32_t code = vyrIaGetAsn1Type(world, type);
    char* text = nullptr;
    if (is_unset_value(world, type, value)) {
        vyrPrint(world, "--ERROR: The value is not initialized. --");
    } else if (int32_t marked = value_marked_object_kind(world, type, value)) {
        ia_marked_object_info info{};
        if (value_marked_object_info(world, type, value, &info) == 0) {
            if (marked == 1)
                vyrPrint(world, "\"%s\" -- OBJHANDLE-file: length = %d, byteOffset = %u --",
                         info.data ? static_cast<const char*>(info.data) : "", int32_t(info.length), info.byteOffset);
            else
                vyrPrint(world, "\"%u\" -- OBJHANDLE-tcpip-socket id --",
                         uint32_t(reinterpret_cast<uintptr_t>(info.data)));
        }
        return;
    } else {
        void* decoded = nullptr;
        // The contained type: the PDU the entry names, else the type of its decoded-value field
        // (tables whose builder leaves the PDU word 0 still keep the decoded value there).
        const ct_type_entry* contained = nullptr;
        if (type->kind == K_CONTENTS_CONSTRAINED) {
            if (type->aux_word)
                contained = vyrIaGetTypeHandle(world, type->aux_word);
            else if (const ct_field_entry* field = contained_decoded_field(world->controlTable, type))
                contained = &world->controlTable->type_table[field->type_index];
        }
        if (contained && vyrIaGetContainedValue(world, type, value, &decoded, nullptr) == 0 && decoded) {
            vyrPrint(world, "CONTAINING ");
            relation_scope scope(world);
            held_slot held{decoded};
            print_value_depth(world, contained, held.slot(contained), indent, false, depth + 1);
            return;
        }
        text = vyrIaValueToDisplay(world, type, value);
    }
    bool open = code == IA_ANY || code == IA_OPEN_TYPE;
    ia_text_record* record = filling_text_block(world);
    if (!text && !open) {
        // A value without a text fails a text block as a whole.
        if (record)
            record->capacity = 0;
        else if (iaapi_character_string_code(code))
            vyrPrint(world, "\"\"");
        return;
    }
    const char* before = "";
    const char* after = "";
    if (open) {
        before = "OCTET STRING : '";
        after = "'H";
    } else if (code == IA_OCTET_STRING) {
        before = "'";
        after = "'H";
    } else if (code == IA_BIT_STRING) {
        before = "'";
        after = "'B";
    } else if (code == IA_REAL && text[0] != '{' && (text[0] == ' ' || std::strchr(text, ','))) {
        before = after = "\"";
    }
    vyrPrint(world, "%s", before);
    if (text) {
        if (record) {
            record->rawLength = uint32_t(std::strlen(text));
            record->flags |= IA_RAW_PENDING;
        }
        vyrPrint(world, "%s", text);
        vyrIaFreeText(world, text);
    }
    vyrPrint(world, "%s", after);
}

// Prints an open-type value: the held type and its decoded value, or the encoding.
void print_open_type(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                     bool indent_first, uint32_t depth) {
    if (!value || is_unset_value(world, type, value))
        return;
    int32_t pdu = 0;
    void* decoded = nullptr;
    if (value_marked_object_kind(world, type, value) == 0 &&
        vyrIaGetOpenTypeValue(world, type, value, &pdu, &decoded, nullptr) == 0 && pdu > 0 && decoded) {
        if (const ct_type_entry* held = vyrIaGetTypeHandle(world, uint32_t(pdu))) {
            if (indent_first)
                print_indent(world, indent);
            if (type->kind != K_OPEN_TYPE_DEFERRED && type->kind != K_OPEN_TYPE_HANDLE) {
                const char* name = vyrIaGetTypeName(world, held);
                if (name && *name)
                    vyrPrint(world, "%s : ", name);
                else {
                    print_type_notation(world, held, indent, false);
                    vyrPrint(world, " : ");
                }
            }
            relation_scope scope(world);
            held_slot slot{decoded};
            print_value_depth(world, held, slot.slot(held), indent, false, depth + 1);
            return;
        }
    }
    if (indent_first)
        print_indent(world, indent);
    print_simple_value(world, type, value, indent, depth);
}

// Whether the component that relation constraints refer to is recorded for later components.
void record_relation_value(VyrGlobal* world, const ct_field_entry* field, const void* value) {
    if (field && (field->field_flags & FF_RELATION_KEY))
        push_relation_value(world, field, const_cast<void*>(value));
}

// Prints the value of component i of a structure or CHOICE: relation-checked when it has a
// relation constraint and no DEFAULT value is being printed.
void print_member(VyrGlobal* world, const ct_type_entry* type, const void* owner_value, uint32_t i,
                  const void* value, uint32_t indent, uint32_t depth) {
    if (!printing_default_value && vyrIaHasRelationConstraint(world, type, i))
        related_component_depth(world, type, owner_value, i, value, indent, false, depth);
    else if (const ct_type_entry* component = vyrIaGetComponentType(world, type, i))
        print_value_depth(world, component, value, indent + 1, false, depth + 1);
}

} // namespace

relation_scope::relation_scope(VyrGlobal* world) : world_(world), outer_(relation_value_list) {
    relation_value_list = nullptr;
}
relation_scope::~relation_scope() {
    free_relation_list(world_);
    relation_value_list = outer_;
}

default_value_scope::default_value_scope() : outer_(printing_default_value) {
    printing_default_value = true;
}
default_value_scope::~default_value_scope() {
    printing_default_value = outer_;
}

void print_value_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                       bool indent_first, uint32_t depth) {
    if (depth > MAX_PRINT_DEPTH) {
        vyrPrint(world, "--ERROR: The value is nested too deeply. --");
        return;
    }
    switch (vyrIaGetAsn1Type(world, type)) {
    case IA_SEQUENCE:
    case IA_SET:
    case IA_EMBEDDED_PDV:
    case IA_CHARACTER_STRING:
        structure_depth(world, type, value, indent, indent_first, depth);
        return;
    case IA_SEQUENCE_OF:
    case IA_SET_OF:
        list_depth(world, type, value, indent, indent_first, depth);
        return;
    case IA_CHOICE:
        choice_depth(world, type, value, indent, indent_first, depth);
        return;
    case IA_CLASS:
        if (indent_first)
            print_indent(world, indent);
        object_depth(world, type, value_form(type, value), indent, depth);
        return;
    case IA_OPEN_TYPE:
        print_open_type(world, type, value, indent, indent_first, depth);
        return;
    default:
        if (indent_first)
            print_indent(world, indent);
        print_simple_value(world, type, value, indent, depth);
        return;
    }
}

void structure_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                     bool indent_first, uint32_t depth) {
    if (indent_first)
        print_indent(world, indent);
    vyrPrint(world, "{\n");
    uint32_t count = vyrIaGetComponentCount(world, type);
    if (!value || count == 0) {
        print_indent(world, indent);
        vyrPrint(world, "}");
        return;
    }
    bool unset = is_unset_value(world, type, value);
    bool printed = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (iaapi_component_removed(world, type, i))
            continue;
        const ct_type_entry* component = vyrIaGetComponentType(world, type, i);
        const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
        if (!component)
            continue;
        void* slot = const_cast<void*>(value);
        bool present = !unset && vyrIaIsComponentPresent(world, type, i, slot);
        bool has_default = vyrIaComponentHasDefault(world, type, i);
        void* component_value = nullptr;
        bool print_default = false;
        if (!present) {
            bool may_be_absent = vyrIaIsComponentOptional(world, type, i) || vyrIaIsExtensionAddition(world, type, i);
            if (has_default && !printing_default_value)
                print_default = true;
            else if (may_be_absent || has_default)
                continue;
            else if (unset && vyrIaGetAsn1Type(world, component) == IA_CHOICE)
                continue;
        }
        if (print_default)
            component_value = reinterpret_cast<void*>(vyrIaGetComponentDefault(world, type, i));
        else if (vyrIaGetComponentValue(world, type, slot, i, &component_value) != 0)
            continue;
        if (printed)
            vyrPrint(world, ",\n");
        printed = true;
        const char* name = vyrIaGetComponentName(world, type, i);
        vyrPrint(world, "%*s%s ", int(2 * (indent + 1)), "", name && *name ? name : "unnamed");
        if (print_default)
            print_default_value_resolved(world, component, component_value, indent + 1, false);
        else
            print_member(world, type, value, i, component_value, indent, depth);
        record_relation_value(world, field, component_value);
    }
    if (printed)
        vyrPrint(world, "\n");
    print_indent(world, indent);
    vyrPrint(world, "}");
}

void choice_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                  bool indent_first, uint32_t depth) {
    if (!value || is_unset_value(world, type, value))
        return;
    uint32_t count = vyrIaGetComponentCount(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        void* slot = const_cast<void*>(value);
        if (!vyrIaIsComponentPresent(world, type, i, slot))
            continue;
        void* component_value = nullptr;
        if (vyrIaGetComponentValue(world, type, slot, i, &component_value) != 0)
            return;
        if (indent_first)
            print_indent(world, indent);
        const char* name = vyrIaGetComponentName(world, type, i);
        vyrPrint(world, "%s : ", name && *name ? name : "(none)");
        print_member(world, type, value, i, component_value, indent, depth);
        return;
    }
}

void list_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                bool indent_first, uint32_t depth) {
    if (indent_first)
        print_indent(world, indent);
    vyrPrint(world, "{\n");
    if (value && !is_unset_value(world, type, value)) {
        const ct_type_entry* element = vyrIaGetComponentType(world, type, 0);
        bool related = vyrIaHasRelationConstraint(world, type, 0) && !printing_default_value;
        void* slot = const_cast<void*>(value);
        uintptr_t cursor = 0;
        bool first = true;
        // The walk stops at the list's own count: asking for the element after the last raises
        // the value layer's index error, which would end up in the printed text.
        uint64_t count = list_element_count(type, value_form(type, value));
        for (uint32_t i = 0; element && i < count; ++i) {
            void* element_value = nullptr;
            if (vyrIaNextElementValue(world, type, slot, i, &element_value, &cursor) != 0 || !element_value)
                break;
            if (!first)
                vyrPrint(world, ",\n");
            first = false;
            const char* name = vyrIaGetComponentName(world, type, 0);
            bool named = name && *name;
            if (named)
                vyrPrint(world, "%*s%s ", int(2 * (indent + 1)), "", name);
            if (related)
                related_component_depth(world, type, value, 0, element_value, indent, !named, depth);
            else
                print_value_depth(world, element, element_value, indent + 1, !named, depth + 1);
        }
        if (!first)
            vyrPrint(world, "\n");
    }
    print_indent(world, indent);
    vyrPrint(world, "}");
}

// ---- Public entries -----------------------------------------------------------------------------

void vyrIaPrintValue(VyrGlobal* world, const void* type, const void* value) {
    if (!world || !world->controlTable || !type)
        return;
    relation_scope scope(world);
    print_value_depth(world, static_cast<const ct_type_entry*>(type), value, 0, false, 0);
}

void print_value_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                          bool indent_first) {
    if (world && world->controlTable && type)
        print_value_depth(world, type, value, indent, indent_first, 0);
}

void print_default_value_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                                  bool indent_first) {
    if (!world || !world->controlTable || !type)
        return;
    default_value_scope defaults;
    relation_scope scope(world);
    print_value_depth(world, type, value, indent, indent_first, 0);
}

void print_structure_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                              bool indent_first) {
    if (world && world->controlTable && type)
        structure_depth(world, type, value, indent, indent_first, 0);
}

void print_choice_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                           bool indent_first) {
    if (world && world->controlTable && type)
        choice_depth(world, type, value, indent, indent_first, 0);
}

void print_list_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                         bool indent_first) {
    if (world && world->controlTable && type)
        list_depth(world, type, value, indent, indent_first, 0);
}

void print_component_resolved(VyrGlobal* world, const ct_type_entry* owner, uint32_t i, const void* value,
                              uint32_t indent, bool indent_first) {
    const ct_type_entry* component = world && world->controlTable ? vyrIaGetComponentType(world, owner, i) : nullptr;
    if (component)
        print_value_depth(world, component, value, indent, indent_first, 0);
}

void print_related_component(VyrGlobal* world, const ct_type_entry* owner, const void* owner_value, uint32_t i,
                             const void* value, uint32_t indent, bool indent_first) {
    if (world && world->controlTable && owner)
        related_component_depth(world, owner, owner_value, i, value, indent, indent_first, 0);
}

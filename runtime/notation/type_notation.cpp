// Type notation text: the printers of tags, types, component lists and lines, named items,
// CLASS fields and definitions (the constraint notation lives in type_notation_constraints.cpp).
// Everything is printed through vyrPrint; the printers allocate only the nodes of the
// definition lists (slots 3 and 4) and the class field texts they free again.
#include <cinttypes>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/info_object_access.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"

namespace {

// A node of the definition lists: {next, type handle}.
struct type_list_node {
    type_list_node* next;
    const ct_type_entry* type;
};
static_assert(sizeof(type_list_node) == 16);

// The deepest nesting of anonymous types that one notation prints.
constexpr uint32_t MAX_NOTATION_DEPTH = 64;
// The most @-references of one component relation that are read.
constexpr uint32_t MAX_REFERENCES = 64;

// Prints 2 x n blanks.
void print_indent(VyrGlobal* world, uint32_t indent) {
    vyrPrint(world, "%*s", int(2 * indent), "");
}

bool type_text_plain(VyrGlobal* world) {
    return (world->valueApi.optionBits & IA_TYPE_TEXT_PLAIN) != 0;
}

// The name of a type (without its prefix), or null when it has none or it is empty.
const char* named(VyrGlobal* world, const ct_type_entry* type) {
    const char* name = vyrIaGetTypeName(world, type);
    return name && *name ? name : nullptr;
}

// Whether a list of slot `key` holds a type of the same name.
bool list_holds(VyrGlobal* world, uint32_t key, const char* name) {
    void** slot = api_slot(world, key, false);
    for (auto* node = slot ? static_cast<type_list_node*>(*slot) : nullptr; node; node = node->next) {
        const char* other = named(world, node->type);
        if (other && std::strcmp(other, name) == 0)
            return true;
    }
    return false;
}

// Appends the type to the list of slot `key` unless an entry has its name (or flag bit 17 is
// set). A node that cannot be allocated is left out.
void note_type(VyrGlobal* world, uint32_t key, const ct_type_entry* type) {
    const char* name = named(world, type);
    if (!name || type_text_plain(world) || list_holds(world, key, name))
        return;
    void** slot = api_slot(world, key, true);
    auto* node = slot ? static_cast<type_list_node*>(vyrGetMemory(world, sizeof(type_list_node))) : nullptr;
    if (!node)
        return;
    *node = type_list_node{nullptr, type};
    auto** link = reinterpret_cast<type_list_node**>(slot);
    while (*link)
        link = &(*link)->next;
    *link = node;
}

// The type entry of a field, or null.
const ct_type_entry* field_type(VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world->controlTable;
    return field && field->type_index < table->type_count ? &table->type_table[field->type_index] : nullptr;
}

// A field name with the '&' of a class field name left out; null stays null.
const char* bare_field_name(const char* name) {
    return name && name[0] == '&' ? name + 1 : name;
}

// The number of "." that an @-reference entry asks for: the levels above the current one.
uint32_t reference_levels(const ct_constraint_entry& entry) {
    if (entry.ckind != CK_REF_RELATIVE_LEVELS || !entry.value)
        return 0;
    uint16_t words[3];
    std::memcpy(words, reinterpret_cast<const void*>(entry.value), sizeof words);
    return words[2];
}

// Prints the table or relation constraint of a class field type component: "({Set})" or
// "({Set}{@id, @.kind})".
void print_relation_text(VyrGlobal* world, const ct_type_entry* type) {
    int32_t set = vyrIaTypeObjectSet(world, type);
    if (set < 0)
        return;
    const char* set_name = vyrIaGetObjectSetName(world, uint32_t(set));
    vyrPrint(world, "({%s}", set_name ? set_name : "Unnamed");
    const ct_constraint_entry* relation = type_constraint_of_kind(world, type, CK_COMPONENT_RELATION);
    if (!relation) {
        vyrPrint(world, ")");
        return;
    }
    vyrPrint(world, "{");
    const control_table* table = world->controlTable;
    uint32_t count = vyrIaRelationFieldCount(world, type);
    uint32_t first = uint32_t(relation->value & 0xFFFF);
    for (uint32_t i = 0; i < count && i < MAX_REFERENCES; ++i) {
        const char* name = vyrIaGetFieldName(world, vyrIaRelationField(world, type, i));
        vyrPrint(world, "%s@", i ? ", " : "");
        for (uint32_t level = reference_levels(table->constraint_table[first + i]); level > 0; --level)
            vyrPrint(world, ".");
        vyrPrint(world, "%s", name ? name : "");
    }
    vyrPrint(world, "})");
}

// Step 2 of a component line: the ObjectClassFieldType of a component whose table constraint
// constrains a field of a known class. False when the component's type is no such type.
bool print_class_field_component(VyrGlobal* world, const ct_type_entry* type) {
    int32_t set = vyrIaTypeObjectSet(world, type);
    const ct_field_entry* field = vyrIaTableConstraintField(world, type);
    if (set < 0 || !field)
        return false;
    const ct_type_entry* klass = vyrIaGetObjectSetClass(world, uint32_t(set));
    if (!klass)
        return false;
    if (!type_text_plain(world)) {
        uint32_t own = vyrIaGetTagCount(world, type);
        const ct_type_entry* of_field = field_type(world, field);
        uint32_t inherited = of_field ? vyrIaGetTagCount(world, of_field) : 0;
        if (own > inherited)
            print_type_tags(world, type, own - inherited);
    }
    if (char* text = vyrIaClassFieldTypeText(world, type)) {
        vyrPrint(world, "%s", text);
        vyrIaFreeText(world, text);
    } else {
        const char* class_name = named(world, klass);
        const char* field_name = bare_field_name(vyrIaGetFieldName(world, field));
        vyrPrint(world, "%s.&%s", class_name ? class_name : "Undefined",
                 field_name && *field_name ? field_name : "undefined");
    }
    print_relation_text(world, type);
    return true;
}

// Prints a component's type: its tags and name (noting the type in slot 4), or, without a
// name, its notation at `indent` with tags.
void print_field_type(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, uint32_t depth);

// Prints the type notation (the body of print_type_notation) with a nesting depth.
void print_notation(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, bool with_tags, uint32_t depth);

// Prints component i of `type` as one line of a component list (see the header's notes on
// the leading-name flag).
void print_component_line(VyrGlobal* world, const ct_type_entry* type, uint32_t i, uint32_t indent,
                          bool leading_name, uint32_t depth) {
    const char* name = vyrIaGetComponentName(world, type, i);
    uint32_t inner = indent;
    if (!leading_name) {
        if (name && *name) {
            vyrPrint(world, "\n");
            print_indent(world, indent + 1);
            vyrPrint(world, "%s   ", name);
            inner = indent + 1;
        }
    } else {
        print_indent(world, indent);
        if (name && *name)
            vyrPrint(world, "%s   ", name);
    }
    const ct_type_entry* component = vyrIaGetComponentType(world, type, i);
    if (!component)
        return;
    if (!print_class_field_component(world, component))
        print_field_type(world, component, inner, depth);
    if (vyrIaComponentHasDefault(world, type, i)) {
        uintptr_t value = vyrIaGetComponentDefault(world, type, i);
        vyrPrint(world, " DEFAULT ");
        print_default_value_resolved(world, component, reinterpret_cast<void*>(value), inner, false);
    } else if (vyrIaIsComponentOptional(world, type, i)) {
        vyrPrint(world, " OPTIONAL");
    }
}

void print_field_type(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, uint32_t depth) {
    if (const char* name = named(world, type)) {
        if (!type_text_plain(world))
            print_type_tags(world, type, IA_ALL_TAGS);
        vyrPrint(world, "%s", name);
        note_type(world, IA_SLOT_REFERENCED_TYPES, type);
    } else {
        print_notation(world, type, indent, !type_text_plain(world), depth + 1);
    }
}

// Whether the component is one of the placeholders that keep unknown extensions.
bool is_placeholder(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const char* name = vyrIaGetComponentName(world, type, i);
    return name && (std::strcmp(name, "vyrUnknownExt") == 0 || std::strcmp(name, "vyrUnknownAlt") == 0);
}

// Prints " -- Referencing field(s): a,b --" after a component that relation constraints
// refer to: the referring fields come from the world's pair table (all pairs whose key is the
// component's field index) or, without pairs for it, from the @-references of the table's
// field types.
void print_referencing_fields(VyrGlobal* world, const ct_field_entry* field, uint32_t indent) {
    const control_table* table = world->controlTable;
    uint32_t index = uint32_t(field - table->field_table);
    const uint16_t* pairs = world->inner ? world->inner->notationPairs : nullptr;
    const ct_field_entry* referring[MAX_REFERENCES];
    uint32_t count = 0;
    if (pairs) {
        for (uint32_t k = 1; k <= pairs[0] && count < MAX_REFERENCES; ++k)
            if (pairs[2 * k - 1] == index)
                referring[count++] = field_at(world, pairs[2 * k]);
    }
    if (count == 0) {
        // The field table ends where the last type's fields end; walk the fields of every
        // structured type and ask each field's type for its @-references.
        for (uint32_t t = 0; t < table->type_count && count < MAX_REFERENCES; ++t) {
            const ct_type_entry& owner = table->type_table[t];
            if (owner.kind != K_SET && owner.kind != K_SEQUENCE && owner.kind != K_CHOICE)
                continue;
            for (uint32_t c = 0; c < owner.count && count < MAX_REFERENCES; ++c) {
                const ct_field_entry* candidate = field_at(world, owner.first_index + c);
                const ct_type_entry* candidate_type = field_type(world, candidate);
                uint32_t references = candidate_type ? vyrIaRelationFieldCount(world, candidate_type) : 0;
                for (uint32_t r = 0; r < references && r < MAX_REFERENCES; ++r)
                    if (vyrIaRelationField(world, candidate_type, r) == field) {
                        referring[count++] = candidate;
                        break;
                    }
            }
        }
    }
    vyrPrint(world, "\n%*s-- Referencing field%s: ", int(2 * (indent + 1) + 4), "", count >= 2 ? "s" : "");
    for (uint32_t k = 0; k < count; ++k) {
        const char* name = referring[k] ? vyrIaGetFieldName(world, referring[k]) : nullptr;
        vyrPrint(world, "%s%s", k ? "," : "", name && *name ? name : "unknown");
    }
    vyrPrint(world, " --");
}

// Prints the component list of a SET, SEQUENCE or CHOICE at indent n.
void print_component_list(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, uint32_t depth) {
    uint32_t count = vyrIaGetComponentCount(world, type);
    bool printed = false;
    uint32_t i = 0;
    auto separate = [&] {
        if (printed)
            vyrPrint(world, ",\n");
        printed = true;
    };
    for (; i < count && !vyrIaIsExtensionAddition(world, type, i); ++i) {
        if (iaapi_component_removed(world, type, i))
            continue;
        separate();
        print_component_line(world, type, i, indent + 1, true, depth);
        const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
        if (field && (field->field_flags & FF_RELATION_KEY))
            print_referencing_fields(world, field, indent);
    }
    if (type->type_flags & TF_EXTENSIBLE) {
        if (printed)
            vyrPrint(world, ",\n");
        print_indent(world, indent + 1);
        vyrPrint(world, "...");
        printed = true;
    }
    bool second_marker = false;
    for (; i < count; ++i) {
        if (iaapi_component_removed(world, type, i) || is_placeholder(world, type, i))
            continue;
        separate();
        if (!second_marker && !vyrIaIsExtensionAddition(world, type, i)) {
            print_indent(world, indent + 1);
            vyrPrint(world, "...,\n");
            second_marker = true;
        }
        print_component_line(world, type, i, indent + 1, true, depth);
    }
    if (printed)
        vyrPrint(world, "\n");
}

// The number of root items of a named-number or enumerator block.
uint32_t root_item_count(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    uint32_t all = iaapi_enumerator_count(world, type);
    if (type->kind != K_ENUMERATED && type->kind != K_ENUMERATED_UNSIGNED)
        return all;
    if (!table->aux_table || type->first_index == 0)
        return 0;
    uint32_t roots = uint32_t(table->aux_table[type->first_index]);
    return roots < all ? roots : all;
}

// Prints one named item "name(value)" at indent n + 1.
void print_named_item(VyrGlobal* world, const ct_type_entry* type, uint32_t i, uint32_t indent) {
    const char* name = iaapi_named_item_name(world, type, i);
    int64_t value = 0;
    if (type->kind == K_ENUMERATED || type->kind == K_ENUMERATED_UNSIGNED)
        iaapi_enumerator_value(world, type, i, &value);
    else
        iaapi_named_number_value(world, type, i, &value);
    vyrPrint(world, "%*s%s(", int(2 * (indent + 1)), "", name ? name : "");
    if (type->kind == K_INTEGER_UNSIGNED || type->kind == K_ENUMERATED_UNSIGNED)
        vyrPrint(world, "%" PRIu64, uint64_t(value));
    else
        vyrPrint(world, "%" PRId64, value);
}

// Prints the named numbers or enumerators at indent n, one per line.
void print_named_items(VyrGlobal* world, const ct_type_entry* type, uint32_t indent) {
    uint32_t all = iaapi_enumerator_count(world, type);
    uint32_t roots = root_item_count(world, type);
    for (uint32_t i = 0; i < roots; ++i) {
        print_named_item(world, type, i, indent);
        vyrPrint(world, i + 1 < roots ? "),\n" : ")\n");
    }
    bool enumerated = type->kind == K_ENUMERATED || type->kind == K_ENUMERATED_UNSIGNED;
    if (!enumerated || !(type->type_flags & TF_EXTENSIBLE))
        return;
    print_indent(world, indent + 1);
    vyrPrint(world, "...%s", roots < all ? ",\n" : "\n");
    for (uint32_t i = roots; i < all; ++i) {
        print_named_item(world, type, i, indent);
        vyrPrint(world, i + 1 < all ? "),\n" : ")\n");
    }
}

// Prints the notation of a CLASS: its fields, their types, UNIQUE, DEFAULT and OPTIONAL.
void print_class_notation(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, uint32_t depth) {
    vyrPrint(world, "CLASS {\n");
    uint32_t count = vyrIaGetComponentCount(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
        const ct_type_entry* of_field = field_type(world, field);
        if (!field || !of_field)
            continue;
        if (i)
            vyrPrint(world, ",\n");
        const char* name = bare_field_name(vyrIaGetFieldName(world, field));
        if (name && std::strcmp(name, IA_UNIQUE_INDEX_FIELD) == 0)
            name = "vyr-unique-index";
        print_indent(world, indent + 1);
        uint32_t category = vyrIaGetFieldCategory(world, field);
        vyrPrint(world, "&%s%s", name && *name ? name : "unnamed", category == IA_FIELD_TYPE ? "" : "   ");
        if (category == IA_FIELD_VARIABLE_TYPE_VALUE) {
            const char* linked = bare_field_name(vyrIaGetFieldName(world, vyrIaGetLinkedField(world, field)));
            if (linked)
                vyrPrint(world, "&%s", linked);
            else
                vyrPrint(world, "ERROR: the relative field is not found.");
        } else if (category != IA_FIELD_TYPE) {
            print_field_type(world, of_field, indent + 1, depth);
        }
        if (field->field_flags & FF_UNIQUE)
            vyrPrint(world, " UNIQUE");
        if (vyrIaComponentHasDefault(world, type, i)) {
            uintptr_t value = vyrIaGetComponentDefault(world, type, i);
            vyrPrint(world, " DEFAULT ");
            if (category == IA_FIELD_TYPE) {
                const ct_type_entry* default_type = nullptr;
                if (value && vyrIaGetFieldSettingType(world, field, reinterpret_cast<const void*>(value),
                                                      &default_type) == 0 && default_type) {
                    if (const char* default_name = named(world, default_type))
                        vyrPrint(world, "%s", default_name);
                    else
                        print_notation(world, default_type, indent + 1, false, depth + 1);
                }
            } else if (char* text = vyrIaValueToDisplay(world, of_field, reinterpret_cast<const void*>(value))) {
                vyrPrint(world, "%s", text);
                vyrIaFreeText(world, text);
            }
        } else if (vyrIaIsComponentOptional(world, type, i)) {
            vyrPrint(world, " OPTIONAL");
        }
    }
    vyrPrint(world, "\n");
    print_indent(world, indent);
    vyrPrint(world, "}");
}

// The ENCODED BY text of an encoding-rules id.
const char* encoded_by_text(uint32_t rules) {
    static const char* const texts[] = {
        "{joint-iso-itu-t(2) asn1(1) basic-encoding(1)}",
        "{joint-iso-itu-t(2) asn1(1) packed-encoding(3) basic(0) aligned(0)}",
        "{joint-iso-itu-t(2) asn1(1) packed-encoding(3) basic(0) unaligned(1)}",
        "{joint-iso-itu-t(2) asn1(1) ber-derived(2) distinguished-encoding(1)}",
        "{joint-iso-itu-t(2) asn1(1) ecn(4)}",
        "{joint-iso-itu-t(2) asn1(1) xml-encoding(5) basic(0)}",
        "{joint-iso-itu-t(2) asn1(1) xml-encoding(5) canonical(1)}",
        "{joint-iso-itu-t(2) asn1(1) ber-derived(2) canonical-encoding(0)}",
    };
    return rules < sizeof texts / sizeof texts[0] ? texts[rules] : "unknown encoding rule";
}

// Prints " (CONTAINING T ENCODED BY ...)" of a contents-constrained type at indent n.
void print_contents_constraint(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, uint32_t depth) {
    vyrPrint(world, " (");
    if (type->aux_word != 0) {
        vyrPrint(world, "CONTAINING\n");
        print_indent(world, indent + 1);
        if (const ct_type_entry* contained = vyrIaGetTypeHandle(world, type->aux_word))
            print_field_type(world, contained, indent + 1, depth);
    }
    if (type->upper_bound != 0xFFFFFFFFu) {
        vyrPrint(world, "\n");
        print_indent(world, indent + 1);
        vyrPrint(world, "ENCODED BY %s", encoded_by_text(type->upper_bound));
    }
    vyrPrint(world, ")");
}

void print_notation(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, bool with_tags, uint32_t depth) {
    if (depth > MAX_NOTATION_DEPTH) {
        vyrPrint(world, "...");
        return;
    }
    if (with_tags)
        print_type_tags(world, type, IA_ALL_TAGS);
    uint32_t code = vyrIaGetAsn1Type(world, type);
    const char* code_name = vyrIaTypeCodeName(code);
    switch (code) {
    case IA_SEQUENCE:
    case IA_SET:
    case IA_CHOICE:
        vyrPrint(world, "%s {\n", code_name);
        print_component_list(world, type, indent, depth);
        print_indent(world, indent);
        vyrPrint(world, "}");
        break;
    case IA_SEQUENCE_OF:
    case IA_SET_OF:
        vyrPrint(world, "%s", code == IA_SEQUENCE_OF ? "SEQUENCE" : "SET");
        print_constraint_notation(world, type);
        vyrPrint(world, " OF ");
        print_component_line(world, type, 0, indent, false, depth);
        return;
    case IA_CLASS:
        print_class_notation(world, type, indent, depth);
        break;
    default:
        if ((type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE) &&
            (code == IA_OPEN_TYPE || code == IA_BIT_STRING)) {
            if (const ct_type_entry* fixed = vyrIaGetTypeHandle(world, type->first_index)) {
                print_notation(world, fixed, indent, false, depth + 1);
                break;
            }
        }
        vyrPrint(world, "%s", code_name);
        bool contained = type->kind == K_CONTENTS_CONSTRAINED;
        if ((code == IA_ENUMERATED || code == IA_INTEGER || (code == IA_BIT_STRING && !contained)) &&
            iaapi_enumerator_count(world, type) > 0) {
            vyrPrint(world, " {\n");
            print_named_items(world, type, indent);
            print_indent(world, indent);
            vyrPrint(world, "}");
        } else if (contained) {
            print_contents_constraint(world, type, indent, depth);
        }
        break;
    }
    print_constraint_notation(world, type);
}

} // namespace

void print_type_tags(VyrGlobal* world, const ct_type_entry* type, uint32_t limit) {
    if (!world || !world->controlTable || !type)
        return;
    uint32_t count = vyrIaGetTagCount(world, type);
    if (limit < count)
        count = limit;
    static const char* const prefixes[] = {"", "APPLICATION ", "", "PRIVATE "};
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag_class = vyrIaGetTagClass(world, type, i) & 3;
        if (tag_class == 0)
            continue;
        vyrPrint(world, "[%s%u]%s", prefixes[tag_class], vyrIaGetTagNumber(world, type, i),
                 i + 1 < count ? " EXPLICIT " : " ");
    }
}

void print_type_notation(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, bool with_tags) {
    if (world && world->controlTable && type)
        print_notation(world, type, indent, with_tags, 0);
}

void print_type_definition(VyrGlobal* world, const ct_type_entry* type, uint32_t indent, bool with_tags) {
    if (!world || !world->controlTable || !type)
        return;
    const char* name = named(world, type);
    if (!name || std::strcmp(name, "TYPE-IDENTIFIER") == 0 || std::strcmp(name, "ABSTRACT-SYNTAX") == 0)
        return;
    vyrPrint(world, "%*s%s ::= ", int(2 * indent), "", name);
    print_notation(world, type, indent, with_tags, 0);
    vyrPrint(world, "\n");
    note_type(world, IA_SLOT_PRINTED_TYPES, type);
}

void print_referenced_definitions(VyrGlobal* world) {
    if (!world || !world->controlTable)
        return;
    void** slot = api_slot(world, IA_SLOT_REFERENCED_TYPES, false);
    // Nodes are only appended while the walk runs, so the node in hand stays valid.
    for (auto* node = slot ? static_cast<type_list_node*>(*slot) : nullptr; node; node = node->next) {
        const char* name = named(world, node->type);
        if (name && !list_holds(world, IA_SLOT_PRINTED_TYPES, name))
            print_type_definition(world, node->type, 0, false);
    }
}

void clear_type_text_lists(VyrGlobal* world) {
    for (uint32_t key : {uint32_t(IA_SLOT_PRINTED_TYPES), uint32_t(IA_SLOT_REFERENCED_TYPES)}) {
        void** slot = api_slot(world, key, false);
        if (!slot)
            continue;
        for (auto* node = static_cast<type_list_node*>(*slot); node;) {
            type_list_node* next = node->next;
            vyrFreeMemory(world, node);
            node = next;
        }
        *slot = nullptr;
    }
}

void vyrIaPrintTypeDefinition(VyrGlobal* world, const void* type, bool with_referenced) {
    if (!world || !world->controlTable || !type)
        return;
    print_type_definition(world, static_cast<const ct_type_entry*>(type), 0, true);
    if (with_referenced)
        print_referenced_definitions(world);
    clear_type_text_lists(world);
}

void print_type_text(VyrGlobal* world, const ct_type_entry* type) {
    print_type_notation(world, type, 0, (world->valueApi.optionBits & IA_TYPE_TEXT_PLAIN) == 0);
}

namespace {

// The body of the text block of type_notation_text.
void type_text_body(VyrGlobal* world, void* argument) {
    print_type_text(world, static_cast<const ct_type_entry*>(argument));
}

} // namespace

char* type_notation_text(VyrGlobal* world, const ct_type_entry* type) {
    return api_text_collect(world, IA_TEXT_BLOCK_SIZE, true, type_text_body, const_cast<ct_type_entry*>(type));
}

// The shared parts of the time-optimized class member writers.
#include "javagen/classes/java_toed_common.h"

#include <cstdarg>
#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"

int toed_lines = 0;

namespace {

bool left_out(const gen_field& field) {
    return field.type == nullptr || field.offset == -1 ||
           (java_marks_exist(field.type) && java_marks_of(field.type).left_out);
}

toed_member member_of(const gen_type* owner, const gen_field* field) {
    toed_member m;
    m.field = field;
    m.name = java_component_identifier(field);
    m.identifier = field->name != nullptr ? field->name : m.name;
    m.cls = java_component_class(field, owner, JAVA_NAME_PLAIN, false);
    m.type = java_component_type(field);
    m.optional = (field->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT)) != 0;
    const char* default_name = java_field_of(field).default_name;
    m.has_default = (field->flags & GEN_FIELD_HAS_DEFAULT) != 0 && field->default_value != nullptr &&
                    default_name != nullptr;
    m.default_name = default_name != nullptr ? default_name : "";
    m.deferred = java_deferred_component(field);
    return m;
}

int estimate(const gen_type* type, int depth) {
    if (type == nullptr) return 0;
    if (depth > 40) return 1;
    if (type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING) return 20;
    if (type->kind == GK_SET || type->kind == GK_SEQUENCE || type->kind == GK_CHOICE) {
        const structure_info* structure = static_cast<const structure_info*>(type->detail);
        int sum = 2;
        for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
            const gen_field& field = structure->fields[i];
            if ((field.flags & GEN_FIELD_EXTENSION_MARKER) != 0 || left_out(field)) continue;
            sum += estimate(java_component_type(&field), depth + 1);
            if (sum > 1000000) return sum;
        }
        return sum;
    }
    if (java_toed_list_kind(type->kind)) return estimate(java_toed_element(type), depth + 1) + 2;
    return 1;
}

} // namespace

toed_entry java_toed_entry(const gen_type* type) {
    toed_entry entry;
    if (type == nullptr) return entry;
    const toed_index_entry* indexed = toed_lookup(type);
    entry.pdu = (indexed->flags & TOED_ENTRY_PDU) != 0;
    entry.references = toed_decoder_uses(indexed) + toed_encoder_uses(indexed);
    entry.own_method = (indexed->flags & TOED_ENTRY_HAS_METHODS) != 0;
    return entry;
}

toed_entry java_toed_class_entry(const gen_type* type) {
    const toed_index_entry* own = type != nullptr ? critbit_find(&toed_index, type) : nullptr;
    if (own == nullptr) return java_toed_entry(type);
    toed_entry entry;
    entry.pdu = (own->flags & TOED_ENTRY_PDU) != 0;
    entry.references = toed_decoder_uses(own) + toed_encoder_uses(own);
    entry.own_method = (own->flags & TOED_ENTRY_HAS_METHODS) != 0;
    return entry;
}

std::vector<toed_member> java_toed_components(const gen_type* type) {
    std::vector<toed_member> members;
    for (const gen_field* field : java_constructor_components(type)) {
        if (java_userfield_component(field) || left_out(*field)) continue;
        members.push_back(member_of(type, field));
    }
    return members;
}

std::vector<toed_member> java_toed_alternatives(const gen_type* type) {
    std::vector<toed_member> members;
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if ((field.flags & GEN_FIELD_EXTENSION_MARKER) != 0 || left_out(field)) continue;
        members.push_back(member_of(type, &field));
    }
    return members;
}

bool java_toed_list_kind(int kind) {
    switch (kind) {
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return true;
    default:
        return false;
    }
}

bool java_toed_set_of_kind(int kind) {
    return kind == GK_SET_OF_ARRAY || kind == GK_SET_OF_LINKED || kind == GK_SET_OF_UNBOUNDED ||
           kind == GK_SET_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS;
}

const gen_type* java_toed_element(const gen_type* list) {
    const gen_type* element = static_cast<const gen_type*>(list->detail);
    if (element != nullptr && java_kind_is(element->kind, KIND_DEFERRED)) {
        const gen_type* content = java_deferred_content(element);
        if (content != nullptr) return content;
    }
    return element;
}

std::string java_toed_element_class(const gen_type* list) {
    const gen_type* element = java_toed_element(list);
    return element != nullptr ? java_type_class_name(element, JAVA_NAME_PLAIN) : std::string("AbstractData");
}

int java_toed_method_limit() {
    return flag_on(flag::limitmethodsize) ? int(java_options.method_size_limit) : 0;
}

void toed_line(FILE* file, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (length >= 0 && size_t(length) < sizeof small) {
        text = small;
    } else if (length >= 0) {
        text.resize(size_t(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, copy);
        text.resize(size_t(length));
    }
    va_end(copy);
    java_line(file, text.c_str());
    ++toed_lines;
}

int java_toed_size_estimate(const gen_type* type) {
    return estimate(type, 0);
}

// The identifier that a SEQUENCE OF or SET OF gives its element ("SEQUENCE OF item
// INTEGER"), or none: its values then name every element, as in { item 1, item 2 }, and
// its XER elements are named by it.
const char* java_toed_element_identifier(const gen_type* list) {
    const type_node* node = list->node;
    for (int step = 0; node != nullptr && step < 64; ++step) {
        switch (node->form) {
        case FORM_SEQUENCE_OF:
        case FORM_SET_OF: {
            const component_record* element = node->payload[1].component;
            return element != nullptr && element->name != nullptr ? atom_text(element->name) : nullptr;
        }
        case FORM_CONSTRAINED:
        case FORM_TAGGED:
        case FORM_REFERENCE:
            node = node->payload[1].type;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

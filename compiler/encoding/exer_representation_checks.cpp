// Checks of the C representation that directives chose for types carrying E-XER
// instructions whose run-time support needs particular representations: wildcards as
// unbounded or null-terminated strings, the lists of ANY-ATTRIBUTES, EMBED-VALUES and
// USE-ORDER as linked or unbounded lists, and the QName parts of USE-QNAME.
#include <string>

#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"

namespace {

constexpr char LIST_FORMS[] = " other than VYR.DLINKED-PLUS or VYR.UNBOUNDED directive";
constexpr char STRING_FORMS[] = " other than VYR.UNBOUNDED directive";

// The list kinds that the run-time's wildcard, EMBED-VALUES and USE-ORDER code handles.
bool handled_list_kind(int32_t kind) {
    return kind == GK_SET_OF_LINKED || kind == GK_SET_OF_UNBOUNDED || kind == GK_SEQUENCE_OF_LINKED ||
           kind == GK_SEQUENCE_OF_UNBOUNDED || kind == GK_SET_OF_DLINKED_PLUS ||
           kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}
// The string kinds that hold a name or text of unbounded length.
bool handled_string_kind(int32_t kind) {
    return kind == GK_CHAR_STRING_NULLTERM || kind == GK_CHAR_STRING_UNBOUNDED;
}

// The fields that count as components: neither excluded nor not encoded.
struct component_cursor {
    const structure_info* s;
    int32_t next_index;

    // The next component, or none.
    const gen_field* next() {
        while (s && next_index < s->field_count) {
            const gen_field* f = &s->fields[next_index++];
            if (!f->type) continue;
            if (exer_type_excluded(f->type)) continue;
            if (f->type->node && (f->type->node->flags & TYPE_FLAG_NOT_ENCODED)) continue;
            return f;
        }
        return nullptr;
    }
};

// The line of a type for messages: its assignment's line, else the line its type
// information was made on.
int32_t line_of(const gen_type* type) {
    if (type->line != 0 || !type->info) return type->line;
    return type->info->line;
}

// The component message for a field.
void report_component(const gen_field* f, const std::string& label, const char* type_name, const char* instruction,
                      const char* forms) {
    report_error(ERROR_PLAIN, 0, line_of(f->type), msg::C1070E_component, label.c_str(), type_name, instruction, forms);
}

// The label of a component for messages.
std::string label_of(const gen_field* f) {
    if (f->name) return f->name;
    return "#" + std::to_string(f->number + 1);
}

// True when a SEQUENCE, SET or CHOICE type is extensible.
bool is_extensible(const gen_type* type) {
    if (type->flags & GEN_TYPE_EXTENSIBLE) return true;
    const type_node* node = type->node;
    for (int steps = 0; node && steps < 256; ++steps) {
        if (node->form == FORM_SEQUENCE || node->form == FORM_SET || node->form == FORM_CHOICE)
            return node->payload[2].number != EXTENSIBILITY_NONE;
        const type_node* next = node->resolved && node->resolved != node ? node->resolved : nullptr;
        if (!next && (node->form == FORM_REFERENCE || node->form == FORM_TAGGED || node->form == FORM_CONSTRAINED ||
                      node->form == FORM_ENCODING_PREFIXED))
            next = node->form == FORM_ENCODING_PREFIXED ? node->payload[4].type : node->payload[1].type;
        node = next;
    }
    return false;
}

} // namespace

void exer_representation_checks(gen_type* type, const char* name) {
    const char* type_name = name ? name : "";
    int32_t line = line_of(type);
    if (exer_carries(type, INSTRUCTION_ANY_ATTRIBUTES)) {
        if (!handled_list_kind(type->kind))
            report_error(ERROR_PLAIN, 0, line, msg::C1070E, type_name, "ANY-ATTRIBUTES", LIST_FORMS);
        const gen_type* element = exer_element_of(type);
        if (element && !handled_string_kind(element->kind))
            report_error(ERROR_PLAIN, 0, line, msg::C1070E, (std::string(type_name) + ".*").c_str(), "ANY-ATTRIBUTES",
                         STRING_FORMS);
    }
    if (exer_carries(type, INSTRUCTION_ANY_ELEMENT) && !handled_string_kind(type->kind))
        report_error(ERROR_PLAIN, 0, line, msg::C1070E, type_name, "ANY-ELEMENT", STRING_FORMS);
    int32_t category = exer_category(type);
    if (category != EXER_CAT_SEQUENCE && category != EXER_CAT_SET && category != EXER_CAT_CHOICE) return;
    if (is_extensible(type) && exer_carries(type, INSTRUCTION_UNTAGGED))
        report_error(ERROR_PLAIN, 0, line, msg::C1069E, type_name);
    component_cursor cursor{static_cast<const structure_info*>(type->detail), 0};
    if (exer_carries(type, INSTRUCTION_USE_QNAME)) {
        component_cursor qname = cursor;
        for (int i = 0; i < 2; ++i) {
            const gen_field* f = qname.next();
            if (f && !handled_string_kind(f->type->kind))
                report_component(f, label_of(f), type_name, "USE-QNAME", STRING_FORMS);
        }
    }
    if (exer_carries(type, INSTRUCTION_EMBED_VALUES)) {
        const gen_field* f = cursor.next();
        if (f) {
            if (!handled_list_kind(f->type->kind)) report_component(f, label_of(f), type_name, "EMBED-VALUES", LIST_FORMS);
            const gen_type* element = exer_element_of(f->type);
            if (element && !handled_string_kind(element->kind))
                report_component(f, label_of(f) + ".*", type_name, "EMBED-VALUES", STRING_FORMS);
        }
    }
    if (exer_carries(type, INSTRUCTION_USE_ORDER)) {
        const gen_field* f = cursor.next();
        if (f && !handled_list_kind(f->type->kind)) report_component(f, label_of(f), type_name, "USE-ORDER", LIST_FORMS);
    }
}

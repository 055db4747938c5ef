// The DTD writer: one document type definition per chosen PDU type, describing the
// basic XER documents of that PDU.
//
// The elements a PDU needs are collected first (each with the types it is used for, its
// contexts), walking the types through a work stack; then each element's content model
// is built from its contexts and printed.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/outputs/name_lists.h"
#include "compiler/outputs/outputs.h"
#include "compiler/outputs/xml_outputs.h"

namespace {

constexpr char UNKNOWN_ENUMERATOR[] = "vyr-unknown-enumerator";
constexpr size_t WORK_LIMIT = 1000000; // types handed to the registration step of one DTD

// Particle kinds of a content model.
enum particle_kind : int {
    P_NAME = 0,
    P_CHOICE = 1,
    P_SEQUENCE = 2,
    P_ONE_OR_MORE = 3,
    P_ZERO_OR_MORE = 4,
    P_OPTIONAL = 5,
    P_OPEN_MARKER = 6,
    P_TEXT = 7,
    P_EXTENSION_MARKER = 8,
};

// Content flags of a particle.
enum : uint32_t {
    F_NAME = 1,
    F_TEXT = 2,
    F_OPEN = 4,
    F_EXTENSION = 8,
};

struct particle {
    particle_kind kind;
    std::string name; // P_NAME
    bool optional = false;
    particle* first = nullptr;
    particle* next = nullptr;
};

struct context {
    type_node* type;
    bool by_name;
};

struct element {
    std::string name;
    std::vector<context> contexts; // newest first
    bool may_be_empty = false;
    bool unconstrained = false;
    bool extensible_open = false;
    bool has_note = false;
    std::string note;
    type_node* first_origin = nullptr;
    int32_t line = 0;
};

// The state of the DTD being written.
struct dtd_file_state {
    std::vector<std::unique_ptr<element>> elements; // in creation order
    std::vector<type_node*> work;                   // last in, first out
    std::vector<type_node*> processed;
    std::vector<std::unique_ptr<particle>> particles;
    name_list* warned_conjoined = nullptr;
    name_list* warned_extensible = nullptr;
    name_list* warned_open = nullptr;
    bool all_pdus_added = false;
    size_t handled = 0;
};
dtd_file_state* dtd = nullptr;

particle* new_particle(particle_kind kind, const std::string& name = "") {
    dtd->particles.push_back(std::make_unique<particle>());
    particle* p = dtd->particles.back().get();
    p->kind = kind;
    p->name = name;
    return p;
}

void append_member(particle* group, particle* member) {
    particle** tail = &group->first;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = member;
    member->next = nullptr;
}

bool equal_particles(const particle* a, const particle* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
    switch (a->kind) {
    case P_NAME:
        return a->name == b->name;
    case P_CHOICE:
    case P_SEQUENCE: {
        const particle* x = a->first;
        const particle* y = b->first;
        for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
            if (!equal_particles(x, y)) return false;
        return true;
    }
    case P_ONE_OR_MORE:
    case P_ZERO_OR_MORE:
    case P_OPTIONAL:
        return equal_particles(a->first, b->first);
    default:
        return false; // text and markers are never equal to another node
    }
}

// Adds a particle to a group: a choice takes the members of a choice one by one and
// drops a particle equal to one of its members; other groups append.
void add_particle(particle* group, particle* p) {
    if (p == nullptr) return;
    if (group->kind != P_CHOICE) {
        append_member(group, p);
        return;
    }
    if (p->kind == P_CHOICE) {
        particle* member = p->first;
        p->first = nullptr;
        while (member != nullptr) {
            particle* following = member->next;
            member->next = nullptr;
            add_particle(group, member);
            member = following;
        }
        return;
    }
    for (const particle* m = group->first; m != nullptr; m = m->next)
        if (equal_particles(m, p)) return;
    append_member(group, p);
}

uint32_t particle_flags(const particle* p) {
    if (p == nullptr) return 0;
    switch (p->kind) {
    case P_NAME:
        return F_NAME;
    case P_TEXT:
        return F_TEXT;
    case P_OPEN_MARKER:
        return F_OPEN;
    case P_EXTENSION_MARKER:
        return F_EXTENSION;
    case P_CHOICE:
    case P_SEQUENCE: {
        uint32_t flags = 0;
        for (const particle* m = p->first; m != nullptr; m = m->next)
            flags |= particle_flags(m);
        return flags;
    }
    default:
        return particle_flags(p->first);
    }
}

element* find_element(const std::string& name) {
    for (auto& e : dtd->elements)
        if (e->name == name) return e.get();
    return nullptr;
}

element* find_or_create(const std::string& name) {
    if (element* e = find_element(name)) return e;
    dtd->elements.push_back(std::make_unique<element>());
    element* e = dtd->elements.back().get();
    e->name = name;
    e->line = xml_writer.current_line;
    return e;
}

void set_note(element* e, const std::string& note) {
    if (e->has_note) return;
    e->has_note = true;
    e->note = note;
}

void push_work(type_node* type) {
    if (type != nullptr) dtd->work.push_back(type);
}

void element_for(const std::string& name, type_node* type);

// Registers the element of every PDU type of the root module, once per DTD.
void add_all_pdu_elements() {
    if (dtd->all_pdus_added) return;
    dtd->all_pdus_added = true;
    for (type_node* pdu : xml_root_pdus()) {
        std::string name = xml_type_element_name(pdu);
        element* present = find_element(name);
        if (present != nullptr && present->unconstrained) continue;
        element_for(name, pdu);
        set_note(find_element(name),
                 "\"" + name + "\" was added to the DTD since the main PDU contains an unconstrained OpenType");
    }
}

void add_context(element* e, type_node* type, bool by_name, type_node* origin);

// An element of an open type or ObjectClassFieldType: text, and the elements of the types
// that the object set of its table constraint gives the field; every PDU when the set is
// extensible or gives none.
void open_type_rule(element* e, type_node* type) {
    add_context(e, predefined_integer, false, nullptr);
    xml_object_set_types collected = xml_collect_object_set_types(type);
    for (type_node* t : collected.types) {
        std::string name = xml_type_element_name(t);
        element_for(name, t);
        set_note(find_element(name),
                 "\"" + name + "\" was added to the DTD since the main PDU contains an OpenType referencing it");
        add_context(e, t, true, nullptr);
    }
    if (collected.extensible) e->extensible_open = true;
    if (collected.types.empty()) e->unconstrained = true;
    if (collected.extensible || collected.types.empty()) add_all_pdu_elements();
}

void add_context(element* e, type_node* type, bool by_name, type_node* origin) {
    type_node* ultimate = xml_ultimate_type(type);
    int form = ultimate != nullptr ? ultimate->form : -1;
    if (form == FORM_CLASS_FIELD_TYPE || form == FORM_OPEN_TYPE) {
        open_type_rule(e, type);
        return;
    }
    if (form == FORM_ANY || form == FORM_ANY_DEFINED_BY) {
        e->unconstrained = true;
        add_context(e, predefined_integer, false, nullptr);
        add_all_pdu_elements();
        return;
    }
    // A type named by an open type's object set is a context of its own even when the
    // element already takes the same type's content (INTEGER and the open type's text).
    for (const context& c : e->contexts)
        if (c.type == type && c.by_name == by_name) return;
    if (e->first_origin != nullptr && origin != nullptr && origin != e->first_origin &&
        add_new_name(&dtd->warned_conjoined, e->name.c_str())) {
        int32_t line = type != nullptr && type->line > 1 ? e->line : 0;
        report_warning(line == 0 ? uint32_t(PRINT_NO_LOCATION) : 0u, line, msg::C0945W, e->name.c_str());
    }
    if (origin != nullptr) e->first_origin = origin;
    e->contexts.insert(e->contexts.begin(), context{type, by_name});
    if (!by_name) push_work(type);
}

// Strips the wrappers that only carry directives and, after them, tags.
type_node* strip_directives_and_tags(type_node* type) {
    while (type != nullptr && type->form == FORM_CONSTRAINED && type->payload[0].constraint != nullptr &&
           type->payload[0].constraint->kind == CONSTRAINT_DIRECTIVES)
        type = type->payload[1].type;
    while (type != nullptr && type->form == FORM_TAGGED) type = type->payload[1].type;
    return type;
}

void element_for(const std::string& name, type_node* type) {
    type_node* stripped = strip_directives_and_tags(type);
    type_node* ultimate = stripped != nullptr ? xml_ultimate_type(stripped) : nullptr;
    element* e = find_or_create(name);
    if (stripped == nullptr || (ultimate != nullptr && ultimate->form == FORM_NULL)) {
        e->may_be_empty = true;
        return;
    }
    add_context(e, stripped, false, type);
}

void empty_element(const char* name) {
    element_for(name, nullptr);
}

void register_needs(type_node* type);

void register_components(type_node* ultimate) {
    for (component_record* c = xml_components(ultimate); c != nullptr; c = c->next) {
        if (xml_component_skipped(c)) continue;
        int32_t saved = xml_writer.current_line;
        xml_writer.current_line = c->line;
        xml_writer.current_component_line = c->line;
        element_for(atom_text(c->name), c->type);
        xml_writer.current_line = saved;
        xml_writer.current_component_line = 0;
    }
}

// A string whose contents constraint names a contained type holds that type's element:
// every element of the constrained type (by its element name, or having it as a context
// of its own) takes the contained type's element as a choice.
void register_contained(type_node* type) {
    type_node* contained = xml_contained_type(type);
    if (contained == nullptr) return;
    std::string own = xml_type_element_name(type);
    std::string name = xml_type_element_name(contained);
    for (size_t i = 0; i < dtd->elements.size(); ++i) {
        element* e = dtd->elements[i].get();
        bool of_type = e->name == own;
        for (const context& c : e->contexts) of_type = of_type || (c.type == type && !c.by_name);
        if (of_type) add_context(e, contained, true, nullptr);
    }
    if (find_element(name) == nullptr) add_context(find_or_create(name), contained, false, nullptr);
    push_work(contained);
}

void register_needs(type_node* type) {
    type_node* u = xml_ultimate_type(type);
    if (u == nullptr) return;
    switch (u->form) {
    case FORM_BOOLEAN:
        empty_element("true");
        empty_element("false");
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME: {
        bool first = true;
        for (const char* name : xml_control_names) {
            if (name[0] == '\0') continue;
            bool existed = find_element(name) != nullptr;
            empty_element(name);
            if (first && !existed) set_note(find_element(name), "\n\tXML empty-element tags for control characters\n");
            first = false;
        }
        break;
    }
    case FORM_ENUMERATED:
        for (named_number_cell* cell = u->payload[0].named_numbers; cell != nullptr; cell = cell->next)
            if (cell->entry != nullptr && cell->entry->name != nullptr &&
                std::strcmp(cell->entry->name->text, UNKNOWN_ENUMERATOR) != 0)
                empty_element(cell->entry->name->text);
        break;
    case FORM_REAL:
        empty_element("PLUS-INFINITY");
        empty_element("MINUS-INFINITY");
        empty_element("NOT-A-NUMBER");
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        register_components(u);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        type_node* item = u->payload[0].type;
        component_record* named = u->payload[1].component;
        switch (xml_list_category(item)) {
        case 1:
            register_needs(item);
            break;
        case 3:
            element_for(named != nullptr && named->name != nullptr ? atom_text(named->name) : xml_type_element_name(item),
                        item);
            break;
        default:
            break;
        }
        break;
    }
    case FORM_NULL:
        empty_element(xml_type_element_name(type));
        break;
    default:
        break;
    }
    register_contained(type);
}

particle* content_model(type_node* type) {
    type_node* u = xml_ultimate_type(type);
    int form = u != nullptr ? u->form : -1;
    switch (form) {
    case FORM_BOOLEAN: {
        particle* p = new_particle(P_CHOICE);
        add_particle(p, new_particle(P_NAME, "true"));
        add_particle(p, new_particle(P_NAME, "false"));
        return p;
    }
    case FORM_NULL:
        return new_particle(P_NAME, xml_type_element_name(type));
    case FORM_SEQUENCE:
    case FORM_CHOICE: {
        particle* p = new_particle(form == FORM_SEQUENCE ? P_SEQUENCE : P_CHOICE);
        for (component_record* c = xml_components(u); c != nullptr; c = c->next) {
            if (xml_component_skipped(c)) continue;
            particle* name = new_particle(P_NAME, atom_text(c->name));
            name->optional = form == FORM_SEQUENCE && (c->flags & COMPONENT_OPTIONAL) != 0;
            add_particle(p, name);
        }
        if (u->payload[2].number != EXTENSIBILITY_NONE) add_particle(p, new_particle(P_EXTENSION_MARKER));
        return p;
    }
    case FORM_SET: {
        particle* choice = new_particle(P_CHOICE);
        bool mandatory = false;
        for (component_record* c = xml_components(u); c != nullptr; c = c->next) {
            if (xml_component_skipped(c)) continue;
            mandatory = mandatory || (c->flags & COMPONENT_OPTIONAL) == 0;
            add_particle(choice, new_particle(P_NAME, atom_text(c->name)));
        }
        particle* repeat = new_particle(mandatory ? P_ONE_OR_MORE : P_ZERO_OR_MORE);
        append_member(repeat, choice);
        if (u->payload[2].number != EXTENSIBILITY_NONE) append_member(repeat, new_particle(P_EXTENSION_MARKER));
        return repeat;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        particle* repeat = new_particle(P_ZERO_OR_MORE);
        type_node* item = u->payload[0].type;
        component_record* named = u->payload[1].component;
        switch (xml_list_category(item)) {
        case 1:
            append_member(repeat, content_model(item));
            break;
        case 3:
            append_member(repeat,
                          new_particle(P_NAME, named != nullptr && named->name != nullptr ? atom_text(named->name)
                                                                                         : xml_type_element_name(item)));
            break;
        default:
            break;
        }
        return repeat;
    }
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME: {
        particle* p = new_particle(P_CHOICE);
        add_particle(p, new_particle(P_TEXT));
        for (int code = 31; code >= 0; --code)
            if (xml_control_names[code][0] != '\0') add_particle(p, new_particle(P_NAME, xml_control_names[code]));
        return p;
    }
    case FORM_ENUMERATED: {
        particle* p = new_particle(P_CHOICE);
        for (named_number_cell* cell = u->payload[0].named_numbers; cell != nullptr; cell = cell->next)
            if (cell->entry != nullptr && cell->entry->name != nullptr &&
                std::strcmp(cell->entry->name->text, UNKNOWN_ENUMERATOR) != 0)
                add_particle(p, new_particle(P_NAME, cell->entry->name->text));
        if (u->payload[2].number != EXTENSIBILITY_NONE) add_particle(p, new_particle(P_EXTENSION_MARKER));
        return p;
    }
    case FORM_REAL: {
        particle* p = new_particle(P_CHOICE);
        add_particle(p, new_particle(P_NAME, "PLUS-INFINITY"));
        add_particle(p, new_particle(P_NAME, "MINUS-INFINITY"));
        add_particle(p, new_particle(P_NAME, "NOT-A-NUMBER"));
        add_particle(p, new_particle(P_TEXT));
        return p;
    }
    case FORM_OPEN_TYPE:
    case FORM_CLASS_FIELD_TYPE: {
        particle* p = new_particle(P_CHOICE);
        add_particle(p, new_particle(P_OPEN_MARKER));
        add_particle(p, new_particle(P_TEXT));
        return p;
    }
    default:
        return new_particle(P_TEXT);
    }
}

// The names of a model in the order of a walk that visits a node's first child, then
// its next sibling, then the node itself.
// For the members m1 ... mn of a group that walk gives the names inside m1 ... mn in
// order, then mn ... m1 themselves; the siblings are taken in a loop, so only the depth
// of the model recurses.
void gather_names(const particle* first, std::vector<const particle*>& names) {
    std::vector<const particle*> members;
    for (const particle* m = first; m != nullptr; m = m->next) members.push_back(m);
    for (const particle* m : members) gather_names(m->first, names);
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if ((*it)->kind == P_NAME) names.push_back(*it);
}

bool is_marker(const particle* p) {
    return p != nullptr && (p->kind == P_OPEN_MARKER || p->kind == P_EXTENSION_MARKER);
}

void print_particle(FILE* out, const particle* p, bool omit_parentheses);

void print_members(FILE* out, const particle* group, const char* separator) {
    bool omit = group->first == nullptr || group->first->next == nullptr || is_marker(group->first->next);
    bool any = false;
    for (const particle* m = group->first; m != nullptr; m = m->next) {
        if (is_marker(m)) continue;
        if (any) file_printf(out, "%s", separator);
        print_particle(out, m, omit);
        any = true;
    }
}

void print_particle(FILE* out, const particle* p, bool omit_parentheses) {
    if (p == nullptr) {
        file_printf(out, "fake_field");
        empty_element("fake_field");
        return;
    }
    switch (p->kind) {
    case P_NAME:
        file_printf(out, "%s%s", p->name.c_str(), p->optional ? "?" : "");
        break;
    case P_TEXT:
        file_printf(out, "#PCDATA");
        break;
    case P_OPEN_MARKER:
    case P_EXTENSION_MARKER:
        break;
    case P_ONE_OR_MORE:
    case P_ZERO_OR_MORE:
    case P_OPTIONAL:
        file_printf(out, "(");
        print_particle(out, p->first, true);
        file_printf(out, "%s", p->kind == P_ONE_OR_MORE ? ")+" : p->kind == P_ZERO_OR_MORE ? ")*" : ")?");
        break;
    case P_SEQUENCE:
        if (!omit_parentheses) file_printf(out, "(");
        print_members(out, p, ",");
        if (!omit_parentheses) file_printf(out, ")");
        break;
    case P_CHOICE: {
        bool text = p->first != nullptr && p->first->kind == P_TEXT;
        int members = 0;
        for (const particle* m = p->first; m != nullptr; m = m->next) ++members;
        if (text || !omit_parentheses) file_printf(out, "(");
        print_members(out, p, "|");
        if (text || !omit_parentheses) file_printf(out, ")");
        if (text && members > 1) file_printf(out, "*");
        break;
    }
    }
}

// A choice of the element names of every PDU type of the root module and an open-type
// marker.
particle* all_pdus_choice() {
    particle* p = new_particle(P_CHOICE);
    for (type_node* pdu : xml_root_pdus()) add_particle(p, new_particle(P_NAME, xml_type_element_name(pdu)));
    add_particle(p, new_particle(P_OPEN_MARKER));
    return p;
}

void print_element(FILE* out, element* e) {
    particle* model = new_particle(P_CHOICE);
    for (const context& c : e->contexts)
        add_particle(model, c.by_name ? new_particle(P_NAME, xml_type_element_name(c.type)) : content_model(c.type));
    uint32_t flags = particle_flags(model);
    if ((flags & F_TEXT) != 0) {
        std::vector<const particle*> names;
        gather_names(model, names);
        particle* mixed = new_particle(P_CHOICE);
        add_particle(mixed, new_particle(P_TEXT));
        for (const particle* n : names) add_particle(mixed, new_particle(P_NAME, n->name));
        model = mixed;
    }
    if (e->has_note) file_printf(out, "<!-- %s -->\n", e->note.c_str());
    if ((flags & F_OPEN) != 0 || e->unconstrained) {
        file_printf(out,
                    "<!--\n    \"%s\" references an unconstrained OpenType,\n    so any PDU type  can be present within "
                    "it.\n    Ensure that a model for the inner PDU is\n    included in the current DTD (or include it "
                    "manually).\n  -->\n",
                    e->name.c_str());
        if (add_new_name(&dtd->warned_open, e->name.c_str())) report_warning(0, e->line, msg::C0947W, e->name.c_str());
    }
    if ((flags & F_EXTENSION) != 0 || e->extensible_open) {
        file_printf(out,
                    "<!--\n     %s is extensible. New elements (not yet known) can\n     be added to its model in later "
                    "versions of the ASN.1\n     specification - they will not be accepted by this\n     DTD (consider "
                    "producing a new DTD if new elements are added).\n  -->\n",
                    e->name.c_str());
        if (add_new_name(&dtd->warned_extensible, e->name.c_str()))
            report_warning(0, e->line, msg::C0946W, e->name.c_str());
    }
    file_printf(out, "<!ELEMENT %s ", e->name.c_str());
    if (e->unconstrained || e->extensible_open) {
        add_particle(model, all_pdus_choice());
        flags = particle_flags(model);
    } else {
        flags = particle_flags(model);
    }
    if ((flags & (F_NAME | F_TEXT)) != 0) {
        if (e->may_be_empty && model->kind != P_ZERO_OR_MORE && model->kind != P_OPTIONAL && (flags & F_TEXT) == 0) {
            particle* wrap = new_particle(P_OPTIONAL);
            append_member(wrap, model);
            model = wrap;
        }
        print_particle(out, model, false);
        file_printf(out, ">\n");
    } else {
        file_printf(out, "EMPTY>\n");
    }
}

bool was_processed(const type_node* type) {
    for (const type_node* t : dtd->processed)
        if (t == type) return true;
    return false;
}

uint64_t dtd_write_pdu(type_node* type, const char* file_name) {
    if (!xml_identifiers_check()) return 0;
    FILE* out = open_output_file(file_name);
    if (out == nullptr) return 0;
    current_output_name = file_name;
    current_output_stream = out;
    dtd_file_state state;
    dtd = &state;
    xml_writer.output = out;
    xml_writer.current_line = type->line;
    xml_file_header(out);
    std::string pdu_name = xml_type_element_name(type);
    element_for(pdu_name, type);
    set_note(find_element(pdu_name), "\n\tThis DTD is a model of PDU \"" + pdu_name + "\"\n ");
    while (!state.work.empty()) {
        type_node* next = state.work.back();
        state.work.pop_back();
        if (was_processed(next)) continue;
        if (++state.handled > WORK_LIMIT) break;
        state.processed.push_back(next);
        xml_writer.current_line = next->line != 0 ? next->line : type->line;
        register_needs(next);
    }
    for (size_t i = 0; i < state.elements.size(); ++i) print_element(out, state.elements[i].get());
    std::fflush(out);
    long size = std::ftell(out);
    current_output_stream = nullptr;
    current_output_name = nullptr;
    close_file(out);
    xml_writer.output = nullptr;
    name_list_free(&state.warned_conjoined);
    name_list_free(&state.warned_extensible);
    name_list_free(&state.warned_open);
    dtd = nullptr;
    xml_record_file(type, XML_MODE_DTD, file_name);
    return size > 0 ? uint64_t(size) : 0;
}

} // namespace

void print_dtd(module_record* combined) {
    xml_per_pdu_phase phase{};
    phase.mode = XML_MODE_DTD;
    phase.directive_bit = DIR2_DTD;
    phase.extension = ".dtd";
    phase.directive_name = "DTD";
    phase.not_pdu_format = msg::C0944W;
    phase.option_given = flag_on(flag::dtd);
    phase.kind = "DTD";
    phase.option = "-dtd";
    phase.global_directive = "VYR.DTD";
    phase.gui_kind = "document type definition file";
    phase.write_pdu = dtd_write_pdu;
    xml_run_per_pdu_phase(combined, phase);
}

// Test helper for the type checks: a module text is compiled through pass 1 and the
// imports check, and then, while its records still exist, the type checks run over its
// type assignments as the global check runs them: the recursion walks (marking, then the
// recursion check) over every type assignment, the visit bytes cleared, check_type on
// every assignment, and once more for the assignments whose members were not resolved
// in the first run (as the global check reruns). The test then looks at the records
// through a callback, and at the messages.
//
// The services of the neighbouring checks (representation defaults, effective
// constraints, value checks, copies, class field look-ups ...) are replaced for the
// duration of the run by simple stand-ins that record their calls, so that the type
// checks are tested on their own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/recursive_types.h"
#include "compiler/check/type_check.h"
#include "compiler/check/object_check_services.h"
#include "compiler/check/type_check_services.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/tests/captured_compilation.h"
#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace type_check_testing {

// What the stand-ins saw.
struct service_calls {
    std::vector<std::string> representation_defaults; // the names they were given
    std::vector<std::string> any_defined_by;           // the identifier types' names
    int derived_constraints = 0;
    int copies = 0;
    // The answer of int_ranges_bounds: the upper bound (none: unbounded).
    int64_t size_upper_bound = -1;
};
inline service_calls calls;

inline const char* text_of(const name_atom* atom) {
    return atom != nullptr ? atom->text : "";
}

inline void fake_representation_defaults(type_node*, const char* name, bool) {
    calls.representation_defaults.emplace_back(name != nullptr ? name : "");
}

// The record of a constrained type derived from its inner type's, with no effective
// constraint of its own.
inline type_info* fake_derive_constrained_info(type_node* type, const char*, uint32_t) {
    ++calls.derived_constraints;
    type_node* inner = type->payload[1].type;
    type->info = derive_type_attributes(inner != nullptr ? inner->info : nullptr, type->tags, type);
    for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
        if (e->kind != CONSTRAINT_DIRECTIVES) continue;
        for (int w = 0; w < 3; ++w) {
            type->info->directives[w] = (type->info->directives[w] & ~e->directive.given[w]) |
                                        (e->operand[w].directive_word & e->directive.given[w]);
            type->info->explicit_directives[w] |= e->directive.given[w];
        }
    }
    return type->info;
}

inline value_node* fake_check_value(value_node** slot, type_node*, bool, const char*) {
    return *slot;
}

inline component_record* fake_copy_component(component_record* component) {
    ++calls.copies;
    component_record* copy = new_component();
    *copy = *component;
    copy->next = nullptr;
    return copy;
}

inline component_record* fake_class_field(const field_name_cell* path, component_record* fields, const char*,
                                          bool) {
    component_record* field = nullptr;
    for (const field_name_cell* cell = path; cell != nullptr; cell = cell->next) {
        field = find_component(cell->name, fields);
        if (field == nullptr) return nullptr;
        type_node* next = resolve_type(field->type);
        fields = next != nullptr && next->form == FORM_CLASS ? next->payload[0].component : nullptr;
    }
    return field;
}

inline component_record* quiet_class_field(const field_name_cell* path, component_record* fields) {
    return fake_class_field(path, fields, nullptr, true);
}

inline value_node* fake_object_field(const field_name_cell*, value_node*, bool) {
    return nullptr;
}

inline uint16_t fake_int_ranges_bounds(range_cell*, num_value** lowest, num_value** highest) {
    *lowest = nullptr;
    if (calls.size_upper_bound < 0) {
        *highest = nullptr;
        return 16;
    }
    *highest = num_from_int64(calls.size_upper_bound);
    return 0;
}

inline bool fake_value_assignment_types(type_node*, type_node*, const char*, const char*, value_node**) {
    return true;
}
inline bool fake_needs_retyping(type_node*, type_node*, value_node*, bool, int32_t) {
    return false;
}
inline value_node* fake_copy_value(value_node* value, type_node*) {
    return value;
}
inline void fake_parameter_governor(actual_parameter*, dummy_parameter*, const char*, const char*) {}
inline const char* fake_category_word(type_node* type) {
    if (type != nullptr && type->form == FORM_REFERENCE) return text_of(type->payload[0].name);
    type_node* builtin = resolve_type(type);
    if (builtin == nullptr) return "badType";
    switch (builtin->form) {
    case FORM_INTEGER:
        return "integer";
    case FORM_OCTET_STRING:
        return "octetString";
    case FORM_SEQUENCE:
        return "sequence";
    default:
        return "unknown";
    }
}
inline constraint_node* fake_object_set_from_objects(type_node*, const field_name_cell*, const char*) {
    return nullptr;
}
inline type_info* fake_check_object_set(type_node* set, const char*) {
    if (set->info == nullptr) set->info = type_info_new(0, 0);
    return set->info;
}
inline void fake_any_defined_by(type_node* identifier_type, type_node*, component_record*) {
    calls.any_defined_by.emplace_back(type_name_for_messages(identifier_type));
}

// Puts the stand-ins in for as long as it lives.
class stand_in_services {
public:
    stand_in_services() : saved_(type_check_services), saved_hooks_(field_lookup_hooks) {
        calls = service_calls{};
        type_check_services = type_check_services_table{
            fake_representation_defaults, fake_derive_constrained_info, fake_check_value, fake_copy_component,
            fake_class_field,           fake_object_field,            fake_int_ranges_bounds,
            fake_value_assignment_types, fake_needs_retyping,         fake_copy_value,
            fake_parameter_governor,    fake_category_word,           fake_object_set_from_objects,
            fake_check_object_set,      fake_any_defined_by,
        };
        field_lookup_hooks.class_field = quiet_class_field;
        field_lookup_hooks.object_field = nullptr;
    }
    ~stand_in_services() {
        type_check_services = saved_;
        field_lookup_hooks = saved_hooks_;
    }
    stand_in_services(const stand_in_services&) = delete;
    stand_in_services& operator=(const stand_in_services&) = delete;

private:
    type_check_services_table saved_;
    field_lookup_hooks_table saved_hooks_;
};

// Puts stand-ins in, for as long as it lives, only for the neighbouring services that
// this build does not have yet (representation defaults, value checks, value
// compatibility and copies, category words, the temporary scope of generated types, the
// encoding rule of ENCODED BY), so that the information object, table, relation and
// component checks run with their real neighbours. The stand-ins accept everything.
class pending_stand_ins {
public:
    pending_stand_ins()
        : saved_(type_check_services), saved_objects_(object_check_services), saved_hooks_(field_lookup_hooks) {
        calls = service_calls{};
        type_check_services.apply_representation_defaults = fake_representation_defaults;
        type_check_services.check_value = fake_check_value;
        type_check_services.check_value_assignment_types = fake_value_assignment_types;
        type_check_services.value_needs_retyping = fake_needs_retyping;
        type_check_services.copy_value_for_type = fake_copy_value;
        type_check_services.type_category_word = fake_category_word;
        object_check_services.bind_temporary_type_name = [](type_node*, bool) {};
        object_check_services.type_category_word = fake_category_word;
        object_check_services.apply_representation_defaults = fake_representation_defaults;
        object_check_services.check_value = fake_check_value;
        object_check_services.check_encoded_by = [](constraint_node*, const char*, bool) -> encoding_oid* {
            return nullptr;
        };
        object_check_services.types_compatible = [](type_node* a, type_node* b, bool) {
            type_node* ra = resolve_type(a);
            type_node* rb = resolve_type(b);
            return ra != nullptr && rb != nullptr && ra->form == rb->form;
        };
    }
    ~pending_stand_ins() {
        type_check_services = saved_;
        object_check_services = saved_objects_;
        field_lookup_hooks = saved_hooks_;
    }
    pending_stand_ins(const pending_stand_ins&) = delete;
    pending_stand_ins& operator=(const pending_stand_ins&) = delete;

private:
    type_check_services_table saved_;
    object_check_services_table saved_objects_;
    field_lookup_hooks_table saved_hooks_;
};

// Sets every visit byte of the type tree back to 0 (as the global check does between
// its walks).
inline void clear_visits(type_node* type, std::set<const void*>& seen) {
    if (type == nullptr || !seen.insert(type).second) return;
    type->visit = 0;
    switch (type->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        for (component_record* c = type->payload[0].component; c != nullptr; c = c->next)
            clear_visits(c->type, seen);
        for (component_record* c = type->payload[3].component; c != nullptr && type->form != FORM_CHOICE &&
                                                               type->form != FORM_CLASS;
             c = c->next)
            clear_visits(c->type, seen);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_OPEN_TYPE:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        clear_visits(type->payload[0].type, seen);
        break;
    case FORM_ENCODING_PREFIXED:
        clear_visits(type->payload[4].type, seen);
        break;
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        clear_visits(type->payload[0].type, seen);
        clear_visits(type->payload[1].type, seen);
        break;
    default:
        if (type->form == FORM_REFERENCE || type->form == FORM_SELECTION || type->form == FORM_TAGGED ||
            type->form == FORM_CONSTRAINED || type->form == FORM_VALUE_SET)
            clear_visits(type->payload[1].type, seen);
        break;
    }
    if (type->resolved != nullptr && type->resolved != type) clear_visits(type->resolved, seen);
}

// The type assignments of the modules, in order: {name, reference node}.
inline std::vector<std::pair<std::string, type_node*>> type_assignments(module_list_cell* modules) {
    std::vector<std::pair<std::string, type_node*>> found;
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        for (module_assignment* a = m->module->assignments; a != nullptr; a = a->next)
            if (a->binding != nullptr && a->binding->kind == BIND_TYPEREFERENCE && a->binding->definition != nullptr)
                found.emplace_back(text_of(a->name), static_cast<type_node*>(a->binding->definition));
    return found;
}

inline std::function<void(std::map<std::string, type_node*>&)> inspection;

// Which services a run replaces: all neighbouring services, or only those this build does
// not have yet.
enum class stand_in_mode { all_services, pending_services };
inline stand_in_mode run_mode = stand_in_mode::all_services;

// The checks, as the global check runs them, over every type assignment, with the
// services in place as they are.
inline void run_type_checks_as_set_up(module_list_cell* modules) {
    auto assignments = type_assignments(modules);
    for (auto& [name, node] : assignments) {
        begin_recursion_walks();
        checker.assignment_name = text_of(node->payload[0].name);
        checker.line = node->line;
        mark_recursive_components(node, RECURSION_FIRST_MARK, false, false, false);
        check_recursion(node, RECURSION_FIRST_MARK, 0);
    }
    for (int run = 0; run < 2; ++run) {
        for (auto& [name, node] : assignments) {
            std::set<const void*> seen;
            clear_visits(node, seen);
        }
        type_check_failures = 0;
        for (auto& [name, node] : assignments) {
            checker.assignment_name = text_of(node->payload[0].name);
            checker.line = node->line;
            type_checks.enclosing = node;
            check_type(node, checker.assignment_name, true);
        }
        if (type_check_failures == 0) break;
    }
    std::map<std::string, type_node*> by_name;
    for (auto& [name, node] : assignments)
        by_name[name] = node;
    if (inspection) inspection(by_name);
}

// The checks over every type assignment, with the stand-ins that `run_mode` asks for.
inline void run_type_checks(module_list_cell* modules) {
    std::unique_ptr<stand_in_services> all;
    std::unique_ptr<pending_stand_ins> pending;
    if (run_mode == stand_in_mode::all_services)
        all = std::make_unique<stand_in_services>();
    else
        pending = std::make_unique<pending_stand_ins>();
    run_type_checks_as_set_up(modules);
}

// The result of a run: the message ids (with their severity) and lines.
struct checked_module {
    std::string messages;
    std::vector<std::string> ids;
    bool has(const std::string& id) const {
        for (const std::string& i : ids)
            if (i == id) return true;
        return false;
    }
    int count(const std::string& id) const {
        int n = 0;
        for (const std::string& i : ids)
            n += i == id ? 1 : 0;
        return n;
    }
};

// The records of a compilation go with its heap: nothing of the checks may point into
// them for the tests that follow.
inline void forget_compilation_records() {
    checker_state_reset();
    type_checks_reset();
    source_lines_reset();
    set_input_file_list(nullptr);
    input_stack_reset();
    module_list_reset();
}

// The message ids of a run, without the closing summary (C0043I, C0330I).
inline std::vector<std::string> check_message_ids(const std::string& messages) {
    std::vector<std::string> ids;
    for (const std::string& id : message_ids_in(messages))
        if (id != "C0043I" && id != "C0330I") ids.push_back(id);
    return ids;
}

// Compiles the module text with the options (after -norelaxedMode) through pass 1 and the
// imports check (and parameter substitution when asked), runs `run` over its modules while
// the records exist, and clears the checks' run-wide state afterwards: the records went
// with the compilation's heap, and nothing of the checks may point into it for the tests
// that follow. The messages and their ids (without the closing summary).
inline checked_module compile_and_check(const std::string& text, std::vector<std::string> options,
                                        bool with_parameter_substitution, void (*run)(module_list_cell*)) {
    temp_directory directory("type_checks");
    temp_directory::write_file("m.asn", text);
    options.insert(options.begin(), "-norelaxedMode");
    options.push_back("m.asn");
    captured_run captured = run_with_stderr_captured(options, with_parameter_substitution, run);
    forget_compilation_records();
    checked_module result;
    result.messages = captured.result.messages + captured.error_text;
    result.ids = check_message_ids(captured.result.messages);
    return result;
}

// Compiles the module text with the options and runs the type checks over it; `look`
// sees the type assignments by name while the records exist.
// With `mode` pending_services the real neighbouring services are used where this build
// has them, and parameterized references are instantiated first.
inline checked_module check_module_text(const std::string& text, std::vector<std::string> options = {},
                                        std::function<void(std::map<std::string, type_node*>&)> look = nullptr,
                                        stand_in_mode mode = stand_in_mode::all_services) {
    inspection = std::move(look);
    run_mode = mode;
    checked_module result =
        compile_and_check(text, std::move(options), mode == stand_in_mode::pending_services, run_type_checks);
    run_mode = stand_in_mode::all_services;
    inspection = nullptr;
    return result;
}

// A module M with the body and the tagging default ("AUTOMATIC TAGS" ...).
inline std::string module(const std::string& body, const std::string& tagging = "") {
    return "M DEFINITIONS " + tagging + " ::= BEGIN\n" + body + "\nEND\n";
}

// One module text, the options of its run and the messages of the checks that it must
// give, in order.
struct message_case {
    const char* title;
    std::string text;
    std::vector<std::string> options;
    std::vector<std::string> expected;
};

} // namespace type_check_testing

// For checks on hand-built nodes: the records fixture with the predefined types, no input
// of an earlier compilation left to place messages and the type checks' state cleared.
class CheckNodesTestBase : public ParseTest {
protected:
    void SetUp() override {
        ParseTest::SetUp();
        lexer_reset();
        source_lines_reset();
        input_stack_reset();
        checker_state_reset();
        type_checks_reset();
    }
    void TearDown() override {
        type_checks_reset();
        checker_state_reset();
        ParseTest::TearDown();
    }
};

// The same with the stand-ins of the neighbouring services in place.
class TypeCheckNodesTest : public CheckNodesTestBase {
public:
    // A component of the name (none: unnamed) and type.
    static component_record* member(const char* name, type_node* type, uint32_t flags = 0) {
        component_record* c = new_component();
        c->name = name != nullptr ? intern_name(name) : nullptr;
        c->type = type;
        c->flags = flags;
        return c;
    }
    static type_node* structure_of(type_form form);

protected:
    void SetUp() override {
        CheckNodesTestBase::SetUp();
        stand_ins = std::make_unique<type_check_testing::stand_in_services>();
    }
    void TearDown() override {
        stand_ins.reset();
        CheckNodesTestBase::TearDown();
    }

    // A constrained type whose directive element gives the bit of the word (with the
    // element's number).
    static type_node* with_directive(type_node* inner, int word, uint32_t bit, int32_t number = -1) {
        constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
        element->directive.given[word] = bit;
        element->operand[word].directive_word = bit;
        element->directive.numeric_value = number;
        type_node* t = new_type(FORM_CONSTRAINED);
        t->payload[0].constraint = element;
        t->payload[1].type = inner;
        return t;
    }
    // A tagged type of the class and number over the type.
    static type_node* tagged(int32_t tag_class, int32_t number, bool implicit, type_node* inner) {
        type_node* t = new_tagged_type(tag_class, number, implicit ? 1 : 0);
        t->payload[1].type = inner;
        return t;
    }
    static type_node* structure(type_form form, std::vector<component_record*> members) {
        type_node* s = make_builtin_type(form);
        component_record** tail = &s->payload[0].component;
        for (component_record* c : members) {
            *tail = c;
            tail = &c->next;
        }
        return s;
    }
    std::vector<std::string> ids() { return message_ids_in(messages()); }

    std::unique_ptr<type_check_testing::stand_in_services> stand_ins;
};

// A structure of the form with one INTEGER member "a".
inline type_node* TypeCheckNodesTest::structure_of(type_form form) {
    return structure(form, {member("a", make_builtin_type(FORM_INTEGER))});
}

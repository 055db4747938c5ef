// Test helper for the value checks: a module text is compiled through pass 1, the imports
// check and parameter substitution, and then, while its records still exist, the checks
// run over it as the per-module check runs them: the identifier of every module, the type
// checks over the type assignments (type_check_fixture.h), and for every value
// assignment its types, their compatibility and the value itself (check_value), objects
// included. The test then reads the messages, and may look at the values through a
// callback.
//
// The services of other areas that this build does not have yet are replaced for the
// duration of the run by simple stand-ins that record their calls: the representation
// defaults, the look-up of types not yet resolved, identifiers resolved by the named
// numbers and enumerations of the type, no open-type resolution and no re-typing copies,
// the flattening of strings for output and the misspelling tolerance of label tables
// (which here accepts a label that differs only in the case of its letters); the TIME
// value check is recorded and then run for real. The effective constraints (but for
// directive elements), the value checks and the type compatibility are the real ones.
#pragma once

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/module_check.h"
#include "compiler/check/oid_values.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_compatibility.h"
#include "compiler/check/value_check.h"

namespace value_check_testing {

// What the stand-ins saw.
struct service_calls {
    std::vector<std::string> time_values; // "code word name" of each TIME value checked
    int flattened = 0;                    // strings flattened for output
    std::vector<std::string> bound_names; // types registered as type assignments
};
inline service_calls calls;

inline type_node* quiet_lookup(type_node* type) {
    return resolve_type(type);
}

// An identifier of the type: a named number, named bit or enumerator of it.
inline bool identifier_of_type(type_node* type, type_node*, value_node* value, bool report) {
    type_node* builtin = resolve_type(type);
    named_number_cell* list = nullptr;
    if (builtin != nullptr && (builtin->form == FORM_INTEGER || builtin->form == FORM_ENUMERATED ||
                               builtin->form == FORM_BIT_STRING))
        list = builtin->payload[0].named_numbers;
    named_number_cell* cell = find_named_number(value->name, list);
    if (cell != nullptr) {
        value->payload[0].value = cell->entry;
        return false;
    }
    if (report) report_error(ERROR_PLAIN, 0, value->line, msg::A0052E, value->name->text);
    return true;
}

inline type_node* no_open_type(value_node*, type_node*) {
    return nullptr;
}
inline bool no_retyping(type_node*, type_node*, value_node*, bool, int32_t) {
    return false;
}
inline value_node* same_value(value_node* value, type_node*) {
    return value;
}
inline value_node* no_setting(const field_name_cell*, value_node*, bool) {
    return nullptr;
}
inline void record_time_value(value_node* value, uint16_t code, const char* word, const char* name) {
    calls.time_values.push_back(std::to_string(code) + " " + word + " " + name);
    check_time_value(value, code, word, name);
}
inline void count_flattening(string_value*, int32_t) {
    ++calls.flattened;
}

// The label as ASCII text ('?' for any other character).
inline std::string label_text(const uint32_t* text, int32_t count) {
    std::string s;
    for (int32_t i = 0; i < count; ++i)
        s += text[i] < 128 ? char(text[i]) : '?';
    return s;
}

// Exact matches first; then a label equal but for the case of its letters counts as a
// misspelling (with A0238W).
inline int32_t case_tolerant_labels(const char* const* const* rows, const uint32_t* text, int32_t count,
                                    const char** replacement) {
    *replacement = nullptr;
    const std::string label = label_text(text, count);
    for (int32_t r = 0; rows[r] != nullptr; ++r)
        for (int32_t k = 0; rows[r][k] != nullptr; ++k)
            if (label == rows[r][k]) return r;
    for (int32_t r = 0; rows[r] != nullptr; ++r) {
        for (int32_t k = 0; rows[r][k] != nullptr; ++k) {
            const char* keyword = rows[r][k];
            if (label.size() != std::strlen(keyword)) continue;
            bool same = true;
            for (size_t i = 0; i < label.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(label[i])) ==
                       std::tolower(static_cast<unsigned char>(keyword[i]));
            if (!same) continue;
            report_warning(0, checker.line, msg::A0238W, label.c_str(), keyword);
            *replacement = keyword;
            return r;
        }
    }
    return -1;
}

// The effective constraint of a constrained type: the real derivation, except for the
// elements whose application this build does not have (directive elements), for which
// the type checks' stand-in derives the record (marked as derived, so that the value
// constraint checks take it as it is).
inline type_info* derive_where_available(type_node* type, const char* name, uint32_t flags) {
    for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_DIRECTIVES) {
            type_info* info = type_check_testing::fake_derive_constrained_info(type, name, flags);
            info->attributes2 |= ATTR2_CONSTRAINT_DERIVED;
            return info;
        }
    }
    return derive_constrained_info(type, name, flags);
}

// The category words of the type forms, as the generated names use them (references
// by their names, wrappers by the word of what they wrap).
inline const char* category_word(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 256; ++guard) {
        switch (type->form) {
        case FORM_REFERENCE:
            return type->payload[0].name != nullptr ? type->payload[0].name->text : "badType";
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            type = type->payload[1].type;
            continue;
        case FORM_BOOLEAN:
            return "boolean";
        case FORM_INTEGER:
            return "integer";
        case FORM_BIT_STRING:
            return "bitString";
        case FORM_OCTET_STRING:
            return "octetString";
        case FORM_NULL:
            return "null";
        case FORM_SEQUENCE:
            return "sequence";
        case FORM_SEQUENCE_OF:
            return "seqOf";
        case FORM_SET:
            return "set";
        case FORM_SET_OF:
            return "setOf";
        case FORM_CHOICE:
            return "choice";
        case FORM_OBJECT_IDENTIFIER:
            return "objectID";
        case FORM_ENUMERATED:
            return "enumerated";
        case FORM_REAL:
            return "real";
        default:
            return "unknown";
        }
    }
    return "badType";
}

inline void record_binding(type_node* type, bool) {
    calls.bound_names.emplace_back(type_check_testing::text_of(type->payload[0].name));
}

// Puts the stand-ins in for as long as it lives (the type checks' own stand-ins too, with
// the real effective constraints, value checks and compatibility).
class stand_in_services {
public:
    stand_in_services() : saved_(value_check_services) {
        calls = service_calls{};
        type_check_services.derive_constrained_info = derive_where_available;
        type_check_services.check_value = check_value;
        type_check_services.check_value_assignment_types = check_value_assignment_types;
        value_check_services = value_check_services_table{
            quiet_lookup,       identifier_of_type,   no_open_type,           no_retyping,
            same_value,         no_setting,           category_word,
            record_time_value,  count_flattening,     case_tolerant_labels,   record_binding,
        };
    }
    ~stand_in_services() { value_check_services = saved_; }
    stand_in_services(const stand_in_services&) = delete;
    stand_in_services& operator=(const stand_in_services&) = delete;

private:
    type_check_testing::stand_in_services type_stand_ins_;
    value_check_services_table saved_;
};

inline std::function<void(std::map<std::string, value_node*>&)> inspection;

inline bool is_value_assignment(const module_assignment* a) {
    return a->binding != nullptr && a->binding->kind == BIND_VALUEREFERENCE && a->binding->definition != nullptr;
}

// The value steps of the per-module check for one value assignment: the declared type
// and the defining value's type checked, their compatibility, then the value.
inline void check_assigned_value(value_node* value) {
    const char* assignment = type_check_testing::text_of(value->name);
    checker.assignment_name = assignment;
    checker.line = value->line;
    type_node* declared = value->type;
    if (declared == nullptr) return;
    const char* name =
        declared->form == FORM_REFERENCE ? type_check_testing::text_of(declared->payload[0].name) : assignment;
    if (check_type(declared, name, true) == nullptr) return;
    value_node* defining = value->payload[0].value;
    type_node* defining_type = defining != nullptr ? defining->type : nullptr;
    if (defining_type != nullptr && check_type(defining_type, assignment, true) == nullptr) return;
    type_node* rd = resolve_type(declared);
    type_node* rv = defining_type != nullptr ? resolve_type(defining_type) : nullptr;
    if (rd != nullptr && rv != nullptr && rd->form == FORM_ENUMERATED && rv->form == FORM_ENUMERATED &&
        !types_compatible(declared, defining_type, false)) {
        report_error(ERROR_PLAIN, 0, value->line, msg::A1006E, assignment);
        return;
    }
    value_compatibility.warned = false;
    if (rd != nullptr && rv != nullptr &&
        !check_value_assignment_types(declared, defining_type, assignment, name, &value->payload[0].value))
        return;
    value_compatibility.warnings_allowed = !value_compatibility.warned;
    check_value(&value->payload[0].value, declared, false, name);
    value_compatibility.warnings_allowed = true;
}

// The checks over every module, in the order of the global check.
inline void run_value_checks(module_list_cell* modules) {
    stand_in_services stand_ins;
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        if (m->module->oid != nullptr) {
            checker.line = m->module->oid->line;
            check_oid_value(m->module->oid, nullptr, true);
        }
    type_check_testing::inspection = nullptr;
    type_check_testing::run_type_checks_as_set_up(modules);
    std::map<std::string, value_node*> by_name;
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        for (module_assignment* a = m->module->assignments; a != nullptr; a = a->next) {
            if (!is_value_assignment(a)) continue;
            value_node* value = static_cast<value_node*>(a->binding->definition);
            by_name[type_check_testing::text_of(a->name)] = value;
            type_node* declared = value->type != nullptr ? resolve_type(value->type) : nullptr;
            if (declared != nullptr && declared->form == FORM_CLASS)
                check_object(value);
            else
                check_assigned_value(value);
        }
    }
    if (inspection) inspection(by_name);
}

// Compiles the module text with the options and runs the checks over it; `look` sees the
// value assignments by name while the records exist.
inline type_check_testing::checked_module check_values_text(
    const std::string& text, std::vector<std::string> options = {},
    std::function<void(std::map<std::string, value_node*>&)> look = nullptr) {
    inspection = std::move(look);
    type_check_testing::checked_module result =
        type_check_testing::compile_and_check(text, std::move(options), true, run_value_checks);
    inspection = nullptr;
    value_checks_reset();
    return result;
}

// One module text, its options and the messages of the checks that it must give, in order.
struct message_case {
    const char* title;
    std::string body;
    std::vector<std::string> options;
    std::vector<std::string> expected;
};

} // namespace value_check_testing

// For checks on hand-built values: the type checks' node fixture with the value checks'
// state cleared and their stand-ins in place.
class ValueCheckNodesTest : public TypeCheckNodesTest {
protected:
    void SetUp() override {
        TypeCheckNodesTest::SetUp();
        value_checks_reset();
        value_stand_ins = std::make_unique<value_check_testing::stand_in_services>();
    }
    void TearDown() override {
        value_stand_ins.reset();
        value_checks_reset();
        TypeCheckNodesTest::TearDown();
    }
    // The ids of the messages so far, separated by blanks.
    std::string ids_text() {
        std::string text;
        for (const std::string& id : ids())
            text += (text.empty() ? "" : " ") + id;
        return text;
    }
    static value_node* integer(type_node* type, int64_t n) {
        value_node* v = new_value(type, nullptr);
        v->payload[0].number = num_from_int64(n);
        return v;
    }
    // A value reference named by the text, of the type, standing for the value.
    static value_node* named(const char* name, type_node* type, value_node* value) {
        value_node* v = new_value(type, intern_name(name));
        v->payload[0].value = value;
        v->flags |= VALUE_FLAG_ASSIGNED;
        return v;
    }
    std::unique_ptr<value_check_testing::stand_in_services> value_stand_ins;
};

// Fixture of the tests of classes and objects read as the assignments of a module: the
// type-parser fixture's compilation state, module M read by the assignment dispatcher
// (each assignment a recovery unit), and helpers that find a class or an object by its
// name and write an object's settings as text.
#pragma once

#include <string>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/assignment_dispatch.h"
#include "compiler/parse/class_parser.h"
#include "type_parser_fixture.h"

class ObjectModuleTest : public TypeParserTest {
protected:
    void SetUp() override {
        TypeParserTest::SetUp();
        class_reset();
    }
    void TearDown() override {
        class_reset();
        TypeParserTest::TearDown();
    }

    // Reads the text as the assignments of module M (without header and END).
    void read_module(const std::string& text) {
        module_ = module_record{};
        module_.name = intern_name("M");
        module_.name_text = "M";
        input.open(text, "test.asn", "");
        cell_ = module_list_cell{};
        cell_.module = &module_;
        module_list = &cell_;
        module_being_parsed = &module_;
        path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, module_.name, 0);
        next_token();
        recovery_state.continue_on_error = false;
        parse_assignments(&module_.assignments, &module_);
    }

    // The class that a class assignment of the module defines.
    static type_node* class_named(const char* name) {
        type_node* type = defined_type(name);
        return type != nullptr && type->form == FORM_CLASS ? type : nullptr;
    }

    // The object (the value) that a value assignment of the module defines.
    static value_node* object_named(const char* name) {
        name_binding* binding = find_binding(intern_name(name), BIND_VALUEREFERENCE);
        if (binding == nullptr || binding->definition == nullptr) return nullptr;
        return static_cast<value_node*>(binding->definition)->payload[0].value;
    }

    // A setting's value as text: a Type by its name, a value set as "{" and its governing
    // type's name "}", an INTEGER by its number, a BOOLEAN as TRUE or FALSE, an object
    // as "object", anything else by its type's name in angle brackets.
    static std::string setting_text(value_node* value) {
        if (value == nullptr) return "(none)";
        if (value->flags & VALUE_FLAG_DEFERRED) return "(deferred)";
        type_node* resolved = resolve_type(value->type);
        if (resolved == nullptr) return "(unresolved)";
        switch (resolved->form) {
        case FORM_TYPE_FIELD: {
            type_node* type = value->payload[0].type;
            if (type != nullptr && type->form == FORM_VALUE_SET)
                return std::string("{") + type_name_for_messages(type->payload[1].type) + "}";
            return type != nullptr ? type_name_for_messages(type) : "(no type)";
        }
        case FORM_INTEGER:
            return value->payload[0].number != nullptr ? num_to_text(value->payload[0].number)
                                                       : "(no number)";
        case FORM_BOOLEAN:
            return value->payload[0].boolean ? "TRUE" : "FALSE";
        case FORM_CLASS:
            return "object";
        default:
            return std::string("<") + type_name_for_messages(value->type) + ">";
        }
    }

    // An object's settings in the order read: "&field=setting" separated by blanks.
    static std::string settings_text(const value_node* object) {
        if (object == nullptr) return "(no object)";
        std::string text;
        for (named_value* setting = object->payload[0].components; setting != nullptr;
             setting = setting->next) {
            if (!text.empty()) text += ' ';
            text += setting->component != nullptr ? setting->component->name->text : "?";
            text += '=' + setting_text(setting->value);
        }
        return text;
    }

    // The message ids joined by blanks.
    std::string ids() const {
        std::string text;
        for (const std::string& id : message_ids())
            text += (text.empty() ? "" : " ") + id;
        return text;
    }

private:
    module_list_cell cell_{};
};

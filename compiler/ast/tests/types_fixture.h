// A fresh compilation state for the tests of the target, the predefined types and type
// resolution: the records fixture plus the core's own globals back at their start-up
// values, and the integer limit tables put back afterwards so that later tests in the
// same program see the initial tables.
#pragma once

#include <string>

#include "compiler/ast/ast_reset.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/naming/representation_names.h"
#include "records_fixture.h"

class TypesTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        type_resolution_reset();
        predefined_types_reset();
        representation_names_init(); // the C names the predefined references carry
        current_target = nullptr;
        default_representation_flags = DEFAULT_REPRESENTATION_FLAGS;
        num_limits_reset();
    }
    void TearDown() override {
        type_resolution_reset();
        predefined_types_reset();
        current_target = nullptr;
        num_limits_reset();
        RecordsTest::TearDown();
    }

    // Option helpers: a flag given on the command line, and a -compat flag in effect.
    static void give_flag(int id, bool on) {
        set_flag(id, on);
        options.groups[id / 32].explicit_bits |= 1u << (id % 32);
    }
    static void set_compat(int value) { options.compat_effective[value / 32] |= 1u << (value % 32); }

    // A reference named by the text, bound to the target (none: unbound).
    static type_node* ref(const char* name, type_node* target = nullptr) {
        type_node* r = new_type(FORM_REFERENCE);
        r->payload[0].name = intern_name(name);
        r->payload[1].type = target;
        return r;
    }
    // A wrapper of the form whose followed payload (1-5) holds the inner type.
    static type_node* wrap(type_form form, int payload, type_node* inner) {
        type_node* t = new_type(form);
        t->payload[payload - 1].type = inner;
        return t;
    }
    static std::string text_of(const name_atom* atom) { return atom ? atom->text : "(none)"; }
};

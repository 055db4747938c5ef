// Tests of value assignments read by parse_value_assignment after the assignment's name:
// the binding's node carries the name, the type read and the assignment's line and
// module, and holds the value read, whose node is checked for each simple notation.
#include <string>
#include <vector>

#include "compiler/parse/value_assignment.h"
#include "value_parser_fixture.h"

namespace {

class ValueAssignments : public ValueParserTest {
protected:
    void SetUp() override {
        ValueParserTest::SetUp();
        module_.name = intern_name("M");
        module_.name_text = "M";
    }

    // Reads "name <text>" as a value assignment; the node the name is bound to.
    value_node* assign(const char* name, const std::string& text) {
        open(text + "\nEND\n");
        name_binding* b = parse_value_assignment(intern_name(name), false, &module_);
        EXPECT_EQ(current_token.code, TK_END) << text;
        if (b == nullptr) return nullptr;
        EXPECT_EQ(b->kind, BIND_VALUEREFERENCE);
        EXPECT_EQ(find_binding(intern_name(name), BIND_VALUEREFERENCE), b);
        return static_cast<value_node*>(b->definition);
    }

    module_record module_{};
};

TEST_F(ValueAssignments, TheNodeHoldsTheValueWithNameTypeLineAndModule) {
    value_node* node = assign("v", "INTEGER ::= 42");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(name_text(node), "v");
    ASSERT_NE(node->type, nullptr);
    EXPECT_EQ(node->type->form, FORM_INTEGER); // INTEGER before "::=" is a node of its own
    EXPECT_EQ(node->line, 1);
    EXPECT_EQ(node->module, &module_);
    EXPECT_EQ(node->payload[1].module, &module_);
    EXPECT_NE(node->flags & VALUE_FLAG_ASSIGNED, 0u);
    value_node* value = node->payload[0].value;
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->name, nullptr);
    EXPECT_EQ(number_text(value), "42");
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// One assignment per notation: the form of the type read and what the value node holds.
TEST_F(ValueAssignments, SimpleNotations) {
    struct {
        const char* text;
        type_form form;     // of the type read, resolved
        const char* expect; // what the value holds, as described below
    } cases[] = {
        {"INTEGER ::= -12", FORM_INTEGER, "number -12"},
        {"INTEGER { low(1), high(9) } ::= high", FORM_INTEGER, "named high 9"},
        {"BIT STRING ::= '1010'B", FORM_BIT_STRING, "bits 1 1010"},
        {"BIT STRING ::= '5F'H", FORM_BIT_STRING, "bits 0 5F"},
        {"BIT STRING { read(0), write(1), exec(2) } ::= { exec, read }", FORM_BIT_STRING,
         "named bits exec read"},
        {"BIT STRING { read(0) } ::= { }", FORM_BIT_STRING, "named bits"},
        {"OCTET STRING ::= 'C0FFEE'H", FORM_OCTET_STRING, "octets 0 C0FFEE"},
        {"OCTET STRING ::= '00000001'B", FORM_OCTET_STRING, "octets 1 00000001"},
        {"ENUMERATED { red, green, blue } ::= green", FORM_ENUMERATED, "named green 1"},
        {"NULL ::= NULL", FORM_NULL, "null"},
        {"BOOLEAN ::= TRUE", FORM_BOOLEAN, "boolean 1"},
        {"BOOLEAN ::= FALSE", FORM_BOOLEAN, "boolean 0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        std::string name = "v" + std::to_string(n++);
        value_node* node = assign(name.c_str(), c.text);
        ASSERT_NE(node, nullptr);
        type_node* resolved = resolve_type(node->type);
        ASSERT_NE(resolved, nullptr);
        EXPECT_EQ(resolved->form, c.form);
        const value_node* v = node->payload[0].value;
        ASSERT_NE(v, nullptr);
        std::string held;
        switch (c.form) {
        case FORM_INTEGER:
        case FORM_ENUMERATED:
            held = v->name != nullptr ? "named " + name_text(v) + " " + number_text(v)
                                      : "number " + number_text(v);
            if (v->name != nullptr) {
                // The named number's own node from the type's list.
                bool in_list = false;
                for (named_number_cell* cell = resolved->payload[0].named_numbers; cell; cell = cell->next)
                    in_list = in_list || cell->entry == v;
                EXPECT_TRUE(in_list);
            }
            break;
        case FORM_BIT_STRING:
            if (v->payload[0].number32 == BIT_STRING_NAMED_BITS) {
                held = "named bits";
                for (const std::string& bit : bit_names(v))
                    held += " " + bit;
            } else {
                held =
                    "bits " + std::to_string(v->payload[0].number32) + " " + piece_text(v->payload[1].text);
            }
            break;
        case FORM_OCTET_STRING:
            held = "octets " + std::to_string(v->payload[1].number32) + " " + piece_text(v->payload[0].text);
            break;
        case FORM_NULL:
            held = v->payload[0].word == nullptr ? "null" : "payload";
            break;
        case FORM_BOOLEAN:
            held = "boolean " + std::to_string(v->payload[0].boolean);
            break;
        default:
            break;
        }
        EXPECT_EQ(held, c.expect);
        EXPECT_EQ(message_ids(), std::vector<std::string>{});
    }
}

// Under -ignoreRedefinedAssignments a second assignment of a name is dropped with A1270W
// naming the first one's line, and the name keeps its first value.
TEST_F(ValueAssignments, RedefinitionDropped) {
    set_flag(flag::ignoreRedefinedAssignments, true);
    open("INTEGER ::= 1\nINTEGER ::= 2\nEND\n");
    name_atom* x = intern_name("x");
    name_binding* first = parse_value_assignment(x, false, &module_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(parse_value_assignment(x, false, &module_), nullptr);
    EXPECT_EQ(find_binding(x, BIND_VALUEREFERENCE), first);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1270W"});
    EXPECT_NE(messages().find("'x' has already been defined on line 1. Its redefinition is being ignored."),
              std::string::npos)
        << messages();
}

} // namespace

// Test fixture for the value readers: the parse-input fixture with the predefined types
// built, syntax errors reported and returned from (so that their texts can be read), and
// helpers that open a text, read its first token and walk the records read.
#pragma once

#include <string>
#include <vector>

#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/testing/parse_input_fixture.h"

class ValueReaderTest : public ParseInputTest {
protected:
    void SetUp() override {
        ParseInputTest::SetUp();
        start_types();
    }
    void TearDown() override {
        type_resolution_reset();
        predefined_types_reset();
        ParseInputTest::TearDown();
    }

    // Gives the syntax option and builds the predefined types again for it.
    void use_syntax(syntax_option option) {
        options = option_state{};
        use_syntax_option(option);
        start_types();
    }

    // Opens the text (with a line end after it) and reads its first token, the messages
    // and the syntax constructs recorded so far forgotten.
    void read(const std::string& text) {
        clear_messages();
        syntax_version_reset();
        recovery_state.continue_on_error = true;
        open_at_first_token(text + "\n");
    }

    // Whether the messages hold the text.
    bool said(const std::string& text) const { return messages().find(text) != std::string::npos; }

    // The decimal text of an INTEGER value's number, or "(none)".
    static std::string number_text(const value_node* value) {
        if (value == nullptr || value->payload[0].number == nullptr) return "(none)";
        return num_to_text(value->payload[0].number);
    }

    // The type node of a string type by its name.
    static type_node* string_type(const char* name) { return string_type_by_name(name); }

private:
    void start_types() {
        type_resolution_reset();
        predefined_types_reset();
        predefined_types_init();
        recovery_state.continue_on_error = true;
    }
};

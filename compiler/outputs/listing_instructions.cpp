// The XER encoding instructions of the ASN.1 listings: one instruction in X.693's
// notation (keyword, targets, parameters), as an ENCODING-CONTROL section holds it or as
// an encoding prefix of a type holds it.
#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"

namespace {

// A text of an instruction (URI, prefix, new name, comment) in quotation marks, each
// quotation mark inside doubled.
void print_quoted(const value_node* value) {
    listing_puts("\"");
    listing_put_cstring(xer_string_text(value).c_str());
    listing_puts("\"");
}

// A TypeIdentification: ALL, or the typereference (after its module's name when the
// name is a word of the instructions), its component steps and ".ALL" or the
// qualifying information.
void print_identification(const type_identification* id) {
    if (id == nullptr || id->all || id->path == nullptr) {
        listing_puts("ALL");
        return;
    }
    const path_step* first = id->path->first;
    if (first != nullptr && is_extended_xer_keyword(first->name) && id->path->module != nullptr) {
        listing_puts(atom_text(id->path->module));
        listing_puts(".");
    }
    for (const path_step* step = first; step != nullptr; step = step->next) {
        if (step != first) listing_puts(".");
        listing_puts(step->kind == PATH_STEP_STAR ? "*" : atom_text(step->name));
    }
    if (id->qualifier != nullptr) {
        listing_puts(":");
        listing_puts(atom_text(id->qualifier));
    } else if (id->trailing_all) {
        listing_puts(".ALL");
    }
}

void print_target(const encoding_target* target) {
    switch (target->form) {
    case TARGET_TYPE:
        print_identification(target->data1.identification);
        break;
    case TARGET_BUILT_IN:
        listing_puts(atom_text(target->data2.name));
        if (target->data3.name != nullptr) {
            listing_puts(":");
            listing_puts(atom_text(target->data3.name));
        }
        break;
    case TARGET_IN_CONTEXT:
        if (target->data1.number == IN_CONTEXT_ALL) {
            listing_puts("ALL");
        } else if (target->data1.number == IN_CONTEXT_COMPONENTS) {
            listing_puts("COMPONENTS");
        } else {
            for (const identifier_cell* c = target->data2.identifiers; c != nullptr; c = c->next) {
                listing_puts(atom_text(c->name));
                if (c->next != nullptr) {
                    listing_puts(",");
                    listing_flush();
                }
            }
        }
        listing_puts(" IN ");
        print_identification(target->data3.identification);
        break;
    case TARGET_IMPORTS:
        listing_puts("ALL IMPORTS FROM ");
        listing_puts(atom_text(target->data1.name));
        break;
    default:
        break;
    }
}

// The URI list of FROM or EXCEPT: quoted URIs and ABSENT, separated by blanks.
void print_uri_list(const char* word, const uri_cell* cells) {
    listing_puts(word);
    for (const uri_cell* cell = cells; cell != nullptr; cell = cell->next) {
        listing_flush();
        if (cell->absent)
            listing_puts("ABSENT");
        else
            print_quoted(cell->uri);
    }
}

void print_namespace(const namespace_spec* spec, const char* uri_word) {
    if (spec == nullptr || spec->kind != NAMESPACE_GIVEN) return;
    listing_puts(uri_word);
    print_quoted(spec->uri);
    if (spec->prefix != nullptr) {
        listing_puts(" PREFIX ");
        print_quoted(spec->prefix);
    }
}

// NAME and TEXT: a new name in quotation marks, or its keyword.
void print_new_name(const encoding_instruction* instruction) {
    listing_puts(" AS ");
    if (const value_node* name = instruction_new_name(instruction)) {
        print_quoted(name);
        return;
    }
    static const char* const keywords[] = {"CAPITALIZED", "UNCAPITALIZED", "UPPERCASED", "LOWERCASED"};
    uint32_t keyword = instruction_new_name_keyword(instruction);
    listing_puts(keyword < 4 ? keywords[keyword] : "CAPITALIZED");
}

// The parameters of a positive instruction, in X.693's order for its kind.
void print_parameters(const encoding_instruction* instruction) {
    switch (instruction->kind) {
    case INSTRUCTION_ANY_ATTRIBUTES:
    case INSTRUCTION_ANY_ELEMENT:
        if (const wildcard_restriction* wildcard = instruction_wildcard(instruction)) {
            listing_flush();
            if (wildcard->from != nullptr)
                print_uri_list("FROM", wildcard->from);
            else
                print_uri_list("EXCEPT", wildcard->except);
        }
        break;
    case INSTRUCTION_DEFAULT_FOR_EMPTY: {
        value_node* value = instruction_default_value(instruction);
        if (value == nullptr) break;
        listing_puts(" AS");
        listing_flush();
        if ((value->flags & VALUE_FLAG_DEFERRED) == 0)
            print_value(value, value->type);
        else if (!print_source_text(value->payload[0].position, END_BEFORE_INSTRUCTION))
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C0440S);
        break;
    }
    case INSTRUCTION_GLOBAL_DEFAULTS:
        if (instruction->a.number == GLOBAL_DEFAULTS_MODIFIED_ENCODINGS)
            listing_puts(" MODIFIED-ENCODINGS");
        else
            print_namespace(instruction->b.name_space, " CONTROL-NAMESPACE ");
        break;
    case INSTRUCTION_NAME:
        print_new_name(instruction);
        break;
    case INSTRUCTION_NAMESPACE:
        print_namespace(instruction_namespace(instruction), " AS ");
        break;
    case INSTRUCTION_PI_OR_COMMENT: {
        static const char* const positions[] = {" BEFORE-TAG", " AFTER-TAG", " BEFORE-VALUE", " AFTER-VALUE"};
        if (instruction_pi_text(instruction) == nullptr) break;
        listing_puts(" AS ");
        print_quoted(instruction_pi_text(instruction));
        uint32_t position = instruction_pi_position(instruction);
        listing_puts(position < 4 ? positions[position] : positions[0]);
        break;
    }
    case INSTRUCTION_TEXT:
        if (instruction_text_has_as(instruction)) print_new_name(instruction);
        break;
    case INSTRUCTION_WHITESPACE:
        listing_puts(instruction_whitespace_action(instruction) == WHITESPACE_COLLAPSE ? " COLLAPSE" : " REPLACE");
        break;
    default:
        break;
    }
}

} // namespace

void print_xer_instruction(const encoding_instruction* instruction, bool in_section) {
    if (instruction == nullptr || instruction_name(instruction) == nullptr) return;
    bool negating = instruction_negating(instruction);
    // ELEMENT is itself the negated form of UNTAGGED.
    if (negating && (instruction->flags & INSTRUCTION_FLAG_ELEMENT) == 0) listing_puts("NOT ");
    listing_puts(instruction_name(instruction));
    if (in_section && instruction->targets != nullptr) {
        // The targets joined by ", ": each its own segment, so that a long list breaks
        // between targets.
        for (const target_cell* cell = instruction->targets; cell != nullptr; cell = cell->next) {
            listing_flush();
            print_target(cell->target);
            if (cell->next != nullptr) listing_puts(",");
        }
    }
    if (!negating) print_parameters(instruction);
}

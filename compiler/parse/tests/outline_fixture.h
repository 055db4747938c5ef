// Test fixture for the outline items and the comment collection: small module texts
// parsed as the driver's pass 1 parses an input file (the file's outline item around the
// modules, each module appended to the module list), with the outline requested or not,
// and helpers that find assignments and render outline items as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/module_parser.h"
#include "compiler/parse/tests/module_input_fixture.h"

class OutlineTest : public ModuleInputTest {
protected:
    static void request_outline() { options.internal |= internal_flag::outline_requested; }

    // Parses every module of the text as the driver parses one input file; returns the
    // file's outline item (none without an outline request).
    outline_item* parse_file(const std::string& text, input_file_record* file) {
        open(text);
        file->name = "test.asn";
        outline_item* item = outline_begin(OUTLINE_KIND_INPUT_FILE);
        file->outline = item;
        next_token();
        while (current_token.code != TK_EOF) {
            module_record* module = parse_module(true);
            if (module == nullptr) continue;
            module->end_line = current_token.line;
            modules.push_back(module);
            module_list_cell** link = &module_list;
            while (*link != nullptr)
                link = &(*link)->next;
            *link = new_record<module_list_cell>();
            (*link)->module = module;
        }
        outline_end(item, file);
        return item;
    }

    // The binding of the assignment named `name` in the module.
    static name_binding* assignment_binding(const module_record* module, const char* name) {
        for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next)
            if (std::string(atom_text(cell->name)) == name) return cell->binding;
        return nullptr;
    }

    // "number|kind|start line-end line|start offset-end offset|name" of an item.
    static std::string item_text(const outline_item* item) {
        return std::string(item->number != nullptr ? item->number : "") + "|" + std::to_string(item->kind) + "|" +
               std::to_string(item->start_line) + "-" + std::to_string(item->end_line) + "|" +
               std::to_string(item->start_offset) + "-" + std::to_string(item->end_offset) + "|" +
               atom_text(item->name);
    }

    // The items of the tree below and including `item`, in the order they were opened.
    static std::vector<const outline_item*> items_in_order(const outline_item* item) {
        std::vector<const outline_item*> all;
        collect(item, all);
        return all;
    }

    std::vector<module_record*> modules;

private:
    static void collect(const outline_item* item, std::vector<const outline_item*>& all) {
        all.push_back(item);
        for (const outline_item* child = outline_first_child(item); child != nullptr;
             child = outline_next_child(child))
            collect(child, all);
    }
};

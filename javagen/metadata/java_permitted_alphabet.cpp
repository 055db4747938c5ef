// Literals of metadata and PER permitted-alphabet information.
#include "javagen/metadata/java_permitted_alphabet.h"

#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/permitted_alphabets.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"

namespace {

// Deep trees are refused by the builder: a list of this many cells is written through a
// balanced tree, so the depth stays near log2 of the count.
constexpr size_t MAX_CELLS = 1u << 20;

int indentation_columns() {
    return java_level * 4;
}

const range_list* alphabet_of(const gen_type* type) {
    const type_info* info = type != nullptr ? type->info : nullptr;
    return info != nullptr && info->alphabet != nullptr ? info->alphabet->root : nullptr;
}

uint64_t full_size(int index) {
    switch (index) {
    case 18: return 11;
    case 19: return 74;
    case 26: return 95;
    case 22: return 128;
    default: return 0;
    }
}

bool wide_index(int index) {
    return index == 28 || index == 30;
}

pa_tree_node* build(const std::vector<const range_list*>& cells, const std::vector<uint32_t>& indexes, size_t from,
                    size_t to) {
    if (from >= to) return nullptr;
    size_t middle = from + (to - from) / 2;
    auto* node = new pa_tree_node{cells[middle], indexes[middle], nullptr, nullptr};
    node->left = build(cells, indexes, from, middle);
    node->right = build(cells, indexes, middle + 1, to);
    return node;
}

// Writes one character of a string literal, breaking the literal before column 80.
void literal_character(FILE* file, uint32_t character, uint32_t row_offset, int& column, bool& open) {
    if (open && column != 0 && indentation_columns() <= 40 && column + indentation_columns() + 11 >= 80) {
        file_printf(file, "\" +");
        open = false;
    }
    if (!open) {
        java_new_line(file);
        file_printf(file, "\"");
        column = 0;
        open = true;
    }
    column += java_write_char_escape(character, row_offset, nullptr, file);
}

} // namespace

int java_write_char_escape(uint32_t c, uint32_t row_offset, const char* suffix, FILE* file) {
    if (suffix != nullptr) {
        if (c < 0x20 || c == 0x7F || c > 0x7F)
            file_printf(file, "0x%.2x,%s", c, suffix);
        else if (c == '"' || c == '\\' || c == '\'')
            file_printf(file, "'\\%c',%s", static_cast<char>(c), suffix);
        else
            file_printf(file, "'%c',%s", static_cast<char>(c), suffix);
        return 0;
    }
    if (c == '\n') {
        file_printf(file, "\\n");
        return 2;
    }
    if (c == '\r') {
        file_printf(file, "\\r");
        return 2;
    }
    if (c == '"' || c == '\\') {
        file_printf(file, "\\%c", static_cast<char>(c));
        return 2;
    }
    if (row_offset != 0) {
        file_printf(file, "\\u%.4x", (c + row_offset) & 0xFFFF);
        return 6;
    }
    if (c >= 0x20 && c < 0x7F) {
        file_printf(file, "%c", static_cast<char>(c));
        return 1;
    }
    // Java reads \u escapes before anything else, so a character beyond the BMP is written
    // as its two surrogates.
    if (c > 0xFFFF) {
        uint32_t v = c - 0x10000;
        file_printf(file, "\\u%.4x\\u%.4x", 0xD800 + ((v >> 10) & 0x3FF), 0xDC00 + (v & 0x3FF));
        return 12;
    }
    file_printf(file, "\\u%.4x", c);
    return 6;
}

void java_write_char_code(FILE* file, uint32_t code, bool comma) {
    if (code == 0)
        file_printf(file, "%ld%s\t", 0L, comma ? "," : "");
    else if (code <= 0xFFFF)
        file_printf(file, "%#.04lx%s", static_cast<unsigned long>(code), comma ? "," : "");
    else
        file_printf(file, "%#.08lx%s", static_cast<unsigned long>(code), comma ? "," : "");
}

void java_write_string_literal(FILE* file, const unsigned char* bytes, uint32_t length) {
    int column = 0;
    bool open = false;
    for (uint32_t i = 0; i < length; ++i)
        literal_character(file, bytes[i], 0, column, open);
    if (open) {
        file_printf(file, "\"");
    } else {
        java_new_line(file);
        file_printf(file, "\"\"");
    }
}

void java_write_char_ranges_literal(const range_list* list, FILE* file, bool comma, bool wide) {
    int column = 0;
    bool open = false;
    size_t guard = 0;
    for (const range_list* cell = list; cell != nullptr && guard < MAX_CELLS; cell = cell->next, ++guard)
        for (uint64_t c = cell->low; c <= cell->high; ++c) {
            uint32_t character = static_cast<uint32_t>(c);
            if (wide && character > 0xFF && character <= 0xFFFF)
                literal_character(file, character & 0xFF, character & 0xFF00, column, open);
            else
                literal_character(file, character, 0, column, open);
        }
    if (!open) java_new_line(file);
    file_printf(file, "%s%s%s", open ? "" : "\"", "\"", comma ? "," : "");
}

bool is_known_multiplier_string(const gen_type* type) {
    int index = java_string_class_index(type);
    return index == 18 || index == 19 || index == 22 || index == 26 || index == 28 || index == 30;
}

int known_multiplier_string_index(const gen_type* type) {
    if (!is_known_multiplier_string(type)) return -1;
    int index = java_string_class_index(type);
    const range_list* alphabet = alphabet_of(type);
    if (alphabet == nullptr) return index;
    uint64_t full = full_size(index);
    return full != 0 && ranges_size(alphabet) == full ? index : -1;
}

const range_list* range_list_last(const range_list* list) {
    size_t guard = 0;
    while (list != nullptr && list->next != nullptr && guard++ < MAX_CELLS)
        list = list->next;
    return list;
}

pa_tree_node* pa_tree_build(const range_list* list) {
    std::vector<const range_list*> cells;
    std::vector<uint32_t> indexes;
    uint64_t index = 0;
    for (const range_list* cell = list; cell != nullptr && cells.size() < MAX_CELLS; cell = cell->next) {
        cells.push_back(cell);
        indexes.push_back(static_cast<uint32_t>(index));
        index += uint64_t(cell->high) - cell->low + 1;
    }
    return build(cells, indexes, 0, cells.size());
}

void pa_tree_free(pa_tree_node* node) {
    if (node == nullptr) return;
    pa_tree_free(node->left);
    pa_tree_free(node->right);
    delete node;
}

void java_write_pa_tree(const pa_tree_node* node, FILE* file) {
    bool point = node->cell->low == node->cell->high;
    file_printf(file, point ? "new PointPANode(" : "new RangePANode(");
    ++java_level;
    java_new_line(file);
    if (node->left != nullptr)
        java_write_pa_tree(node->left, file);
    else
        file_printf(file, "null");
    file_printf(file, ",");
    java_new_line(file);
    if (node->right != nullptr)
        java_write_pa_tree(node->right, file);
    else
        file_printf(file, "null");
    file_printf(file, ",");
    java_line_printf(file, "%u,", node->index);
    if (point) {
        java_line_printf(file, "%u", node->cell->low);
    } else {
        java_line_printf(file, "%u,", node->cell->low);
        java_line_printf(file, "%u", node->cell->high);
    }
    --java_level;
    java_line(file, ")");
}

int java_pa_bits(uint64_t size) {
    int bits = 0;
    while (bits < 32 && (uint64_t(1) << bits) < size)
        ++bits;
    return bits;
}

void java_write_pa_info(FILE* file, const gen_type* type) {
    java_new_line(file);
    const char* end = flag_on(flag::toed) ? ";" : "";
    if (!flag_on(flag::per) && !flag_on(flag::uper)) {
        file_printf(file, "null%s", end);
        return;
    }
    int index = java_string_class_index(type);
    const range_list* alphabet = alphabet_of(type);
    const char* class_name = java_string_class(index);
    if (known_multiplier_string_index(type) >= 0 || alphabet == nullptr) {
        file_printf(file, "%sPAInfo.paInfo%s", class_name != nullptr ? class_name : "IA5String", end);
        return;
    }
    uint32_t row = 0;
    bool one_row = ranges_same_row(alphabet, &row);
    bool wide = wide_index(index);
    uint64_t size = ranges_size(alphabet);
    uint32_t first = alphabet->low;
    uint32_t last = range_list_last(alphabet)->high;
    file_printf(file, !one_row ? "new MPAInfo (" : index == 28 ? "new WidePAInfo (" : "new PAInfo (");
    ++java_level;
    java_line_printf(file, "(short)%d,", java_pa_bits(size));
    java_new_line(file);
    if (wide) {
        java_write_char_code(file, first, true);
        java_new_line(file);
        java_write_char_code(file, last, true);
    } else {
        java_write_char_escape(first, 0, "", file);
        java_new_line(file);
        java_write_char_escape(last, 0, "", file);
    }
    if (!one_row) {
        pa_tree_node* tree = pa_tree_build(alphabet);
        java_new_line(file);
        java_write_pa_tree(tree, file);
        pa_tree_free(tree);
        --java_level;
        java_line(file, ")");
        file_printf(file, "%s", end);
        return;
    }
    if (index == 28) {
        java_new_line(file);
        java_write_char_code(file, first & ~0xFFu, true);
    }
    uint64_t span = uint64_t(last) - first + 1;
    if (span == size)
        java_line(file, "null,");
    else
        java_write_char_ranges_literal(alphabet, file, true, index == 30);
    if (span != size && span <= 256) {
        java_line(file, "new byte[] {");
        ++java_level;
        int columns = 0;
        uint32_t permitted = 0;
        bool at_start = true;
        for (uint64_t code = first; code <= last; ++code) {
            if (code != first) file_printf(file, at_start ? "," : ", ");
            if (code == first || at_start) {
                java_new_line(file);
                columns = 0;
            }
            bool in = ranges_contain(static_cast<uint32_t>(code), alphabet);
            if (in)
                file_printf(file, "(byte)0x%02x", permitted++ & 0xFF);
            else
                file_printf(file, "(byte)0xff");
            columns += 12;
            at_start = indentation_columns() <= 40 && indentation_columns() + columns + 13 > 80;
        }
        --java_level;
        java_line(file, "}");
    } else {
        java_line(file, "null\t");
    }
    --java_level;
    java_line(file, ")");
    file_printf(file, "%s", end);
}

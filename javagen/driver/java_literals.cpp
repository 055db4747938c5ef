// Number literals and text helpers of the Java generators.
#include "javagen/driver/java_literals.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"

namespace {

// The rotating literal buffers.
constexpr int LITERAL_BUFFERS = 4;
constexpr size_t LITERAL_SIZE = 32;
char literal_buffers[LITERAL_BUFFERS][LITERAL_SIZE];
int next_buffer = 0;

const char* keep(const std::string& text) {
    char* buffer = literal_buffers[next_buffer];
    next_buffer = (next_buffer + 1) % LITERAL_BUFFERS;
    std::snprintf(buffer, LITERAL_SIZE, "%s", text.c_str());
    return buffer;
}

// The magnitude of a value as 64 bits.
uint64_t magnitude(const num_value* value) {
    uint64_t m = 0;
    for (int limb = 3; limb >= 0; --limb)
        m = (m << 16) | value->limbs[limb];
    return m;
}

// Gives the fitting warning of a value that needs more than 8 bytes.
void warn_when_wider_than_8(const num_value* value, bool is_unsigned, int32_t line) {
    if (num_byte_size(value, is_unsigned) <= 8) return;
    num_value copy = *value;
    num_fit_tmp(&copy, 8, 0, line, is_unsigned);
}

// The limit names by kind and size class (short, int, long, long long).
const char* const limit_names[4][4] = {
    {"SHRT_MIN", "INT_MIN", "LONG_MIN", "LLONG_MIN"},
    {"SHRT_MAX", "INT_MAX", "LONG_MAX", "LLONG_MAX"},
    {"0", "0", "0", "0"},
    {"USHRT_MAX", "UINT_MAX", "ULONG_MAX", "ULLONG_MAX"},
};

// The limit of a kind for a size in bytes, or none.
const num_value* limit_value(int kind, int size) {
    switch (kind) {
    case C_LIMIT_MIN:
        return num_signed_min(size);
    case C_LIMIT_MAX:
        return num_signed_max(size);
    case C_LIMIT_UNSIGNED_MIN:
        return &num_zero;
    case C_LIMIT_UNSIGNED_MAX:
        return num_unsigned_max(size);
    default:
        return nullptr;
    }
}

const char* text_or_empty(const char* text) {
    return text != nullptr ? text : "";
}

void collect_piece(const char* bytes, size_t n, void* context) {
    static_cast<std::vector<std::pair<const char*, size_t>>*>(context)->emplace_back(bytes, n);
}

int64_t node_weight(const wb_tree_node*) {
    return 1;
}

int64_t subtree_weight(const wb_tree_node* node, int64_t (*weight)(const wb_tree_node*)) {
    if (node == nullptr) return 0;
    return weight(node) + subtree_weight(node->left, weight) + subtree_weight(node->right, weight);
}

int64_t distance(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

void rebalance(wb_tree_node** slot, int64_t (*weight)(const wb_tree_node*), int depth) {
    wb_tree_node* node = *slot;
    if (node == nullptr || depth > 10000) return;
    rebalance(&node->left, weight, depth + 1);
    rebalance(&node->right, weight, depth + 1);
    for (;;) {
        node = *slot;
        int64_t own = weight(node);
        int64_t left = subtree_weight(node->left, weight);
        int64_t right = subtree_weight(node->right, weight);
        int64_t now = distance(left, right);
        if (left > right && node->left != nullptr) {
            // Right rotation: the left child comes up.
            wb_tree_node* up = node->left;
            int64_t after = distance(subtree_weight(up->left, weight),
                                     subtree_weight(up->right, weight) + own + right);
            if (after >= now) return;
            node->left = up->right;
            up->right = node;
            *slot = up;
            rebalance(&up->right, weight, depth + 1);
        } else if (right > left && node->right != nullptr) {
            wb_tree_node* up = node->right;
            int64_t after = distance(subtree_weight(up->left, weight) + own + left,
                                     subtree_weight(up->right, weight));
            if (after >= now) return;
            node->right = up->left;
            up->left = node;
            *slot = up;
            rebalance(&up->left, weight, depth + 1);
        } else {
            return;
        }
    }
}

} // namespace

const char* java_long_literal(const num_value* value, int32_t line) {
    warn_when_wider_than_8(value, false, line);
    std::string text = num_to_text(value);
    if (num_byte_size(value, false) >= 5) text += "L";
    return keep(text);
}

const char* java_unsigned_long_literal(const num_value* value, int32_t line) {
    warn_when_wider_than_8(value, true, line);
    if (value->sign == 0 && magnitude(value) > uint64_t(INT64_MAX) && num_byte_size(value, true) <= 8) {
        int64_t same_bits = int64_t(magnitude(value)); // the Java long with the same 64 bits
        return keep(std::to_string(same_bits) + "L");
    }
    std::string text = num_to_text(value);
    if (num_byte_size(value, false) >= 5) text += "L";
    return keep(text);
}

const char* java_fitted_literal(const num_value* value, int size) {
    num_value copy = *value;
    return keep(num_to_text(num_fit_tmp(&copy, size, 0, 0, false)));
}

void toed_literal_format(java_literal_format* format, const gen_type* type, uint32_t flags) {
    if (type != nullptr && type->kind == GK_HUGE_INTEGER) exer_internal_error("0010", 2754);
    format->flags = flags | LITERAL_CHECKED;
    int size = type != nullptr ? type->c_size : 4;
    format->width = (flags & LITERAL_WIDTH_4) != 0 ? 4 : size < 4 ? 4 : size;
    format->type_name = type != nullptr && type->info != nullptr ? type->info->assigned_name : nullptr;
}

const char* java_bound_literal(const num_value* value, const java_literal_format& format) {
    bool is_unsigned = (format.flags & LITERAL_UNSIGNED) != 0;
    num_value copy = *value;
    const num_value* fitted = value;
    if ((format.flags & LITERAL_CHECKED) != 0) fitted = num_fit_tmp(&copy, format.width, 0, 0, is_unsigned);
    return is_unsigned ? java_unsigned_long_literal(fitted, 0) : java_long_literal(fitted, 0);
}

const char* java_oid_literal(const uint32_t* arcs, int32_t count, bool relative) {
    std::vector<uint64_t> subidentifiers;
    int32_t first = 0;
    if (!relative && count >= 2) {
        subidentifiers.push_back(uint64_t(arcs[0]) * 40 + arcs[1]);
        first = 2;
    }
    for (int32_t i = first; i < count; ++i)
        subidentifiers.push_back(arcs[i]);
    std::string text = "{";
    for (uint64_t v : subidentifiers) {
        uint8_t octets[10];
        int n = 0;
        do {
            octets[n++] = uint8_t(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        while (n-- > 0) {
            char item[16];
            std::snprintf(item, sizeof item, "(byte)0x%02X", octets[n] | (n > 0 ? 0x80 : 0));
            if (text.size() > 1) text += ", ";
            text += item;
        }
    }
    return arena_dup((text + "}").c_str());
}

uint64_t tag_octets_value(uint16_t tag, int form) {
    uint32_t tag_class = tag >> 14;
    uint32_t number = tag & 0x3FFF;
    uint64_t value;
    uint32_t short_limit = form == 2 ? 63 : 31;
    if (form == 2)
        value = tag_class << 6;
    else
        value = (tag_class << 6) | (form == 1 ? 0x20u : 0u);
    if (number < short_limit) return value | number;
    value |= short_limit;
    int groups = 1;
    for (uint32_t v = number >> 7; v != 0; v >>= 7)
        ++groups;
    for (int g = groups - 1; g >= 0; --g)
        value = (value << 8) | ((number >> (7 * g)) & 0x7F) | (g > 0 ? 0x80u : 0u);
    return value;
}

void number_print(FILE* file, const num_value* value) {
    std::fputs(num_to_text(value), file);
}

int significant_bits(const num_value* value) {
    for (int limb = 3; limb >= 0; --limb) {
        if (value->limbs[limb] == 0) continue;
        int bits = 0;
        for (uint32_t v = value->limbs[limb]; v != 0; v >>= 1)
            ++bits;
        return limb * 16 + bits;
    }
    return 0;
}

void number_fit_declared(java_value_cell* cell) {
    if ((cell->flags & VALUE_CELL_FIT) == 0 || cell->number == nullptr) return;
    cell->number = num_fit(cell->number, cell->size, 0, cell->line, (cell->flags & VALUE_CELL_UNSIGNED) != 0);
}

const char* java_int_text(const java_value_cell& cell) {
    const num_value* min = num_signed_min(cell.size);
    const num_value* max = num_signed_max(cell.size);
    if (min != nullptr && num_equal(cell.number, min)) {
        if (const char* name = c_limit_name(C_LIMIT_MIN, cell.size)) return name;
    }
    if (max != nullptr && num_equal(cell.number, max)) {
        if (const char* name = c_limit_name(C_LIMIT_MAX, cell.size)) return name;
    }
    return keep(std::string(num_to_text(cell.number)) + (cell.size > 4 ? "L" : ""));
}

void java_int_text(FILE* file, const num_value* value) {
    number_print(file, value);
}

const char* c_limit_name(int limit, int size) {
    if (limit < 0 || limit > C_LIMIT_UNSIGNED_MAX) return nullptr;
    const target_sizes& target = running_target();
    const int sizes[4] = {target.short_size, target.int_size, target.long_size, target.long_long_size};
    for (int column = 0; column < 4; ++column)
        if (size == sizes[column]) return limit_names[limit][column];
    return nullptr;
}

const char* c_limit_text(int kind, int size) {
    const target_sizes& target = running_target();
    const char* suffix = text_or_empty(target.llong_suffix);
    const char* unsigned_suffix = text_or_empty(target.ullong_suffix);
    const num_value* limit = limit_value(kind, size);
    if (limit == nullptr) return nullptr;
    std::string text;
    switch (kind) {
    case C_LIMIT_MIN:
        text = std::string("(") + num_to_text(num_plus_tmp(limit, 1)) + suffix + "-1" + suffix + ")";
        break;
    case C_LIMIT_MAX:
        text = std::string(num_to_text(limit)) + suffix;
        break;
    case C_LIMIT_UNSIGNED_MIN:
        text = std::string("0") + unsigned_suffix;
        break;
    default:
        text = std::string(num_to_text(limit)) + unsigned_suffix;
        break;
    }
    return keep(text);
}

const char* c_literal_suffix(const num_value* value, int size, bool is_unsigned) {
    const target_sizes& target = running_target();
    const num_value* signed_max = num_signed_max(size);
    bool above_signed = signed_max != nullptr && num_compare(value, signed_max) > 0;
    if (size > target.long_size && size <= target.long_long_size && target.llong_suffix != nullptr &&
        target.llong_suffix[0] != '\0')
        return is_unsigned || above_signed ? text_or_empty(target.ullong_suffix) : target.llong_suffix;
    if (size > target.int_size) return is_unsigned || above_signed ? "UL" : "L";
    return is_unsigned || above_signed ? "U" : "";
}

const char* c_limit_of(const num_value* value, int size) {
    const target_sizes& target = running_target();
    int class_size = size <= target.int_size ? target.short_size
                     : size <= target.long_size ? target.long_size
                                                : target.long_long_size;
    for (int s = class_size; s > 0 && s <= target.long_long_size; s *= 2) {
        for (int kind : {C_LIMIT_MIN, C_LIMIT_MAX, C_LIMIT_UNSIGNED_MAX}) {
            const num_value* limit = limit_value(kind, s);
            if (limit != nullptr && num_equal(value, limit)) {
                if (const char* name = c_limit_name(kind, s)) return name;
            }
        }
    }
    return nullptr;
}

const char* c_integer_literal(const num_value* value, int size, bool is_unsigned, bool fit, int32_t line) {
    num_value copy = *value;
    const num_value* v = fit ? num_fit_tmp(&copy, size, 0, line, is_unsigned) : value;
    if (const char* name = c_limit_of(v, size)) return name;
    return keep(std::string(num_to_text(v)) + c_literal_suffix(v, size, is_unsigned));
}

void sb_printf_list(string_builder* builder, const char* format, va_list args) {
    // The text is formatted into a buffer that doubles until the whole text fits; a text of
    // any length is appended whole.
    char local[128];
    std::vector<char> heap;
    char* buffer = local;
    size_t size = sizeof local;
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int length = std::vsnprintf(buffer, size, format, copy);
        va_end(copy);
        if (length < 0) return;
        if (size_t(length) <= size - 2) {
            sb_append_n(builder, buffer, size_t(length));
            return;
        }
        size *= 2;
        heap.assign(size, '\0');
        buffer = heap.data();
    }
}

void sb_printf(string_builder* builder, const char* format, ...) {
    va_list args;
    va_start(args, format);
    sb_printf_list(builder, format, args);
    va_end(args);
}

text_segment* arena_text_segments(const string_builder* builder, size_t start) {
    std::vector<std::pair<const char*, size_t>> pieces;
    sb_visit_pieces(builder, start, collect_piece, &pieces);
    text_segment* first = nullptr;
    text_segment** tail = &first;
    for (const auto& piece : pieces) {
        auto* segment = reinterpret_cast<text_segment*>(arena_alloc(&compiler_string_arena, sizeof(text_segment)));
        *segment = text_segment{nullptr, piece.first, piece.second};
        *tail = segment;
        tail = &segment->next;
    }
    return first;
}

void* list_last_value(const list_cell* list) {
    if (list == nullptr) return nullptr;
    for (int guard = 0; list->next != nullptr && guard < 100000000; ++guard)
        list = list->next;
    return list->item;
}

void wbtree_rebalance(wb_tree_node** root, int64_t (*weight)(const wb_tree_node* node)) {
    rebalance(root, weight != nullptr ? weight : node_weight, 0);
}

void tree_rebalance_default(wb_tree_node** root) {
    wbtree_rebalance(root, nullptr);
}

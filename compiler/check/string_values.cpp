// Character-string values in their five notations turned into the shapes the checks
// need (code points, 8-bit text, UTF-8, lengths), their comparison, the text of
// characters in messages, and the alphabet questions about string types.
#include "compiler/check/string_values.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/range_list.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/parse/utf8_decoding.h"

namespace {

// Mark of a value whose characters are being gathered into a character list.
constexpr int8_t MARK_CONVERTING = 2;

uint32_t code_of(const string_char& c) {
    return uint32_t(c.group) << 24 | uint32_t(c.plane) << 16 | uint32_t(c.row) << 8 | c.cell;
}

const char* name_text(const name_atom* name) {
    return name != nullptr ? name->text : "";
}

// The characters of a piece chain: plain bytes one each, UTF-8 decoded (a byte that
// starts no well-formed character stands for itself).
void append_piece_codes(const string_pieces* pieces, std::vector<uint32_t>& out) {
    for (const string_pieces* cell = pieces; cell != nullptr; cell = cell->next) {
        if (cell->piece == nullptr || cell->piece->length <= 0) continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(piece_bytes(cell->piece));
        const unsigned char* end = p + (cell->piece->length - 1);
        while (p < end) {
            string_char c{};
            if (cell->utf8 != 0 && utf8_decode_char(&p, end, &c)) {
                out.push_back(code_of(c));
            } else {
                out.push_back(*p++);
            }
        }
    }
}

void append_codes(string_value* payload, std::vector<uint32_t>& out);

// The value a list item refers to, followed through its references: none after "A0003E"
// (a value on the way is being converted) or "A0385E" (a reference to nothing).
value_node* item_value(value_node* item) {
    value_node* v = item;
    for (int guard = 0; v != nullptr && v->name != nullptr; ++guard) {
        if (v->mark2 == MARK_CONVERTING || guard > 100000) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, name_text(v->name));
            return nullptr;
        }
        value_node* target = v->payload[0].value;
        if (target == nullptr || (v->flags & VALUE_FLAG_UNDEFINED) != 0) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0385E, name_text(v->name));
            return nullptr;
        }
        if (target->name == nullptr) {
            // The defining value itself: converted under the mark of the name that led
            // to it, so that a list that comes back to it is found.
            return v;
        }
        v = target;
    }
    return v;
}

// The characters of one list item that is a value.
void append_value_item(value_node* item, std::vector<uint32_t>& out) {
    value_node* named = item_value(item);
    if (named == nullptr) return;
    value_node* value = named->name != nullptr ? named->payload[0].value : named;
    if (value == nullptr || value->payload[0].string == nullptr) return;
    const int8_t saved = named->mark2;
    named->mark2 = MARK_CONVERTING;
    append_codes(value->payload[0].string, out);
    named->mark2 = saved;
}

void append_codes(string_value* payload, std::vector<uint32_t>& out) {
    if (payload == nullptr) return;
    switch (payload->kind) {
    case STRING_VALUE_PIECES:
        append_piece_codes(payload->first.pieces, out);
        break;
    case STRING_VALUE_CHARS:
        if (payload->first.chars != nullptr) {
            const string_char* c = string_chars_begin(payload->first.chars);
            for (int32_t i = 0; i < payload->first.chars->count; ++i)
                out.push_back(code_of(c[i]));
        }
        break;
    case STRING_VALUE_LIST:
        for (string_list_cell* cell = payload->first.items; cell != nullptr; cell = cell->next) {
            if (cell->kind == STRING_ITEM_TEXT)
                append_piece_codes(static_cast<string_pieces*>(cell->item), out);
            else
                append_value_item(static_cast<value_node*>(cell->item), out);
        }
        break;
    case STRING_VALUE_QUADRUPLE:
        out.push_back(code_of(payload->first.quadruple));
        break;
    case STRING_VALUE_TUPLE:
        out.push_back(uint32_t(payload->first.tuple[0]) * 16 + payload->first.tuple[1]);
        break;
    default:
        break;
    }
}

std::vector<uint32_t> codes_of(string_value* payload) {
    std::vector<uint32_t> codes;
    append_codes(payload, codes);
    return codes;
}

} // namespace

string_chars* string_value_codepoints(string_value* payload) {
    const std::vector<uint32_t> codes = codes_of(payload);
    string_chars* chars = new_string_chars(uint32_t(codes.size()));
    if (chars == nullptr) return nullptr;
    string_char* c = string_chars_begin(chars);
    for (size_t i = 0; i < codes.size(); ++i)
        c[i] = string_char{uint8_t(codes[i] >> 24), uint8_t(codes[i] >> 16), uint8_t(codes[i] >> 8),
                           uint8_t(codes[i])};
    return chars;
}

void string_value_chars(string_value* payload, uint32_t** codes, int32_t* count) {
    const std::vector<uint32_t> all = codes_of(payload);
    *count = int32_t(all.size());
    *codes = reinterpret_cast<uint32_t*>(arena_alloc(&compiler_string_arena, (all.size() + 1) * sizeof(uint32_t)));
    if (!all.empty()) std::memcpy(*codes, all.data(), all.size() * sizeof(uint32_t));
}

int32_t string_value_length(string_value* payload) {
    if (payload == nullptr) return 0;
    switch (payload->kind) {
    case STRING_VALUE_PIECES:
        return int32_t(string_pieces_length(payload->first.pieces, true));
    case STRING_VALUE_CHARS:
        return payload->first.chars != nullptr ? payload->first.chars->count : 0;
    case STRING_VALUE_QUADRUPLE:
    case STRING_VALUE_TUPLE:
        return 1;
    default:
        return int32_t(codes_of(payload).size());
    }
}

char* string_value_to_cstring(string_value* payload, bool* allocated, uint32_t* row_prefix, const char* name,
                              bool wide_rows) {
    *row_prefix = 0;
    *allocated = false;
    if (payload == nullptr) return nullptr;
    if (payload->kind == STRING_VALUE_PIECES) {
        int joined = 0;
        char* text = join_string_pieces(payload->first.pieces, &joined);
        *allocated = joined != 0;
        return text;
    }
    if (payload->kind == STRING_VALUE_QUADRUPLE) {
        const string_char& q = payload->first.quadruple;
        if (!wide_rows && name != nullptr) report_error(ERROR_PLAIN, 0, checker.line, msg::A0138E, name);
        *row_prefix = code_of(q) & 0xFFFFFF00u;
        char* text = static_cast<char*>(getmem(2));
        text[0] = char(q.cell);
        *allocated = true;
        return text;
    }
    if (payload->kind == STRING_VALUE_LIST && name != nullptr && wide_rows) {
        // The value items of a list must all lie in one row.
        bool have_row = false;
        uint32_t row = 0;
        for (string_list_cell* cell = payload->first.items; cell != nullptr; cell = cell->next) {
            if (cell->kind != STRING_ITEM_VALUE) continue;
            value_node* named = item_value(static_cast<value_node*>(cell->item));
            if (named == nullptr) continue;
            value_node* value = named->name != nullptr ? named->payload[0].value : named;
            if (value == nullptr) continue;
            for (uint32_t c : codes_of(value->payload[0].string)) {
                if (!have_row) {
                    row = c & 0xFFFFFF00u;
                    have_row = true;
                } else if ((c & 0xFFFFFF00u) != row) {
                    report_error(ERROR_PLAIN, 0, checker.line, msg::C0143E, name);
                    cell = nullptr;
                    break;
                }
            }
            if (cell == nullptr) break;
        }
    }
    const std::vector<uint32_t> codes = codes_of(payload);
    char* text = static_cast<char*>(getmem(uint32_t(codes.size() + 1)));
    *allocated = true;
    const uint32_t row = wide_rows && !codes.empty() ? codes[0] & 0xFFFFFF00u : 0;
    bool reported = false;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!reported && ((codes[i] & 0xFFFFFF00u) != row || codes[i] == 0)) {
            if (name != nullptr)
                report_error(ERROR_PLAIN, 0, checker.line, msg::C0812E, name);
            else
                report_error(ERROR_PLAIN, 0, checker.line, msg::C0813E);
            reported = true;
        }
        text[i] = char(codes[i] & 0xFF);
    }
    *row_prefix = row;
    return text;
}

string_piece* string_value_bytes(string_value* payload) {
    if (payload == nullptr || payload->kind == STRING_VALUE_QUADRUPLE) return nullptr;
    const std::vector<uint32_t> codes = codes_of(payload);
    std::string bytes;
    bool reported = false;
    for (uint32_t c : codes) {
        if (c > 0xFF && payload->kind != STRING_VALUE_PIECES && !reported) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0813E);
            reported = true;
        }
        bytes += char(c & 0xFF);
    }
    if (payload->kind == STRING_VALUE_PIECES) {
        int joined = 0;
        char* text = join_string_pieces(payload->first.pieces, &joined);
        string_piece* piece = new_string_piece(text, string_pieces_bytes(payload->first.pieces));
        if (joined != 0) freemem(text);
        return piece;
    }
    return new_string_piece(bytes.data(), bytes.size());
}

bool string_values_equal(string_value* a, string_value* b) {
    if (a == nullptr || b == nullptr) return a == b;
    auto one_of = [](string_value* v) { return v->kind == STRING_VALUE_PIECES || v->kind == STRING_VALUE_LIST; };
    if (a->kind == b->kind) {
        switch (a->kind) {
        case STRING_VALUE_PIECES: {
            const string_pieces* x = a->first.pieces;
            const string_pieces* y = b->first.pieces;
            for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
                if (x->piece == nullptr || y->piece == nullptr) {
                    if (x->piece != y->piece) return false;
                    continue;
                }
                if (x->piece->length != y->piece->length ||
                    std::memcmp(piece_bytes(x->piece), piece_bytes(y->piece), size_t(x->piece->length)) != 0)
                    return false;
            }
            return x == nullptr && y == nullptr;
        }
        case STRING_VALUE_QUADRUPLE:
            return code_of(a->first.quadruple) == code_of(b->first.quadruple);
        case STRING_VALUE_TUPLE:
            return a->first.tuple[0] == b->first.tuple[0] && a->first.tuple[1] == b->first.tuple[1];
        default:
            return codes_of(a) == codes_of(b);
        }
    }
    // A Tuple against a text of exactly that one character.
    if (a->kind == STRING_VALUE_TUPLE || b->kind == STRING_VALUE_TUPLE) {
        string_value* tuple = a->kind == STRING_VALUE_TUPLE ? a : b;
        string_value* other = tuple == a ? b : a;
        if (!one_of(other)) return false;
        return codes_of(other) == codes_of(tuple);
    }
    if (one_of(a) && one_of(b)) return codes_of(a) == codes_of(b);
    return false;
}

int32_t utf8_length_of(uint32_t c) {
    return c <= 0x7F ? 1 : c <= 0x7FF ? 2 : c <= 0xFFFF ? 3 : c <= 0x1FFFFF ? 4 : c <= 0x3FFFFFF ? 5 : 6;
}

string_piece* utf8_from_char(uint32_t c, int32_t length) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c >= 0x80000000u) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0044E);
        return nullptr;
    }
    if (length < 1 || length > 6) length = utf8_length_of(c);
    static const unsigned char lead[7] = {0, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    char bytes[6];
    uint32_t rest = c;
    for (int32_t i = length - 1; i > 0; --i) {
        bytes[i] = char(0x80 | (rest & 0x3F));
        rest >>= 6;
    }
    bytes[0] = char(lead[length] | rest);
    return new_string_piece(bytes, size_t(length));
}

namespace {

// The UTF-8 bytes of characters (a character that has none is left out after C0044E).
std::string utf8_bytes_of(const std::vector<uint32_t>& codes) {
    std::string bytes;
    for (uint32_t c : codes) {
        string_piece* piece = utf8_from_char(c, 0);
        if (piece == nullptr) continue;
        if (piece->length > 1) bytes.append(piece_bytes(piece), size_t(piece->length - 1));
        freemem(piece);
    }
    return bytes;
}

// A chain of one UTF-8 piece holding the bytes.
string_pieces* utf8_piece_chain(const std::string& bytes) {
    string_pieces* cell = new_record<string_pieces>();
    cell->piece = new_string_piece(bytes.data(), bytes.size());
    cell->utf8 = 1;
    return cell;
}

void flatten_value(string_value* payload, int depth);

// A character list: each item that names a value is replaced by the value it names (a
// Quadruple or Tuple value copied, any other value flattened in place under the
// conversion mark, so that a list that comes back to itself is reported).
void flatten_list(string_value* payload, int depth) {
    for (string_list_cell* cell = payload->first.items; cell != nullptr; cell = cell->next) {
        if (cell->kind != STRING_ITEM_VALUE) continue;
        value_node* named = item_value(static_cast<value_node*>(cell->item));
        if (named == nullptr) continue;
        value_node* value = named->name != nullptr ? named->payload[0].value : named;
        if (value == nullptr || value->payload[0].string == nullptr) continue;
        string_value* text = value->payload[0].string;
        if (text->kind == STRING_VALUE_QUADRUPLE || text->kind == STRING_VALUE_TUPLE) {
            value_node* copy = new_record<value_node>();
            *copy = *value;
            copy->name = nullptr;
            string_value* text_copy = new_record<string_value>();
            *text_copy = *text;
            copy->payload[0].string = text_copy;
            cell->item = copy;
            continue;
        }
        const int8_t saved = named->mark2;
        named->mark2 = MARK_CONVERTING;
        flatten_value(text, depth + 1);
        named->mark2 = saved;
        cell->item = value;
    }
}

void flatten_value(string_value* payload, int depth) {
    if (payload == nullptr || depth > 1000) return;
    switch (payload->kind) {
    case STRING_VALUE_CHARS:
        payload->first.pieces = utf8_piece_chain(utf8_bytes_of(codes_of(payload)));
        payload->kind = STRING_VALUE_PIECES;
        break;
    case STRING_VALUE_QUADRUPLE: {
        string_piece* piece = utf8_from_char(code_of(payload->first.quadruple), 0);
        if (piece == nullptr) return;
        string_pieces* cell = new_record<string_pieces>();
        cell->piece = piece;
        cell->utf8 = 1;
        payload->first.pieces = cell;
        payload->kind = STRING_VALUE_PIECES;
        break;
    }
    case STRING_VALUE_LIST:
        flatten_list(payload, depth);
        break;
    default:
        break;
    }
}

} // namespace

void string_value_flatten(string_value* payload, int32_t line) {
    const int32_t saved_line = checker.line;
    if (line > 0) checker.line = line;
    flatten_value(payload, 0);
    checker.line = saved_line;
}

std::string char_to_text(uint32_t c) {
    char text[64];
    if (c < 256) {
        if (c >= 32 && c < 127)
            std::snprintf(text, sizeof text, "%c", char(c));
        else
            std::snprintf(text, sizeof text, "{0, 0, 0, %u}", c);
    } else {
        std::snprintf(text, sizeof text, "{ %u, %u, %u, %u }", c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF,
                      c & 0xFF);
    }
    return text;
}

std::string alphabet_to_text(const range_list* ranges) {
    std::string text;
    for (const range_list* r = ranges; r != nullptr; r = r->next) {
        text += char_to_text(r->low);
        if (r->high != r->low) text += ".." + char_to_text(r->high);
    }
    return text;
}

bool check_from_allowed(type_node* type, bool has_value_range, const char* name) {
    const int32_t code = string_type_code(type);
    if (code < 0 || code == STRING_CODE_OID_IRI || code == STRING_CODE_RELATIVE_OID_IRI) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0032E, name);
        return true;
    }
    if (!has_value_range) return false;
    switch (code) {
    case STRING_CODE_UTF8:
    case STRING_CODE_NUMERIC:
    case STRING_CODE_PRINTABLE:
    case STRING_CODE_IA5:
    case STRING_CODE_VISIBLE:
    case STRING_CODE_UNIVERSAL:
    case STRING_CODE_BMP:
        return false;
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0593E, name);
        return true;
    }
}

range_list* check_from_subset(type_node* child, type_node* parent, const char* child_name,
                              const char* parent_name) {
    auto alphabet_of = [](type_node* t) -> range_list* {
        if (t != nullptr && t->info != nullptr && t->info->alphabet != nullptr && t->info->alphabet->full != nullptr)
            return t->info->alphabet->full;
        return string_type_alphabet(t);
    };
    range_list* mine = alphabet_of(child);
    range_list* theirs = alphabet_of(parent);
    if (mine == nullptr) return nullptr;
    range_list* shared = theirs == nullptr ? ranges_union(mine, nullptr, false) : ranges_intersect(mine, theirs, false);
    if (shared == nullptr) {
        report_warning(0, checker.line, msg::A0584W, child_name, parent_name);
        if (child->info != nullptr && child->info->alphabet != nullptr) {
            child->info->alphabet->full = nullptr;
            child->info->alphabet->root = nullptr;
        }
    }
    return shared;
}

bool alphabet_excludes_controls(type_info* info, bool* partial, int32_t tag, uint32_t looked_for) {
    *partial = false;
    if (tag == STRING_CODE_OID_IRI || tag == STRING_CODE_RELATIVE_OID_IRI) return true;
    // The looked-for characters as a list.
    range_list* wanted = nullptr;
    if (looked_for & 1) wanted = ranges_union(wanted, ranges_union(range_new(0, 8), range_new(14, 31), true), true);
    if (looked_for & 1) wanted = ranges_union(wanted, range_single(11), true);
    if (looked_for & 1) wanted = ranges_union(wanted, range_single(12), true);
    if (looked_for & 2) wanted = ranges_union(wanted, ranges_union(range_single(9), range_single(10), true), true);
    if (looked_for & 2) wanted = ranges_union(wanted, range_single(13), true);
    if (looked_for & 4) wanted = ranges_union(wanted, range_single(32), true);
    auto holds_wanted = [wanted](const range_list* alphabet) {
        range_list* both = ranges_intersect(const_cast<range_list*>(alphabet), wanted, false);
        const bool any = both != nullptr;
        ranges_free(both);
        return any;
    };
    range_list* alphabet = nullptr;
    if (info != nullptr && info->alphabet != nullptr && info->alphabet->full != nullptr) {
        alphabet = info->alphabet->full;
    } else {
        type_node probe{};
        probe.form = FORM_STRING;
        probe.payload[0].code = uint16_t(tag);
        alphabet = string_type_alphabet(&probe);
    }
    if (alphabet == nullptr) {
        ranges_free(wanted);
        return false;
    }
    if (!holds_wanted(alphabet)) {
        ranges_free(wanted);
        return true;
    }
    // Classifies an element: 1 may hold such characters, 2 undecided, 4 excludes them.
    struct classifier {
        range_list* wanted;
        uint32_t looked_for;
        bool holds(const std::vector<uint32_t>& codes) const {
            for (uint32_t c : codes)
                if (ranges_contain(c, wanted)) return true;
            return false;
        }
        int classify(constraint_node* e) const {
            switch (e->kind) {
            case CONSTRAINT_SINGLE_VALUE: {
                value_node* v = e->operand[0].value;
                while (v != nullptr && v->name != nullptr && v->payload[0].value != nullptr)
                    v = v->payload[0].value;
                if (v == nullptr || v->payload[0].string == nullptr) return 1;
                return holds(codes_of(v->payload[0].string)) ? 1 : 4;
            }
            case CONSTRAINT_CONTAINED_SUBTYPE: {
                type_node* t = e->operand[0].type;
                if (t == nullptr || t->info == nullptr || string_type_code(t) < 0) return 1;
                bool inner_partial = false;
                if (alphabet_excludes_controls(t->info, &inner_partial, string_type_code(t), looked_for)) return 4;
                return inner_partial ? 2 : 1;
            }
            case CONSTRAINT_SIZE:
                return 1;
            case CONSTRAINT_FROM:
                // The alphabet a FROM element computed is kept by the element check;
                // until it can be read here the element's effect counts as undecided.
                return 2;
            case CONSTRAINT_UNION: {
                int result = 4;
                for (constraint_node* m = e->operand[0].element; m != nullptr; m = m->next) {
                    const int c = classify(m);
                    if (c == 1) return 1;
                    if (c == 2) result = 2;
                }
                return result;
            }
            case CONSTRAINT_INTERSECTION:
                for (constraint_node* m = e->operand[0].element; m != nullptr; m = m->next)
                    if (classify(m) == 4) return 4;
                return 1;
            case CONSTRAINT_PARENTHESISED:
                return e->operand[0].element != nullptr ? classify(e->operand[0].element) : 2;
            default:
                return 2;
            }
        }
    };
    const classifier c{wanted, looked_for};
    bool undecided = false;
    bool excluded = false;
    for (constraint_node* e = info != nullptr ? info->constraints : nullptr; e != nullptr && !excluded; e = e->next) {
        const int k = c.classify(e);
        if (k == 4) excluded = true;
        if (k == 2) undecided = true;
    }
    ranges_free(wanted);
    if (!excluded && undecided) *partial = true;
    return excluded;
}

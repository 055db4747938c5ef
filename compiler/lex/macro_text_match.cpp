// The token recognizer of MACRO notation literals and the matcher that the MACRO
// instance parser uses at the current token (see macro_text_match.h).
#include "compiler/lex/macro_text_match.h"

#include <map>
#include <memory>

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_codes.h"

namespace {

// The trie while it is built: one node per prefix, children by character.
struct build_node {
    uint16_t value = 0;
    std::map<uint8_t, std::unique_ptr<build_node>> children;
};

// Lays the group of `node` out at `start` (its end node, then its children in order),
// then the children's groups after everything laid out so far.
void lay_out(const build_node& node, size_t start, std::vector<macro_trie_node>& nodes) {
    nodes[start] = {0, uint8_t(node.children.empty() ? 1 : 0), node.value};
    size_t slot = start + 1;
    for (const auto& [character, child] : node.children) {
        size_t group = nodes.size();
        if (group + 1 + child->children.size() > size_t(MACRO_RECOGNIZER_NODE_LIMIT))
            report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0111S);
        nodes.resize(group + 1 + child->children.size());
        nodes[slot] = {character, 0, uint16_t(group)};
        lay_out(*child, group, nodes);
        ++slot;
    }
    if (slot > start + 1) nodes[slot - 1].last = 1;
}

} // namespace

macro_literal_table* build_token_recognizer(const std::vector<const char*>& texts,
                                            const std::vector<uint16_t>& values) {
    build_node root;
    size_t count = 1;
    for (size_t i = 0; i < texts.size() && i < values.size(); ++i) {
        const char* text = texts[i];
        bool spellable = text != nullptr && *text != '\0';
        for (const char* c = text; spellable && *c != '\0'; ++c)
            spellable = static_cast<unsigned char>(*c) >= 1 && static_cast<unsigned char>(*c) <= 126;
        if (!spellable) continue;
        build_node* node = &root;
        for (const char* c = text; *c != '\0'; ++c) {
            std::unique_ptr<build_node>& child = node->children[static_cast<uint8_t>(*c)];
            if (!child) {
                child = std::make_unique<build_node>();
                count += 2; // its node in the parent's group and its own end node
                if (count > size_t(MACRO_RECOGNIZER_NODE_LIMIT))
                    report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0111S);
            }
            node = child.get();
        }
        if (node->value == 0) node->value = values[i];
    }
    auto table = std::make_unique<macro_literal_table>();
    table->nodes.resize(1 + root.children.size());
    lay_out(root, 0, table->nodes);
    return table.release();
}

int recognize_token(const macro_literal_table* table, const char** cursor, const char* end) {
    if (table == nullptr || table->nodes.empty()) return 0;
    const std::vector<macro_trie_node>& nodes = table->nodes;
    size_t group = 0;
    const char* at = *cursor;
    int best = 0;
    const char* best_end = at;
    for (;;) {
        if (nodes[group].value != 0 && at != *cursor) {
            best = nodes[group].value;
            best_end = at;
        }
        if (at >= end || nodes[group].last) break;
        auto wanted = static_cast<uint8_t>(*at);
        size_t next = 0;
        for (size_t i = group + 1; i < nodes.size(); ++i) {
            if (nodes[i].character == wanted) {
                next = nodes[i].value;
                break;
            }
            if (nodes[i].last || nodes[i].character > wanted) break;
        }
        if (next == 0 || next >= nodes.size()) break;
        group = next;
        ++at;
    }
    if (best != 0) *cursor = best_end;
    return best;
}

int macro_token_class(int32_t code) {
    switch (code) {
    case TK_TYPEREFERENCE:
        return 1;
    case TK_VALUEREFERENCE:
        return 2;
    case TK_BSTRING:
    case TK_HSTRING:
        return 3;
    case TK_CSTRING:
        return 4;
    case TK_NUMBER:
        return 5;
    case TK_BOOLEAN: case TK_INTEGER: case TK_BIT: case TK_OCTET: case TK_SEQUENCE: case TK_SET:
    case TK_CHOICE: case TK_ANY: case TK_EXTERNAL: case TK_OBJECT: case TK_ENUMERATED: case TK_REAL:
    case TK_RELATIVE_OID: case TK_CHARACTER: case TK_EMBEDDED: case TK_INSTANCE: case TK_GeneralizedTime:
    case TK_GeneralString: case TK_GraphicString: case TK_IA5String: case TK_ISO646String: case TK_NumericString:
    case TK_ObjectDescriptor: case TK_PrintableString: case TK_T61String: case TK_TeletexString:
    case TK_UniversalString: case TK_UTCTime: case TK_VideotexString: case TK_VisibleString: case TK_BMPString:
    case TK_UTF8String: case TK_DATE: case TK_DATE_TIME: case TK_DURATION: case TK_TIME: case TK_TIME_OF_DAY:
    case TK_OID_IRI: case TK_RELATIVE_OID_IRI:
        return 6;
    case TK_LBRACKET:
        return 7;
    case TK_LESS:
        return 8;
    case TK_HYPHEN:
        return 9;
    case TK_LBRACE:
        return 10;
    case TK_NULL:
        return 11;
    case TK_TRUE: case TK_FALSE: case TK_PLUS_INFINITY: case TK_MINUS_INFINITY: case TK_NOT_A_NUMBER:
    case TK_REALNUMBER:
        return 12;
    default:
        return 0;
    }
}

macro_text_match macro_match_text(const macro_literal_table* table) {
    macro_text_match match{0, macro_token_class(current_token.code), 0, false};
    if (current_token.code == TK_EOF || current_token.in_directive || lex.line == nullptr) return match;
    int32_t start = lex.token_start;
    int32_t token_end = current_char_offset();
    if (start < 0 || start >= lex.line_length || token_end > lex.line_length) return match;
    const char* cursor = lex.line + start;
    int literal = recognize_token(table, &cursor, lex.line + lex.line_length);
    int32_t end = int32_t(cursor - lex.line);
    if (literal == 0 || end < token_end) return match;
    match.literal = literal;
    match.literal_end = end;
    match.beyond_token = end > token_end;
    return match;
}

void macro_consume_literal(const macro_text_match& match) {
    if (match.beyond_token && match.literal_end <= lex.line_length && !lex.at_end) {
        lex.read_pos = match.literal_end;
        current_token.current_char = next_char();
    }
    next_token();
}

// The E-XER decoder's XML reader (see exer_reader.h).
#include "runtime/codecs/xer/exer_reader.h"

#include <algorithm>
#include <cstring>

#include "runtime/codecs/xer/exer_names.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world.h"

namespace {

constexpr const char* XML_NAMESPACE = "http://www.w3.org/XML/1998/namespace";
// Replacement text allowed per document: this multiple of the input read so far, at least
// the floor.
constexpr size_t EXPANSION_FACTOR = 64;
constexpr size_t EXPANSION_FLOOR = 1u << 20;

bool is_space(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
bool is_name_byte(int b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '.' ||
           b == '-' || b == '_' || b == ':' || b >= 0x80;
}

exer_level& cur(exer_reader* r) { return r->levels.back(); }

// Takes the next block from the provider into the document; false at the end of input.
bool refill(exer_reader* r) {
    if (r->input_done || !r->input.next)
        return false;
    size_t length = 0;
    const char* block = r->input.next(r->input.user, &length);
    if (!block) {
        r->input_done = true;
        return false;
    }
    r->main.append(block, length);
    return true;
}

void update_position(exer_reader* r) {
    const exer_level& l = cur(r);
    r->position.line = int32_t(l.line);
    r->position.column = int32_t(l.column);
}

// Leaves an entity's replacement text at its end, checking that it was well-formed.
void end_entity(exer_reader* r) {
    exer_level ending = cur(r);
    if (r->depth != ending.depth)
        exer_error(r, EXER_ROW_ENTITY_NOT_WELL_FORMED);
    r->levels.pop_back();
    if ((r->in_markup || r->in_cdata) && !cur(r).in_markup)
        exer_error(r, EXER_ROW_ENTITY_NOT_WELL_FORMED);
}

// The next byte of the input with line counting, or -1 at the end of the current input.
// The document bytes consumed so far: the document level's position less the bytes to read
// again (inside entity text, up to the end of the outermost reference).
size_t main_offset(const exer_reader* r) {
    size_t pos = r->levels[0].pos;
    if (r->levels.size() == 1 && r->pushback.size() <= pos)
        pos -= r->pushback.size();
    return pos;
}

int read_byte(exer_reader* r) {
    if (!r->pushback.empty()) {
        int b = static_cast<unsigned char>(r->pushback.back());
        r->pushback.pop_back();
        exer_level& l = cur(r);
        r->byte_line = l.line;
        r->byte_column = l.column;
        if (b == '\n') {
            ++l.line;
            l.column = 1;
        } else {
            ++l.column;
        }
        return b;
    }
    for (;;) {
        exer_level& l = cur(r);
        if (l.pos >= l.text->size()) {
            if (l.source == exer_level::MAIN) {
                if (refill(r))
                    continue;
                return -1;
            }
            if (l.source == exer_level::ENTITY) {
                end_entity(r);
                continue;
            }
            return -1;
        }
        int b = static_cast<unsigned char>((*l.text)[l.pos++]);
        if (b == '\n' && l.cr) {
            l.cr = false;
            continue;
        }
        l.cr = false;
        if (b == '\r' && !l.keep_cr) {
            l.cr = true;
            b = '\n';
        }
        r->byte_line = l.line;
        r->byte_column = l.column;
        if (b == '\n') {
            ++l.line;
            l.column = 1;
        } else {
            ++l.column;
        }
        return b;
    }
}

// Puts a byte back: the next read_byte returns it again.
void unread_byte(exer_reader* r, int b) {
    if (b < 0)
        return;
    exer_level& l = cur(r);
    // A line end's column cannot be told from here; the next read counts the line again.
    if (b == '\n') {
        if (l.line > 1)
            --l.line;
    } else if (l.column > 1) {
        --l.column;
    }
    r->pushback.push_back(char(b));
}

int read_required(exer_reader* r) {
    int b = read_byte(r);
    if (b < 0)
        exer_error(r, EXER_ROW_END_OF_INPUT);
    return b;
}

int skip_space(exer_reader* r) {
    int b;
    do
        b = read_required(r);
    while (is_space(b));
    return b;
}

// Reads name bytes; the first other byte is pushed back. An empty name raises 246.
exer_qname read_qname(exer_reader* r) {
    exer_qname q;
    q.line = cur(r).line;
    q.column = cur(r).column;
    int b;
    while ((b = read_required(r)), is_name_byte(b)) {
        if (b == ':' && q.prefix_length < 0)
            q.prefix_length = int32_t(q.text.size());
        q.text.push_back(char(b));
    }
    unread_byte(r, b);
    if (q.text.empty())
        exer_error(r, EXER_ROW_NAME_EXPECTED);
    return q;
}

// Reads a keyword's bytes (a different byte raises `row`); the byte after it may not be a name
// byte. Returns the next byte that is no whitespace.
int match_keyword(exer_reader* r, const char* keyword, int32_t row) {
    for (const char* k = keyword; *k; ++k)
        if (read_required(r) != static_cast<unsigned char>(*k))
            exer_error(r, row);
    int b = read_required(r);
    if (is_name_byte(b))
        exer_error(r, row);
    return is_space(b) ? skip_space(r) : b;
}

// A surrogate code point (U+D800 to U+DFFF) is no character: a reference to one is refused
// as one above U+10FFFF is.
bool is_surrogate(uint32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

void append_utf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
        out->push_back(char(code));
    } else if (code < 0x800) {
        out->push_back(char(0xC0 | (code >> 6)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(char(0xE0 | (code >> 12)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (code >> 18)));
        out->push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    }
}

// A character reference after "&#": its code point. `zero_ok` accepts the value 0 (attribute
// values).
uint32_t read_char_ref(exer_reader* r, bool zero_ok) {
    int b = read_required(r);
    uint32_t base = 10;
    if (b == 'x') {
        base = 16;
        b = read_required(r);
    }
    if (b == ';')
        exer_error(r, EXER_ROW_CHAR_REF);
    uint32_t value = 0;
    for (; b != ';'; b = read_required(r)) {
        uint32_t digit;
        if (b >= '0' && b <= '9')
            digit = uint32_t(b - '0');
        else if (base == 16 && b >= 'a' && b <= 'f')
            digit = uint32_t(b - 'a' + 10);
        else if (base == 16 && b >= 'A' && b <= 'F')
            digit = uint32_t(b - 'A' + 10);
        else {
            exer_error_code(r, EXER_ROW_CHAR_REF_CHARACTER, b);
        }
        value = value * base + digit;
        if (value > 0x10FFFF)
            exer_error(r, EXER_ROW_CHAR_REF);
    }
    if ((value == 0 && !zero_ok) || is_surrogate(value))
        exer_error(r, EXER_ROW_CHAR_REF);
    return value;
}

int predefined_entity(std::string_view name) {
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    return -1;
}

// Continues reading in a declared entity's replacement text.
void expand_entity(exer_reader* r, const exer_qname& name, bool in_attribute) {
    const exer_entity* found = nullptr;
    for (auto it = r->entities.rbegin(); it != r->entities.rend(); ++it)
        if ((*it)->name == name.text) {
            found = it->get();
            break;
        }
    if (!found)
        exer_error(r, EXER_ROW_UNKNOWN_ENTITY, name.text.c_str(), name.line, name.column);
    if (int(r->levels.size()) > EXER_MAX_LEVELS)
        exer_error(r, EXER_ROW_TOO_COMPLEX);
    r->total_expanded += found->text.size();
    // A document nested in another (a BASE64 open type's, or one decoded by a nested call) has
    // no floor: the expansion of all the documents that one input holds stays a multiple of it.
    size_t allowed = EXPANSION_FACTOR * r->main.size();
    if (!r->nested_document)
        allowed = std::max(EXPANSION_FLOOR, allowed);
    if (r->total_expanded > allowed)
        exer_error(r, EXER_ROW_TOO_COMPLEX);
    cur(r).in_markup = r->in_markup || r->in_cdata;
    exer_level l;
    l.source = exer_level::ENTITY;
    // Positions inside the replacement text are those of the outermost reference: from its
    // '&' to its ';' in the document.
    if (cur(r).source == exer_level::ENTITY) {
        l.ref_start = cur(r).ref_start;
        l.ref_length = cur(r).ref_length;
    } else if (r->levels.size() == 1) {
        size_t end = main_offset(r);
        size_t length = name.text.size() + 2;
        l.ref_start = uint32_t(end >= length ? end - length : 0);
        l.ref_length = uint32_t(length);
    }
    l.keep_cr = true;
    l.in_attribute = in_attribute;
    l.text = &found->text;
    l.line = found->line;
    l.column = found->column;
    l.depth = r->depth;
    r->levels.push_back(l);
}

// After '&' in content: the character of a character or predefined reference (>= 0), or -1
// when an entity was expanded.
int64_t read_reference(exer_reader* r, bool in_attribute) {
    int b = read_required(r);
    if (b == ';')
        exer_error(r, EXER_ROW_ENTITY_REF);
    if (b == '#')
        return read_char_ref(r, in_attribute);
    unread_byte(r, b);
    exer_qname name = read_qname(r);
    if (read_required(r) != ';')
        exer_error(r, EXER_ROW_ENTITY_REF);
    int c = predefined_entity(name.text);
    if (c >= 0)
        return c;
    expand_entity(r, name, in_attribute);
    return -1;
}

void skip_comment_body(exer_reader* r) {
    // After "<!--": up to "--", which must be followed by '>'.
    int previous = 0;
    for (;;) {
        int b = read_required(r);
        if (b == '-' && previous == '-')
            break;
        previous = b;
    }
    if (read_required(r) != '>')
        exer_error(r, EXER_ROW_COMMENT);
}

void skip_pi(exer_reader* r) {
    read_qname(r);
    int previous = 0;
    for (;;) {
        int b = read_required(r);
        if (b == '>' && previous == '?')
            return;
        previous = b;
    }
}

// Binds the namespace an attribute declares; true when it was a declaration.
bool ns_declare(exer_reader* r, const exer_attr& a) {
    const std::string& n = a.name.text;
    bool is_default = n == "xmlns";
    if (!is_default && !(a.name.prefix_length == 5 && n.compare(0, 5, "xmlns") == 0))
        return false;
    exer_binding bind;
    bind.depth = r->depth;
    if (!is_default) {
        bind.prefix = n.substr(6);
        int32_t row = xml_name_check(bind.prefix.data(), bind.prefix.size(), XML_NAME_NO_COLON);
        if (row != 0)
            exer_error(r, row, n.c_str(), a.name.line, a.name.column);
        if (a.value.empty())
            exer_error(r, EXER_ROW_NS_URI, a.value.c_str(), a.name.line, a.name.column);
    }
    for (const exer_binding& other : r->bindings)
        if (other.depth == r->depth && other.prefix == bind.prefix) {
            if (is_default)
                exer_error(r, EXER_ROW_DEFAULT_NS_TWICE, nullptr, a.name.line, a.name.column);
            exer_error(r, EXER_ROW_PREFIX_TWICE, bind.prefix.c_str(), a.name.line, a.name.column);
        }
    if (!a.value.empty()) {
        if (!uri_check(a.value.data(), a.value.size()))
            exer_error(r, EXER_ROW_NS_URI, a.value.c_str(), a.name.line, a.name.column);
        bind.has_ns = true;
        bind.ns = a.value;
    }
    bool xml_ns = bind.has_ns && bind.ns == XML_NAMESPACE;
    if (bind.prefix == "xml" && !xml_ns)
        exer_error(r, EXER_ROW_XML_PREFIX, bind.ns.c_str(), a.name.line, a.name.column);
    if (bind.prefix != "xml" && xml_ns)
        exer_error(r, EXER_ROW_XML_PREFIX, bind.prefix.c_str(), a.name.line, a.name.column);
    r->bindings.push_back(std::move(bind));
    return true;
}

void resolve_prefix(exer_reader* r, exer_qname* q, bool attribute) {
    std::string_view prefix = q->prefix();
    q->has_ns = false;
    q->ns.clear();
    if (q->prefix_length < 0 && attribute)
        return;
    for (auto it = r->bindings.rbegin(); it != r->bindings.rend(); ++it)
        if (it->prefix == prefix) {
            q->has_ns = it->has_ns;
            q->ns = it->ns;
            return;
        }
    if (q->prefix_length < 0)
        return;
    if (prefix == "xml") {
        q->has_ns = true;
        q->ns = XML_NAMESPACE;
        return;
    }
    exer_error(r, EXER_ROW_PREFIX_UNDEFINED, q->text.c_str(), q->line, q->column);
}

// Closes the namespace scope of the innermost element.
void close_scope(exer_reader* r) {
    while (!r->bindings.empty() && r->bindings.back().depth >= r->depth)
        r->bindings.pop_back();
    if (r->depth > 0)
        --r->depth;
}

// An attribute value after its opening quote: references resolved, literal whitespace read as
// spaces; the value ends at the quote read at the level where it began.
void read_attr_value(exer_reader* r, exer_attr* a, int quote) {
    size_t level = r->levels.size();
    for (;;) {
        int b = read_required(r);
        bool from_entity = r->levels.size() > level;
        if (b == quote && !from_entity)
            return;
        if (b == '<')
            exer_error(r, EXER_ROW_ATTRIBUTE);
        if (b == '"')
            a->flags |= EXER_ATTR_QUOTATION;
        if (b == '\'')
            a->flags |= EXER_ATTR_APOSTROPHE;
        if (b == '&') {
            a->flags |= EXER_ATTR_REFERENCE;
            int64_t c = read_reference(r, true);
            if (c >= 0)
                append_utf8(&a->value, uint32_t(c));
            continue;
        }
        a->value.push_back(is_space(b) ? ' ' : char(b));
    }
}

// After '<' in content or before the root: reads a tag into the reader's tag record (true), or
// skips a comment or processing instruction or opens a CDATA section (false).
bool read_markup(exer_reader* r) {
    r->in_markup = true;
    int b = read_required(r);
    if (b == '!') {
        b = read_required(r);
        if (b == '-') {
            if (read_required(r) != '-')
                exer_error(r, EXER_ROW_COMMENT);
            skip_comment_body(r);
        } else if (b == '[') {
            for (const char* k = "CDATA["; *k; ++k)
                if (read_required(r) != *k)
                    exer_error(r, EXER_ROW_CDATA_EXPECTED);
            r->in_cdata = true;
        } else {
            exer_error(r, EXER_ROW_TAG_SYNTAX);
        }
        r->in_markup = false;
        return false;
    }
    if (b == '?') {
        skip_pi(r);
        r->in_markup = false;
        return false;
    }
    exer_tag& tag = r->tag;
    tag.attrs.clear();
    if (b == '/') {
        if (cur(r).source == exer_level::ENTITY && r->depth <= cur(r).depth)
            exer_error(r, EXER_ROW_ENTITY_NOT_WELL_FORMED);
        tag.kind = EXER_TAG_END;
        tag.name = read_qname(r);
        if (skip_space(r) != '>')
            exer_error(r, EXER_ROW_TAG_SYNTAX);
        resolve_prefix(r, &tag.name, false);
        close_scope(r);
        r->in_markup = false;
        return true;
    }
    unread_byte(r, b);
    tag.kind = EXER_TAG_START;
    ++r->depth;
    tag.name = read_qname(r);
    for (;;) {
        b = read_required(r);
        bool spaced = is_space(b);
        if (spaced)
            b = skip_space(r);
        if (b == '/') {
            if (read_required(r) != '>')
                exer_error(r, EXER_ROW_TAG_SYNTAX);
            tag.kind = EXER_TAG_EMPTY;
            break;
        }
        if (b == '>')
            break;
        if (!spaced)
            exer_error(r, EXER_ROW_ATTRIBUTE);
        unread_byte(r, b);
        exer_attr a;
        // Where the attribute stands in the document: inside entity text, the outermost
        // reference.
        const bool in_entity = r->levels.size() > 1 && r->levels[1].source == exer_level::ENTITY;
        if (in_entity) {
            a.flags |= EXER_ATTR_IN_ENTITY;
            a.offset = r->levels[1].ref_start;
            a.length = r->levels[1].ref_length;
        } else {
            a.offset = uint32_t(main_offset(r));
        }
        a.name = read_qname(r);
        if (skip_space(r) != '=')
            exer_error(r, EXER_ROW_ATTRIBUTE_EQUAL);
        int quote = skip_space(r);
        if (quote != '"' && quote != '\'')
            exer_error(r, EXER_ROW_ATTRIBUTE);
        read_attr_value(r, &a, quote);
        if (!in_entity)
            a.length = uint32_t(main_offset(r) - a.offset);
        if (quote == '\'')
            a.flags |= EXER_ATTR_APOSTROPHES;
        if (!ns_declare(r, a))
            tag.attrs.push_back(std::move(a));
    }
    resolve_prefix(r, &tag.name, false);
    for (exer_attr& a : tag.attrs)
        resolve_prefix(r, &a.name, true);
    if (tag.kind == EXER_TAG_EMPTY)
        r->pending_close = true;
    r->in_markup = false;
    return true;
}

// Reads the rest of a UTF-8 sequence whose lead byte is `b` into the token; a sequence that is
// not well-formed UTF-8 is refused.
void read_utf8(exer_reader* r, int b, exer_token* t) {
    unsigned char sequence[4];
    sequence[0] = static_cast<unsigned char>(b);
    uint32_t count = utf8_lead_octets(sequence[0]);
    if (count < 2)
        exer_error(r, EXER_ROW_BAD_UTF8);
    for (uint32_t i = 1; i < count; ++i) {
        int c = read_required(r);
        if (c < 0x80 || c > 0xBF)
            exer_error(r, EXER_ROW_BAD_UTF8);
        sequence[i] = static_cast<unsigned char>(c);
    }
    uint32_t code = 0;
    if (utf8_sequence_decode(sequence, count, &code) != count)
        exer_error(r, EXER_ROW_BAD_UTF8);
    std::memcpy(t->bytes, sequence, count);
    t->length = uint8_t(count);
    t->code = code;
}

void set_char(exer_token* t, uint32_t code) {
    std::string bytes;
    append_utf8(&bytes, code);
    t->kind = EXER_TOKEN_CHAR;
    t->code = code;
    t->length = uint8_t(bytes.size());
    std::memcpy(t->bytes, bytes.data(), bytes.size());
}

// Reads bytes up to the quote into `out` (DOCTYPE literals).
void skip_literal(exer_reader* r, int quote) {
    while (read_required(r) != quote) {
    }
}

// An entity value after its quote: character references replaced, all else as written.
void read_entity_value(exer_reader* r, std::string* out, int quote) {
    for (;;) {
        int b = read_required(r);
        if (b == quote)
            return;
        if (b == '&') {
            int c = read_required(r);
            if (c == '#') {
                // An empty reference and the value 0 stand for the character 0 here.
                int d = read_required(r);
                uint32_t base = 10, value = 0;
                if (d == 'x') {
                    base = 16;
                    d = read_required(r);
                }
                for (; d != ';'; d = read_required(r)) {
                    uint32_t digit;
                    if (d >= '0' && d <= '9')
                        digit = uint32_t(d - '0');
                    else if (base == 16 && d >= 'a' && d <= 'f')
                        digit = uint32_t(d - 'a' + 10);
                    else if (base == 16 && d >= 'A' && d <= 'F')
                        digit = uint32_t(d - 'A' + 10);
                    else {
                        exer_error_code(r, EXER_ROW_CHAR_REF_CHARACTER, d);
                    }
                    value = value * base + digit;
                    if (value > 0x10FFFF)
                        exer_error(r, EXER_ROW_CHAR_REF);
                }
                if (is_surrogate(value))
                    exer_error(r, EXER_ROW_CHAR_REF);
                append_utf8(out, value);
                continue;
            }
            out->push_back('&');
            unread_byte(r, c);
            continue;
        }
        out->push_back(char(b));
    }
}

void read_entity_decl(exer_reader* r) {
    int b = match_keyword(r, "TITY", EXER_ROW_DTD);
    if (b == '%')
        exer_error(r, EXER_ROW_ENTITY_UNSUPPORTED);
    unread_byte(r, b);
    auto entity = std::make_unique<exer_entity>();
    exer_qname name = read_qname(r);
    entity->name = name.text;
    int32_t row = xml_name_check(name.text.data(), name.text.size(), XML_NAME_NO_COLON);
    if (row != 0)
        exer_error(r, row, name.text.c_str(), name.line, name.column);
    b = read_required(r);
    if (!is_space(b))
        exer_error(r, EXER_ROW_ENTITY_ILL_FORMED, name.text.c_str(), name.line, name.column);
    b = skip_space(r);
    if (b == '"' || b == '\'') {
        entity->line = cur(r).line;
        entity->column = cur(r).column;
        read_entity_value(r, &entity->text, b);
    } else if (b == 'P' || b == 'S') {
        for (const char* k = b == 'P' ? "UBLIC" : "YSTEM"; *k; ++k)
            if (read_required(r) != *k)
                exer_error(r, EXER_ROW_ENTITY_ILL_FORMED);
        exer_error(r, EXER_ROW_ENTITY_UNSUPPORTED);
    } else {
        exer_error(r, EXER_ROW_ENTITY_ILL_FORMED, name.text.c_str(), name.line, name.column);
    }
    if (skip_space(r) != '>')
        exer_error(r, EXER_ROW_ENTITY_ILL_FORMED, name.text.c_str(), name.line, name.column);
    r->entities.push_back(std::move(entity));
}

void read_notation_decl(exer_reader* r) {
    int b = match_keyword(r, "OTATION", EXER_ROW_NOTATION);
    unread_byte(r, b);
    read_qname(r);
    b = skip_space(r);
    if (b == 'S' || b == 'P') {
        bool is_public = b == 'P';
        int q = match_keyword(r, is_public ? "UBLIC" : "YSTEM", EXER_ROW_NOTATION);
        if (q != '"' && q != '\'')
            exer_error(r, EXER_ROW_NOTATION);
        skip_literal(r, q);
        b = skip_space(r);
        if (is_public && (b == '"' || b == '\'')) {
            skip_literal(r, b);
            b = skip_space(r);
        }
        if (b == '>')
            return;
    }
    exer_error(r, EXER_ROW_NOTATION);
}

void read_doctype(exer_reader* r, std::string* name) {
    int b = match_keyword(r, "OCTYPE", EXER_ROW_DTD);
    unread_byte(r, b);
    *name = read_qname(r).text;
    b = skip_space(r);
    if (b == 'S' || b == 'P') {
        bool is_public = b == 'P';
        int q = match_keyword(r, is_public ? "UBLIC" : "YSTEM", EXER_ROW_DTD);
        if (q != '"' && q != '\'')
            exer_error(r, EXER_ROW_DTD);
        skip_literal(r, q);
        if (is_public) {
            q = skip_space(r);
            if (q != '"' && q != '\'')
                exer_error(r, EXER_ROW_DTD);
            skip_literal(r, q);
        }
        b = skip_space(r);
    }
    if (b == '[') {
        for (;;) {
            b = skip_space(r);
            if (b == ']')
                break;
            if (b == '%')
                exer_error(r, EXER_ROW_ENTITY_UNSUPPORTED);
            if (b != '<')
                exer_error(r, EXER_ROW_DTD);
            b = read_required(r);
            if (b == '?') {
                skip_pi(r);
                continue;
            }
            if (b != '!')
                continue;
            b = read_required(r);
            if (b == '-') {
                if (read_required(r) != '-')
                    exer_error(r, EXER_ROW_COMMENT);
                skip_comment_body(r);
            } else if (b == 'E') {
                b = read_required(r);
                if (b == 'N') {
                    read_entity_decl(r);
                } else if (b == 'L') {
                    int c = match_keyword(r, "EMENT", EXER_ROW_DTD);
                    unread_byte(r, c);
                    read_qname(r);
                    while (read_required(r) != '>') {
                    }
                } else {
                    exer_error(r, EXER_ROW_DTD);
                }
            } else if (b == 'A') {
                int c = match_keyword(r, "TTLIST", EXER_ROW_DTD);
                unread_byte(r, c);
                read_qname(r);
                while (read_required(r) != '>') {
                }
            } else if (b == 'N') {
                read_notation_decl(r);
            } else {
                exer_error(r, EXER_ROW_DTD);
            }
        }
        b = skip_space(r);
    }
    if (b != '>')
        exer_error(r, EXER_ROW_DTD);
}

// A version or encoding value: letters, digits, '.', '-', '_' and ':'. Returns the byte that
// ended it.
int read_decl_value(exer_reader* r, std::string* value, bool letter_first) {
    int b = read_required(r);
    if (letter_first && !((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')))
        exer_error(r, EXER_ROW_XML_DECLARATION);
    while ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '.' ||
           b == '-' || b == '_' || b == ':') {
        value->push_back(char(b));
        b = read_required(r);
    }
    if (value->empty())
        exer_error(r, EXER_ROW_XML_DECLARATION);
    return b;
}

int read_quoted_decl_value(exer_reader* r, std::string* value, bool letter_first) {
    if (skip_space(r) != '=')
        exer_error(r, EXER_ROW_XML_DECLARATION);
    int quote = skip_space(r);
    if (quote != '"' && quote != '\'')
        exer_error(r, EXER_ROW_XML_DECLARATION);
    if (read_decl_value(r, value, letter_first) != quote)
        exer_error(r, EXER_ROW_XML_DECLARATION);
    return skip_space(r);
}

bool equal_upper(const std::string& value, const char* name) {
    if (value.size() != std::strlen(name))
        return false;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != name[i])
            return false;
    }
    return true;
}

// The XML declaration or another leading processing instruction. Returns the byte after a
// '<' that starts no processing instruction, or 0.
int read_xml_decl(exer_reader* r) {
    size_t from = main_offset(r);
    int b = read_byte(r);
    while (is_space(b))
        b = read_byte(r);
    if (b >= 0)
        r->prolog_space = uint32_t(main_offset(r) - 1 - from);
    if (b != '<') {
        unread_byte(r, b);
        return 0;
    }
    b = read_required(r);
    if (b != '?')
        return b;
    exer_qname target = read_qname(r);
    if (target.text != "xml") {
        int previous = 0;
        for (;;) {
            int c = read_required(r);
            if (c == '>' && previous == '?')
                return 0;
            previous = c;
        }
    }
    b = skip_space(r);
    if (b != 'v')
        exer_error(r, EXER_ROW_XML_DECLARATION);
    for (const char* k = "ersion"; *k; ++k)
        if (read_required(r) != *k)
            exer_error(r, EXER_ROW_XML_DECLARATION);
    std::string version;
    b = read_quoted_decl_value(r, &version, false);
    if (b == 'e') {
        for (const char* k = "ncoding"; *k; ++k)
            if (read_required(r) != *k)
                exer_error(r, EXER_ROW_XML_DECLARATION);
        std::string encoding;
        b = read_quoted_decl_value(r, &encoding, true);
        if (!(r->world->decodingFlags & VYR_RELAXED) && !equal_upper(encoding, "UTF-8") &&
            !equal_upper(encoding, "US-ASCII"))
            exer_error(r, EXER_ROW_XML_ENCODING);
    }
    if (b == 's') {
        for (const char* k = "tandalone"; *k; ++k)
            if (read_required(r) != *k)
                exer_error(r, EXER_ROW_XML_DECLARATION);
        if (skip_space(r) != '=')
            exer_error(r, EXER_ROW_XML_DECLARATION);
        int quote = skip_space(r);
        if (quote != '"' && quote != '\'')
            exer_error(r, EXER_ROW_XML_DECLARATION);
        const char* rest = nullptr;
        int c = read_required(r);
        if (c == 'y')
            rest = "es";
        else if (c == 'n')
            rest = "o";
        else
            exer_error(r, EXER_ROW_XML_DECLARATION);
        for (; *rest; ++rest)
            if (read_required(r) != *rest)
                exer_error(r, EXER_ROW_XML_DECLARATION);
        if (read_required(r) != quote)
            exer_error(r, EXER_ROW_XML_DECLARATION);
        b = skip_space(r);
    }
    if (b != '?' || read_required(r) != '>')
        exer_error(r, EXER_ROW_XML_DECLARATION);
    r->prolog_marks |= EXER_PROLOG_DECLARATION;
    return 0;
}

} // namespace

void exer_error(exer_reader* r, int32_t row, const char* text, uint32_t line, uint32_t column) {
    VyrGlobal* world = r->world;
    if (world->inner) {
        if (line != 0) {
            world->inner->errorLine = int32_t(line);
            world->inner->errorPosition = int32_t(column);
        } else if (!r->levels.empty()) {
            world->inner->errorLine = int32_t(cur(r).line);
            world->inner->errorPosition = int32_t(cur(r).column) - 1;
        }
    }
    if (!text)
        raise_error(world, row, nullptr);
    std::string shown(text, std::min<size_t>(std::strlen(text), 128));
    raise_error(world, row, shown.c_str());
}

void exer_error_code(exer_reader* r, int32_t row, int64_t code) {
    if (r->world->inner && !r->levels.empty()) {
        r->world->inner->errorLine = int32_t(cur(r).line);
        r->world->inner->errorPosition = int32_t(cur(r).column) - 1;
    }
    raise_error(r->world, row, &code);
}

void exer_reader_init(exer_reader* r, VyrGlobal* world, exer_input_ops input) {
    r->world = world;
    r->input = input;
    exer_level l;
    l.text = &r->main;
    r->levels.push_back(l);
    if (world->inner) {
        world->inner->errorLine = 0;
        world->inner->errorPosition = 0;
    }
}

void exer_read_prolog(exer_reader* r) {
    int b = read_byte(r);
    if (b == 0xEF) {
        if (read_byte(r) != 0xBB || read_byte(r) != 0xBF)
            exer_error(r, EXER_ROW_ROOT_EXPECTED);
        r->prolog_marks |= EXER_PROLOG_BOM;
    } else {
        unread_byte(r, b);
    }
    b = read_xml_decl(r);
    bool doctype = false;
    std::string doctype_name;
    for (;;) {
        if (b == 0) {
            int c = read_byte(r);
            while (is_space(c))
                c = read_byte(r);
            if (c < 0)
                exer_error(r, EXER_ROW_END_OF_INPUT);
            if (c != '<')
                exer_error(r, EXER_ROW_ROOT_EXPECTED);
            b = read_required(r);
        }
        if (b == '!') {
            int c = read_required(r);
            if (c == '-') {
                if (read_required(r) != '-')
                    exer_error(r, EXER_ROW_COMMENT);
                skip_comment_body(r);
            } else if (c == 'D') {
                if (doctype)
                    exer_error(r, EXER_ROW_DTD_DUPLICATE);
                doctype = true;
                r->prolog_marks |= EXER_PROLOG_DOCTYPE;
                read_doctype(r, &doctype_name);
            } else {
                exer_error(r, EXER_ROW_TAG_SYNTAX);
            }
            b = 0;
            continue;
        }
        unread_byte(r, b);
        size_t at = main_offset(r);
        r->root_offset = uint32_t(at > 0 ? at - 1 : 0);
        if (read_markup(r))
            break;
        b = 0;
    }
    if (r->tag.kind == EXER_TAG_END)
        exer_error(r, EXER_ROW_START_TAG_EXPECTED);
    r->token = exer_token{};
    r->token.kind = EXER_TOKEN_TAG;
    r->token.offset = r->root_offset;
    if (doctype && (r->world->decodingFlags & STRICT_ENCODING_DECODING_RULES) &&
        r->tag.name.text != doctype_name)
        exer_error(r, EXER_ROW_DTD_ROOT_NAME, r->tag.name.text.c_str(), r->tag.name.line,
                   r->tag.name.column);
}

uint32_t exer_next_token(exer_reader* r) {
    if (r->pending_close) {
        r->pending_close = false;
        close_scope(r);
    }
    exer_token& t = r->token;
    for (;;) {
        t = exer_token{};
        int b = read_byte(r);
        t.line = r->byte_line;
        t.column = r->byte_column;
        t.from_entity = cur(r).source == exer_level::ENTITY;
        if (t.from_entity) {
            t.offset = cur(r).ref_start;
            t.ref_length = cur(r).ref_length;
        } else if (r->levels.size() == 1) {
            size_t at = main_offset(r);
            t.offset = uint32_t(at > 0 ? at - 1 : 0);
        }
        update_position(r);
        if (b < 0) {
            if (r->in_cdata)
                exer_error(r, EXER_ROW_CDATA_UNFINISHED);
            t.kind = EXER_TOKEN_END;
            return t.kind;
        }
        if (r->in_cdata) {
            if (b == ']') {
                int c = read_byte(r);
                if (c == ']') {
                    int d = read_byte(r);
                    if (d == '>') {
                        r->in_cdata = false;
                        continue;
                    }
                    if (d < 0)
                        exer_error(r, EXER_ROW_CDATA_UNFINISHED);
                    unread_byte(r, d);
                }
                if (c < 0)
                    exer_error(r, EXER_ROW_CDATA_UNFINISHED);
                unread_byte(r, c);
            }
        } else if (b == '<') {
            if (read_markup(r)) {
                t.kind = EXER_TOKEN_TAG;
                return t.kind;
            }
            continue;
        } else if (b == '&') {
            int64_t c = read_reference(r, cur(r).in_attribute);
            if (c < 0)
                continue;
            set_char(&t, uint32_t(c));
            t.from_reference = true;
            if (r->levels.size() == 1 && !t.from_entity)
                t.ref_length = uint32_t(main_offset(r) - t.offset);
            r->ws_run = false;
            return t.kind;
        }
        if (b >= 0xF8)
            exer_error_code(r, EXER_ROW_ILLEGAL_CHARACTER, b);
        if (b >= 0x80) {
            t.kind = EXER_TOKEN_CHAR;
            read_utf8(r, b, &t);
            r->ws_run = false;
            return t.kind;
        }
        if ((b < 0x20 && !is_space(b)) || b >= 0xF8)
            exer_error_code(r, EXER_ROW_ILLEGAL_CHARACTER, b);
        if (is_space(b)) {
            if (r->levels.size() == 1 && !t.from_entity) {
                if (t.offset != r->space_to)
                    r->space_from = t.offset;
                r->space_to = uint32_t(main_offset(r));
            }
            switch (r->ws_mode) {
            case EXER_WSM_PRESERVE:
                break;
            case EXER_WSM_REPLACE:
                b = ' ';
                break;
            case EXER_WSM_COLLAPSE:
                if (r->ws_run)
                    continue;
                r->ws_run = true;
                b = ' ';
                break;
            case EXER_WSM_REMOVE:
                continue;
            default:
                exer_error_code(r, EXER_ROW_INTERNAL, 213);
            }
        } else {
            r->ws_run = false;
        }
        set_char(&t, uint32_t(b));
        return t.kind;
    }
}

void exer_set_ws_mode(exer_reader* r, uint16_t mode) {
    r->ws_mode = mode;
    r->ws_run = false;
    exer_token& t = r->token;
    if ((mode == EXER_WSM_REPLACE || mode == EXER_WSM_COLLAPSE) && t.kind == EXER_TOKEN_CHAR && t.length == 1 &&
        is_space(t.bytes[0])) {
        set_char(&t, ' ');
        r->ws_run = mode == EXER_WSM_COLLAPSE;
    }
}

void exer_push_input(exer_reader* r, const std::string* text) {
    if (int(r->levels.size()) > EXER_MAX_LEVELS)
        exer_error(r, EXER_ROW_TOO_COMPLEX);
    exer_level l;
    l.source = exer_level::PUSHED;
    l.in_attribute = true;
    l.text = text;
    l.depth = r->depth;
    r->levels.push_back(l);
    r->ws_mode = EXER_WSM_PRESERVE;
}

std::string exer_pushable_text(const std::string& text) {
    std::string pushed;
    pushed.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            pushed += "&amp;";
        else if (c == '<')
            pushed += "&lt;";
        else
            pushed.push_back(c);
    }
    return pushed;
}

void exer_pop_input(exer_reader* r) {
    while (r->levels.size() > 1 && cur(r).source == exer_level::ENTITY)
        r->levels.pop_back();
    if (r->levels.size() <= 1 || cur(r).source != exer_level::PUSHED)
        exer_error_code(r, EXER_ROW_INTERNAL, 217);
    r->levels.pop_back();
}

void exer_mark_save(exer_reader* r, exer_mark* m) {
    m->levels = r->levels;
    m->pushback = r->pushback;
    m->token = r->token;
    m->tag = r->tag;
    m->bindings = r->bindings;
    m->depth = r->depth;
    m->pending_close = r->pending_close;
    m->ws_mode = r->ws_mode;
    m->ws_run = r->ws_run;
    m->in_cdata = r->in_cdata;
}

void exer_mark_restore(exer_reader* r, const exer_mark& m) {
    r->levels = m.levels;
    r->pushback = m.pushback;
    r->token = m.token;
    r->tag = m.tag;
    r->bindings = m.bindings;
    r->depth = m.depth;
    r->pending_close = m.pending_close;
    r->ws_mode = m.ws_mode;
    r->ws_run = m.ws_run;
    r->in_cdata = m.in_cdata;
    update_position(r);
}

namespace {

void write_escaped(std::string* out, const exer_token& t) {
    if (t.length == 1) {
        switch (t.bytes[0]) {
        case '<':
            *out += "&lt;";
            return;
        case '&':
            *out += "&amp;";
            return;
        case '>':
            *out += "&gt;";
            return;
        case '"':
            if (t.from_entity || t.from_reference) {
                *out += "&quot;";
                return;
            }
            break;
        default:
            break;
        }
    }
    out->append(t.bytes, t.length);
}

void write_tag(std::string* out, const exer_tag& tag) {
    *out += tag.kind == EXER_TAG_END ? "</" : "<";
    *out += tag.name.text;
    for (const exer_attr& a : tag.attrs) {
        *out += ' ';
        *out += a.name.text;
        *out += "=\"";
        for (char c : a.value) {
            if (c == '"')
                *out += "&quot;";
            else if (c == '&')
                *out += "&amp;";
            else if (c == '<')
                *out += "&lt;";
            else
                out->push_back(c);
        }
        *out += '"';
    }
    *out += tag.kind == EXER_TAG_EMPTY ? "/>" : ">";
}

// Walks over the content of the element whose start tag is current, up to its end tag, which
// becomes current; every nested end tag must close the element of its start tag (0153E). With
// `out` the content is copied as XML text, and with `whole` the element's own tags too.
void walk_element(exer_reader* r, std::string* out, bool whole) {
    if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind == EXER_TAG_END)
        return;
    if (out && whole)
        write_tag(out, r->tag);
    if (r->tag.kind != EXER_TAG_START)
        return;
    std::vector<std::string> open{r->tag.name.text};
    uint16_t mode = r->ws_mode;
    r->ws_mode = EXER_WSM_PRESERVE;
    while (!open.empty()) {
        if (exer_next_token(r) == EXER_TOKEN_END)
            exer_error(r, EXER_ROW_END_OF_INPUT);
        if (r->token.kind == EXER_TOKEN_TAG) {
            if (r->tag.kind == EXER_TAG_START) {
                open.push_back(r->tag.name.text);
            } else if (r->tag.kind == EXER_TAG_END) {
                if (r->tag.name.text != open.back())
                    exer_error(r, EXER_ROW_END_TAG_NAME_MISMATCH, r->tag.name.text.c_str(), r->tag.name.line,
                               r->tag.name.column);
                open.pop_back();
            }
            if (out && (!open.empty() || whole))
                write_tag(out, r->tag);
        } else if (out) {
            write_escaped(out, r->token);
        }
    }
    r->ws_mode = mode;
}

} // namespace

void exer_skip_element(exer_reader* r) { walk_element(r, nullptr, false); }

void exer_copy_element_xml(exer_reader* r, std::string* out) { walk_element(r, out, false); }

void exer_copy_whole_element_xml(exer_reader* r, std::string* out) { walk_element(r, out, true); }

size_t exer_input_offset(const exer_reader* r) { return main_offset(r); }

size_t exer_reader_finish(exer_reader* r) {
    if (r->world->inner) {
        r->world->inner->errorLine = 0;
        r->world->inner->errorPosition = 0;
    }
    r->levels.resize(1);
    return r->levels[0].pos;
}

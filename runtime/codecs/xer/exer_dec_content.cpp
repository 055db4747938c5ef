// The content readers shared by the E-XER decoders of simple values (exer_dec_content.h).
#include "runtime/codecs/xer/exer_dec_content.h"

#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

bool exer_is_space(uint32_t code) { return code == ' ' || code == '\t' || code == '\n' || code == '\r'; }

bool exer_unchecked(const exer_frame* frame) { return (frame->world->operationFlags & CONSTRAIN) != 0; }

bool exer_modified(const exer_frame* frame) { return (frame->record->instructions & EXER_MODIFIED_ENCODING) != 0; }

uint16_t exer_string_ws_mode(const exer_frame* frame) {
    uint32_t i = frame->record->instructions;
    if (i & EXER_WS_COLLAPSE)
        return EXER_WSM_COLLAPSE;
    if (i & EXER_WS_REPLACE)
        return EXER_WSM_REPLACE;
    return EXER_WSM_PRESERVE;
}

exer_content exer_read_content(exer_frame* frame, uint16_t ws_mode) {
    exer_content c;
    if (frame->empty)
        return c;
    exer_reader* r = frame->reader;
    exer_set_ws_mode(r, ws_mode);
    exer_next_token(r);
    for (;;) {
        if (r->token.kind == EXER_TOKEN_CHAR) {
            c.codes.push_back(r->token.code);
            c.utf8.append(r->token.bytes, r->token.length);
        } else if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind == EXER_TAG_EMPTY && !r->tag.name.has_ns &&
                   r->tag.attrs.empty()) {
            int32_t code = xer_control_char_code(r->tag.name.text.c_str());
            if (code < 0)
                break;
            c.codes.push_back(uint32_t(code));
            c.utf8.push_back(char(code));
        } else {
            break;
        }
        c.had_char = true;
        exer_next_token(r);
    }
    exer_set_ws_mode(r, EXER_WSM_PRESERVE);
    if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END)
        exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    return c;
}

void exer_trim_collapsed(exer_content* content) {
    // The reader has made every run of whitespace one space; the runs at either end go.
    size_t first = 0;
    while (first < content->codes.size() && content->codes[first] == ' ')
        ++first;
    size_t last = content->codes.size();
    while (last > first && content->codes[last - 1] == ' ')
        --last;
    content->codes.assign(content->codes.begin() + first, content->codes.begin() + last);
    size_t ufirst = content->utf8.find_first_not_of(' ');
    if (ufirst == std::string::npos) {
        content->utf8.clear();
        return;
    }
    size_t ulast = content->utf8.find_last_not_of(' ');
    content->utf8 = content->utf8.substr(ufirst, ulast - ufirst + 1);
}

namespace {

int base64_value(uint32_t c) {
    if (c >= 'A' && c <= 'Z')
        return int(c - 'A');
    if (c >= 'a' && c <= 'z')
        return int(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return int(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

void exer_trailing_check(exer_frame* frame, const exer_content& content, size_t at) {
    for (size_t i = at; i < content.codes.size(); ++i)
        if (!exer_is_space(content.codes[i]))
            exer_error_code(frame->reader, EXER_ROW_ILLEGAL_IN_ENCODING, int64_t(content.codes[i]));
}

std::vector<unsigned char> exer_base64_octets(exer_frame* frame, const exer_content& content) {
    std::vector<unsigned char> out;
    uint32_t group[4];
    int filled = 0;
    int padding = 0;
    bool ended = false; // a group with padding has ended the text
    size_t i = 0;
    for (; i < content.codes.size(); ++i) {
        uint32_t c = content.codes[i];
        if (exer_is_space(c))
            continue;
        if (c == '=') {
            // Padding stands only in the last two places of a group with at least two digits.
            if (ended || filled < 2)
                exer_error(frame->reader, EXER_ROW_BASE64);
            ++padding;
            group[filled++] = 0;
        } else {
            int v = base64_value(c);
            if (v < 0)
                break;
            if (ended || padding > 0)
                exer_error(frame->reader, EXER_ROW_BASE64);
            group[filled++] = uint32_t(v);
        }
        if (filled == 4) {
            uint32_t word = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
            out.push_back(uint8_t(word >> 16));
            if (padding < 2)
                out.push_back(uint8_t(word >> 8));
            if (padding < 1)
                out.push_back(uint8_t(word));
            // The bits that padding leaves out must be zero.
            if ((padding == 1 && (group[2] & 0x3)) || (padding == 2 && (group[1] & 0xF)))
                exer_error(frame->reader, EXER_ROW_BASE64);
            ended = padding > 0;
            filled = 0;
        }
    }
    if (filled != 0)
        exer_error(frame->reader, EXER_ROW_BASE64);
    exer_trailing_check(frame, content, i);
    return out;
}

bool exer_size_extensible(const exer_frame* frame) { return size_constraint_extensible(frame->world, frame->type); }

uint64_t exer_constraint_bound(const exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    const uint16_t bounded = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
    if ((type->type_flags & bounded) == bounded && type->upper_bound != 0xFFFFFFFFu && !exer_size_extensible(frame) &&
        !exer_unchecked(frame))
        return type->upper_bound;
    return UINT64_MAX;
}

bool exer_check_bound(exer_frame* frame, uint64_t count, uint64_t bound) {
    if (count <= bound)
        return false;
    if (!exer_size_extensible(frame))
        exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(count));
    return true;
}

unsigned char* exer_new_value_block(exer_frame* frame, uint64_t size) {
    VyrGlobal* world = frame->world;
    if (size > 0x7FFFFFFFu)
        exer_error_code(frame->reader, EXER_ROW_SIZE_TOO_LONG, int64_t(size));
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, uint32_t(size ? size : 1), 0);
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memset(at, 0, size_t(size ? size : 1));
    return at;
}

unsigned char* exer_sized_place(exer_frame* frame, uint64_t size) {
    if (!(frame->type->type_flags & TF_POINTER))
        return frame->place;
    unsigned char* at = exer_new_value_block(frame, size);
    store_pointer(frame->place, at);
    return at;
}

const unsigned char* exer_default_value(const exer_frame* frame) {
    if (!exer_has_default_for_empty(frame->record))
        return nullptr;
    const void* value = exer_extras(frame->record)->default_value;
    // A NUL-terminated text held by pointer is the text itself; another value held by pointer
    // is reached through its pointer.
    uint32_t kind = frame->type->kind;
    if ((frame->type->type_flags & TF_POINTER) && kind != K_CHAR_STRING_NULLTERM && kind != K_TIME)
        value = load_pointer(value);
    return static_cast<const unsigned char*>(value);
}

namespace {

// A value in quotes: between apostrophes when it was written so, else quotation marks; the
// quote character, "&" and "<" written as references, and so are whitespace characters that
// references produced (a literal one reads as a space).
void write_quoted(std::string* out, const exer_attr& a) {
    const bool apostrophes = (a.flags & EXER_ATTR_APOSTROPHES) != 0;
    const char quote = apostrophes ? '\'' : '"';
    out->push_back(quote);
    for (char c : a.value) {
        switch (c) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '\t': *out += "&#x9;"; break;
        case '\n': *out += "&#xA;"; break;
        case '\r': *out += "&#xD;"; break;
        case '"':
            if (!apostrophes)
                *out += "&quot;";
            else
                out->push_back(c);
            break;
        case '\'':
            if (apostrophes)
                *out += "&apos;";
            else
                out->push_back(c);
            break;
        default: out->push_back(c); break;
        }
    }
    out->push_back(quote);
}

void write_declaration(std::string* out, const exer_binding& b) {
    *out += b.prefix.empty() ? " xmlns" : " xmlns:" + b.prefix;
    *out += "=\"";
    if (b.has_ns)
        for (char c : b.ns) {
            if (c == '"')
                *out += "&quot;";
            else if (c == '&')
                *out += "&amp;";
            else if (c == '<')
                *out += "&lt;";
            else
                out->push_back(c);
        }
    out->push_back('"');
}

void write_attributes_and_close(std::string* out, exer_tag& tag) {
    for (exer_attr& a : tag.attrs) {
        out->push_back(' ');
        *out += a.name.text;
        out->push_back('=');
        write_quoted(out, a);
        a.flags |= EXER_ATTR_CONSUMED;
    }
    *out += tag.kind == EXER_TAG_EMPTY ? "/>" : ">";
}

void write_character(std::string* out, const exer_token& t) {
    if (t.length == 1) {
        switch (t.bytes[0]) {
        case '<': *out += "&lt;"; return;
        case '&': *out += "&amp;"; return;
        case '>': *out += "&gt;"; return;
        case '\r': *out += "&#xD;"; return;
        default: break;
        }
    }
    out->append(t.bytes, t.length);
}

} // namespace

std::string exer_element_text(exer_frame* frame) {
    exer_reader* r = frame->reader;
    std::string out;
    if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind == EXER_TAG_END)
        exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    out.push_back('<');
    out += r->tag.name.text;
    // The innermost binding of each prefix in scope; a default namespace undeclared is left out.
    for (size_t i = 0; i < r->bindings.size(); ++i) {
        const exer_binding& b = r->bindings[i];
        if (b.prefix == "xml")
            continue;
        bool shadowed = false;
        for (size_t k = i + 1; k < r->bindings.size() && !shadowed; ++k)
            shadowed = r->bindings[k].prefix == b.prefix;
        if (shadowed || (!b.has_ns && b.prefix.empty()))
            continue;
        write_declaration(&out, b);
    }
    write_attributes_and_close(&out, r->tag);
    if (r->tag.kind == EXER_TAG_EMPTY)
        return out;
    // The names of the elements open, to pair each end tag with its start tag.
    std::vector<std::string> open{r->tag.name.text};
    exer_set_ws_mode(r, EXER_WSM_PRESERVE);
    while (!open.empty()) {
        if (exer_next_token(r) == EXER_TOKEN_END)
            exer_error(r, EXER_ROW_END_OF_INPUT);
        if (r->token.kind == EXER_TOKEN_CHAR) {
            write_character(&out, r->token);
            continue;
        }
        if (r->tag.kind == EXER_TAG_END) {
            if (r->tag.name.text != open.back())
                exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
            open.pop_back();
            out += "</";
            out += r->tag.name.text;
            out.push_back('>');
            continue;
        }
        if (r->tag.kind == EXER_TAG_START)
            open.push_back(r->tag.name.text);
        out.push_back('<');
        out += r->tag.name.text;
        // The declarations made on this tag.
        for (const exer_binding& b : r->bindings)
            if (b.depth == r->depth)
                write_declaration(&out, b);
        write_attributes_and_close(&out, r->tag);
    }
    return out;
}

std::string exer_any_attribute_text(exer_attr* attribute) {
    std::string out;
    if (attribute->name.prefix_length >= 0 && attribute->name.has_ns) {
        out += attribute->name.ns;
        out.push_back(' ');
    }
    out += std::string(attribute->name.local());
    out.push_back('=');
    write_quoted(&out, *attribute);
    attribute->flags |= EXER_ATTR_CONSUMED;
    return out;
}

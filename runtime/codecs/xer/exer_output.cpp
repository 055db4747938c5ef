// The output of the E-XER encoder over the XER family's writer: texts, qualified names, end
// tags, PI-OR-COMMENT texts, line breaks and the line limit, child frames and pointer
// following, the generated namespace prefixes in scope and the namespace lookup by URI.
#include <cstring>

#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/memory_manager.h"

namespace {

// The record of a type without E-XER instructions.
const exer_enc_record NO_RECORD{0, 0, nullptr, EXER_NO_NAMESPACE, 0, nullptr, nullptr, {0, 0}};

} // namespace

void exer_raise_text(VyrGlobal* world, int32_t row, const std::string& text) {
    raise_error(world, row, text.c_str());
}

const exer_enc_record* exer_record_of(const exer_writer* writer, uint32_t type_index) {
    const exer_instruction_record* set = writer->set;
    if (!set || !set->types || type_index >= set->type_count)
        return &NO_RECORD;
    return static_cast<const exer_enc_record*>(set->types) + type_index;
}

const exer_enc_record* exer_record_of_type(const exer_writer* writer, const ct_type_entry* type) {
    const control_table* table = writer->out.world->controlTable;
    if (!type || type < table->type_table || type >= table->type_table + table->type_count)
        return &NO_RECORD;
    return exer_record_of(writer, uint32_t(type - table->type_table));
}

uint32_t exer_write(exer_writer* writer, const char* text, size_t length) {
    return xer_put_text(&writer->out, text, length);
}

uint32_t exer_put(exer_enc_frame* frame, const char* text, size_t length) {
    uint32_t n = xer_put_text(&frame->writer->out, text, length);
    exer_column(frame) += n;
    return n;
}

void exer_new_line(exer_enc_frame* frame) {
    xer_newline(&frame->x);
}

bool exer_line_overflows(const exer_enc_frame* frame, uint64_t n) {
    return xer_line_overflows(&frame->x, n);
}

uint32_t exer_write_qname(exer_writer* writer, const char* prefix, const char* name) {
    uint32_t n = 0;
    if (prefix && *prefix) {
        n += exer_write(writer, prefix, 0);
        n += exer_write(writer, ":", 1);
    }
    return n + exer_write(writer, name ? name : "", 0);
}

void exer_write_end_tag(exer_enc_frame* frame) {
    exer_writer* writer = frame->writer;
    uint32_t n = exer_write(writer, "</", 2);
    n += exer_write_qname(writer, frame->prefix, frame->elementName);
    n += exer_write(writer, ">", 1);
    exer_column(frame) += n;
}

uint64_t exer_end_tag_length(const exer_enc_frame* frame) {
    if (!frame->elementName)
        return 0;
    uint64_t n = std::strlen(frame->elementName) + 3;
    if (frame->prefix && *frame->prefix)
        n += std::strlen(frame->prefix) + 1;
    return n;
}

uint32_t exer_write_amp_escaped(exer_writer* writer, const char* text, size_t length) {
    if (length == 0)
        length = std::strlen(text);
    uint32_t n = 0;
    size_t run = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '&')
            continue;
        n += exer_write(writer, text + run, i - run + 1);
        n += exer_write(writer, "amp;", 4);
        run = i + 1;
    }
    if (run < length)
        n += exer_write(writer, text + run, length - run);
    return n;
}

void exer_write_pi_or_comment(exer_enc_frame* frame, int position) {
    if (frame->flags & EXF_ATTRIBUTE)
        return;
    const exer_enc_extras* extras = exer_extras(frame->record);
    if (!extras)
        return;
    // The record keeps the texts in the order before tag, before value, after value, after tag;
    // positions are 0 before the tag, 1 before the value, 3 after the value, 2 after the tag.
    static const int slot_of_position[4] = {0, 1, 3, 2};
    const char* text = extras->pi_texts[slot_of_position[position & 3]];
    if (text && *text)
        exer_put(frame, text, 0);
}

void exer_child_frame(exer_enc_frame* parent, exer_enc_frame* child, const ct_type_entry* type, uint32_t offset,
                      const exer_enc_record* record) {
    *child = exer_enc_frame{};
    xer_child_frame(&parent->x, &child->x, type, offset);
    child->parent = parent;
    child->writer = parent->writer;
    child->record = record ? record : exer_record_of_type(parent->writer, type);
    child->flags = parent->flags & (EXF_NO_LAYOUT | EXF_ATTRIBUTE);
    child->attributes = nullptr;
}

bool exer_follow_pointer(exer_enc_frame* frame, uint32_t extent) {
    return frame_follow_pointer(&frame->x, extent);
}

std::string exer_prefix_base(const exer_writer* writer) {
    if (writer->set && writer->set->spare_prefix && *writer->set->spare_prefix)
        return writer->set->spare_prefix;
    // The first run of lower-case letters ("a" to "z", then "aa" ...) other than "xml" with
    // which no prefix of the namespace table begins.
    for (uint32_t n = 0;; ++n) {
        std::string candidate;
        for (uint32_t k = n;; k = k / 26 - 1) {
            candidate.insert(candidate.begin(), char('a' + k % 26));
            if (k < 26)
                break;
        }
        if (candidate == "xml")
            continue;
        bool taken = false;
        for (uint32_t i = 0; i < writer->namespaceCount && !taken; ++i) {
            const char* prefix = writer->namespaces[i].prefix;
            taken = prefix && std::strncmp(prefix, candidate.c_str(), candidate.size()) == 0;
        }
        if (!taken)
            return candidate;
    }
}

std::string exer_generated_prefix_text(const exer_writer* writer, uint32_t n) {
    return exer_prefix_base(writer) + std::to_string(n);
}

uint32_t exer_ns_register(exer_enc_frame* frame, const char* uri, size_t length, bool* declared) {
    exer_writer* writer = frame->writer;
    for (size_t i = writer->generated.size(); i-- > 0;) {
        const std::string& known = writer->generated[i];
        if (known.size() == length && std::memcmp(known.data(), uri, length) == 0) {
            *declared = true;
            return uint32_t(i);
        }
    }
    writer->generated.emplace_back(uri, length);
    *declared = false;
    return uint32_t(writer->generated.size() - 1);
}

void exer_pop_namespaces(exer_writer* writer, uint32_t n) {
    while (n-- > 0 && !writer->generated.empty())
        writer->generated.pop_back();
}

uint16_t exer_find_namespace(const exer_writer* writer, const char* uri, size_t length) {
    for (uint32_t i = 0; i < writer->namespaceCount; ++i) {
        const exer_ns_entry& e = writer->namespaces[i];
        if (e.flags & 0x8)
            continue;
        const char* u = e.uri ? e.uri : "";
        if (std::strlen(u) == length && std::memcmp(u, uri, length) == 0)
            return uint16_t(i);
    }
    return EXER_NO_NAMESPACE;
}

// The XML listing of the encoding-details tracer: the records of a trace as one PDU element
// holding a Value element per value, Field elements for named components, Details with the
// metadata (type information, full name, level number), the position and one encoding
// element per run of bits. Every element is opened and closed also when a record is not
// printed (the hook handled it), so that the depth of the following elements stays right.
//
// Texts from the table and the value (metadata, attribute values) are escaped, and a value
// in a CDATA section that holds "]]>" is split across two sections, so that every listing is
// well-formed XML.
#include <cstring>
#include <string>

#include "runtime/core/world_options.h"
#include "runtime/tracer/trace_ops.h"

void trace_print_bits(VyrGlobal* world, const TraceRecord* record, const TraceBitRun& run, uint32_t start_column,
                      int32_t depth);

namespace {

TracePrintState& ps(const VyrGlobal* world) { return *trace_state(world)->print; }

void out(VyrGlobal* world, const char* s) { vyrPrint(world, "%s", s); }

void indent(VyrGlobal* world, int32_t depth) {
    for (int32_t i = 0; i < 2 * depth; ++i) out(world, " ");
}

// The text with "&", "<", ">" and the quotation mark as character references.
std::string escaped(const char* text) {
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        default: s += *p; break;
        }
    }
    return s;
}

void xml_open(VyrGlobal* world, const char* name, const char* a1, const char* v1, const char* a2, const char* v2,
              bool print) {
    TracePrintState& p = ps(world);
    if (print) {
        indent(world, p.depth);
        std::string line = std::string("<") + name;
        if (a1 && v1) line += std::string(" ") + a1 + "=\"" + escaped(v1) + "\"";
        if (a2 && v2) line += std::string(" ") + a2 + "=\"" + escaped(v2) + "\"";
        line += ">\n";
        out(world, line.c_str());
    }
    ++p.depth;
}

void xml_close(VyrGlobal* world, const char* name, bool print) {
    TracePrintState& p = ps(world);
    --p.depth;
    if (print) {
        indent(world, p.depth);
        vyrPrint(world, "</%s>\n", name);
    }
}

void xml_metadata(VyrGlobal* world, bool enabled, const char* type, const char* text) {
    if (!enabled || !text) return;
    indent(world, ps(world).depth);
    vyrPrint(world, "<metadata type=\"%s\">%s</metadata>\n", type, escaped(text).c_str());
}

void xml_value_text(VyrGlobal* world, const char* text) {
    if (!text) return;
    bool special = false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c < 0x20 || *c == 0x7F || *c == '<' || *c == '>' || *c == '&') special = true;
    if (!special) {
        out(world, text);
        return;
    }
    // "]]>" would end the section: it is split after "]]"
    std::string s = "<![CDATA[";
    for (const char* p = text; *p; ++p) {
        if (p[0] == ']' && p[1] == ']' && p[2] == '>') {
            s += "]]]]><![CDATA[>";
            p += 2;
            continue;
        }
        s += *p;
    }
    s += "]]>";
    out(world, s.c_str());
}

void xml_description(VyrGlobal* world, const char* text, int32_t depth) {
    indent(world, depth + 1);
    for (const char* p = text; *p; ++p) {
        vyrPrint(world, "%c", *p);
        if (*p == '\n' && p[1]) indent(world, depth + 1);
    }
}

void xml_encoding(VyrGlobal* world, const TraceRecord* record, const TraceBitRun& run) {
    TracePrintState& p = ps(world);
    int32_t depth = p.depth;
    uint32_t blanks = 2 * uint32_t(depth);
    if (run.run_kind == RUN_PREAMBLE_SIZE_FLAG) {
        xml_open(world, "ExtensionsPreamble", nullptr, nullptr, nullptr, nullptr, true);
        p.preamble_open = 1;
        blanks += 2;
    }
    for (uint32_t i = 0; i < blanks; ++i) out(world, " ");
    const char* name = trace_run_kind_name(run.run_kind);
    bool described = run.description && run.description->text && *run.description->text;
    uint32_t start = blanks + 18 + uint32_t(std::strlen(name ? name : "unrecognized content"));
    vyrPrint(world, "<encoding type=\"%s\">", name ? name : "unrecognized content");
    if (described) {
        out(world, "\n");
        indent(world, p.depth + 1);
    }
    trace_print_bits(world, record, run, start, p.depth);
    if (described) {
        out(world, "\n");
        xml_description(world, run.description->text, p.depth);
        indent(world, p.depth);
    }
    out(world, "</encoding>\n");
    if (run.run_kind == RUN_EXTENSION_PREAMBLE && p.preamble_open) {
        // the preamble element that the size flag's run opened
        p.preamble_open = 0;
        xml_close(world, "ExtensionsPreamble", true);
    }
}

bool opening_kind(uint8_t kind) {
    return kind != TR_CHOICE_END && kind != TR_CONSTRUCTED_END && kind != TR_BITS && kind != TR_TIME_END &&
           kind != TR_CONTAINED_BEGIN && kind != TR_CONTAINED_END;
}

} // namespace

void per_trace_print_xml(VyrGlobal* world, TraceRecord* record) {
    TracePrintState& p = ps(world);
    uint8_t kind = record->kind;
    bool is_open = opening_kind(kind);
    if (kind == TR_CONTAINED_BEGIN) p.containing_due = 1;
    if (kind == TR_PDU_BEGIN && !p.print_nothing && p.xml_header)
        out(world, "<?xml version=\"1.0\"?>\n<!DOCTYPE PDU SYSTEM \"vyrprintxper.dtd\">\n\n");
    if (kind == TR_BITS && (record->run_count == 0 || p.values_only)) {
        trace_record_free_runs(world, record);
        return;
    }
    TraceRecord copy{};
    bool printing = !trace_record_take(world, record, &copy) && !p.print_nothing;
    auto release = [&]() {
        const char* text = copy.value_text;
        bool owned = copy.value_text_owned;
        trace_record_free(world, &copy);
        if (owned && record->value_text == text) {
            record->value_text = nullptr;
            record->value_text_owned = 0;
        }
    };
    const char* type_info = copy.note ? copy.note->type_info.text : nullptr;
    switch (kind) {
    case TR_TRUNCATED:
        if (!p.print_nothing) xml_open(world, "Truncated", nullptr, nullptr, nullptr, nullptr, printing);
        release();
        return;
    case TR_SKIPPED:
        if (!p.print_nothing) {
            if (printing) {
                indent(world, p.depth);
                vyrPrint(world, "<Skipped elements=\"%u\"/>\n", unsigned(copy.bit_length));
            }
            xml_close(world, "Truncated", printing);
        }
        release();
        return;
    case TR_CONTAINED_BEGIN:
        release();
        return;
    case TR_PDU_BEGIN:
        xml_open(world, "PDU", "name", copy.type_name, nullptr, nullptr, printing);
        release();
        return;
    case TR_PDU_END:
        if (printing) out(world, "</PDU>\n");
        release();
        return;
    case TR_TOTAL_LENGTH:
        if (p.offset) {
            if (printing) {
                indent(world, p.depth);
                vyrPrint(world, "<TotalLength bytecount=\"%u\"/>\n", unsigned(copy.bit_length));
            }
            if (p.open_type_open) {
                xml_close(world, "OpenType", true);
                p.open_type_open = 0;
            }
            --p.depth;
        }
        release();
        return;
    default:
        break;
    }
    if (is_open) {
        if (p.details_open) {
            xml_close(world, "Details", printing);
            p.details_open = 0;
        }
        if (p.extension_header_open) {
            xml_close(world, "ExtensionHeader", printing);
            p.extension_header_open = 0;
        }
    }
    switch (kind) {
    case TR_GROUP_BEGIN:
    case TR_ADDITION_BEGIN:
        xml_open(world, "Extension", kind == TR_GROUP_BEGIN ? "brackets" : nullptr, "yes", nullptr, nullptr, printing);
        release();
        return;
    case TR_GROUP_END:
    case TR_ADDITION_END:
        if (p.details_open) {
            xml_close(world, "Details", printing);
            p.details_open = 0;
        }
        if (p.extension_header_open) {
            xml_close(world, "ExtensionHeader", printing);
            p.extension_header_open = 0;
        }
        xml_close(world, "Extension", printing);
        release();
        return;
    case TR_EXTENSIONS_BEGIN:
        xml_open(world, "Extensions", nullptr, nullptr, nullptr, nullptr, printing);
        release();
        return;
    case TR_EXTENSIONS_END:
        if (p.extension_header_open) {
            xml_close(world, "ExtensionHeader", printing);
            p.extension_header_open = 0;
        }
        xml_close(world, "Extensions", printing);
        release();
        return;
    case TR_TIME_END:
        // the value's text after its description lines
        if (p.details_open) {
            xml_close(world, "Details", printing);
            p.details_open = 0;
        }
        if (printing && copy.value_text) {
            indent(world, p.depth);
            xml_value_text(world, copy.value_text);
            out(world, "\n");
        }
        xml_close(world, "Value", printing);
        if (copy.identifier) xml_close(world, "Field", printing);
        release();
        return;
    case TR_CHOICE_END:
    case TR_CONSTRUCTED_END:
    case TR_CONTAINED_END:
        if (p.details_open) {
            xml_close(world, "Details", printing);
            p.details_open = 0;
        }
        if (p.extension_header_open) {
            xml_close(world, "ExtensionHeader", printing);
            p.extension_header_open = 0;
        }
        xml_close(world, "Value", printing);
        if (copy.identifier) xml_close(world, "Field", printing);
        release();
        return;
    default:
        break;
    }
    if (kind == TR_FIELD) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < copy.run_count; ++i) sum += copy.runs[i].bit_count;
        copy.bit_length = sum;
    }
    if (is_open) {
        if (copy.depth == 0 && !copy.identifier && p.depth == 0)
            xml_open(world, "PDU", "name", copy.type_name, nullptr, nullptr, printing);
        if (copy.identifier) xml_open(world, "Field", "name", copy.identifier, nullptr, nullptr, printing);
        const char* value_type = nullptr;
        if (kind == TR_CHOICE_BEGIN) value_type = "choice";
        if (kind == TR_CONSTRUCTED_BEGIN) value_type = type_info && std::strstr(type_info, " OF") ? "seqsetof" : "seqset";
        if (kind == TR_TIME_BEGIN) value_type = "time";
        if (p.containing_due) value_type = "containing";
        const char* open_type = type_info && std::strstr(type_info, "OpenType") ? "yes" : nullptr;
        xml_open(world, "Value", "type", value_type, "opentype", open_type, printing);
    }
    // a string whose contained value follows keeps its Value and Field open: the contained
    // value's elements go inside them, and the end of the contained value closes them
    bool contained_follows = kind == TR_FIELD && p.containing_due;
    if (kind == TR_FIELD) {
        p.containing_due = 0;
        if (printing && copy.value_text) {
            indent(world, p.depth);
            xml_value_text(world, copy.value_text);
            out(world, "\n");
        }
        xml_open(world, "Details", nullptr, nullptr, nullptr, nullptr, printing);
        p.details_open = 1;
    } else if (kind == TR_CHOICE_BEGIN || kind == TR_CONSTRUCTED_BEGIN || kind == TR_TIME_BEGIN) {
        xml_open(world, "Details", nullptr, nullptr, nullptr, nullptr, printing);
        p.details_open = 1;
    } else if (kind == TR_BITS && copy.run_count && copy.runs[copy.run_count - 1].run_kind == RUN_EXTENSION_LENGTH) {
        // the header of an extension stands beside the details of the value before it
        if (p.details_open) {
            xml_close(world, "Details", printing);
            p.details_open = 0;
        }
        xml_open(world, "ExtensionHeader", nullptr, nullptr, nullptr, nullptr, printing);
        p.extension_header_open = 1;
    }
    if (printing && is_open) {
        xml_metadata(world, p.type_info, "TYPE INFORMATION", type_info);
        xml_metadata(world, p.full_name, "FULL NAME", copy.full_name);
        xml_metadata(world, p.level_number, "LEVEL NUMBER", copy.level_number);
    }
    if (printing && (kind == TR_FIELD || kind == TR_CHOICE_BEGIN || kind == TR_CONSTRUCTED_BEGIN)) {
        indent(world, p.depth);
        vyrPrint(world, "<position offset=\"%u,%u\"", unsigned(copy.bit_offset / 8), unsigned(copy.bit_offset % 8));
        if (kind == TR_FIELD) vyrPrint(world, " length=\"%u,%u\"", unsigned(copy.bit_length / 8), unsigned(copy.bit_length % 8));
        out(world, "/>\n");
    }
    if (!p.values_only && printing &&
        (kind == TR_FIELD || kind == TR_CHOICE_BEGIN || kind == TR_CONSTRUCTED_BEGIN || kind == TR_BITS))
        for (uint32_t i = 0; i < copy.run_count; ++i) xml_encoding(world, &copy, copy.runs[i]);
    if (kind == TR_FIELD && !contained_follows) {
        if (p.details_open) {
            xml_close(world, "Details", printing);
            p.details_open = 0;
        }
        xml_close(world, "Value", printing);
        if (copy.identifier) xml_close(world, "Field", printing);
    }
    release();
}

// Test helper of the encoding-details tracer: a PER world over a compiled module (per_world)
// that traces octets with vyrPrintPER and gives back the return code, the listing, the
// message, the records the hook saw and the decoded value as printed value notation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/tracer/per_tracer.h"

// What one trace gave.
struct trace_result {
    int32_t rc = -1;
    std::string listing;
    std::string message;
    std::string value;        // the decoded value, printed (empty without one)
};

// One record as the hook saw it.
struct seen_record {
    uint8_t kind;
    std::string identifier;
    std::string value_text;
    uint32_t bit_length;
    uint32_t bit_offset;
    uint8_t is_last;
};

inline std::vector<seen_record>& seen_records() {
    static std::vector<seen_record> records;
    return records;
}
// The value the hook answers with.
inline uint8_t& hook_answer() {
    static uint8_t answer = 0;
    return answer;
}
inline uint8_t recording_hook(VyrGlobal*, TraceRecord* r) {
    seen_records().push_back(seen_record{r->kind, r->identifier ? r->identifier : "",
                                         r->value_text ? r->value_text : "", r->bit_length, r->bit_offset,
                                         r->is_last});
    return hook_answer();
}

// The run lines of a listing ("contents: <.101>"), without their indentation and dashes.
inline std::vector<std::string> run_lines(const std::string& listing) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, 2, "--") != 0) continue;
        line = line.substr(start + 2);
        if (line.find(": <") == std::string::npos) continue;
        out.push_back(line);
    }
    return out;
}

// Whether xmllint accepts the document; -1 when there is no xmllint.
inline int xml_well_formed(const std::string& document) {
    if (std::system("xmllint --version > /dev/null 2>&1") != 0) return -1;
    char name[] = "/tmp/trace_xml_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return -1;
    FILE* f = fdopen(fd, "w");
    std::fputs(document.c_str(), f);
    std::fclose(f);
    int rc = std::system((std::string("xmllint --noout ") + name + " 2> /dev/null").c_str());
    std::remove(name);
    return rc == 0 ? 1 : 0;
}

class trace_world : public per_world {
public:
    // vyrPrintXPER instead of vyrPrintPER for the traces that follow.
    bool xml_listing = false;

    explicit trace_world(const std::string& module, const type_patch& patch = {},
                         const char* options = "-per -uper -debug")
        : per_world(module, patch, options) {
        tracer_register();
    }

    // Traces `hex` as `type` under `rules` with the print flags; `keep` asks for the decoded
    // value, which is printed and freed.
    trace_result trace(const char* type, const char* hex, int32_t rules, uint32_t print_flags,
                       uint32_t decoding_flags = 0, VyrTraceHook hook = nullptr, bool keep = true) {
        trace_result r;
        std::vector<unsigned char> octets = codec_hex_octets(hex);
        vyrSetEncodingRules(world(), rules);
        vyrSetDecodingFlags(world(), decoding_flags);
        unsigned char empty = 0;
        VyrBuf in{int32_t(octets.size()), octets.empty() ? &empty : octets.data()};
        int32_t pdu = pdu_of(type);
        void* value = nullptr;
        codec_rows_module::printed().clear();
        seen_records().clear();
        r.rc = (xml_listing ? vyrPrintXPER : vyrPrintPER)(world(), &pdu, &in, keep ? &value : nullptr, print_flags, hook);
        r.listing = codec_rows_module::printed();
        if (r.rc != 0) {
            r.message = vyrGetErrorMsg(world());
            return r;
        }
        if (value) {
            codec_rows_module::printed().clear();
            if (VyrPrintPDU(world(), pdu, value) == 0) r.value = codec_folded_print(codec_rows_module::printed());
            VyrFreePDU(world(), pdu, value);
        }
        return r;
    }
};

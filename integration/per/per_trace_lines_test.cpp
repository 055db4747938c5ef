// PER traces of several lines one after another: each line shows its own item only. A list
// element has a number and no name; its line shows "#n", not the name of the line before it.
// The fragments of an open type's contents are lines of their own that repeat the element's
// item.
//
// Working (per_trace_lines.asn, ALIGNED; bits most significant first):
//   Marks {first 5, rest {1, 2}}: first INTEGER (0..7) 101; rest's count, a length determinant
//     without bounds, octet-aligned: padding 00000, then 02; the elements 001 and 010, completed
//     with zero bits -> A0 02 28.
//   Parts {first 5, parts {<81925 octets>}}: A0, the count 01, then the open type (X.691 11.2),
//     whose 81925 octets travel in fragments (X.691 11.9.3.8): 64K octets (header C4), 16K
//     octets (header C1), then the last 5 under the length 05
//     -> A0 01 C4 <65536 octets> C1 <16384 octets> 05 <5 octets>.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"

namespace {

// The lead of the field line that holds `part` (its identifier or "#n", the indentation
// dropped), or "<none>" when no line holds it.
std::string lead_of_line_with(const std::string& trace, const std::string& part) {
    size_t at = trace.find(part);
    if (at == std::string::npos) return "<none>";
    size_t start = trace.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    while (start < at && trace[start] == ' ') ++start;
    size_t end = trace.find(' ', start);
    return trace.substr(start, end - start);
}

// The leads of the lines of `trace` (identifier or "#n", the indentation dropped) that
// hold `part`, in order.
std::vector<std::string> leads_of_lines_with(const std::string& trace, const std::string& part) {
    std::vector<std::string> leads;
    size_t start = 0;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        if (end == std::string::npos) end = trace.size();
        std::string line = trace.substr(start, end - start);
        if (line.find(part) != std::string::npos) leads.push_back(lead_of_line_with(line, part));
        start = end + 1;
    }
    return leads;
}

// How many lines of `trace` start with `word` and a blank after their indentation.
int lines_led_by(const std::string& trace, const std::string& word) {
    int n = 0;
    size_t start = 0;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        if (end == std::string::npos) end = trace.size();
        size_t p = start;
        while (p < end && trace[p] == ' ') ++p;
        if (trace.compare(p, word.size() + 1, word + " ") == 0) ++n;
        start = end + 1;
    }
    return n;
}

std::string hex_of(const std::vector<unsigned char>& octets) { return codec_hex_text(octets.data(), octets.size()); }

TEST(PerTraceLines, ListElementsShowTheirNumberAfterANamedLine) {
    per_codec_register();
    per_world w("per_trace_lines.asn");
    per_result e = w.encode("Marks", "{ first 5, rest { 1, 2 } }", VYR_PER_ALIGNED, DEBUGPDU);
    ASSERT_EQ(e.rc, 0) << e.message;
    EXPECT_EQ(e.hex, "A0 02 28");
    per_result d = w.decode("Marks", "A0 02 28", VYR_PER_ALIGNED, DEBUGPDU);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_EQ(d.value, "{ first 5, rest { 1, 2 } }");
    for (const per_result* r : {&e, &d}) {
        const std::string& trace = r->trace;
        SCOPED_TRACE(trace);
        // The component's line, then one line per element, each with its number.
        EXPECT_EQ(leads_of_lines_with(trace, " INTEGER"), (std::vector<std::string>{"first", "#1", "#2"}));
    }
}

TEST(PerTraceLines, EveryFragmentOfAnElementShowsTheElementsNumber) {
    // The contents: 81925 octets 00, 01, 02, ... (the octet number modulo 256).
    std::vector<unsigned char> contents(65536 + 16384 + 5);
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<unsigned char>(i);
    std::string digits = hex_of(contents);
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    std::string value = "{ first 5, parts { '" + digits + "'H } }";
    std::vector<unsigned char> expected = {0xA0, 0x01, 0xC4};
    expected.insert(expected.end(), contents.begin(), contents.begin() + 65536);
    expected.push_back(0xC1);
    expected.insert(expected.end(), contents.begin() + 65536, contents.begin() + 81920);
    expected.push_back(0x05);
    expected.insert(expected.end(), contents.begin() + 81920, contents.end());

    per_codec_register();
    per_world w("per_trace_lines.asn");
    w.world()->chopLength = 8;
    per_result e = w.encode("Parts", value.c_str(), VYR_PER_ALIGNED, DEBUGPDU);
    ASSERT_EQ(e.rc, 0) << e.message;
    EXPECT_EQ(e.hex, hex_of(expected));
    SCOPED_TRACE(e.trace);
    // The fragments before the last are lines of element 1, one after the other, after the
    // line of the named component: 65536 and 16384 octets.
    EXPECT_EQ(lead_of_line_with(e.trace, "[length = 65536.0 fragment = 1]"), "#1");
    EXPECT_EQ(lead_of_line_with(e.trace, "[length = 16384.0 fragment = 2]"), "#1");
    EXPECT_EQ(lines_led_by(e.trace, "first"), 1);
}

} // namespace

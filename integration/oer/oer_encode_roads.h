// Test helper for the roads of the OER encoder over a module compiled by codec_rows_module: one
// encode of a value under the basic or canonical rules with given flags, into a block of the
// memory manager or a caller's buffer, giving back the octets in hex (the length alone when
// only the length is asked for) or the message of the failure; and the checks that the lean
// road (a call without flags that need frames) writes the octets of the framed road (DEBUGPDU),
// or fails with its code and message.
//
//     void* value = oer_value(m, "Msg", "{ a 5 }");
//     oer_expect_octets_on_every_road(m, "Msg", VYR_OER, value, "05", 1, "a 5");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"

// What a call gave: its return code and the octets in hex, the length counted, the value
// printed or the message.
struct oer_outcome {
    int32_t rc = 0;
    std::string text;
};

// The encoding of `value` (a value of `type`) under `rules` and `flags`; with `room` non-zero
// into a caller's buffer of that many octets. The flags are cleared again afterwards.
inline oer_outcome oer_encode(codec_rows_module& m, const char* type, int32_t rules, void* value, uint32_t flags,
                              int32_t room = 0) {
    vyrSetEncodingRules(&m.world, rules);
    std::vector<unsigned char> buffer(size_t(room > 0 ? room : 1), 0xEE);
    VyrBuf out{0, nullptr};
    if (room > 0) {
        flags |= BUFFER_PROVIDED;
        out = VyrBuf{room, buffer.data()};
    }
    vyrSetEncodingFlags(&m.world, flags);
    oer_outcome e;
    e.rc = vyrEncode(&m.world, m.pdu_of(type), value, &out);
    if (e.rc != 0) {
        const char* message = vyrGetErrorMsg(&m.world);
        e.text = message ? message : "";
    } else if (flags & DETERMINE_ENC_LENGTH) {
        e.text = std::to_string(out.length);
    } else {
        e.text = codec_hex_text(out.value, size_t(out.length));
        if (room == 0)
            vyrFreeBuf(&m.world, out.value);
    }
    vyrSetEncodingFlags(&m.world, 0);
    return e;
}

// The value `text` (value notation) of the type named `type`; null when it cannot be read.
inline void* oer_value(codec_rows_module& m, const char* type, const char* text) {
    return codec_load_value(m, m.compilation.type_named(type), text, type, "value");
}

// Expects `value` to encode under `rules` to `expected` (spaced hex, as codec_hex_text writes
// it) on the lean road, on the framed road (DEBUGPDU), without the check (CONSTRAIN) and into a
// caller's buffer of `room` octets; `what` names the case in a failure.
inline void oer_expect_octets_on_every_road(codec_rows_module& m, const char* type, int32_t rules, void* value,
                                            const std::string& expected, int32_t room, const std::string& what) {
    oer_outcome lean = oer_encode(m, type, rules, value, 0);
    oer_outcome framed = oer_encode(m, type, rules, value, DEBUGPDU);
    oer_outcome unchecked = oer_encode(m, type, rules, value, CONSTRAIN);
    oer_outcome buffered = oer_encode(m, type, rules, value, 0, room);
    EXPECT_EQ(lean.rc, 0) << what << ": " << lean.text;
    EXPECT_EQ(lean.text, expected) << what;
    EXPECT_EQ(framed.text, expected) << what;
    EXPECT_EQ(unchecked.text, expected) << what;
    EXPECT_EQ(buffered.text, expected) << what;
}

// Expects `value` to fail under `rules` with `flags` (into a caller's buffer of `room` octets
// when `room` is non-zero) on the lean road, with the code and the message of the framed road
// (`flags` | DEBUGPDU), and the message to contain `part`; `what` names the case in a failure.
inline void oer_expect_failure_as_framed(codec_rows_module& m, const char* type, int32_t rules, void* value,
                                         uint32_t flags, int32_t room, const char* part, const std::string& what) {
    oer_outcome lean = oer_encode(m, type, rules, value, flags, room);
    oer_outcome framed = oer_encode(m, type, rules, value, flags | DEBUGPDU, room);
    EXPECT_NE(lean.rc, 0) << what << ": " << lean.text;
    EXPECT_EQ(lean.rc, framed.rc) << what;
    EXPECT_EQ(lean.text, framed.text) << what;
    EXPECT_NE(lean.text.find(part), std::string::npos) << what << ": " << lean.text;
}

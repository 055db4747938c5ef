// PER ALIGNED and UNALIGNED rows of the peer vectors (an independent implementation's
// encodings): each row whose source this compiler compiles is decoded and compared with the
// row's value notation (VyrCmpValue), and the value read from the notation is encoded back to
// the row's octets. Rows that cannot take part are listed in the output with the reason; the
// test skips, saying so, when the vectors are absent.
#include <cstdio>
#include <memory>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/peer_row_compiler.h"
#include "integration/common/peer_row_values.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_compare.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

namespace {

// Rows left out, by line, with the reason: the row disagrees with what this codec is built to
// do, or a part outside the structured-type codec refuses it (each noted for its owner).
struct known_row {
    int line;
    const char* reason;
};
const known_row known_rows[] = {
    {97, "the row's encoding is empty; a complete PER encoding of no bits is the octet 00 (X.691 10.1.3)"},
    {187, "the row's encoding is empty; a complete PER encoding of no bits is the octet 00 (X.691 10.1.3)"},
    {205, "the row's encoding is empty; a complete PER encoding of no bits is the octet 00 (X.691 10.1.3)"},
    {101, "ALIGNED ENUMERATED extension index 256: the peer writes the UNALIGNED form (the length and "
          "the octets of the semi-constrained number unaligned); X.691 14.3 and 11.6.2 encode it as a 1 bit "
          "and a semi-constrained whole number (11.7), whose length (11.9.3.5-11.9.3.8) and octets are "
          "octet-aligned: c0 02 01 00"},
    {102, "ALIGNED ENUMERATED extension index 259: the peer writes the UNALIGNED form (the length and "
          "the octets of the semi-constrained number unaligned); X.691 14.3 and 11.6.2 encode it as a 1 bit "
          "and a semi-constrained whole number (11.7), whose length (11.9.3.5-11.9.3.8) and octets are "
          "octet-aligned: c0 02 01 03"},
    {118, "an INTEGER beyond the 32-bit C integer the compiler chose"},
    {140, "REAL: the notation 1.0E0 is a base-10 value; PER writes a REAL as its CER/DER contents (X.691 "
          "15), for base 10 the decimal NR3 form (X.690 11.3.2): 06 03 31 2e 45 2b 30; the peer writes the "
          "base-2 value {1, 2, 0}"},
    {219, "REAL: the notation 8E0 is a base-10 value; PER writes a REAL as its CER/DER contents (X.691 15), "
          "for base 10 the decimal NR3 form (X.690 11.3.2): 06 03 38 2e 45 2b 30; the peer writes the base-2 "
          "value {1, 2, 3}"},
    {220, "REAL: the notation 1000000000E0 is a base-10 value; PER writes a REAL as its CER/DER contents "
          "(X.691 15), for base 10 the decimal NR3 form \"1.E9\" (X.690 11.3.2); the peer writes the base-2 "
          "value {1953125, 2, 9}"},
};

const char* known_reason(int line) {
    for (const known_row& k : known_rows)
        if (k.line == line) return k.reason;
    return nullptr;
}

std::string lower_hex(const unsigned char* data, int32_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

TEST(PerPeerValues, RowsEncodeToTheirOctetsAndDecodeEqual) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"per", "uper"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    per_codec_register();
    link_value_api();
    peer_row_compiler compiler("-per -uper -debug -root");
    int equal = 0;
    std::vector<std::string> left_out;
    for (const peer_row& row : rows) {
        std::string where = peer_row_where(row);
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        const char* known = known_reason(row.line);
        std::string why = known ? known : compiler.target(row, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        peer_row_values values(type, pdu);
        ASSERT_EQ(values.init(compiler.table()), 0);
        ASSERT_EQ(vyrSetEncodingRules(&values.world, row.rules == "per" ? VYR_PER_ALIGNED : VYR_PER_UNALIGNED), 0);
        values.run(row);
        std::string reason = values.left_out_reason();
        if (values.rc == 25) {
            left_out.push_back(where + ": its kind is not coded yet (" + values.decode_message.substr(0, 60) + ")");
        } else if (!reason.empty()) {
            left_out.push_back(where + ": " + reason);
        } else {
            bool same = values.expect_equal(where, row);
            if (values.rc == 0 && values.load_rc == 0) {
                VyrGlobal& world = values.world;
                VyrBuf out{0, nullptr};
                world.encodingFlags |= STRICT_PER_ENCODING_OF_DEFAULT_VALUES;   // the rows leave defaults out
                int32_t erc = vyrEncode(&world, pdu, values.loaded, &out);
                EXPECT_EQ(erc, 0) << where << ": " << (erc ? vyrGetErrorMsg(&world) : "");
                std::string got = erc == 0 ? lower_hex(out.value, out.length) : "";
                std::string want = row.hex;
                for (char& c : want) c = char(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(got, want) << where << ": encoding of " << row.value;
                if (out.value) vyrFreeBuf(&world, out.value);
                equal += same && got == want;
            }
        }
    }
    std::printf("PER/UPER peer rows encoded to their octets and decoded equal: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    EXPECT_GT(equal, 0);
}

}  // namespace

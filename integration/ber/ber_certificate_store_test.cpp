// Real data for the BER codec: every certificate of the machine's certificate store
// (/etc/ssl/certs/*.pem) is turned from its base64 PEM text into DER octets, decoded as
// `Certificate` of the X.509 module of the public corpus (rfc5280.asn), compiled by the real
// compiler, and encoded again in DER to exactly its octets. Skipped, saying so, when the store
// or the corpus is absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/common/codec_rows.h"
#include "integration/common/pem_certificates.h"
#include "runtime/core/positions.h"

namespace {

const char* const store_dir = certificate_store_dir;
const std::string module_file = std::string(CORPUS_DIR) + "/asn1/rfc5280.asn";

// The base64 decoder itself, against the examples of RFC 4648 section 10.
TEST(PemText, Base64Examples) {
    struct row {
        const char* text;
        std::vector<unsigned char> octets;
    };
    const row rows[] = {
        {"Zg==", {'f'}}, {"Zm8=", {'f', 'o'}}, {"Zm9v", {'f', 'o', 'o'}},
        {"Zm9v\nYmFy", {'f', 'o', 'o', 'b', 'a', 'r'}}, {"+/8=", {0xFB, 0xFF}},
    };
    for (const row& r : rows) {
        std::vector<unsigned char> out;
        ASSERT_TRUE(base64_octets(r.text, out)) << r.text;
        EXPECT_EQ(out, r.octets) << r.text;
    }
    std::vector<unsigned char> out;
    EXPECT_FALSE(base64_octets("Zm9*", out));
}

class CertificateStore : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() {
        std::string module = x509_module_text(module_file);
        if (module.empty()) return;
        ber_codec_register();
        compilation = new ctable_compilation(module, "-ber -der -root");
    }
    void SetUp() override {
        if (!std::filesystem::is_directory(store_dir))
            GTEST_SKIP() << "no certificate store at " << store_dir;
        if (compilation == nullptr)
            GTEST_SKIP() << "no corpus module at " << module_file;
        BerDecodeFixture::SetUp();
    }
};

// Every certificate of the store decodes as Certificate, using every octet of its DER text,
// under BER and under DER, and the decoded value encodes in DER to the same octets.
TEST_F(CertificateStore, EveryCertificateDecodes) {
    std::vector<std::string> files = certificate_store_files();
    if (files.empty())
        GTEST_SKIP() << "the certificate store " << store_dir << " holds no .pem file";
    int32_t certificate = pdu("Certificate");
    ASSERT_GT(certificate, 0);
    int decoded = 0, total = 0, reencoded = 0, unencoded = 0;
    for (const std::string& file : files) {
        for (const auto& der : pem_certificates(file)) {
            ++total;
            ASSERT_FALSE(der.empty()) << file << ": bad base64 text";
            for (int32_t rules : {VYR_BER, VYR_DER}) {
                std::vector<unsigned char> octets = der;
                octets.push_back(0xEE);   // guard octet: no decode may take it
                ASSERT_EQ(vyrSetEncodingRules(&world, rules), 0);
                world.decodingFlags = TRAPPING;
                int32_t number = certificate;
                VyrBuf input{int32_t(der.size()), octets.data()};
                void* value = nullptr;
                int32_t rc = vyrDecode(&world, &number, &input, &value);
                EXPECT_EQ(rc, 0) << file << (rules == VYR_DER ? " (DER): " : " (BER): ") << vyrGetErrorMsg(&world);
                if (rc != 0)
                    continue;
                EXPECT_EQ(vyrGetDecodedByteCount(&world), int32_t(der.size())) << file;
                printed.clear();
                EXPECT_EQ(VyrPrintPDU(&world, number, value), 0) << file;
                EXPECT_NE(printed.find("tbsCertificate"), std::string::npos) << file;
                if (rules == VYR_DER) {
                    VyrBuf out{0, nullptr};
                    int32_t encoded = vyrEncode(&world, number, value, &out);
                    if (codec_encoder_missing(&world, encoded)) {
                        ++unencoded;
                    } else {
                        EXPECT_EQ(encoded, 0) << file << " (DER encode): " << vyrGetErrorMsg(&world);
                        if (encoded == 0) {
                            bool same = size_t(out.length) == der.size() &&
                                        std::equal(der.begin(), der.end(), out.value);
                            EXPECT_TRUE(same)
                                << file << ": DER encoding differs\n  read    " << codec_hex_text(der)
                                << "\n  encoded " << codec_hex_text(out.value, size_t(out.length));
                            reencoded += same;
                            vyrFreeBuf(&world, out.value);
                        }
                    }
                }
                EXPECT_EQ(VyrFreePDU(&world, number, value), 0) << file;
                if (rules == VYR_DER)
                    ++decoded;
            }
        }
    }
    std::printf(
        "certificates of %s decoded as Certificate: %d of %d; encoded again to their DER octets: %d\n",
        store_dir, decoded, total, reencoded);
    EXPECT_EQ(decoded, total);
    EXPECT_GT(total, 0);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " certificates not encoded: no BER encoder is built";
    EXPECT_EQ(reencoded, total);
}

// Damaged certificates: octets changed one at a time in every certificate of the store give,
// under BER and under DER, decoded as they are (a first attempt without error frames on the
// decoder's short roads, then the decode with frames when it fails) and decoded with positions
// recorded (the general road throughout), the same code, message, octet count and value.
TEST_F(CertificateStore, DamagedCertificatesDecodeAlikeOnEveryRoad) {
    std::vector<std::string> files = certificate_store_files();
    if (files.empty())
        GTEST_SKIP() << "the certificate store " << store_dir << " holds no .pem file";
    int32_t certificate = pdu("Certificate");
    ASSERT_GT(certificate, 0);
    world.decodingFlags = TRAPPING;
    // One decode of the octets before the last (a guard octet that no decode may take): its
    // code, message, octet count and printed value.
    auto decode_once = [&](std::vector<unsigned char>& octets, bool with_positions) {
        int32_t number = certificate;
        VyrBuf input{int32_t(octets.size() - 1), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        int32_t rc = with_positions ? vyrDecodeWithPositions(&world, &number, &input, &value, &tree)
                                    : vyrDecode(&world, &number, &input, &value);
        std::string outcome = std::to_string(rc) + " " + vyrGetErrorMsg(&world) + " " +
                              std::to_string(vyrGetDecodedByteCount(&world));
        if (rc == 0) {
            printed.clear();
            EXPECT_EQ(VyrPrintPDU(&world, number, value), 0);
            outcome += printed;
            EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
        }
        vyrFreePositionTree(&world, tree);
        return outcome;
    };
    int damaged = 0, refused = 0;
    for (int32_t rules : {VYR_BER, VYR_DER}) {
        ASSERT_EQ(vyrSetEncodingRules(&world, rules), 0);
        for (const std::string& file : files) {
            for (const auto& der : pem_certificates(file)) {
                // Each of the first 16 octets and every 71st further on, in turn: flipped, and
                // cleared.
                for (size_t at = 0; at < der.size(); at += at < 16 ? 1 : 71) {
                    for (unsigned char change : {0xFF, 0x00}) {
                        std::vector<unsigned char> octets = der;
                        octets[at] = change == 0 ? 0 : uint8_t(octets[at] ^ change);
                        octets.push_back(0xEE);
                        std::string lean = decode_once(octets, false);
                        std::string general = decode_once(octets, true);
                        ASSERT_EQ(lean, general) << file << (rules == VYR_DER ? " (DER)" : " (BER)") << ": octet "
                                                 << at << " changed";
                        ++damaged;
                        refused += lean.rfind("0 ", 0) != 0;
                    }
                }
            }
        }
    }
    std::printf("damaged certificates decoded alike on every road: %d (%d refused)\n", damaged, refused);
    EXPECT_GT(refused, 0);
}

}  // namespace

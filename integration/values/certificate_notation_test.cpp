// Every certificate of the machine's certificate store (/etc/ssl/certs/*.pem) goes through the
// whole road a user takes: decoded from its DER octets as `Certificate`, printed in value
// notation, read back from that text and encoded again in DER, which must give its own octets.
// It runs over both X.509 module sets of the public corpus: the 1988 module (rfc5280.asn,
// whose attribute values are ANY) and the 2009 set (whose open types are tied to their object
// sets by table constraints, which the encoder checks). Each set is compiled once. Skipped,
// saying so, when the store or the corpus is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/temp_directory.h"
#include "integration/common/codec_rows.h"
#include "integration/common/pem_certificates.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"

namespace {

const std::string x509_1988 = std::string(CORPUS_DIR) + "/asn1/rfc5280.asn";
const std::string x509_2009 = std::string(CORPUS_DIR) + "/sets/ietf_pkix_2009_rfc5912";

std::string& printed() {
    static std::string text;
    return text;
}

// A world over one compiled module set, with its printer writing into printed().
class certificate_world {
public:
    explicit certificate_world(ctable_compilation& compilation) : compilation_(compilation) {
        if (compilation.table == nullptr) return;
        ber_codec_register();
        link_value_api();
        if (vyrinit(&world, compilation.table) != 0) return;
        alive = true;
        world.chopLength = 0; // whole values, never cut
        vyrSetUserPrintFunction(&world, nullptr, [](VyrGlobal*, const char* text) { printed() += text; });
    }
    ~certificate_world() {
        if (alive) vyrterm(&world);
    }
    certificate_world(const certificate_world&) = delete;
    certificate_world& operator=(const certificate_world&) = delete;

    int32_t pdu_of(const char* name) const {
        int index = compilation_.type_index_named(name);
        for (int n = 1; index >= 0 && n <= compilation_.table->pdu_count; ++n)
            if (compilation_.pdu_type(n) == index) return n;
        return 0;
    }

    // Decodes one certificate, prints it, reads the text back and encodes that in DER. Empty
    // when the octets come back the same, else what went wrong.
    std::string round_trip(int32_t pdu, const std::vector<unsigned char>& der) {
        std::vector<unsigned char> octets = der;
        vyrSetEncodingRules(&world, VYR_DER);
        vyrSetDecodingFlags(&world, 0);
        vyrSetEncodingFlags(&world, 0);
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* decoded = nullptr;
        if (vyrDecode(&world, &number, &input, &decoded) != 0)
            return std::string("decoding failed: ") + vyrGetErrorMsg(&world);
        printed().clear();
        int32_t rc = VyrPrintPDU(&world, number, decoded);
        VyrFreePDU(&world, number, decoded);
        if (rc != 0) return std::string("printing failed: ") + vyrGetErrorMsg(&world);
        size_t at = printed().find("::=");
        if (at == std::string::npos) return "no value notation printed: " + printed();
        std::string text = printed().substr(at + 3);
        vn_source source{0, reinterpret_cast<intptr_t>(text.c_str())};
        void* value = nullptr;
        const ct_type_entry* type = vyrIaGetTypeHandle(&world, uint32_t(pdu));
        rc = vyrIaLoadValueNotation(&world, type, &source, &value);
        if (rc != 0 || value == nullptr)
            return "the printed value does not read back (value/type API code " + std::to_string(rc) + "): " +
                   vyrApiErrorText(&world, rc) + "\n" + text;
        VyrBuf out{0, nullptr};
        rc = vyrEncode(&world, pdu, value, &out);
        std::string outcome;
        if (rc != 0) {
            outcome = std::string("encoding the value read back failed: ") + vyrGetErrorMsg(&world);
        } else {
            std::vector<unsigned char> again(out.value, out.value + out.length);
            if (again != der) {
                size_t at = 0;
                while (at < der.size() && at < again.size() && der[at] == again[at]) ++at;
                outcome = "encoded again to other octets (" + std::to_string(again.size()) + " for " +
                          std::to_string(der.size()) + ", the first difference at octet " + std::to_string(at) + ")";
            }
            vyrFreeBuf(&world, out.value);
        }
        vyrIaFreeValue(&world, type, value);
        return outcome;
    }

    VyrGlobal world{};
    bool alive = false;

private:
    ctable_compilation& compilation_;
};

// Runs every certificate of the store through the road: each one that decodes must come back
// to its own octets. `undecoded` is the one decoding failure that the set may give (its text
// must be in the message), or null when every certificate must decode.
void every_certificate(ctable_compilation& compilation, const char* set_name, const char* undecoded) {
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    certificate_world w(compilation);
    ASSERT_TRUE(w.alive);
    int32_t pdu = w.pdu_of("Certificate");
    ASSERT_GT(pdu, 0) << "no PDU Certificate";
    int total = 0, same = 0, not_decoded = 0;
    for (const std::string& file : certificate_store_files()) {
        for (const auto& der : pem_certificates(file)) {
            ++total;
            ASSERT_FALSE(der.empty()) << file << ": bad base64 text";
            std::string failure = w.round_trip(pdu, der);
            if (undecoded != nullptr && failure.rfind("decoding failed", 0) == 0 &&
                failure.find(undecoded) != std::string::npos) {
                ++not_decoded;
                continue;
            }
            EXPECT_EQ(failure, "") << file << " (" << set_name << ")";
            same += failure.empty();
        }
    }
    std::printf("certificates of %s printed, read back and encoded to their DER octets with the %s: %d of %d"
                " (%d not decoded)\n",
                certificate_store_dir, set_name, same, total, not_decoded);
    EXPECT_GT(same, 0);
}

// Skips the test, saying why, when there is no store.
bool store_present() {
    return !certificate_store_files().empty();
}

TEST(CertificateNotation, The1988ModuleReadsBackWhatItPrints) {
    if (!store_present()) GTEST_SKIP() << "no certificates in " << certificate_store_dir;
    std::string module = x509_module_text(x509_1988);
    if (module.empty()) GTEST_SKIP() << "no corpus module at " << x509_1988;
    ctable_compilation compilation(module, "-ber -der -root -debug");
    every_certificate(compilation, "1988 module", nullptr);
}

TEST(CertificateNotation, The2009SetReadsBackWhatItPrints) {
    if (!store_present()) GTEST_SKIP() << "no certificates in " << certificate_store_dir;
    std::error_code error;
    if (!std::filesystem::is_directory(x509_2009, error)) GTEST_SKIP() << "no corpus set at " << x509_2009;
    // Serial numbers pass 64 bits: the directive holds them as huge integers.
    temp_directory directory("certificate_notation");
    temp_directory::write_file("serial.asn", "--<VYR.HUGE PKIX1Explicit-2009.CertificateSerialNumber>--\n");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(x509_2009, error))
        if (entry.path().extension() == ".asn") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string command = "-ber -der -root -debug " + directory.path() + "/serial.asn";
    for (const std::string& file : files)
        command += " " + file;
    ctable_compilation compilation(ctable_compilation::command_text_tag{}, command);
    // The signature is a BIT STRING CONTAINING the &Value of the signature algorithm's object;
    // the RSA algorithms have none, so that the decoder reads the signature's octets as an
    // encoding of no known type, which most of them are not.
    every_certificate(compilation, "2009 set", "of field 'signature' (type: Contents Constraint)");
}

} // namespace

// Every certificate of the machine's certificate store (/etc/ssl/certs/*.pem) goes through the
// whole road a user takes: decoded from its DER octets as `Certificate`, printed in value
// notation, read back from that text and encoded again in DER, which must give its own octets;
// and decoded with its open types resolved through their component relations, checked against
// its constraints, encoded from the decoded values and decoded again to the same value.
// It runs over both X.509 module sets of the public corpus: the 1988 module (rfc5280.asn,
// whose attribute values are ANY) and the 2009 set (whose open types are tied to their object
// sets by table constraints, which the encoder checks, and whose signature is a BIT STRING
// containing the signature algorithm's &Value). Each set is compiled once. Skipped, saying so,
// when the store or the corpus is absent.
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

// Where an encoding differs from the certificate's DER octets, for a failure's message.
std::string first_difference(const std::vector<unsigned char>& der, const VyrBuf& out) {
    size_t at = 0;
    while (at < der.size() && at < size_t(out.length) && der[at] == out.value[at]) ++at;
    return " (" + std::to_string(out.length) + " for " + std::to_string(der.size()) +
           ", the first difference at octet " + std::to_string(at) + ")";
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

    // Decodes one certificate with its open types left as received (as a decode for printing
    // does), prints it, reads the text back and encodes that in DER. Empty when the octets come
    // back the same, else what went wrong.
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
            if (std::vector<unsigned char>(out.value, out.value + out.length) != der)
                outcome = "encoded again to other octets" + first_difference(der, out);
            vyrFreeBuf(&world, out.value);
        }
        vyrIaFreeValue(&world, type, value);
        return outcome;
    }

    // Decodes one certificate with its open types decoded through their component relations
    // (as a decode for checking does), checks its constraints and prints it into printed();
    // then encodes the decoded value in DER, open types and contained values from their decoded
    // values, and decodes and prints that again, which must give the same text (the octets may
    // differ where a certificate's extension is no DER encoding of its value). Empty when that
    // all goes through, else what went wrong.
    std::string check(int32_t pdu, const std::vector<unsigned char>& der) {
        vyrSetEncodingRules(&world, VYR_DER);
        void* decoded = nullptr;
        std::string outcome = decode_resolved(pdu, der, &decoded);
        if (!outcome.empty())
            return outcome;
        if (VyrCheckConstraints(&world, pdu, decoded) != 0)
            outcome = std::string("the decoded value breaks a constraint: ") + vyrGetErrorMsg(&world);
        std::string text;
        printed().clear();
        if (outcome.empty() && VyrPrintPDU(&world, pdu, decoded) != 0)
            outcome = std::string("printing failed: ") + vyrGetErrorMsg(&world);
        text = printed();
        VyrBuf out{0, nullptr};
        if (outcome.empty()) {
            vyrSetEncodingFlags(&world, AUTOMATIC_ENCDEC);
            if (vyrEncode(&world, pdu, decoded, &out) != 0)
                outcome = std::string("encoding the decoded value failed: ") + vyrGetErrorMsg(&world);
            vyrSetEncodingFlags(&world, 0);
        }
        VyrFreePDU(&world, pdu, decoded);
        if (outcome.empty()) {
            std::vector<unsigned char> again(out.value, out.value + out.length);
            void* redecoded = nullptr;
            outcome = decode_resolved(pdu, again, &redecoded);
            printed().clear();
            if (outcome.empty() && (VyrPrintPDU(&world, pdu, redecoded) != 0 || printed() != text))
                outcome = "the encoding of the decoded value decodes to another value" + first_difference(der, out);
            if (redecoded)
                VyrFreePDU(&world, pdu, redecoded);
            printed() = text;
        }
        vyrFreeBuf(&world, out.value);
        return outcome;
    }

    // Decodes `der` as PDU `pdu` with its open types resolved; empty on success.
    std::string decode_resolved(int32_t pdu, std::vector<unsigned char> octets, void** decoded) {
        vyrSetDecodingFlags(&world, AUTOMATIC_ENCDEC | CONSTRAIN);
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        int32_t rc = vyrDecode(&world, &number, &input, decoded);
        vyrSetDecodingFlags(&world, 0);
        if (rc != 0) {
            *decoded = nullptr;
            return std::string("decoding with the relations failed: ") + vyrGetErrorMsg(&world);
        }
        return "";
    }

    VyrGlobal world{};
    bool alive = false;

private:
    ctable_compilation& compilation_;
};

// How the printed value of a certificate gives its outer signature: "CONTAINING" and the
// decoded ECDSA-Sig-Value, or something else (the bits alone, or kept octets); and whether
// its algorithm is an ECDSA one (the only signature algorithms of the store whose objects give
// the signature a type).
struct printed_signature {
    bool contained = false;
    bool ecdsa = false;
};
printed_signature signature_of(const std::string& text) {
    printed_signature form;
    size_t at = text.rfind("signature");
    size_t value = at == std::string::npos ? at : text.find_first_not_of(" \r\n", at + 9);
    size_t type = value == std::string::npos ? value : text.find_first_not_of(" \r\n", value + 10);
    form.contained = type != std::string::npos && text.compare(value, 10, "CONTAINING") == 0 &&
                     text.compare(type, 17, "ECDSA-Sig-Value :") == 0;
    size_t algorithm = text.rfind("algorithm {", at);
    form.ecdsa = algorithm != std::string::npos && text.compare(algorithm, 29, "algorithm { 1 2 840 10045 4 3") == 0;
    return form;
}

// Runs every certificate of the store through the road: each one must decode, print, read
// back and come back to its own octets, and, decoded with its open types resolved, satisfy its
// constraints. With `typed_signatures` (the 2009 set) that decode must give each ECDSA
// signature as its contained value and leave every other signature's bits as bits.
void every_certificate(ctable_compilation& compilation, const char* set_name, bool typed_signatures) {
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    certificate_world w(compilation);
    ASSERT_TRUE(w.alive);
    int32_t pdu = w.pdu_of("Certificate");
    ASSERT_GT(pdu, 0) << "no PDU Certificate";
    int total = 0, same = 0, checked = 0, contained = 0, ecdsa = 0;
    for (const std::string& file : certificate_store_files()) {
        for (const auto& der : pem_certificates(file)) {
            ++total;
            ASSERT_FALSE(der.empty()) << file << ": bad base64 text";
            std::string failure = w.round_trip(pdu, der);
            EXPECT_EQ(failure, "") << file << " (" << set_name << ")";
            same += failure.empty();
            failure = w.check(pdu, der);
            EXPECT_EQ(failure, "") << file << " (" << set_name << ")";
            checked += failure.empty();
            if (!failure.empty() || !typed_signatures)
                continue;
            printed_signature form = signature_of(printed());
            EXPECT_EQ(form.contained, form.ecdsa)
                << file << ": the signature " << (form.contained ? "is" : "is not") << " given as a contained value";
            contained += form.contained;
            ecdsa += form.ecdsa;
        }
    }
    std::printf("certificates of %s printed, read back and encoded to their DER octets with the %s: %d of %d;"
                " checked: %d\n",
                certificate_store_dir, set_name, same, total, checked);
    if (typed_signatures)
        std::printf("  signatures given as their contained value: %d (ECDSA: %d)\n", contained, ecdsa);
    EXPECT_EQ(same, total);
    EXPECT_EQ(checked, total);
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
    every_certificate(compilation, "1988 module", false);
}

TEST(CertificateNotation, The2009SetReadsBackWhatItPrints) {
    if (!store_present()) GTEST_SKIP() << "no certificates in " << certificate_store_dir;
    std::error_code error;
    if (!std::filesystem::is_directory(x509_2009, error)) GTEST_SKIP() << "no corpus set at " << x509_2009;
    // Serial numbers pass 64 bits, and so do the two numbers of a DSA or ECDSA signature: the
    // directives hold them as huge integers.
    temp_directory directory("certificate_notation");
    temp_directory::write_file("serial.asn", "--<VYR.HUGE PKIX1Explicit-2009.CertificateSerialNumber>--\n"
                                             "--<VYR.HUGE PKIXAlgs-2009.ECDSA-Sig-Value.r>--\n"
                                             "--<VYR.HUGE PKIXAlgs-2009.ECDSA-Sig-Value.s>--\n"
                                             "--<VYR.HUGE PKIXAlgs-2009.DSA-Sig-Value.r>--\n"
                                             "--<VYR.HUGE PKIXAlgs-2009.DSA-Sig-Value.s>--\n");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(x509_2009, error))
        if (entry.path().extension() == ".asn") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string command = "-ber -der -root -debug " + directory.path() + "/serial.asn";
    for (const std::string& file : files)
        command += " " + file;
    ctable_compilation compilation(ctable_compilation::command_text_tag{}, command);
    // The signature is a BIT STRING CONTAINING the &Value of the signature algorithm's object;
    // the RSA algorithms have none, so that their signatures stay bits.
    every_certificate(compilation, "2009 set", true);
}

} // namespace

// Real data for the DER methods that jalvern -toed -der writes: the X.509 module of the public
// corpus (rfc5280.asn, its serial numbers held as huge integers, as the C++ certificate test
// marks them) is written as one tree and compiled with tests/java/CertificateRoundTrip.java,
// which decodes every certificate of the machine's store (/etc/ssl/certs/*.pem) as
// Certificate and encodes it again under DER to exactly its octets. Skipped, saying so, when
// there is no JDK, no store or no corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integration/common/pem_certificates.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class DerCertificates : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
        if (!std::filesystem::is_directory(certificate_store_dir))
            GTEST_SKIP() << "no certificate store at " << certificate_store_dir;
    }
};

TEST_F(DerCertificates, EveryCertificateOfTheStoreDecodesAndEncodesAgainToItsOctets) {
    std::string module = x509_module_text(std::string(CORPUS_DIR) + "/asn1/rfc5280.asn");
    if (module.empty()) GTEST_SKIP() << "no corpus module at " << CORPUS_DIR << "/asn1/rfc5280.asn";
    std::vector<std::string> files = certificate_store_files();
    if (files.empty()) GTEST_SKIP() << "the certificate store " << certificate_store_dir << " holds no .pem file";
    size_t total = 0;
    {
        std::ofstream list("certificates.txt");
        for (const std::string& file : files) {
            list << file << "\n";
            total += pem_certificates(file).size();
        }
        std::ofstream("x509.asn") << module;
    }
    ASSERT_GT(total, 0u);

    std::filesystem::remove_all("demo");
    std::filesystem::remove_all("classes");
    jalvern_result run = run_jalvern({"-toed", "-der", "-root", "-output", "demo.x509", "-path", ".", "x509.asn"});
    ASSERT_EQ(run.status, 0) << run.messages;
    ASSERT_TRUE(std::filesystem::exists("demo/x509/pkix1explicit88/Certificate.java")) << run.messages;
    {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "demo/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/CertificateRoundTrip.java\n";
    }
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    // Some file names of the store hold letters beyond ASCII, in UTF-8: under the C locale of a
    // test run the JVM could not open them, so it runs under C.UTF-8.
    std::string java = "LC_ALL=C.UTF-8 " + std::string(JAVA_PATH) + " -cp " + JAVART_JAR +
                       ":classes CertificateRoundTrip @certificates.txt > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    std::printf("%s", log.substr(log.find("CertificateRoundTrip: ") == std::string::npos ? log.size()
                                                                                            : log.find("CertificateRoundTrip: "))
                          .c_str());
    EXPECT_EQ(status, 0) << log;
    // Every certificate that the C++ reader finds in the store is one that the program read.
    std::string summary = "CertificateRoundTrip: " + std::to_string(total) + " of " + std::to_string(total) +
                          " certificates round-trip";
    EXPECT_NE(log.find(summary), std::string::npos) << summary << "\n" << log;
    EXPECT_NE(log.find("CertificateRoundTrip: passed"), std::string::npos) << log;
}

} // namespace

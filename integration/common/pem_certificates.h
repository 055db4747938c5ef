// The certificates of the machine's certificate store (/etc/ssl/certs/*.pem) as DER octets,
// and the X.509 module of the public corpus (rfc5280.asn) made ready to compile: shared by the
// certificate tests and the codec benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline const char* const certificate_store_dir = "/etc/ssl/certs";

// The value (0..63) of a base64 digit, or -1 for any other character.
inline int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// The octets of base64 text; blanks and line ends are skipped, "=" ends the data.
// Returns false on any other character.
inline bool base64_octets(const std::string& text, std::vector<unsigned char>& out) {
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        int v = base64_digit(c);
        if (v < 0) return false;
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return true;
}

// The DER octets of each "CERTIFICATE" block of a PEM file (usually one).
inline std::vector<std::vector<unsigned char>> pem_certificates(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    std::vector<std::vector<unsigned char>> out;
    for (size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
        size_t from = at + begin.size();
        size_t to = text.find(end, from);
        if (to == std::string::npos) break;
        std::vector<unsigned char> der;
        if (base64_octets(text.substr(from, to - from), der))
            out.push_back(std::move(der));
        else
            out.emplace_back(); // kept empty, so the test reports the file
        at = to + end.size();
    }
    return out;
}

// The .pem files of the store, sorted; empty when there is no store.
inline std::vector<std::string> certificate_store_files() {
    std::vector<std::string> files;
    std::error_code error;
    if (!std::filesystem::is_directory(certificate_store_dir, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(certificate_store_dir, error))
        if (entry.path().extension() == ".pem") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The text of the corpus's X.509 module with CertificateSerialNumber held as a huge integer
// (serial numbers take up to 20 octets, beyond a C integer), as a user of the module marks
// it; empty when the corpus file is absent. Compile it with -root: both modules of the file
// are roots, so Certificate is a PDU of the table.
inline std::string x509_module_text(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "";
    std::stringstream text;
    text << in.rdbuf();
    std::string module = text.str();
    const std::string serial = "CertificateSerialNumber  ::=  INTEGER";
    size_t at = module.find(serial);
    if (at != std::string::npos) module.insert(at + serial.size(), " --<HUGE>--");
    return module;
}

// The peer rows (an independent implementation's encodings and texts) under the methods that
// jalvern -toed writes: each row whose source compiles gets its value as a value assignment
// added to its module, every source goes to a package of its own, one javac run compiles them
// all, and one Java program encodes each value, compares the encoding with the row's, decodes
// the row's and encodes the result again. Rows that cannot take part are listed with the
// reason; the tests skip, saying so, when the vectors or the JDK are absent.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "integration/ber/peer_vectors_reader.h"
#include "javagen/driver/tests/jalvern_runner.h"


// The rows that the peer-vector tests of the jalvern coder methods leave out (those of every
// test and the Java ones), by their hex text or their hex text and type, with the reason.
inline std::map<std::string, std::string> left_out_rows() {
    std::map<std::string, std::string> rows;
    std::ifstream in(std::string(TESTDATA_DIR) + "/peer_rows_left_out.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        size_t tab2 = tab == std::string::npos ? std::string::npos : line.find('\t', tab + 1);
        if (tab2 == std::string::npos) continue;
        std::string scope = line.substr(tab + 1, tab2 - tab - 1);
        if (scope == "all" || scope == "java") rows[line.substr(0, tab)] = line.substr(tab2 + 1);
    }
    return rows;
}

// A row is found by its rules, hex text and type ("per/00:F"), by its hex text and type, or
// by its hex text.
inline const std::string* left_out_reason(const std::map<std::string, std::string>& rows, const peer_row& row) {
    auto k = rows.find(row.rules + "/" + row.hex + ":" + row.type);
    if (k == rows.end()) k = rows.find(row.hex + ":" + row.type);
    if (k == rows.end()) k = rows.find(row.hex);
    return k != rows.end() ? &k->second : nullptr;
}

// The row's source with, before its last END, the value assignment v<line>; with `alias`, of
// a type of its own that no other type uses (so that it is a PDU with the public coder
// methods) and that has the tags of the row's type.
inline std::string source_with_value(const peer_row& row, bool alias) {
    std::string text = peer_row_source(row);
    size_t end = text.rfind("END");
    if (end == std::string::npos) return "";
    std::string n = std::to_string(row.line);
    std::string added = alias ? "\nPeerRow" + n + " ::= " + row.type + "\nv" + n + " PeerRow" + n + " ::= " + row.value
                              : "\nv" + n + " " + row.type + " ::= " + row.value;
    return text.substr(0, end) + added + "\n" + text.substr(end);
}

// The first error line of a run's messages.
inline std::string first_error(const std::string& messages) {
    std::istringstream in(messages);
    std::string line;
    while (std::getline(in, line))
        if (line.find("E: ") != std::string::npos || line.find("S: ") != std::string::npos) return line;
    return "jalvern ended with an error";
}

// The class (dotted) of the Java file below `root` that declares the static field, or "";
// `pdu` tells whether the class of the field's type has the public encoder whose signature
// starts with `encoder`.
inline std::string class_with_field(const std::string& root, const std::string& field, const std::string& encoder,
                             bool* pdu) {
    *pdu = false;
    for (const std::string& file : files_below(root)) {
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".java") != 0) continue;
        std::string text = temp_directory::read_file(root + "/" + file);
        size_t at = text.find(" " + field + " =");
        if (at == std::string::npos) continue;
        size_t start = text.rfind("public static final ", at);
        if (start != std::string::npos) {
            std::string type = text.substr(start + 20, at - start - 20);
            size_t slash = file.rfind('/');
            std::string directory = root + "/" + (slash == std::string::npos ? "" : file.substr(0, slash + 1));
            *pdu = temp_directory::read_file(directory + type + ".java").find(encoder) != std::string::npos;
        }
        std::string name = root + "/" + file.substr(0, file.size() - 5);
        for (char& c : name)
            if (c == '/') c = '.';
        return name;
    }
    return "";
}

// The tests of the peer rows run with a JDK only.
class PeerRowsTest : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// How the rows of some families are run: the jalvern options of a row's tree, the start of
// the public encoder method of a PDU class of the row's rules, and the Java program (one of
// javagen/tests/java) that takes the manifest.
struct peer_rows_run {
    std::function<std::vector<std::string>(const peer_row&)> options;
    std::function<std::string(const peer_row&)> encoder;
    const char* program;
    const char* label;
};

// Runs the rows of the families through trees written with the run's options.
inline void run_peer_rows(const std::vector<std::string>& families, const peer_rows_run& how) {
    const char* label = how.label;
    std::vector<peer_row> rows;
    if (!read_peer_rows(families, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    std::map<std::string, std::string> known = left_out_rows();
    ASSERT_FALSE(known.empty()) << "no list of rows left out under testdata";
    std::vector<std::string> left_out;
    std::map<std::string, std::string> listed; // package -> manifest line
    std::filesystem::create_directories("sources");
    for (const peer_row& row : rows) {
        std::string where = "row " + std::to_string(row.line) + " (" + row.rules + ", " + row.type + ")";
        if (const std::string* reason = left_out_reason(known, row)) {
            left_out.push_back(where + ": " + *reason);
            continue;
        }
        std::string package = "p" + std::to_string(row.line);
        std::string file = "sources/" + package + ".asn";
        jalvern_result run;
        std::string cls, pdu_class;
        bool pdu = false;
        // The value of the row's type, or, when that type is used by another and so has no
        // public coder methods, of a type of its own.
        for (bool alias : {false, true}) {
            std::string text = source_with_value(row, alias);
            if (text.empty()) break;
            std::filesystem::remove_all(package);
            std::ofstream(file) << text;
            std::vector<std::string> words = how.options(row);
            std::string encoder = how.encoder(row);
            words.insert(words.end(), {"-output", package, "-path", ".", file});
            run = run_jalvern(words);
            cls = run.status == 0 ? class_with_field(package, "v" + std::to_string(row.line), encoder, &pdu) : "";
            if (run.status != 0 || pdu) break;
            if (!alias || cls.empty()) continue;
            // The value stays of the row's type, whose class has no public coder methods; the
            // type of its own decodes the octets and encodes the result.
            pdu_class = cls.substr(0, cls.rfind('.') + 1) + "PeerRow" + std::to_string(row.line);
            std::string path = pdu_class;
            for (char& c : path)
                if (c == '.') c = '/';
            pdu = temp_directory::read_file(path + ".java").find(encoder) != std::string::npos;
        }
        if (run.status != 0 || cls.empty() || !pdu) {
            left_out.push_back(where + ": " + (run.status != 0 ? first_error(run.messages)
                                               : cls.empty()  ? "no value field written"
                                                              : "no public coder methods for its value"));
            std::filesystem::remove_all(package);
            continue;
        }
        listed[package] = where + "\t" + row.rules + "\t" + cls + "\tv" + std::to_string(row.line) + "\t" + row.hex +
                          (pdu_class.empty() ? "" : "\t" + pdu_class);
    }
    ASSERT_FALSE(listed.empty()) << "no row compiled";
    // One javac run. A tree that javac refuses is a fault of the writers: the test fails
    // with javac's messages, and the rest is compiled again and run.
    std::string log;
    int javac_status = -1;
    while (javac_status != 0 && !listed.empty()) {
        {
            std::ofstream sources("sources.txt");
            for (const auto& entry : listed)
                for (const std::string& file : files_below(entry.first))
                    if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                        sources << entry.first << "/" << file << "\n";
            sources << JAVA_TESTS_DIR << "/" << how.program << ".java\n";
        }
        std::filesystem::remove_all("classes");
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        javac_status = std::system(javac.c_str());
        log = temp_directory::read_file("javac.log");
        if (javac_status == 0) break;
        std::set<std::string> refused;
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            size_t error = line.find(": error: ");
            size_t slash = line.find('/');
            if (error == std::string::npos || slash == std::string::npos || slash > error) continue;
            std::string package = line.substr(0, slash);
            if (listed.count(package) != 0 && refused.insert(package).second)
                left_out.push_back(listed[package].substr(0, listed[package].find('\t')) + ": javac: " +
                                   line.substr(error + 2));
        }
        ASSERT_FALSE(refused.empty()) << log;
        std::string trees;
        for (const std::string& package : refused)
            trees += " " + package;
        ADD_FAILURE() << "javac refuses the trees of" << trees << ":\n" << log.substr(0, 4000);
        for (const std::string& package : refused)
            listed.erase(package);
    }
    ASSERT_EQ(javac_status, 0) << log;
    {
        std::ofstream manifest("rows.txt");
        for (const auto& entry : listed)
            manifest << entry.second << "\n";
    }
    std::string java =
        std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + how.program + " rows.txt > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string out = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(std::string(how.program) + ": " + std::to_string(listed.size()) + " rows passed"),
              std::string::npos)
        << out;
    std::printf("%s peer rows through the generated methods: %zu of %zu\n", label, listed.size(), rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
}

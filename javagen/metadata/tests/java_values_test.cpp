// The value references of a module class: the expression written for each kind of value,
// checked against the bytes and fields that the value notation stands for, and the test
// program that runs the recorded values through the selected coders.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_values.h"

namespace {

// The text with every run of blanks, tabs and line ends made one blank.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && !out.empty() && out.back() == ' ') continue;
        out += blank ? ' ' : c;
    }
    return out;
}

class ValueReferences : public JalvernTest {
protected:
    // The module class of M written with the options, squeezed.
    std::string module_class(const std::string& body, std::vector<std::string> options = {}) {
        // A type of its own: a module of values alone gets no tree at all.
        std::filesystem::remove_all("proj");
        temp_directory::write_file("m.asn",
                                   "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nAny ::= SEQUENCE { z NULL }\n" + body + "\nEND\n");
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            options.push_back(word);
        last_ = run_jalvern(options);
        return squeezed(temp_directory::read_file("proj/m/M.java"));
    }
    // With a JDK: compiles the tree of proj with PeerRows.java and runs it over the manifest
    // lines ("<name>\t<rules>\t<class>\t<field>\t<hex>"): each value must encode to its
    // octets, which decode to an equal value that encodes to them again. False (and nothing
    // run) without a JDK.
    bool run_rows(const std::string& manifest) {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            return false;
        std::string sources = std::string(" ") + JAVA_TESTS_DIR + "/PeerRows.java";
        for (const auto& entry : std::filesystem::recursive_directory_iterator("proj"))
            if (entry.path().extension() == ".java") sources += " " + entry.path().string();
        std::filesystem::remove_all("classes");
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + sources +
                            " > javac.log 2>&1";
        EXPECT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
        temp_directory::write_file("rows.txt", manifest);
        std::string java =
            std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes PeerRows rows.txt > java.log 2>&1";
        EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
        return true;
    }
    jalvern_result last_;
};

TEST_F(ValueReferences, TheExpressionOfEachKind) {
    struct row {
        const char* assignments;
        const char* expected;
    } rows[] = {
        {"Small ::= INTEGER\nsmall Small ::= 5", "public static final Small small = new Small(5);"},
        {"big INTEGER ::= -9000000000", "new com.vyr.asn1.INTEGER(-9000000000L);"},
        {"t BOOLEAN ::= TRUE", "new com.vyr.asn1.BOOLEAN(true);"},
        // '101'B in a type of SIZE(8): the octet 1010 0000 and 3 bits.
        {"Bits ::= BIT STRING (SIZE(8))\nbits Bits ::= '101'B", "new Bits ( new byte[] {(byte)0xa0}, 3);"},
        {"Octs ::= OCTET STRING\nocts Octs ::= 'DEADBEEF'H",
         "new Octs ( new byte[] {(byte)0xde, (byte)0xad, (byte)0xbe, (byte)0xef});"},
        // 1.2.840.113549: 40*1+2 = 0x2A, 840 = 0x86 0x48, 113549 = 0x86 0xF7 0x0D.
        {"oid OBJECT IDENTIFIER ::= { 1 2 840 113549 }",
         "new ObjectIdentifier ( new byte[] {(byte)0x2a, (byte)0x86, (byte)0x48, (byte)0x86, (byte)0xf7, "
         "(byte)0x0d});"},
        // 2^32 as the third arc: 0x10 then four zero groups of seven bits, 0x90 0x80 0x80 0x80 0x00.
        {"oid OBJECT IDENTIFIER ::= { 1 2 4294967296 }",
         "new ObjectIdentifier ( new byte[] {(byte)0x2a, (byte)0x90, (byte)0x80, (byte)0x80, (byte)0x80, "
         "(byte)0x00});"},
        // The first two arcs 2 and 2^64 - 1 share one subidentifier of 65 bits, 2^64 + 79.
        {"oid OBJECT IDENTIFIER ::= { 2 18446744073709551615 }",
         "new ObjectIdentifier ( new byte[] {(byte)0x82, (byte)0x80, (byte)0x80, (byte)0x80, (byte)0x80, "
         "(byte)0x80, (byte)0x80, (byte)0x80, (byte)0x80, (byte)0x4f});"},
        // The RELATIVE-OID arcs 2^64 - 1 and 1: ten octets for the first.
        {"rel RELATIVE-OID ::= { 18446744073709551615 1 }",
         "new RelativeObjectIdentifier ( new byte[] {(byte)0x81, (byte)0xff, (byte)0xff, (byte)0xff, (byte)0xff, "
         "(byte)0xff, (byte)0xff, (byte)0xff, (byte)0xff, (byte)0x7f, (byte)0x01});"},
        {"o OCTET STRING ::= ''H", "new com.vyr.asn1.OctetString ( new byte[] {});"},
        {"Name ::= BMPString\nbmp Name ::= \"abc\"", "new Name ( \"abc\");"},
        {"Name ::= BMPString\nbmp Name ::= { \"a\", {0, 0, 0, 233} }",
         "new Name ( new char[] { (char)0x0061,(char)0x00e9});"},
        // A backslash and a quote in the text cannot end the Java literal.
        {"Name ::= BMPString\nbmp Name ::= \"a\\b\"\"c\"", "new Name ( \"a\\\\b\\\"c\");"},
        {"Rec ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c IA5String DEFAULT \"x\" }\nrec Rec ::= { a 1, "
         "b TRUE }",
         "new Rec ( new com.vyr.asn1.INTEGER(1), new com.vyr.asn1.BOOLEAN(true), null);"},
        {"List ::= SEQUENCE OF INTEGER\nlist List ::= { 1, 2 }",
         "new List ( new INTEGER[] { new INTEGER(1), new INTEGER(2)});"},
        {"List ::= SEQUENCE OF INTEGER\nempty List ::= {}", "new List ( new INTEGER[] {});"},
        {"Ch ::= CHOICE { i INTEGER, s IA5String }\nch Ch ::= s : \"hi\"",
         "Ch.createChWithS (new com.vyr.asn1.IA5String(\"hi\"));"},
        // UTCTime fields: year, month, day, hour, minute, second, minutes from UTC.
        {"u UTCTime ::= \"240501120000Z\"", "new com.vyr.asn1.UTCTime ( 2024, 5, 1, 12, 0, 0, 0);"},
        {"u UTCTime ::= \"991231235907-0130\"", "new com.vyr.asn1.UTCTime ( 1999, 12, 31, 23, 59, 7, -90);"},
        // Without seconds only the text keeps the value's form.
        {"u UTCTime ::= \"9912312359-0130\"", "new com.vyr.asn1.UTCTime(\"9912312359-0130\");"},
        // GeneralizedTime adds the milliseconds and the UTC mark.
        {"g GeneralizedTime ::= \"20240501120000.5Z\"",
         "new com.vyr.asn1.GeneralizedTime ( 2024, 5, 1, 12, 0, 0, 0, 500, true);"},
        {"g GeneralizedTime ::= \"20240501120000\"",
         "new com.vyr.asn1.GeneralizedTime ( 2024, 5, 1, 12, 0, 0, 0, 0, false);"},
        // Forms the fields cannot hold keep their text.
        {"g GeneralizedTime ::= \"20240501120000.1234Z\"",
         "new com.vyr.asn1.GeneralizedTime(\"20240501120000.1234Z\");"},
        {"g GeneralizedTime ::= \"202405011200Z\"", "new com.vyr.asn1.GeneralizedTime(\"202405011200Z\");"},
        // A type field's setting: one type object naming the type's class, or the run-time
        // class of a built-in type that an object set gives in place.
        {"K ::= CLASS { &id INTEGER UNIQUE, &Type }\nRec ::= SEQUENCE { a INTEGER }\nk K ::= { &id 1, &Type "
         "Rec }\n"
         "Ks K ::= { k }",
         "public static final K k = new K ( new com.vyr.asn1.INTEGER(1), new com.vyr.asn1.ASN1Type ( "
         "\"proj.m\", \"Rec\"));"},
        {"K ::= CLASS { &id INTEGER UNIQUE, &Type }\nKs K ::= { { &id 1, &Type INTEGER } }",
         "new K[] { new K ( new com.vyr.asn1.INTEGER(1), new com.vyr.asn1.ASN1Type ( \"com.vyr.asn1\", "
         "\"INTEGER\"))"},
    };
    for (const row& r : rows) {
        std::string text = module_class(r.assignments);
        EXPECT_NE(text.find(r.expected), std::string::npos)
            << r.assignments << "\nexpected: " << r.expected << "\n" << text << last_.messages;
    }
}

// Under -toed a type field's setting is the type object of the named class, and "null" for
// a built-in type, which has no class to hold one.
TEST_F(ValueReferences, TypeSettingsUnderToed) {
    const char* body = "K ::= CLASS { &id INTEGER UNIQUE, &Type }\nRec ::= SEQUENCE { a INTEGER }\n"
                       "Ks K ::= { { &id 1, &Type Rec } | { &id 2, &Type INTEGER } }";
    std::string text = module_class(body, {"-toed", "-ber"});
    EXPECT_NE(text.find("new K ( new com.vyr.asn1.INTEGER(1), proj.m.Rec._type)"), std::string::npos) << text;
    EXPECT_NE(text.find("new K ( new com.vyr.asn1.INTEGER(2), null)"), std::string::npos) << text;
    EXPECT_EQ(text.find("ASN1Type ("), std::string::npos) << text;
}

TEST_F(ValueReferences, SplitValuesBuildConstructedValuesInMethods) {
    const char* body = "Rec ::= SEQUENCE { a INTEGER }\nrec Rec ::= { a 1 }\nfive INTEGER ::= 5";
    std::string split = module_class(body, {"-splitvalues"});
    EXPECT_NE(split.find("public static final Rec rec = init_rec(); public static Rec init_rec() { return new Rec ( "
                         "new com.vyr.asn1.INTEGER(1)); }"),
              std::string::npos)
        << split;
    // A value of a type that is not constructed stays a plain initializer.
    EXPECT_NE(split.find("public static final com.vyr.asn1.INTEGER five = new com.vyr.asn1.INTEGER(5);"),
              std::string::npos)
        << split;
    std::string plain = module_class(body);
    EXPECT_EQ(plain.find("init_rec"), std::string::npos) << plain;
}

// Under -splitvalues a constructed component, element or alternative given by another value
// reference of the same class calls that value's init_ method; written in place it stays in
// place, and without -splitvalues every value is written out.
TEST_F(ValueReferences, SplitValuesReferToOtherSplitValues) {
    const char* body = "Inner ::= SEQUENCE { a INTEGER }\nOuter ::= SEQUENCE { n INTEGER, inner Inner }\n"
                       "List ::= SEQUENCE OF Inner\nPick ::= CHOICE { one Inner, two INTEGER }\n"
                       "top Outer ::= { n 1, inner innerVal }\ninnerVal Inner ::= { a 7 }\n"
                       "inPlace Outer ::= { n 3, inner { a 8 } }\nlist List ::= { innerVal, { a 9 } }\n"
                       "pick Pick ::= one : innerVal\nlow Outer ::= { n 4, inner innerVal }";
    std::string split = module_class(body, {"-splitvalues"});
    struct row {
        const char* piece;
        bool present;
    } rows[] = {
        // Before and after the definition of the value referred to.
        {"public static Outer init_top() { return new Outer ( new com.vyr.asn1.INTEGER(1), "
         "proj.m.M.init_innerVal()); }",
         true},
        {"public static Outer init_low() { return new Outer ( new com.vyr.asn1.INTEGER(4), "
         "proj.m.M.init_innerVal()); }",
         true},
        {"public static Inner init_innerVal() { return new Inner ( new com.vyr.asn1.INTEGER(7)); }", true},
        {"new Outer ( new com.vyr.asn1.INTEGER(3), new Inner ( new com.vyr.asn1.INTEGER(8))); }", true},
        {"new List ( new Inner[] { proj.m.M.init_innerVal(), new Inner ( new com.vyr.asn1.INTEGER(9))}); }",
         true},
        {"Pick.createPickWithOne (proj.m.M.init_innerVal()); }", true},
    };
    for (const row& r : rows)
        EXPECT_EQ(split.find(r.piece) != std::string::npos, r.present) << r.piece << "\n"
                                                                       << split << last_.messages;
    std::string plain = module_class(body);
    EXPECT_EQ(plain.find("init_"), std::string::npos) << plain;
    EXPECT_NE(
        plain.find("new Outer ( new com.vyr.asn1.INTEGER(1), new Inner ( new com.vyr.asn1.INTEGER(7)));"),
        std::string::npos)
        << plain;
}

// A list value of an extensible size constraint keeps the elements its size needs beyond
// the root, up to the largest size of root and additions; a list beyond a size constraint
// without extensions is still cut to its bound.
TEST_F(ValueReferences, ListValuesBeyondAnExtensibleRootKeepTheirElements) {
    const char* body = "E ::= SEQUENCE SIZE (1..2, ..., 6..7) OF INTEGER\n"
                       "e E ::= { 1, 1, 1, 1, 1, 1 }\n"
                       "beyond E ::= { 1, 2, 3, 4, 5, 6, 7, 8, 9 }\n"
                       "Open ::= SEQUENCE SIZE (1..2, ..., 6..MAX) OF INTEGER\n"
                       "open Open ::= { 1, 2, 3, 4, 5, 6, 7, 8, 9 }\n"
                       "Two ::= SEQUENCE SIZE (1..2) OF INTEGER\n"
                       "two Two ::= { 1, 2, 3 }";
    std::string text = module_class(body, {"-toed", "-per"});
    ASSERT_EQ(last_.status, 0) << last_.messages;
    auto list = [](const char* type, const char* name, std::vector<int> elements) {
        std::string out = std::string("public static final ") + type + " " + name + " = new " + type +
                          " ( new INTEGER[] {";
        for (size_t i = 0; i < elements.size(); ++i)
            out += std::string(i == 0 ? " " : ", ") + "new INTEGER(" + std::to_string(elements[i]) + ")";
        return out + "});";
    };
    for (const std::string& expected : {list("E", "e", {1, 1, 1, 1, 1, 1}), list("E", "beyond", {1, 2, 3, 4, 5, 6, 7}),
                                        list("Open", "open", {1, 2, 3, 4, 5, 6, 7, 8, 9}), list("Two", "two", {1, 2})})
        EXPECT_NE(text.find(expected), std::string::npos) << "expected: " << expected << "\n" << text;
    // X.691: the extension bit 1 (the size 6 lies outside the root), the length 6 as an
    // unconstrained length (aligned in ALIGNED PER), and each INTEGER 1 as the length 01 and
    // the octet 01 (octet-aligned in ALIGNED PER).
    std::string manifest = "e\tuper\tproj.m.M\te\t8300808080808080808080808080\n"
                           "e\tper\tproj.m.M\te\t8006010101010101010101010101\n";
    if (!run_rows(manifest)) GTEST_SKIP() << "no JDK 17 or no javart.jar in this build: the values were not encoded";
}

// A list value whose elements exceed what one JVM method can hold (65535 octets of code,
// the class initializer among them) fills its array in chunks, each a method of its own;
// lists inside a chunk have chunks of their own whose parameters do not hide those around
// them. The tree compiles and the values encode to their X.691 octets.
TEST_F(ValueReferences, ListValuesTooLargeForOneMethodAreBuiltInChunks) {
    auto ones = [](int count) {
        std::string text = "{ 1";
        for (int i = 1; i < count; ++i)
            text += ", 1";
        return text + " }";
    };
    std::string body = "Many ::= SEQUENCE OF INTEGER\nRows ::= SEQUENCE OF SEQUENCE OF INTEGER\nmany Many ::= " +
                       ones(20000) + "\nrows Rows ::= { " + ones(9000) + ", " + ones(9000) + " }\nfew Many ::= " +
                       ones(3);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-toed", "-per"}, std::vector<std::string>{"-toed", "-per", "-splitvalues"}}) {
        std::string text = module_class(body, options);
        ASSERT_EQ(last_.status, 0) << last_.messages;
        for (const char* expected :
             {"new Many ( com.vyr.asn1.ValueChunks.fill(new INTEGER[20000], ($e1, $i1) -> { $e1[$i1++] = new "
              "INTEGER(1); $e1[$i1++] = new INTEGER(1);",
              "new Rows ( com.vyr.asn1.ValueChunks.fill(new proj.m.Rows.SequenceOf_[2], ($e1, $i1) -> { $e1[$i1++] = "
              "new proj.m.Rows.SequenceOf_ ( com.vyr.asn1.ValueChunks.fill(new INTEGER[9000], ($e2, $i2) -> { "
              "$e2[$i2++] = new INTEGER(1);",
              "$e2[$i2++] = new INTEGER(1); return $i2; })); return $i1; }, ($e1, $i1) -> {", "new Many ( new INTEGER[] { new INTEGER(1), new INTEGER(1), new INTEGER(1)})"})
            EXPECT_NE(text.find(expected), std::string::npos) << options.back() << " expected: " << expected;
        // The 20000 elements of many are not one chunk.
        size_t start = text.find("many = "), end = text.find("rows = ");
        ASSERT_LT(start, end) << options.back();
        size_t second = text.find("($e1, $i1) -> {", text.find("($e1, $i1) -> {", start) + 1);
        EXPECT_LT(second, end) << options.back() << ": the value many is one chunk";
        // X.691 11.9.3.8: 20000 elements are a fragment of 16384 (c1) and a length of 3616
        // (8e20) before the rest; 9000 elements the length a328; 2 the length 02. Each
        // INTEGER 1 is the length 01 and the octet 01, octet-aligned in both variants.
        auto repeat = [](const std::string& piece, int count) {
            std::string out;
            for (int i = 0; i < count; ++i)
                out += piece;
            return out;
        };
        std::string many = "c1" + repeat("0101", 16384) + "8e20" + repeat("0101", 3616);
        std::string rows = "02" + repeat("a328" + repeat("0101", 9000), 2);
        std::string manifest;
        for (const char* rules : {"per", "uper"})
            manifest += std::string("many\t") + rules + "\tproj.m.M\tmany\t" + many + "\nrows\t" + rules +
                        "\tproj.m.M\trows\t" + rows + "\n";
        if (!run_rows(manifest)) GTEST_SKIP() << "no JDK 17 or no javart.jar in this build: the tree was not compiled";
    }
}

// An octet or bit string constant too long for an array initializer (some seven octets of
// code per octet) is held by string constants, one octet per character: printable ASCII as
// itself, quote and backslash escaped, the others as octal escapes. Its octets are every
// value 0 to ff in turn, and it encodes under BER to them (X.690 8.6, 8.7: the bit string
// with no unused bits, 12000 = 2ee0 octets of contents, one more for the bit string).
TEST_F(ValueReferences, LongOctetStringConstantsAreHeldByStringConstants) {
    std::string hex, notation; // the octets as the manifest and as value notation write them
    for (int i = 0; i < 12000; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", i % 256);
        hex += pair;
        std::snprintf(pair, sizeof pair, "%02X", i % 256);
        notation += pair;
    }
    std::string body = "Octets ::= OCTET STRING\nBits ::= BIT STRING\noctets Octets ::= '" + notation +
                       "'H\nbits Bits ::= '" + notation + "'H\nshort Octets ::= 'DEAD'H";
    std::string text = module_class(body, {"-toed", "-ber"});
    ASSERT_EQ(last_.status, 0) << last_.messages;
    for (const char* expected :
         {"octets = new Octets ( com.vyr.asn1.ValueChunks.octets( \"\\000\\001\\002\\003",
          "\\036\\037 !\\\"#$%&'()*+,-./\" + \"0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\\\]^_\" + "
          "\"`abcdefghijklmnopqrstuvwxyz{|}~\\177\\200",
          "bits = new Bits ( com.vyr.asn1.ValueChunks.octets(", "new Octets ( new byte[] {(byte)0xde, (byte)0xad});"})
        EXPECT_NE(text.find(expected), std::string::npos) << "expected: " << expected;
    std::string manifest = "octets\tber\tproj.m.M\toctets\t04822ee0" + hex + "\nbits\tber\tproj.m.M\tbits\t03822ee100" +
                           hex + "\n";
    if (!run_rows(manifest)) GTEST_SKIP() << "no JDK 17 or no javart.jar in this build: the tree was not compiled";
}

// Line feeds and carriage returns in a character string value are \n and \r in its Java
// literal (a \u escape of them would end the line inside the literal, which javac
// refuses); the values encode under BER to their characters.
TEST_F(ValueReferences, LineEndsInStringValuesKeepTheLiteralWhole) {
    const char* body = "Ia5 ::= IA5String\nia5 Ia5 ::= { \"a\", {0, 10}, \"b\", {0, 13}, \"c\" }\n"
                       "Utf8 ::= UTF8String\nutf8 Utf8 ::= { \"a\", {0, 0, 0, 10}, \"b\", {0, 0, 0, 233} }";
    std::string text = module_class(body, {"-toed", "-ber"});
    ASSERT_EQ(last_.status, 0) << last_.messages;
    for (const char* expected : {"ia5 = new Ia5(\"a\\nb\\rc\");", "utf8 = new Utf8(\"a\\nb\\u00E9\");"})
        EXPECT_NE(text.find(expected), std::string::npos) << "expected: " << expected << "\n" << text;
    // [UNIVERSAL 22] and [UNIVERSAL 12]; e9 is c3 a9 in UTF-8.
    std::string manifest = "ia5\tber\tproj.m.M\tia5\t1605610a620d63\nutf8\tber\tproj.m.M\tutf8\t0c05610a62c3a9\n";
    if (!run_rows(manifest)) GTEST_SKIP() << "no JDK 17 or no javart.jar in this build: the tree was not compiled";
}

// A string value longer than one string constant can hold (65535 octets of modified UTF-8)
// is joined at run time from several literals; it encodes under BER to its characters
// (40000 = 9c40 octets of IA5String, 80000 = 013880 of UTF-8 for as many e-acute).
TEST_F(ValueReferences, LongStringValuesAreJoinedFromSeveralLiterals) {
    std::string ia5, ia5_hex, utf8_hex;
    // Each quote of the value is written twice in its notation and stands for one.
    for (int i = 0; i < 400; ++i) {
        ia5 += std::string(99, 'x') + "\"\"";
        for (int k = 0; k < 99; ++k)
            ia5_hex += "78";
        ia5_hex += "22";
    }
    std::string wide;
    for (int i = 0; i < 40000; ++i) {
        wide += "\xc3\xa9";
        utf8_hex += "c3a9";
    }
    std::string body = "Ia5 ::= IA5String\nia5 Ia5 ::= \"" + ia5 + "\"\nUtf8 ::= UTF8String\nutf8 Utf8 ::= \"" + wide +
                       "\"\nshort Ia5 ::= \"abc\"";
    std::string text = module_class(body, {"-toed", "-ber"});
    ASSERT_EQ(last_.status, 0) << last_.messages;
    for (const char* expected : {"ia5 = new Ia5(java.lang.String.join(\"\", \"xxx", "utf8 = new Utf8(java.lang.String.join(\"\", \"\\u00E9",
                                 "short = new Ia5(\"abc\");"})
        EXPECT_NE(text.find(expected), std::string::npos) << "expected: " << expected;
    std::string manifest = "ia5\tber\tproj.m.M\tia5\t16829c40" + ia5_hex + "\nutf8\tber\tproj.m.M\tutf8\t0c83013880" +
                           utf8_hex + "\n";
    if (!run_rows(manifest)) GTEST_SKIP() << "no JDK 17 or no javart.jar in this build: the tree was not compiled";
}

// A UTCTime value that leaves out its seconds keeps that form: BER carries the text as
// given (X.690 8.25, X.680 47.3), DER always writes the seconds (X.690 11.8.2) of a UTC
// time.
TEST_F(ValueReferences, UtcTimeValuesWithoutSecondsEncodeInTheirOwnForm) {
    const char* body = "Stamp ::= UTCTime\nnoSeconds Stamp ::= \"0010010000Z\"\nzoned Stamp ::= \"9912312359-0130\"";
    std::string text = module_class(body, {"-toed", "-ber", "-der"});
    ASSERT_EQ(last_.status, 0) << last_.messages;
    for (const char* expected : {"noSeconds = com.vyr.asn1.AbstractTime.withText(new Stamp(), \"0010010000Z\");",
                                 "zoned = com.vyr.asn1.AbstractTime.withText(new Stamp(), \"9912312359-0130\");"})
        EXPECT_NE(text.find(expected), std::string::npos) << "expected: " << expected << "\n" << text;
    // [UNIVERSAL 23], the length, and the characters of the text.
    std::string manifest = "noSeconds\tber\tproj.m.M\tnoSeconds\t170b303031303031303030305a\n"
                           "noSeconds\tder\tproj.m.M\tnoSeconds\t170d3030313030313030303030305a\n"
                           "zoned\tber\tproj.m.M\tzoned\t170f393931323331323335392d30313330\n";
    if (!run_rows(manifest)) GTEST_SKIP() << "no JDK 17 or no javart.jar in this build: the values were not encoded";
}

TEST_F(ValueReferences, ValuesAreWrittenOnlyWhenAsked) {
    std::string with = module_class("five INTEGER ::= 5");
    EXPECT_NE(with.find("// Value references"), std::string::npos) << with;
    std::string without = module_class("five INTEGER ::= 5", {"-novaluerefs"});
    EXPECT_EQ(without.find("five"), std::string::npos) << without;
}

TEST_F(ValueReferences, TheTestProgramAndItsCoders) {
    const char* pdu_value = "T ::= SEQUENCE { a INTEGER }\nt T ::= { a 1 }";
    struct row {
        const char* body;
        std::vector<std::string> options;
        bool written;
        int definite;   // BER coders with definite lengths
        int indefinite; // ... with indefinite lengths
        int coders;     // the size of the coder array
    } rows[] = {
        {pdu_value, {"-test", "-ber"}, true, 1, 1, 2},
        {pdu_value, {"-test", "-ber", "-toed"}, true, 1, 0, 1},
        // -per also selects the unaligned coder, as the project class offers it.
        {pdu_value, {"-test", "-ber", "-per"}, true, 1, 1, 4},
        // No value reference: nothing to test, no program.
        {"T ::= SEQUENCE { a INTEGER }", {"-test", "-ber"}, false, 0, 0, 0},
    };
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    for (const row& r : rows) {
        module_class(r.body, r.options);
        bool exists = std::filesystem::exists("proj/Test.java");
        EXPECT_EQ(exists, r.written) << r.body << last_.messages;
        if (!exists) continue;
        std::string test = temp_directory::read_file("proj/Test.java");
        EXPECT_NE(test.find("public abstract class Test extends Proj {"), std::string::npos) << test;
        EXPECT_EQ(count(test, "cCoders[index++].useDefiniteLengthEncoding();"), r.definite) << test;
        EXPECT_EQ(count(test, "cCoders[index++].useIndefiniteLengthEncoding();"), r.indefinite) << test;
        EXPECT_NE(test.find("new Coder[" + std::to_string(r.coders) + "];"), std::string::npos) << test;
        EXPECT_NE(test.find("cTestValues[index] = new TestValue(proj.m.M.t, \"proj.m.M.t\", \"M.t\", 0);"),
                  std::string::npos)
            << test;
        EXPECT_NE(test.find("new TestValue[1];"), std::string::npos) << test;
    }
}

// A value lives in the class of the module that assigns it, whatever module its type comes
// from: B's value of A's type is B's member, A's OBJECT IDENTIFIER value (a built-in type)
// is A's, and the test program names each by its own module.
TEST_F(ValueReferences, EachValueInTheModuleThatAssignsIt) {
    std::filesystem::remove_all("proj");
    // T is a PDU by directive: the import alone makes it a referenced type.
    temp_directory::write_file("ab.asn", "--<ASN1.PDU A.T>--\n"
                                         "A DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                         "T ::= SEQUENCE { a INTEGER }\n"
                                         "oid OBJECT IDENTIFIER ::= { 1 2 3 }\n"
                                         "END\n"
                                         "B DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                         "IMPORTS T FROM A;\n"
                                         "U ::= SEQUENCE { b BOOLEAN }\n"
                                         "t T ::= { a 1 }\n"
                                         "END\n");
    last_ = run_jalvern({"-test", "-ber", "-root", "-output", "proj", "-path", ".", "ab.asn"});
    std::string a = squeezed(temp_directory::read_file("proj/a/A.java"));
    std::string b = squeezed(temp_directory::read_file("proj/b/B.java"));
    EXPECT_NE(a.find("public static final ObjectIdentifier oid ="), std::string::npos) << a << last_.messages;
    EXPECT_EQ(a.find(" t ="), std::string::npos) << a;
    EXPECT_NE(b.find("public static final proj.a.T t ="), std::string::npos) << b << last_.messages;
    EXPECT_EQ(b.find(" oid ="), std::string::npos) << b;
    std::string test = temp_directory::read_file("proj/Test.java");
    EXPECT_NE(test.find("new TestValue(proj.a.A.oid, \"proj.a.A.oid\", \"A.oid\","), std::string::npos) << test;
    EXPECT_NE(test.find("new TestValue(proj.b.B.t, \"proj.b.B.t\", \"B.t\","), std::string::npos) << test;
}

// Open-type values name the type of their contents: a built-in type's value is written in
// its run-time class, a defined type's in its own class; a type left out of the generated
// code (no PDU, used by nothing) has no class, so the open type is written empty. The
// run completes (no missing writer) and, with a JDK, javac compiles the tree plain, under
// -toed -ber and under -splitvalues.
TEST_F(ValueReferences, OpenTypeValuesOfEveryActualType) {
    const char* body = "CLS ::= CLASS { &id INTEGER UNIQUE, &Type }\nOpen ::= CLS.&Type\nNumber ::= INTEGER\n"
                       "Quiet ::= INTEGER --<NOPDU>--\nv Open ::= INTEGER : 5\nw Open ::= Number : 6\n"
                       "x Open ::= Quiet : 7";
    const char* expected[] = {
        "public static final Open v = new Open (new com.vyr.asn1.INTEGER(5));",
        "public static final Open w = new Open (new proj.m.Number(6));",
        "public static final Open x = new Open ();",
    };
    bool with_jdk = !std::string(JAVAC_PATH).empty() && std::filesystem::exists(JAVART_JAR);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-toed", "-ber"}, std::vector<std::string>{"-splitvalues"}}) {
        std::string shown;
        for (const std::string& word : options)
            shown += word + " ";
        std::string text = module_class(body, options);
        EXPECT_EQ(last_.status, 0) << shown << last_.messages;
        EXPECT_FALSE(last_.has("C1330S")) << shown << last_.messages;
        EXPECT_TRUE(last_.has("C0351W")) << shown << last_.messages;
        for (const char* line : expected)
            EXPECT_NE(text.find(line), std::string::npos) << shown << "\nexpected: " << line << "\n" << text;
        if (!with_jdk) continue;
        std::string sources;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("proj"))
            if (entry.path().extension() == ".java") sources += " " + entry.path().string();
        std::filesystem::remove_all("classes");
        std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                              sources + " > javac.log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << shown << temp_directory::read_file("javac.log");
    }
    if (!with_jdk) GTEST_SKIP() << "no javac 17 or no javart.jar in this build: the trees were not compiled";
}

TEST_F(ValueReferences, ContainedValuesUnderLean) {
    std::string body = "S ::= OCTET STRING (CONTAINING INTEGER)\ns S ::= CONTAINING 5";
    module_class(body);
    EXPECT_FALSE(last_.has("C1318E")) << last_.messages;
    module_class(body, {"-lean"});
    EXPECT_TRUE(last_.has("C1318E")) << last_.messages;
}

} // namespace

namespace {

TEST(TimeValues, DurationComponents) {
    constexpr int32_t A = INT32_MIN; // absent
    struct row {
        const char* text;
        java_duration expected;
    } rows[] = {
        {"P1Y2M3DT4H5M6.5S", {1, 2, A, 3, 4, 5, 6, 5, 1, true}},
        {"P2W", {A, A, 2, A, A, A, A, 0, 0, false}},
        // T sets the date part; M after it sets the hours to 0; the seconds stay absent.
        {"PT5M", {0, 0, A, 0, 0, 5, A, 0, 0, false}},
        {"P3D", {0, 0, A, 3, A, A, A, 0, 0, false}},
        {"PT0,25S", {0, 0, A, 0, 0, 0, 0, 25, 2, true}},
    };
    for (const row& r : rows) {
        java_duration d{};
        ASSERT_TRUE(java_scan_duration(r.text, d)) << r.text;
        const java_duration& e = r.expected;
        EXPECT_EQ(std::vector<int32_t>({d.years, d.months, d.weeks, d.days, d.hours, d.minutes, d.seconds}),
                  std::vector<int32_t>({e.years, e.months, e.weeks, e.days, e.hours, e.minutes, e.seconds}))
            << r.text;
        EXPECT_EQ(d.has_fraction, e.has_fraction) << r.text;
        if (e.has_fraction) {
            EXPECT_EQ(d.fraction, e.fraction) << r.text;
            EXPECT_EQ(d.fraction_digits, e.fraction_digits) << r.text;
        }
    }
}

TEST(TimeValues, BadDurations) {
    // Each kind of fault: a repeated designator, T twice, T inside a number, a full stop
    // outside a number, a fraction without digits, an early end, a foreign character, a
    // designator without a number, weeks after other components.
    for (const char* text : {"P1Y1Y", "PT1HT2M", "P1T2H", "P.5Y", "P1.Y", "P1", "P1X", "PY", "P1Y2W", "P"}) {
        java_duration d{};
        EXPECT_FALSE(java_scan_duration(text, d)) << text;
    }
}

} // namespace


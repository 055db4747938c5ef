// The BER encoder's bit, octet and character strings over compiled modules, under BER (both
// directions), CER and DER: primitive encodings (X.690 8.6, 8.7, 8.23), CER segments of 1000
// contents octets (X.690 9.2), trailing 0 bits of named-bit strings under DER and CER (X.690
// 11.2.2), the unused bits of the last octet, wide characters and UTF-8, the fixed, inline,
// NUL-terminated and huge-INTEGER storage forms, segment lists, and the messages of values the
// encoder refuses. Every expected octet is worked out from X.690.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "integration/ber/ber_enc_fixture.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

class BerEncStrings : public ber_module_suite<BerEncStrings> {
public:
    static ber_values* make() { return ber_enc_module("ber_enc_forms.asn"); }
};

// The forms that representation directives choose.
class BerEncStringForms : public ber_module_suite<BerEncStringForms> {
public:
    static ber_values* make() { return ber_enc_module("ber_string_forms.asn", true); }
};

// `n` octets `octet` as hexadecimal text ("AB AB ...").
std::string repeated(int n, const char* octet) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? " " : "") + std::string(octet);
    return text;
}
// The value notation of `n` octets 0xAA.
std::string octets_notation(int n) {
    return "'" + std::string(size_t(2 * n), 'A') + "'H";
}

TEST_F(BerEncStrings, OctetStringsInEveryRule) {
    const encode_case cases[] = {
        {"definite", "Octets", "'4142'H", VYR_BER, "04 02 41 42", DEFINITE},
        {"indefinite: a primitive value keeps its definite length", "Octets", "'4142'H", VYR_BER, "04 02 41 42",
         INDEFINITE},
        {"DER", "Octets", "'4142'H", VYR_DER, "04 02 41 42"},
        {"CER", "Octets", "'4142'H", VYR_CER, "04 02 41 42"},
        {"empty", "Octets", "''H", VYR_DER, "04 00"},
        // X.690 8.14: an explicit tag is a constructed level around the primitive value.
        {"explicit tag, DER", "Tagged", "'AA'H", VYR_DER, "63 03 04 01 AA"},
        {"explicit tag, indefinite", "Tagged", "'AA'H", VYR_BER, "63 80 04 01 AA 00 00", INDEFINITE},
        {"explicit tag, CER", "Tagged", "'AA'H", VYR_CER, "63 80 04 01 AA 00 00"},
        {"IA5String", "Text", "\"hi\"", VYR_DER, "16 02 68 69"},
        {"IA5String, CER", "Text", "\"hi\"", VYR_CER, "16 02 68 69"},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStrings, CerSegmentsOfAThousandOctets) {
    // 1000 octets stay primitive: length 1000 = 0x03E8 in two long-form octets (82 03 E8).
    EXPECT_EQ(ber_encode_text(*values, "Octets", octets_notation(1000).c_str(), VYR_CER),
              "04 82 03 E8 " + repeated(1000, "AA"));
    // 1001 octets: constructed, segments of 1000 and 1 octets, end-of-contents (X.690 9.2).
    EXPECT_EQ(ber_encode_text(*values, "Octets", octets_notation(1001).c_str(), VYR_CER),
              "24 80 04 82 03 E8 " + repeated(1000, "AA") + " 04 01 AA 00 00");
    // The explicit tag around a segmented value closes with its own end-of-contents octets.
    EXPECT_EQ(ber_encode_text(*values, "Tagged", octets_notation(2001).c_str(), VYR_CER),
              "63 80 24 80 04 82 03 E8 " + repeated(1000, "AA") + " 04 82 03 E8 " + repeated(1000, "AA") +
                  " 04 01 AA 00 00 00 00");
    // Character strings take segments of universal 4 too; the value is IA5String constructed (36).
    std::string text = "\"" + std::string(1001, 'x') + "\"";
    EXPECT_EQ(ber_encode_text(*values, "Text", text.c_str(), VYR_CER),
              "36 80 04 82 03 E8 " + repeated(1000, "78") + " 04 01 78 00 00");
    // DER and BER never segment.
    EXPECT_EQ(ber_encode_text(*values, "Octets", octets_notation(1001).c_str(), VYR_DER),
              "04 82 03 E9 " + repeated(1001, "AA"));
    EXPECT_EQ(ber_encode_text(*values, "Octets", octets_notation(1001).c_str(), VYR_BER, INDEFINITE),
              "04 82 03 E9 " + repeated(1001, "AA"));
}

TEST_F(BerEncStrings, CerBitStringSegmentsOf7992Bits) {
    auto ones = [](int bits) { return "'" + std::string(size_t(bits), '1') + "'B"; };
    // 7992 bits are 999 octets and the unused-bits octet: 1000 contents octets, primitive.
    EXPECT_EQ(ber_encode_text(*values, "Bits", ones(7992).c_str(), VYR_CER), "03 82 03 E8 00 " + repeated(999, "FF"));
    // 7993 bits: a segment of 7992 bits (unused-bits octet 0), then one of 1 bit (7 unused).
    EXPECT_EQ(ber_encode_text(*values, "Bits", ones(7993).c_str(), VYR_CER),
              "23 80 03 82 03 E8 00 " + repeated(999, "FF") + " 03 02 07 80 00 00");
}

TEST_F(BerEncStrings, BitStringsAndNamedBits) {
    const encode_case cases[] = {
        // X.690 8.6.2: the unused-bits octet, then the bits with the unused ones 0.
        {"three bits", "Bits", "'101'B", VYR_DER, "03 02 05 A0"},
        {"three bits, CER", "Bits", "'101'B", VYR_CER, "03 02 05 A0"},
        {"empty", "Bits", "''B", VYR_BER, "03 01 00", DEFINITE},
        // Without named bits trailing 0 bits are the value's own, also under DER.
        {"trailing zeros kept without names", "Bits", "'10010000'B", VYR_DER, "03 02 00 90"},
        // X.690 11.2.2: named bits lose their trailing 0 bits under DER and CER, not under BER.
        {"named, BER", "Flags", "'10010000'B", VYR_BER, "03 02 00 90", DEFINITE},
        {"named, DER", "Flags", "'10010000'B", VYR_DER, "03 02 04 90"},
        {"named, CER", "Flags", "'10010000'B", VYR_CER, "03 02 04 90"},
        {"named, all zero, DER", "Flags", "'0000'B", VYR_DER, "03 01 00"},
        {"named, all zero, BER", "Flags", "'0000'B", VYR_BER, "03 02 04 00", DEFINITE},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStrings, UnusedBitsAreWrittenAsZero) {
    const ct_type_entry* bits = values->type_named("Bits");
    ASSERT_NE(bits, nullptr);
    ASSERT_EQ(bits->kind, uint32_t(K_BIT_STRING_POINTER));
    // 12 bits whose stored last octet has its 4 low bits set: they go out as 0 (X.690 8.6.2.3),
    // and the stored value is left as it was.
    unsigned char data[2] = {0xAB, 0xCF};
    counted_value v(bits, 12, data, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Bits", v.value(), VYR_DER), "03 03 04 AB C0");
    EXPECT_EQ(ber_encode_value(*values, "Bits", v.value(), VYR_BER, INDEFINITE), "03 03 04 AB C0");
    EXPECT_EQ(data[1], 0xCF);
}

TEST_F(BerEncStrings, EmptyValueWithoutDataBlock) {
    const ct_type_entry* octets = values->type_named("Octets");
    ASSERT_NE(octets, nullptr);
    // A value decoded empty keeps no block: length 0 with a null pointer is the empty string.
    counted_value empty(octets, 0, nullptr, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Octets", empty.value(), VYR_DER), "04 00");
    // A null pointer with octets to read is refused.
    counted_value broken(octets, 2, nullptr, 0, true);
    check_encoding(ber_encode_value(*values, "Octets", broken.value(), VYR_DER), "error 11: 0011S", "null data");
}

TEST_F(BerEncStrings, WideCharactersAndUtf8) {
    // X.690 8.23.8: BMPString 2 octets, UniversalString 4 octets a character, most significant first.
    const ct_type_entry* bmp = values->type_named("Bmp");
    const ct_type_entry* univ = values->type_named("Univ");
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(univ, nullptr);
    ASSERT_EQ(bmp->kind, uint32_t(K_BMP_STRING));
    ASSERT_EQ(univ->kind, uint32_t(K_UNIVERSAL_STRING));
    uint16_t wide16[2] = {0x0041, 0x00E9};
    counted_value b(bmp, 2, wide16, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Bmp", b.value(), VYR_DER), "1E 04 00 41 00 E9");
    EXPECT_EQ(ber_encode_value(*values, "Bmp", b.value(), VYR_CER), "1E 04 00 41 00 E9");
    uint32_t wide32[2] = {0x0041, 0x1F600};
    counted_value u(univ, 2, wide32, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Univ", u.value(), VYR_DER), "1C 08 00 00 00 41 00 01 F6 00");
    // A UTF8String of 8-bit characters goes out as stored: A, then e acute as C3 A9.
    check(*values, {"UTF8String", "Utf8", "\"A\xC3\xA9\"", VYR_DER, "0C 03 41 C3 A9"});
}

TEST_F(BerEncStrings, CheckedTexts) {
    const ct_type_entry* iri = values->type_named("Iri");
    ASSERT_NE(iri, nullptr);
    // An OID-IRI (universal 35, a tag number above 30: 1F 23) is written as its UTF-8 text once
    // it is found valid.
    check(*values, {"OID-IRI", "Iri", "\"/ISO/Registration-Authority\"", VYR_DER,
                    "1F 23 1B 2F 49 53 4F 2F 52 65 67 69 73 74 72 61 74 69 6F 6E 2D 41 75 74 68 6F 72 69 74 79"});
    ASSERT_EQ(iri->kind, uint32_t(K_CHAR_STRING_POINTER));
    static const char bad[] = "no slash";
    counted_value v(iri, sizeof bad - 1, bad, 0, true);
    check_encoding(ber_encode_value(*values, "Iri", v.value(), VYR_DER), "error 5: 0334E", "IRI without slash");
    counted_value empty(iri, 0, nullptr, 0, true);
    check_encoding(ber_encode_value(*values, "Iri", empty.value(), VYR_DER), "error 5: 0334E", "empty IRI");
    // NOCONSTRAIN switches the text checks off.
    EXPECT_EQ(ber_encode_value(*values, "Iri", v.value(), VYR_DER, CONSTRAIN), "1F 23 08 6E 6F 20 73 6C 61 73 68");
}

TEST_F(BerEncStrings, MalformedUtf8IsRefused) {
    const ct_type_entry* utf8 = values->type_named("Utf8");
    ASSERT_NE(utf8, nullptr);
    // A lead octet of a two-octet sequence with nothing after it.
    static const unsigned char broken[2] = {0x41, 0xC3};
    std::vector<unsigned char> text(broken, broken + 2);
    text.push_back(0);
    const unsigned char* pointer = text.data();
    counted_value counted(utf8, 2, pointer, 0, true);
    // A NUL-terminated text held by pointer is given as its pointer cell.
    void* value = utf8->kind == K_CHAR_STRING_NULLTERM ? static_cast<void*>(&pointer) : counted.value();
    check_encoding(ber_encode_value(*values, "Utf8", value, VYR_DER), "error 5: 0120S", "broken UTF-8");
    check_encoding(ber_encode_value(*values, "Utf8", value, VYR_DER, CONSTRAIN), "0C 02 41 C3",
                   "unchecked under NOCONSTRAIN");
}

// A UTF8String held as 16- or 32-bit characters (a wide form whose datum names UTF8String) is
// written as UTF-8.
class BerEncWideUtf8 : public ber_module_suite<BerEncWideUtf8> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_enc_forms.asn", false, [](const control_table&, std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_BMP_STRING || t.kind == K_UNIVERSAL_STRING) t.kind_datum = 12;
        });
    }
};

TEST_F(BerEncWideUtf8, CharactersBecomeUtf8) {
    const ct_type_entry* bmp = values->type_named("Bmp");
    const ct_type_entry* univ = values->type_named("Univ");
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(univ, nullptr);
    uint16_t wide16[2] = {0x0041, 0x00E9};
    counted_value b(bmp, 2, wide16, 0, true);
    // The tag stays the type's own (BMPString, 1E); the contents are A and C3 A9.
    EXPECT_EQ(ber_encode_value(*values, "Bmp", b.value(), VYR_DER), "1E 03 41 C3 A9");
    EXPECT_EQ(ber_encode_value(*values, "Bmp", b.value(), VYR_BER, INDEFINITE), "1E 03 41 C3 A9");
    // Six octets for the largest code (X.690 8.23.10 through ISO/IEC 10646's original form).
    uint32_t wide32[2] = {0x7FFFFFFF, 0x10000};
    counted_value u(univ, 2, wide32, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Univ", u.value(), VYR_DER), "1C 0A FD BF BF BF BF BF F0 90 80 80");
    // A surrogate has no UTF-8 form: row 87 names its 0-based position.
    uint16_t surrogate[3] = {0x0041, 0x0042, 0xD800};
    counted_value s(bmp, 3, surrogate, 0, true);
    check_encoding(ber_encode_value(*values, "Bmp", s.value(), VYR_DER), "error 5: 0119S", "surrogate");
    EXPECT_NE(ber_encode_value(*values, "Bmp", s.value(), VYR_DER).find("position 2"), std::string::npos);
    uint16_t noncharacter[1] = {0xFFFE};
    counted_value f(bmp, 1, noncharacter, 0, true);
    check_encoding(ber_encode_value(*values, "Bmp", f.value(), VYR_DER), "error 5: 0119S", "U+FFFE");
}

TEST_F(BerEncStringForms, FixedInlineAndTextForms) {
    const encode_case cases[] = {
        // A fixed array of 8 characters padded with spaces: only the characters before them.
        {"padded text", "Visible8", "\"AB\"", VYR_DER, "1A 02 41 42"},
        {"inline octets", "Octets5", "'0102'H", VYR_DER, "04 02 01 02"},
        {"fixed octets", "Fixed4", "'01020304'H", VYR_DER, "04 04 01 02 03 04"},
        {"NUL-terminated text", "Text", "\"abc\"", VYR_CER, "16 03 61 62 63"},
        {"fixed bits, 20", "Padded20", "'10100000 11110000 1010'B", VYR_DER, "03 04 04 A0 F0 A0"},
    };
    for (const encode_case& c : cases) check(*values, c);
}

// A GeneralizedTime kept as NUL-terminated text: Text's datum made 24 (its tag stays IA5String's).
class BerEncTimeText : public ber_module_suite<BerEncTimeText> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_string_forms.asn", true, [](const control_table&, std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.name && std::strcmp(ctable_compilation::skip_name_prefix(t.name), "Text") == 0) t.kind_datum = 24;
        });
    }
};

TEST_F(BerEncTimeText, WrittenAsItIsOnceItParses) {
    const ct_type_entry* text = values->type_named("Text");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->kind, uint32_t(K_CHAR_STRING_NULLTERM));
    ASSERT_TRUE(text->type_flags & TF_POINTER);
    const char* good = "20160118134400Z";
    const void* pointer = good;
    EXPECT_EQ(ber_encode_value(*values, "Text", &pointer, VYR_BER, DEFINITE | CONSTRAIN),
              "16 0F 32 30 31 36 30 31 31 38 31 33 34 34 30 30 5A");
    const char* month13 = "20161318134400Z";
    pointer = month13;
    // Month 13 is refused (return code 12); under NOCONSTRAIN the text goes out unchecked.
    std::string got = ber_encode_value(*values, "Text", &pointer, VYR_BER, DEFINITE);
    check_encoding(got, "error 12: 0012S", "month 13");
    EXPECT_EQ(ber_encode_value(*values, "Text", &pointer, VYR_BER, DEFINITE | CONSTRAIN),
              "16 0F 32 30 31 36 31 33 31 38 31 33 34 34 30 30 5A");
}

TEST_F(BerEncStringForms, FixedArrayOfOnlySpacesGivesItsFirstCharacter) {
    const ct_type_entry* visible = values->type_named("Visible8");
    ASSERT_NE(visible, nullptr);
    ASSERT_EQ(visible->kind, uint32_t(K_CHAR_STRING_PADDED));
    std::vector<unsigned char> spaces(visible->c_size, ' ');
    EXPECT_EQ(ber_encode_value(*values, "Visible8", spaces.data(), VYR_DER), "1A 01 20");
}

TEST_F(BerEncStringForms, HugeIntegers) {
    const ct_type_entry* huge = values->type_named("Huge");
    ASSERT_NE(huge, nullptr);
    ASSERT_EQ(huge->kind, uint32_t(K_HUGE_INTEGER));
    struct row {
        const char* label;
        std::vector<unsigned char> stored;
        const char* expected;
    };
    // X.690 8.3.2: no redundant leading 0x00 or 0xFF octet.
    const row rows[] = {
        {"redundant 0xFF octets", {0xFF, 0xFF, 0x80}, "02 01 80"},
        {"redundant 0x00 octets", {0x00, 0x00, 0x7F}, "02 01 7F"},
        {"needed 0x00 octet", {0x00, 0x80}, "02 02 00 80"},
        {"needed 0xFF octet", {0xFF, 0x7F}, "02 02 FF 7F"},
        {"zero", {0x00}, "02 01 00"},
        {"nothing stored", {}, "error 5: 0037E"},
    };
    for (const row& r : rows) {
        counted_value v(huge, r.stored.size(), r.stored.empty() ? nullptr : r.stored.data(), 0, true);
        check_encoding(ber_encode_value(*values, "Huge", v.value(), VYR_DER), r.expected, r.label);
    }
}

// A huge INTEGER of an unsigned type (bound 0): a first octet with bit 8 set gets 0x00 in front.
class BerEncUnsignedHuge : public ber_module_suite<BerEncUnsignedHuge> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_string_forms.asn", true, [](const control_table&, std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_HUGE_INTEGER) t.upper_bound = 0;
        });
    }
};

TEST_F(BerEncUnsignedHuge, SignOctetInFront) {
    const ct_type_entry* huge = values->type_named("Huge");
    ASSERT_NE(huge, nullptr);
    unsigned char stored[1] = {0x80};
    counted_value v(huge, 1, stored, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Huge", v.value(), VYR_DER), "02 02 00 80");
    EXPECT_EQ(ber_encode_value(*values, "Huge", v.value(), VYR_BER, INDEFINITE), "02 02 00 80");
    std::vector<unsigned char> long_value(4097, 0x11);
    counted_value too_long(huge, long_value.size(), long_value.data(), 0, true);
    check_encoding(ber_encode_value(*values, "Huge", too_long.value(), VYR_DER), "error 10: 0144E", "4097 octets");
}

TEST_F(BerEncStringForms, SizeOfInlineArrays) {
    const ct_type_entry* octets5 = values->type_named("Octets5");
    ASSERT_NE(octets5, nullptr);
    ASSERT_EQ(octets5->kind, uint32_t(K_OCTET_STRING_INLINE));
    unsigned char six[6] = {1, 2, 3, 4, 5, 6};
    counted_value v(octets5, 6, six, 5, false);
    // An array inside the value holds at most its bound: refused even under NOCONSTRAIN (which
    // also keeps the constraint checker from running first).
    check_encoding(ber_encode_value(*values, "Octets5", v.value(), VYR_DER, CONSTRAIN), "error 16: 0016S",
                   "six of five, NOCONSTRAIN");
}

// An inline array whose type carries no bound: a count beyond the array's room is refused
// rather than read past the value.
class BerEncUnboundedInline : public ber_module_suite<BerEncUnboundedInline> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_string_forms.asn", true, [](const control_table&, std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_OCTET_STRING_INLINE) t.type_flags &= uint16_t(~TF_UPPER_BOUND);
        });
    }
};

TEST_F(BerEncUnboundedInline, CountBeyondTheArrayIsRefused) {
    const ct_type_entry* octets5 = values->type_named("Octets5");
    ASSERT_NE(octets5, nullptr);
    uint32_t room = octets5->c_size - octets5->optional_count;
    std::vector<unsigned char> data(room, 0x07);
    counted_value fits(octets5, room, data.data(), room, false);
    EXPECT_EQ(ber_encode_value(*values, "Octets5", fits.value(), VYR_DER, CONSTRAIN).substr(0, 8),
              "04 0" + std::to_string(room) + " 07");
    counted_value beyond(octets5, room + 100, data.data(), room, false);
    check_encoding(ber_encode_value(*values, "Octets5", beyond.value(), VYR_DER, CONSTRAIN), "error 16: 0016S",
                   "past the array");
}

// OBJECT IDENTIFIER and RELATIVE-OID kept as their contents octets: written unchanged.
class BerEncEncodedOids : public ber_module_suite<BerEncEncodedOids> {
public:
    static ber_values* make() { return ber_enc_module("ber_oid_time.asn", true); }
};

TEST_F(BerEncEncodedOids, ContentsOctetsAsStored) {
    const ct_type_entry* oid = values->type_named("Oid");
    ASSERT_NE(oid, nullptr);
    ASSERT_EQ(oid->kind, uint32_t(K_OID_ENCODED));
    const encode_case cases[] = {
        // X.690 8.19: 1 2 -> 42 (2A); 840 -> 86 48; 113549 -> 86 F7 0D.
        {"OBJECT IDENTIFIER", "Oid", "{1 2 840 113549}", VYR_DER, "06 06 2A 86 48 86 F7 0D"},
        {"OBJECT IDENTIFIER, CER", "Oid", "{1 2 840 113549}", VYR_CER, "06 06 2A 86 48 86 F7 0D"},
        // X.690 8.20: 8571 -> C2 7B, then 3 and 2.
        {"RELATIVE-OID", "Rel", "{8571 3 2}", VYR_DER, "0D 04 C2 7B 03 02"},
    };
    for (const encode_case& c : cases) check(*values, c);
    EXPECT_EQ(ber_encode_text(*values, "Oid", "{2 999 3}", VYR_BER, DEBUGPDU | DEFINITE), "06 03 88 37 03");
}

// --- Segment lists ---------------------------------------------------------------------------

// A node of a singly linked segment list whose pieces are held through pointers: the link, the
// piece length, the data pointer.
struct pointer_piece_node {
    void* next;
    uint32_t length;
    uint32_t pad;
    const unsigned char* data;
};

// Gives a type the form `kind` with pointer-held pieces (31 octets, 33 bits, 37 characters).
void make_segment_list(std::vector<ct_type_entry>& types, const char* name, uint32_t kind) {
    for (ct_type_entry& t : types) {
        if (t.name == nullptr || std::strcmp(ctable_compilation::skip_name_prefix(t.name), name) != 0) continue;
        t.kind = kind;
        t.c_size = sizeof(void*);
        t.aux_word = 4;
        t.optional_count = offsetof(pointer_piece_node, data);
        t.type_flags = 0;
    }
}

class BerEncSegmentLists : public ber_module_suite<BerEncSegmentLists> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_segments.asn", false, [](const control_table&, std::vector<ct_type_entry>& types) {
            make_segment_list(types, "OctetPieces", K_OCTET_STRING_LINKED_POINTER);
            make_segment_list(types, "BitPieces", K_BIT_STRING_LINKED_POINTER);
            make_segment_list(types, "TextPieces", K_CHAR_STRING_LINKED_POINTER);
        });
    }
};

// A chain of nodes over the pieces (lengths in units: octets, or bits for bit strings).
struct piece_chain {
    std::vector<pointer_piece_node> nodes;
    void* head = nullptr;
    piece_chain(std::initializer_list<std::pair<uint32_t, const unsigned char*>> pieces) {
        for (const auto& p : pieces) nodes.push_back(pointer_piece_node{nullptr, p.first, 0, p.second});
        for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
        head = nodes.empty() ? nullptr : &nodes[0];
    }
    void* value() { return &head; }
};

TEST_F(BerEncSegmentLists, OctetNodes) {
    static const unsigned char ab[2] = {0xAA, 0xBB}, c[1] = {0xCC}, d[1] = {0xDD};
    piece_chain three({{2, ab}, {1, c}, {1, d}});
    // Written backward the nodes make one primitive string; forward under BER one segment each.
    EXPECT_EQ(ber_encode_value(*values, "OctetPieces", three.value(), VYR_DER), "04 04 AA BB CC DD");
    EXPECT_EQ(ber_encode_value(*values, "OctetPieces", three.value(), VYR_BER, DEFINITE), "04 04 AA BB CC DD");
    EXPECT_EQ(ber_encode_value(*values, "OctetPieces", three.value(), VYR_BER, INDEFINITE),
              "24 80 04 02 AA BB 04 01 CC 04 01 DD 00 00");
    // CER: at most 1000 contents octets in all, primitive.
    EXPECT_EQ(ber_encode_value(*values, "OctetPieces", three.value(), VYR_CER), "04 04 AA BB CC DD");
    static const unsigned char x[1] = {'x'}, yz[2] = {'y', 'z'};
    piece_chain text({{1, x}, {2, yz}});
    EXPECT_EQ(ber_encode_value(*values, "TextPieces", text.value(), VYR_BER, INDEFINITE),
              "36 80 04 01 78 04 02 79 7A 00 00");
}

TEST_F(BerEncSegmentLists, CerSegmentsRunAcrossNodes) {
    std::vector<unsigned char> first(600, 0x11), second(600, 0x22);
    piece_chain two({{600, first.data()}, {600, second.data()}});
    // 1200 octets: a segment of 1000 (600 + 400 of the second node), then one of 200 (0x81 0xC8).
    EXPECT_EQ(ber_encode_value(*values, "OctetPieces", two.value(), VYR_CER),
              "24 80 04 82 03 E8 " + repeated(600, "11") + " " + repeated(400, "22") + " 04 81 C8 " +
                  repeated(200, "22") + " 00 00");
}

TEST_F(BerEncSegmentLists, BitNodes) {
    static const unsigned char f0[1] = {0x0F}, f1[1] = {0xF7};
    piece_chain bits({{8, f0}, {4, f1}});
    // 12 bits in all: one unused-bits octet of 4 for the whole, the last node's low bits cleared.
    EXPECT_EQ(ber_encode_value(*values, "BitPieces", bits.value(), VYR_DER), "03 03 04 0F F0");
    EXPECT_EQ(ber_encode_value(*values, "BitPieces", bits.value(), VYR_BER, INDEFINITE),
              "23 80 03 02 00 0F 03 02 04 F0 00 00");
    // Only the last node may end inside an octet (row 185): forward names its number, backward
    // its 0-based index.
    piece_chain odd({{4, f1}, {8, f0}, {8, f0}});
    std::string forward = ber_encode_value(*values, "BitPieces", odd.value(), VYR_BER, INDEFINITE);
    check_encoding(forward, "error 5: E0178E", "forward");
    EXPECT_NE(forward.find("segment #1"), std::string::npos) << forward;
    std::string backward = ber_encode_value(*values, "BitPieces", odd.value(), VYR_DER);
    check_encoding(backward, "error 5: E0178E", "backward");
    EXPECT_NE(backward.find("segment #0"), std::string::npos) << backward;
}

} // namespace

// Tests of the TLV listing's hexadecimal, decomposed and syntax forms over BER, CER and DER
// octets worked out from X.690: definite and indefinite lengths, long-form lengths, high tag
// numbers, constructed strings, nested SEQUENCEs, concatenated records, padding runs,
// shortening of long contents, and truncated data or bad lengths with their messages. The
// expected texts are written out by hand from the listing's line formats.
#include "runtime/tlv/tests/tlv_listing_fixture.h"
#include "runtime/tlv/tlv_listing_internal.h"

#include <cstdio>

namespace {

// The message lines of the codes, as the default reporter prints them.
const std::string MSG_17 = "\nIA017E: Value misencoded, premature end of encoding encountered.\n";
const std::string MSG_73 = "\nIA073E: Value misencoded, a tag of '00' encountered.";

// The decomposed title line at a nesting level.
std::string title(int level) {
    return "\n" + std::string(size_t(2 * level), ' ') + "Type         Length  Contents";
}

TEST_F(TlvListing, HexadecimalForm) {
    struct Case {
        const char* name;
        Octets octets;
        std::string expected;
    };
    const Case cases[] = {
        {"nested SEQUENCE", {0x30, 0x03, 0x02, 0x01, 0x05}, "\n30 03\n  02 01 05"},
        {"two levels", {0x30, 0x05, 0x30, 0x03, 0x01, 0x01, 0xFF}, "\n30 05\n  30 03\n    01 01 FF"},
        {"indefinite length", {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}, "\n30 80\n  02 01 05\n00 00"},
        {"empty indefinite", {0x30, 0x80, 0x00, 0x00}, "\n30 80\n00 00"},
        {"empty definite", {0x05, 0x00}, "\n05 00"},
        {"high tag [128]", {0x9F, 0x81, 0x00, 0x01, 0x07}, "\n9F8100 01 07"},
        {"long-form length", {0x04, 0x81, 0x03, 0x01, 0x02, 0x03}, "\n04 8103(3) 010203"},
        {"CER constructed OCTET STRING",
         {0x24, 0x80, 0x04, 0x02, 0x41, 0x42, 0x04, 0x01, 0x43, 0x00, 0x00},
         "\n24 80\n  04 02 4142\n  04 01 43\n00 00"},
        {"concatenated records", {0x02, 0x01, 0x05, 0x02, 0x01, 0x06},
         "\n02 01 05\n\nConcatenated record #2 detected, printing ...\n\n02 01 06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listing(c.octets), c.expected) << c.name;
}

TEST_F(TlvListing, NestingBeyond256LevelsIsShownAsContents) {
    // 260 levels of 30 80: level 255 is the last one walked; its contents are shown as octets
    // (shortened to the smallest limit: two octets and the dots).
    Octets octets;
    for (int i = 0; i < 260; ++i)
        octets.insert(octets.end(), {0x30, 0x80});
    octets.insert(octets.end(), 2 * 260, 0x00);
    std::string out = listing(octets);
    EXPECT_NE(out.find("\n" + std::string(510, ' ') + "30 80 3080..."), std::string::npos);
    EXPECT_EQ(out.find("\n" + std::string(512, ' ')), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 6), "\n00 00");
}

TEST_F(TlvListing, BadLengthsAndTruncatedData) {
    struct Case {
        const char* name;
        Octets octets;
        std::string expected;
    };
    const Case cases[] = {
        // A definite length of 5 with 3 octets of data: no line break before the line, which
        // shows " ?" and the octets that are there.
        {"length past data", {0x04, 0x05, 0x01, 0x02, 0x03},
         "\nIA035E: Value misencoded, length, 5 (0x5), longer than remaining data length, 3 (0x3); "
         "continuing as if length were 3:\n04 ?05 010203"},
        {"length octets past data", {0x04, 0x84, 0x01},
         "\nIA038E: Value misencoded, length of a tag-length pair, 6 (0x6), longer than remaining data "
         "length, 3 (0x3):\n04 ?8401(0)"},
        {"identifier runs past data", {0x1F, 0x81}, "\n1F81" + MSG_17},
        // The walk of the enclosing level goes on after a bad nested TLV.
        {"bad TLV inside a record", {0x30, 0x03, 0x04, 0x05, 0x01, 0x02, 0x01, 0x01},
         "\n30 03\nIA035E: Value misencoded, length, 5 (0x5), longer than remaining data length, 1 (0x1); "
         "continuing as if length were 1:\n  04 ?05 01\n\nConcatenated record #2 detected, printing ...\n\n02 01 01"},
        {"zero tag", {0x00, 0x01, 0x05}, MSG_73 + "\n00 01 05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listing(c.octets), c.expected) << c.name;
}

TEST_F(TlvListing, WithFlag0x80ATruncatedTlvShowsTheRestOfItsRecordAndEndsTheCall) {
    // Messages lose their id prefix; code 17 leaves the call, reported once.
    EXPECT_EQ(listing({0x30, 0x03, 0x1F, 0x81, 0x81, 0x02, 0x01, 0x05}, TLV_PAD_BYTES),
              "\n30 03\n  1F8181"
              "\nValue misencoded, premature end of encoding encountered. Last invalid record is:\n1F8181020105\n");
}

TEST_F(TlvListing, NoDataGivesCode17) {
    EXPECT_EQ(listing({}), MSG_17);
    tlv_input input{5, nullptr, 0};
    EXPECT_EQ(print_tlv(0, &input), "");
    EXPECT_EQ(codes, (std::vector<int32_t>{17}));
}

TEST_F(TlvListing, Padding) {
    world->extendedFlags |= 0x800;
    EXPECT_EQ(listing({0x02, 0x01, 0x05, 0xFF, 0xFF, 0xFF}),
              "\n02 01 05\n\nPadding byte '0xFF' detected, skipping 3 bytes ...\n\nFFFFFF");
    // A run of 00 and FF octets between records, then the next record.
    EXPECT_EQ(listing({0x02, 0x01, 0x05, 0x00, 0xFF, 0x02, 0x01, 0x06}),
              "\n02 01 05\n\nPadding byte '0x00' detected, skipping 2 bytes ...\n\n00FF"
              "\n\nConcatenated record #2 detected, printing ...\n\n02 01 06");
    world->extendedFlags &= ~0x800u;
    // The world's pad byte, skipped with flag 0x80 (messages then lose their id prefix).
    world->values.tlvPadByte = 0x05 + 1;
    EXPECT_EQ(listing({0x02, 0x01, 0x05, 0x05, 0x05}, TLV_PAD_BYTES),
              "\n02 01 05\n\nPadding byte '0x05' detected, skipping 2 bytes ...\n\n0505");
    world->values.tlvPadByte = 0x1A + 1;
    EXPECT_EQ(listing({0x1A, 0x02, 0x01, 0x05}, TLV_PAD_BYTES),
              "\n\nPadding byte '0x1A' detected, skipping 1 bytes ...\n\n1A\n02 01 05");
    // Without flag 0x80 or automatic detection the pad byte is a TLV like any other.
    EXPECT_EQ(listing({0x02, 0x01, 0x05, 0x1A, 0x00}),
              "\n02 01 05\n\nConcatenated record #2 detected, printing ...\n\n1A 00");
}

TEST_F(TlvListing, HexadecimalContentsAreShortenedToTheLine) {
    Octets octets{0x04, 0x28};
    for (unsigned char i = 0; i < 40; ++i)
        octets.push_back(i);
    std::string all;
    for (unsigned char i = 0; i < 40; ++i) {
        static const char hex[] = "0123456789ABCDEF";
        all += hex[i >> 4];
        all += hex[i & 15];
    }
    // "04 28" takes 5 columns: 70 digits (35 octets) run to column 75, then the dots.
    EXPECT_EQ(listing(octets), "\n04 28 " + all.substr(0, 70) + "...");
    EXPECT_EQ(listing(octets, TLV_NO_SHORTENING), "\n04 28 " + all);
    // A limit below the room of the line gives way to the room; a limit above it is kept.
    world->chopLength = 10;
    EXPECT_EQ(listing(octets), "\n04 28 " + all.substr(0, 70) + "...");
    world->chopLength = 76;
    EXPECT_EQ(listing(octets), "\n04 28 " + all.substr(0, 76) + "...");
    // No limit: up to 1024 characters.
    world->chopLength = 0;
    EXPECT_EQ(listing(octets), "\n04 28 " + all);
}

TEST_F(TlvListing, DecomposedForm) {
    // SEQUENCE { ENUMERATED 1, [0] FF }: the constructed SEQUENCE shows no contents, each level
    // starts with its title line.
    EXPECT_EQ(listing({0x30, 0x06, 0x0A, 0x01, 0x01, 0x80, 0x01, 0xFF}, TLV_DECOMPOSED_FORM),
              title(0) + "\nSEQUENCE     6       " + title(1) + "\n  ENUMERATED   1       01" +
                  "\n  [0]          1       FF");
    // Without titles; indefinite length with its end-of-contents line.
    EXPECT_EQ(listing({0x30, 0x80, 0x0A, 0x01, 0x02, 0x00, 0x00}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES),
              "\nSEQUENCE     indef   \n  ENUMERATED   1       02\nEND-OF-CONTENTS");
    EXPECT_EQ(listing({0x30, 0x80, 0x00, 0x00}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES),
              "\nSEQUENCE     indef   \nEND-OF-CONTENTS");
    // Type column: long names split at their last word; [APPLICATION n] whole; tags above 30.
    EXPECT_EQ(listing({0x3D, 0x00}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\nCHARACTER \nSTRING       0       ");
    EXPECT_EQ(listing({0x45, 0x01, 0x07}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\n[APPLICATION 5]  1       07");
    EXPECT_EQ(listing({0xDF, 0x0C, 0x01, 0xAB}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\n[PRIVATE 12] 1       AB");
    EXPECT_EQ(listing({0x9F, 0x81, 0x00, 0x00}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\n[128]        0       ");
    // A zero identifier outside an end-of-contents position: code 73, the type is "Unknown".
    EXPECT_EQ(listing({0x00, 0x00, 0x80, 0x01, 0x07}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES),
              MSG_73 + "\nUnknown      0       \n\nConcatenated record #2 detected, printing ...\n"
                       "\n[0]          1       07");
    // A bad length: no line break, "?" before the length read, the octets there are.
    EXPECT_EQ(listing({0x80, 0x05, 0x01, 0x02}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES),
              "\nIA035E: Value misencoded, length, 5 (0x5), longer than remaining data length, 2 (0x2); "
              "continuing as if length were 2:\n[0]          ?5      0102");
}

TEST_F(TlvListing, DecomposedContentsAreShortenedToColumn79) {
    Octets octets{0x80, 0x28};
    std::string all;
    for (unsigned char i = 0; i < 40; ++i) {
        octets.push_back(0xA0 + (i % 10));
        all += "A";
        all += char('0' + i % 10);
    }
    // The contents start at column 21: 58 characters, the last three of them dots.
    EXPECT_EQ(listing(octets, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\n[0]          40      " + all.substr(0, 55) + "...");
    EXPECT_EQ(listing(octets, TLV_DECOMPOSED_FORM | TLV_NO_TITLES | TLV_NO_SHORTENING),
              "\n[0]          40      " + all);
}

TEST_F(TlvListing, SyntaxForm) {
    EXPECT_EQ(listing({0x30, 0x80, 0x0A, 0x01, 0x05, 0x00, 0x00}, TLV_SYNTAX_FORM),
              "\n  0:d= 1 hl=2 l=-128 cons: SEQUENCE         "
              "\n  2:d= 2 hl=2 l=   1 prim: ENUMERATED       :05"
              "\n  5:d= 1 hl=2 l=   0 prim: END-OF-CONTENTS");
    // Offsets restart at each PDU; the PDU's offset in the input is announced.
    EXPECT_EQ(listing({0x0A, 0x01, 0x05, 0x0A, 0x01, 0x06}, TLV_SYNTAX_FORM | TLV_DECOMPOSED_FORM),
              "\n  0:d= 1 hl=2 l=   1 prim: ENUMERATED       :05"
              "\n\nConcatenated PDU #2 detected at offset 3, printing ...\n"
              "\n  0:d= 1 hl=2 l=   1 prim: ENUMERATED       :06");
    // Nested definite lengths: the offsets count header octets; a long-form header is 3 octets.
    EXPECT_EQ(listing({0x30, 0x81, 0x05, 0xA1, 0x03, 0x80, 0x01, 0x09}, TLV_SYNTAX_FORM),
              "\n  0:d= 1 hl=3 l=   5 cons: SEQUENCE         "
              "\n  3:d= 2 hl=2 l=   3 cons: [1]              "
              "\n  5:d= 3 hl=2 l=   1 prim: [0]              :09");
    EXPECT_EQ(listing({0x00, 0x00}, TLV_SYNTAX_FORM), MSG_73 + "\n  0:d= 1 hl=2 l=   0 prim: Unknown");
    // A header longer than the data.
    EXPECT_EQ(listing({0x04, 0x82, 0x01}, TLV_SYNTAX_FORM),
              "\nIA038E: Value misencoded, length of a tag-length pair, 4 (0x4), longer than remaining data "
              "length, 3 (0x3):\n  0:d= 1 hl= ???");
}

TEST_F(TlvListing, DecodedContentsInTheListing) {
    if (!ber_decoder_registered())
        GTEST_SKIP() << "the BER decoder of this build lacks some universal types: contents texts are hexadecimal";
    EXPECT_EQ(listing({0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}, TLV_SYNTAX_FORM),
              "\n  0:d= 1 hl=2 l=-128 cons: SEQUENCE         "
              "\n  2:d= 2 hl=2 l=   1 prim: INTEGER          :5 (0x05)"
              "\n  5:d= 1 hl=2 l=   0 prim: END-OF-CONTENTS");
    // Names split over two lines in the Type column; a contents text that had to fall back to
    // hexadecimal marks its TLV bad, which ends its level.
    EXPECT_EQ(listing({0x30, 0x0C, 0x06, 0x03, 0x2A, 0x86, 0x48, 0x13, 0x01, 0x41, 0x01, 0x02, 0xFF, 0xFF},
                      TLV_DECOMPOSED_FORM | TLV_NO_TITLES),
              "\nSEQUENCE     12      \n  OBJECT \n  IDENTIFIER   3       { 1 2 840 }"
              "\n  Printable\n  String       1       A\n  BOOLEAN      2       FFFF");
    // INTEGER texts are not shortened.
    world->chopLength = 1;
    EXPECT_EQ(listing({0x02, 0x02, 0x01, 0x23}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\nINTEGER      2       291 (0x0123)");
}

TEST_F(TlvListing, CdrFileAndRecordHeaders) {
    // A file header of 50 octets announcing the file's 68 octets, then two records, each with
    // a 4-octet record header whose first two octets give the record's size.
    Octets octets(50, 0);
    octets[3] = 68;
    octets[7] = 50;
    Octets records{0x00, 0x05, 0x00, 0x00, 0x04, 0x03, 0x41, 0x42, 0x43,
                   0x00, 0x05, 0x00, 0x00, 0x04, 0x03, 0x44, 0x45, 0x46};
    octets.insert(octets.end(), records.begin(), records.end());
    std::string header_digits = "00000044" "00000032" + std::string(84, '0');
    EXPECT_EQ(listing(octets),
              "\nCDR file header detected, skipping 50 bytes ...\n" + header_digits +
                  "\nCDR record header detected, skipping 4 bytes ...\n00050000\n"
                  "\n04 03 414243"
                  "\n\nConcatenated record #2 detected, printing ...\n"
                  "\nCDR record header detected, skipping 4 bytes ...\n00050000\n"
                  "\n04 03 444546");
    // The detector itself: any announced file length is taken and stored back.
    VyrBuf data{int32_t(octets.size()), octets.data()};
    cdr_header_info info{};
    EXPECT_TRUE(vyrIaDetectCdrHeader(world.get(), &data, &info));
    EXPECT_EQ(info.file_length, 68);
    EXPECT_EQ(info.file_header_length, 50);
    EXPECT_EQ(info.record_header_length, 4);
    // A file length other than the one announced: no file header, and the records do not
    // parse as records without one.
    info = cdr_header_info{};
    info.file_length = 69;
    EXPECT_FALSE(vyrIaDetectCdrHeader(world.get(), &data, &info));
    // Flag 0x40: no detection, the header is read as TLVs.
    EXPECT_EQ(listing(octets, TLV_NO_CDR_DETECTION).find("CDR file"), std::string::npos);
}

TEST_F(TlvListing, DetectCdrHeader) {
    // Records without a file header: header AA BB 00 03, then a TLV of 3 octets.
    Octets octets{0xAA, 0xBB, 0x00, 0x03, 0x02, 0x01, 0x05, 0xAA, 0xBB, 0x00, 0x03, 0x02, 0x01, 0x06};
    VyrBuf data{int32_t(octets.size()), octets.data()};
    cdr_header_info info{};
    EXPECT_TRUE(vyrIaDetectCdrHeader(world.get(), &data, &info));
    EXPECT_EQ(info.file_header_length, 0);
    EXPECT_EQ(info.record_header_length, 4);
    EXPECT_EQ(info.record_header_tail[0], 0xAA);
    EXPECT_EQ(info.record_header_tail[1], 0xBB);
    // A record whose TLV is not of the announced size is no CDR record.
    octets[3] = 0x04;
    info = cdr_header_info{};
    EXPECT_FALSE(vyrIaDetectCdrHeader(world.get(), &data, &info));
    // Blocks of 10 octets padded with FF that the records fill exactly: the fifth record
    // examined decides. Four pad octets stand before records of 2 octets.
    Octets blocked;
    for (int i = 0; i < 5; ++i) {
        Octets block{0x00, 0x00, 0x00, 0x02, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
        blocked.insert(blocked.end(), block.begin(), block.end());
    }
    blocked.push_back(0x00);
    VyrBuf blocks{int32_t(blocked.size()), blocked.data()};
    info = cdr_header_info{};
    info.pad_byte = 0xFF;
    info.block_size = 10;
    EXPECT_TRUE(vyrIaDetectCdrHeader(world.get(), &blocks, &info));
    EXPECT_EQ(info.flags & CDR_LONG_PADDING, CDR_LONG_PADDING);
    // A block that is not filled as the block size says ends the examination at once.
    blocked[6] = 0x00;
    info = cdr_header_info{};
    info.pad_byte = 0xFF;
    info.block_size = 10;
    EXPECT_TRUE(vyrIaDetectCdrHeader(world.get(), &blocks, &info));
    EXPECT_EQ(info.flags & CDR_LONG_PADDING, 0u);
    EXPECT_EQ(be_read_uint(blocked.data() + 2, 2), 2u);
    EXPECT_EQ(be_read_uint(blocked.data(), 0), 0u);
}

TEST_F(TlvListing, LongFormLengthRepair) {
    // 04 00 80 and 128 octets FF: as it stands the data does not parse (80 FF announces 127
    // length octets); with 81 in place of 00 the OCTET STRING holds the 128 octets.
    Octets octets{0x04, 0x00, 0x80};
    octets.insert(octets.end(), 128, 0xFF);
    world->inner->tlvFixCount = 0;
    EXPECT_EQ(listing_in_place(octets, TLV_REPAIR),
              "\nPossible invalid length in the long form; continuing as if '81' were used instead of '00':"
              "\n04 ?0080(128) " + std::string(62, 'F') + "...");
    EXPECT_EQ(octets[1], 0x81);
    EXPECT_EQ(world->inner->tlvFixCount, 1u);
    // Data that parses as it stands is left alone: 04 00 is an empty OCTET STRING.
    Octets fine{0x04, 0x00, 0x81, 0x01, 0x07};
    EXPECT_EQ(listing_in_place(fine, TLV_REPAIR), "\n04 00\n\nConcatenated record #2 detected, printing ...\n\n81 01 07");
    EXPECT_EQ(fine[1], 0x00);
    EXPECT_EQ(world->inner->tlvFixCount, 1u);
}

TEST_F(TlvListing, RepairModeStopsAtTheTailAndCountsWhatWasWalked) {
    Octets octets{0x02, 0x01, 0x05, 0x02, 0x01, 0x06, 0xEE, 0xEE};
    world->inner->tlvFixTail = 2;
    tlv_input input{int32_t(octets.size()), octets.data(), 0};
    EXPECT_EQ(print_tlv(TLV_REPAIR, &input),
              "\n02 01 05\n\nConcatenated record #2 detected, printing ...\n\n02 01 06");
    // No repair was made: the two octets of the tail are not counted as walked.
    EXPECT_EQ(input.length, 6);
    world->inner->tlvFixTail = 0;
}

// The offsets and lengths of the listings are written as "%*llu" writes them: padded on the
// left to the width, on the right for a negative width, never cut; also past the room of the
// short text.
TEST_F(TlvListing, RightAlignedNumbersAsTheFormattedPrintWritesThem) {
    const std::pair<uint64_t, int32_t> cases[] = {
        {0, 0},   {0, 1},          {7, 5},   {12345, 3}, {12345, 5}, {12345, 6},       {UINT64_MAX, 0},
        {UINT64_MAX, 25}, {42, -6}, {42, -1}, {9, 300},  {9, -300},  {1000000, 8},
    };
    for (const auto& [number, width] : cases) {
        char expected[512];
        int length = std::snprintf(expected, sizeof expected, "%*llu", int(width), static_cast<unsigned long long>(number));
        ApiWorld::printed.clear();
        EXPECT_EQ(tlv_listing::tlv_print_right_aligned(world.get(), number, width), length) << number << " " << width;
        EXPECT_EQ(ApiWorld::printed, expected) << number << " " << width;
    }
}

} // namespace

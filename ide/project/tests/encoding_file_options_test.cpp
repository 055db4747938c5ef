// The option records of an encoding file: defaults, what counts for decoding, the block size in
// use, the rule families, and the project-file attributes (each written only when it is not the
// default and means something for the rule).
#include <gtest/gtest.h>

#include <QDomDocument>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/document.h"
#include "ide/project/encoding_file_options.h"

namespace {

using Decode = EncodingFile::EncodingFileOptions;
using Save = EncodingFile::SaveOptions;

bool sameDecodeFields(const Decode& a, const Decode& b) {
    return !Decode::differsForDecoding(a, b) && a.endPosition == b.endPosition && a.messageCount == b.messageCount &&
           a.invalidMessageCount == b.invalidMessageCount && a.detectedPaddingValue == b.detectedPaddingValue &&
           a.extraCsvRecordCount == b.extraCsvRecordCount && a.paddingRuns == b.paddingRuns;
}

TEST(EncodingFileOptionsTest, SetDefaultsGivesAFreshRecordButKeepsTheOwner) {
    const Decode fresh;
    EXPECT_EQ(fresh.offset, 0u);
    EXPECT_EQ(fresh.paddingValue, -1);
    EXPECT_EQ(fresh.columnSep, ',');
    EXPECT_EQ(fresh.headerSep, '_');
    EXPECT_TRUE(fresh.skipPaddingBytes);
    EXPECT_TRUE(fresh.skipInvalidEncodings);
    EXPECT_EQ(fresh.owner, nullptr);

    EncodingFile file(nullptr, "a.ber", 1, RuleBer, QString(), QByteArray(), Decode(), Save());
    Decode changed;
    changed.owner = &file;
    changed.offset = 7;
    changed.offsetMode = 2;
    changed.paddingValue = 0xFF;
    changed.recordOffset = 4;
    changed.numberOfRecordToDecode = 3;
    changed.skipPaddingBytes = false;
    changed.skipInvalidEncodings = false;
    changed.csvFlags = 0x12;
    changed.columnSep = ';';
    changed.headerSep = '.';
    changed.maxLevel = 5;
    changed.messageCount = 9;
    changed.endPosition = 100;
    changed.detectedPaddingValue = 0;
    changed.paddingRuns.append({1, 2});
    changed.setDefaults();
    EXPECT_TRUE(sameDecodeFields(changed, fresh));
    EXPECT_EQ(changed.owner, &file);

    Save save;
    save.paddingMode = 3;
    save.blockSize = 9;
    save.derivePadding = false;
    save.leadingBytes = "ab";
    save.restoreInvalidEncodings = false;
    save.setDefaults();
    EXPECT_EQ(save.paddingMode, 0);
    EXPECT_EQ(save.blockSize, 0);
    EXPECT_TRUE(save.derivePadding);
    EXPECT_TRUE(save.restoreInvalidEncodings);
    EXPECT_TRUE(save.leadingBytes.isEmpty());
}

TEST(EncodingFileOptionsTest, OnlySettingsCountForDecoding) {
    struct Row {
        const char* name;
        void (*change)(Decode&);
        bool differs;
    };
    const Row rows[] = {
        {"messageCount", [](Decode& o) { o.messageCount = 3; }, false},
        {"endPosition", [](Decode& o) { o.endPosition = 30; }, false},
        {"paddingRuns", [](Decode& o) { o.paddingRuns.append({4, 8}); }, false},
        {"detectedPaddingValue", [](Decode& o) { o.detectedPaddingValue = 0; }, false},
        {"headerSep", [](Decode& o) { o.headerSep = '-'; }, true},
        {"columnSep", [](Decode& o) { o.columnSep = ';'; }, true},
        {"maxSofComps", [](Decode& o) { o.maxSofComps = 2; }, true},
        {"offset", [](Decode& o) { o.offset = 1; }, true},
        {"offsetMode", [](Decode& o) { o.offsetMode = 1; }, true},
        {"recordOffset", [](Decode& o) { o.recordOffset = 4; }, true},
        {"numberOfRecordToDecode", [](Decode& o) { o.numberOfRecordToDecode = 1; }, true},
        {"skipPaddingBytes", [](Decode& o) { o.skipPaddingBytes = false; }, true},
        {"paddingValue", [](Decode& o) { o.paddingValue = 0; }, true},
        {"skipInvalidEncodings", [](Decode& o) { o.skipInvalidEncodings = false; }, true},
    };
    for (const Row& row : rows) {
        Decode a, b;
        row.change(b);
        EXPECT_EQ(Decode::differsForDecoding(a, b), row.differs) << row.name;
        EXPECT_EQ(Decode::differsForDecoding(b, a), row.differs) << row.name;
    }
}

TEST(EncodingFileOptionsTest, BlockSizeInUseAndResults) {
    Save save;
    save.derivedBlockSize = 512;
    bool copied = false;
    EXPECT_EQ(save.blockSizeInUse(copied), 512);
    EXPECT_TRUE(copied);
    save.blockSize = 1024;
    save.restoreInvalidEncodings = false;
    EXPECT_EQ(save.blockSizeInUse(copied), 1024);
    EXPECT_FALSE(copied);

    Decode decode;
    copied = true;
    EXPECT_EQ(decode.blockSizeInUse(copied), 0);
    EXPECT_FALSE(copied);
    EXPECT_EQ(decode.bytesSkippedPerRecord(), 0);
    decode.recordOffset = 4;
    EXPECT_EQ(decode.bytesSkippedPerRecord(), 4);
    EXPECT_EQ(save.bytesSkippedPerRecord(), 0);
    EXPECT_TRUE(decode.isDecodeOptions());
    EXPECT_FALSE(save.isDecodeOptions());

    // Through the owner: its save options' chosen size.
    Save owned;
    owned.blockSize = 256;
    EncodingFile file(nullptr, "a.ber", 1, RuleBer, QString(), QByteArray(), Decode(), owned);
    const Decode options = file.encodingFileOptions();
    EXPECT_EQ(options.owner, &file);
    EXPECT_EQ(options.blockSizeInUse(copied), 256);

    // The decode record's reset forgets the learned padding byte, the save record's keeps it
    // and drops the leading bytes.
    decode.detectedPaddingValue = 0xFF;
    decode.messageCount = 2;
    decode.resetResults();
    EXPECT_EQ(decode.detectedPaddingValue, -1);
    EXPECT_EQ(decode.messageCount, 0);
    save.detectedPaddingValue = 0xFF;
    save.leadingBytes = "xy";
    save.resetResults();
    EXPECT_EQ(save.detectedPaddingValue, 0xFF);
    EXPECT_TRUE(save.leadingBytes.isEmpty());
}

TEST(EncodingFileOptionsTest, RuleFamilies) {
    for (int rule = 0; rule < EncodingRuleCount; ++rule) {
        EXPECT_EQ(isBinaryEncodingRule(rule), rule <= RuleCoer) << rule;
        EXPECT_EQ(isXmlEncodingRule(rule), rule >= RuleXer && rule <= RuleExer) << rule;
    }
    EXPECT_FALSE(isBinaryEncodingRule(RuleCsv));
    EXPECT_FALSE(isXmlEncodingRule(RuleCsv));
}

TEST(EncodingFileOptionsTest, ProjectFileAttributesOnlyWhenNotDefault) {
    QDomDocument dom;
    QDomElement plain = dom.createElement("File");
    Decode().writeAttributes(plain, RuleBer);
    EXPECT_EQ(plain.attributes().count(), 0);

    Decode ber;
    ber.offset = 50;
    ber.offsetMode = 1;
    ber.recordOffset = 4;
    ber.paddingValue = 0xAB;
    ber.csvFlags = 0xAB;  // no CSV attributes for BER
    QDomElement berElement = dom.createElement("File");
    ber.writeAttributes(berElement, RuleBer);
    EXPECT_EQ(berElement.attribute("offset"), "50");
    EXPECT_EQ(berElement.attribute("offsetMode"), "Dec");
    EXPECT_EQ(berElement.attribute("recordOffset"), "4");
    EXPECT_EQ(berElement.attribute("paddingValue"), "ab");
    EXPECT_FALSE(berElement.hasAttribute("csvFlags"));
    EXPECT_FALSE(berElement.hasAttribute("skipPaddingBytes"));
    Decode back;
    back.readAttributes(berElement);
    EXPECT_EQ(back.offset, 50u);
    EXPECT_EQ(back.offsetMode, 1);
    EXPECT_EQ(back.recordOffset, 4u);
    EXPECT_EQ(back.paddingValue, 0xAB);

    // Padding settings only for the BER family; invalid stretches not for PER.
    Decode per = ber;
    per.skipInvalidEncodings = false;
    QDomElement perElement = dom.createElement("File");
    per.writeAttributes(perElement, RuleUper);
    EXPECT_FALSE(perElement.hasAttribute("paddingValue"));
    EXPECT_FALSE(perElement.hasAttribute("skipInvalidEncodings"));

    Decode csv;
    csv.csvFlags = 0x8001A;
    csv.offsetMode = 2;
    csv.columnSep = ';';
    csv.skipInvalidEncodings = false;
    QDomElement csvElement = dom.createElement("File");
    csv.writeAttributes(csvElement, RuleCsv);
    EXPECT_EQ(csvElement.attribute("csvFlags"), "8001A");
    EXPECT_EQ(csvElement.attribute("offsetMode"), "Line");
    EXPECT_EQ(csvElement.attribute("columnSeparator"), ";");
    EXPECT_EQ(csvElement.attribute("skipInvalidEncodings"), "false");
    back.setDefaults();
    back.readAttributes(csvElement);
    EXPECT_FALSE(Decode::differsForDecoding(back, csv));

    // Unreadable values keep the defaults.
    QDomElement bad = dom.createElement("File");
    bad.setAttribute("offset", "-3");
    bad.setAttribute("offsetMode", "hex");
    bad.setAttribute("paddingValue", "1FF");
    bad.setAttribute("columnSeparator", ";;");
    back.setDefaults();
    back.readAttributes(bad);
    EXPECT_FALSE(Decode::differsForDecoding(back, Decode()));
}

}  // namespace

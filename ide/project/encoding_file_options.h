// The option records of an encoding file: the decode options (where the first message starts,
// the bytes skipped before every record, padding between messages, invalid stretches, CSV
// conversion) and the save options (where writing starts, undecoded stretches copied back,
// padding or fixed-size blocks). Both carry the results of the last decode or encode run, which
// the runs fill in and the file's summary reads. `EncodingFile` names them as its nested
// `Options`, `EncodingFileOptions` and `SaveOptions`.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QPair>

class EncodingFile;

// True for BER, DER, aligned and unaligned PER, CER, OER and canonical OER (rules 0-6).
bool isBinaryEncodingRule(int rule);
// True for XER, CXER and E-XER (rules 7-9); defined with the run-time coder, which shares it.
bool isXmlEncodingRule(int rule);

// What both records share.
class EncodingOptions {
public:
    EncodingOptions() = default;
    EncodingOptions(const EncodingOptions&) = default;
    EncodingOptions& operator=(const EncodingOptions&) = default;
    virtual ~EncodingOptions() = default;

    // True for the decode record, false for the save record.
    virtual bool isDecodeOptions() const = 0;
    // The block size of fixed-size blocks in use; `invalidCopied` tells whether undecoded
    // stretches are copied back.
    virtual int32_t blockSizeInUse(bool& invalidCopied) const = 0;
    // The bytes skipped in front of every record before it is decoded.
    virtual int32_t bytesSkippedPerRecord() const { return 0; }

    void clearPaddingRuns() { paddingRuns.clear(); }
    // The six CSV fields are all equal.
    static bool csvSettingsEqual(const EncodingOptions& a, const EncodingOptions& b);

    uint32_t offset = 0;
    int32_t offsetMode = 0;  // 0 hexadecimal, 1 decimal, 2 line number
    int16_t paddingValue = -1;
    uint32_t endPosition = 0;
    int32_t messageCount = 0;
    int32_t invalidMessageCount = 0;
    int16_t detectedPaddingValue = -1;
    int32_t extraCsvRecordCount = 0;
    uint32_t csvFlags = 0;
    char columnSep = ',';
    char headerSep = '_';
    int32_t maxSofComps = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    EncodingFile* owner = nullptr;
    QList<QPair<int32_t, int32_t>> paddingRuns;  // position and length of each run

protected:
    // Every field but `owner` to its default.
    void setBaseDefaults();
    void resetBaseResults();
};

// The options under which an encoding file is decoded.
class EncodingDecodeOptions : public EncodingOptions {
public:
    EncodingDecodeOptions() { setDefaults(); }

    bool isDecodeOptions() const override { return true; }
    // The owner's save options' chosen block size, else the derived one; worked out from the
    // owner's last decode when neither is known yet. 0 without an owner.
    int32_t blockSizeInUse(bool& invalidCopied) const override;
    int32_t bytesSkippedPerRecord() const override { return int32_t(recordOffset); }

    void setDefaults();
    void resetResults();
    // True when a decode under `a` may read the file differently from one under `b`; results
    // and owner take no part.
    static bool differsForDecoding(const EncodingDecodeOptions& a, const EncodingDecodeOptions& b);
    // The same settings (results and owner take no part).
    bool operator==(const EncodingDecodeOptions& other) const { return !differsForDecoding(*this, other); }

    // The attributes of the file's element in the project file, each only when it differs from
    // its default and means something for the rule: "offset", "offsetMode" ("Hex", "Dec",
    // "Line"), "recordOffset", "numberOfRecordToDecode", "skipPaddingBytes", "paddingValue"
    // (hexadecimal), "skipInvalidEncodings" and for CSV "csvFlags" (upper-case hexadecimal),
    // "columnSeparator", "headerSeparator", "maxSofComps", "minLevel", "maxLevel".
    void writeAttributes(QDomElement& element, int rule) const;
    // Reads those attributes; a missing or unreadable one keeps its default.
    void readAttributes(const QDomElement& element);

    uint32_t numberOfRecordToDecode = 0;
    uint32_t recordOffset = 0;
    bool skipPaddingBytes = true;
    bool skipInvalidEncodings = true;
};

// The options under which an encoding file is written.
class EncodingSaveOptions : public EncodingOptions {
public:
    EncodingSaveOptions() { setDefaults(); }

    bool isDecodeOptions() const override { return false; }
    int32_t blockSizeInUse(bool& invalidCopied) const override;

    void setDefaults();
    void resetResults();
    // The same settings of writing (results and the derived layout take no part).
    bool operator==(const EncodingSaveOptions& other) const;

    bool restoreInvalidEncodings = true;
    int32_t paddingMode = 0;  // 0 not determined, 1 none, 2 fixed count, 3 fixed-size blocks
    int32_t paddingByteCount = 0;
    int32_t blockSize = 0;
    bool derivePadding = true;
    int32_t derivedBlockSize = 0;
    QByteArray leadingBytes;
    // Written as hexadecimal text (a project-file flag of its own, "hex").
    bool hexadecimal = false;
};

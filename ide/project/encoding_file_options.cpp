#include "ide/project/encoding_file_options.h"

#include <QString>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/document.h"

bool isBinaryEncodingRule(int rule) { return rule >= RuleBer && rule <= RuleCoer; }


// ---------------------------------------------------------------------------------------------

bool EncodingOptions::csvSettingsEqual(const EncodingOptions& a, const EncodingOptions& b) {
    return a.csvFlags == b.csvFlags && a.columnSep == b.columnSep && a.headerSep == b.headerSep &&
           a.maxSofComps == b.maxSofComps && a.minLevel == b.minLevel && a.maxLevel == b.maxLevel;
}

void EncodingOptions::setBaseDefaults() {
    offset = 0;
    offsetMode = 0;
    paddingValue = -1;
    detectedPaddingValue = -1;
    csvFlags = 0;
    columnSep = ',';
    headerSep = '_';
    maxSofComps = 0;
    minLevel = 0;
    maxLevel = 0;
    resetBaseResults();
}

void EncodingOptions::resetBaseResults() {
    endPosition = 0;
    messageCount = 0;
    invalidMessageCount = 0;
    extraCsvRecordCount = 0;
    paddingRuns.clear();
}

// ---------------------------------------------------------------------------------------------

void EncodingDecodeOptions::setDefaults() {
    setBaseDefaults();
    numberOfRecordToDecode = 0;
    recordOffset = 0;
    skipPaddingBytes = true;
    skipInvalidEncodings = true;
}

void EncodingDecodeOptions::resetResults() {
    resetBaseResults();
    detectedPaddingValue = -1;
}

bool EncodingDecodeOptions::differsForDecoding(const EncodingDecodeOptions& a, const EncodingDecodeOptions& b) {
    return a.offset != b.offset || a.recordOffset != b.recordOffset || a.offsetMode != b.offsetMode ||
           a.numberOfRecordToDecode != b.numberOfRecordToDecode || a.skipPaddingBytes != b.skipPaddingBytes ||
           a.paddingValue != b.paddingValue || a.skipInvalidEncodings != b.skipInvalidEncodings ||
           !csvSettingsEqual(a, b);
}

int32_t EncodingDecodeOptions::blockSizeInUse(bool& invalidCopied) const {
    invalidCopied = false;
    if (owner == nullptr) return 0;
    EncodingSaveOptions save = owner->saveOptions(false);
    if (save.blockSize == 0 && save.derivedBlockSize == 0) save = owner->saveOptions(true);
    return save.blockSize != 0 ? save.blockSize : save.derivedBlockSize;
}

namespace {

const char* const offsetModeNames[] = {"Hex", "Dec", "Line"};

bool readUnsigned(const QDomElement& element, const char* name, int base, uint32_t& out) {
    const QString text = element.attribute(QLatin1String(name));
    if (text.isEmpty()) return false;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, base);
    if (!ok || value > 0xFFFFFFFFull) return false;
    out = uint32_t(value);
    return true;
}

bool readSigned(const QDomElement& element, const char* name, int32_t& out) {
    const QString text = element.attribute(QLatin1String(name));
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return false;
    out = value;
    return true;
}

bool readBool(const QDomElement& element, const char* name, bool& out) {
    const QString text = element.attribute(QLatin1String(name));
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        out = true;
    } else if (text == QLatin1String("false") || text == QLatin1String("0")) {
        out = false;
    } else {
        return false;
    }
    return true;
}

bool readChar(const QDomElement& element, const char* name, char& out) {
    const QString text = element.attribute(QLatin1String(name));
    if (text.size() != 1 || text.at(0).unicode() > 0x7F) return false;
    out = char(text.at(0).unicode());
    return true;
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool isBerFamily(int rule) { return rule == RuleBer || rule == RuleDer || rule == RuleCer; }

}  // namespace

void EncodingDecodeOptions::writeAttributes(QDomElement& element, int rule) const {
    const EncodingDecodeOptions defaults;
    if (offset != defaults.offset) element.setAttribute(QStringLiteral("offset"), QString::number(offset));
    if (offsetMode != defaults.offsetMode && offsetMode >= 0 && offsetMode <= 2) {
        element.setAttribute(QStringLiteral("offsetMode"), QLatin1String(offsetModeNames[offsetMode]));
    }
    if (recordOffset != defaults.recordOffset) {
        element.setAttribute(QStringLiteral("recordOffset"), QString::number(recordOffset));
    }
    if (numberOfRecordToDecode != defaults.numberOfRecordToDecode) {
        element.setAttribute(QStringLiteral("numberOfRecordToDecode"), QString::number(numberOfRecordToDecode));
    }
    if (isBerFamily(rule)) {
        if (skipPaddingBytes != defaults.skipPaddingBytes) {
            element.setAttribute(QStringLiteral("skipPaddingBytes"), boolText(skipPaddingBytes));
        }
        if (skipPaddingBytes && paddingValue != defaults.paddingValue && paddingValue >= 0) {
            element.setAttribute(QStringLiteral("paddingValue"), QString::number(paddingValue & 0xFF, 16));
        }
    }
    if (rule != RulePer && rule != RuleUper && skipInvalidEncodings != defaults.skipInvalidEncodings) {
        element.setAttribute(QStringLiteral("skipInvalidEncodings"), boolText(skipInvalidEncodings));
    }
    if (rule == RuleCsv) {
        if (csvFlags != defaults.csvFlags) {
            element.setAttribute(QStringLiteral("csvFlags"), QString::number(csvFlags, 16).toUpper());
        }
        if (columnSep != defaults.columnSep) {
            element.setAttribute(QStringLiteral("columnSeparator"), QString(QLatin1Char(columnSep)));
        }
        if (headerSep != defaults.headerSep) {
            element.setAttribute(QStringLiteral("headerSeparator"), QString(QLatin1Char(headerSep)));
        }
        if (maxSofComps != defaults.maxSofComps) element.setAttribute(QStringLiteral("maxSofComps"), maxSofComps);
        if (minLevel != defaults.minLevel) element.setAttribute(QStringLiteral("minLevel"), minLevel);
        if (maxLevel != defaults.maxLevel) element.setAttribute(QStringLiteral("maxLevel"), maxLevel);
    }
}

void EncodingDecodeOptions::readAttributes(const QDomElement& element) {
    readUnsigned(element, "offset", 10, offset);
    const QString mode = element.attribute(QStringLiteral("offsetMode"));
    for (int i = 0; i < 3; ++i) {
        if (mode == QLatin1String(offsetModeNames[i])) offsetMode = i;
    }
    readUnsigned(element, "recordOffset", 10, recordOffset);
    readUnsigned(element, "numberOfRecordToDecode", 10, numberOfRecordToDecode);
    readBool(element, "skipPaddingBytes", skipPaddingBytes);
    uint32_t padding = 0;
    if (readUnsigned(element, "paddingValue", 16, padding) && padding <= 0xFF) paddingValue = int16_t(padding);
    readBool(element, "skipInvalidEncodings", skipInvalidEncodings);
    readUnsigned(element, "csvFlags", 16, csvFlags);
    readChar(element, "columnSeparator", columnSep);
    readChar(element, "headerSeparator", headerSep);
    readSigned(element, "maxSofComps", maxSofComps);
    readSigned(element, "minLevel", minLevel);
    readSigned(element, "maxLevel", maxLevel);
}

// ---------------------------------------------------------------------------------------------

void EncodingSaveOptions::setDefaults() {
    setBaseDefaults();
    restoreInvalidEncodings = true;
    paddingMode = 0;
    paddingByteCount = 0;
    blockSize = 0;
    derivePadding = true;
    derivedBlockSize = 0;
    leadingBytes.clear();
    hexadecimal = false;
}

void EncodingSaveOptions::resetResults() {
    resetBaseResults();
    leadingBytes.clear();
}

bool EncodingSaveOptions::operator==(const EncodingSaveOptions& other) const {
    return offset == other.offset && offsetMode == other.offsetMode && paddingValue == other.paddingValue &&
           restoreInvalidEncodings == other.restoreInvalidEncodings && paddingMode == other.paddingMode &&
           paddingByteCount == other.paddingByteCount && blockSize == other.blockSize &&
           hexadecimal == other.hexadecimal && csvSettingsEqual(*this, other);
}

int32_t EncodingSaveOptions::blockSizeInUse(bool& invalidCopied) const {
    invalidCopied = restoreInvalidEncodings;
    return blockSize != 0 ? blockSize : derivedBlockSize;
}

#include "ide/bridge/runtime_coder.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QXmlStreamReader>

#include <cstring>
#include <memory>
#include <vector>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/type_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/encoding_dump.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/csv/csv_options.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/tlv/tlv_reader.h"
#include "runtime/tracer/per_tracer.h"

namespace {

QString tr(const char* text) {
    return QObject::tr(text);
}

bool isTextRule(int rule) {
    return rule >= RuleXer && rule <= RuleValueNotation;
}
bool isBinaryRule(int rule) {
    return rule >= RuleBer && rule <= RuleCoer;
}

// The options of the value API's initial values while the value of a CSV record without data
// is made: word by word 12, 0, 48, 0, 0, 0, 0, 0, 48, then 0.
const VyrValueInitOptions* emptyCsvValueOptions() {
    static const VyrValueInitOptions options = [] {
        VyrValueInitOptions record;
        std::memset(&record, 0, sizeof record);
        record.flags = 12;
        record.char_fill = 48;
        record.numeric_fill = 48;
        return record;
    }();
    return &options;
}

const VyrValueInitOptions* currentValueOptions() {
    const VyrValueInitOptions* options = applicationValueInitOptions();
    return options != nullptr ? options : &vyr_default_init_options;
}

unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
}

} // namespace

bool isBerFamily(int rule) {
    return rule == RuleBer || rule == RuleDer || rule == RuleCer;
}

static_assert(uint32_t(RuntimeCoder::DefiniteLengths) == DEFINITE && uint32_t(RuntimeCoder::IndefiniteLengths) == INDEFINITE,
              "the coder's length forms are the run-time's encoder flags");

bool hasOnlyDefiniteLengths(const QByteArray& bytes) {
    const auto* octets = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    if (size == 0) return false;
    // The ends of the constructed encodings being read, the whole input outermost.
    std::vector<int> ends{size};
    int at = 0;
    while (!ends.empty()) {
        const int end = ends.back();
        if (at == end) {
            ends.pop_back();
            continue;
        }
        // Identifier octets: a tag number of 31 or more continues while bit 8 is set.
        const bool constructed = (octets[at] & 0x20) != 0;
        if ((octets[at++] & 0x1F) == 0x1F) {
            do {
                if (at >= end) return false;
            } while ((octets[at++] & 0x80) != 0);
        }
        if (at >= end) return false;
        const unsigned char first = octets[at++];
        if (first == 0x80) return false;
        int length = first;
        if ((first & 0x80) != 0) {
            const int count = first & 0x7F;
            // More length octets than an int holds cannot fit the input either.
            if (count > 4) return false;
            length = 0;
            for (int i = 0; i < count; ++i) {
                if (at >= end || length > 0x7FFFFF) return false;
                length = (length << 8) | octets[at++];
            }
        }
        if (length < 0 || length > end - at) return false;
        if (constructed) {
            if (ends.size() > 256) return false;
            ends.push_back(at + length);
        } else {
            at += length;
        }
    }
    return true;
}

bool isXmlEncodingRule(int rule) {
    return rule == RuleXer || rule == RuleCxer || rule == RuleExer;
}

bool hasCdrFraming(const QByteArray& data) {
    cdr_header_info info{};
    return !data.isEmpty() && detectCdrHeader(data, &info);
}

int typePduNumber(const TypeNode* type) {
    if (type == nullptr || type->session() == nullptr || type->handle() == nullptr) return 0;
    VyrGlobal* world = type->session()->context();
    if (world == nullptr) return 0;
    const int number = vyrIaGetPduNumber(world, type->handle());
    return number > 0 ? number : 0;
}

// ---------------------------------------------------------------------------------------------
// Life

RuntimeCoder::RuntimeCoder(RuntimeSession* owner) : session(owner) {}

RuntimeCoder::RuntimeCoder(const RuntimeCoder& other)
    : session(other.session), pduType(other.pduType), encodingRule(other.encodingRule),
      lengthForm(other.lengthForm), readableNotation(other.readableNotation) {}

RuntimeCoder::~RuntimeCoder() {
    reset();
    output.clear();
    delete encoding;
}

VyrGlobal* RuntimeCoder::world() const {
    return session != nullptr ? session->context() : nullptr;
}

void RuntimeCoder::reset() {
    state = Idle;
    inputBuffer = QByteArray();
    VyrGlobal* context = world();
    // A file's handle is held with its name; a buffer's address is no handle.
    if (input != 0 && !fileName.isEmpty() && context != nullptr) vyrUnmarkObject(context, VyrHandle(input));
    input = 0;
    fileName.clear();
    file = nullptr;
    if (context != nullptr) vyrIaResetCsvInput(context);
}

void RuntimeCoder::close() {
    VyrGlobal* context = world();
    if (context != nullptr) {
        if (state == InputFile) {
            vyrCloseDecoderInputFile(context);
        } else if (state == OutputFile) {
            vyrCloseEncoderOutputFile(context);
            if (vyrGetReportFlags(context) > 100) {
                vyrPrint(context, "%s", "The encoder output:\n\n");
                dumpFile();
            }
        }
    }
    if (state == OutputBuffer) output.clear();
    if (encodingRule == RuleCsv && context != nullptr) vyrIaInitCsv(context, nullptr);
    reset();
}

bool RuntimeCoder::decoderStateValid() const {
    return (state == InputFile && input != 0 && file != nullptr) || state == InputBuffer ||
           (state == Idle && input == 0);
}

bool RuntimeCoder::encoderStateValid() const {
    return (state == OutputFile && input != 0 && file != nullptr) || state == OutputBuffer ||
           (state == Idle && input == 0);
}

void RuntimeCoder::clearCounters() {
    pendingLength = 0;
    remaining = 0;
    position = 0;
    csvOutputLength = 0;
    csvHeader.clear();
}

int RuntimeCoder::setRules(VyrGlobal* context) {
    return vyrSetEncodingRules(context, EncodingRules::runtimeId(encodingRule));
}

bool RuntimeCoder::setEncodingRule(int rule) {
    encodingRule = rule;
    return session != nullptr && session->hasEncodingRule(rule);
}

void RuntimeCoder::replaceRecord(Asn1Encoding* record) {
    if (record != encoding) delete encoding;
    encoding = record;
}

void RuntimeCoder::setEncodingRecord(Asn1Encoding* record) {
    replaceRecord(record);
}

Asn1Encoding* RuntimeCoder::takeEncoding() {
    Asn1Encoding* record = encoding;
    encoding = nullptr;
    return record;
}

// ---------------------------------------------------------------------------------------------
// Inputs and outputs

int RuntimeCoder::setInputBuffer(const QByteArray& bytes) {
    reset();
    clearCounters();
    inputBuffer = bytes;
    input = uintptr_t(inputBuffer.constData());
    remaining = unsigned(bytes.size());
    position = 0;
    state = InputBuffer;
    return 0;
}

int RuntimeCoder::openOutputBuffer() {
    reset();
    clearCounters();
    state = OutputBuffer;
    return 0;
}

int RuntimeCoder::openFile(const QString& path, bool forOutput) {
    if (forOutput) {
        QFile truncated(path);
        truncated.resize(0);
    }
    reset();
    VyrGlobal* context = world();
    if (context == nullptr) {
        errorText = tr("The run-time is not initialized.");
        return -1;
    }
    fileName = path.toLocal8Bit();
    input = uintptr_t(vyrMarkObject(context, MARK_FILE, fileName.data()));
    const int32_t savedRequest = context->fileStreamOption;
    context->fileStreamOption = -1;
    context->fileStream = nullptr;
    const int code = forOutput ? vyrOpenEncoderOutputFile(context, fileName.constData())
                               : vyrOpenDecoderInputFile(context, fileName.constData());
    if (code != 0) {
        errorText = (forOutput ? tr("Error opening or writing to output file '%1' (%2)")
                               : tr("Error opening or reading input file '%1' (%2)"))
                        .arg(path)
                        .arg(code);
        context->fileStream = nullptr;
        reset();
        context->fileStreamOption = savedRequest;
        return code;
    }
    file = context->fileStream;
    context->fileStreamOption = savedRequest;
    context->fileStream = nullptr;
    if (forOutput) {
        state = OutputFile;
        clearCounters();
        return 0;
    }
    QFile sized(path);
    if (!sized.open(QIODevice::ReadOnly)) {
        errorText = sized.errorString();
        return -1;
    }
    clearCounters();
    remaining = unsigned(sized.size());
    position = 0;
    state = InputFile;
    if (vyrGetReportFlags(context) > 100) {
        vyrPrint(context, "%s", "The input to the decoder:\n\n");
        dumpFile();
    }
    return 0;
}

int RuntimeCoder::openInputFile(const QString& path) {
    return openFile(path, false);
}

int RuntimeCoder::openOutputFile(const QString& path) {
    return openFile(path, true);
}

// ---------------------------------------------------------------------------------------------
// CSV settings

void RuntimeCoder::setCsvHeader(const QByteArray& text) {
    csvHeader.clear();
    if (text.isEmpty()) return;
    int at = 0;
    if (text.size() > 3 && text.startsWith("\xEF\xBB\xBF")) at = 3;
    while (at < text.size() && (text.at(at) == '\r' || text.at(at) == '\n'))
        ++at;
    const int end = text.indexOf('\n', at);
    if (end < 0) return;
    csvHeader = text.mid(at, end + 1 - at);
}

void RuntimeCoder::setCsvOptions(const CsvFileOptions& options) {
    VyrGlobal* context = world();
    if (context == nullptr) return;
    csv_options block{};
    block.separators =
        uint32_t(uint8_t(options.columnSeparator)) | (uint32_t(uint8_t(options.headerSeparator)) << 8);
    block.min_level = uint32_t(options.minLevel);
    block.max_level = uint32_t(options.maxLevel);
    block.max_list_components = uint32_t(options.maxSofComps);
    block.csv_flags = options.csvFlags & 0xC0000u;
    block.record_format = options.csvFlags & 0x3u;
    block.header_format = options.csvFlags & 0x1Cu;
    block.boolean_form = options.csvFlags & 0x60u;
    block.enumerated_form = options.csvFlags & 0x80u;
    block.octet_string_form = options.csvFlags & 0x700u;
    block.open_type_form = options.csvFlags & 0x8000u;
    block.time_form = options.csvFlags & 0x30000u;
    vyrIaInitCsv(context, &block);
}

void RuntimeCoder::csvOptions(CsvFileOptions& options) {
    VyrGlobal* context = world();
    if (context == nullptr) return;
    csv_options block{};
    vyrIaGetCsvOptions(context, &block);
    options.columnSeparator = char(block.separators & 0xFFu);
    options.headerSeparator = char((block.separators >> 8) & 0xFFu);
    options.minLevel = int(block.min_level);
    options.maxLevel = int(block.max_level);
    options.maxSofComps = int(block.max_list_components);
    options.csvFlags = (block.csv_flags & 0xC0000u) | (block.record_format & 0x3u) |
                       (block.header_format & 0x1Cu) | (block.boolean_form & 0x60u) |
                       (block.enumerated_form & 0x80u) | (block.octet_string_form & 0x700u) |
                       (block.open_type_form & 0x8000u) | (block.time_form & 0x30000u);
}

void RuntimeCoder::suppressCsvHeader() {
    VyrGlobal* context = world();
    if (context == nullptr) return;
    csv_options block{};
    vyrIaGetCsvOptions(context, &block);
    block.csv_flags |= CSV_FLAG_CONTINUATION;
    vyrIaInitCsv(context, &block);
}

// ---------------------------------------------------------------------------------------------
// Skipping and message boundaries

void RuntimeCoder::skipInput(unsigned count) {
    if (state != InputBuffer && state != InputFile) return;
    const unsigned step = count != 0 ? count : unsigned(pendingLength > 0 ? pendingLength : 0);
    if (step == 0) return;
    if (step < remaining) {
        position += step;
        remaining -= step;
    } else {
        position += remaining;
        remaining = 0;
    }
    pendingLength = 0;
}

int RuntimeCoder::skipPadding(int* pad, int* count, bool learn) {
    if (!decoderStateValid()) {
        errorText = tr("Invalid decoder state.");
        return -1;
    }
    const bool fromFile = state == InputFile;
    if (fromFile && std::fseek(file, long(position), SEEK_SET) != 0) {
        errorText = tr("Failed to read data from the input file.");
        return -1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(input);
    unsigned counted = 0;
    int padByte = pad != nullptr ? *pad : 0;
    bool learned = false;
    while (counted < remaining) {
        int byte = 0;
        if (fromFile) {
            byte = std::fgetc(file);
            if (byte == EOF) break;
        } else if (bytes != nullptr) {
            byte = bytes[position + counted];
        } else {
            break;
        }
        // Learning, any 0x00 or 0xFF counts and the first of them becomes the pad byte.
        bool counts = false;
        if (learn) {
            counts = byte == 0x00 || byte == 0xFF;
            if (counts && !learned) {
                padByte = byte;
                learned = true;
            }
        } else {
            counts = byte == padByte;
        }
        if (!counts) {
            if (fromFile) std::ungetc(byte, file);
            break;
        }
        ++counted;
    }
    if (pad != nullptr) *pad = padByte;
    if (count != nullptr) *count = int(counted);
    position += counted;
    remaining -= counted;
    pendingLength = 0;
    return 0;
}

int RuntimeCoder::berMessageLength(unsigned offset, unsigned char* buffer, unsigned* size) {
    if (!decoderStateValid() || !isBerFamily(encodingRule) || remaining == 0) return 0;
    VyrGlobal* context = world();
    std::unique_ptr<QMutexLocker> sharedLock;
    if (context == nullptr) {
        sharedLock = std::make_unique<QMutexLocker>(&printMutex);
        context = sharedRuntimeContext();
        if (context == nullptr) return 0;
    }
    setRules(context);
    // A file is probed through a window of at most 4096 octets, whatever size is asked.
    unsigned window = size != nullptr && *size != 0 ? *size : (state == InputFile ? 4096u : remaining);
    if (state == InputFile && window > 4096u) window = 4096u;
    if (window > remaining) window = remaining;
    // Never past the end of the input, whatever the offset.
    const unsigned total = position + remaining;
    if (offset >= total) return 0;
    if (window > total - offset) window = total - offset;
    unsigned char local[4096];
    const unsigned char* start = nullptr;
    if (state == InputFile) {
        unsigned char* target = buffer != nullptr ? buffer : local;
        if (std::fseek(file, long(offset), SEEK_SET) != 0) return 0;
        if (std::fread(target, 1, window, file) != window) return 0;
        start = target;
    } else {
        if (input == 0) return 0;
        start = reinterpret_cast<const unsigned char*>(input) + offset;
    }
    if (size != nullptr) *size = window;
    VyrBuf probe{int32_t(window), const_cast<unsigned char*>(start)};
    int length = ber_tlv_total_length(0, &probe);
    if (length == 0) {
        const uint32_t flags = vyrIaGetFlags(context);
        vyrIaSetFlags(context, flags | 0x100u);
        uint32_t left = window;
        const unsigned char* after = ber_skip_tlv(context, start, &left);
        vyrIaSetFlags(context, flags);
        if (after != nullptr || left == 0) length = after != nullptr ? int(window - left) : 0;
        if (after == nullptr && left == 0) {
            // Null with nothing left: the TLV ended exactly at the window's end, or failed.
            length = 0;
        }
    }
    return length;
}

int RuntimeCoder::readMessage(QByteArray& out, unsigned offset, unsigned length) {
    QString failure;
    if (!decoderStateValid()) failure = tr("Invalid decoder state.");
    if (length == 0 && !isBerFamily(encodingRule))
        failure = tr("Failed to determine the length of the encoded data because of wrong encoding rules.");
    unsigned char probe[4096];
    unsigned probed = 0;
    if (length == 0 && failure.isEmpty()) {
        unsigned size = 4096;
        length = unsigned(berMessageLength(offset, probe, &size));
        if (state == InputFile) probed = size;
        if (length == 0) failure = tr("Failed to determine the length of the encoded value.");
    }
    if (!failure.isEmpty()) {
        errorText = failure;
        return -1;
    }
    if (length > remaining) length = remaining;
    const unsigned total = position + remaining;
    if (offset > total) {
        errorText = tr("Failed to read data from the input file.");
        return -1;
    }
    if (length > total - offset) length = total - offset;
    out.clear();
    if (state != InputFile) {
        out = QByteArray(reinterpret_cast<const char*>(input) + offset, int(length));
        return 0;
    }
    if (probed > 0) {
        const unsigned taken = probed < length ? probed : length;
        out.append(reinterpret_cast<const char*>(probe), int(taken));
        if (taken < length) {
            QByteArray rest(int(length - taken), '\0');
            if (std::fread(rest.data(), 1, size_t(rest.size()), file) != size_t(rest.size())) {
                errorText = tr("Failed to read data from the input file.");
                return -1;
            }
            out.append(rest);
        }
        return 0;
    }
    out.resize(int(length));
    if (std::fseek(file, long(offset), SEEK_SET) != 0 || std::fread(out.data(), 1, length, file) != length) {
        out.clear();
        errorText = tr("Failed to read data from the input file.");
        return -1;
    }
    return 0;
}

int RuntimeCoder::readNextMessage(QByteArray& out) {
    if (isXmlEncodingRule(encodingRule)) {
        if (state != InputBuffer || remaining == 0) return -1;
        const QByteArray text(reinterpret_cast<const char*>(input) + position, int(remaining));
        QXmlStreamReader reader(text);
        qint64 end = -1;
        while (!reader.atEnd() && reader.characterOffset() < qint64(remaining)) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                reader.skipCurrentElement();
                end = reader.characterOffset();
                break;
            }
        }
        if (end < 0 || reader.hasError()) return -1;
        // The reader counts characters; the message is cut where the end tag's bytes end.
        out = QString::fromUtf8(text).left(int(end)).toUtf8();
    } else if (encodingRule == RuleCsv) {
        if (state != InputBuffer || remaining == 0) return -1;
        const char* bytes = reinterpret_cast<const char*>(input) + position;
        int quotes = 0;
        unsigned at = 0;
        unsigned recordEnd = 0;
        bool ended = false;
        while (at < remaining) {
            const char* line = bytes + at;
            const void* found = std::memchr(line, '\n', remaining - at);
            const unsigned lineEnd =
                found != nullptr ? unsigned(static_cast<const char*>(found) - bytes) : remaining;
            for (unsigned i = at; i < lineEnd; ++i)
                quotes += bytes[i] == '"' ? 1 : 0;
            unsigned contentEnd = lineEnd;
            if (contentEnd > at && bytes[contentEnd - 1] == '\r') --contentEnd;
            if (quotes % 2 == 0) {
                recordEnd = contentEnd;
                ended = true;
                break;
            }
            if (found == nullptr) break;
            at = lineEnd + 1;
        }
        if (!ended) return -1;
        out = QByteArray(bytes, int(recordEnd));
    } else {
        const int code = readMessage(out, position, 0);
        if (code != 0) return code;
    }
    if (withPositions) {
        VyrBuf record{int32_t(out.size()), bytesOf(out)};
        replaceRecord(new Asn1Encoding(session, encodingRule, record, nullptr, nullptr, int(position)));
    }
    pendingLength = out.size();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Decoding

int RuntimeCoder::decodeRaw(VyrBuf* in, void** value, VyrPositionRecord** positions) {
    int32_t pdu = typePduNumber(pduType);
    if (pdu == 0 && (encodingRule == RulePer || encodingRule == RuleUper || encodingRule == RuleOer ||
                     encodingRule == RuleCoer)) {
        errorText = tr("Unknown PDU type.");
        return -1;
    }
    VyrGlobal* context = world();
    if (context == nullptr) {
        errorText = tr("The run-time is not initialized.");
        return -1;
    }
    if (encodingRule != RuleCsv) {
        const int code = setRules(context);
        if (code != 0) {
            errorText = tr("The requested set of %1 encoding rules is not available.")
                            .arg(EncodingRules::name(encodingRule));
            return code;
        }
    }
    lastRule = encodingRule;
    int code = 0;
    QString ownText;
    if (encodingRule == RuleCsv) {
        if (!csvHeader.isEmpty())
            vyrIaSetCsvInput(context, csvHeader.constData(), uint32_t(csvHeader.size()));
        code = vyrIaCsvToValue(context, pdu, in, value);
        if (code == 0 && value != nullptr && *value == nullptr) {
            vyrIaSetInitOptions(context, emptyCsvValueOptions());
            code = vyrIaNewPduValue(context, pdu, value);
            vyrIaSetInitOptions(context, currentValueOptions());
            if (code != 0) {
                code = -1;
                ownText = tr("Failed to convert an empty CSV.");
            }
        }
        if (code == 0 && value != nullptr && *value != nullptr) VyrPrintPDU(context, pdu, *value);
    } else if (withPositions && positions != nullptr && !deferPositions) {
        // At most elementRecordLimit elements of each list get records of their own.
        VyrPositionContext limited{};
        limited.elementRecords = elementRecordLimit;
        VyrInnerGlobal* inner = elementRecordLimit != 0 ? context->inner : nullptr;
        VyrPositionContext* published = inner != nullptr ? inner->positionContext : nullptr;
        if (inner != nullptr && published == nullptr)
            inner->positionContext = &limited;
        code = vyrDecodeWithPositions(context, &pdu, in, positionsOnly ? nullptr : value, positions);
        if (inner != nullptr)
            inner->positionContext = published;
    } else {
        code = vyrDecode(context, &pdu, in, value);
    }
    pendingLength = vyrGetDecodedByteCount(context);
    if (code != 0) {
        if (encodingRule == RuleCsv)
            errorText = !ownText.isEmpty() ? ownText : QString::fromLocal8Bit(vyrIaGetLastErrorText(context));
        else
            errorText = QString::fromLocal8Bit(vyrGetErrorMsg(context));
        lastCode = code;
        return code;
    }
    TypeNode* decoded = session->typeForPdu(pdu);
    if (decoded == nullptr) {
        errorText = tr("Failed to find the ASN.1 type by PDU number.");
        return -1;
    }
    pduType = decoded;
    return 0;
}

int RuntimeCoder::decode(VyrBuf* in, ValueNode** out) {
    VyrGlobal* context = world();
    if (context == nullptr) {
        errorText = tr("The run-time is not initialized.");
        return -1;
    }
    const uint32_t rf = vyrGetReportFlags(context);
    const bool raised = !session->isTemporarilyReconfigured() && (vyrGetDecodingFlags(context) & 0x2u) != 0 &&
                        rf < 100 && isTextRule(encodingRule);
    if (raised) vyrSetReportFlags(context, 100);
    void* value = nullptr;
    VyrPositionRecord* positions = nullptr;
    const int code = decodeRaw(in, &value, &positions);
    if (code == 0) {
        ValueNode* node = nullptr;
        if (value != nullptr) {
            node = new ValueNode(pduType, value);
            if (out != nullptr) *out = node;
        }
        if (withPositions && (positions != nullptr || deferPositions)) {
            VyrBuf record{pendingLength, in->value};
            if (state == InputFile) {
                // The record copies the message's bytes, which the run-time read from the file.
                QByteArray bytes;
                if (std::fseek(file, long(position), SEEK_SET) == 0) {
                    bytes.resize(pendingLength);
                    if (std::fread(bytes.data(), 1, size_t(pendingLength), file) != size_t(pendingLength))
                        bytes.clear();
                }
                replaceRecord(new Asn1Encoding(session, encodingRule, bytes, node, positions, int(position)));
            } else if (state == InputBuffer && in->value == bytesOf(inputBuffer) + position &&
                       position + unsigned(pendingLength) <= unsigned(inputBuffer.size())) {
                // A message that is the whole input shares its bytes instead of copying them.
                replaceRecord(new Asn1Encoding(session, encodingRule,
                                               inputBuffer.mid(int(position), pendingLength), node, positions,
                                               int(position)));
            } else {
                replaceRecord(
                    new Asn1Encoding(session, encodingRule, record, node, positions, int(position)));
            }
            if (positions == nullptr) encoding->deferPositions();
        } else if (positions != nullptr) {
            vyrFreePositionTree(context, positions);
        }
    } else if (positions != nullptr) {
        vyrFreePositionTree(context, positions);
    }
    if (raised) vyrSetReportFlags(context, rf);
    return code;
}

int RuntimeCoder::decodeBytes(const QByteArray& bytes, ValueNode** out) {
    VyrBuf in{int32_t(bytes.size()), bytesOf(bytes)};
    return decode(&in, out);
}

int RuntimeCoder::decodeNext(ValueNode** out) {
    if (state != InputBuffer && state != InputFile) return -1;
    VyrBuf in{};
    if (state == InputBuffer) {
        in.length = int32_t(remaining);
        in.value = reinterpret_cast<unsigned char*>(input) + position;
    } else {
        in.length = int32_t(position);
        in.value = reinterpret_cast<unsigned char*>(input);
    }
    VyrGlobal* context = world();
    const bool csvFile = encodingRule == RuleCsv && state == InputFile && context != nullptr;
    if (csvFile) vyrIaSetCsvUserData(context, file);
    const int code = decode(&in, out);
    if (csvFile) vyrIaSetCsvUserData(context, nullptr);
    return code;
}

int RuntimeCoder::decodeStream(QDataStream& stream, bool textDevice, ValueNode** out) {
    Asn1Project* project = session != nullptr ? session->project() : nullptr;
    if (project == nullptr || project->openTraceFile().isEmpty()) return -1;
    reset();
    clearCounters();
    QIODevice* device = stream.device();
    QByteArray bytes = device != nullptr ? device->readAll() : QByteArray();
    if (isBinaryRule(encodingRule) && textDevice) bytes = QByteArray::fromHex(bytes);
    VyrBuf in{int32_t(bytes.size()) + (encodingRule == RuleCsv ? 1 : 0), bytesOf(bytes)};
    const int code = decode(&in, out);
    project->closeTraceFile();
    return code;
}

int RuntimeCoder::decodeText(const QString& text, ValueNode** out) {
    if (encodingRule != RuleValueNotation) {
        QByteArray bytes = text.toLocal8Bit();
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        return decodeStream(stream, true, out);
    }
    const QByteArray local = text.toLocal8Bit();
    TypeNode* type = pduType;
    if (type == nullptr) {
        const QString name = valueNotationTypeName(local.trimmed());
        if (name.isEmpty()) {
            errorText = tr("Failed to determine the ASN.1 type from the value notation.");
            return -1;
        }
        type = session->findType(name);
        if (type == nullptr) {
            errorText = tr("PDU type '%1' is not found in the input ASN.1 syntax.").arg(name);
            return -1;
        }
    }
    VyrGlobal* context = world();
    if (context == nullptr || type->handle() == nullptr) {
        errorText = tr("The run-time is not initialized.");
        return -1;
    }
    vn_source source{int32_t(local.size()), intptr_t(local.constData())};
    void* value = nullptr;
    const int code = vyrIaLoadValueNotation(context, type->handle(), &source, &value);
    if (code != 0 || value == nullptr) {
        errorText = QString::fromLocal8Bit(vyrIaGetLastErrorText(context));
        if (errorText.isEmpty()) errorText = tr("Failed to read the value notation.");
        lastCode = code;
        return -1;
    }
    if (out != nullptr) *out = new ValueNode(type, value);
    pendingLength = text.size() - int(source.length);
    return 0;
}

void RuntimeCoder::skipComments(const QByteArray& text, int* position) {
    if (position == nullptr || *position < 0 || *position >= text.size()) return;
    vn_source span{int32_t(text.size() - *position), intptr_t(text.constData() + *position)};
    vyrIaStripComments(&span);
    *position = int(reinterpret_cast<const char*>(span.data) - text.constData());
}

// ---------------------------------------------------------------------------------------------
// Encoding

int RuntimeCoder::encodeValue(VyrBuf* out, ValueNode* node) {
    VyrGlobal* context = world();
    if (node == nullptr || context == nullptr) {
        errorText = tr("The input value is not initialized.");
        return -1;
    }
    if (node->hasEncoding()) {
        int rule = -1;
        const QByteArray bytes = node->encoding(&rule);
        const bool compatible = rule == encodingRule || (isBerFamily(rule) && isBerFamily(encodingRule)) ||
                                (isXmlEncodingRule(rule) && isXmlEncodingRule(encodingRule));
        if (bytes.isEmpty() || !compatible) {
            errorText = tr("The input value is not valid.");
            return -1;
        }
        auto* block = static_cast<unsigned char*>(vyrGetMemory(context, size_t(bytes.size())));
        if (block == nullptr) {
            errorText = tr("The input value is not valid.");
            return -1;
        }
        std::memcpy(block, bytes.constData(), size_t(bytes.size()));
        out->value = block;
        out->length = bytes.size();
        if (withPositions) replaceRecord(new Asn1Encoding(session, rule, *out, node, nullptr, int(position)));
        position += unsigned(bytes.size());
        return 0;
    }
    void* value = node->value();
    if (value == nullptr) {
        errorText = tr("The input value is not initialized.");
        return -1;
    }
    if (encodingRule == RuleCsv) {
        csv_options block{};
        vyrIaGetCsvOptions(context, &block);
        block.csv_flags |= CSV_FLAG_TEXT_MODE;
        vyrIaInitCsv(context, &block);
        csvOutputLength = 0;
    } else {
        const int code = setRules(context);
        if (code != 0) {
            errorText = tr("The requested %1 encoding rules is not available.")
                            .arg(EncodingRules::name(encodingRule));
            return code;
        }
    }
    lastRule = encodingRule;
    const uint32_t rf = vyrGetReportFlags(context);
    if (!session->isTemporarilyReconfigured() && rf < 100) {
        if (encodingRule == RuleExer)
            vyrSetReportFlags(context, 100);
        else if ((vyrGetEncodingFlags(context) & 0x2u) == 0)
            vyrSetReportFlags(context, rf | 0x20u);
    }
    const int pdu = typePduNumber(node->type());
    int code = 0;
    QString ownText;
    // The coder's length form, for this encode only, where the session leaves the form open.
    const uint32_t encodingFlags = vyrGetEncodingFlags(context);
    const bool ownLengthForm = encodingRule == RuleBer && lengthForm != SessionLengthForm &&
                               (encodingFlags & (DefiniteLengths | IndefiniteLengths)) == 0;
    if (ownLengthForm) vyrSetEncodingFlags(context, encodingFlags | uint32_t(lengthForm));
    if (encodingRule == RuleCsv) {
        code = pdu > 0 ? vyrIaPduValueToCsv(context, pdu, value, out)
                       : vyrIaValueToCsv(context, node->type() != nullptr ? node->type()->handle() : nullptr,
                                         value, out);
        if (code == 0 && (out->value == nullptr || out->length <= 0)) {
            code = -1;
            ownText = tr("The output CSV is empty.");
        }
    } else if (pdu > 0) {
        if (withPositions) {
            VyrPositionRecord* positions = nullptr;
            code = vyrEncodeWithPositions(context, pdu, value, out, &positions);
            if (code == 0)
                replaceRecord(new Asn1Encoding(session, encodingRule, *out, node, positions, int(position)));
            else if (positions != nullptr)
                vyrFreePositionTree(context, positions);
        } else {
            code = vyrEncode(context, pdu, value, out);
        }
    } else {
        code =
            vyrIaEncodeValue(context, node->type() != nullptr ? node->type()->handle() : nullptr, value, out);
    }
    if (code == 0) {
        position += unsigned(out->length > 0 ? out->length : 0);
        if (encodingRule == RuleCsv) csvOutputLength = int(vyrIaGetCsvOutputLength(context));
    } else {
        if (encodingRule == RuleCsv)
            errorText = !ownText.isEmpty() ? ownText : QString::fromLocal8Bit(vyrIaGetLastErrorText(context));
        else
            errorText = QString::fromLocal8Bit(vyrGetErrorMsg(context));
        lastCode = code;
    }
    if (ownLengthForm) vyrSetEncodingFlags(context, encodingFlags);
    vyrSetReportFlags(context, rf);
    return code;
}

int RuntimeCoder::encode(ValueNode* node) {
    if (!encoderStateValid()) {
        errorText = tr("Invalid encoder state.");
        return -1;
    }
    VyrGlobal* context = world();
    const bool toFile = state == OutputFile;
    const bool csvFile = encodingRule == RuleCsv && toFile && context != nullptr;
    if (csvFile) vyrIaSetCsvUserData(context, file);
    VyrBuf out{0, toFile ? reinterpret_cast<unsigned char*>(input) : nullptr};
    const int code = encodeValue(&out, node);
    if (csvFile) vyrIaSetCsvUserData(context, nullptr);
    if (code != 0) return code;
    if (toFile) return 0;
    if (state == Idle) output.clear();
    if (out.value != nullptr && out.length > 0)
        output.append(reinterpret_cast<const char*>(out.value), out.length);
    if (context != nullptr && out.value != nullptr) vyrFreeBuf(context, out.value);
    return 0;
}

int RuntimeCoder::encodePdu(VyrBuf* out, int pdu, void* value) {
    VyrGlobal* context = world();
    if (context == nullptr) {
        lastCode = 1;
        return 1;
    }
    if (encodingRule != RuleCsv && setRules(context) != 0) {
        errorText =
            tr("The requested %1 encoding rules is not available.").arg(EncodingRules::name(encodingRule));
        lastCode = 1;
        return 1;
    }
    lastRule = encodingRule;
    const int code = vyrEncode(context, pdu, value, out);
    if (code != 0)
        errorText = QString::fromLocal8Bit(vyrGetErrorMsg(context));
    else
        position += unsigned(out->length);
    lastCode = code;
    return code;
}

int RuntimeCoder::encodeToText(QString& text, ValueNode* node) {
    VyrGlobal* context = world();
    if (encodingRule == RuleValueNotation) {
        if (node == nullptr || node->value() == nullptr || context == nullptr || node->type() == nullptr) {
            errorText = tr("The input value is not initialized.");
            return -1;
        }
        QString printed;
        {
            std::unique_ptr<ReadableNotation> readable(readableNotation ? new ReadableNotation(context) : nullptr);
            PrintCapture capture(context, &printed);
            vyrIaPrintValue(context, node->type()->handle(), node->value());
        }
        text = printed;
        return 0;
    }
    reset();
    clearCounters();
    if (context == nullptr) {
        errorText = tr("The input value is not initialized.");
        return -1;
    }
    const uint32_t encodingFlags = vyrGetEncodingFlags(context);
    const uint32_t reportFlags = vyrGetReportFlags(context);
    if (isTextRule(encodingRule)) vyrSetEncodingFlags(context, encodingFlags | 0x4000000u);
    vyrSetReportFlags(context, 0x40);
    VyrBuf out{0, nullptr};
    const int code = encodeValue(&out, node);
    vyrSetEncodingFlags(context, encodingFlags);
    vyrSetReportFlags(context, reportFlags);
    if (code != 0) return code;
    const QByteArray bytes(reinterpret_cast<const char*>(out.value), out.length);
    text +=
        isTextRule(encodingRule) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes.toHex().toUpper());
    if (out.value != nullptr) vyrFreeBuf(context, out.value);
    return 0;
}

int RuntimeCoder::encodeToRecord(ValueNode* node, Asn1Encoding** out) {
    reset();
    clearCounters();
    const bool saved = withPositions;
    withPositions = true;
    VyrBuf bytes{0, nullptr};
    const int code = encodeValue(&bytes, node);
    withPositions = saved;
    if (code != 0) return code;
    if (out != nullptr) *out = takeEncoding();
    VyrGlobal* context = world();
    if (context != nullptr && bytes.value != nullptr) vyrFreeBuf(context, bytes.value);
    return 0;
}

int RuntimeCoder::encodedLength(ValueNode* node) {
    if (node == nullptr) return 0;
    if (node->hasEncoding()) return node->encoding().size();
    if (node->value() == nullptr) {
        errorText = tr("The input value is not initialized.");
        return 0;
    }
    VyrGlobal* context = world();
    if (context == nullptr || setRules(context) != 0) return 0;
    return vyrDetermineEncodingLength(context, typePduNumber(node->type()), node->value());
}

int RuntimeCoder::writeData(const QByteArray& bytes, int offset, int length) {
    if (!encoderStateValid()) {
        errorText = tr("Invalid encoder state.");
        return -1;
    }
    if (offset < 0 || offset > bytes.size()) return -1;
    int count = length != 0 ? length : bytes.size() - offset;
    if (offset + count > bytes.size()) count = bytes.size() - offset;
    if (count <= 0) return 0;
    if (state == OutputFile) {
        if (std::fwrite(bytes.constData() + offset, 1, size_t(count), file) != size_t(count)) return -1;
    } else {
        output.append(bytes.constData() + offset, count);
    }
    position += unsigned(count);
    return 0;
}

int RuntimeCoder::writeFill(char byte, int count) {
    if (!encoderStateValid()) {
        errorText = tr("Invalid encoder state.");
        return -1;
    }
    if (count < 1) return 0;
    if (state == OutputFile) {
        for (int i = 0; i < count; ++i)
            if (std::fputc(static_cast<unsigned char>(byte), file) == EOF) return -1;
    } else {
        output.append(QByteArray(count, byte));
    }
    position += unsigned(count);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Printing and flags

void RuntimeCoder::printEncoding(Document* document) {
    VyrGlobal* context = world();
    if (context == nullptr) return;
    if (encodingRule != RuleCsv && setRules(context) != 0 && !isBerFamily(encodingRule)) {
        vyrPrint(context, "%s",
                 tr("The requested %1 encoding rules is not available.")
                     .arg(EncodingRules::name(encodingRule))
                     .toLocal8Bit()
                     .constData());
        remaining = 0;
        return;
    }
    lastRule = encodingRule;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(input) + position;
    if (isBerFamily(encodingRule)) {
        printTlv(document);
        return;
    }
    if (encodingRule == RulePer || encodingRule == RuleUper) {
        int32_t pdu = typePduNumber(pduType);
        Asn1Project* project = session->project();
        const uint32_t flags = project != nullptr ? uint32_t(project->settingFlags(14)) : 0u;
        VyrBuf in{int32_t(remaining), const_cast<unsigned char*>(bytes)};
        const int code = project != nullptr && project->perDetailsAsXml()
                             ? vyrPrintXPER(context, &pdu, &in, nullptr, flags, nullptr)
                             : vyrPrintPER(context, &pdu, &in, nullptr, flags, nullptr);
        if (code != 0)
            remaining = 0;
        else
            pendingLength = vyrGetDecodedByteCount(context);
        vyrPrint(context, "%s", "\n");
        return;
    }
    if (encodingRule == RuleOer || encodingRule == RuleCoer) {
        vyrPrintHex(context, bytes, int32_t(remaining));
    } else if (isXmlEncodingRule(encodingRule)) {
        vyrPrintEncodedText(context, bytes, int32_t(remaining), 1);
    } else if (encodingRule == RuleCsv) {
        QByteArray text(reinterpret_cast<const char*>(bytes), int(remaining));
        if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
        vyrPrint(context, "%s", text.constData());
    } else {
        return;
    }
    pendingLength = int(remaining);
}

void RuntimeCoder::printTlv(Document* document) {
    reset();
    if (document == nullptr) return;
    // A TLV listing needs no compiled syntax: without a context of the session the shared one
    // prints it.
    VyrGlobal* context = world();
    std::unique_ptr<QMutexLocker> sharedLock;
    if (context == nullptr) {
        sharedLock = std::make_unique<QMutexLocker>(&printMutex);
        context = sharedRuntimeContext();
        if (context == nullptr) return;
    }
    Asn1Project* project = session != nullptr ? session->project() : nullptr;
    uint32_t opts = project != nullptr ? uint32_t(project->settingFlags(15)) : 0u;
    if ((document->contentFlags() & Document::TextContent) != 0) opts |= 4u;
    const QByteArray name = document->filePath().absoluteFilePath().toLocal8Bit();
    const VyrHandle handle = vyrMarkObject(context, MARK_FILE, const_cast<char*>(name.constData()));
    tlv_input in{0, reinterpret_cast<const void*>(handle), 0};
    const uint32_t apiFlags = vyrIaGetFlags(context);
    const uint32_t reportFlags = vyrGetReportFlags(context);
    const uint32_t extended = vyrGetExtendedFlags(context);
    const int32_t request = context->fileStreamOption;
    vyrIaSetFlags(context, opts | 0x8000000u);
    vyrSetReportFlags(context, 0);
    vyrSetExtendedFlags(context, extended | 0x800u);
    vyrIaPrintTlv(context, opts, &in);
    vyrIaSetFlags(context, apiFlags);
    vyrSetReportFlags(context, reportFlags);
    vyrSetExtendedFlags(context, extended);
    context->fileStreamOption = request;
    vyrUnmarkObject(context, handle);
}

void RuntimeCoder::dumpFile() {
    VyrGlobal* context = world();
    if (fileName.isEmpty() || context == nullptr) return;
    QFile source(QString::fromLocal8Bit(fileName));
    if (!source.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = source.readAll();
    if (bytes.isEmpty()) return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (isBinaryRule(encodingRule)) {
        const bool titled = (vyrGetReportFlags(context) & 0x80u) != 0;
        if (titled) {
            vyrPrint(context, "%s",
                     "#   Offset    Stream of Octets Written in Hexadecimal    Character Format\n");
            vyrPrint(context, "%s",
                     "#   ======    =======================================    ================\n");
        }
        vyrPrintHex(context, data, bytes.size());
        if (titled) {
            vyrPrint(context, "%s",
                     "#   ======    =======================================    ================\n");
            vyrPrint(context, "%s", "\n");
        }
    } else if (encodingRule == RuleCsv) {
        vyrPrint(context, "%s", bytes.constData());
    } else {
        vyrPrintEncodedText(context, data, bytes.size(), 1);
    }
}

void RuntimeCoder::printToTrace(const QString& text) {
    if (text.isEmpty()) return;
    const QByteArray local = text.toLocal8Bit();
    VyrGlobal* context = world();
    if (context != nullptr) {
        vyrPrint(context, "%s", local.constData());
        return;
    }
    QMutexLocker lock(&printMutex);
    VyrGlobal* shared = sharedRuntimeContext();
    if (shared != nullptr) vyrPrint(shared, "%s", local.constData());
}

void RuntimeCoder::prepareForValueCoding() {
    VyrGlobal* context = world();
    if (context == nullptr) return;
    vyrSetDecodingFlags(context, vyrGetDecodingFlags(context) & ~0x4002u);
    vyrSetEncodingFlags(context, vyrGetEncodingFlags(context) & ~0x4002u);
    vyrSetReportFlags(context, 0);
    session->setTemporarilyReconfigured(true);
}

void RuntimeCoder::setConstrain(bool on) {
    VyrGlobal* context = world();
    if (context == nullptr) return;
    const uint32_t encodingFlags = vyrGetEncodingFlags(context);
    const uint32_t decodingFlags = vyrGetDecodingFlags(context);
    vyrSetEncodingFlags(context, on ? encodingFlags | 0x800u : encodingFlags & ~0x800u);
    vyrSetDecodingFlags(context, on ? decodingFlags | 0x800u : decodingFlags & ~0x800u);
}

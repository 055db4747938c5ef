#include "ide/bridge/runtime_print.h"

#include <QRegularExpression>

#include <vector>

#include "ide/bridge/runtime_registration.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/text_writers.h"
#include "runtime/values/type_queries.h"

const std::thread::id guiThreadId = std::this_thread::get_id();

QMutex printMutex;

namespace {

// The shared context lives from its first use to the end of the program.
struct SharedContext {
    VyrGlobal world{};
    bool tried = false;
    bool ready = false;
    ~SharedContext() {
        if (ready)
            vyrterm(&world);
    }
};

SharedContext& sharedContextHolder() {
    static SharedContext shared;
    return shared;
}

// The captures active on the calling thread, innermost first (each points to the one it
// encloses).
thread_local PrintCapture* innermostCapture = nullptr;

// While the octets are only read, the listing walks the caller's array; the repair mode
// changes octets in place and so gets a copy.
unsigned char* octetsOf(const QByteArray& data, QByteArray& copy, bool changed) {
    if (!changed)
        return reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData()));
    copy = QByteArray(data.constData(), data.size());
    return reinterpret_cast<unsigned char*>(copy.data());
}

}  // namespace

VyrGlobal* sharedRuntimeContext() {
    SharedContext& shared = sharedContextHolder();
    if (!shared.tried) {
        shared.tried = true;
        registerRuntimeServices();
        if (vyrinit(&shared.world, builtin_control_table()) == 0) {
            shared.ready = true;
            vyrIaSetErrorHook(&shared.world, vyrIaKeepErrorText);
            vyrIaInitCsv(&shared.world, nullptr);
        }
    }
    return shared.ready ? &shared.world : nullptr;
}

// ---- PrintCapture ------------------------------------------------------------------------------

PrintCapture::PrintCapture(VyrGlobal* world, QString* target) : world_(world), outer_(innermostCapture) {
    stream_.setString(target, QIODevice::WriteOnly | QIODevice::Append);
    vyrGetUserPrintFunction(world_, nullptr, &savedFunction_);
    vyrSetUserPrintFunction(world_, nullptr, capturePrint);
    innermostCapture = this;
}

PrintCapture::~PrintCapture() {
    stream_.flush();
    vyrSetUserPrintFunction(world_, nullptr, savedFunction_);
    innermostCapture = outer_;
}

void PrintCapture::capturePrint(VyrGlobal* world, const char* text) {
    for (PrintCapture* capture = innermostCapture; capture != nullptr; capture = capture->outer_)
        if (capture->world_ == world) {
            capture->stream_ << QString::fromLocal8Bit(text);
            return;
        }
}

// ---- The shared context's services -------------------------------------------------------------

QString printToString(const QByteArray& encoding, int flags) {
    if (encoding.isEmpty())
        return QString();
    QMutexLocker lock(&printMutex);
    VyrGlobal* world = sharedRuntimeContext();
    if (world == nullptr)
        return QString();
    vyrIaSetFlags(world, uint32_t(flags));
    vyrSetReportFlags(world, 0);
    VyrApiErrorHook savedHook = vyrIaGetErrorHook(world);
    vyrIaSetErrorHook(world, vyrIaReportError);

    QString listing;
    if (encoding.size() > 65535)
        listing.reserve(2 * encoding.size());
    {
        PrintCapture capture(world, &listing);
        uint32_t extended = vyrGetExtendedFlags(world);
        vyrSetExtendedFlags(world, extended | 0x800);
        QByteArray copy;
        tlv_input input{int32_t(encoding.size()), octetsOf(encoding, copy, (uint32_t(flags) & TLV_REPAIR) != 0), 0};
        vyrIaPrintTlv(world, uint32_t(flags), &input);
        vyrSetExtendedFlags(world, extended);
        vyrIaSetErrorHook(world, savedHook);
    }
    return listing;
}

bool detectCdrHeader(const QByteArray& data, cdr_header_info* info) {
    if (data.isEmpty())
        return false;
    QMutexLocker lock(&printMutex);
    VyrGlobal* world = sharedRuntimeContext();
    if (world == nullptr)
        return false;
    vyrSetReportFlags(world, 0);
    VyrApiErrorHook savedHook = vyrIaGetErrorHook(world);
    vyrIaSetErrorHook(world, vyrIaReportError);
    QByteArray copy;
    VyrBuf buffer{int32_t(data.size()), octetsOf(data, copy, false)};
    bool found = vyrIaDetectCdrHeader(world, &buffer, info);
    vyrIaSetErrorHook(world, savedHook);
    return found;
}

bool unescapeToUtf8(const QByteArray& text, QByteArray& output, bool withoutBom) {
    if (text.isEmpty() || !vyrIaNeedsEscapes(nullptr, text.constData()))
        return false;
    QMutexLocker lock(&printMutex);
    VyrGlobal* world = sharedRuntimeContext();
    if (world == nullptr)
        return false;
    VyrIaUnescaped converted{};
    if (vyrIaUnescapeText(world, text.constData(), &converted, !withoutBom) != 0)
        return false;
    output.append(reinterpret_cast<const char*>(converted.octets), int(converted.length));
    // The octets come from the context's allocator (vyrGetMemory) and go back to it.
    vyrFreeMemory(world, converted.octets);
    return true;
}

// ---- Text helpers ------------------------------------------------------------------------------

const QString& typeKindName(int code) {
    static const std::vector<QString> names = [] {
        std::vector<QString> filled;
        for (uint32_t c = 0; c < IA_TYPE_CODE_COUNT; ++c)
            filled.push_back(QString::fromLatin1(vyrIaTypeCodeName(c)));
        return filled;
    }();
    return code >= 0 && code < int(names.size()) ? names[size_t(code)] : names[0];
}

ReadableNotation::ReadableNotation(VyrGlobal* world) : world_(world) {
    if (world_ == nullptr)
        return;
    savedExtended_ = vyrGetExtendedFlags(world_);
    savedApi_ = vyrIaGetFlags(world_);
    // The component count of a structure leaves its last placeholder out unless this bit asks
    // for the paths of every component.
    vyrSetExtendedFlags(world_, savedExtended_ & ~uint32_t(XF_CHECK_PATHS));
    vyrIaSetFlags(world_, savedApi_ | IA_REAL_AS_MBE);
}

ReadableNotation::~ReadableNotation() {
    if (world_ == nullptr)
        return;
    vyrSetExtendedFlags(world_, savedExtended_);
    vyrIaSetFlags(world_, savedApi_);
}

NoConstrainGuard::~NoConstrainGuard() {
    if (active_ && project_ != nullptr)
        project_->setConstraintCheckingDisabled(false);
}

void NoConstrainGuard::enable() {
    if (project_ != nullptr)
        project_->setConstraintCheckingDisabled(true);
    active_ = true;
}

QString hugeIntegerText(const unsigned char* octets, int length) {
    if (octets == nullptr || length <= 0)
        return QString();
    const bool negative = (octets[0] & 0x80) != 0;
    // Redundant sign octets: 00 before a clear top bit, FF before a set one.
    while (length > 1 && ((!negative && octets[0] == 0x00 && (octets[1] & 0x80) == 0) ||
                          (negative && octets[0] == 0xFF && (octets[1] & 0x80) != 0))) {
        ++octets;
        --length;
    }
    if (length > 4096)
        return QString();

    // Room for the magnitude and for its digits (fewer than 2.5 per octet, plus sign).
    const size_t working = size_t(length) + size_t(length) * 5 / 2 + 2;
    unsigned char local[4096];
    std::vector<unsigned char> heap;
    unsigned char* magnitude = local;
    if (working >= sizeof local) {
        heap.resize(working);
        magnitude = heap.data();
    }
    char* digits = reinterpret_cast<char*>(magnitude + length);
    std::copy(octets, octets + length, magnitude);
    if (negative) {
        // Two's complement: invert and add one, from the least significant octet.
        unsigned carry = 1;
        for (int i = length - 1; i >= 0; --i) {
            unsigned v = unsigned(uint8_t(~magnitude[i])) + carry;
            magnitude[i] = uint8_t(v);
            carry = v >> 8;
        }
    }

    int start = 0;
    size_t count = 0;
    while (start < length && magnitude[start] == 0)
        ++start;
    while (start < length) {
        unsigned remainder = 0;
        for (int i = start; i < length; ++i) {
            unsigned v = (remainder << 8) | magnitude[i];
            magnitude[i] = uint8_t(v / 10);
            remainder = v % 10;
        }
        digits[count++] = "0123456789"[remainder];
        while (start < length && magnitude[start] == 0)
            ++start;
    }
    if (count == 0)
        digits[count++] = '0';
    QString text;
    text.reserve(int(count) + 1);
    if (negative)
        text += QLatin1Char('-');
    for (size_t i = count; i > 0; --i)
        text += QLatin1Char(digits[i - 1]);
    return text;
}

QString valueNotationTypeName(const QByteArray& text) {
    // The value name starts with a lower-case letter, the type reference with an upper-case
    // one; the assignment must stand at the start of the text.
    static const QRegularExpression assignment(
        QStringLiteral("\\A\\s*([a-z][\\w\\d\\-]*)\\s+([A-Z][\\w\\d\\-]*(\\.[A-Z][\\w\\d\\-]*)?)\\s+::="));
    QRegularExpressionMatch match = assignment.match(QString::fromUtf8(text));
    return match.hasMatch() ? match.captured(2) : QString();
}

bool lessThanIgnoringCase(const QString& a, const QString& b) { return a.toLower() < b.toLower(); }

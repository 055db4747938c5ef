#include "ide/bridge/runtime_session.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_registration.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/control_table.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// The application's one value-initialisation record (the run-time does not copy it), or the
// run-time's built-in record before the application has installed its own.
const VyrValueInitOptions* valueInitOptions() {
    const VyrValueInitOptions* options = applicationValueInitOptions();
    return options != nullptr ? options : &vyr_default_init_options;
}

QString textOf(const char* text) { return text != nullptr ? QString::fromLocal8Bit(text) : QString(); }

void sortIgnoringCase(QStringList& names) { std::stable_sort(names.begin(), names.end(), lessThanIgnoringCase); }

// The name of the PDU that the compiler makes of a contents constraint's named contained type:
// an entry without a usable name in a table that keeps names, whose name word still holds the
// contained type's name. Empty for any other entry.
QString containedCopyName(const control_table* table, const ct_type_entry* entry) {
    if (table == nullptr || entry == nullptr || !(table->flags & CT_NAMES_PRESENT) ||
        !(entry->type_flags & TF_ANONYMOUS) || entry->name == nullptr)
        return QString();
    return textOf(name_prefix_skip(entry->name));
}

// A number above 0 written in decimal digits only.
int positiveNumber(const QString& text) {
    if (text.isEmpty())
        return 0;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    int number = text.toInt(&ok);
    return ok && number > 0 ? number : 0;
}

// The run-time's text for a code: the given message, the world's last diagnostic, the code's
// text, or "Return code: 'n'".
QString runtimeErrorText(VyrGlobal* world, int code, const QString& message) {
    QString text = message;
    if (text.isEmpty() && world != nullptr)
        text = textOf(vyrGetErrorMsg(world));
    if (text.isEmpty() && code > 0)
        text = textOf(vyrReturnCodeText(world, code));
    if (text.isEmpty())
        text = QStringLiteral("Return code: '%1'").arg(code);
    return text;
}

}  // namespace

RuntimeSession::RuntimeSession(Asn1Project* project) : project_(project) { registerRuntimeServices(); }

RuntimeSession::~RuntimeSession() { unload(); }

void RuntimeSession::resetWorld(VyrGlobal* world) { *world = VyrGlobal{}; }

int RuntimeSession::load(const void* controlTable, int ruleMask) {
    unload();
    QMutexLocker lock(&mutex_);
    const auto* table = static_cast<const control_table*>(controlTable);
    int code = vyrinit(&guiWorld_, table);
    if (code != 0) {
        resetWorld(&guiWorld_);
        return code;
    }
    controlTable_ = controlTable;
    ruleMask_ = ruleMask;
    VyrGlobal* world = &guiWorld_;
    vyrIaSetInitOptions(world, valueInitOptions());
    vyrIaSetErrorHook(world, vyrIaKeepErrorText);

    const int pduCount = int(vyrIaGetPduCount(world));
    const int valueCount = int(vyrIaGetValueRefCount(world));

    // The type name each PDU is offered under. The compiler makes a PDU of the type that a
    // contents constraint names (CONTAINING) as an anonymous copy that keeps the type's name; the
    // copy is offered under that name unless a PDU of the type itself, or an earlier copy, has
    // it already.
    QSet<QString> namedTypes;
    for (int pdu = 1; pdu <= pduCount; ++pdu) {
        const QString typeName = textOf(vyrIaGetTypeName(world, vyrIaGetTypeHandle(world, uint32_t(pdu))));
        if (!typeName.isEmpty())
            namedTypes.insert(typeName);
    }
    QSet<QString> seen;
    QSet<QString> copies;
    for (int pdu = 1; pdu <= pduCount; ++pdu) {
        const ct_type_entry* handle = vyrIaGetTypeHandle(world, uint32_t(pdu));
        QString typeName = textOf(vyrIaGetTypeName(world, handle));
        if (typeName.isEmpty()) {
            typeName = containedCopyName(table, handle);
            if (typeName.isEmpty() || namedTypes.contains(typeName) || copies.contains(typeName))
                continue;
            copies.insert(typeName);
        }
        offeredTypeNames_.insert(pdu, typeName);
        if (seen.contains(typeName))
            duplicatePduNames_.insert(typeName);
        seen.insert(typeName);
    }

    QSet<QString> allValueNames;
    for (int pdu = 1; pdu <= pduCount; ++pdu) {
        const ct_type_entry* handle = vyrIaGetTypeHandle(world, uint32_t(pdu));
        const QString typeName = offeredTypeNames_.value(pdu);
        if (typeName.isEmpty())
            continue;
        const QString name = pduName(pdu, typeName);
        if (name.isEmpty() || pduCatalogue_.contains(name))
            continue;
        PduEntry entry;
        entry.type = new TypeNode(this, handle, typeName, int(vyrIaGetAsn1Type(world, handle)), name);
        for (int i = 0; i < valueCount; ++i) {
            if (vyrIaGetValueRefType(world, uint32_t(i)) != handle)
                continue;
            const QString plainName = textOf(vyrIaGetValueRefName(world, uint32_t(i)));
            const void* value = vyrIaGetValueRefValue(world, uint32_t(i));
            if (plainName.isEmpty() || value == nullptr)
                continue;
            QString valueName = plainName;
            // A name that an earlier PDU, or this one, already lists is qualified with the
            // value's module, so that no entry of the catalogue replaces another.
            if (allValueNames.contains(plainName) || entry.valueNames.contains(plainName)) {
                const QString module = project_ != nullptr ? project_->moduleName(i, false, nullptr) : QString();
                if (module.isEmpty())
                    continue;
                valueName = QStringLiteral("%1.%2").arg(module, plainName);
                if (entry.valueNames.contains(valueName))
                    continue;
            }
            entry.valueNames.append(valueName);
            valueCatalogue_.insert(valueName, ValueEntry{valueName, name, value});
        }
        pduNames_.append(name);
        bool marked = false;
        if (project_ != nullptr)
            project_->moduleName(pdu, true, &marked);
        if (marked)
            markedPduNames_.append(name);
        sortIgnoringCase(entry.valueNames);
        for (const QString& valueName : entry.valueNames)
            allValueNames.insert(valueName);
        pduCatalogue_.insert(name, entry);
    }
    sortIgnoringCase(pduNames_);
    sortIgnoringCase(markedPduNames_);
    return 0;
}

void RuntimeSession::unload() {
    closeTraceFile();
    for (const PduEntry& entry : qAsConst(pduCatalogue_))
        delete entry.type;
    pduCatalogue_.clear();
    qDeleteAll(typesByPdu_);
    typesByPdu_.clear();
    valueCatalogue_.clear();
    duplicatePduNames_.clear();
    offeredTypeNames_.clear();
    pduNames_.clear();
    markedPduNames_.clear();
    valueMap_.clear();
    if (controlTable_ != nullptr) {
        QMutexLocker lock(&mutex_);
        vyrterm(&guiWorld_);
        resetWorld(&guiWorld_);
        if (workerWorld_.controlTable != nullptr) {
            vyrterm(&workerWorld_);
            resetWorld(&workerWorld_);
        }
    }
    controlTable_ = nullptr;
    ruleMask_ = 0;
    temporarilyReconfigured_ = false;
}

VyrGlobal* RuntimeSession::context(bool reinitialise) {
    QMutexLocker lock(&mutex_);
    if (controlTable_ == nullptr)
        return nullptr;
    if (std::this_thread::get_id() == guiThreadId)
        return &guiWorld_;
    if (workerWorld_.controlTable != nullptr && reinitialise) {
        vyrterm(&workerWorld_);
        resetWorld(&workerWorld_);
    }
    if (workerWorld_.controlTable != nullptr)
        return &workerWorld_;
    int code = vyrCopyWorld(&guiWorld_, &workerWorld_);
    if (code != 0) {
        resetWorld(&workerWorld_);
        lock.unlock();
        // The failed copy is no context to read a diagnostic from.
        throw Exception(runtimeErrorText(nullptr, code, QString()), code, 0);
    }
    vyrIaSetInitOptions(&workerWorld_, valueInitOptions());
    vyrIaSetFlags(&workerWorld_, vyrIaGetFlags(&guiWorld_));
    vyrIaSetErrorHook(&workerWorld_, vyrIaKeepErrorText);
    return &workerWorld_;
}

QString RuntimeSession::pduName(int pdu, const QString& typeName) {
    if (!duplicatePduNames_.contains(typeName))
        return typeName;
    const QString module = project_ != nullptr ? project_->moduleName(pdu, true, nullptr) : QString();
    return module.isEmpty() ? QString() : QStringLiteral("%1.%2").arg(module, typeName);
}

TypeNode* RuntimeSession::findType(const QString& text) {
    QString key = text;
    auto found = pduCatalogue_.find(key);
    if (found == pduCatalogue_.end() && text.contains(QLatin1Char('.'))) {
        // A module-qualified name of a type whose name is unique: "Module.Type".
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() == 2) {
            int pdu = pduNumber(parts[1]);
            if (pdu != 0 && project_ != nullptr && project_->moduleName(pdu, true, nullptr) == parts[0]) {
                key = parts[1];
                found = pduCatalogue_.find(key);
            }
        }
    }
    if (found == pduCatalogue_.end()) {
        int pdu = positiveNumber(text);
        return pdu > 0 ? typeForPdu(pdu) : nullptr;
    }
    if (found->type == nullptr)
        found->type = new TypeNode(this, key);
    return found->type;
}

TypeNode* RuntimeSession::typeForPdu(int pdu) {
    VyrGlobal* world = context();
    if (world == nullptr || pdu < 1 || pdu > int(vyrIaGetPduCount(world)))
        return nullptr;
    // The type's own name: a contained type's copy, reached by its number as the contents of a
    // CONTAINING value, keeps a node of its own without the name (the value tree shows such a
    // value as the contained one, not as a PDU of that name).
    const QString typeName = textOf(vyrIaGetTypeName(world, vyrIaGetTypeHandle(world, uint32_t(pdu))));
    const QString name = typeName.isEmpty() ? QString() : pduName(pdu, typeName);
    if (!name.isEmpty()) {
        TypeNode* type = findType(name);
        if (type != nullptr && vyrIaGetPduNumber(world, type->handle()) == pdu)
            return type;
    }
    TypeNode*& kept = typesByPdu_[pdu];
    if (kept == nullptr)
        kept = new TypeNode(this, pdu);
    return kept;
}

int RuntimeSession::pduNumber(const QString& text) {
    if (text.contains(QLatin1Char('.'))) {
        TypeNode* type = findType(text);
        VyrGlobal* world = type != nullptr ? context() : nullptr;
        return world != nullptr ? vyrIaGetPduNumber(world, type->handle()) : 0;
    }
    VyrGlobal* world = context();
    if (world == nullptr)
        return 0;
    const QByteArray name = text.toLocal8Bit();
    const ct_type_entry* handle = vyrIaFindPduByName(world, name.constData());
    return handle != nullptr ? vyrIaGetPduNumber(world, handle) : 0;
}

bool RuntimeSession::canIdentifyPdu() const {
    const auto* table = static_cast<const control_table*>(controlTable_);
    return table != nullptr && table->pdu_tag_list_start >= 0;
}

bool RuntimeSession::encodesDecodedOpenTypes() {
    const auto* table = static_cast<const control_table*>(controlTable_);
    VyrGlobal* world = context();
    return table != nullptr && world != nullptr && (table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)) != 0 &&
           (vyrGetEncodingFlags(world) & AUTOMATIC_ENCDEC) != 0;
}

bool RuntimeSession::hasEncodingRule(int rule) const {
    if (rule == RuleCsv || rule == RuleValueNotation)
        return true;
    if (rule < 0 || rule >= EncodingRuleCount)
        return false;
    int mask = controlTable_ != nullptr ? ruleMask_ : (project_ != nullptr ? project_->hasEncodingRules() : 0);
    return (mask & EncodingRules::compilerMask(rule)) != 0;
}

const QStringList& RuntimeSession::pduValueNames(const QString& pduName) const {
    static const QStringList none;
    auto found = pduCatalogue_.constFind(pduName);
    return found != pduCatalogue_.constEnd() ? found->valueNames : none;
}

int RuntimeSession::valueReferenceCount() const { return controlTable_ != nullptr ? valueCatalogue_.size() : 0; }

int RuntimeSession::valueIndex(const QString& valueName) {
    auto found = valueCatalogue_.constFind(valueName);
    if (found == valueCatalogue_.constEnd() || found->value == nullptr)
        return -1;
    VyrGlobal* world = context();
    if (world == nullptr)
        return -1;
    const int count = int(vyrIaGetValueRefCount(world));
    for (int i = 0; i < count; ++i)
        if (vyrIaGetValueRefValue(world, uint32_t(i)) == found->value)
            return i;
    return -1;
}

const RuntimeSession::ValueMap& RuntimeSession::valueMap() {
    if (valueMap_.isEmpty())
        for (auto it = valueCatalogue_.constBegin(); it != valueCatalogue_.constEnd(); ++it)
            valueMap_.insert(it.key(), it.value());
    return valueMap_;
}

TypeNode* RuntimeSession::valueType(const ValueEntry& entry) {
    return entry.pduName.isEmpty() ? nullptr : findType(entry.pduName);
}

ValueNode* RuntimeSession::buildValue(const QString& valueName, bool reportErrors) {
    if (context() == nullptr)
        return nullptr;
    auto found = valueCatalogue_.constFind(valueName);
    if (found == valueCatalogue_.constEnd() && valueName.contains(QLatin1Char('.')))
        found = valueCatalogue_.constFind(valueName.section(QLatin1Char('.'), 1, 1));
    try {
        TypeNode* type = found != valueCatalogue_.constEnd() ? valueType(*found) : nullptr;
        if (type != nullptr && found->value != nullptr) {
            auto node = std::make_unique<ValueNode>(type);
            // The table keeps a reference's value in its stored form; the copy reads a slot.
            const void* cell = nullptr;
            node->setValueCopy(stored_value_slot(static_cast<const ct_type_entry*>(type->handle()), found->value, &cell));
            return node.release();
        }
    } catch (const Exception& failure) {
        if (reportErrors)
            postError(QObject::tr("Failed to build a value for the '%1' value reference:\n%2")
                          .arg(valueName, failure.message()));
        return nullptr;
    }
    if (reportErrors)
        postError(QObject::tr("Failed to build a value for the '%1' value reference.").arg(valueName));
    return nullptr;
}

ValueNode* RuntimeSession::createValue(const QString& typeName) {
    TypeNode* type = findType(typeName);
    if (type == nullptr)
        return nullptr;
    auto node = std::make_unique<ValueNode>(type);
    node->createEmptyValue();
    return node.release();
}

QString RuntimeSession::typeText(int operation, TypeNode* type) {
    VyrGlobal* world = context();
    if (world == nullptr || type == nullptr || type->handle() == nullptr)
        return QString();
    char* text = vyrIaToText(world, operation, type->handle(), nullptr);
    if (text == nullptr)
        return QString();
    QString result = QString::fromLocal8Bit(text);
    vyrIaFreeText(world, text);
    return result;
}

void RuntimeSession::configure(int runtimeFlags, int extendedBits, int reportFlags, int apiFlags, int printLength) {
    QMutexLocker lock(&mutex_);
    if (controlTable_ == nullptr)
        return;
    VyrGlobal* world = &guiWorld_;
    vyrSetFlags(world, uint32_t(runtimeFlags));
    vyrSetReportFlags(world, uint32_t(reportFlags));
    // Constraint checking on (0x800) also checks the constraints of values that are read.
    uint32_t api = uint32_t(apiFlags) | ((uint32_t(runtimeFlags) & 0x800u) != 0 ? 0x8000u : 0u);
    vyrIaSetFlags(world, api);
    uint32_t extended = vyrGetExtendedFlags(world);
    vyrSetExtendedFlags(world, (extended & ~0x20u) | uint32_t(extendedBits) | 0x50u);
    world->chopLength = uint32_t(printLength);
}

bool RuntimeSession::setTraceFile(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    const QByteArray name = fileName.toLocal8Bit();
    if (controlTable_ == nullptr) {
        QMutexLocker lock(&printMutex);
        VyrGlobal* shared = sharedRuntimeContext();
        if (shared == nullptr || vyrOpenTraceFile(shared, name.constData()) != 0)
            return false;
        traceWorld_ = shared;
    } else {
        VyrGlobal* world = context();
        if (world == nullptr || vyrOpenTraceFile(world, name.constData()) != 0)
            return false;
        traceWorld_ = world;
    }
    traceFile_ = fileName;
    return true;
}

void RuntimeSession::closeTraceFile() {
    if (traceFile_.isEmpty())
        return;
    // The file is closed on the context that opened it, which outlives it: the shared context,
    // or a world of this session (closed before the session ends it).
    QMutexLocker lock(&printMutex);
    if (traceWorld_ != sharedRuntimeContext())
        lock.unlock();
    vyrCloseTraceFile(traceWorld_);
    traceWorld_ = nullptr;
    traceFile_.clear();
}

void RuntimeSession::throwRuntimeError(RuntimeSession* session, int code, const QString& message) {
    if (code == 0)
        return;
    VyrGlobal* world = message.isEmpty() && session != nullptr ? session->context() : nullptr;
    throw Exception(runtimeErrorText(world, code, message), code, 0);
}

void RuntimeSession::throwApiError(RuntimeSession* session, int code, const QString& message, int extra) {
    if (code == 0)
        return;
    QString text = message;
    VyrGlobal* world = session != nullptr ? session->context() : nullptr;
    if (text.isEmpty() && world != nullptr)
        text = textOf(vyrIaGetLastErrorText(world));
    if (text.isEmpty() && code > 0)
        text = textOf(vyrApiErrorText(world, code));
    throw Exception(text, code, extra);
}

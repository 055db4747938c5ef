#include "ide/bridge/compiler_session.h"

#include <cstring>

#include "compiler/driver/compiler_library.h"
#include "ide/app/worker_task.h"
#include "ide/bridge/runtime_registration.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/toolchains/product_table.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/control_table.h"
#include "runtime/core/table_access.h"
#include "runtime/values/type_queries.h"

namespace {

// The kind of a component row that maps a type entry to its line (0 in a lookup means any
// kind; object-reference rows, kind 2, carry keys above the type count).
constexpr int TYPE_ENTRY_ROW = 0;

// The library's PDU, value and component rows share one layout of four 32-bit integers.
struct PositionRow {
    int32_t key;
    int32_t moduleIndex;
    int32_t line;
    int32_t kind;
};
static_assert(sizeof(PositionRow) == sizeof(compiler_pdu_row) && sizeof(PositionRow) == sizeof(compiler_value_row) &&
              sizeof(PositionRow) == sizeof(compiler_type_row));

compiler_context* newContext() {
    compiler_context* context = compiler_new_context(nullptr, nullptr, nullptr);
    if (context != nullptr) {
        // The environment's own product name: a context that carries it compiles in the
        // library's integrated mode.
        context->product_name = productTitle(ProductNone);
        // The position tables are wanted after every compile, with or without progress.
        context->flags |= CTX_RESULT_ROWS;
    }
    return context;
}

// The compiler library's progress callback: the task's report, whose non-zero answer cancels.
int reportCompilerProgress(void* user, int percent, const char* text) {
    return WorkerTask::reportProgress(static_cast<WorkerTask*>(user), static_cast<unsigned char>(percent), text);
}

QString textOf(const char* text) { return text != nullptr ? QString::fromLocal8Bit(text) : QString(); }

}  // namespace

// ---- CompilerRecord ----------------------------------------------------------------------------

QString CompilerRecord::name() const {
    return record_ != nullptr ? textOf(*static_cast<const char* const*>(record_)) : QString();
}

QString CompilerRecord::objectIdentifier() const {
    return record_ != nullptr ? textOf(static_cast<const compiler_module_row*>(record_)->oid_text) : QString();
}

QString CompilerRecord::fileName() const {
    return record_ != nullptr ? textOf(static_cast<const compiler_module_row*>(record_)->file_name) : QString();
}

// ---- CompilerSession ---------------------------------------------------------------------------

CompilerSession::CompilerSession() : context_(newContext()) {}

CompilerSession::~CompilerSession() {
    release();
    compiler_free_context(context_);
    context_ = nullptr;
}

int CompilerSession::compile(WorkerTask* task, const QString& options, const QString& errorFile) {
    // A context holds one result: one still held goes back to the library first.
    release();
    errorFile_ = errorFile;
    if (context_ == nullptr)
        return COMPILER_STATUS_BAD_ARGUMENTS;
    // The families' encoding functions are copied into the control table as it is built.
    registerRuntimeServices();
    compiler_set_progress(context_, task, task != nullptr ? reportCompilerProgress : nullptr);
    const QByteArray optionText = options.toLocal8Bit();
    const QByteArray fileName = errorFile.toLocal8Bit();
    int status = compiler_compile(context_, optionText.constData(), fileName.constData(), &result_);
    compiler_set_progress(context_, nullptr, nullptr);
    return status;
}

int CompilerSession::compileOnce(const QString& options, const QString& errorFile) {
    compiler_context* context = newContext();
    if (context == nullptr)
        return COMPILER_STATUS_BAD_ARGUMENTS;
    registerRuntimeServices();
    const QByteArray optionText = options.toLocal8Bit();
    const QByteArray fileName = errorFile.toLocal8Bit();
    void* result = nullptr;
    int status = compiler_compile(context, optionText.constData(), fileName.constData(), &result);
    // A one-shot compile keeps nothing.
    if (result != nullptr)
        compiler_release_result(context, result);
    compiler_free_context(context);
    return status;
}

compiler_context* CompilerSession::release() {
    if (result_ == nullptr)
        return context_;
    compiler_release_result(context_, result_);
    result_ = nullptr;
    errorFile_.clear();
    qDeleteAll(modules_);
    modules_.clear();
    return context_;
}

CompilerRecord* CompilerSession::lookup(const void* rows, int rowCount, int key, int* line, int* kind) {
    if (modules_.isEmpty() && result_ != nullptr && context_ != nullptr && context_->module_rows != nullptr)
        for (int i = 0; i < context_->module_count; ++i)
            modules_.append(new CompilerRecord(&context_->module_rows[i]));
    if (modules_.isEmpty() || rows == nullptr || rowCount < 1)
        return nullptr;
    const int wantedKind = kind != nullptr ? *kind : 0;
    const auto* row = static_cast<const PositionRow*>(rows);
    for (int i = 0; i < rowCount; ++i, ++row) {
        if (row->key != key || (wantedKind != 0 && row->kind != wantedKind))
            continue;
        if (row->moduleIndex < 0 || row->moduleIndex >= modules_.size())
            return nullptr;
        if (line != nullptr)
            *line = row->line;
        if (kind != nullptr)
            *kind = row->kind;
        return modules_[row->moduleIndex];
    }
    return nullptr;
}

CompilerRecord* CompilerSession::pduLocation(int pdu, int* line, int* kind) {
    const auto* table = static_cast<const control_table*>(result_);
    if (table == nullptr)
        return nullptr;
    return lookup(context_->pdu_rows, table->pdu_count, pdu, line, kind);
}

CompilerRecord* CompilerSession::valueLocation(int index, int* line, int* kind) {
    const auto* table = static_cast<const control_table*>(result_);
    if (table == nullptr)
        return nullptr;
    return lookup(context_->value_rows, table->value_ref_count, index, line, kind);
}

CompilerRecord* CompilerSession::componentLocation(TypeNode* type, int* line, int component) {
    const auto* table = static_cast<const control_table*>(result_);
    if (table == nullptr || type == nullptr || type->session() == nullptr)
        return nullptr;
    VyrGlobal* world = type->session()->context();
    if (world == nullptr)
        return nullptr;
    if (component == -1) {
        int pdu = vyrIaGetPduNumber(world, type->handle());
        if (pdu <= 0)
            return nullptr;
        int anyKind = 0;
        return pduLocation(pdu, line, &anyKind);
    }
    // The library maps type entries to the lines that define them: a component (or a list's
    // element) is found through the entry of its type when that entry is the component's own.
    // A named type's entry is shared by every component of that type, and its line is where
    // the type is defined, so it names no component.
    const void* componentType = vyrIaGetComponentType(world, type->handle(), uint32_t(component));
    const uint32_t typeIndex = componentType != nullptr ? iaapi_type_index(world, componentType) : 0xFFFFFFFFu;
    if (typeIndex >= table->type_count || vyrIaGetTypeName(world, componentType) != nullptr)
        return nullptr;
    int typeKind = TYPE_ENTRY_ROW;
    return lookup(context_->type_rows, context_->type_row_count, int(typeIndex), line, &typeKind);
}

CompilerRecord* CompilerSession::typeLocation(TypeNode* type, int* line) {
    const auto* table = static_cast<const control_table*>(result_);
    if (table == nullptr || type == nullptr || type->session() == nullptr || type->handle() == nullptr)
        return nullptr;
    VyrGlobal* world = type->session()->context();
    if (world == nullptr)
        return nullptr;
    const uint32_t typeIndex = iaapi_type_index(world, type->handle());
    if (typeIndex >= table->type_count)
        return nullptr;
    int typeKind = TYPE_ENTRY_ROW;
    return lookup(context_->type_rows, context_->type_row_count, int(typeIndex), line, &typeKind);
}

QString CompilerSession::moduleName(int key, bool isPdu, bool* pduMark) {
    const auto* table = static_cast<const control_table*>(result_);
    if (table == nullptr)
        return QString();
    int line = 0;
    int kind = 0;
    CompilerRecord* module = isPdu ? pduLocation(key, &line, &kind)
                                   : lookup(context_->value_rows, table->value_ref_count, key, &line, &kind);
    if (module == nullptr)
        return QString();
    if (isPdu && pduMark != nullptr)
        *pduMark = (kind & 1) != 0;
    return module->name();
}

// The run-time's value test of a project: the test driver run over the value references of the
// compiled specification with the rules the project selected.
#include <QObject>

#include "ide/app/worker_task.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/api/test_driver.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_options.h"

QString RuntimeSession::testRuleText() const {
    const int mask =
        controlTable_ != nullptr ? ruleMask_ : (project_ != nullptr ? project_->hasEncodingRules() : 0);
    auto place = [mask](int rule, const char* text) {
        return (mask & EncodingRules::compilerMask(rule)) != 0 ? QString::fromLatin1(text) : QString();
    };
    const bool per =
        (mask & (EncodingRules::compilerMask(RulePer) | EncodingRules::compilerMask(RuleUper))) != 0;
    const bool xmlListing = project_ != nullptr && project_->perDetailsAsXml();
    const QStringList places = {
        place(RuleBer, "BER:IBER"),
        place(RuleDer, "DER"),
        place(RuleCer, "CER"),
        place(RulePer, "PER"),
        place(RuleUper, "UPER"),
        place(RuleXer, "XER"),
        place(RuleCxer, "CXER"),
        place(RuleExer, "EXER"),
        per ? QString::fromLatin1(xmlListing ? "PXPER" : "PPER") : QString(),
        place(RuleOer, "OER"),
        place(RuleCoer, "COER"),
    };
    return places.join(QLatin1Char(':')) + QStringLiteral(":NOTRACE:PPDU:NOCOPY:NOBUF");
}

void RuntimeSession::runTests(WorkerTask* task, const QString& valueName) {
    VyrGlobal* world = context();
    if (world == nullptr) {
        // Nothing compiled: the shared context says so.
        QMutexLocker lock(&printMutex);
        if (VyrGlobal* shared = sharedRuntimeContext())
            vyrPrint(shared, "%s", "There are no values to test.\n\n");
        return;
    }
    if (valueCatalogue_.isEmpty()) {
        vyrPrint(world, "%s", "There are no values to test.\n\n");
        return;
    }
    VyrTestSettings* settings = nullptr;
    vyrGetTestSettings(nullptr, nullptr, &settings);
    if (settings != nullptr) {
        if (settings->encoding_flags != nullptr) *settings->encoding_flags = vyrGetEncodingFlags(world);
        if (settings->decoding_flags != nullptr) *settings->decoding_flags = vyrGetDecodingFlags(world);
        if (settings->per_print_flags != nullptr && project_ != nullptr)
            *settings->per_print_flags = uint32_t(project_->settingFlags(14));
        if (settings->short_mode != nullptr) *settings->short_mode = 1;
    }
    vyrSetTestRules(testRuleText().toLocal8Bit().constData());

    const ValueMap& values = valueMap();
    auto it = valueName.isEmpty() ? values.constBegin() : values.constFind(valueName);
    const int count = values.size();
    int failures = 0;
    int counter = 0;
    int accumulated = 100;
    for (; it != values.constEnd(); ++it, ++counter, accumulated += 100) {
        const ValueEntry& entry = it.value();
        TypeNode* type = findType(entry.pduName);
        const int pdu =
            type != nullptr && type->handle() != nullptr ? vyrIaGetPduNumber(world, type->handle()) : 0;
        if (pdu > 0) {
            vyrPrint(world, "Running Encoder test for valuereference '%s' for PDU '%s':\n",
                     entry.name.toLocal8Bit().constData(), type->name().toLocal8Bit().constData());
            if (vyrTestPdu(world, pdu, const_cast<void*>(entry.value)) != 0) {
                vyrPrint(world, "\nTesting failed for the value '%s'.\n",
                         entry.name.toLocal8Bit().constData());
                ++failures;
            } else {
                vyrPrint(world, "%s", "\nThe value encoded successfully.\n");
            }
        }
        if (!valueName.isEmpty()) return;
        if (count > 1 && counter != count - 1 && task != nullptr) {
            const auto percent = static_cast<unsigned char>(accumulated / count);
            if (WorkerTask::reportProgress(task, percent,
                                           QObject::tr("Testing value '%1' ...").arg(entry.name))) {
                vyrPrint(world, "%s", "Testing operation was canceled by user.\n\n");
                return;
            }
        }
    }
    if (failures == 0)
        vyrPrint(world, "%s", "All values encoded successfully.");
    else
        vyrPrint(world, "%d %s failed.", failures, failures == 1 ? "value" : "values");
}

void RuntimeSession::setReportFlags(int reportFlags) {
    VyrGlobal* world = context();
    if (world != nullptr) vyrSetReportFlags(world, uint32_t(reportFlags));
}

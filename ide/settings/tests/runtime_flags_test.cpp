// The run-time flags of the Project Settings dialog: each flag widget carries the run-time's
// constant, and toggled in the dialog it reaches the run-time session of a compiled project
// whose settings are the dialog's, read back from the run-time's own getters.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/runtime_session.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/project_settings_dialog.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/tracer/per_tracer.h"
#include "runtime/tracer/trace_state.h"

namespace {

// The flag widgets with their setting id and the run-time's value. The run-time names most of
// these bits; the few it keeps no name for are given as numbers.
struct RuntimeFlag {
    const char* widget;
    int id;
    uint32_t value;
};
const RuntimeFlag kFlags[] = {
    {"noconstrRuntimeCheckBox", 10, CONSTRAIN},
    {"ignoreDeferDecCheckBox", 10, IGNORE_DEFER_DECODING},
    {"noautoEncDecOfContTypesCheckBox", 11, 0x20},
    {"strictEncDecRulesCheckBox", 10, STRICT_ENCODING_DECODING_RULES},
    {"strictEncConstrCheckBox", 10, STRICT_CONSTRAINT_CHECKING},
    {"noEncForDefaultCheckBox", 10, STRICT_PER_ENCODING_OF_DEFAULT_VALUES},
    {"noXmlHeaderCheckBox", 10, _XML_DECLARATION},
    {"compactXerCheckBox", 10, COMPACT_XER_ENCODING},
    {"addNamespacesCheckBox", 10, 0x80000000u},
    {"relayInvalidInHexCheckBox", 10, 0x10000000u},
    {"autoEncDecCheckBox", 10, AUTOMATIC_ENCDEC},
    {"autoEncWithoutCheckConstrCheckBox", 10, VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT},
    {"debugPduTraceCheckBox", 10, DEBUGPDU},
    {"ignoreTagMismatchCheckBox", 10, IGNORE_PDU_TAG},
    {"relaxedDecCheckBox", 10, VYR_RELAXED},
    {"printErrDiagnosticCheckBox", 10, 0x4000},
    {"definiteRadioButton", 10, DEFINITE},
    {"indefiniteRadioButton", 10, INDEFINITE},
    {"debugLevelRadioButton_1", 13, RF_PRINT_EVERY_DIAGNOSTIC},
    {"debugLevelRadioButton_2", 13, 100},
    {"debugLevelRadioButton_3", 13, 252},
    {"debugLevelRadioButton_4", 13, 255},
    {"printTypeCheckBox", 14, VYR_PRINT_TYPE_INFO},
    {"printNoBracesCheckBox", 14, VYR_NOBRACES},
    {"printFieldAbsRefCheckBox", 14, VYR_PRINT_ABSREF},
    {"printFieldLenOffsetCheckBox", 14, VYR_PRINT_OFFSET},
    {"printCommentsCheckBox", 14, VYR_PRINT_COMMENTS},
    {"printNestingLevelCheckBox", 14, VYR_PRINT_NUMBERS},
    {"printExtraLinesForValuesCheckBox", 14, VYR_SEPARATE_ASN},
    {"printOnlyAsn1ValueCheckBox", 14, VYR_ASN_ONLY},
    {"printHexFullBytesCheckBox", 14, VYR_HEXBYTES},
    {"printXmlHeaderCheckBox", 14, VYR_PRINT_XML_HEADER},
    {"noTracingForNonPerContainedCheckBox", 14, VYR_NO_CONTAINED_TYPE_TRACE},
    {"noShortCheckBox", 15, TLV_NO_SHORTENING},
    {"printNoClarifCheckBox", 15, TLV_NO_HEX_ADDITION},
    {"printNoTitlesCheckBox", 15, TLV_NO_TITLES},
    {"noAutoDetectCdrHeaders", 15, TLV_NO_CDR_DETECTION},
    {"syntaxTlvRadioButton", 15, TLV_SYNTAX_FORM},
    {"decompTlvRadioButton", 15, TLV_DECOMPOSED_FORM},
};

std::string printedText;
void collectPrinted(VyrGlobal*, const char* text) { printedText += text; }

class RuntimeFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists";
        folder = quilletTest::testFolder();
        setenv("TMPDIR", QString(folder + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(folder + "/tmp");
        PromptService::setScripted(true);
        application = std::make_unique<QuilletApplication>(argc, argv);
        QFile module(folder + "/m.asn");
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.write("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                     "T ::= SEQUENCE { a INTEGER (0..255), b BOOLEAN OPTIONAL }\n"
                     "t T ::= { a 5 }\n"
                     "END\n");
        module.close();
        dialog = std::make_unique<ProjectSettingsDialog>(nullptr);
        dialog->show();
        project = std::make_unique<Asn1Project>(nullptr, folder + "/P.qlproj", ProductNone);
        project->addProjectItem(new Asn1File(project.get(), folder + "/m.asn"), true, false);
    }
    void TearDown() override {
        if (project) {
            qDeleteAll(project->settings());
            project->settings().clear();
        }
        project.reset();
        dialog.reset();
        application.reset();
    }

    Setting* settingOf(const char* widget) const {
        return dialog->settings().value(optionTextOf(dialog->widget(QLatin1String(widget))));
    }

    // The project's run-time settings become clones of the dialog's present ones, and the
    // session is loaded over a fresh compile and configured from them.
    VyrGlobal* applyToSession() {
        qDeleteAll(project->settings());
        project->settings().clear();
        project->settings() << dialog->presentSettings();
        EXPECT_TRUE(project->compile(false, false));
        EXPECT_EQ(project->loadRuntimeSession(), 0);
        return project->runtimeSession().context();
    }

    QString folder;
    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<ProjectSettingsDialog> dialog;
    std::unique_ptr<Asn1Project> project;
};

TEST_F(RuntimeFlagsTest, EachFlagWidgetCarriesTheRuntimesValue) {
    for (const RuntimeFlag& f : kFlags) {
        Setting* s = settingOf(f.widget);
        ASSERT_NE(s, nullptr) << f.widget;
        EXPECT_EQ(s->id(), f.id) << f.widget;
        EXPECT_EQ(uint32_t(s->flags()), f.value) << f.widget;
    }
    Setting* chop = settingOf("asn1chopSpinBox");
    ASSERT_NE(chop, nullptr);
    EXPECT_EQ(chop->id(), 24);
    EXPECT_EQ(chop->flags(), 35);
}

TEST_F(RuntimeFlagsTest, ToggledFlagsReachTheSession) {
    for (const RuntimeFlag& f : kFlags) {
        SCOPED_TRACE(f.widget);
        dialog->resetSettings(ProductNone);
        emit dialog->reset();
        auto* button = dialog->w<QAbstractButton>(f.widget);
        ASSERT_NE(button, nullptr);
        // Reset leaves the default flags on; a toggle turns a flag's bit on or off.
        for (const SettingState& state : dialog->defaultStates()) state.first->emitValueChanged(state.second);
        const bool wasOn = button->isChecked();
        QTest::keyClick(button, Qt::Key_Space);
        const bool on = button->isChecked();
        ASSERT_NE(on, wasOn);
        VyrGlobal* world = applyToSession();
        ASSERT_NE(world, nullptr);
        uint32_t got = 0;
        switch (f.id) {
        case 10:
            got = vyrGetFlags(world);
            break;
        case 11:
            got = vyrGetExtendedFlags(world);
            break;
        case 13:
            got = vyrGetReportFlags(world);
            EXPECT_EQ(got, f.value);
            break;
        case 14:
            // The encoding-details tracer is handed the project's word of id 14.
            got = uint32_t(project->settingFlags(14));
            break;
        case 15:
            got = vyrIaGetFlags(world);
            break;
        }
        EXPECT_EQ((got & f.value) == f.value, on) << std::hex << got << " " << f.value;
    }
}

TEST_F(RuntimeFlagsTest, ThePrintLengthAndTheTlvFormReachTheSession) {
    dialog->resetSettings(ProductNone);
    auto* chop = dialog->w<QSpinBox>("asn1chopSpinBox");
    chop->selectAll();
    QTest::keyClicks(chop, "48");
    chop->interpretText();
    ASSERT_EQ(chop->value(), 48);
    QTest::keyClick(dialog->w<QAbstractButton>("syntaxTlvRadioButton"), Qt::Key_Space);
    VyrGlobal* world = applyToSession();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->chopLength, 48u);
    // "Syntax" lists the syntax form, "Decomposed" the decomposed one.
    unsigned char octets[] = {0x0A, 0x01, 0x05};
    VyrBuf buffer{3, octets};
    char* text = vyrIaToText(world, IA_TEXT_TLV_LISTING, nullptr, &buffer);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "\n  0:d= 1 hl=2 l=   1 prim: ENUMERATED       :05");
    vyrIaFreeText(world, text);

    QTest::keyClick(dialog->w<QAbstractButton>("decompTlvRadioButton"), Qt::Key_Space);
    QTest::keyClick(dialog->w<QAbstractButton>("printNoTitlesCheckBox"), Qt::Key_Space);
    world = applyToSession();
    ASSERT_NE(world, nullptr);
    text = vyrIaToText(world, IA_TEXT_TLV_LISTING, nullptr, &buffer);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "\nENUMERATED   1       05");
    vyrIaFreeText(world, text);
}

}  // namespace

namespace {

// The tracer's word: with "Field length and offset" on, the listing of a PER ALIGNED encoding
// names the offsets of its fields; off, it does not.
TEST_F(RuntimeFlagsTest, TheTracerWordReachesThePerListing) {
    for (bool offsets : {true, false}) {
        SCOPED_TRACE(offsets);
        dialog->resetSettings(ProductNone);
        for (const SettingState& state : dialog->defaultStates()) state.first->emitValueChanged(state.second);
        auto* box = dialog->w<QAbstractButton>("printFieldLenOffsetCheckBox");
        if (box->isChecked() != offsets) QTest::keyClick(box, Qt::Key_Space);
        ASSERT_EQ(box->isChecked(), offsets);
        VyrGlobal* world = applyToSession();
        ASSERT_NE(world, nullptr);
        int32_t pdu = project->runtimeSession().pduNumber("T");
        ASSERT_GT(pdu, 0);
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_PER_ALIGNED), 0);
        // { a 5 }: the preamble bit of b (absent) padded to an octet, then a in one
        // octet-aligned octet (a range of 256).
        unsigned char octets[] = {0x00, 0x05};
        VyrBuf input{2, octets};
        printedText.clear();
        vyrSetUserPrintFunction(world, nullptr, collectPrinted);
        EXPECT_EQ(vyrPrintPER(world, &pdu, &input, nullptr, uint32_t(project->settingFlags(14)), nullptr), 0)
            << vyrGetErrorMsg(world);
        vyrSetUserPrintFunction(world, nullptr, nullptr);
        EXPECT_NE(printedText.find("a 5"), std::string::npos) << printedText;
        EXPECT_EQ(printedText.find("--OFFSET:") != std::string::npos, offsets) << printedText;
    }
}

}  // namespace

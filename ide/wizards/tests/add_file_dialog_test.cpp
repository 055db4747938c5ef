// The add-file dialog in its four modes, answered through the prompt service: titles, the kind
// and rule of chosen files, filters, the save-as suggestion, the options panel and the option
// records it reads and writes, the CDR probe, and what an accepted properties dialog changes.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "ide/bridge/encoding_rules.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/offset_line_edit.h"
#include "ide/wizards/tests/wizard_test_support.h"
#include "ide/wizards/wizard_services.h"

namespace {

using wizardsTest::FakeWindow;

class AddFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        PromptService::setScripted(true);
        PromptService::clear();
        project = wizardsTest::loadFixture("encodings");
        ASSERT_NE(project, nullptr);
        folder = project->folder();
        if (folder.isEmpty()) folder = QFileInfo(project->projectFilePath()).absolutePath();
        ber = qobject_cast<EncodingFile*>(project->encodingFiles().value(0));
        ASSERT_NE(ber, nullptr);
        project->setModified(false, false);
    }
    void TearDown() override {
        // The open panel lasts for the process: each test leaves it closed.
        if (AddFileDialog::moreOptionsShown() && ber != nullptr) {
            AddFileDialog closer(ber, AddFileDialog::Properties, nullptr, true);
            closer.widget<QPushButton>("pushButton")->click();
        }
        PromptService::setScripted(false);
    }

    QString path(const QString& name) const { return folder + "/" + name; }

    // Runs the dialog; `inside` runs while it is shown and closes it.
    static int run(AddFileDialog& dialog, const std::function<void()>& inside) {
        QTimer::singleShot(0, &dialog, [&] {
            inside();
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.exec();
    }

    FakeWindow window;
    wizardsTest::RecordingServices services;
    std::unique_ptr<Asn1Project> project;
    QString folder;
    EncodingFile* ber = nullptr;
};

TEST_F(AddFileDialogTest, TitlesAndAcceptButtonsOfTheModes) {
    struct Row {
        AddFileDialog::Mode mode;
        const char* title;
        QDialogButtonBox::StandardButton button;
        const char* help;
    };
    const Row rows[] = {
        {AddFileDialog::AddFile, "Add File to Project", QDialogButtonBox::Open, "Dialogs.html#Add_File_Dialog"},
        {AddFileDialog::SaveAs, "Save msg.ber as...", QDialogButtonBox::Save, "Dialogs.html#Save_As_File_Dialog"},
        {AddFileDialog::Properties, "Properties", QDialogButtonBox::Ok, "Dialogs.html#File_Properties_Dialog"},
        {AddFileDialog::OpenEncoding, "Open Encoding File", QDialogButtonBox::Open,
         "Dialogs.html#File_Properties_Dialog"},
    };
    for (const Row& row : rows) {
        std::unique_ptr<AddFileDialog> dialog;
        if (row.mode == AddFileDialog::AddFile) {
            dialog = std::make_unique<AddFileDialog>(project.get(), Other, nullptr, row.mode);
        } else {
            dialog = std::make_unique<AddFileDialog>(ber, row.mode, nullptr, true);
        }
        EXPECT_EQ(dialog->windowTitle(), QString(row.title));
        auto* box = dialog->widget<QDialogButtonBox>("buttonBox");
        EXPECT_NE(box->button(row.button), nullptr) << row.title;
        EXPECT_EQ(box->buttons().size(), 3) << row.title;
        EXPECT_EQ(dialog->property("HelpUrl").toString(), QString(row.help));
        emit box->helpRequested();
        EXPECT_EQ(services.helpFor, dialog.get());
        // The path field is read-only (and frameless) except where a name is typed.
        auto* pathEdit = dialog->widget<QLineEdit>("filePathLineEdit");
        const bool readOnly = row.mode == AddFileDialog::AddFile || row.mode == AddFileDialog::Properties;
        EXPECT_EQ(pathEdit->isReadOnly(), readOnly) << row.title;
        EXPECT_EQ(pathEdit->hasFrame(), !readOnly) << row.title;
    }
}

TEST_F(AddFileDialogTest, UserFilesFolderClosesByItself) {
    PromptService::queueAnswer(path("notes.c"));
    AddFileDialog dialog(project.get(), User, nullptr, AddFileDialog::AddFile);
    dialog.setPduTypes({"Msg"});
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.fileType(), int(User));
    EXPECT_EQ(dialog.fileNames(), QStringList{path("notes.c")});
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].kind, PromptRecord::OpenFiles);
    EXPECT_EQ(PromptService::asked()[0].title, "Add File...");
    // A cancelled choice cancels the dialog.
    AddFileDialog cancelled(project.get(), User, nullptr, AddFileDialog::AddFile);
    EXPECT_EQ(cancelled.exec(), 0);
}

TEST_F(AddFileDialogTest, KindAndRuleOfTheChosenFile) {
    struct Row {
        FileKind preset;
        const char* answer;
        int type;
        int rule;
    };
    const QString der = ruleFilter(Encoding, RuleDer, ProductNone, true).chopped(2);
    const Row rows[] = {
        {Other, "x.asn", Asn1, -2},
        {Other, "x.ber", Encoding, RuleBer},
        {Other, "x.per", Encoding, RulePer},
        {Other, "x.c", User, -2},
        {Encoding, "x.asn", Encoding, RuleValueNotation},
        {Encoding, "x.asn1", Encoding, RuleValueNotation},
        {Encoding, "X.ASN1", Encoding, RuleValueNotation},
        {Other, "x.asn1", Encoding, RuleValueNotation},  // no module header in it
        {Encoding, "x.xer", Encoding, RuleXer},
    };
    for (const Row& row : rows) {
        AddFileDialog dialog(project.get(), row.preset, nullptr, AddFileDialog::AddFile);
        dialog.setPduTypes({"Msg"});
        PromptService::queueAnswer(path(row.answer));
        dialog.openInputFiles();
        EXPECT_EQ(dialog.fileType(), row.type) << row.answer;
        if (row.rule != -2) {
            EXPECT_EQ(dialog.encodingRule(), row.rule) << row.answer;
            EXPECT_EQ(dialog.widget<QComboBox>("encodingRuleComboBox")->currentData().toInt(), row.rule);
        }
        EXPECT_EQ(dialog.widget<QLineEdit>("filePathLineEdit")->text(), path(row.answer));
    }
    // "x.bin" with the DER entry chosen in the file dialog.
    AddFileDialog dialog(project.get(), Other, nullptr, AddFileDialog::AddFile);
    PromptService::queueAnswer(path("x.bin") + "\t" + der);
    dialog.openInputFiles();
    EXPECT_EQ(dialog.fileType(), int(Encoding));
    EXPECT_EQ(dialog.encodingRule(), int(RuleDer));
    EXPECT_TRUE(dialog.widget<QRadioButton>("encodingTypeRadioButton")->isChecked());
}

TEST_F(AddFileDialogTest, FiltersOfTheProject) {
    // Encodings: the current rule's entry first, the other rules, and "All Files (*)" last.
    {
        AddFileDialog dialog(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
        PromptService::queueAnswer(path("msg.ber"));
        dialog.openInputFiles();
        const QStringList entries = dialog.filter().split(";;");
        ASSERT_GE(entries.size(), 3);
        EXPECT_EQ(entries.first() + ";;", ruleFilter(Encoding, RuleBer, ProductNone, true));
        EXPECT_EQ(entries.last(), "All Files (*)");
        EXPECT_EQ(entries.count(entries.first()), 1);
        EXPECT_EQ(PromptService::asked().last().filter, dialog.filter());
    }
    // No type chosen in a C project: every kind but generated files and the all-files entry.
    {
        AddFileDialog dialog(project.get(), Other, nullptr, AddFileDialog::AddFile);
        PromptService::queueAnswer(QString());
        dialog.openInputFiles();
        EXPECT_TRUE(dialog.filter().contains(fileKindFilter(User, ProductC).chopped(2))) << dialog.filter().toStdString();
        EXPECT_TRUE(dialog.filter().startsWith("All Files (*);;")) << dialog.filter().toStdString();
        EXPECT_EQ(dialog.filter().count("All Files"), 1);
        EXPECT_FALSE(dialog.widget<QRadioButton>("userTypeRadioButton")->isHidden());
        EXPECT_TRUE(dialog.fileNames().isEmpty());
    }
    // A project without tool chain offers no user files.
    {
        Asn1Project none(nullptr, path("none.qlproj"), 0);
        AddFileDialog dialog(&none, Other, nullptr, AddFileDialog::AddFile);
        PromptService::queueAnswer(QString());
        dialog.openInputFiles();
        EXPECT_TRUE(dialog.widget<QRadioButton>("userTypeRadioButton")->isHidden());
        EXPECT_FALSE(dialog.filter().contains(fileKindName(User))) << dialog.filter().toStdString();
    }
}

TEST_F(AddFileDialogTest, FilesAlreadyInTheProjectAreDropped) {
    AddFileDialog dialog(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
    PromptService::queueAnswer(path("msg.ber") + "|" + path("other.ber"));
    dialog.openInputFiles();
    EXPECT_EQ(dialog.fileNames(), QStringList{path("other.ber")});
    ASSERT_FALSE(window.posted.isEmpty());
    EXPECT_EQ(window.posted.last(), QString("File '%1' is already in the project.").arg(path("msg.ber")));
}

TEST_F(AddFileDialogTest, SaveAsOfAGeneratedFileProposesACustomisedCopy) {
    auto* generated = new GeneratedFile(project.get(), path("out/gen.c"));
    project->addProjectItem(generated, true, false);
    AddFileDialog dialog(generated, AddFileDialog::SaveAs, nullptr, true);
    PromptService::queueAnswer(QString());
    EXPECT_EQ(dialog.exec(), 0);
    ASSERT_EQ(PromptService::asked().size(), 1);
    const PromptRecord record = PromptService::asked()[0];
    EXPECT_EQ(record.kind, PromptRecord::SaveFile);
    EXPECT_EQ(record.title, "Save As...");
    // The full path: the folder, the base name with "-customized", and the extension left out
    // of the path (the filter's entry gives it back).
    EXPECT_EQ(record.directory, path("out/gen-customized")) << record.directory.toStdString();
    EXPECT_TRUE(record.filter.startsWith("User File (*.c)")) << record.filter.toStdString();
}

TEST_F(AddFileDialogTest, OpenEncodingWithoutPduOffersNoValueNotation) {
    EncodingFile file(project.get(), path("body.ber"), 1, RuleBer, QString(), QByteArray(),
                      EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
    AddFileDialog dialog(&file, AddFileDialog::OpenEncoding, nullptr, true);
    dialog.setPduTypes({"Inner", "Msg"});
    auto* rules = dialog.widget<QComboBox>("encodingRuleComboBox");
    EXPECT_EQ(rules->findText(EncodingRules::name(RuleValueNotation)), -1);
    EXPECT_NE(rules->findText(EncodingRules::name(RuleBer)), -1);
    EXPECT_FALSE(dialog.filterGroups().value(Encoding).contains(ruleFilter(Encoding, RuleValueNotation, ProductNone, false)));
    EXPECT_FALSE(dialog.widget<QComboBox>("pduTypeComboBox")->isEnabled());
    // With a PDU the notation stays.
    AddFileDialog withPdu(ber, AddFileDialog::OpenEncoding, nullptr, true);
    withPdu.setPduTypes({"Msg"});
    EXPECT_NE(withPdu.widget<QComboBox>("encodingRuleComboBox")->findText(EncodingRules::name(RuleValueNotation)), -1);
}

TEST_F(AddFileDialogTest, AcceptButtonFollowsThePduOnlyForEncodings) {
    // A syntax file chosen without a preset type is accepted without a PDU.
    {
        AddFileDialog dialog(project.get(), Other, nullptr, AddFileDialog::AddFile);
        dialog.setPduTypes({"Msg"});
        PromptService::queueAnswer(path("x.asn"));
        bool enabled = false;
        const int result = run(dialog, [&] {
            enabled = dialog.widget<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Open)->isEnabled();
            dialog.accept();
        });
        EXPECT_TRUE(enabled);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(dialog.fileType(), int(Asn1));
        EXPECT_EQ(dialog.format(), 2);
    }
    // An encoding needs one.
    {
        AddFileDialog dialog(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
        dialog.setPduTypes({"Msg"});
        PromptService::queueAnswer(path("x.xer"));
        bool before = true, after = false;
        run(dialog, [&] {
            QPushButton* open = dialog.widget<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Open);
            before = open->isEnabled();
            dialog.widget<QComboBox>("pduTypeComboBox")->setCurrentIndex(1);
            after = open->isEnabled();
            dialog.accept();
        });
        EXPECT_FALSE(before);
        EXPECT_TRUE(after);
        EXPECT_EQ(dialog.pduName(), "Msg");
        EXPECT_EQ(dialog.encodingRule(), int(RuleXer));
        // The rule's own content flags, not the hidden format combo's.
        EXPECT_EQ(dialog.format(), 8);
        EXPECT_TRUE(dialog.widget<QComboBox>("formatComboBox")->isHidden());
    }
}

TEST_F(AddFileDialogTest, InvalidEncodingsAndPaddingFollowTheRule) {
    struct Row {
        int rule;
        bool skipInvalid;
        bool skipPadding;
        bool recordOffset;
    };
    const Row rows[] = {
        {RuleBer, true, true, true},    {RuleDer, true, true, true},     {RulePer, false, false, true},
        {RuleUper, false, false, true}, {RuleCer, true, true, true},     {RuleOer, false, false, true},
        {RuleCoer, false, false, true}, {RuleXer, true, false, false},
    };
    for (const Row& row : rows) {
        AddFileDialog dialog(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
        auto* rules = dialog.widget<QComboBox>("encodingRuleComboBox");
        rules->setCurrentIndex(rules->findData(row.rule));
        dialog.onRuleChanged(rules->currentIndex());
        EXPECT_EQ(dialog.widget<QCheckBox>("skipInvalidEncodingsCheckBox")->isEnabled(), row.skipInvalid) << row.rule;
        EXPECT_EQ(dialog.widget<QCheckBox>("skipPaddingBytesCheckBox")->isEnabled(), row.skipPadding) << row.rule;
        EXPECT_EQ(dialog.widget<QSpinBox>("recordOffsetSpinBox")->isEnabled(), row.recordOffset) << row.rule;
        // The padding combo follows its check box.
        auto* skip = dialog.widget<QCheckBox>("skipPaddingBytesCheckBox");
        skip->setChecked(false);
        EXPECT_FALSE(dialog.widget<QComboBox>("paddingByteComboBox")->isEnabled());
        skip->setChecked(true);
        EXPECT_TRUE(dialog.widget<QComboBox>("paddingByteComboBox")->isEnabled());
    }
}

TEST_F(AddFileDialogTest, MoreOptionsStayOpenForTheProcess) {
    ASSERT_FALSE(AddFileDialog::moreOptionsShown());
    {
        AddFileDialog dialog(ber, AddFileDialog::Properties, nullptr, true);
        auto* more = dialog.widget<QPushButton>("pushButton");
        EXPECT_EQ(more->text(), "More >>");
        EXPECT_FALSE(dialog.widget<QGroupBox>("decodingGroupBox")->isVisibleTo(&dialog));
        more->click();
        EXPECT_EQ(more->text(), "Less <<");
        EXPECT_TRUE(dialog.widget<QGroupBox>("decodingGroupBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QGroupBox>("encodingGroupBox")->isVisibleTo(&dialog));
    }
    EXPECT_TRUE(AddFileDialog::moreOptionsShown());
    {
        AddFileDialog dialog(ber, AddFileDialog::SaveAs, nullptr, true);
        EXPECT_EQ(dialog.widget<QPushButton>("pushButton")->text(), "Less <<");
        EXPECT_TRUE(dialog.widget<QGroupBox>("encodingGroupBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QGroupBox>("decodingGroupBox")->isVisibleTo(&dialog));
        dialog.widget<QPushButton>("pushButton")->click();
        EXPECT_FALSE(dialog.widget<QGroupBox>("encodingGroupBox")->isVisibleTo(&dialog));
    }
    EXPECT_FALSE(AddFileDialog::moreOptionsShown());
    // Not an encoding: neither the button nor the groups.
    AddFileDialog syntax(project->asn1Files().value(0), AddFileDialog::Properties, nullptr, true);
    EXPECT_FALSE(syntax.widget<QPushButton>("pushButton")->isVisibleTo(&syntax));
}

TEST_F(AddFileDialogTest, SaveAsStartOffsetAndPadding) {
    QFile existing(path("existing.ber"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(QByteArray(1000, '\0'));
    existing.close();
    struct Row {
        const char* target;
        int rule;
        const char* choice;  // radio button
        int count;
        const char* byte;
        uint32_t offset;
        int mode;
        int value;
        int paddingCount;
    };
    const Row rows[] = {
        {"existing.ber", RuleBer, "noPaddingsRadioButton", 0, "", 1000, 1, -1, 0},
        {"missing.ber", RuleBer, "noPaddingsRadioButton", 0, "", 0, 1, -1, 0},
        {"missing.ber", RuleBer, "fixedNumOfPaddingBytesRadioButton", 4, "FF", 0, 2, 0xFF, 4},
        {"missing.per", RulePer, "fixedNumOfPaddingBytesRadioButton", 4, "FF", 0, 1, -1, 0},
    };
    for (const Row& row : rows) {
        AddFileDialog dialog(ber, AddFileDialog::SaveAs, nullptr, true);
        dialog.setPduTypes({"Msg"});
        auto* rules = dialog.widget<QComboBox>("encodingRuleComboBox");
        rules->setCurrentIndex(rules->findData(row.rule));
        dialog.widget<QLineEdit>("filePathLineEdit")->setText(path(row.target));
        auto* offset = dialog.widget<OffsetLineEdit>("encodingOffsetFrame");
        offset->currentEntry()->setText("EOF");
        dialog.widget<QRadioButton>(row.choice)->setChecked(true);
        dialog.widget<QSpinBox>("numOfPaddingBytesSpinBox")->setValue(row.count);
        dialog.widget<QLineEdit>("paddingByteLineEdit")->setText(row.byte);
        dialog.done(1);
        const EncodingSaveOptions save = dialog.saveOptions();
        EXPECT_EQ(save.offset, row.offset) << row.target;
        EXPECT_EQ(save.offsetMode, 0);
        EXPECT_EQ(save.paddingMode, row.mode) << row.target << " " << row.rule;
        EXPECT_EQ(save.paddingValue, row.value);
        EXPECT_EQ(save.paddingByteCount, row.paddingCount);
        EXPECT_FALSE(save.derivePadding);
        // The decode options of the new file start where writing starts.
        EXPECT_EQ(dialog.decodeOptions().offset, row.offset);
        EXPECT_EQ(dialog.fileNames(), QStringList{path(row.target)});
    }
    // The document itself is not changed by a save-as.
    EXPECT_FALSE(project->isModified());
    EXPECT_EQ(ber->rule(), int(RuleBer));
}

TEST_F(AddFileDialogTest, CsvFlagsRoundTripThroughTheCsvWidgets) {
    struct Field {
        uint32_t mask;
        QList<uint32_t> values;
    };
    const Field fields[] = {
        {0x3, {0, 1, 2}},
        {0x1C, {0, 0x10, 8, 4}},
        {0x60, {0, 0x40, 0x20}},
        {0x80, {0, 0x80}},
        {0x700, {0, 0x100, 0x200, 0x400}},
        {0x8000, {0, 0x8000}},
        {0x30000, {0, 0x10000, 0x20000}},
        {0x40000, {0, 0x40000}},
        {0x80000, {0, 0x80000}},
    };
    EncodingFile::EncodingFileOptions options;
    EncodingFile csv(project.get(), path("m.csv"), 0x22, RuleCsv, "Msg", QByteArray(), options,
                     EncodingFile::SaveOptions());
    for (const Field& field : fields) {
        for (uint32_t value : field.values) {
            // Every other field at a non-zero choice, so that a mask leaking into another shows.
            uint32_t flags = value | 0x1 | 0x8 | 0x100;
            if (field.mask == 0x3) flags = (flags & ~0x3u) | value;
            if (field.mask == 0x1C) flags = (flags & ~0x1Cu) | value;
            if (field.mask == 0x700) flags = (flags & ~0x700u) | value;
            options.csvFlags = flags;
            options.columnSep = ';';
            options.headerSep = '/';
            options.minLevel = 2;
            options.maxLevel = 5;
            options.maxSofComps = 3;
            csv.setEncodingFileOptions(options);
            AddFileDialog dialog(&csv, AddFileDialog::Properties, nullptr, true);
            dialog.setPduTypes({"Msg"});
            dialog.done(1);
            const EncodingDecodeOptions read = dialog.decodeOptions();
            EXPECT_EQ(read.csvFlags, flags) << std::hex << field.mask << " " << value;
            EXPECT_EQ(read.columnSep, ';');
            EXPECT_EQ(read.headerSep, '/');
            EXPECT_EQ(read.minLevel, 2);
            EXPECT_EQ(read.maxLevel, 5);
            EXPECT_EQ(read.maxSofComps, 3);
        }
    }
    // The maximum level at the minimum reads "AUTO" and is stored as 0.
    options.maxLevel = 0;
    csv.setEncodingFileOptions(options);
    AddFileDialog dialog(&csv, AddFileDialog::Properties, nullptr, true);
    auto* maxLevel = dialog.widget<QSpinBox>("csvMaxLevelSpinBox");
    EXPECT_EQ(maxLevel->minimum(), 2);
    EXPECT_EQ(maxLevel->text(), "AUTO");
    dialog.done(1);
    EXPECT_EQ(dialog.decodeOptions().maxLevel, 0);
}

TEST_F(AddFileDialogTest, CdrFileIsPresetFromItsFraming) {
    // Two Msg records behind a 50-octet file header, each with a 4-octet record header.
    const QString cdr = path("cdr.ber");
    ASSERT_TRUE(QFile::exists(cdr));
    AddFileDialog dialog(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
    dialog.setPduTypes({"Msg"});
    PromptService::queueAnswer(cdr);
    bool shot = false;
    QString error;
    const int result = run(dialog, [&] {
        dialog.widget<QComboBox>("pduTypeComboBox")->setCurrentIndex(1);
        if (!AddFileDialog::moreOptionsShown()) dialog.widget<QPushButton>("pushButton")->click();
        EXPECT_EQ(dialog.widget<QSpinBox>("recordOffsetSpinBox")->value(), 4);
        auto* offset = dialog.widget<OffsetLineEdit>("decodingOffsetFrame");
        EXPECT_EQ(offset->text(), "50");
        EXPECT_EQ(offset->modeSelector()->currentText(), "DEC");
        EXPECT_FALSE(dialog.widget<QCheckBox>("skipPaddingBytesCheckBox")->isChecked());
        shot = quilletTest::saveScreenshot(&dialog, "add-file-dialog", &error);
        dialog.accept();
    });
    EXPECT_TRUE(shot) << error.toStdString();
    EXPECT_EQ(result, 1);
    const EncodingDecodeOptions options = dialog.decodeOptions();
    EXPECT_EQ(options.recordOffset, 4u);
    EXPECT_EQ(options.offset, 50u);
    EXPECT_EQ(options.offsetMode, 1);
    EXPECT_FALSE(options.skipPaddingBytes);
    EXPECT_EQ(dialog.format(), 1);
    // The same framing written as hexadecimal text also selects the "Hex" format.
    AddFileDialog text(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
    text.setPduTypes({"Msg"});
    PromptService::queueAnswer(path("cdr.hex"));
    run(text, [&] {
        text.widget<QComboBox>("pduTypeComboBox")->setCurrentIndex(1);
        text.accept();
    });
    EXPECT_EQ(text.encodingRule(), int(RuleBer));
    EXPECT_EQ(text.format(), 3);
    EXPECT_EQ(text.decodeOptions().recordOffset, 4u);
    EXPECT_EQ(text.decodeOptions().offset, 50u);
    // A plain BER file is left at the defaults.
    ASSERT_TRUE(QFile::copy(path("msg.ber"), path("plain.ber")));
    AddFileDialog plain(project.get(), Encoding, nullptr, AddFileDialog::AddFile);
    PromptService::queueAnswer(path("plain.ber"));
    run(plain, [&] { plain.accept(); });
    EXPECT_EQ(plain.decodeOptions().recordOffset, 0u);
    EXPECT_TRUE(plain.decodeOptions().skipPaddingBytes);
}

TEST_F(AddFileDialogTest, AcceptedPropertiesChangeOnlyWhatChanged) {
    const EncodingDecodeOptions before = ber->encodingFileOptions();
    {
        AddFileDialog dialog(ber, AddFileDialog::Properties, nullptr, true);
        dialog.setPduTypes({"Inner", "Msg"});
        EXPECT_EQ(dialog.widget<QComboBox>("pduTypeComboBox")->currentText(), "Msg");
        EXPECT_EQ(dialog.widget<QLineEdit>("filePathLineEdit")->text(), ber->filePath().filePath());
        dialog.done(1);
    }
    EXPECT_FALSE(project->isModified());
    EXPECT_FALSE(EncodingDecodeOptions::differsForDecoding(before, ber->encodingFileOptions()));
    EXPECT_EQ(ber->contentFlags(), 1);
    EXPECT_EQ(ber->pduName(), "Msg");
    EXPECT_TRUE(services.reloadPaths.isEmpty());

    // Changed decode options replace the document's and ask the value editor to reload.
    AddFileDialog dialog(ber, AddFileDialog::Properties, nullptr, true);
    dialog.setPduTypes({"Inner", "Msg"});
    dialog.widget<QSpinBox>("maxNumberOfMessagesToDecodeSpinBox")->setValue(1);
    dialog.widget<QComboBox>("formatComboBox")->setCurrentIndex(1);
    dialog.done(1);
    EXPECT_EQ(ber->encodingFileOptions().numberOfRecordToDecode, 1u);
    EXPECT_EQ(ber->encodingFileOptions().owner, ber);
    EXPECT_EQ(ber->contentFlags(), 3);
    EXPECT_TRUE(project->isModified());
    EXPECT_EQ(services.reloadPaths, QStringList{ber->filePath().absoluteFilePath()});

    // A rejected dialog changes nothing.
    project->setModified(false, false);
    AddFileDialog rejected(ber, AddFileDialog::Properties, nullptr, true);
    rejected.setPduTypes({"Inner", "Msg"});
    rejected.widget<QSpinBox>("maxNumberOfMessagesToDecodeSpinBox")->setValue(7);
    rejected.done(0);
    EXPECT_EQ(ber->encodingFileOptions().numberOfRecordToDecode, 1u);
    EXPECT_FALSE(project->isModified());
}

TEST_F(AddFileDialogTest, CsvPanelsOfDecodingAndSaving) {
    EncodingFile csv(project.get(), path("m.csv"), 0x22, RuleCsv, "Msg", QByteArray(),
                     EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
    {
        AddFileDialog dialog(&csv, AddFileDialog::Properties, nullptr, true);
        dialog.setPduTypes({"Msg"});
        dialog.widget<QPushButton>("pushButton")->click();
        EXPECT_TRUE(dialog.widget<QGroupBox>("csvMoreSettingsGroupBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QCheckBox>("skipPaddingBytesCheckBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QComboBox>("paddingByteComboBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QSpinBox>("csvMinLevelSpinBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QSpinBox>("csvMaxSofCompsSpinBox")->isVisibleTo(&dialog));
        // The CSV formats, with the document's one chosen.
        auto* format = dialog.widget<QComboBox>("formatComboBox");
        EXPECT_EQ(format->itemText(0), "AUTO");
        EXPECT_EQ(format->count(), 3);
        EXPECT_EQ(format->currentData().toInt(), 0x22);
        EXPECT_EQ(dialog.widget<QComboBox>("csvRecordComboBox")->itemText(0), "Autodetect");
    }
    {
        // Saving a CSV file as CSV: the three numbers shown, no padding; a record layout and a
        // header preset when the file's flags choose none.
        AddFileDialog dialog(&csv, AddFileDialog::SaveAs, nullptr, true);
        dialog.setPduTypes({"Msg"});
        auto* rules = dialog.widget<QComboBox>("encodingRuleComboBox");
        rules->setCurrentIndex(rules->findData(int(RuleCsv)));
        dialog.onRuleChanged(rules->currentIndex());
        EXPECT_TRUE(AddFileDialog::moreOptionsShown());
        EXPECT_TRUE(dialog.widget<QGroupBox>("csvMoreSettingsGroupBox")->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.widget<QSpinBox>("csvMinLevelSpinBox")->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.widget<QSpinBox>("csvMaxSofCompsSpinBox")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.widget<QGroupBox>("paddingOptionsGroupBox")->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.widget<QComboBox>("csvRecordComboBox")->currentText(), "Row");
        EXPECT_EQ(dialog.widget<QComboBox>("csvHeaderComboBox")->currentText(), "Full");
        EXPECT_EQ(dialog.widget<QComboBox>("csvRecordComboBox")->findText("Autodetect"), -1);
    }
}

}  // namespace

#include "ide/wizards/add_file_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_probes.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/offset_line_edit.h"
#include "ide/wizards/wizard_services.h"

namespace {

bool moreShown = false;

// Per project, the folder of the files last added (kept for the run of the program).
QHash<const Asn1Project*, QString>& lastAddFileDirectories() {
    static QHash<const Asn1Project*, QString> folders;
    return folders;
}

bool isBerFamily(int rule) { return rule == RuleBer || rule == RuleDer || rule == RuleCer; }
bool isPer(int rule) { return rule == RulePer || rule == RuleUper; }
bool hasFormatChoice(int rule) { return isBinaryEncodingRule(rule) || rule == RuleCsv; }
bool restoresInvalid(int rule) {
    return rule == RuleBer || rule == RuleDer || rule == RuleCer || rule == RuleXer || rule == RuleCxer ||
           rule == RuleExer || rule == RuleValueNotation;
}

QString paddingText(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    return box;
}

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

int selectByData(QComboBox* combo, const QVariant& data) {
    const int index = combo->findData(data);
    if (index >= 0) combo->setCurrentIndex(index);
    return index;
}

// Whether the file at `path` holds an ASN.1 module header ("<name> ... DEFINITIONS ... ::= BEGIN")
// outside comments; its first 64 KiB are read.
bool holdsModuleHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromLatin1(file.read(64 * 1024));
    static const QRegularExpression comments(QStringLiteral("/\\*[\\s\\S]*?(\\*/|$)|--[^\\n]*?(--|(?=\\n)|$)"));
    text.replace(comments, QStringLiteral(" "));
    static const QRegularExpression header(QStringLiteral("\\bDEFINITIONS\\b[^:]*::=\\s*BEGIN\\b"));
    return header.match(text).hasMatch();
}

// The encoding files named on quillet's command line, each made absolute and cleaned.
QStringList commandLineEncodings() {
    QStringList paths;
    if (QuilletApplication* application = QuilletApplication::instance()) {
        for (const QString& path : application->encodingsToOpen())
            paths << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return paths;
}

// The project's working-folder setting made absolute when it names an existing folder; else
// empty (no setting, or a folder that does not exist).
QString existingWorkingDirectory(Asn1Project* project) {
    if (project == nullptr) return QString();
    const QString text = project->settingText(18);
    if (text.isEmpty()) return QString();
    const QString folder = project->absoluteFilePath(text, false, false);
    return QFileInfo(folder).isDir() ? folder : QString();
}

// The folder a file dialog of the project starts in: its working folder when that exists,
// else the folder of the files last added to it.
QString fileDialogDirectory(Asn1Project* project) {
    if (project == nullptr) return QString();
    const QString working = existingWorkingDirectory(project);
    return !working.isEmpty() ? working : lastAddFileDirectories().value(project);
}

}  // namespace

bool AddFileDialog::moreOptionsShown() { return moreShown; }

AddFileDialog::AddFileDialog(Asn1Project* project, const FileKind& type, QWidget* parent, Mode mode)
    : QDialog(parent), fileType_(type), mode_(mode), project_(project) {
    encodingRule_ = project != nullptr ? project->defaultEncodingRule() : -1;
    requirePdu_ = true;
    initialize();
    loadDecodeOptions(decodeOptions_);
}

AddFileDialog::AddFileDialog(Document* document, Mode mode, QWidget* parent, bool requirePdu)
    : QDialog(parent), fileType_(Other), mode_(mode), document_(document), requirePdu_(requirePdu) {
    project_ = document != nullptr ? document->project() : nullptr;
    if (qobject_cast<Asn1File*>(document) != nullptr) {
        fileType_ = Asn1;
    } else if (qobject_cast<EncodingFile*>(document) != nullptr) {
        fileType_ = Encoding;
    } else if (qobject_cast<GeneratedFile*>(document) != nullptr) {
        fileType_ = Generated;
    } else if (qobject_cast<UserFile*>(document) != nullptr) {
        fileType_ = User;
    }
    initialize();
    if (document == nullptr) return;
    if (mode == Properties || mode == OpenEncoding) setPathText(document->filePath().filePath());
    auto* encoding = qobject_cast<EncodingFile*>(document);
    encodingRule_ = encoding != nullptr && project_ != nullptr ? project_->defaultEncodingRule() : -1;
    if (encoding == nullptr) return;
    if (mode == SaveAs) {
        EncodingSaveOptions save = encoding->saveOptions(true);
        if (encoding->rule() == RuleCsv) {
            const EncodingDecodeOptions decode = encoding->encodingFileOptions();
            save.csvFlags = decode.csvFlags;
            save.columnSep = decode.columnSep;
            save.headerSep = decode.headerSep;
            save.maxSofComps = 0;
            save.minLevel = 0;
            save.maxLevel = 0;
        }
        loadSaveOptions(save);
    } else {
        loadDecodeOptions(encoding->encodingFileOptions());
    }
    selectByData(encodingRuleComboBox_, encoding->rule());
    const int pdu = pduTypeComboBox_->findText(encoding->pduName());
    if (pdu >= 0) pduTypeComboBox_->setCurrentIndex(pdu);
    encodingRule_ = encoding->rule();
    const int format = formatComboBox_->findData(encoding->contentFlags());
    if (format >= 0) {
        formatComboBox_->setCurrentIndex(format);
        (encodingRule_ == RuleCsv ? csvFormatIndex_ : binaryFormatIndex_) = format;
    }
}

// ---------------------------------------------------------------------------------------------
// Form

void AddFileDialog::buildForm() {
    setObjectName(QStringLiteral("AddFileDialog"));
    setWindowTitle(tr("Open File Dialog"));
    auto* layout = new QVBoxLayout(this);

    auto* pathRow = new QHBoxLayout;
    pathLabel_ = named(new QLabel(tr("Path:"), this), "label");
    filePathLineEdit_ = named(new QLineEdit(this), "filePathLineEdit");
    browsePushButton_ = named(new QPushButton(QStringLiteral("..."), this), "browsePushButton");
    browsePushButton_->setMaximumWidth(40);
    pathRow->addWidget(pathLabel_);
    pathRow->addWidget(filePathLineEdit_, 1);
    pathRow->addWidget(browsePushButton_);
    layout->addLayout(pathRow);

    typeGroupBox_ = named(new QGroupBox(tr("Type"), this), "typeGroupBox");
    auto* typeRow = new QHBoxLayout(typeGroupBox_);
    syntaxTypeRadioButton_ = named(new QRadioButton(tr("ASN.1 syntax"), typeGroupBox_), "syntaxTypeRadioButton");
    encodingTypeRadioButton_ =
        named(new QRadioButton(tr("ASN.1 encoding"), typeGroupBox_), "encodingTypeRadioButton");
    userTypeRadioButton_ = named(new QRadioButton(tr("User file"), typeGroupBox_), "userTypeRadioButton");
    typeRow->addWidget(syntaxTypeRadioButton_);
    typeRow->addWidget(encodingTypeRadioButton_);
    typeRow->addWidget(userTypeRadioButton_);
    typeRow->addStretch(1);
    layout->addWidget(typeGroupBox_);

    auto* choiceRow = new QGridLayout;
    pduTypeLabel_ = named(new QLabel(tr("PDU type:        "), this), "pduTypeLabel");
    pduTypeComboBox_ = named(new QComboBox(this), "pduTypeComboBox");
    encodingRuleLabel_ = named(new QLabel(tr("Encoding rules:"), this), "encodingRuleLabel");
    encodingRuleComboBox_ = named(new QComboBox(this), "encodingRuleComboBox");
    formatLabel_ = named(new QLabel(tr("Format:"), this), "formatLabel");
    formatComboBox_ = named(new QComboBox(this), "formatComboBox");
    choiceRow->addWidget(pduTypeLabel_, 0, 0);
    choiceRow->addWidget(pduTypeComboBox_, 0, 1);
    choiceRow->addWidget(encodingRuleLabel_, 1, 0);
    choiceRow->addWidget(encodingRuleComboBox_, 1, 1);
    choiceRow->addWidget(formatLabel_, 2, 0);
    choiceRow->addWidget(formatComboBox_, 2, 1);
    choiceRow->setColumnStretch(2, 1);
    layout->addLayout(choiceRow);

    addToProjectCheckBox_ = named(new QCheckBox(tr("Add to project"), this), "addToProjectCheckBox");
    layout->addWidget(addToProjectCheckBox_);
    auto* moreRow = new QHBoxLayout;
    pushButton_ = named(new QPushButton(QStringLiteral("More >>"), this), "pushButton");
    moreRow->addWidget(pushButton_);
    moreRow->addStretch(1);
    layout->addLayout(moreRow);

    // Decoding options.
    decodingGroupBox_ = named(new QGroupBox(tr("Offsets and paddings"), this), "decodingGroupBox");
    decodingGroupBox_->setFlat(true);
    auto* decoding = new QGridLayout(decodingGroupBox_);
    decodingOffsetLabel_ =
        named(new QLabel(tr("Start decoding at this offset:"), decodingGroupBox_), "decodingOffsetLabel");
    decodingOffsetFrame_ = new OffsetLineEdit(decodingGroupBox_);
    decodingOffsetFrame_->setObjectName(QStringLiteral("decodingOffsetFrame"));
    recordOffsetLabel_ = named(new QLabel(tr("Number of bytes to skip before decoding each message:"), decodingGroupBox_),
                               "recordOffsetLabel");
    recordOffsetSpinBox_ = spinBox(decodingGroupBox_, "recordOffsetSpinBox", 0, 0);
    maxNumberOfMessagesToDecodeLabel_ = named(new QLabel(tr("Maximum number of messages to decode:"), decodingGroupBox_),
                                              "maxNumberOfMessagesToDecodeLabel");
    maxNumberOfMessagesToDecodeSpinBox_ = spinBox(decodingGroupBox_, "maxNumberOfMessagesToDecodeSpinBox", 0, 0);
    skipPaddingBytesCheckBox_ =
        named(new QCheckBox(tr("Skip any number of padding bytes before and between messages:"), decodingGroupBox_),
              "skipPaddingBytesCheckBox");
    paddingByteComboBox_ = named(new QComboBox(decodingGroupBox_), "paddingByteComboBox");
    paddingByteComboBox_->setEditable(true);
    paddingByteComboBox_->addItems({QStringLiteral("AUTO"), QStringLiteral("FF"), QStringLiteral("00")});
    paddingByteComboBox_->setMaxCount(3);
    paddingByteComboBox_->setMaxVisibleItems(3);
    paddingByteComboBox_->setInsertPolicy(QComboBox::NoInsert);
    skipInvalidEncodingsCheckBox_ =
        named(new QCheckBox(tr("If decoding fails, skip invalid message(s) and continue, if possible"), decodingGroupBox_),
              "skipInvalidEncodingsCheckBox");
    decoding->addWidget(decodingOffsetLabel_, 0, 0);
    decoding->addWidget(decodingOffsetFrame_, 0, 1);
    decoding->addWidget(recordOffsetLabel_, 1, 0);
    decoding->addWidget(recordOffsetSpinBox_, 1, 1);
    decoding->addWidget(maxNumberOfMessagesToDecodeLabel_, 2, 0);
    decoding->addWidget(maxNumberOfMessagesToDecodeSpinBox_, 2, 1);
    decoding->addWidget(skipPaddingBytesCheckBox_, 3, 0);
    decoding->addWidget(paddingByteComboBox_, 3, 1);
    decoding->addWidget(skipInvalidEncodingsCheckBox_, 4, 0, 1, 2);
    layout->addWidget(decodingGroupBox_);

    // Encoding options.
    encodingGroupBox_ = named(new QGroupBox(tr("Offsets and paddings"), this), "encodingGroupBox");
    encodingGroupBox_->setFlat(true);
    auto* encoding = new QGridLayout(encodingGroupBox_);
    encodingOffsetLabel_ =
        named(new QLabel(tr("Start encoding at this offset:"), encodingGroupBox_), "encodingOffsetLabel");
    encodingOffsetFrame_ = new OffsetLineEdit(encodingGroupBox_);
    encodingOffsetFrame_->setObjectName(QStringLiteral("encodingOffsetFrame"));
    restoreInvalidEncodingsCheckBox_ =
        named(new QCheckBox(tr("Restore invalid encodings when saving changes"), encodingGroupBox_),
              "restoreInvalidEncodingsCheckBox");
    paddingOptionsGroupBox_ = named(
        new QGroupBox(tr("Options to pre-pad each encoding or initialize remaining bytes in fixed size blocks"),
                      encodingGroupBox_),
        "paddingOptionsGroupBox");
    auto* padding = new QGridLayout(paddingOptionsGroupBox_);
    paddingByteLabel_ =
        named(new QLabel(tr("Padding byte value (HEX):        "), paddingOptionsGroupBox_), "paddingByteLabel");
    paddingByteLineEdit_ = named(new QLineEdit(paddingOptionsGroupBox_), "paddingByteLineEdit");
    paddingByteLineEdit_->setPlaceholderText(QStringLiteral("00"));
    noPaddingsRadioButton_ =
        named(new QRadioButton(tr("Do not include padding bytes before or between encodings"), paddingOptionsGroupBox_),
              "noPaddingsRadioButton");
    fixedNumOfPaddingBytesRadioButton_ =
        named(new QRadioButton(tr("Insert a fixed number of padding bytes before each message:"), paddingOptionsGroupBox_),
              "fixedNumOfPaddingBytesRadioButton");
    numOfPaddingBytesSpinBox_ = spinBox(paddingOptionsGroupBox_, "numOfPaddingBytesSpinBox", 0, 0);
    fixedSizeBlocksRadioButton_ = named(
        new QRadioButton(tr("Place complete messages side by side in fixed blocks of this size:"), paddingOptionsGroupBox_),
        "fixedSizeBlocksRadioButton");
    blockSizeSpinBox_ = spinBox(paddingOptionsGroupBox_, "blockSizeSpinBox", 0, 0);
    padding->addWidget(paddingByteLabel_, 0, 0);
    padding->addWidget(paddingByteLineEdit_, 0, 1);
    padding->addWidget(noPaddingsRadioButton_, 1, 0, 1, 2);
    padding->addWidget(fixedNumOfPaddingBytesRadioButton_, 2, 0);
    padding->addWidget(numOfPaddingBytesSpinBox_, 2, 1);
    padding->addWidget(fixedSizeBlocksRadioButton_, 3, 0);
    padding->addWidget(blockSizeSpinBox_, 3, 1);
    encoding->addWidget(encodingOffsetLabel_, 0, 0);
    encoding->addWidget(encodingOffsetFrame_, 0, 1);
    encoding->addWidget(restoreInvalidEncodingsCheckBox_, 1, 0, 1, 2);
    encoding->addWidget(paddingOptionsGroupBox_, 2, 0, 1, 2);
    layout->addWidget(encodingGroupBox_);

    // CSV settings.
    csvMoreSettingsGroupBox_ = named(new QGroupBox(tr("CSV settings"), this), "csvMoreSettingsGroupBox");
    csvMoreSettingsGroupBox_->setFlat(true);
    auto* csv = new QGridLayout(csvMoreSettingsGroupBox_);
    auto label = [this](const QString& text, const char* name) {
        return named(new QLabel(text, csvMoreSettingsGroupBox_), name);
    };
    auto combo = [this](const char* name) { return named(new QComboBox(csvMoreSettingsGroupBox_), name); };
    auto check = [this](const QString& text, const char* name) {
        return named(new QCheckBox(text, csvMoreSettingsGroupBox_), name);
    };
    csvRecordComboBox_ = combo("csvRecordComboBox");
    csvColumnSepComboBox_ = combo("csvColumnSepComboBox");
    csvSpacesCheckBox_ = check(tr("Add spaces"), "csvSpacesCheckBox");
    csvHeaderComboBox_ = combo("csvHeaderComboBox");
    csvHeaderSepComboBox_ = combo("csvHeaderSepComboBox");
    csvPduNameCheckBox_ = check(tr("PDU name"), "csvPduNameCheckBox");
    csvBooleanComboBox_ = combo("csvBooleanComboBox");
    csvGenTimeComboBox_ = combo("csvGenTimeComboBox");
    csvEnumComboBox_ = combo("csvEnumComboBox");
    csvOctStrComboBox_ = combo("csvOctStrComboBox");
    csvAutoDecCheckBox_ = check(tr("Do not automatically decode values of open types"), "csvAutoDecCheckBox");
    csvMaxSofCompsLabel_ =
        label(tr("Maximum number of extra CSVs for SET OF and SEQUENCE OF components:"), "csvMaxSofCompsLabel");
    csvMaxSofCompsSpinBox_ = spinBox(csvMoreSettingsGroupBox_, "csvMaxSofCompsSpinBox", 0, 50);
    csvMaxSofCompsSpinBox_->setSpecialValueText(QStringLiteral("AUTO"));
    csvMinLevelLabel_ =
        label(tr("Minimum nesting level of simple type values to include in the output CSV:"), "csvMinLevelLabel");
    csvMinLevelSpinBox_ = spinBox(csvMoreSettingsGroupBox_, "csvMinLevelSpinBox", 0, 99);
    csvMaxLevelLabel_ =
        label(tr("Maximum nesting level of simple type values to include in the output CSV:"), "csvMaxLevelLabel");
    csvMaxLevelSpinBox_ = spinBox(csvMoreSettingsGroupBox_, "csvMaxLevelSpinBox", 0, 99);
    csvMaxLevelSpinBox_->setSpecialValueText(QStringLiteral("AUTO"));
    csv->addWidget(label(tr("CSV record:"), "csvRecordLabel"), 0, 0);
    csv->addWidget(csvRecordComboBox_, 0, 1);
    csv->addWidget(label(tr("Column separator:"), "csvColumnSepLabel"), 0, 2);
    csv->addWidget(csvColumnSepComboBox_, 0, 3);
    csv->addWidget(csvSpacesCheckBox_, 0, 4);
    csv->addWidget(label(tr("CSV header:"), "csvHeaderLabel"), 1, 0);
    csv->addWidget(csvHeaderComboBox_, 1, 1);
    csv->addWidget(label(tr("Header separator:"), "csvHeaderSepLabel"), 1, 2);
    csv->addWidget(csvHeaderSepComboBox_, 1, 3);
    csv->addWidget(csvPduNameCheckBox_, 1, 4);
    csv->addWidget(label(tr("BOOLEAN: "), "csvBooleanLabel"), 2, 0);
    csv->addWidget(csvBooleanComboBox_, 2, 1);
    csv->addWidget(label(tr("GeneralizedTime:"), "csvGenTimeLabel"), 2, 2);
    csv->addWidget(csvGenTimeComboBox_, 2, 3);
    csv->addWidget(label(tr("ENUMERATED:"), "csvEnumLabel"), 3, 0);
    csv->addWidget(csvEnumComboBox_, 3, 1);
    csv->addWidget(label(tr("OCTET STRING:"), "csvOctStrLabel"), 3, 2);
    csv->addWidget(csvOctStrComboBox_, 3, 3);
    csv->addWidget(csvAutoDecCheckBox_, 4, 0, 1, 5);
    csv->addWidget(csvMaxSofCompsLabel_, 5, 0, 1, 4);
    csv->addWidget(csvMaxSofCompsSpinBox_, 5, 4);
    csv->addWidget(csvMinLevelLabel_, 6, 0, 1, 4);
    csv->addWidget(csvMinLevelSpinBox_, 6, 4);
    csv->addWidget(csvMaxLevelLabel_, 7, 0, 1, 4);
    csv->addWidget(csvMaxLevelSpinBox_, 7, 4);
    layout->addWidget(csvMoreSettingsGroupBox_);

    layout->addStretch(1);
    buttonBox_ = named(new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                            Qt::Horizontal, this),
                       "buttonBox");
    layout->addWidget(buttonBox_);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AddFileDialog::fillCsvCombos() {
    struct Item {
        const char* text;
        int data;
    };
    auto fill = [](QComboBox* combo, std::initializer_list<Item> items) {
        for (const Item& item : items) combo->addItem(tr(item.text), item.data);
    };
    if (mode_ != SaveAs) csvRecordComboBox_->addItem(tr("Autodetect"), 0);
    fill(csvRecordComboBox_, {{"Row", 1}, {"Column", 2}});
    fill(csvColumnSepComboBox_,
         {{"Comma (',')", 0x2C}, {"Colon (':')", 0x3A}, {"Semicolon (';')", 0x3B}, {"Equal sign ('=')", 0x3D}});
    if (mode_ != SaveAs) csvHeaderComboBox_->addItem(tr("Autodetect"), 0);
    fill(csvHeaderComboBox_, {{"Full", 0x10}, {"Compact", 8}, {"Absent", 4}});
    fill(csvHeaderSepComboBox_, {{"Underscore ('_')", 0x5F},
                                 {"Dash ('-')", 0x2D},
                                 {"Period ('.')", 0x2E},
                                 {"Slash ('/')", 0x2F},
                                 {"Backslash ('\\')", 0x5C}});
    fill(csvBooleanComboBox_, {{"Uppercase", 0}, {"Lowercase", 0x40}, {"Number", 0x20}});
    fill(csvGenTimeComboBox_, {{"ASN.1 form", 0}, {"Date with dashes", 0x10000}, {"Date with slashes", 0x20000}});
    fill(csvEnumComboBox_, {{"Identifier", 0}, {"Number", 0x80}});
    fill(csvOctStrComboBox_, {{"Hex", 0}, {"ASCII", 0x100}, {"BCD", 0x200}, {"TBCD", 0x400}});
    csvRecordComboBox_->setToolTip(tr("<p><b>Autodetect</b>: the format is found when decoding. <b>Row</b>: each "
                                      "record on a line. <b>Column</b>: each value of each record on a line.</p>"));
    csvHeaderComboBox_->setToolTip(tr("<p><b>Full</b>: absolute names of all fields. <b>Compact</b>: only the "
                                      "innermost simple field names. <b>Absent</b>: no header.</p>"));
    csvOctStrComboBox_->setToolTip(tr("<p>OCTET STRING values without a print function: hexadecimal, ASCII ('?' for "
                                      "unconvertible bytes), BCD or TBCD.</p>"));
}

void AddFileDialog::finishOptionWidgets() {
    recordOffsetSpinBox_->setRange(0, 2147483647);
    maxNumberOfMessagesToDecodeSpinBox_->setRange(0, 2147483647);
    maxNumberOfMessagesToDecodeSpinBox_->setSpecialValueText(tr("All"));
    connect(skipPaddingBytesCheckBox_, &QCheckBox::stateChanged, this,
            &AddFileDialog::onSkipPaddingBytesCheckBoxStateChanged);
    paddingByteComboBox_->setEnabled(false);
    setMinimumWidth(qMax(minimumWidth(), csvMoreSettingsGroupBox_->sizeHint().width() + 24));
    connect(csvMinLevelSpinBox_, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &AddFileDialog::onCsvMinLevelValueChanged);
    resize(sizeHint());
    blockSizeSpinBox_->setMaximum(2147483647);
    numOfPaddingBytesSpinBox_->setMaximum(2147483647);
    const QRegularExpression twoDigits(QStringLiteral("[0-9A-Fa-f]{2}"));
    paddingByteLineEdit_->setValidator(new QRegularExpressionValidator(twoDigits, paddingByteLineEdit_));
    paddingByteComboBox_->setCompleter(nullptr);
    paddingByteComboBox_->lineEdit()->setValidator(
        new QRegularExpressionValidator(twoDigits, paddingByteComboBox_->lineEdit()));
}

void AddFileDialog::initialize() {
    buildForm();
    decodingOffsetFrame_->setEofEntry(false);
    encodingOffsetFrame_->setEofEntry(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const char* help = mode_ == AddFile  ? "Dialogs.html#Add_File_Dialog"
                       : mode_ == SaveAs ? "Dialogs.html#Save_As_File_Dialog"
                                         : "Dialogs.html#File_Properties_Dialog";
    setProperty("HelpUrl", QString::fromLatin1(help));
    connect(buttonBox_, &QDialogButtonBox::helpRequested, this,
            [this] { WizardServices::instance()->showWidgetHelpTopic(this); });
    connect(pushButton_, &QPushButton::clicked, this, &AddFileDialog::onMoreClicked);

    filePathLineEdit_->setReadOnly(mode_ != SaveAs && mode_ != OpenEncoding);
    applyReadOnlyLook();

    typeButtons_ = new QButtonGroup(this);
    typeButtons_->addButton(syntaxTypeRadioButton_, Asn1);
    typeButtons_->addButton(encodingTypeRadioButton_, Encoding);
    typeButtons_->addButton(userTypeRadioButton_, User);
    if (fileType_ != Other && fileType_ != Generated) {
        if (QAbstractButton* button = typeButtons_->button(fileType_)) button->setChecked(true);
        if (mode_ == AddFile) typeGroupBox_->setEnabled(false);
    }
    typeGroupBox_->setVisible(mode_ == AddFile && fileType_ == Other);

    if (project_ == nullptr) project_ = WizardServices::instance()->activeProject();
    if (project_ != nullptr) {
        for (int rule : project_->availableEncodingRules()) {
            encodingRuleComboBox_->addItem(EncodingRules::name(rule), rule);
        }
        encodingRuleComboBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (project_->productType() == ProductNone || mode_ == SaveAs) userTypeRadioButton_->hide();
    }

    auto* encoding = qobject_cast<EncodingFile*>(document_);
    setFormatList(encoding != nullptr && encoding->rule() == RuleCsv);

    if (mode_ == AddFile) {
        addToProjectCheckBox_->setChecked(true);
    } else {
        addToProjectCheckBox_->setChecked(rememberedAnswerStore()->value(QStringLiteral("SaveAsAddToProject"), true).toBool());
    }

    fillCsvCombos();

    switch (mode_) {
    case AddFile:
        setWindowTitle(tr("Add File to Project"));
        addToProjectCheckBox_->hide();
        break;
    case SaveAs:
        setWindowTitle(tr("Save %1 as...").arg(document_ != nullptr ? document_->fileName() : QString()));
        acceptButton_ = QDialogButtonBox::Save;
        typeGroupBox_->hide();
        pduTypeComboBox_->setEnabled(false);
        break;
    case Properties:
        setWindowTitle(tr("Properties"));
        filePathLineEdit_->setReadOnly(true);
        applyReadOnlyLook();
        browsePushButton_->hide();
        typeGroupBox_->hide();
        addToProjectCheckBox_->hide();
        acceptButton_ = QDialogButtonBox::Ok;
        break;
    case OpenEncoding:
        setWindowTitle(tr("Open Encoding File"));
        typeGroupBox_->hide();
        addToProjectCheckBox_->hide();
        pduTypeComboBox_->setEnabled(false);
        break;
    }
    setModeGroupsVisible();
    if (acceptButton_ != QDialogButtonBox::Open) {
        buttonBox_->removeButton(buttonBox_->button(QDialogButtonBox::Open));
        buttonBox_->addButton(acceptButton_);
    }

    connect(browsePushButton_, &QPushButton::clicked, this, &AddFileDialog::openInputFiles);
    connect(encodingRuleComboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddFileDialog::onRuleChanged);
    connect(formatComboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddFileDialog::onFileFormatChanged);
    connect(typeButtons_, &QButtonGroup::idClicked, this, &AddFileDialog::onTypeChanged);
    connect(pduTypeComboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddFileDialog::onPduTypeChanged);

    buildFilterGroups();

    finishOptionWidgets();
    if (moreShown) onMoreClicked(true);

    if (fileType_ != Encoding) {
        pushButton_->hide();
        decodingGroupBox_->hide();
        encodingGroupBox_->hide();
        csvMoreSettingsGroupBox_->hide();
        if (moreShown) adjustDialogSize();
    }
}

void AddFileDialog::setModeGroupsVisible() {
    const bool encoding = fileType_ == Encoding;
    const bool saveAs = mode_ == SaveAs;
    pushButton_->setVisible(encoding);
    decodingGroupBox_->setVisible(encoding && moreShown && !saveAs);
    encodingGroupBox_->setVisible(encoding && moreShown && saveAs);
    auto* document = qobject_cast<EncodingFile*>(document_);
    const bool csv = encoding && (document != nullptr ? document->rule() == RuleCsv : encodingRule_ == RuleCsv);
    updateCsvLayout(csv, saveAs, moreShown && encoding);
}

void AddFileDialog::applyReadOnlyLook() {
    if (!filePathLineEdit_->isReadOnly()) return;
    QPalette palette = filePathLineEdit_->palette();
    const QWidget* parent = filePathLineEdit_->parentWidget();
    const QColor window = (parent != nullptr ? parent->palette() : palette).color(QPalette::Window);
    palette.setColor(QPalette::Active, QPalette::Base, window);
    palette.setColor(QPalette::Inactive, QPalette::Base, window);
    filePathLineEdit_->setPalette(palette);
    filePathLineEdit_->setFrame(false);
}

void AddFileDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        applyReadOnlyLook();
    }
}

void AddFileDialog::setPathText(const QString& text) {
    filePathLineEdit_->setText(text);
    if (filePathLineEdit_->isReadOnly()) filePathLineEdit_->setToolTip(text);
}

void AddFileDialog::setFormatList(bool csv) {
    const bool was = formatComboBox_->blockSignals(true);
    formatComboBox_->clear();
    if (csv) {
        formatComboBox_->addItem(tr("AUTO"), 0x20);
        formatComboBox_->addItem(tr("Text"), 0x22);
        formatComboBox_->addItem(tr("UTF-8"), 0x30);
    } else {
        formatComboBox_->addItem(tr("Binary"), 1);
        formatComboBox_->addItem(tr("Hex"), 3);
    }
    formatComboBox_->blockSignals(was);
}

void AddFileDialog::adjustDialogSize() { adjustSize(); }

void AddFileDialog::setPduTypes(const QStringList& names) {
    pduTypeComboBox_->clear();
    pduTypeComboBox_->addItem(QString(), 0);
    pduTypeComboBox_->addItems(names);
    auto* encoding = qobject_cast<EncodingFile*>(document_);
    if (encoding == nullptr) {
        pduTypeComboBox_->setCurrentIndex(0);
        return;
    }
    const int index = pduTypeComboBox_->findText(encoding->pduName());
    if (index >= 0) pduTypeComboBox_->setCurrentIndex(index);
    if (mode_ == SaveAs) pduTypeComboBox_->setEnabled(encoding->pduName().isEmpty());
    if (mode_ == OpenEncoding && encoding->pduName().isEmpty()) {
        const int notation = encodingRuleComboBox_->findText(EncodingRules::name(RuleValueNotation));
        if (notation >= 0) encodingRuleComboBox_->removeItem(notation);
        const QString entry = ruleFilter(Encoding, RuleValueNotation, ProductNone, false);
        for (QString& group : filterGroups_) {
            if (group.contains(entry)) {
                group.remove(entry);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Filters and the choice of files

void AddFileDialog::buildFilterGroups() {
    filterGroups_.clear();
    filterGroups_ << fileKindFilter(Asn1, ProductNone);
    if (project_ != nullptr) {
        QString encodings;
        for (int rule : project_->availableEncodingRules()) {
            encodings += ruleFilter(Encoding, rule, ProductNone, mode_ != SaveAs);
        }
        filterGroups_ << encodings;
    } else {
        filterGroups_ << fileKindFilter(Encoding, ProductNone);
    }
    filterGroups_ << fileKindFilter(Generated, ProductNone);
    filterGroups_ << fileKindFilter(User, project_ != nullptr ? project_->productType() : ProductNone);
    filterGroups_ << fileKindFilter(Other, ProductNone);
}

void AddFileDialog::buildFilter() {
    const ProductType product = project_ != nullptr ? project_->productType() : ProductNone;
    preselectedFilter_ = ruleFilter(FileKind(fileType_), fileType_ == Encoding ? encodingRule_ : -1, product,
                                    mode_ != SaveAs);
    QString result;
    for (int group = 0; group < filterGroups_.size(); ++group) {
        if (group == Generated || (group == User && product == ProductNone)) continue;
        if (fileType_ == Other) {
            if (group != Other) result += filterGroups_[group];
        } else if (group == Other || (group == Encoding && fileType_ == Encoding)) {
            result += filterGroups_[group];
        }
    }
    result.remove(preselectedFilter_);
    result.prepend(preselectedFilter_);
    if (result.endsWith(QLatin1String(";;"))) result.chop(2);
    if (preselectedFilter_.endsWith(QLatin1String(";;"))) preselectedFilter_.chop(2);
    filter_ = result;
}

void AddFileDialog::openInputFiles() {
    const bool firstCall = filter_.isEmpty();
    if (firstCall) buildFilter();
    QWidget* parent = MainWindowServices::instance() != nullptr ? MainWindowServices::instance()->window() : this;
    QStringList chosen;
    if (mode_ == SaveAs) {
        if (document_ == nullptr) return;
        auto* asn1 = qobject_cast<Asn1File*>(document_);
        const bool standard = asn1 != nullptr && asn1->isAsn1Std();
        const QFileInfo info = document_->filePath();
        const bool relative = document_->hasRelativePath();
        QString suggestion = relative || standard ? info.fileName() : info.filePath();
        const QString remembered = saveAsDirectories().value(project_);
        if (!remembered.isEmpty() && !relative && !standard) suggestion = remembered + "/" + info.fileName();
        // An encoding file named on the command line is always offered under its full path.
        const bool asPath = !(!existingWorkingDirectory(project_).isEmpty() || relative || standard) ||
                            commandLineEncodings().contains(QDir::cleanPath(QFileInfo(suggestion).absoluteFilePath()));
        const QString suffix = info.suffix().toLower();
        QString filter = filter_;
        if (fileType_ == User || fileType_ == Generated) {
            if (!suffix.isEmpty()) {
                filter.prepend(QStringLiteral("User File (*.%1);;").arg(suffix));
            } else {
                QString all = filterGroups_.value(Other);
                QString trimmed = all;
                if (trimmed.endsWith(QLatin1String(";;"))) trimmed.chop(2);
                filter.remove(trimmed);
                filter.prepend(all);
                if (filter.endsWith(QLatin1String(";;"))) filter.chop(2);
                filter.replace(QLatin1String(";;;;"), QLatin1String(";;"));
            }
        }
        QString bareName = info.fileName();
        if (fileType_ == Generated) {
            const QString base = info.baseName();
            const QString complete = info.completeSuffix();
            const QString dot = complete.isEmpty() ? QString() : QStringLiteral(".");
            bareName = QStringLiteral("%1-customized%2%3").arg(base, dot, complete);
            const QString folder = info.path() == QLatin1String(".") ? QString() : info.path();
            suggestion = QStringLiteral("%1%2%3-customized%4%5")
                             .arg(folder, folder.isEmpty() ? QString() : QStringLiteral("/"), base, dot, complete);
            if (!asPath) suggestion = bareName;
        }
        if (asPath && !suffix.isEmpty() &&
            (fileType_ == User || fileType_ == Generated || EncodingRules::indexFromFileName(suffix, -1) >= 0 ||
             extraFileExtensions().contains(suffix))) {
            suggestion.chop(suffix.size() + 1);
        }
        if (!asPath && fileType_ != Generated) suggestion = info.fileName();
        QString selected = preselectedFilter_;
        if (fileType_ == Encoding && selected.isEmpty()) {
            selected = ruleFilter(Encoding, encodingRule_, ProductNone, true);
        }
        const QString answer =
            getSaveFileName(parent, tr("Save As..."), filter, suggestion, &selected, QFileDialog::Options(), asPath);
        if (answer.isEmpty()) return;
        chosenFilter_ = selected;
        setSaveAsDirectory(project_, QFileInfo(answer).absolutePath());
        QString path = answer;
        if (path.endsWith(QLatin1String(".*"))) {
            path.chop(1);
            path += suffix;
        }
        chosen << path;
    } else {
        QString selected = firstCall ? preselectedFilter_ : QString();
        chosen = getOpenFileNames(parent, tr("Add File..."), filter_, fileDialogDirectory(project_),
                                  firstCall ? &selected : nullptr);
        if (firstCall) chosenFilter_ = selected;
        if (!chosen.isEmpty() && project_ != nullptr) {
            lastAddFileDirectories()[project_] = QFileInfo(chosen.first()).absolutePath();
        }
        if (mode_ == AddFile && project_ != nullptr) {
            for (int i = chosen.size() - 1; i >= 0; --i) {
                if (project_->findDocument(chosen[i], false, false) != nullptr) {
                    postError(tr("File '%1' is already in the project.").arg(chosen[i]), project_);
                    chosen.removeAt(i);
                }
            }
        }
        if (chosen.isEmpty()) return;
    }
    fileNames_ = chosen;
    setPathText(chosen.join(QLatin1Char(' ')));

    // Kind and rule of the first file.
    const QString first = chosen.first();
    const QString suffix = QFileInfo(first).suffix().toLower();
    const ProductType product = project_ != nullptr ? project_->productType() : ProductNone;
    const bool typeOpen = mode_ == AddFile && typeGroupBox_->isEnabled();
    // ".asn1" is the other spelling of an ASN.1 file's extension, taken by modules and value
    // notation alike: such a file is an ASN.1 file when it holds a module header, and else
    // value notation.
    const bool asn1Suffix = fileKindExtensions(Asn1, product).contains(suffix) || suffix == QLatin1String("asn1");
    if (typeOpen && (fileKindExtensions(Asn1, product).contains(suffix) ||
                     (suffix == QLatin1String("asn1") && holdsModuleHeader(first)))) {
        fileType_ = Asn1;
    } else if (typeOpen &&
               ((product != ProductNone && fileKindExtensions(User, product).contains(suffix)) ||
                (!chosenFilter_.isEmpty() && fileKindFilter(User, product).startsWith(chosenFilter_)))) {
        fileType_ = User;
    } else {
        int rule = EncodingRules::indexFromFileName(first, -1);
        // An ASN.1 file chosen as an encoding holds value notation, whichever spelling its
        // extension has.
        if (rule < 0 && asn1Suffix) rule = RuleValueNotation;
        if (rule < 0) {
            static const char* const extras[] = {"asn", "bin", "dat", "hex"};
            for (const char* extra : extras) {
                if (first.endsWith(QLatin1String(extra), Qt::CaseInsensitive)) {
                    rule = qstrcmp(extra, "asn") == 0 ? int(RuleValueNotation)
                                                      : EncodingRules::indexFromPrefix(chosenFilter_);
                    break;
                }
            }
        }
        if (rule < 0 && !chosenFilter_.isEmpty()) rule = EncodingRules::indexFromPrefix(chosenFilter_);
        if (rule < 0 && project_ != nullptr) rule = project_->defaultEncodingRule();
        if (rule >= 0) selectByData(encodingRuleComboBox_, rule);
        encodingRule_ = encodingRuleComboBox_->currentIndex() >= 0
                            ? encodingRuleComboBox_->currentData().toInt()
                            : rule;
        if (typeOpen || (mode_ == SaveAs && fileType_ == Encoding)) fileType_ = Encoding;
    }
    if (QAbstractButton* button = typeButtons_->button(fileType_)) button->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Running and closing

int AddFileDialog::exec() {
    const int presetType = fileType_;
    if (mode_ != Properties) {
        openInputFiles();
        if (fileNames_.isEmpty()) return Rejected;
    }
    if (mode_ == AddFile && (presetType == Asn1 || presetType == Generated || presetType == User)) {
        done(Accepted);
        return Accepted;
    }
    if (mode_ == SaveAs && qobject_cast<EncodingFile*>(document_) != nullptr) presetRestoreInvalidEncodings();
    if (mode_ == AddFile && fileType_ == Encoding && isBerFamily(encodingRule_)) probeCdrFraming();
    const int found = fileType_;
    fileType_ = presetType;
    onTypeChanged(found);
    if ((fileType_ == User || fileType_ == Generated) && presetType != Other) return Accepted;
    return QDialog::exec();
}

void AddFileDialog::done(int _r) {
    onTypeChanged(fileType_);
    if (mode_ == SaveAs) fileNames_ = QStringList{filePathLineEdit_->text()};
    format_ = fileType_ == Encoding ? formatComboBox_->currentData().toInt() : 2;
    if (fileType_ == Encoding && !hasFormatChoice(encodingRule_)) {
        // A rule without a format choice: its own content flags, not the hidden combo's.
        format_ = isXmlEncodingRule(encodingRule_) ? 8 : encodingRule_ == RuleValueNotation ? 4 : format_;
    }
    pduName_ = pduTypeComboBox_->currentText();
    addToProject_ = addToProjectCheckBox_->isChecked();
    if (mode_ != AddFile) rememberedAnswerStore()->setValue(QStringLiteral("SaveAsAddToProject"), addToProject_);
    if (project_ != nullptr) {
        if (mode_ == SaveAs && addToProject_ && !fileNames_.isEmpty() &&
            project_->findDocument(fileNames_.first(), false, false) != nullptr) {
            postError(tr("File '%1' is already in the project").arg(fileNames_.first()), project_);
            fileNames_.clear();
        }
        if (fileType_ == Encoding) {
            collectOptions();
            if (document_ != nullptr && _r != 0) applyToDocument();
        }
    }
    QDialog::done(_r);
}

void AddFileDialog::onTypeChanged(int type) {
    const bool changed = type != fileType_;
    fileType_ = type;
    const bool encoding = type == Encoding;
    pduTypeLabel_->setVisible(encoding);
    pduTypeComboBox_->setVisible(encoding);
    formatLabel_->setVisible(encoding);
    formatComboBox_->setVisible(encoding);
    if (encoding) {
        onRuleChanged(encodingRuleComboBox_->currentIndex());
        onPduTypeChanged(pduTypeComboBox_->currentIndex());
    } else if (QPushButton* accept = buttonBox_->button(acceptButton_)) {
        // Nothing but an encoding needs a PDU type.
        accept->setEnabled(true);
    }
    encodingRuleLabel_->setVisible(encoding);
    encodingRuleComboBox_->setVisible(encoding);
    if (!changed) return;
    setModeGroupsVisible();
    if (!encoding) csvMoreSettingsGroupBox_->hide();
    if (!encoding || encodingRule_ == RuleCsv) adjustDialogSize();
}

void AddFileDialog::onRuleChanged(int index) {
    const bool wasCsv = encodingRule_ == RuleCsv;
    if (index >= 0) encodingRule_ = encodingRuleComboBox_->itemData(index).toInt();
    const bool csv = encodingRule_ == RuleCsv;
    const bool choice = hasFormatChoice(encodingRule_) && fileType_ == Encoding;
    formatLabel_->setVisible(choice);
    formatComboBox_->setVisible(choice);
    if (choice) {
        const QString needed = csv ? tr("AUTO") : tr("Binary");
        if (formatComboBox_->itemText(0) != needed) {
            const bool was = formatComboBox_->blockSignals(true);
            setFormatList(csv);
            formatComboBox_->blockSignals(was);
            formatComboBox_->setCurrentIndex(-1);
        }
        const int wanted = csv ? csvFormatIndex_ : binaryFormatIndex_;
        if (formatComboBox_->currentIndex() != wanted) formatComboBox_->setCurrentIndex(wanted);
    }
    auto* encoding = qobject_cast<EncodingFile*>(document_);
    if (mode_ == SaveAs) {
        if (encoding != nullptr) updateOptionWidgets(encoding->rule(), encodingRule_);
    } else {
        updateOptionWidgets(encodingRule_, -1);
    }
    if (wasCsv || csv) adjustDialogSize();
}

void AddFileDialog::onFileFormatChanged(int index) {
    if (index == -1) return;
    (encodingRule_ == RuleCsv ? csvFormatIndex_ : binaryFormatIndex_) = index;
}

void AddFileDialog::onPduTypeChanged(int index) {
    QPushButton* accept = buttonBox_->button(acceptButton_);
    if (accept == nullptr) return;
    accept->setEnabled(!requirePdu_ || (index != -1 && !pduTypeComboBox_->itemText(index).isEmpty()));
}

// ---------------------------------------------------------------------------------------------
// The options panel

void AddFileDialog::updateCsvLayout(bool csv, bool saveAs, bool more) {
    const bool shown = csv && more;
    if (saveAs && more && !encodingGroupBox_->isVisible()) encodingGroupBox_->setVisible(true);
    paddingOptionsGroupBox_->setVisible(saveAs && !shown);
    skipPaddingBytesCheckBox_->setVisible(!saveAs && !shown);
    paddingByteComboBox_->setVisible(!saveAs && !shown);
    for (QWidget* widget : {static_cast<QWidget*>(csvMaxSofCompsLabel_), static_cast<QWidget*>(csvMaxSofCompsSpinBox_),
                            static_cast<QWidget*>(csvMinLevelLabel_), static_cast<QWidget*>(csvMinLevelSpinBox_),
                            static_cast<QWidget*>(csvMaxLevelLabel_), static_cast<QWidget*>(csvMaxLevelSpinBox_)}) {
        widget->setVisible(saveAs && shown);
    }
    if (csv) adjustDialogSize();
    csvMoreSettingsGroupBox_->setVisible(shown);
}

void AddFileDialog::updateOptionWidgets(int decodeRule, int encodeRule) {
    const bool csv = encodeRule == RuleCsv || (encodeRule == -1 && decodeRule == RuleCsv);
    updateCsvLayout(csv, mode_ == SaveAs, moreShown);
    decodingOffsetFrame_->setLineModeEnabled(decodeRule == RuleXer || decodeRule == RuleExer ||
                                             decodeRule == RuleCsv || decodeRule == RuleValueNotation);
    recordOffsetLabel_->setEnabled(isBinaryEncodingRule(decodeRule));
    recordOffsetSpinBox_->setEnabled(isBinaryEncodingRule(decodeRule));
    if (!csv) {
        skipPaddingBytesCheckBox_->setEnabled(isBerFamily(decodeRule));
        paddingByteComboBox_->setEnabled(skipPaddingBytesCheckBox_->isChecked() && isBerFamily(decodeRule));
        skipInvalidEncodingsCheckBox_->setEnabled(!isPer(decodeRule) && decodeRule != RuleOer &&
                                                  decodeRule != RuleCoer);
    }
    encodingOffsetFrame_->setLineModeEnabled(encodeRule == RuleXer || encodeRule == RuleExer ||
                                             encodeRule == RuleCsv || encodeRule == RuleValueNotation);
    if (!csv) {
        restoreInvalidEncodingsCheckBox_->setEnabled(decodeRule == encodeRule && restoresInvalid(decodeRule));
        paddingOptionsGroupBox_->setEnabled(isBerFamily(encodeRule));
    }
}

void AddFileDialog::onMoreClicked(bool _clicked) {
    Q_UNUSED(_clicked);
    const bool open = pushButton_->text() == QLatin1String("More >>");
    QGroupBox* group = mode_ == SaveAs ? encodingGroupBox_ : decodingGroupBox_;
    if (group->isVisibleTo(this) != open) {
        group->setVisible(open);
        updateCsvLayout(encodingRule_ == RuleCsv, mode_ == SaveAs, open);
    }
    moreShown = open;
    if (!open || encodingRule_ != RuleCsv) adjustDialogSize();
    pushButton_->setText(open ? QStringLiteral("Less <<") : QStringLiteral("More >>"));
}

void AddFileDialog::onSkipPaddingBytesCheckBoxStateChanged(int _state) {
    paddingByteComboBox_->setEnabled(_state == Qt::Checked);
}

void AddFileDialog::onCsvMinLevelValueChanged(int value) { csvMaxLevelSpinBox_->setMinimum(qMax(0, value)); }

void AddFileDialog::loadCsvOptions(const EncodingOptions& options) {
    const uint32_t flags = options.csvFlags;
    selectByData(csvRecordComboBox_, int(flags & 0x3));
    selectByData(csvHeaderComboBox_, int(flags & 0x1C));
    selectByData(csvBooleanComboBox_, int(flags & 0x60));
    selectByData(csvEnumComboBox_, int(flags & 0x80));
    selectByData(csvOctStrComboBox_, int(flags & 0x700));
    selectByData(csvGenTimeComboBox_, int(flags & 0x30000));
    csvSpacesCheckBox_->setChecked((flags & 0x40000) != 0);
    csvPduNameCheckBox_->setChecked((flags & 0x80000) != 0);
    csvAutoDecCheckBox_->setChecked((flags & 0x8000) != 0);
    selectByData(csvColumnSepComboBox_, int(uchar(options.columnSep)));
    selectByData(csvHeaderSepComboBox_, int(uchar(options.headerSep)));
    csvMaxSofCompsSpinBox_->setValue(options.maxSofComps);
    csvMinLevelSpinBox_->setValue(options.minLevel);
    csvMaxLevelSpinBox_->setValue(options.maxLevel);
}

void AddFileDialog::readCsvOptions(EncodingOptions& options) const {
    uint32_t flags = 0;
    for (QComboBox* combo : {csvRecordComboBox_, csvHeaderComboBox_, csvBooleanComboBox_, csvEnumComboBox_,
                             csvOctStrComboBox_, csvGenTimeComboBox_}) {
        flags |= uint32_t(combo->currentData().toInt());
    }
    if (csvSpacesCheckBox_->isChecked()) flags |= 0x40000;
    if (csvPduNameCheckBox_->isChecked()) flags |= 0x80000;
    if (csvAutoDecCheckBox_->isChecked()) flags |= 0x8000;
    options.csvFlags = flags;
    options.columnSep = csvColumnSepComboBox_->currentIndex() >= 0 ? char(csvColumnSepComboBox_->currentData().toInt())
                                                                    : ',';
    options.headerSep = csvHeaderSepComboBox_->currentIndex() >= 0 ? char(csvHeaderSepComboBox_->currentData().toInt())
                                                                    : '_';
    options.maxSofComps = csvMaxSofCompsSpinBox_->value();
    options.minLevel = csvMinLevelSpinBox_->value();
    options.maxLevel = csvMaxLevelSpinBox_->value() == options.minLevel ? 0 : csvMaxLevelSpinBox_->value();
}

void AddFileDialog::loadDecodeOptions(const EncodingDecodeOptions& options) {
    if (options.offsetMode == 2) decodingOffsetFrame_->setLineModeEnabled(true);
    decodingOffsetFrame_->setValue(options.offset, options.offsetMode);
    recordOffsetSpinBox_->setValue(int(qMin<uint32_t>(options.recordOffset, 2147483647u)));
    maxNumberOfMessagesToDecodeSpinBox_->setValue(int(qMin<uint32_t>(options.numberOfRecordToDecode, 2147483647u)));
    skipPaddingBytesCheckBox_->setChecked(options.skipPaddingBytes);
    if (options.paddingValue < 0) {
        paddingByteComboBox_->setCurrentIndex(0);
    } else {
        paddingByteComboBox_->setEditText(paddingText(options.paddingValue));
    }
    skipInvalidEncodingsCheckBox_->setChecked(options.skipInvalidEncodings);
    loadCsvOptions(options);
}

EncodingDecodeOptions AddFileDialog::readDecodeOptions() const {
    EncodingDecodeOptions options;
    uint32_t offset = options.offset;
    int mode = options.offsetMode;
    decodingOffsetFrame_->value(offset, mode);
    options.offset = offset;
    options.offsetMode = mode;
    options.recordOffset = recordOffsetSpinBox_->isEnabled() ? uint32_t(recordOffsetSpinBox_->value()) : 0;
    options.numberOfRecordToDecode = uint32_t(maxNumberOfMessagesToDecodeSpinBox_->value());
    options.skipPaddingBytes = skipPaddingBytesCheckBox_->isEnabled() && skipPaddingBytesCheckBox_->isChecked();
    const QString padding = paddingByteComboBox_->currentText();
    if (padding == QLatin1String("AUTO")) {
        options.paddingValue = -1;
    } else {
        bool ok = false;
        const int value = padding.toInt(&ok, 16);
        if (ok && value >= 0 && value <= 0xFF) options.paddingValue = int16_t(value);
    }
    options.skipInvalidEncodings = skipInvalidEncodingsCheckBox_->isChecked();
    readCsvOptions(options);
    return options;
}

void AddFileDialog::loadSaveOptions(const EncodingSaveOptions& options) {
    saveOptions_ = options;
    EncodingSaveOptions shown = options;
    if ((shown.csvFlags & 0x3) == 0) shown.csvFlags |= 1;
    if ((shown.csvFlags & 0x1C) == 0) shown.csvFlags |= 0x10;
    loadCsvOptions(shown);
    encodingOffsetFrame_->setValue(0, 0);
    restoreInvalidEncodingsCheckBox_->setChecked(options.restoreInvalidEncodings);
    const int padding = options.paddingValue != -1 ? options.paddingValue : options.detectedPaddingValue;
    if (options.paddingMode == 2) {
        fixedNumOfPaddingBytesRadioButton_->setChecked(true);
        numOfPaddingBytesSpinBox_->setValue(options.paddingByteCount);
        if (padding >= 0) paddingByteLineEdit_->setText(paddingText(padding));
    } else if (options.paddingMode == 3) {
        fixedSizeBlocksRadioButton_->setChecked(true);
        blockSizeSpinBox_->setValue(options.blockSize != 0 ? options.blockSize : options.derivedBlockSize);
        if (padding >= 0) paddingByteLineEdit_->setText(paddingText(padding));
    } else {
        noPaddingsRadioButton_->setChecked(true);
    }
}

void AddFileDialog::presetRestoreInvalidEncodings() {
    auto* encoding = qobject_cast<EncodingFile*>(document_);
    if (encoding == nullptr) return;
    const bool restore = encodingRule_ == encoding->rule() && restoresInvalid(encodingRule_);
    saveOptions_.restoreInvalidEncodings = restore;
    restoreInvalidEncodingsCheckBox_->setChecked(restore);
    if (encodingRule_ == RuleCsv && moreShown) {
        encodingGroupBox_->hide();
        adjustDialogSize();
    }
}

void AddFileDialog::probeCdrFraming() {
    if (fileNames_.isEmpty()) return;
    const QString path = fileNames_.first();
    QMimeDatabase mimes;
    const bool text = mimes.mimeTypeForFile(path, QMimeDatabase::MatchContent).inherits(QStringLiteral("text/plain"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray data = file.readAll();
    if (text) data = QByteArray::fromHex(data);
    // The temporary document of the probe: a BER file of the content flags found.
    const int flags = text ? 3 : 1;
    int fileHeader = 0;
    const int recordHeader = cdrRecordHeaderLength(data, &fileHeader);
    if (recordHeader <= 0) return;
    recordOffsetSpinBox_->setValue(recordHeader);
    if (fileHeader > 0) {
        decodingOffsetFrame_->setValue(uint32_t(fileHeader), 1);
        skipPaddingBytesCheckBox_->setChecked(false);
    }
    if (text) {
        const int index = formatComboBox_->findData(flags);
        if (index >= 0) {
            formatComboBox_->setCurrentIndex(index);
            binaryFormatIndex_ = index;
        }
    }
}

void AddFileDialog::collectOptions() {
    saveOptions_.setDefaults();
    if (mode_ == SaveAs) {
        const QString target = fileNames_.value(0);
        if (encodingOffsetFrame_->text() == QLatin1String("EOF") && !target.isEmpty()) {
            const QFileInfo info(target);
            saveOptions_.offset = info.exists() ? uint32_t(qMin<qint64>(info.size(), 0xFFFFFFFFll)) : 0;
            saveOptions_.offsetMode = 0;
        } else {
            uint32_t offset = saveOptions_.offset;
            int mode = saveOptions_.offsetMode;
            encodingOffsetFrame_->value(offset, mode);
            saveOptions_.offset = offset;
            saveOptions_.offsetMode = mode;
        }
        saveOptions_.restoreInvalidEncodings =
            restoreInvalidEncodingsCheckBox_->isEnabled() && restoreInvalidEncodingsCheckBox_->isChecked();
        if (isBerFamily(encodingRule_) && !noPaddingsRadioButton_->isChecked() &&
            (fixedNumOfPaddingBytesRadioButton_->isChecked() || fixedSizeBlocksRadioButton_->isChecked())) {
            bool ok = false;
            const int value = paddingByteLineEdit_->text().toInt(&ok, 16);
            saveOptions_.paddingValue = int16_t(ok ? value : 0);
            if (fixedNumOfPaddingBytesRadioButton_->isChecked()) {
                saveOptions_.paddingMode = 2;
                saveOptions_.paddingByteCount = numOfPaddingBytesSpinBox_->value();
            } else {
                saveOptions_.paddingMode = 3;
                saveOptions_.blockSize = blockSizeSpinBox_->value();
            }
        } else {
            saveOptions_.paddingMode = 1;
            saveOptions_.paddingValue = -1;
            saveOptions_.paddingByteCount = 0;
            saveOptions_.blockSize = 0;
        }
        saveOptions_.derivePadding = false;
        if (encodingRule_ == RuleCsv) readCsvOptions(saveOptions_);
    } else {
        decodeOptions_.setDefaults();
        const EncodingFile* owner = decodeOptions_.owner;
        decodeOptions_ = readDecodeOptions();
        decodeOptions_.owner = const_cast<EncodingFile*>(owner);
    }
}

void AddFileDialog::applyToDocument() {
    auto* encoding = qobject_cast<EncodingFile*>(document_);
    if (encoding == nullptr) return;
    if (mode_ == SaveAs) {
        EncodingDecodeOptions options = encoding->encodingFileOptions();
        if (options.recordOffset == 0) {
            options.offset = saveOptions_.offset;
            options.offsetMode = saveOptions_.offsetMode;
        } else if (saveOptions_.offset != 0) {
            options.recordOffset = 0;
        }
        if (!isBerFamily(encodingRule_)) {
            options.skipPaddingBytes = false;
            options.clearPaddingRuns();
        } else if (saveOptions_.paddingMode != 1) {
            options.skipPaddingBytes = true;
            options.paddingValue = saveOptions_.paddingValue;
        }
        if (!isPer(encodingRule_) &&
            !(!saveOptions_.restoreInvalidEncodings && restoreInvalidEncodingsCheckBox_->isEnabled())) {
            options.skipInvalidEncodings = true;
        }
        options.owner = nullptr;
        decodeOptions_ = options;
        return;
    }
    const bool changed = EncodingDecodeOptions::differsForDecoding(decodeOptions_, encoding->encodingFileOptions());
    if (changed) {
        encoding->setEncodingFileOptions(decodeOptions_);
        // The project of encodings named on the command line is the program's own: it is not
        // marked for saving.
        if (project_ != nullptr && commandLineEncodings().isEmpty()) project_->setModified(true, false);
    }
    if (hasFormatChoice(encoding->rule()) && encoding->contentFlags() != format_) {
        encoding->setContentFlags(format_);
        if (project_ != nullptr) project_->setModified(true, false);
    }
    if (encoding->pduName() != pduName_) {
        encoding->setPduName(pduName_);
        if (project_ != nullptr) project_->setModified(true, false);
    }
    if (encodingRule_ >= 0 && encoding->rule() != encodingRule_) {
        encoding->setRule(encodingRule_);
        if (isXmlEncodingRule(encodingRule_)) encoding->setContentFlags(encoding->contentFlags() | 8);
        if (encodingRule_ == RuleValueNotation) encoding->setContentFlags(encoding->contentFlags() | 4);
        if (encodingRule_ == RuleCsv) encoding->setContentFlags(encoding->contentFlags() | 0x20);
        if (project_ != nullptr) project_->setModified(true, false);
    }
    if (changed && project_ != nullptr && project_->isModified()) {
        WizardServices::instance()->setValueEditorReloadPending(encoding->filePath().absoluteFilePath(), project_);
    }
}

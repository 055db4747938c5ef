#include "ide/wizards/add_encoding_file_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_probes.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/wizard_services.h"

namespace {

const char* const valueEditorText = "Value Editor";
const char* const hexEditorText = "Hex Editor";
const char* const textEditorText = "Text Editor";

// The kinds of PDU types whose values the bridge builds from plain text.
bool isPlainTextKind(int kind) { return kind == 3 || kind == 25 || kind == 30 || kind == 38 || kind == 40; }

void showStatus(const QString& text) {
    if (MainWindowServices* window = MainWindowServices::instance()) window->showStatusMessage(text, 5000);
}

}  // namespace

AddEncodingFileDialog::AddEncodingFileDialog(Asn1Project* project, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), project_(project) {
    buildForm();
    setProperty("HelpUrl", QStringLiteral("Dialogs.html#New_Encoding_Dialog"));
    connect(buttonBox_, &QDialogButtonBox::helpRequested, this,
            [this] { WizardServices::instance()->showWidgetHelpTopic(this); });

    if (project_ != nullptr) {
        for (int rule : project_->availableEncodingRules()) encodingRuleComboBox_->addItem(EncodingRules::name(rule), rule);
    }
    updatePrompts();

    pduNameComboBox_->addItem(QString());
    if (project_ != nullptr && !project_->isCompiled()) WizardServices::instance()->compileProject(project_);
    if (project_ != nullptr && project_->isCompiled()) {
        for (const QString& name : project_->runtimeSession().pduNames()) {
            pduNameComboBox_->addItem(name);
            pduNameComboBox_->setItemData(pduNameComboBox_->count() - 1, name, Qt::ToolTipRole);
        }
    }
    if (pduNameComboBox_->count() == 1) {
        openInComboBox_->removeItem(openInComboBox_->findText(tr(valueEditorText)));
        checkPushButton_->setEnabled(false);
    } else {
        pduNameComboBox_->setCurrentIndex(1);
    }

    openInComboBox_->setMinimumWidth(openInComboBox_->fontMetrics().horizontalAdvance(tr(textEditorText)) + 50);
    connect(checkPushButton_, &QPushButton::clicked, this, &AddEncodingFileDialog::onCheck);
    connect(pduNameComboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddEncodingFileDialog::onPduNameComboBoxIndexChanged);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &AddEncodingFileDialog::onCreate);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(initialValueRadioButton_, &QRadioButton::toggled, this, &AddEncodingFileDialog::onRadioButtonToggled);
    connect(fromClipBoardRadioButton_, &QRadioButton::toggled, this, &AddEncodingFileDialog::onRadioButtonToggled);
    connect(clipboardContentsLineEdit_, &QLineEdit::textChanged, this,
            &AddEncodingFileDialog::onClipboardContentsLineEditTextChanged);
    connect(encodingRuleComboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddEncodingFileDialog::onEncodingRuleComboBoxIndexChanged);
    createButton()->setText(tr("Create"));
    initialValueRadioButton_->setChecked(true);
    clipboardContentsLineEdit_->setEnabled(false);
    onEncodingRuleComboBoxIndexChanged();
    fromClipBoardRadioButton_->setFocusProxy(clipboardContentsLineEdit_);
    updateButtons();
}

void AddEncodingFileDialog::buildForm() {
    setObjectName(QStringLiteral("AddEncodingFileDialogClass"));
    setWindowTitle(tr("New Encoding"));
    resize(463, 290);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));

    auto* properties = new QGroupBox(tr("Properties"), this);
    properties->setObjectName(QStringLiteral("propertiesGroupBox"));
    auto* propertiesGrid = new QGridLayout(properties);
    propertiesGrid->setObjectName(QStringLiteral("gridLayout_2"));
    auto* pduLabel = new QLabel(tr("PDU type:"), properties);
    pduLabel->setObjectName(QStringLiteral("label"));
    pduNameComboBox_ = new QComboBox(properties);
    pduNameComboBox_->setObjectName(QStringLiteral("pduNameComboBox"));
    auto* ruleLabel = new QLabel(tr("Encoding rules:"), properties);
    ruleLabel->setObjectName(QStringLiteral("label_3"));
    encodingRuleComboBox_ = new QComboBox(properties);
    encodingRuleComboBox_->setObjectName(QStringLiteral("encodingRuleComboBox"));
    propertiesGrid->addWidget(pduLabel, 0, 0);
    propertiesGrid->addWidget(pduNameComboBox_, 0, 2);
    propertiesGrid->addWidget(ruleLabel, 1, 0);
    propertiesGrid->addWidget(encodingRuleComboBox_, 1, 2);
    propertiesGrid->setColumnStretch(2, 1);
    grid->addWidget(properties, 0, 0, 1, 3);

    auto* createFrom = new QGroupBox(tr("Initial value"), this);
    createFrom->setObjectName(QStringLiteral("createFromGroupBox"));
    auto* createGrid = new QGridLayout(createFrom);
    createGrid->setObjectName(QStringLiteral("gridLayout"));
    initialValueRadioButton_ = new QRadioButton(tr("Empty value of selected PDU type"), createFrom);
    initialValueRadioButton_->setObjectName(QStringLiteral("initialValueRadioButton"));
    fromClipBoardRadioButton_ = new QRadioButton(tr("Construct"), createFrom);
    fromClipBoardRadioButton_->setObjectName(QStringLiteral("fromClipBoardRadioButton"));
    clipboardContentsLineEdit_ = new QLineEdit(createFrom);
    clipboardContentsLineEdit_->setObjectName(QStringLiteral("clipboardContentsLineEdit"));
    checkPushButton_ = new QPushButton(tr("Check"), createFrom);
    checkPushButton_->setObjectName(QStringLiteral("checkPushButton"));
    checkPushButton_->setToolTip(tr("Decode to validate the input string"));
    createGrid->addWidget(initialValueRadioButton_, 0, 0, 1, 2);
    createGrid->addWidget(fromClipBoardRadioButton_, 1, 0, 1, 2);
    createGrid->addWidget(clipboardContentsLineEdit_, 2, 0);
    createGrid->addWidget(checkPushButton_, 2, 1);
    grid->addWidget(createFrom, 1, 0, 1, 3);

    auto* openInLabel = new QLabel(tr("Open in:"), this);
    openInLabel->setObjectName(QStringLiteral("openInLabel"));
    openInComboBox_ = new QComboBox(this);
    openInComboBox_->setObjectName(QStringLiteral("openInComboBox"));
    openInComboBox_->addItem(tr(valueEditorText));
    openInComboBox_->addItem(tr(hexEditorText));
    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(openInLabel, 2, 0);
    grid->addWidget(openInComboBox_, 2, 1);
    grid->addWidget(buttonBox_, 2, 2);
    grid->setColumnStretch(2, 1);
}

QPushButton* AddEncodingFileDialog::createButton() const { return buttonBox_->button(QDialogButtonBox::Ok); }

int AddEncodingFileDialog::currentRule() const { return EncodingRules::indexFromName(encodingRuleComboBox_->currentText()); }

QString AddEncodingFileDialog::currentPdu() const { return pduNameComboBox_->currentText(); }

QString AddEncodingFileDialog::borderStyle(int state) {
    switch (state) {
    case 0:
        return QStringLiteral("QLineEdit#clipboardContentsLineEdit {}");
    case 1:
        return QStringLiteral("QLineEdit#clipboardContentsLineEdit { \tborder: 2px solid lightgreen; \tborder-radius: 5px; \t}");
    case 2:
        return QStringLiteral("QLineEdit#clipboardContentsLineEdit { \tborder: 2px solid red; \tborder-radius: 5px; \t}");
    default:
        return QString();
    }
}

void AddEncodingFileDialog::setCheckState(int state, bool store) {
    const QString style = borderStyle(state);
    if (!style.isNull()) clipboardContentsLineEdit_->setStyleSheet(style);
    if (store) checkState_ = state;
}

void AddEncodingFileDialog::updateButtons() {
    const bool construct = fromClipBoardRadioButton_->isChecked();
    const bool hasText = !clipboardContentsLineEdit_->text().isEmpty();
    if (pduNameComboBox_->currentIndex() <= 0) {
        checkPushButton_->setEnabled(false);
        createButton()->setEnabled(construct && hasText);
    } else if (construct) {
        checkPushButton_->setEnabled(hasText);
        createButton()->setEnabled(hasText);
    } else {
        checkPushButton_->setEnabled(false);
        createButton()->setEnabled(true);
    }
}

void AddEncodingFileDialog::updatePrompts() {
    const QString name = encodingRuleComboBox_->currentText();
    if (name.isEmpty()) return;
    const int rule = EncodingRules::indexFromName(name);
    QString radio, placeholder, tip;
    if (isBinaryEncodingRule(rule)) {
        radio = tr("Construct from %1 encoding:").arg(name);
        placeholder = tr("Enter %1 encoded data in hex here").arg(name);
        tip = tr("Enter %1 encoding in hex for the selected PDU").arg(name);
    } else if (isXmlEncodingRule(rule)) {
        radio = tr("Construct from %1 encoding:").arg(name);
        placeholder = tr("Enter %1 encoded data here").arg(name);
        tip = tr("Enter %1 encoding for the selected PDU").arg(name);
    } else if (rule == RuleCsv) {
        radio = tr("Construct from CSV:");
        placeholder = tr("Enter CSV here");
        tip = tr("Enter CSV for the selected PDU");
    } else {
        radio = tr("Construct from ASN.1 value notation:");
        placeholder = tr("Enter ASN.1 value notation here");
        tip = tr("Enter ASN.1 value notation for the selected PDU");
    }
    fromClipBoardRadioButton_->setText(radio);
    clipboardContentsLineEdit_->setPlaceholderText(placeholder);
    clipboardContentsLineEdit_->setToolTip(tip);
}

void AddEncodingFileDialog::onClipboardContentsLineEditTextChanged() {
    setCheckState(0, true);
    updateButtons();
}

void AddEncodingFileDialog::onRadioButtonToggled(bool checked) {
    if (!checked) return;
    const bool construct = sender() == fromClipBoardRadioButton_;
    clipboardContentsLineEdit_->setEnabled(construct);
    setCheckState(construct ? checkState_ : 0, false);
    updateButtons();
}

void AddEncodingFileDialog::onPduNameComboBoxIndexChanged() {
    const QString value = tr(valueEditorText);
    if (pduNameComboBox_->currentIndex() <= 0) {
        if (openInComboBox_->itemText(0) == value) openInComboBox_->removeItem(0);
    } else if (openInComboBox_->findText(value) < 0) {
        openInComboBox_->insertItem(0, value);
    }
    setCheckState(0, true);
    updateButtons();
}

void AddEncodingFileDialog::onEncodingRuleComboBoxIndexChanged() {
    const int rule = currentRule();
    const QString editor = isBinaryEncodingRule(rule) ? tr(hexEditorText) : tr(textEditorText);
    setCheckState(0, true);
    updatePrompts();
    const int index = pduNameComboBox_->currentIndex() <= 0 ? 0 : 1;
    if (index < openInComboBox_->count() && openInComboBox_->itemText(index) != editor) {
        const bool current = openInComboBox_->currentIndex() == index;
        openInComboBox_->setItemText(index, editor);
        if (current) openInComboBox_->setCurrentIndex(0);
    }
}

int AddEncodingFileDialog::hexDigitsState(const QByteArray& bytes) {
    if (bytes.isEmpty()) return 1;
    int digits = 0;
    for (char c : bytes) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            return 2;
        }
    }
    return digits == 0 || digits % 2 != 0 ? 1 : 0;
}

QByteArray AddEncodingFileDialog::hexDigitsOnly(const QByteArray& bytes) {
    QByteArray out;
    for (char c : bytes) {
        if (std::isxdigit(static_cast<unsigned char>(c))) out.append(c);
    }
    return out;
}

QByteArray AddEncodingFileDialog::inputData() const {
    const QString text = clipboardContentsLineEdit_->text();
    const QString pdu = currentPdu();
    if (!pdu.isEmpty() && currentRule() == RuleValueNotation &&
        isPlainTextKind(WizardServices::instance()->pduKind(project_, pdu))) {
        return WizardServices::instance()->valueNotationFromText(project_, pdu, text);
    }
    return text.toUtf8();
}

void AddEncodingFileDialog::onCheck() {
    const QString pdu = currentPdu();
    const int rule = currentRule();
    QByteArray data = inputData();
    bool ok = !data.isEmpty() && !(isBinaryEncodingRule(rule) && hexDigitsState(data) != 0);
    if (ok) {
        if (isBinaryEncodingRule(rule)) data = QByteArray::fromHex(hexDigitsOnly(data));
        EncodingFile check(project_, QStringLiteral("%1.%2").arg(pdu, encodingRuleComboBox_->currentText()), 0, rule,
                           pdu, data, EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        QList<Asn1Encoding*> values;
        QByteArray rest;
        ok = check.checkValues(values, rest) && !values.isEmpty();
        // Every message must decode; bytes left over are not a value of the type.
        for (Asn1Encoding* record : values) ok = ok && record->rootNode() != nullptr;
        ok = ok && rest.trimmed().isEmpty();
        EncodingFile::releaseMessages(values);
    }
    if (ok) {
        setCheckState(1, true);
        showStatus(tr("Decoding succeeded"));
    } else {
        postError(tr("The input data is invalid."), project_);
        setCheckState(2, true);
        showStatus(tr("Decoding failed"));
    }
}

void AddEncodingFileDialog::onCreate() {
    const QString pdu = currentPdu();
    const int rule = currentRule();
    QByteArray data;
    const QString title = tr("Create New Encoding");
    if (fromClipBoardRadioButton_->isChecked()) {
        data = inputData();
        if (isBinaryEncodingRule(rule)) {
            int state = hexDigitsState(data);
            if (state == 2) {
                setCheckState(2, true);
                const auto answer = PromptService::question(
                    this, title, tr("The encoding contains non-hexadecimal symbols. Do you want to ignore them?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                if (answer != QMessageBox::Yes) return;
                data = hexDigitsOnly(data);
                {
                    const QSignalBlocker blocker(clipboardContentsLineEdit_);
                    clipboardContentsLineEdit_->setText(QString::fromLatin1(data));
                }
                state = hexDigitsState(data);
            }
            if (state == 1) {
                setCheckState(2, true);
                postError(tr("Failed to open input data in the Value Editor."), project_);
                const auto answer = PromptService::question(
                    this, title,
                    tr("The number of hexadecimal digits is not even. Do you want to add an extra \"0\" at the end "
                       "of the string to complete the last octet and continue?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                if (answer != QMessageBox::Yes) return;
                const QSignalBlocker blocker(clipboardContentsLineEdit_);
                clipboardContentsLineEdit_->setText(clipboardContentsLineEdit_->text() + QLatin1Char('0'));
                data.append('0');
            }
            data = QByteArray::fromHex(hexDigitsOnly(data));
        }
    } else if (rule == RuleValueNotation && !pdu.isEmpty() && project_ != nullptr) {
        data = emptyValueNotation(&project_->runtimeSession(), pdu);
    }

    const QString name = !pdu.isEmpty() ? pdu
                         : rule == RuleValueNotation ? QStringLiteral("NewValue")
                                                     : QStringLiteral("NewEncoding");
    if (rule == RuleValueNotation) {
        if (!data.contains("::=")) data.prepend(QStringLiteral("value %1 ::= ").arg(name).toUtf8());
        if (!data.endsWith('\n')) data.append('\n');
    }

    if (createdDocument_ != nullptr) delete createdDocument_;
    createdDocument_ = new EncodingFile(project_, QStringLiteral("%1.%2").arg(name, EncodingRules::fileExtension(rule)),
                                        0, rule, name, data, EncodingFile::EncodingFileOptions(),
                                        EncodingFile::SaveOptions());

    const QString editor = openInComboBox_->currentText();
    editorKind_ = editor == tr(valueEditorText) ? 2 : editor == tr(hexEditorText) ? 3 : 1;
    WizardServices* services = WizardServices::instance();
    QWidget* view = services->openDocument(createdDocument_, editorKind_);
    if (view == nullptr && editorKind_ == 2) {
        setCheckState(2, true);
        const bool binary = isBinaryEncodingRule(rule);
        const auto answer = PromptService::message(
            PromptRecord::Warning, this, rule == RuleValueNotation ? tr("Create New ASN.1 Value") : title,
            tr("Failed to decode and open input data in the Value Editor.  Open the data in the %1 Editor?")
                .arg(binary ? tr("Hex") : tr("Text")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) return;
        editorKind_ = binary ? 3 : 1;
        view = services->openDocument(createdDocument_, editorKind_);
    }
    if (view == nullptr) {
        // No editor took the document: it is not added, and the dialog stays for another try.
        postError(tr("The new encoding could not be opened in the %1.")
                      .arg(editorKind_ == 2 ? tr(valueEditorText) : editorKind_ == 3 ? tr(hexEditorText)
                                                                                     : tr(textEditorText)),
                  project_);
        delete createdDocument_;
        createdDocument_ = nullptr;
        setCheckState(2, true);
        return;
    }
    if (project_ != nullptr) project_->addProjectItem(createdDocument_, true, true);
    services->markViewModified(view);
    accept();
}

#include "ide/settings/signaler.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include "ide/project/rad1aviv_file.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/wizards/file_dialogs.h"

namespace {

// The rule bit of each encoding-rule setting id, in the environment's rule order.
constexpr int kRuleBits[10] = {2, 8, 4, 16, 32, 64, 128, 256, 512, 1024};

}  // namespace

QString replaceSummaryEntry(const QString& summary, const QString& oldText, const QString& newText,
                            const QString& separator) {
    QString text = summary;
    if (!oldText.isEmpty()) {
        // The old text as one whole entry: at the start or after a separator, at the end or
        // before one.
        for (int at = text.indexOf(oldText); at >= 0; at = text.indexOf(oldText, at + 1)) {
            const int end = at + oldText.size();
            const bool startsEntry =
                at == 0 || separator.isEmpty() || text.midRef(0, at).endsWith(separator);
            const bool endsEntry = end == text.size() || separator.isEmpty() || text.midRef(end).startsWith(separator);
            if (!startsEntry || !endsEntry) {
                continue;
            }
            if (!newText.isEmpty()) {
                return text.replace(at, oldText.size(), newText);
            }
            if (end < text.size()) {
                return text.remove(at, oldText.size() + separator.size());
            }
            const int from = at >= separator.size() ? at - separator.size() : 0;
            return text.remove(from, end - from);
        }
    }
    if (newText.isEmpty()) {
        return text;
    }
    return text.isEmpty() ? newText : text + separator + newText;
}

// ---------------------------------------------------------------------------------------------
// Signaler

Signaler::Signaler(QTextEdit* summaryEdit, QTextEdit* secondSummaryEdit, QObject* parent)
    : QObject(parent), m_summaryEdit(summaryEdit), m_secondSummaryEdit(secondSummaryEdit) {}

void Signaler::connectSetting(ProjectSettingsDialog* dialog, Setting* setting) {
    m_dialog = dialog;
    if (dialog != nullptr) {
        connect(dialog, &ProjectSettingsDialog::reset, this, &Signaler::onReset, Qt::UniqueConnection);
        connect(this, &Signaler::valueChanged, dialog, &ProjectSettingsDialog::updateSettingsKind);
    }
    connect(this, &Signaler::valueChanged, setting, &Setting::onValueChanged);
    connect(setting, &Setting::valueChanged, this, &Signaler::onValueChanged);
    if (m_summaryEdit != nullptr || m_secondSummaryEdit != nullptr) {
        connect(setting, QOverload<QString, QString, QString>::of(&Setting::combinedTextChanged), this,
                QOverload<QString, QString, QString>::of(&Signaler::onCombinedTextChanged));
    }
    connect(setting, &Setting::getDynamicProperty, this, &Signaler::onGetDynamicProperty, Qt::DirectConnection);
    connect(setting, &Setting::getAlternativeSettings, this, &Signaler::onGetAlternativeSettings,
            Qt::DirectConnection);
}

void Signaler::onValueChanged(QVariant) {}

void Signaler::onCombinedTextChanged(QString _oldText, QString _newText, QString _sep) {
    QObject* from = sender();
    updateCombinedText(m_summaryEdit, _oldText, _newText, _sep, from);
    updateCombinedText(m_secondSummaryEdit, _oldText, _newText, _sep, from);
}

void Signaler::updateCombinedText(QTextEdit* editor, QString oldText, QString newText, const QString& separator,
                                  QObject* sender) {
    const ProductType product = m_dialog != nullptr ? m_dialog->productType() : ProductNone;
    QTextEdit* langEdit = m_dialog != nullptr ? m_dialog->w<QTextEdit>("allLangCompilerOptionsTextEdit") : nullptr;
    QTextEdit* compilerEdit = m_dialog != nullptr ? m_dialog->w<QTextEdit>("allCompilerOptionsTextEdit") : nullptr;
    // The environment alone has no tool chain: its options summary stays as it is.
    if (product == ProductNone && editor != nullptr && editor == langEdit) {
        return;
    }
    // The summary of the environment's own compiler spells the option as that compiler does.
    auto* setting = qobject_cast<Setting*>(sender);
    if (setting != nullptr && product != ProductNone && editor != nullptr && editor == compilerEdit) {
        if (newText.isEmpty()) {
            newText = setting->command(ProductNone);
        }
        if (oldText.isEmpty() && !newText.isEmpty()) {
            oldText = oppositeOption(newText);
        }
    }
    if (editor == nullptr || (oldText.isEmpty() && newText.isEmpty())) {
        return;
    }
    QString text = editor->toPlainText();
    if (!oldText.isEmpty()) {
        // Only a whole word goes: it starts the text or follows the separator, and the text
        // ends or a blank follows it.
        for (int at = text.indexOf(oldText); at >= 0; at = text.indexOf(oldText, at + 1)) {
            const int end = at + oldText.size();
            const bool wordEnds = end == text.size() || text.at(end) == QLatin1Char(' ');
            const bool wordStarts = at == 0 || (at >= separator.size() && text.midRef(at - separator.size(),
                                                                                       separator.size()) == separator);
            if (!wordEnds || !wordStarts) {
                continue;
            }
            if (at > 0) {
                text.remove(at - separator.size(), separator.size() + oldText.size());
            } else if (text == oldText) {
                text.clear();
            } else {
                text.remove(0, oldText.size() + separator.size());
            }
            break;
        }
    }
    // The lean and the plain encoder/decoder replace their combination.
    static const QString kLeanSoed = QStringLiteral("-lean -soedFile");
    if ((newText == QLatin1String("-lean") || newText == QLatin1String("-soedFile")) && text.contains(kLeanSoed)) {
        text.remove(kLeanSoed + separator);
        text.remove(separator + kLeanSoed);
        text.remove(kLeanSoed);
    }
    if (!newText.isEmpty() && newText != QLatin1String("-") && !text.contains(separator + newText + separator) &&
        !text.endsWith(newText) && !text.startsWith(newText)) {
        bool ok = false;
        const int type = editor->property("ProductType").toInt(&ok);
        const ProductType editorProduct = ok && type >= 0 && type < ProductTypeCount ? ProductType(type) : ProductNone;
        if (!productDefaultOptions(editorProduct).contains(newText)) {
            if (!text.isEmpty()) {
                text += separator;
            }
            text += newText;
        }
    }
    editor->setText(text);
}

void Signaler::onCombinedTextChanged(QString _oldText, QString _newText) {
    onCombinedTextChanged(_oldText, _newText, QStringLiteral(" "));
}

void Signaler::onReset() {
    if (m_summaryEdit != nullptr) {
        m_summaryEdit->clear();
    }
    if (m_secondSummaryEdit != nullptr) {
        m_secondSummaryEdit->clear();
    }
}

void Signaler::onResetToDefault() { onReset(); }
void Signaler::onGetDynamicProperty(const char*, QVariant&) {}
void Signaler::onGetAlternativeSettings(QVariant&) {}

void Signaler::noteChange() {
    if (m_dialog != nullptr) {
        m_dialog->updateSettingsKind(QVariant());
    }
}

Setting* Signaler::sendingSetting() const { return qobject_cast<Setting*>(sender()); }

void Signaler::answerProperty(QObject* widget, const char* name, QVariant& value) {
    if (widget != nullptr) {
        value = widget->property(name);
    }
}

// ---------------------------------------------------------------------------------------------
// Check boxes and group boxes

CheckedSignaler::CheckedSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* widget,
                                 QTextEdit* summary, QTextEdit* langSummary, bool checkedDefault, bool lang)
    : Signaler(summary, langSummary), m_widget(widget), m_defaultChecked(checkedDefault) {
    if (setting->id() >= 0 && setting->id() <= 9) {
        setting->setFlags(kRuleBits[setting->id()]);
    }
    connectSetting(dialog, setting);
    connect(widget, &QAbstractButton::toggled, this, &CheckedSignaler::onStateChanged);
    if (checkedDefault && dialog != nullptr) {
        if (lang) {
            dialog->addDefaultCompilerSetting(setting);
        } else {
            dialog->addDefaultSetting(setting);
        }
    }
}

void CheckedSignaler::onValueChanged(QVariant _value) { m_widget->setChecked(_value.toBool()); }

void CheckedSignaler::onReset() {
    Signaler::onReset();
    m_widget->setChecked(false);
}

void CheckedSignaler::onResetToDefault() { m_widget->setChecked(m_defaultChecked); }

void CheckedSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    answerProperty(m_widget, _propertyName, _propertyValue);
}

void CheckedSignaler::onStateChanged(bool _state) { emit valueChanged(_state); }

static void applyRulesAction(QAbstractButton* widget, QAction* action) {
    if (widget == nullptr || action == nullptr || !widget->isEnabled()) {
        return;
    }
    widget->setChecked(!action->text().contains(QLatin1String("Clear")));
}

void CheckedSignaler::resetEncRules(QAction* _action) { applyRulesAction(m_widget, _action); }

CheckedGroupSignaler::CheckedGroupSignaler(ProjectSettingsDialog* dialog, Setting* setting, QGroupBox* groupBox,
                                           QTextEdit* summary, QTextEdit* langSummary, bool checkedDefault,
                                           bool lang)
    : Signaler(summary, langSummary), m_widget(groupBox), m_defaultChecked(checkedDefault) {
    connectSetting(dialog, setting);
    connect(groupBox, &QGroupBox::toggled, this, &CheckedGroupSignaler::onStateChanged);
    if (checkedDefault && dialog != nullptr) {
        if (lang) {
            dialog->addDefaultCompilerSetting(setting);
        } else {
            dialog->addDefaultSetting(setting);
        }
    }
}

void CheckedGroupSignaler::onValueChanged(QVariant _value) { m_widget->setChecked(_value.toBool()); }

void CheckedGroupSignaler::onReset() {
    Signaler::onReset();
    m_widget->setChecked(false);
}

void CheckedGroupSignaler::onResetToDefault() { m_widget->setChecked(m_defaultChecked); }

void CheckedGroupSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    answerProperty(m_widget, _propertyName, _propertyValue);
}

void CheckedGroupSignaler::onStateChanged(bool _state) { emit valueChanged(_state); }

CheckedOptionalSignaler::CheckedOptionalSignaler(ProjectSettingsDialog* dialog, Setting* setting,
                                                 QAbstractButton* widget, QAbstractButton* parentButton,
                                                 QGroupBox* groupBox, QTextEdit* summary, QTextEdit* langSummary,
                                                 bool checkedDefault, bool lang)
    : Signaler(summary, langSummary),
      m_widget(widget),
      m_parent(parentButton),
      m_groupBox(groupBox),
      m_defaultChecked(checkedDefault) {
    connectSetting(dialog, setting);
    connect(widget, &QAbstractButton::toggled, this, &CheckedOptionalSignaler::onStateChanged);
    if (checkedDefault && dialog != nullptr) {
        if (lang) {
            dialog->addDefaultCompilerSetting(setting);
        } else {
            dialog->addDefaultSetting(setting);
        }
    }
    connect(parentButton, &QAbstractButton::toggled, this, &CheckedOptionalSignaler::onEnableDisable);
    if (groupBox != nullptr) {
        connect(groupBox, &QGroupBox::toggled, this, &CheckedOptionalSignaler::onEnableDisable);
    }
}

void CheckedOptionalSignaler::onValueChanged(QVariant _value) {
    const BoolBool state = _value.value<BoolBool>();
    m_widget->setChecked(state.first);
    m_widget->setEnabled(state.second && m_parent->isChecked());
}

void CheckedOptionalSignaler::onReset() {
    Signaler::onReset();
    m_widget->setChecked(false);
    m_widget->setEnabled(false);
}

void CheckedOptionalSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    answerProperty(m_widget, _propertyName, _propertyValue);
}

void CheckedOptionalSignaler::onStateChanged(bool _state) {
    emit valueChanged(QVariant::fromValue(BoolBool(_state, m_parent->isEnabled() && m_parent->isChecked())));
}

void CheckedOptionalSignaler::onEnableDisable(bool _state) {
    m_widget->setEnabled(m_parent->isChecked() && _state);
    emit valueChanged(QVariant::fromValue(BoolBool(m_widget->isChecked(), m_widget->isEnabled())));
}

void CheckedOptionalSignaler::resetEncRules(QAction* _action) { applyRulesAction(m_widget, _action); }

CheckedOptionalSignalerGroup::CheckedOptionalSignalerGroup(ProjectSettingsDialog* dialog, Setting* setting,
                                                           QAbstractButton* widget, QGroupBox* parentGroupBox,
                                                           QTextEdit* summary, QTextEdit* langSummary,
                                                           bool checkedDefault, bool lang)
    : Signaler(summary, langSummary), m_widget(widget), m_parent(parentGroupBox), m_defaultChecked(checkedDefault) {
    connectSetting(dialog, setting);
    connect(widget, &QAbstractButton::toggled, this, &CheckedOptionalSignalerGroup::onStateChanged);
    if (checkedDefault && dialog != nullptr) {
        if (lang) {
            dialog->addDefaultCompilerSetting(setting);
        } else {
            dialog->addDefaultSetting(setting);
        }
    }
    connect(parentGroupBox, &QGroupBox::toggled, this, &CheckedOptionalSignalerGroup::onEnableDisable);
}

void CheckedOptionalSignalerGroup::onValueChanged(QVariant _value) {
    const BoolBool state = _value.value<BoolBool>();
    m_widget->setChecked(state.first);
    m_widget->setEnabled(state.second && m_parent->isChecked());
}

void CheckedOptionalSignalerGroup::onReset() {
    Signaler::onReset();
    m_widget->setChecked(false);
    m_widget->setEnabled(false);
}

void CheckedOptionalSignalerGroup::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    answerProperty(m_widget, _propertyName, _propertyValue);
}

void CheckedOptionalSignalerGroup::onStateChanged(bool _state) {
    emit valueChanged(QVariant::fromValue(BoolBool(_state, m_parent->isChecked())));
}

void CheckedOptionalSignalerGroup::onEnableDisable(bool _state) {
    m_widget->setEnabled(_state);
    emit valueChanged(QVariant::fromValue(BoolBool(m_widget->isChecked(), _state)));
}

void CheckedOptionalSignalerGroup::resetEncRules(QAction* _action) { applyRulesAction(m_widget, _action); }

// ---------------------------------------------------------------------------------------------
// Check boxes with line edits

CheckedLineSignaler::CheckedLineSignaler(ProjectSettingsDialog* dialog, Setting* setting, QWidget* checkWidget,
                                         QLineEdit* lineEdit, QTextEdit* summary, QTextEdit* langSummary)
    : Signaler(summary, langSummary),
      m_checkBox(qobject_cast<QAbstractButton*>(checkWidget)),
      m_groupBox(qobject_cast<QGroupBox*>(checkWidget)),
      m_lineEdit(lineEdit) {
    connectSetting(dialog, setting);
    if (m_checkBox != nullptr) {
        connect(m_checkBox, &QAbstractButton::toggled, this, &CheckedLineSignaler::onStateChanged);
        connect(m_checkBox, &QAbstractButton::toggled, lineEdit, &QWidget::setEnabled);
    } else if (m_groupBox != nullptr) {
        connect(m_groupBox, &QGroupBox::toggled, this, &CheckedLineSignaler::onStateChanged);
        connect(m_groupBox, &QGroupBox::toggled, lineEdit, &QWidget::setEnabled);
    }
    connect(lineEdit, &QLineEdit::textChanged, this, &CheckedLineSignaler::onTextChanged);
}

bool CheckedLineSignaler::checkState() const {
    return m_checkBox != nullptr ? m_checkBox->isChecked() : m_groupBox != nullptr && m_groupBox->isChecked();
}

void CheckedLineSignaler::setCheckState(bool checked) {
    if (m_checkBox != nullptr) {
        m_checkBox->setChecked(checked);
    } else if (m_groupBox != nullptr) {
        m_groupBox->setChecked(checked);
    }
}

void CheckedLineSignaler::onValueChanged(QVariant _value) {
    const BoolString state = _value.value<BoolString>();
    setCheckState(state.first);
    m_lineEdit->setText(state.second);
}

void CheckedLineSignaler::onReset() {
    Signaler::onReset();
    m_lineEdit->clear();
    setCheckState(false);
}

void CheckedLineSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    if (m_checkBox != nullptr) {
        answerProperty(m_checkBox, _propertyName, _propertyValue);
    } else {
        answerProperty(m_groupBox, _propertyName, _propertyValue);
    }
}

void CheckedLineSignaler::onStateChanged(bool _state) {
    emit valueChanged(QVariant::fromValue(BoolString(_state, m_lineEdit->text())));
}

void CheckedLineSignaler::onTextChanged(QString _text) {
    if (m_checkBox == nullptr && m_groupBox == nullptr) {
        return;
    }
    emit valueChanged(QVariant::fromValue(BoolString(checkState(), _text)));
}

Checked2LineSignaler::Checked2LineSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* checkBox,
                                           QLineEdit* lineEdit, QAbstractButton* secondCheckBox,
                                           QLineEdit* secondLineEdit, QTextEdit* summary, QTextEdit* langSummary)
    : CheckedLineSignaler(dialog, setting, checkBox, lineEdit, summary, langSummary),
      m_firstCheckBox(checkBox),
      m_firstLineEdit(lineEdit),
      m_secondCheckBox(secondCheckBox),
      m_secondLineEdit(secondLineEdit) {
    connect(secondCheckBox, &QAbstractButton::toggled, this, &CheckedLineSignaler::onStateChanged);
    connect(secondCheckBox, &QAbstractButton::toggled, secondLineEdit, &QWidget::setEnabled);
    connect(secondLineEdit, &QLineEdit::textChanged, this, &CheckedLineSignaler::onTextChanged);
}

void Checked2LineSignaler::choosePair() {
    // The older C# compilers spell the namespace option differently: their pair is the second.
    const bool first = defaultProductVersion(ProductCsharp).isEmpty() || csharpNewerThan3101();
    m_checkBox = first ? m_firstCheckBox : m_secondCheckBox;
    m_lineEdit = first ? m_firstLineEdit : m_secondLineEdit;
}

void Checked2LineSignaler::onReset() {
    choosePair();
    CheckedLineSignaler::onReset();
}

void Checked2LineSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    choosePair();
    CheckedLineSignaler::onGetDynamicProperty(_propertyName, _propertyValue);
}

CheckedLineSelectSignaler::CheckedLineSelectSignaler(ProjectSettingsDialog* dialog, Setting* setting,
                                                     QAbstractButton* checkBox, QLineEdit* lineEdit,
                                                     QToolButton* browseButton, QTextEdit* summary,
                                                     QTextEdit* langSummary)
    : CheckedLineSignaler(dialog, setting, checkBox, lineEdit, summary, langSummary), m_browseButton(browseButton) {
    connect(browseButton, &QToolButton::clicked, this, &CheckedLineSelectSignaler::onBrowse);
    connect(checkBox, &QAbstractButton::toggled, browseButton, &QWidget::setEnabled);
}

void CheckedLineSelectSignaler::onReset() {
    CheckedLineSignaler::onReset();
    m_browseButton->setEnabled(false);
}

void CheckedLineSelectSignaler::onBrowse() {
    // An empty name: the save dialog starts in its default folder.
    const QString file = getSaveFileName(m_dialog, tr("Select File"), tr("Text files (*.txt);;All files(*)"),
                                         QString(), nullptr, QFileDialog::Options(), false);
    if (!file.isEmpty()) {
        m_lineEdit->setText(file);
    }
}

// ---------------------------------------------------------------------------------------------
// The cross-compilation group

CheckedComboBoxSignaler::CheckedComboBoxSignaler(ProjectSettingsDialog* dialog, Setting* setting, QGroupBox* groupBox,
                                                 QComboBox* comboBox, QLineEdit* lineEdit, QToolButton* browseButton)
    : Signaler(nullptr, nullptr),
      m_groupBox(groupBox),
      m_comboBox(comboBox),
      m_lineEdit(lineEdit),
      m_browseButton(browseButton) {
    connectSetting(dialog, setting);
    connect(groupBox, &QGroupBox::toggled, this, &CheckedComboBoxSignaler::onStateChanged);
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CheckedComboBoxSignaler::onCurrentIndexChanged);
    connect(browseButton, &QToolButton::clicked, this, &CheckedComboBoxSignaler::onBrowseButtonClicked);
    connect(lineEdit, &QLineEdit::textEdited, this, &CheckedComboBoxSignaler::onTextEdited);
}

void CheckedComboBoxSignaler::onValueChanged(QVariant _value) {
    const BoolString state = _value.value<BoolString>();
    m_lineEdit->setText(state.second);
    m_groupBox->setChecked(state.first);
    QString path = state.second;
    if (m_dialog != nullptr && m_dialog->project() != nullptr) {
        path = m_dialog->project()->absoluteFilePath(path);
    }
    Rad1AvivFile file(path);
    bool matched = false;
    if (!path.isEmpty() && file.read()) {
        // Every platform the file fits gets its path; the last of them stays current.
        const QString platform = file.platformName();
        for (int i = 0; i < m_comboBox->count(); ++i) {
            if (m_comboBox->itemText(i).contains(platform)) {
                m_comboBox->setItemData(i, state.second);
                m_comboBox->setCurrentIndex(i);
                matched = true;
            }
        }
    }
    if (!matched) {
        // No platform fits: none is shown, and the path stays in the line edit unsent.
        disconnect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &CheckedComboBoxSignaler::onCurrentIndexChanged);
        m_comboBox->setCurrentIndex(-1);
        connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CheckedComboBoxSignaler::onCurrentIndexChanged);
    }
}

void CheckedComboBoxSignaler::onReset() {
    m_lineEdit->setText(m_comboBox->itemData(0).toString());
    m_groupBox->setChecked(false);
    m_comboBox->setCurrentIndex(0);
    onStateChanged(false);
}

void CheckedComboBoxSignaler::onStateChanged(bool _state) {
    emit valueChanged(QVariant::fromValue(BoolString(_state, m_lineEdit->text())));
}

void CheckedComboBoxSignaler::onCurrentIndexChanged(int _idx) {
    m_lineEdit->setText(m_comboBox->itemData(_idx).toString());
    emit valueChanged(QVariant::fromValue(BoolString(m_groupBox->isChecked(), m_lineEdit->text())));
}

void CheckedComboBoxSignaler::onTextEdited(QString _dfltFilePath) {
    if (m_comboBox->currentIndex() >= 0) {
        m_comboBox->setItemData(m_comboBox->currentIndex(), _dfltFilePath);
    }
    emit valueChanged(QVariant::fromValue(BoolString(m_groupBox->isChecked(), _dfltFilePath)));
}

void CheckedComboBoxSignaler::onBrowseButtonClicked() {
    const QString current = m_lineEdit->text();
    if (!current.isEmpty() && !current.startsWith(QLatin1Char('<'))) {
        const QString folder = QFileInfo(current).absolutePath();
        if (!folder.isEmpty()) {
            m_lastFolder = folder;
        }
    }
    const QString start = !m_lastFolder.isEmpty() ? m_lastFolder : defaultDialogDirectory(0);
    const QString file = getOpenFileName(m_dialog, tr("Select .rad1aviv File..."), start,
                                         tr(".rad1aviv files (rad1aviv.*);;All files (*.*)"));
    if (file.isEmpty()) {
        return;
    }
    // A refused file still moves the folder the next choice starts in.
    m_lastFolder = QFileInfo(file).absolutePath();
    if (!checkRad1avivFile(file, m_comboBox->currentText(), m_dialog,
                           QStringLiteral("Project Settings Validation Warning"))) {
        return;
    }
    if (m_comboBox->currentIndex() >= 0) {
        m_comboBox->setItemData(m_comboBox->currentIndex(), file);
    }
    m_lineEdit->setText(file);
    emit valueChanged(QVariant::fromValue(BoolString(m_groupBox->isChecked(), file)));
}

// ---------------------------------------------------------------------------------------------
// Combo box, list widget, spin boxes

CheckedLangComboBoxTextSignaler::CheckedLangComboBoxTextSignaler(ProjectSettingsDialog* dialog, Setting* setting,
                                                                 const QList<bool>& needsText, QGroupBox* groupBox,
                                                                 QComboBox* comboBox, QLabel* label,
                                                                 QLineEdit* lineEdit, QTextEdit* summary,
                                                                 QTextEdit* langSummary)
    : Signaler(summary, langSummary),
      m_needsText(needsText),
      m_groupBox(groupBox),
      m_comboBox(comboBox),
      m_label(label),
      m_lineEdit(lineEdit) {
    connectSetting(dialog, setting);
    if (groupBox != nullptr) {
        connect(groupBox, &QGroupBox::toggled, this, &CheckedLangComboBoxTextSignaler::onStateChanged);
        connect(groupBox, &QGroupBox::toggled, comboBox, &QWidget::setEnabled);
        if (lineEdit != nullptr) {
            connect(groupBox, &QGroupBox::toggled, this, &CheckedLangComboBoxTextSignaler::setEditEnabled);
        }
        if (label != nullptr) {
            connect(groupBox, &QGroupBox::toggled, this, &CheckedLangComboBoxTextSignaler::setLabelEnabled);
        }
    }
    if (lineEdit != nullptr) {
        connect(lineEdit, &QLineEdit::textChanged, this, &CheckedLangComboBoxTextSignaler::onTextChanged);
    }
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CheckedLangComboBoxTextSignaler::onCurrentIndexChanged);
}

bool CheckedLangComboBoxTextSignaler::needsText(int index, bool outside) const {
    if (index < 0) {
        // No current item: nothing takes a text.
        return false;
    }
    return index < m_needsText.size() ? m_needsText.at(index) : outside;
}

bool CheckedLangComboBoxTextSignaler::groupState() const { return m_groupBox == nullptr || m_groupBox->isChecked(); }

QString CheckedLangComboBoxTextSignaler::editText() const {
    return m_lineEdit != nullptr ? m_lineEdit->text() : QString();
}

void CheckedLangComboBoxTextSignaler::onValueChanged(QVariant _value) {
    const ComboOptionalText state = _value.value<ComboOptionalText>();
    if (!m_comboBox->isEnabled()) {
        if (m_groupBox != nullptr) {
            m_groupBox->setChecked(true);
        } else {
            m_comboBox->setEnabled(true);
        }
    }
    if (state.index >= 0 && state.index < m_comboBox->count()) {
        m_comboBox->setCurrentIndex(state.index);
    }
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(state.checked);
    }
    if (m_lineEdit != nullptr) {
        m_lineEdit->setText(state.content);
    }
}

void CheckedLangComboBoxTextSignaler::onReset() {
    Signaler::onReset();
    m_comboBox->setCurrentIndex(0);
    onCurrentIndexChanged(0);
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(false);
    } else {
        m_comboBox->setEnabled(true);
    }
}

void CheckedLangComboBoxTextSignaler::onStateChanged(bool _state) {
    ComboOptionalText state;
    state.index = m_comboBox->currentIndex();
    state.checked = _state;
    state.content = editText();
    emit valueChanged(QVariant::fromValue(state));
}

void CheckedLangComboBoxTextSignaler::onCurrentIndexChanged(int _idx) {
    const bool on = needsText(_idx, true);
    if (m_label != nullptr) {
        m_label->setEnabled(on);
    }
    if (m_lineEdit != nullptr) {
        m_lineEdit->setEnabled(on);
    }
    ComboOptionalText state;
    state.index = _idx;
    state.checked = groupState();
    state.content = editText();
    emit valueChanged(QVariant::fromValue(state));
}

void CheckedLangComboBoxTextSignaler::onTextChanged(QString _text) {
    ComboOptionalText state;
    state.index = m_comboBox->currentIndex();
    state.checked = groupState();
    state.content = _text;
    emit valueChanged(QVariant::fromValue(state));
}

void CheckedLangComboBoxTextSignaler::setEditEnabled(bool _state) {
    const bool on = _state && needsText(m_comboBox->currentIndex(), false);
    if (m_lineEdit != nullptr && m_lineEdit->isEnabled() != on) {
        m_lineEdit->setEnabled(on);
    }
}

void CheckedLangComboBoxTextSignaler::setLabelEnabled(bool _state) {
    const bool on = _state && needsText(m_comboBox->currentIndex(), false);
    if (m_label != nullptr && m_label->isEnabled() != on) {
        m_label->setEnabled(on);
    }
}

CheckedListWidgetSignaler::CheckedListWidgetSignaler(ProjectSettingsDialog* dialog, Setting* setting,
                                                     QAbstractButton* checkBox, QListWidget* listWidget,
                                                     QTextEdit* summary)
    : Signaler(summary, nullptr), m_checkBox(checkBox), m_listWidget(listWidget) {
    connectSetting(dialog, setting);
    connect(checkBox, &QAbstractButton::toggled, this, &CheckedListWidgetSignaler::onStateChanged);
    connect(checkBox, &QAbstractButton::toggled, listWidget, &QWidget::setEnabled);
    connect(listWidget, &QListWidget::itemSelectionChanged, this, &CheckedListWidgetSignaler::onItemSelectionChanged);
}

QString CheckedListWidgetSignaler::selectedCommand() const {
    const QStringList commands = m_listWidget->property("ListCommands").toStringList();
    for (int row = 0; row < m_listWidget->count(); ++row) {
        if (m_listWidget->item(row)->isSelected()) {
            return row < commands.size() ? commands.at(row) : QString();
        }
    }
    return QString();
}

void CheckedListWidgetSignaler::onValueChanged(QVariant _value) {
    const BoolString state = _value.value<BoolString>();
    m_checkBox->setChecked(state.first);
    const QVariant commands = m_listWidget->property("ListCommands");
    if (commands.type() != QVariant::StringList) {
        return;
    }
    const int row = commands.toStringList().indexOf(state.second);
    if (row >= 0 && row < m_listWidget->count()) {
        m_listWidget->setCurrentRow(row);
    }
}

void CheckedListWidgetSignaler::onReset() {
    Signaler::onReset();
    m_listWidget->setCurrentRow(-1);
    m_checkBox->setChecked(false);
}

void CheckedListWidgetSignaler::onStateChanged(bool _state) {
    if (m_listWidget->property("ListCommands").type() != QVariant::StringList) {
        return;
    }
    emit valueChanged(QVariant::fromValue(BoolString(_state, selectedCommand())));
    if (_state) {
        for (int row : m_savedRows) {
            if (row < m_listWidget->count()) {
                m_listWidget->item(row)->setSelected(true);
            }
        }
    } else {
        m_savedRows.clear();
        for (int row = 0; row < m_listWidget->count(); ++row) {
            if (m_listWidget->item(row)->isSelected()) {
                m_savedRows << row;
            }
        }
        m_listWidget->clearSelection();
    }
}

void CheckedListWidgetSignaler::onItemSelectionChanged() {
    if (m_listWidget->property("ListCommands").type() != QVariant::StringList) {
        return;
    }
    emit valueChanged(QVariant::fromValue(BoolString(m_checkBox->isChecked(), selectedCommand())));
}

CheckedLangSpinBoxSignaler::CheckedLangSpinBoxSignaler(ProjectSettingsDialog* dialog, Setting* setting,
                                                       QAbstractButton* checkBox, QSpinBox* spinBox,
                                                       QTextEdit* summary, QAbstractButton* secondCheckBox)
    : Signaler(summary, nullptr), m_checkBox(checkBox), m_spinBox(spinBox), m_secondCheckBox(secondCheckBox) {
    connectSetting(dialog, setting);
    connect(checkBox, &QAbstractButton::toggled, this, &CheckedLangSpinBoxSignaler::onStateChanged);
    if (secondCheckBox != nullptr) {
        connect(secondCheckBox, &QAbstractButton::toggled, this, &CheckedLangSpinBoxSignaler::onStateChanged);
    }
    connect(checkBox, &QAbstractButton::toggled, spinBox, &QWidget::setEnabled);
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &CheckedLangSpinBoxSignaler::onTextChanged);
}

void CheckedLangSpinBoxSignaler::onValueChanged(QVariant _value) {
    const BoolInt state = _value.value<BoolInt>();
    if (!m_spinBox->isEnabled()) {
        m_checkBox->setChecked(true);
    }
    m_spinBox->setValue(state.second);
    m_checkBox->setChecked(state.first);
}

void CheckedLangSpinBoxSignaler::onReset() {
    Signaler::onReset();
    m_spinBox->clear();
    m_checkBox->setChecked(false);
}

void CheckedLangSpinBoxSignaler::onStateChanged(bool) {
    const bool on = m_checkBox->isChecked() && (m_secondCheckBox == nullptr || m_secondCheckBox->isChecked());
    if (!m_spinBox->hasAcceptableInput()) {
        m_spinBox->setValue(m_spinBox->minimum());
    }
    if (!on && m_spinBox->value() == m_spinBox->minimum()) {
        m_spinBox->clear();
    }
    emit valueChanged(QVariant::fromValue(BoolInt(on, m_spinBox->value())));
}

void CheckedLangSpinBoxSignaler::onTextChanged(int _text) {
    emit valueChanged(QVariant::fromValue(BoolInt(m_checkBox->isChecked(), _text)));
}

SpinBoxSignaler::SpinBoxSignaler(ProjectSettingsDialog* dialog, Setting* setting, QSpinBox* spinBox,
                                 QTextEdit* summary)
    : Signaler(summary, nullptr), m_spinBox(spinBox), m_initialValue(spinBox->value()) {
    connectSetting(dialog, setting);
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SpinBoxSignaler::onTextChanged);
}

void SpinBoxSignaler::onValueChanged(QVariant _value) { m_spinBox->setValue(_value.toInt()); }

void SpinBoxSignaler::onReset() {
    Signaler::onReset();
    m_spinBox->setValue(m_initialValue);
}

void SpinBoxSignaler::onTextChanged(int _num) { emit valueChanged(_num); }

// ---------------------------------------------------------------------------------------------
// Texts and paths

TextEditSignaler::TextEditSignaler(ProjectSettingsDialog* dialog, Setting* setting, QPlainTextEdit* textEdit,
                                   QTextEdit* summary, QTextEdit* langSummary)
    : Signaler(summary, langSummary), m_widget(textEdit) {
    connectSetting(dialog, setting);
    connect(textEdit, &QPlainTextEdit::textChanged, this, [this] { onTextChanged(); });
}

void TextEditSignaler::onValueChanged(QVariant _value) {
    const QString text = _value.toString();
    if (m_widget->toPlainText() != text) {
        m_widget->setPlainText(text);
    }
}

void TextEditSignaler::onReset() {
    Signaler::onReset();
    m_widget->clear();
}

void TextEditSignaler::onTextChanged() {
    const QString text = m_widget->toPlainText();
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('-'))) {
        // The additional options are options: the text is given its leading hyphen, which
        // runs this slot again with the amended text.
        m_widget->setPlainText(QLatin1Char('-') + text);
        m_widget->moveCursor(QTextCursor::End);
        return;
    }
    emit valueChanged(text);
}

void TextLangEditSignaler::onTextChanged() { emit valueChanged(m_widget->toPlainText()); }

TextLangSignaler::TextLangSignaler(ProjectSettingsDialog* dialog, Setting* setting, QLineEdit* lineEdit,
                                   QTextEdit* summary, QTextEdit* langSummary)
    : Signaler(summary, langSummary), m_lineEdit(lineEdit) {
    connectSetting(dialog, setting);
    connect(lineEdit, &QLineEdit::textChanged, this, &TextLangSignaler::onTextChanged);
}

void TextLangSignaler::onValueChanged(QVariant _value) { m_lineEdit->setText(_value.toString()); }

void TextLangSignaler::onReset() {
    Signaler::onReset();
    m_lineEdit->clear();
}

void TextLangSignaler::onTextChanged(QString _text) { emit valueChanged(_text); }

LineSelectSignaler::LineSelectSignaler(ProjectSettingsDialog* dialog, Setting* setting, QLineEdit* lineEdit,
                                       QToolButton* browseButton, QTextEdit* summary)
    : Signaler(summary, nullptr), m_lineEdit(lineEdit), m_directory(setting->id() == 18 || setting->id() == 20) {
    connectSetting(dialog, setting);
    connect(lineEdit, &QLineEdit::textChanged, this, &LineSelectSignaler::onTextChanged);
    if (browseButton != nullptr) {
        connect(browseButton, &QToolButton::clicked, this, &LineSelectSignaler::onBrowse);
    }
}

void LineSelectSignaler::onValueChanged(QVariant _value) { m_lineEdit->setText(_value.toString()); }

void LineSelectSignaler::onReset() {
    Signaler::onReset();
    m_lineEdit->clear();
}

void LineSelectSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    answerProperty(m_lineEdit, _propertyName, _propertyValue);
}

void LineSelectSignaler::onTextChanged(QString _text) { emit valueChanged(_text); }

void LineSelectSignaler::onBrowse() {
    QString start = m_lineEdit->text();
    if (start.isEmpty()) {
        start = m_lineEdit->placeholderText().remove(QStringLiteral("Default: "));
    }
    if (!start.isEmpty() && QDir::isRelativePath(start) && m_dialog != nullptr) {
        start = m_dialog->absoluteFilePath(start);
    }
    const QString chosen =
        m_directory ? getExistingDirectory(m_dialog, QStringLiteral("Select Output Directory"), start,
                                           QFileDialog::ShowDirsOnly)
                    : getOpenFileName(m_dialog, tr("Select rad1aviv File..."), start, tr("rad1aviv*"));
    if (!chosen.isEmpty()) {
        m_lineEdit->setText(chosen);
    }
}

PathAndPrefixSignaler::PathAndPrefixSignaler(ProjectSettingsDialog* dialog, Setting* setting, QLineEdit* pathEdit,
                                             QLineEdit* prefixEdit, QToolButton* browseButton, QTextEdit* summary)
    : Signaler(summary, nullptr), m_pathEdit(pathEdit), m_prefixEdit(prefixEdit) {
    connectSetting(dialog, setting);
    connect(pathEdit, &QLineEdit::textChanged, this, &PathAndPrefixSignaler::onPathChanged);
    connect(prefixEdit, &QLineEdit::textChanged, this, &PathAndPrefixSignaler::onPrefixChanged);
    if (browseButton != nullptr) {
        connect(browseButton, &QToolButton::clicked, this, &PathAndPrefixSignaler::onBrowse);
    }
}

void PathAndPrefixSignaler::onValueChanged(QVariant _value) {
    const StrStrPair state = _value.value<StrStrPair>();
    m_pathEdit->setText(state.first);
    m_prefixEdit->setText(state.second);
}

void PathAndPrefixSignaler::onReset() {
    Signaler::onReset();
    m_pathEdit->clear();
    m_prefixEdit->clear();
}

void PathAndPrefixSignaler::onPathChanged(QString _path) {
    emit valueChanged(QVariant::fromValue(StrStrPair(_path, m_prefixEdit->text())));
}

void PathAndPrefixSignaler::onPrefixChanged(QString _prefix) {
    emit valueChanged(QVariant::fromValue(StrStrPair(m_pathEdit->text(), _prefix)));
}

void PathAndPrefixSignaler::onBrowse() {
    QString start = m_pathEdit->text();
    if (start.isEmpty()) {
        start = m_pathEdit->placeholderText().remove(QStringLiteral("Default: "));
    }
    if (!start.isEmpty() && QDir::isRelativePath(start) && m_dialog != nullptr) {
        start = m_dialog->absoluteFilePath(start);
    }
    const QString chosen = getExistingDirectory(m_dialog, QStringLiteral("Select Output Directory"), start,
                                                QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty()) {
        m_pathEdit->setText(chosen);
    }
}

// ---------------------------------------------------------------------------------------------
// Radio groups

RadioSignaler::RadioSignaler(QTextEdit* summaryEdit, QTextEdit* secondSummaryEdit)
    : Signaler(summaryEdit, secondSummaryEdit) {}

void RadioSignaler::addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button,
                              bool isFirst) {
    m_buttons.insert(setting, button);
    connectSetting(dialog, setting);
    connect(button, &QAbstractButton::clicked, this, &RadioSignaler::onStateChanged);
    if (isFirst) {
        m_defaultButton = button;
    }
}

void RadioSignaler::onStateChanged(bool _state) {
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (button == nullptr) {
        return;
    }
    Setting* own = nullptr;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.value() == button) {
            own = it.key();
        } else {
            it.key()->onValueChanged(!_state);
        }
    }
    if (_state) {
        noteChange();
    }
    if (own != nullptr) {
        own->onValueChanged(_state);
    }
}

void RadioSignaler::onValueChanged(QVariant _value) {
    Setting* setting = sendingSetting();
    if (setting == nullptr || !_value.toBool()) {
        return;
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key()->name() == setting->name()) {
            it.value()->click();
            return;
        }
    }
}

void RadioSignaler::onReset() {
    Signaler::onReset();
    if (m_defaultButton != nullptr) {
        m_defaultButton->click();
    }
}

void RadioSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    Setting* setting = sendingSetting();
    if (setting != nullptr && m_buttons.contains(setting)) {
        answerProperty(m_buttons.value(setting), _propertyName, _propertyValue);
    }
}

void RadioSignaler::onGetAlternativeSettings(QVariant& _settingNamesListValue) {
    QStringList names;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        names << it.key()->name();
    }
    _settingNamesListValue = names;
}

RadioOptionalSignaler::RadioOptionalSignaler(QTextEdit* summaryEdit, QGroupBox* groupBox)
    : RadioSignaler(summaryEdit, nullptr), m_groupBox(groupBox) {
    if (groupBox != nullptr) {
        connect(groupBox, &QGroupBox::toggled, this, &RadioOptionalSignaler::onEnableDisable);
    }
}

void RadioOptionalSignaler::addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button,
                                      bool isFirst) {
    RadioSignaler::addButton(dialog, setting, button, isFirst);
    if (isFirst && dialog != nullptr) {
        dialog->addDefaultCompilerSetting(setting);
    }
}

void RadioOptionalSignaler::onStateChanged(bool _state) {
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (button == nullptr) {
        return;
    }
    const bool group = m_groupBox != nullptr && m_groupBox->isChecked();
    Setting* own = nullptr;
    const QMap<Setting*, QAbstractButton*> buttons = m_buttons;
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        if (it.value() == button) {
            // The dialog learns of the choice when the walk reaches it.
            own = it.key();
            if (_state) {
                noteChange();
            }
        } else {
            it.key()->onValueChanged(QVariant::fromValue(BoolBool(!_state, group)));
        }
    }
    if (own != nullptr) {
        own->onValueChanged(QVariant::fromValue(BoolBool(_state, group)));
    }
}

void RadioOptionalSignaler::onEnableDisable(bool _state) {
    if (!_state && m_groupBox != nullptr && m_groupBox->isChecked()) {
        m_groupBox->setChecked(false);
        return;
    }
    noteChange();
    const bool group = m_groupBox != nullptr && m_groupBox->isChecked();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        it.key()->onValueChanged(QVariant::fromValue(BoolBool(it.value()->isChecked(), group)));
    }
}

void RadioOptionalSignaler::onValueChanged(QVariant _value) {
    Setting* setting = sendingSetting();
    if (setting == nullptr) {
        return;
    }
    const BoolBool state = _value.value<BoolBool>();
    if (!state.first) {
        return;
    }
    if (m_ignoreWhileDisabled && m_groupBox != nullptr && !m_groupBox->isEnabled()) {
        return;
    }
    QAbstractButton* button = nullptr;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key()->name() == setting->name()) {
            button = it.value();
        }
    }
    if (button == nullptr) {
        return;
    }
    const bool outerWasUnchecked = m_outerGroupBox != nullptr && !m_outerGroupBox->isChecked();
    if (state.first != setting->isPresent()) {
        if (!button->isEnabled()) {
            if (outerWasUnchecked) {
                m_outerGroupBox->setChecked(true);
            }
            if (m_groupBox != nullptr) {
                m_groupBox->setChecked(true);
            }
        }
        button->click();
    }
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(state.second);
    }
    if (outerWasUnchecked && !state.second) {
        m_outerGroupBox->setChecked(false);
    }
}

void RadioOptionalSignaler::onReset() {
    RadioSignaler::onReset();
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(false);
    }
}

RadioMixedSignaler::RadioMixedSignaler(QTextEdit* summaryEdit) : Signaler(summaryEdit, nullptr) {}

void RadioMixedSignaler::addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button,
                                   QAbstractButton* parentButton, bool isFirst, bool flag) {
    m_buttons.insert(setting, qMakePair(button, !flag));
    if (parentButton != nullptr && m_parentButton == nullptr) {
        m_parentButton = parentButton;
        connect(parentButton, &QAbstractButton::toggled, this, &RadioMixedSignaler::onEnableDisable);
    }
    connectSetting(dialog, setting);
    connect(button, &QAbstractButton::clicked, this, &RadioMixedSignaler::onStateChanged);
    if (isFirst) {
        m_defaultButton = button;
    }
}

QVariant RadioMixedSignaler::stateOf(Setting*, QAbstractButton* button, bool dependent) const {
    if (dependent) {
        return QVariant::fromValue(BoolBool(button->isChecked(), m_parentButton != nullptr && m_parentButton->isChecked()));
    }
    return button->isChecked();
}

void RadioMixedSignaler::onStateChanged(bool _state) {
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (button == nullptr) {
        return;
    }
    const bool parentOn = m_parentButton != nullptr && m_parentButton->isChecked();
    Setting* own = nullptr;
    bool ownDependent = false;
    const QMap<Setting*, QPair<QAbstractButton*, bool>> buttons = m_buttons;
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        if (it.value().first == button) {
            own = it.key();
            ownDependent = it.value().second;
            // A dependent choice is noted when the walk reaches it, an independent one after.
            if (_state && ownDependent) {
                noteChange();
            }
        } else if (it.value().second) {
            it.key()->onValueChanged(QVariant::fromValue(BoolBool(!_state, parentOn)));
        } else {
            it.key()->onValueChanged(!_state);
        }
    }
    if (_state && !ownDependent) {
        noteChange();
    }
    if (own != nullptr) {
        if (ownDependent) {
            own->onValueChanged(QVariant::fromValue(BoolBool(_state, parentOn)));
        } else {
            own->onValueChanged(_state);
        }
    }
}

void RadioMixedSignaler::onValueChanged(QVariant _value) {
    Setting* setting = sendingSetting();
    if (setting == nullptr) {
        return;
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key()->name() != setting->name()) {
            continue;
        }
        if (it.value().second) {
            const BoolBool state = _value.value<BoolBool>();
            if (state.first && state.first != setting->isPresent()) {
                it.value().first->click();
            }
        } else if (_value.toBool()) {
            it.value().first->click();
        }
        return;
    }
}

void RadioMixedSignaler::onEnableDisable(bool) {
    const bool parentOn = m_parentButton != nullptr && m_parentButton->isChecked();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (!it.value().second) {
            continue;
        }
        it.value().first->setEnabled(parentOn);
        it.key()->onValueChanged(stateOf(it.key(), it.value().first, true));
    }
}

void RadioMixedSignaler::onReset() {
    Signaler::onReset();
    if (m_defaultButton != nullptr) {
        m_defaultButton->click();
    }
    if (m_parentButton != nullptr && !m_parentButton->isChecked()) {
        for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
            if (it.value().second) {
                it.value().first->setEnabled(false);
            }
        }
    }
}

void RadioMixedSignaler::onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) {
    Setting* setting = sendingSetting();
    if (setting != nullptr && m_buttons.contains(setting)) {
        answerProperty(m_buttons.value(setting).first, _propertyName, _propertyValue);
    }
}

void RadioMixedSignaler::onGetAlternativeSettings(QVariant& _settingNamesListValue) {
    QStringList names;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        names << it.key()->name();
    }
    _settingNamesListValue = names;
}

RadioOptionalTextSignaler::RadioOptionalTextSignaler(QTextEdit* summaryEdit, QGroupBox* groupBox, QLineEdit* lineEdit)
    : RadioSignaler(summaryEdit, nullptr), m_groupBox(groupBox), m_lineEdit(lineEdit) {
    if (groupBox != nullptr) {
        connect(groupBox, &QGroupBox::toggled, this, &RadioOptionalTextSignaler::onEnableDisable);
    }
    connect(lineEdit, &QLineEdit::textChanged, this, &RadioOptionalTextSignaler::onTextChanged);
}

void RadioOptionalTextSignaler::addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button,
                                          bool isFirst) {
    RadioSignaler::addButton(dialog, setting, button, isFirst);
    if (isFirst && dialog != nullptr) {
        dialog->addDefaultCompilerSetting(setting);
    }
}

bool RadioOptionalTextSignaler::groupState() const { return m_groupBox == nullptr || m_groupBox->isChecked(); }

void RadioOptionalTextSignaler::onStateChanged(bool _state) {
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (button == nullptr) {
        return;
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const bool own = it.value() == button;
        if (own && _state) {
            noteChange();
        }
        RadioOptionalText record;
        record.checked = own ? _state : !_state;
        record.enabled = groupState();
        record.content = m_lineEdit->text();
        it.key()->onValueChanged(QVariant::fromValue(record));
    }
}

void RadioOptionalTextSignaler::handAll() {
    noteChange();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        RadioOptionalText record;
        record.checked = it.value()->isChecked();
        record.enabled = groupState();
        record.content = m_lineEdit->text();
        it.key()->onValueChanged(QVariant::fromValue(record));
    }
}

void RadioOptionalTextSignaler::onEnableDisable(bool) { handAll(); }
void RadioOptionalTextSignaler::onTextChanged(QString) { handAll(); }

void RadioOptionalTextSignaler::onValueChanged(QVariant _value) {
    Setting* setting = sendingSetting();
    if (setting == nullptr) {
        return;
    }
    const RadioOptionalText record = _value.value<RadioOptionalText>();
    if (!record.checked) {
        return;
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key()->name() != setting->name()) {
            continue;
        }
        if (!it.value()->isEnabled() && m_groupBox != nullptr) {
            m_groupBox->setChecked(true);
        }
        it.value()->click();
        break;
    }
    m_lineEdit->setText(record.content);
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(record.enabled);
    }
}

void RadioOptionalTextSignaler::onReset() {
    RadioSignaler::onReset();
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(false);
    }
    m_lineEdit->clear();
}

// ---------------------------------------------------------------------------------------------
// The combined summary and the group-box enabler

CombinedTextEditSignaler::CombinedTextEditSignaler(ProjectSettingsDialog* dialog, QTextEdit* summary,
                                                   QTextEdit* sourceEdit)
    : Signaler(summary, nullptr), m_sourceEdit(sourceEdit) {
    m_dialog = dialog;
    connect(dialog, &ProjectSettingsDialog::reset, this, &CombinedTextEditSignaler::onReset);
    connect(dialog, &ProjectSettingsDialog::productReset, this, &CombinedTextEditSignaler::onProductReset);
}

void CombinedTextEditSignaler::onValueChanged(QVariant) {}

void CombinedTextEditSignaler::onReset() {
    if (m_summaryEdit != nullptr) {
        m_summaryEdit->clear();
    }
    if (m_sourceEdit != nullptr) {
        m_sourceEdit->clear();
    }
}

void CombinedTextEditSignaler::onTextChanged() {
    if (m_summaryEdit != nullptr && m_sourceEdit != nullptr) {
        m_summaryEdit->setPlainText(m_sourceEdit->toPlainText());
    }
}

void CombinedTextEditSignaler::onProductReset(ProductType _productType) {
    if (m_sourceEdit == nullptr) {
        return;
    }
    if (_productType != ProductNone && !m_copying) {
        connect(m_sourceEdit, &QTextEdit::textChanged, this, &CombinedTextEditSignaler::onTextChanged);
        m_copying = true;
    } else if (_productType == ProductNone && m_copying) {
        disconnect(m_sourceEdit, &QTextEdit::textChanged, this, &CombinedTextEditSignaler::onTextChanged);
        m_copying = false;
    }
}

GroupBoxEnabler::GroupBoxEnabler(QGroupBox* groupBox, QAbstractButton* button, QObject* secondButton,
                                 QObject* parent)
    : QObject(parent), m_groupBox(groupBox), m_button(button) {
    connect(button, &QAbstractButton::toggled, this, &GroupBoxEnabler::onEnableDisable);
    if (secondButton != nullptr) {
        connect(secondButton, SIGNAL(toggled(bool)), this, SLOT(onEnableDisable(bool)));
    }
}

void GroupBoxEnabler::onEnableDisable(bool _state) {
    const bool wasChecked = m_groupBox->isChecked();
    const bool enable = _state && m_button->isChecked();
    emit m_groupBox->toggled(enable);
    m_groupBox->setEnabled(enable);
    if (enable) {
        m_groupBox->setChecked(m_savedChecked);
    } else {
        m_savedChecked = wasChecked;
        const QSignalBlocker blocker(m_groupBox);
        m_groupBox->setChecked(wasChecked);
    }
}

// The widget side of the project settings: one signaler per option widget (one per radio group)
// keeps the widget and its Setting in step. A widget change reaches the setting as its value
// (valueChanged), a value the program gives the setting reaches the widget (onValueChanged), the
// dialog's reset puts every widget back, and the setting's text is kept in the dialog's option
// summaries. Setting and signaler talk only through the connections of connectSetting.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "ide/toolchains/product_type.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QToolButton;
class ProjectSettingsDialog;
class Setting;

// The summary text with `oldText` (one entry between separators) replaced by `newText`; a new
// text without an old one is appended, an empty new text takes the old one out with its separator.
QString replaceSummaryEntry(const QString& summary, const QString& oldText, const QString& newText,
                            const QString& separator);

class Signaler : public QObject {
    Q_OBJECT
public:
    Signaler(QTextEdit* summaryEdit, QTextEdit* secondSummaryEdit, QObject* parent = nullptr);

    // Ties the signaler to the dialog and to one setting (a radio signaler to each of its
    // group's settings).
    void connectSetting(ProjectSettingsDialog* dialog, Setting* setting);

    QTextEdit* summaryEdit() const { return m_summaryEdit; }
    QTextEdit* secondSummaryEdit() const { return m_secondSummaryEdit; }
    ProjectSettingsDialog* dialog() const { return m_dialog; }

signals:
    void valueChanged(QVariant _value);

public slots:
    virtual void onValueChanged(QVariant _value);
    void onCombinedTextChanged(QString _oldText, QString _newText, QString _sep);
    void onCombinedTextChanged(QString _oldText, QString _newText);
    virtual void onReset();
    virtual void onResetToDefault();
    virtual void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue);
    virtual void onGetAlternativeSettings(QVariant& _settingNamesListValue);

protected:
    // The dialog's slot that notes a change by the user.
    void noteChange();
    // The setting that sent the signal now running, or null.
    Setting* sendingSetting() const;
    static void answerProperty(QObject* widget, const char* name, QVariant& value);

public:
    // Replaces the option word `oldText` by `newText` in one summary editor (null: nothing):
    // the old word goes with one separator when it stands as a whole word, the new one is
    // appended unless the text holds it already or the editor's product gets it anyway.
    // `sender` is the setting whose change this is, or null.
    void updateCombinedText(QTextEdit* editor, QString oldText, QString newText, const QString& separator,
                            QObject* sender);

protected:

    QTextEdit* m_summaryEdit = nullptr;
    QTextEdit* m_secondSummaryEdit = nullptr;
    ProjectSettingsDialog* m_dialog = nullptr;
};

// A check box (or a flag check box); the encoding-rule boxes also follow the rules menu.
class CheckedSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* widget, QTextEdit* summary,
                    QTextEdit* langSummary, bool checkedDefault, bool lang);
    QAbstractButton* widget() const { return m_widget; }
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onResetToDefault() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    void onStateChanged(bool _state);
    void resetEncRules(QAction* _action);

protected:
    QAbstractButton* m_widget = nullptr;
    bool m_defaultChecked = false;
};

// A checkable group box.
class CheckedGroupSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedGroupSignaler(ProjectSettingsDialog* dialog, Setting* setting, QGroupBox* groupBox, QTextEdit* summary,
                         QTextEdit* langSummary, bool checkedDefault, bool lang);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onResetToDefault() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    void onStateChanged(bool _state);

private:
    QGroupBox* m_widget = nullptr;
    bool m_defaultChecked = false;
};

// A check box that only applies while the check box or radio button it depends on is checked
// (and its group box, when it has one).
class CheckedOptionalSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedOptionalSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* widget,
                            QAbstractButton* parentButton, QGroupBox* groupBox, QTextEdit* summary,
                            QTextEdit* langSummary, bool checkedDefault, bool lang);
    QAbstractButton* widget() const { return m_widget; }
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    virtual void onStateChanged(bool _state);
    virtual void onEnableDisable(bool _state);
    void resetEncRules(QAction* _action);

private:
    QAbstractButton* m_widget = nullptr;
    QAbstractButton* m_parent = nullptr;
    QGroupBox* m_groupBox = nullptr;
    bool m_defaultChecked = false;
};

// A check box inside a checkable group box that it depends on.
class CheckedOptionalSignalerGroup : public Signaler {
    Q_OBJECT
public:
    CheckedOptionalSignalerGroup(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* widget,
                                 QGroupBox* parentGroupBox, QTextEdit* summary, QTextEdit* langSummary,
                                 bool checkedDefault, bool lang);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    virtual void onStateChanged(bool _state);
    virtual void onEnableDisable(bool _state);
    void resetEncRules(QAction* _action);

private:
    QAbstractButton* m_widget = nullptr;
    QGroupBox* m_parent = nullptr;
    bool m_defaultChecked = false;
};

// A check box (or a checkable group box) with a line edit.
class CheckedLineSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedLineSignaler(ProjectSettingsDialog* dialog, Setting* setting, QWidget* checkWidget, QLineEdit* lineEdit,
                        QTextEdit* summary, QTextEdit* langSummary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    void onStateChanged(bool _state);
    void onTextChanged(QString _text);

protected:
    bool checkState() const;
    void setCheckState(bool checked);

    QAbstractButton* m_checkBox = nullptr;
    QGroupBox* m_groupBox = nullptr;
    QLineEdit* m_lineEdit = nullptr;
};

// Two check boxes with their line edits for one option; the installed C# tool chain's version
// decides which pair is in use.
class Checked2LineSignaler : public CheckedLineSignaler {
    Q_OBJECT
public:
    Checked2LineSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* checkBox,
                         QLineEdit* lineEdit, QAbstractButton* secondCheckBox, QLineEdit* secondLineEdit,
                         QTextEdit* summary, QTextEdit* langSummary);
public slots:
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;

private:
    void choosePair();

    QAbstractButton* m_firstCheckBox = nullptr;
    QLineEdit* m_firstLineEdit = nullptr;
    QAbstractButton* m_secondCheckBox = nullptr;
    QLineEdit* m_secondLineEdit = nullptr;
};

// A check box, a file line edit and its browse button.
class CheckedLineSelectSignaler : public CheckedLineSignaler {
    Q_OBJECT
public:
    CheckedLineSelectSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* checkBox,
                              QLineEdit* lineEdit, QToolButton* browseButton, QTextEdit* summary,
                              QTextEdit* langSummary);
public slots:
    void onReset() override;
    void onBrowse();

private:
    QToolButton* m_browseButton = nullptr;
};

// The cross-compilation group of the C and C++ tool chains: a platforms combo box whose items
// carry a defaults file each, the file's line edit and its browse button.
class CheckedComboBoxSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedComboBoxSignaler(ProjectSettingsDialog* dialog, Setting* setting, QGroupBox* groupBox,
                            QComboBox* comboBox, QLineEdit* lineEdit, QToolButton* browseButton);
    QComboBox* comboBox() const { return m_comboBox; }
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onStateChanged(bool _state);
    void onCurrentIndexChanged(int _idx);
    void onTextEdited(QString _dfltFilePath);
    void onBrowseButtonClicked();

private:
    QGroupBox* m_groupBox = nullptr;
    QComboBox* m_comboBox = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QToolButton* m_browseButton = nullptr;
    QString m_lastFolder;  // where the next choice of a file starts
};

// A combo box of option words, optionally inside a checkable group box, with a label and a line
// edit for the items that take a text.
class CheckedLangComboBoxTextSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedLangComboBoxTextSignaler(ProjectSettingsDialog* dialog, Setting* setting, const QList<bool>& needsText,
                                    QGroupBox* groupBox, QComboBox* comboBox, QLabel* label, QLineEdit* lineEdit,
                                    QTextEdit* summary, QTextEdit* langSummary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onStateChanged(bool _state);
    void onCurrentIndexChanged(int _idx);
    void onTextChanged(QString _text);
    void setEditEnabled(bool _state);
    void setLabelEnabled(bool _state);

private:
    bool needsText(int index, bool outside) const;
    bool groupState() const;
    QString editText() const;

    QList<bool> m_needsText;
    QGroupBox* m_groupBox = nullptr;
    QComboBox* m_comboBox = nullptr;
    QLabel* m_label = nullptr;
    QLineEdit* m_lineEdit = nullptr;
};

// A check box and a list widget whose rows stand for option words ("ListCommands").
class CheckedListWidgetSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedListWidgetSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* checkBox,
                              QListWidget* listWidget, QTextEdit* summary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onStateChanged(bool _state);
    void onItemSelectionChanged();

private:
    QString selectedCommand() const;

    QAbstractButton* m_checkBox = nullptr;
    QListWidget* m_listWidget = nullptr;
    QList<int> m_savedRows;
};

// A check box and a spin box.
class CheckedLangSpinBoxSignaler : public Signaler {
    Q_OBJECT
public:
    CheckedLangSpinBoxSignaler(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* checkBox,
                               QSpinBox* spinBox, QTextEdit* summary, QAbstractButton* secondCheckBox);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onStateChanged(bool _state);
    void onTextChanged(int _text);

private:
    QAbstractButton* m_checkBox = nullptr;
    QSpinBox* m_spinBox = nullptr;
    QAbstractButton* m_secondCheckBox = nullptr;
};

// A spin box of a run-time value.
class SpinBoxSignaler : public Signaler {
    Q_OBJECT
public:
    SpinBoxSignaler(ProjectSettingsDialog* dialog, Setting* setting, QSpinBox* spinBox, QTextEdit* summary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    virtual void onTextChanged(int _num);

private:
    QSpinBox* m_spinBox = nullptr;
    int m_initialValue = 0;
};

// A plain-text edit of additional options; every text starts with '-'.
class TextEditSignaler : public Signaler {
    Q_OBJECT
public:
    TextEditSignaler(ProjectSettingsDialog* dialog, Setting* setting, QPlainTextEdit* textEdit, QTextEdit* summary,
                     QTextEdit* langSummary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    virtual void onTextChanged();

protected:
    QPlainTextEdit* m_widget = nullptr;
};

// A plain-text edit of a tool-chain setting's text.
class TextLangEditSignaler : public TextEditSignaler {
    Q_OBJECT
public:
    using TextEditSignaler::TextEditSignaler;
public slots:
    void onTextChanged() override;
};

// A line edit of a tool-chain setting's text.
class TextLangSignaler : public Signaler {
    Q_OBJECT
public:
    TextLangSignaler(ProjectSettingsDialog* dialog, Setting* setting, QLineEdit* lineEdit, QTextEdit* summary,
                     QTextEdit* langSummary);
    QLineEdit* lineEdit() const { return m_lineEdit; }
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onTextChanged(QString _text);

private:
    QLineEdit* m_lineEdit = nullptr;
};

// A line edit of a path with an optional browse button.
class LineSelectSignaler : public Signaler {
    Q_OBJECT
public:
    LineSelectSignaler(ProjectSettingsDialog* dialog, Setting* setting, QLineEdit* lineEdit,
                       QToolButton* browseButton, QTextEdit* summary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    void onTextChanged(QString _text);
    void onBrowse();

private:
    QLineEdit* m_lineEdit = nullptr;
    bool m_directory = false;
};

// An output directory and a prefix (or sub-folder) line edit with a browse button.
class PathAndPrefixSignaler : public Signaler {
    Q_OBJECT
public:
    PathAndPrefixSignaler(ProjectSettingsDialog* dialog, Setting* setting, QLineEdit* pathEdit,
                          QLineEdit* prefixEdit, QToolButton* browseButton, QTextEdit* summary);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onPathChanged(QString _path);
    void onPrefixChanged(QString _prefix);
    void onBrowse();

private:
    QLineEdit* m_pathEdit = nullptr;
    QLineEdit* m_prefixEdit = nullptr;
};

// The radio buttons of one group, a setting each.
class RadioSignaler : public Signaler {
    Q_OBJECT
public:
    RadioSignaler(QTextEdit* summaryEdit, QTextEdit* secondSummaryEdit);
    void addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button, bool isFirst);
    QAbstractButton* defaultButton() const { return m_defaultButton; }
    const QMap<Setting*, QAbstractButton*>& buttons() const { return m_buttons; }
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    void onGetAlternativeSettings(QVariant& _settingNamesListValue) override;
    virtual void onStateChanged(bool _state);

protected:
    QAbstractButton* m_defaultButton = nullptr;
    QMap<Setting*, QAbstractButton*> m_buttons;
};

// Radio buttons inside a checkable group box; each setting also carries the group box's state.
class RadioOptionalSignaler : public RadioSignaler {
    Q_OBJECT
public:
    RadioOptionalSignaler(QTextEdit* summaryEdit, QGroupBox* groupBox);
    void addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button, bool isFirst);
    QGroupBox* groupBox() const { return m_groupBox; }
    QGroupBox* m_outerGroupBox = nullptr;
    bool m_ignoreWhileDisabled = false;
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onStateChanged(bool _state) override;
    virtual void onEnableDisable(bool _state);

private:
    QGroupBox* m_groupBox = nullptr;
};

// Radio buttons of which some depend on a parent radio button outside the group.
class RadioMixedSignaler : public Signaler {
    Q_OBJECT
public:
    explicit RadioMixedSignaler(QTextEdit* summaryEdit);
    void addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button,
                   QAbstractButton* parentButton, bool isFirst, bool flag);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onGetDynamicProperty(const char* _propertyName, QVariant& _propertyValue) override;
    void onGetAlternativeSettings(QVariant& _settingNamesListValue) override;
    virtual void onStateChanged(bool _state);
    virtual void onEnableDisable(bool _state);

private:
    QVariant stateOf(Setting* setting, QAbstractButton* button, bool dependent) const;

    QMap<Setting*, QPair<QAbstractButton*, bool>> m_buttons;
    QAbstractButton* m_defaultButton = nullptr;
    QAbstractButton* m_parentButton = nullptr;
};

// Radio buttons that share one name line edit, optionally inside a checkable group box.
class RadioOptionalTextSignaler : public RadioSignaler {
    Q_OBJECT
public:
    RadioOptionalTextSignaler(QTextEdit* summaryEdit, QGroupBox* groupBox, QLineEdit* lineEdit);
    void addButton(ProjectSettingsDialog* dialog, Setting* setting, QAbstractButton* button, bool isFirst);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onStateChanged(bool _state) override;
    virtual void onEnableDisable(bool _state);
    virtual void onTextChanged(QString _text);

private:
    void handAll();
    bool groupState() const;

    QGroupBox* m_groupBox = nullptr;
    QLineEdit* m_lineEdit = nullptr;
};

// Keeps the embedded compiler's option summary a copy of the summary of all compiler options
// while a product other than the environment alone is shown.
class CombinedTextEditSignaler : public Signaler {
    Q_OBJECT
public:
    CombinedTextEditSignaler(ProjectSettingsDialog* dialog, QTextEdit* summary, QTextEdit* sourceEdit);
public slots:
    void onValueChanged(QVariant _value) override;
    void onReset() override;
    void onTextChanged();
    void onProductReset(ProductType _productType);

private:
    QTextEdit* m_sourceEdit = nullptr;
    bool m_copying = false;
};

// Enables a checkable group box while a button is checked, restoring its checked state.
class GroupBoxEnabler : public QObject {
    Q_OBJECT
public:
    GroupBoxEnabler(QGroupBox* groupBox, QAbstractButton* button, QObject* secondButton, QObject* parent = nullptr);
public slots:
    void onEnableDisable(bool _state);

private:
    QGroupBox* m_groupBox = nullptr;
    bool m_savedChecked = false;
    QAbstractButton* m_button = nullptr;
};

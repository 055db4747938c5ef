// The project settings: one object per option of the settings form, holding the option's state
// apart from its widget. Each yields its compiler option text, its text in the dialog's option
// views and its element in the project file, matches the option words of command files and
// older projects, compares, copies and merges itself. Seventeen classes, told apart by kind.
#pragma once

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "ide/settings/setting_context.h"
#include "ide/settings/setting_values.h"

class Setting;
typedef QList<Setting*> SettingsList;

// The option's negated form: "-noRelaxedMode" <-> "-relaxedMode"; every hyphen (or "-no") of
// the text is replaced, not only the leading one.
QString oppositeOption(const QString& option);

// The option word, a blank and the value, the value between double quotes when it holds a
// blank and does not start with a double quote.
QString quotedOption(const QString& option, const QString& value);

// A value that cannot be quoted safely: it holds a line break, or a double quote other than a
// pair enclosing the whole value; put on a command line it would add options of its own.
bool isUnsafeOptionValue(const QString& value);

// Where the warnings about values left out of the command line go; by default the project's
// diagnostic view (postWarning). Null restores the default.
void setSettingWarningHandler(std::function<void(const QString&)> handler);

class Setting : public QObject {
    Q_OBJECT
public:
    Setting(const QString& name, int id, int flags);

    const QString& name() const { return name_; }
    int id() const { return id_; }
    int flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    bool isSuppressed() const { return suppressed_; }
    void setSuppressed(bool suppressed) { suppressed_ = suppressed; }

    virtual int kind() const = 0;
    virtual QVariant value() const = 0;
    virtual void clear() = 0;
    // A new setting of the same class and name carrying `state`, or this one's value when
    // `state` is invalid; the caller owns it. Null when the state does not fit (combo only).
    virtual Setting* clone(const QVariant& state) const = 0;
    // The option text for the given product's tool chain.
    virtual QString command(ProductType product) const;
    // The option text for the active project's product.
    virtual QString command() const;
    // The text of the setting in the dialog's option views.
    virtual QString text() const;
    // The setting's element of the project file, null when it stores nothing.
    virtual QDomElement toXml(QDomDocument& document, const SettingProject* project) const;
    virtual bool isPresent() const = 0;
    virtual void emitValueChanged(const QVariant& value);
    virtual bool isChecked() const;
    virtual void setText(const QString& text);
    virtual void assign(const Setting& other);
    virtual bool matchCommand(const QString& word, bool* on, bool* ignored);
    virtual void commands(QStringList& out);
    virtual QString textValue() const;
    virtual bool equals(const Setting& other) const;
    virtual void rebasePaths(const SettingProject& project);

    // The option text of the setting's name, negated.
    QString negatedCommand() const { return oppositeOption(name_); }

    void loadAliasLists();
    void appendAliasCommands(QStringList& out);
    bool matchAliasCommand(const QString& word, bool* on, bool* ignored);
    // The setting's own option word (any letter case, switching it on) or one of its aliases.
    bool matchWordOrAlias(const QString& optionWord, const QString& word, bool* on, bool* ignored);
    // The option word in lower case and then the aliases.
    void appendWordAndAliases(const QString& optionWord, QStringList& out);
    // The word that switches the setting on, the one that switches it off, or an alias.
    bool matchOnOffOrAlias(const QString& onWord, const QString& offWord, const QString& word, bool* on,
                           bool* ignored);
    // The setting's element with its "present" attribute and its text (left out when empty,
    // unless `textWhenEmpty`).
    QDomElement presentElement(QDomDocument& document, bool present, const QString& text, bool textWhenEmpty) const;

signals:
    void combinedTextChanged(QString _old, QString _new, QString _sep);
    void combinedTextChanged(QString _old, QString _new);
    void valueChanged(QVariant _value);
    void getDynamicProperty(const char* _propertyName, QVariant& _propertyValue);
    void getAlternativeSettings(QVariant& _settingNamesListValue);

public slots:
    virtual void onValueChanged(QVariant value) = 0;

public:
    // Name, same text and, with an empty text on the other side, same presence.
    bool sameAs(const Setting& other) const;

protected:
    // The quoted option, or empty (with a warning naming the setting when `warn`) for a value
    // that cannot be quoted safely.
    QString safeQuotedOption(const QString& option, const QString& value, bool warn) const;
    // Whether text() is being computed (no warnings then: the views recompute it often).
    static bool quiet();
    QDomElement baseElement(QDomDocument& document) const;

    friend class QuietScope;

    QString name_;
    int id_ = 25;
    int flags_ = 0;
    bool suppressed_ = false;
    QStringList commandAliasList_;
    QStringList disabledCommandAliasList_;
    QStringList dummyAliasList_;
    bool aliasListsLoaded_ = false;
};

class CheckedSetting : public Setting {
    Q_OBJECT
public:
    CheckedSetting(const QString& name, int id, bool checked, bool inactive, int flags);
    int kind() const override { return 0; }
    QVariant value() const override { return checked_; }
    void clear() override { checked_ = false; }
    Setting* clone(const QVariant& state) const override;
    QString command(ProductType product) const override;
    QString command() const override { return command(ProductActive); }
    bool isPresent() const override { return checked_ && !inactive_; }
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    bool isInactive() const { return inactive_; }
    const QString& separator() const { return separator_; }
public slots:
    void onValueChanged(QVariant value) override;

protected:
    bool checked_ = false;
    bool inactive_ = false;
    QString separator_ = QStringLiteral(" ");
};

class CheckedDualSetting : public CheckedSetting {
    Q_OBJECT
public:
    CheckedDualSetting(const QString& name, bool checked);
    int kind() const override { return 1; }
    Setting* clone(const QVariant& state) const override;
    QString command(ProductType product) const override;
    QString command() const override { return command(ProductActive); }
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return true; }
    void emitValueChanged(const QVariant& value) override;
    bool isChecked() const override { return !suppressed_ && checked_; }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
};

class FlagSetting : public CheckedSetting {
    Q_OBJECT
public:
    FlagSetting(const QString& name, int flags, int id, bool checked);
    int kind() const override { return 2; }
    Setting* clone(const QVariant& state) const override;
    QString command(ProductType product) const override;
    QString command() const override { return QString(); }
    QString text() const override;
    bool isPresent() const override { return id_ == 14 ? checked_ : checked_ && !inactive_; }
    bool isChecked() const override { return checked_; }
};

class SpinBoxFlagSetting : public FlagSetting {
    Q_OBJECT
public:
    SpinBoxFlagSetting(const QString& name, int value, int id);
    int kind() const override { return 7; }
    QVariant value() const override { return flags_; }
    void clear() override { flags_ = defaultValue_; }
    Setting* clone(const QVariant& state) const override;
    QString text() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return flags_ != defaultValue_; }
public slots:
    void onValueChanged(QVariant value) override;

private:
    int defaultValue_ = 0;
};

class LineSelectSetting : public Setting {
    Q_OBJECT
public:
    LineSelectSetting(const QString& name, const QString& content, const QString& commandWord, int id);
    int kind() const override { return 3; }
    QVariant value() const override { return content_; }
    void clear() override { content_.clear(); }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QString text() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return !content_.isEmpty(); }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    QString textValue() const override { return content_; }
    void rebasePaths(const SettingProject& project) override;
    // The option with the path made relative to `folder` (exported command files).
    QString relativeCommand(const QDir& folder) const;
public slots:
    void onValueChanged(QVariant value) override;

protected:
    QString formText(bool warn) const;

    QString commandWord_;
    QString content_;
};

class TextEditSetting : public LineSelectSetting {
    Q_OBJECT
public:
    TextEditSetting(const QString& name, const QString& content);
    int kind() const override { return 6; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    void setText(const QString& text) override { content_ = text; }
    void assign(const Setting& other) override;
};

class TextLangSetting : public LineSelectSetting {
    Q_OBJECT
public:
    TextLangSetting(const QString& name, const QString& optionWord, int textFormat, const QString& content);
    int kind() const override { return 10; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QString text() const override { return command(); }
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    void setText(const QString& text) override { content_ = text; }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;

private:
    QString optionWord_;
    int textFormat_ = 0;
};

class CheckedLineSetting : public Setting {
    Q_OBJECT
public:
    CheckedLineSetting(const QString& name, bool checked, const QString& content, bool splitWords);
    int kind() const override { return 4; }
    QVariant value() const override { return QVariant::fromValue(BoolString(checked_, content_)); }
    void clear() override { checked_ = false; content_.clear(); }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return checked_ || !content_.isEmpty(); }
    bool isChecked() const override { return !suppressed_ && checked_ && !content_.isEmpty(); }
    void assign(const Setting& other) override;
    bool equals(const Setting& other) const override;
public slots:
    void onValueChanged(QVariant value) override;

protected:
    bool checked_ = false;
    QString content_;
    bool splitWords_ = false;
};

class CheckedLineSelectSetting : public CheckedLineSetting {
    Q_OBJECT
public:
    CheckedLineSelectSetting(const QString& name, int id, bool checked, const QString& content);
    int kind() const override { return 5; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override { return QString(); }
    QString text() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    void rebasePaths(const SettingProject& project) override;
public slots:
    void onValueChanged(QVariant value) override;
};

class CheckedLangLineSetting : public CheckedLineSetting {
    Q_OBJECT
public:
    CheckedLangLineSetting(const QString& name, const QString& commandWord, const QString& uncheckedCommand,
                           bool checked, const QString& content, bool splitWords, bool bareWhenEmpty);
    int kind() const override { return 9; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return checked_ || !content_.isEmpty() || !uncheckedCommand_.isEmpty(); }
    bool isChecked() const override { return !suppressed_ && checked_; }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;

private:
    bool bareWhenEmpty_ = false;
    QString commandWord_;
    QString uncheckedCommand_;
};

class CheckedLangSetting : public Setting {
    Q_OBJECT
public:
    CheckedLangSetting(const QString& name, const QString& onCommand, const QString& offCommand, int id,
                       bool checked, bool inactive, int flags);
    int kind() const override { return 8; }
    QVariant value() const override { return checked_; }
    void clear() override { checked_ = false; }
    Setting* clone(const QVariant& state) const override;
    QString command(ProductType product) const override;
    QString command() const override { return command(ProductActive); }
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return (checked_ || !offCommand_.isEmpty()) && !inactive_; }
    bool isChecked() const override { return !suppressed_ && checked_; }
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
public slots:
    void onValueChanged(QVariant value) override;

private:
    bool checked_ = false;
    bool inactive_ = false;
    QString separator_ = QStringLiteral(" ");
    QString onCommand_;
    QString offCommand_;
};

class CheckedLangOptionalSetting : public Setting {
    Q_OBJECT
public:
    CheckedLangOptionalSetting(const QString& name, const QString& enabledCommand, const QString& disabledCommand,
                               int id, bool checked, bool enabled, int flags);
    int kind() const override { return 12; }
    QVariant value() const override { return QVariant::fromValue(BoolBool(checked_, enabled_)); }
    void clear() override { checked_ = false; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return checked_; }
    bool isChecked() const override { return !suppressed_ && checked_ && enabled_; }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
public slots:
    void onValueChanged(QVariant value) override;

protected:
    bool checked_ = false;
    bool enabled_ = false;
    QString separator_ = QStringLiteral(" ");
    QString enabledCommand_;
    QString disabledCommand_;
};

class CheckedLangOptionalTextSetting : public Setting {
    Q_OBJECT
public:
    CheckedLangOptionalTextSetting(const QString& name, const QString& enabledCommand,
                                   const QString& disabledCommand, int id, bool checked, bool enabled,
                                   const QString& content, int textMode, int flags);
    int kind() const override { return 13; }
    QVariant value() const override;
    void clear() override { checked_ = false; enabled_ = false; content_.clear(); }
    Setting* clone(const QVariant& state) const override;
    QString command(ProductType product) const override;
    QString command() const override { return command(ProductActive); }
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return checked_; }
    bool isChecked() const override { return !suppressed_ && checked_ && enabled_; }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    QString textValue() const override { return content_; }
    bool equals(const Setting& other) const override;
public slots:
    void onValueChanged(QVariant value) override;

private:
    bool checked_ = false;
    bool enabled_ = false;
    QString separator_ = QStringLiteral(" ");
    QString enabledCommand_;
    QString disabledCommand_;
    QString content_;
    int textMode_ = 0;
};

class CheckedLangSpinSetting : public Setting {
    Q_OBJECT
public:
    CheckedLangSpinSetting(const QString& name, const QString& commandWord, bool checked, int number,
                           int defaultNumber, bool bareAtDefault);
    int kind() const override { return 11; }
    QVariant value() const override { return QVariant::fromValue(BoolInt(checked_, number_)); }
    void clear() override { checked_ = false; number_ = defaultNumber_; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return checked_ || number_ != defaultNumber_; }
    bool isChecked() const override { return !suppressed_ && checked_ && number_ != defaultNumber_; }
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    bool equals(const Setting& other) const override;
public slots:
    void onValueChanged(QVariant value) override;

private:
    bool checked_ = false;
    int number_ = 0;
    int defaultNumber_ = 0;
    bool bareAtDefault_ = false;
    QString commandWord_;
};

class CheckedLangListWidgetSetting : public CheckedSetting {
    Q_OBJECT
public:
    CheckedLangListWidgetSetting(const QString& name, const QString& commandWord, bool checked,
                                 const QString& selection);
    int kind() const override { return 14; }
    QVariant value() const override { return QVariant::fromValue(BoolString(checked_, selection_)); }
    void clear() override { checked_ = false; selection_.clear(); }
    Setting* clone(const QVariant& state) const override;
    QString command(ProductType product) const override;
    QString command() const override { return command(ProductActive); }
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return checked_ || !selection_.isEmpty(); }
    bool isChecked() const override { return !suppressed_ && checked_ && !selection_.isEmpty(); }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    bool equals(const Setting& other) const override;
public slots:
    void onValueChanged(QVariant value) override;

private:
    QString commandWord_;
    QString selection_;
};

class PathAndPrefixLangSetting : public Setting {
    Q_OBJECT
public:
    PathAndPrefixLangSetting(const QString& name, const QString& commandWord, const QString& path,
                             const QString& prefix);
    int kind() const override { return 15; }
    QVariant value() const override { return QVariant::fromValue(StrStrPair(path_, prefix_)); }
    void clear() override { path_.clear(); prefix_.clear(); }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override { return !path_.isEmpty() || !prefix_.isEmpty(); }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    void rebasePaths(const SettingProject& project) override;
    QString relativeCommand(const QDir& folder) const;
public slots:
    void onValueChanged(QVariant value) override;

private:
    QString pathValue() const;

    QString commandWord_;
    QString path_;
    QString prefix_;
};

class CheckedLangComboBoxTextSetting : public Setting {
    Q_OBJECT
public:
    // `needsText`, when given, receives one flag per item: whether the item's option takes
    // the text.
    CheckedLangComboBoxTextSetting(const QString& name, const QString& itemSpec, bool checked, int index,
                                   const QString& content, QList<bool>* needsText = nullptr);
    int kind() const override { return 16; }
    QVariant value() const override;
    void clear() override { checked_ = false; index_ = 0; }
    Setting* clone(const QVariant& state) const override;
    using Setting::command;
    QString command() const override;
    QDomElement toXml(QDomDocument& document, const SettingProject* project) const override;
    bool isPresent() const override;
    bool isChecked() const override { return checked_ && index_ < items_.size(); }
    void assign(const Setting& other) override;
    bool matchCommand(const QString& word, bool* on, bool* ignored) override;
    void commands(QStringList& out) override;
    bool equals(const Setting& other) const override;
public slots:
    void onValueChanged(QVariant value) override;

private:
    int boundedIndex(int index) const { return index < 0 || index >= items_.size() ? 0 : index; }

    bool checked_ = false;
    QString itemSpec_;
    QList<BoolString> items_;  // takes text, option word
    int index_ = 0;
    QString content_;
};

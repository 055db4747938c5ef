// Stand-ins for the project and the settings dialog that the settings tests fill by hand.
#pragma once

#include <QDir>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <memory>
#include <ostream>
#include <vector>

#include "ide/settings/setting.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A project kept in one folder; its own settings are the ones the test adds.
class FolderProject : public SettingProject {
public:
    explicit FolderProject(const QString& folder, ProductType product = ProductNone)
        : folder_(folder), product_(product) {}

    QString absoluteFilePath(const QString& path) const override {
        return path.isEmpty() ? path : QDir::cleanPath(QDir(folder_).absoluteFilePath(path));
    }
    QString relativeFilePath(const QString& path) const override {
        const QString absolute = absoluteFilePath(path);
        if (absolute == QDir::cleanPath(folder_)) {
            return QString();
        }
        if (absolute.startsWith(QDir::cleanPath(folder_) + QLatin1Char('/'))) {
            return QDir(folder_).relativeFilePath(absolute);
        }
        return path;
    }
    ProductType productType() const override { return product_; }
    Setting* findSetting(const QString& name) const override {
        for (Setting* s : settings) {
            if (s->name() == name) {
                return s;
            }
        }
        return nullptr;
    }

    SettingsList settings;  // not owned

private:
    QString folder_;
    ProductType product_;
};

// The dialog's settings as prototypes, looked up by name, by a name that contains the text,
// or by id. Installs itself while it lives.
class HandMadePrototypes : public SettingPrototypes {
public:
    HandMadePrototypes() { SettingPrototypes::install(this); }
    ~HandMadePrototypes() override { SettingPrototypes::install(nullptr); }

    Setting* add(Setting* setting) {
        owned_.emplace_back(setting);
        return setting;
    }
    Setting* findSetting(QString& text) override {
        if (text == QLatin1String("-2002")) {
            text = QStringLiteral("-2008");
        }
        for (const auto& s : owned_) {
            if (s->name() == text) {
                return s.get();
            }
        }
        for (const auto& s : owned_) {
            if (s->name().contains(text, Qt::CaseInsensitive)) {
                return s.get();
            }
        }
        return nullptr;
    }
    Setting* findSettingById(int id) override {
        for (const auto& s : owned_) {
            if (s->id() == id) {
                return s.get();
            }
        }
        return nullptr;
    }
    bool matchCommand(const Setting* setting, const QString& word, bool& on, bool& ignored) override {
        for (const auto& s : owned_) {
            if (s->name() == setting->name()) {
                return s->matchCommand(word, &on, &ignored);
            }
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<Setting>> owned_;
};

// Answers a setting's questions for dynamic properties as a widget's signaler would, and
// counts the questions.
class PropertyAnswerer {
public:
    explicit PropertyAnswerer(Setting* setting) {
        QObject::connect(setting, &Setting::getDynamicProperty, &context_, [this](const char* name, QVariant& value) {
            ++questions;
            if (properties.contains(name)) {
                value = properties.value(name);
            }
        });
    }
    QHash<QByteArray, QVariant> properties;
    int questions = 0;

private:
    QObject context_;
};

// One setting of each of the seventeen kinds, in kind order, each holding a value other than
// its cleared one, with a second value for each that changes its text or its members.
struct KindSample {
    std::unique_ptr<Setting> setting;
    QVariant otherValue;
};

inline std::vector<KindSample> oneSettingPerKind() {
    std::vector<KindSample> samples;
    auto add = [&samples](Setting* s, const QVariant& other) { samples.push_back({std::unique_ptr<Setting>(s), other}); };
    RadioOptionalText optional;
    optional.checked = true;
    optional.enabled = true;
    optional.content = QStringLiteral("values");
    ComboOptionalText combo;
    combo.index = 3;
    combo.checked = true;
    add(new CheckedSetting("-pedantic", 25, true, false, 0), false);
    add(new CheckedDualSetting("-relaxedMode", false), true);
    add(new FlagSetting("NOCONSTRAIN", 1, 10, true), false);
    add(new LineSelectSetting("workDirLineEdit", "/w/out dir", "-workDir", 18), QStringLiteral("/w/other"));
    add(new CheckedLineSetting("-suppress", true, "12 345", true), QVariant::fromValue(BoolString(true, "12")));
    add(new CheckedLineSelectSetting("-errorFile", 16, true, "err.txt"),
        QVariant::fromValue(BoolString(true, "other.txt")));
    add(new TextEditSetting("Additional Options", "-x -y"), QStringLiteral("-z"));
    add(new SpinBoxFlagSetting("VYR_RUNTIME_NUMBER", 35, 24), 40);
    add(new CheckedLangSetting("genDirectivesCheckBox", "-genDirectives", "-noGenDirectives", 25, true, false, 0), false);
    add(new CheckedLangLineSetting("headerGroupBox", "-headerFile", "-noHeaderFile", true, "my name", false, false),
        QVariant::fromValue(BoolString(false, "my name")));
    add(new TextLangSetting("includeLineEdit", "-I", 3, "a b\nc d"), QStringLiteral("e f"));
    add(new CheckedLangSpinSetting("contextNamesSpinBox", "-contextBasedNames", true, 3, 1, false),
        QVariant::fromValue(BoolInt(true, 4)));
    add(new CheckedLangOptionalSetting("helperListCheckBox", "-helperListAPI", "", 25, true, true, 0),
        QVariant::fromValue(BoolBool(true, false)));
    add(new CheckedLangOptionalTextSetting("sampleCodeRadioButton", "-sampleCode", "", 25, true, true, "pdus", 0, 0),
        QVariant::fromValue(optional));
    add(new CheckedLangListWidgetSetting("versionListWidget", "-compat", true, "v5.0"),
        QVariant::fromValue(BoolString(true, "v6.0")));
    add(new PathAndPrefixLangSetting("outputLineEdit", "-output", "/out/", "gen"),
        QVariant::fromValue(StrStrPair("/out/", "other")));
    add(new CheckedLangComboBoxTextSetting("headerFileTypeComboBox",
                                           "|0,-splitHeaders|1,-splitForSharing|1,-shippable|0", true, 1, "a b"),
        QVariant::fromValue(combo));
    return samples;
}

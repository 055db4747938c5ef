#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QTextStream>

#include "ide/settings/setting_conversions.h"
#include "ide/settings/tests/settings_test_support.h"

namespace {

struct OptionRow {
    QString widget, factory;
    int kind = -1;
    QString name, option, disabled;
    int id = 25;
    int param = 0;
    QString items, operand, command, text, match;
};

// The settings form's option table (shared with the form test) gives the setting its factory makes for each
// option widget; a widget whose setting is tried on several combo items lists one entry per item, ";"-separated.
std::vector<OptionRow> readOptionTable() {
    std::vector<OptionRow> rows;
    QFile file(QStringLiteral(TESTDATA_DIR "/ide/settings_form_options.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return rows;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QStringList f = line.split('\t');
        if (f.size() != 20) {
            ADD_FAILURE() << "bad row: " << line.toStdString();
            continue;
        }
        if (f[11].isEmpty()) {
            continue;  // no setting behind this widget
        }
        const QStringList params = f[15].split(';');
        const QStringList operands = f[16].split(';');
        const QStringList commands = f[17].split(';');
        const QStringList texts = f[18].split(';');
        const QStringList matches = f[19].split(';');
        const int n = params.size();
        if (operands.size() != n || commands.size() != n || texts.size() != n || matches.size() != n) {
            ADD_FAILURE() << "case lists of unequal length: " << line.toStdString();
            continue;
        }
        for (int i = 0; i < n; ++i) {
            OptionRow r;
            r.widget = f[0];
            r.factory = f[11];
            r.kind = f[12].toInt();
            r.name = f[13];
            r.disabled = f[7];
            r.id = f[14].toInt();
            r.param = params[i].toInt();
            if (r.kind == 16) {
                // The combo's option text is its item list "|flag,word|flag,..."; the parameter picks the item.
                r.items = f[3];
                r.option = f[3].split(',').value(r.param).section('|', 0, 0);
                if (r.option.isEmpty()) {
                    ADD_FAILURE() << "no combo item " << r.param << ": " << line.toStdString();
                    continue;
                }
            } else {
                r.option = f[3];
            }
            r.operand = operands[i];
            r.command = commands[i];
            r.text = texts[i];
            r.match = matches[i];
            rows.push_back(r);
        }
    }
    return rows;
}

// The setting the row's factory makes, switched on and holding the row's operand.
Setting* switchedOn(const OptionRow& r) {
    switch (r.kind) {
    case 0:
        return new CheckedSetting(r.name, r.id, true, r.param == 1, 0);
    case 1:
        return new CheckedDualSetting(r.name, true);
    case 2:
        return new FlagSetting(r.name, r.param, r.id, true);
    case 3:
        return new LineSelectSetting(r.name, r.operand, r.option, r.id);
    case 4:
        return new CheckedLineSetting(r.name, true, r.operand, true);
    case 5:
        return new CheckedLineSelectSetting(r.name, r.id, true, r.operand);
    case 7: {
        auto* s = new SpinBoxFlagSetting(r.name, r.param, r.id);
        s->onValueChanged(r.operand.toInt());
        return s;
    }
    case 8:
        return new CheckedLangSetting(r.name, r.option, r.disabled, r.id, true, r.param == 1, 0);
    case 9:
        return new CheckedLangLineSetting(r.name, r.option, r.disabled, true, r.operand, false, r.param == 1);
    case 10:
        return new TextLangSetting(r.name, r.option, r.param, r.operand);
    case 11:
        return new CheckedLangSpinSetting(r.name, r.option, true, r.operand.toInt(), 0, false);
    case 12:
        return new CheckedLangOptionalSetting(r.name, r.option, r.disabled, r.id, true, true, 0);
    case 13:
        return new CheckedLangOptionalTextSetting(r.name, r.option, r.disabled, r.id, true, true, r.operand, 0, 0);
    case 14:
        return new CheckedLangListWidgetSetting(r.name, r.option, true, r.operand);
    case 15:
        return new PathAndPrefixLangSetting(r.name, r.option, r.operand, QString());
    case 16:
        return new CheckedLangComboBoxTextSetting(r.name, r.items, true, r.param, r.operand);
    default:
        return nullptr;
    }
}

bool isRunTimeFlagId(int id) { return id == 10 || id == 11 || id == 13 || id == 14 || id == 15 || id == 24; }

}  // namespace

TEST(OptionTableTest, EveryOptionTextOfTheFormComesBack) {
    const std::vector<OptionRow> rows = readOptionTable();
    ASSERT_GE(rows.size(), 209u);  // every option widget with a setting, each combo item tried
    FolderProject project("/projects/p");
    HandMadePrototypes dialog;
    QHash<QString, Setting*> prototypes;
    std::vector<std::unique_ptr<Setting>> settings;
    for (const OptionRow& r : rows) {
        Setting* s = switchedOn(r);
        ASSERT_NE(s, nullptr) << r.widget.toStdString();
        settings.emplace_back(s);
        if (!prototypes.contains(r.name)) {
            Setting* prototype = dialog.add(s->clone(QVariant()));
            prototype->clear();
            prototypes.insert(r.name, prototype);
        }
    }
    int runTimeFlags = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& r = rows[i];
        Setting& s = *settings[i];
        const std::string what = r.widget.toStdString() + " " + r.option.toStdString();
        EXPECT_EQ(s.kind(), r.kind) << what;
        EXPECT_EQ(s.command(), r.command) << what;
        EXPECT_EQ(s.text(), r.text) << what;
        if (isRunTimeFlagId(r.id)) {
            ++runTimeFlags;
            EXPECT_EQ(s.command(), QString()) << what;
            EXPECT_EQ(s.command(ProductC), QString()) << what;
        }

        bool on = false;
        bool ignored = false;
        const bool matched = s.matchCommand(r.option, &on, &ignored);
        if (r.match == "on") {
            EXPECT_TRUE(matched && on && !ignored) << what;
        } else if (r.match == "ignored") {
            EXPECT_TRUE(matched && on && ignored) << what;
        } else if (r.match == "dummy") {
            EXPECT_TRUE(!matched && ignored) << what;
        } else {
            EXPECT_EQ(r.match, QString("never")) << what;
            EXPECT_FALSE(matched) << what;
        }

        Setting* prototype = prototypes.value(r.name);
        // A combo item is named by its word and the operand, as a command file gives it.
        const QString valueText = r.kind == 16 ? (r.option + ' ' + r.operand).trimmed() : r.operand;
        std::unique_ptr<Setting> fromText(settingFromText(&project, prototype, valueText, QString(), true));
        if (fromText == nullptr) {
            ADD_FAILURE() << what << ": no setting from its text";
            continue;
        }
        EXPECT_TRUE(fromText->equals(s)) << what << ": " << fromText->text().toStdString();

        QDomDocument document;
        const QDomElement element = s.toXml(document, &project);
        std::unique_ptr<Setting> fromElement(settingFromXml(project, element, nullptr));
        if (fromElement == nullptr) {
            ADD_FAILURE() << what << ": no setting from its element " << element.tagName().toStdString();
            continue;
        }
        EXPECT_TRUE(fromElement->equals(s)) << what << ": " << fromElement->text().toStdString();
        EXPECT_EQ(fromElement->command(), r.command) << what;
    }
    EXPECT_GT(runTimeFlags, 40);
}

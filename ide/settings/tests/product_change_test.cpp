// A project saved under another product type: its settings rebuilt for the new tool chain with
// the dialog's settings as prototypes, the defaults that keep its behaviour, and its generated
// files dropped.
#include <QSignalSpy>

#include "ide/project/document.h"
#include "ide/settings/setting_values.h"
#include "ide/settings/tests/dialog_app_fixture.h"

namespace {

class ProductChangeTest : public DialogAppTest {
protected:
    Asn1Project* project(ProductType type) {
        projects.push_back(std::make_unique<Asn1Project>(nullptr, folder + "/P.qlproj", type));
        return projects.back().get();
    }
    Setting* make(const char* name, const QVariant& value) {
        QString text = QLatin1String(name);
        Setting* prototype = dialog->findSetting(text);
        EXPECT_NE(prototype, nullptr) << name;
        EXPECT_EQ(prototype != nullptr ? prototype->name() : QString(), QLatin1String(name));
        return prototype != nullptr ? prototype->clone(value) : nullptr;
    }
    static Setting* find(const SettingsList& list, const char* name) {
        for (Setting* setting : list)
            if (setting->name() == QLatin1String(name)) return setting;
        return nullptr;
    }
    static int count(const SettingsList& list, const char* name) {
        int n = 0;
        for (Setting* setting : list)
            n += setting->name() == QLatin1String(name) ? 1 : 0;
        return n;
    }
    static RadioOptionalText radio(bool checked, const QString& text) {
        RadioOptionalText value;
        value.checked = checked;
        value.enabled = true;
        value.content = text;
        return value;
    }
};

TEST_F(ProductChangeTest, TheControlFileNameSurvivesCToCppAndBack) {
    Asn1Project* p = project(ProductC);
    p->compilerSettings().append(make("toedRadioButton", QVariant::fromValue(radio(true, "ctl"))));
    p->setProductType(ProductCpp, *dialog);
    ASSERT_EQ(p->productType(), ProductCpp);
    Setting* name = find(p->compilerSettings(), "cppCtlNameLineEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value().toString(), QString("ctl"));
    Setting* flavour = find(p->compilerSettings(), "cppToedRadioButton");
    ASSERT_NE(flavour, nullptr);
    EXPECT_TRUE(flavour->isChecked());
    EXPECT_EQ(find(p->compilerSettings(), "toedRadioButton"), nullptr);

    // Back to C, whichever of the two C++ settings comes first.
    for (bool nameFirst : {false, true}) {
        Asn1Project* back = project(ProductCpp);
        Setting* radioSetting = make("cppToedRadioButton", true);
        Setting* nameSetting = make("cppCtlNameLineEdit", QString("ctl"));
        back->compilerSettings() << (nameFirst ? nameSetting : radioSetting) << (nameFirst ? radioSetting : nameSetting);
        back->setProductType(ProductC, *dialog);
        EXPECT_EQ(count(back->compilerSettings(), "toedRadioButton"), 1) << nameFirst;
        Setting* c = find(back->compilerSettings(), "toedRadioButton");
        ASSERT_NE(c, nullptr);
        const RadioOptionalText value = c->value().value<RadioOptionalText>();
        EXPECT_TRUE(value.checked) << nameFirst;
        EXPECT_EQ(value.content, QString("ctl")) << nameFirst;
        EXPECT_EQ(find(back->compilerSettings(), "cppCtlNameLineEdit"), nullptr);
        EXPECT_EQ(find(back->compilerSettings(), "cppToedRadioButton"), nullptr);
    }
}

TEST_F(ProductChangeTest, AProjectWithoutToolChainGetsTheRulesAndRelaySafeItBehavedWith) {
    Asn1Project* p = project(ProductNone);
    p->setProductType(ProductCsharp, *dialog);
    for (const char* rule : {"-ber", "-der", "-per", "-uper", "-xer", "-cxer", "-exer"}) {
        Setting* setting = find(p->settings(), rule);
        ASSERT_NE(setting, nullptr) << rule;
        EXPECT_TRUE(setting->isChecked()) << rule;
    }
    EXPECT_EQ(find(p->settings(), "-cer"), nullptr);
    Setting* relaySafe = find(p->settings(), "-relaySafe");
    ASSERT_NE(relaySafe, nullptr);
    EXPECT_TRUE(relaySafe->isChecked());

    // A rule chosen before is kept alone; relay-safe switched off stays off.
    Asn1Project* chosen = project(ProductNone);
    chosen->settings() << make("-per", true) << make("-noRelaySafe", true);
    chosen->setProductType(ProductC, *dialog);
    EXPECT_NE(find(chosen->settings(), "-per"), nullptr);
    EXPECT_EQ(find(chosen->settings(), "-ber"), nullptr);
    Setting* on = find(chosen->settings(), "-relaySafe");
    EXPECT_TRUE(on == nullptr || !on->isChecked());
}

TEST_F(ProductChangeTest, CounterpartsCarryTheirValues) {
    // The shippable header file type is the one C++ choice C keeps; the other (no option) goes.
    struct Header {
        const char* command;
        bool kept;
    };
    for (const Header& h : {Header{"-shippable", true}, Header{"", false}}) {
        Asn1Project* p = project(ProductCpp);
        QString text = "cppHeaderFileTypeComboBox";
        Setting* prototype = dialog->findSetting(text);
        ASSERT_NE(prototype, nullptr);
        ComboOptionalTextCmd choice;
        choice.command = QLatin1String(h.command);
        choice.checked = true;
        Setting* combo = prototype->clone(QVariant::fromValue(choice));
        ASSERT_NE(combo, nullptr) << h.command;
        ASSERT_EQ(combo->command(), QLatin1String(h.command));
        p->compilerSettings() << combo;
        p->setProductType(ProductC, *dialog);
        Setting* c = find(p->compilerSettings(), "headerFileTypeComboBox");
        EXPECT_EQ(c != nullptr, h.kept) << h.command;
        if (c != nullptr) {
            EXPECT_EQ(c->command(), QString("-shippable"));
        }
    }
    Asn1Project* java = project(ProductJava);
    java->compilerSettings() << make("jTestCheckBox", true);
    java->setProductType(ProductCsharp, *dialog);
    Setting* test = find(java->compilerSettings(), "csTestCheckBox");
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->isChecked());
    EXPECT_EQ(find(java->compilerSettings(), "jTestCheckBox"), nullptr);
}

TEST_F(ProductChangeTest, GeneratedFilesGoWithOneAnnouncementAroundTheRemoval) {
    Asn1Project* p = project(ProductC);
    p->addProjectItem(new GeneratedFile(p, folder + "/p.c"), true, false);
    p->addProjectItem(new GeneratedFile(p, folder + "/p.h"), true, false);
    p->addProjectItem(new Asn1File(p, folder + "/p.asn"), true, false);
    QStringList order;
    QObject::connect(p, &Asn1Project::generatedFilesUpdateStarted, [&] { order << "started"; });
    QObject::connect(p, &Asn1Project::generatedFileToBeRemoved, [&](Document* d) { order << d->fileName(); });
    QObject::connect(p, &Asn1Project::generatedFilesChanged, [&] { order << "changed"; });
    QObject::connect(p, &Asn1Project::generatedFilesUpdateDone, [&] { order << "done"; });
    p->setProductType(ProductJava, *dialog);
    EXPECT_EQ(order, QStringList({"started", "p.c", "p.h", "changed", "done"}));
    EXPECT_TRUE(p->generatedFiles().isEmpty());
    EXPECT_EQ(p->asn1Files().size(), 1);
    EXPECT_TRUE(p->isModified());
}

} // namespace

// The Project Settings dialog's defaults: resetting what it shows to the installation defaults
// or to the user's defaults, importing the settings of another project file, saving what it
// shows as the user's defaults; and the small slots that keep related widgets consistent (the
// header and control-file groups, the Java debug choice of the time-optimized run-time).
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"
#include "ide/wizards/file_dialogs.h"

namespace {

void deleteAll(SettingsList& list) {
    qDeleteAll(list);
    list.clear();
}

QString centredTitleTip(const QString& title, const QString& text) {
    return QObject::tr("<p style=\" font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; "
                       "font-style:normal;\"><div align=\"center\"><b>%1</b></div></br>%2</p>")
        .arg(title, text);
}

}  // namespace

bool ProjectSettingsDialog::readProjectSettingsFile(const QString& path, ProductType product, SettingsList& settings,
                                                    SettingsList& compilerSettings) {
    if (path.isEmpty() || !QFileInfo(path).isReadable()) {
        return false;
    }
    Asn1Project source(nullptr, QString(), ProductNone);
    QString hint;
    if (!source.load(path, hint) || source.productType() != product) {
        return false;
    }
    for (const Setting* s : source.settings()) {
        if (Setting* copy = s->clone(QVariant())) {
            settings << copy;
        }
    }
    for (const Setting* s : source.compilerSettings()) {
        if (Setting* copy = s->clone(QVariant())) {
            compilerSettings << copy;
        }
    }
    return true;
}

QString ProjectSettingsDialog::importFileFilter(ProductType product) {
    QString filter = tr("%1 projects (*%2)").arg(QStringLiteral("Quillet"), QStringLiteral(".qlproj"));
    const QString gui = tr(";;%1 GUI projects (*%2)");
    switch (product) {
    case ProductNone:
        filter += gui.arg(QString::fromLatin1(productName(ProductNone)), QStringLiteral(".vyrplguiprj"));
        break;
    case ProductC:
        filter += gui.arg(QString::fromLatin1(productTitle(ProductC)), QStringLiteral(".vyrguiprj"));
        break;
    case ProductJava:
        filter += gui.arg(QString::fromLatin1(productTitle(ProductJava)), QStringLiteral(".vyrgujprj"));
        break;
    default:
        break;
    }
    filter += tr(";;%1 command files (*%2)").arg(QString::fromLatin1(productName(product)), QStringLiteral(".cmd"));
    return filter;
}

void ProjectSettingsDialog::onResetToInstalDefaultsClicked() {
    if (m_settingsKind == 0) {
        return;
    }
    SettingsList settings;
    SettingsList compilerSettings;
    adjustSettingsToProduct(settings, compilerSettings, m_productType, 0);
    if (settings.isEmpty()) {
        // Nothing to load: the cleared widgets are the installation defaults.
        resetSettings(m_productType);
        m_settingsKind = 0;
        updateDefaultButtons(m_productType);
    } else {
        loadSettings(settings, compilerSettings, m_productType, 0);
    }
    emit showMessageInStatusBar(tr("All project settings were successfully reset to the installation defaults."), 5000,
                                false);
    deleteAll(settings);
    deleteAll(compilerSettings);
}

bool ProjectSettingsDialog::hasSettingsCommands() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ProjectSettingsDialog::importProjectSettingsFromFile)) &&
           isSignalConnected(QMetaMethod::fromSignal(&ProjectSettingsDialog::saveProjectSettingsAsDefault));
}

void ProjectSettingsDialog::onResetToUserDefaultsClicked() {
    if (m_settingsKind == 1) {
        return;
    }
    SettingsList settings;
    SettingsList compilerSettings;
    if (hasSettingsCommands()) {
        // The main window reads the user defaults and reports the result; what cannot be read
        // leaves the shown settings as they are.
        emit importProjectSettingsFromFile(settings, compilerSettings, m_productType, QString(), false);
        if (!settings.isEmpty()) {
            loadSettings(settings, compilerSettings, m_productType, 1);
        }
    } else if (readUserDefaultSettings(settings, compilerSettings, m_productType) && !settings.isEmpty()) {
        loadSettings(settings, compilerSettings, m_productType, 1);
        emit showMessageInStatusBar(tr("The project settings were reset to the user defaults for new projects."), 5000,
                                    false);
    } else {
        // The shown settings stay: OK must not hand the project cleared lists.
        emit showMessageInStatusBar(tr("Failed to read the user defaults for new projects."), 5000, true);
    }
    deleteAll(settings);
    deleteAll(compilerSettings);
}

void ProjectSettingsDialog::onImportFromProjectFileClicked() {
    const QString file = getOpenFileName(this, tr("Select Project File..."), defaultDialogDirectory(0),
                                         importFileFilter(m_productType));
    if (file.isEmpty()) {
        return;
    }
    SettingsList settings;
    SettingsList compilerSettings;
    if (hasSettingsCommands()) {
        emit importProjectSettingsFromFile(settings, compilerSettings, m_productType, file, false);
        if (!settings.isEmpty()) {
            loadSettings(settings, compilerSettings, m_productType, 2);
        }
    } else if (readProjectSettingsFile(file, m_productType, settings, compilerSettings) && !settings.isEmpty()) {
        loadSettings(settings, compilerSettings, m_productType, 2);
        emit showMessageInStatusBar(tr("The project settings were imported from '%1'.").arg(file), 5000, false);
    } else {
        // The shown settings stay and the failure is reported.
        emit showMessageInStatusBar(tr("Failed to import the project settings from '%1'.").arg(file), 5000, true);
    }
    deleteAll(settings);
    deleteAll(compilerSettings);
}

void ProjectSettingsDialog::onSaveAsDefaultClicked() {
    if (m_settingsKind == 1) {
        return;
    }
    SettingsList settings;
    SettingsList compilerSettings;
    if (m_settingsKind == 2) {
        SettingsList defaults;
        SettingsList compilerDefaults;
        adjustSettingsToProduct(defaults, compilerDefaults, m_productType, 0);
        bool changed = false;
        bool compilerChanged = false;
        collectChangedSettings(defaults, settings, false, &changed, nullptr, nullptr);
        collectChangedSettings(compilerDefaults, compilerSettings, true, &compilerChanged, nullptr, nullptr);
        if (changed || compilerChanged) {
            // Either list differing stores both in full.
            deleteAll(settings);
            deleteAll(compilerSettings);
            settings = presentSettings();
            compilerSettings = presentCompilerSettings(m_productType);
        }
        deleteAll(defaults);
        deleteAll(compilerDefaults);
    }
    const QString file = userDefaultSettingsFile(m_productType);
    if (hasSettingsCommands()) {
        // The main window writes (or, for the installation defaults, removes) the user defaults
        // and reports the result.
        emit saveProjectSettingsAsDefault(settings, compilerSettings, m_productType);
        m_settingsKind = settings.isEmpty() && compilerSettings.isEmpty()
                             ? 0
                             : classifySettings(settings, compilerSettings, m_productType);
    } else if (settings.isEmpty() && compilerSettings.isEmpty()) {
        if (!file.isEmpty()) {
            QFile::remove(file);
        }
        m_settingsKind = 0;
        emit showMessageInStatusBar(tr("The user defaults for new projects were removed."), 5000, false);
    } else {
        Asn1Project saved(nullptr, file, m_productType);
        for (const Setting* s : settings) {
            saved.settings() << s->clone(QVariant());
        }
        for (const Setting* s : compilerSettings) {
            saved.compilerSettings() << s->clone(QVariant());
        }
        QString message;
        if (!file.isEmpty() && saved.save(file, message)) {
            emit showMessageInStatusBar(tr("The current settings were saved as the user defaults for new projects."),
                                        5000, false);
        } else {
            emit showMessageInStatusBar(tr("Failed to save the current settings as the user defaults for new projects."),
                                        5000, true);
        }
        m_settingsKind = classifySettings(settings, compilerSettings, m_productType);
    }
    updateDefaultButtons(m_productType);
    deleteAll(settings);
    deleteAll(compilerSettings);
}

void ProjectSettingsDialog::onHeaderGroupBoxToggled(bool isChecked) {
    QGroupBox* ctl = w<QGroupBox>("ctlGroupBox");
    if (!m_loading && !isChecked && ctl->isChecked()) {
        ctl->setChecked(false);
    }
}

void ProjectSettingsDialog::onCppHeaderGroupBoxToggled(bool isChecked) {
    QGroupBox* ctl = w<QGroupBox>("cppCtlGroupBox");
    if (!m_loading && !isChecked && ctl->isChecked()) {
        ctl->setChecked(false);
    }
}

void ProjectSettingsDialog::onCtlGroupBoxToggled(bool isChecked) {
    if (m_loading || !isChecked || w<QGroupBox>("headerGroupBox")->isChecked()) {
        return;
    }
    PromptService::warning(this, QStringLiteral("Project Settings Validation Warning"),
                           tr("Control table or codefile generation is disabled because the header file generation "
                              "is turned off."));
    w<QGroupBox>("ctlGroupBox")->setChecked(false);
}

void ProjectSettingsDialog::onCppCtlGroupBoxToggled(bool isChecked) {
    if (m_loading || !isChecked || w<QGroupBox>("cppHeaderGroupBox")->isChecked()) {
        return;
    }
    PromptService::warning(this, QStringLiteral("Project Settings Validation Warning"),
                           tr("Control table or codefile generation is disabled because the header file generation "
                              "is turned off."));
    w<QGroupBox>("cppCtlGroupBox")->setChecked(false);
}

void ProjectSettingsDialog::onJavaToedRadioStateChanged(bool _state) {
    QRadioButton* plain = w<QRadioButton>("jDebugRadioButton");
    QRadioButton* level2 = w<QRadioButton>("jToedDebugLevel2RadioButton");
    if (_state) {
        if (m_cachedToedDebugLevel2 && level2 != nullptr) {
            level2->setChecked(true);
            emit level2->clicked(true);
        }
        m_cachedToedDebugLevel2 = false;
        plain->setToolTip(centredTitleTip(
            QStringLiteral("-debug 1"),
            QStringLiteral("When Java code is generated for use with the time-optimized runtime (-toed), it instructs "
                           "the compiler to generate Java code with the diagnostics needed to issue detailed error "
                           "messages at runtime. This is the default behavior.")));
        return;
    }
    if (level2 != nullptr && level2->isChecked()) {
        m_cachedToedDebugLevel2 = true;
        plain->setChecked(true);
        emit plain->clicked(true);
    }
    plain->setToolTip(centredTitleTip(
        QStringLiteral("-debug"),
        QStringLiteral("Instructs the compiler to generate Java code with the diagnostics needed to issue detailed "
                       "error and trace messages at runtime, at the cost of a larger runtime size. This is the "
                       "default behavior")));
}

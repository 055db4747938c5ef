// The Project Settings dialog: every option of a project, the environment's own compiler and
// run-time and the code-generating tool chains. At construction it binds each option widget of
// the settings form to one Setting and one Signaler, in a fixed order; its two tables of
// settings are the catalogue from which project files and command files are read, and its
// command table tells which abbreviations of the options a command file may use. The main
// window owns one dialog.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QVariant>

#include "ide/settings/command_matching.h"
#include "ide/settings/setting.h"
#include "ide/settings/settings_form.h"
#include "ide/toolchains/product_type.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QToolButton;
class QTreeWidgetItem;
class CheckedComboBoxSignaler;
class CheckedSignaler;
class GroupBoxEnabler;
class RadioMixedSignaler;
class RadioOptionalSignaler;
class RadioOptionalTextSignaler;
class RadioSignaler;
class Signaler;

typedef QPair<Setting*, QVariant> SettingState;
// What the dialog shows: 0 the product's installation defaults, 1 the user's saved defaults of
// the product, 2 custom settings.
typedef int SettingsKind;

class ProjectSettingsDialog : public QDialog, public Ui_ProjectSettingsDialog, public SettingPrototypes {
    Q_OBJECT
public:
    explicit ProjectSettingsDialog(QWidget* parent);
    ~ProjectSettingsDialog() override;

    // The form's widget of that object name as a T, or null.
    template <class T> T* w(const char* name) const { return widget<T>(QLatin1String(name)); }

    // Lookups in the two tables. findSetting: the exact name in the environment's table, then in
    // the tool chains' table, then the shortest name of the environment's table that contains
    // the text ignoring case (ties by name); "-2002" is read, and rewritten, as "-2008".
    Setting* findSetting(QString& text) override;
    Setting* findSettingById(int id) override;
    bool matchCommand(const Setting* setting, const QString& word, bool& on, bool& ignored) override;
    bool matchSettingCommand(const Setting* setting, const QString& cmd, bool* on, bool* ignored);
    bool getAlternativeSettings(const Setting* setting, QStringList* names);

    // The command table: buildCommandTable appends every product's records; commandTableFor
    // empties it, builds it and appends the records of one product (5: all) to `out`.
    void buildCommandTable();
    void commandTableFor(ProductType product, QList<CommandInfo>& out);
    const QList<CommandInfo>& commandTable() const { return m_commandTable; }

    // The widget bound to a setting of the tool chains' table shows for the product: none of
    // its own and its ancestors' LanguageToHide masks (up to the page) holds the product's bit,
    // and for C# (unless `ignoreVersionLimits`) none of their version limits excludes the
    // default installed version. `mask`, when given, receives the products it shows for (the
    // walk then goes on to the page even after the answer is known).
    bool isSettingApplicable(const Setting* setting, ProductType product, int* mask = nullptr,
                             bool ignoreVersionLimits = false) const;
    // The same for a setting of either table, whose widget is found by object name or by its
    // option text; the command line of a C# project leaves out the options this refuses.
    bool isOptionApplicable(const Setting* setting, ProductType product) const;
    // Product change: the dialog's environment setting of the same name shows for the product
    // (its LanguageToHide mask does not hide it; CER never shows for C#).
    bool isCommandApplicable(const Setting* setting, ProductType product) const;
    // The LanguageToHide mask that hides an environment setting's record from products.
    int languageHideMask(const Setting* setting) const;

    const QHash<QString, Setting*>& settings() const { return m_settings; }
    const QHash<QString, Setting*>& compSettings() const { return m_compSettings; }
    const QList<Signaler*>& signalers() const { return m_signalers; }
    const QList<SettingState>& defaultStates() const { return m_defaultSettings; }
    const QList<SettingState>& langDefaultStates() const { return m_defaultCompSettings; }
    const QList<QCheckBox*>& encRuleBoxes() const { return m_encRuleBoxes; }
    QAction* clearAllAction() const { return m_clearAllAction; }
    QAction* selectAllAction() const { return m_selectAllAction; }
    QMessageBox* recompileBox() const { return m_recompileBox; }
    QCheckBox* recompileBoxCheckBox() const { return m_recompileBoxCheckBox; }
    QTreeWidgetItem* currentPageItem() const { return m_currentPageItem; }
    CheckedComboBoxSignaler* cRad1avivSignaler() const { return m_cRad1avivSignaler; }
    CheckedComboBoxSignaler* cppRad1avivSignaler() const { return m_cppRad1avivSignaler; }
    bool isLoading() const { return m_loading; }
    SettingsKind settingsKind() const { return m_settingsKind; }

    // The project whose settings are shown (null: none) and its product.
    SettingProject* project() const { return m_project; }
    void setProject(SettingProject* project, ProductType product);
    ProductType productType() const { return m_productType; }

    // Puts the lists' values into the dialog's settings and widgets (clones of the dialog's
    // settings, as a project holds them), after clearing every widget; an empty settings list
    // changes nothing. Kind 2 is classified against the defaults, 0 and 1 are taken as given.
    void loadSettings(const SettingsList& settings, const SettingsList& compilerSettings, ProductType product,
                      SettingsKind kind = 2);
    // Clears every setting and widget for a project of that product, loading nothing.
    void resetSettings(ProductType product);
    // The installation defaults of the product: clones of the recorded defaults that apply to
    // it, appended to the lists (the caller owns them). Mode 0 all of them, 1 the run-time flag
    // settings, 2 all but the encoding rules, 3 those of a product change (the settings without
    // an option, then the choices that depend on the installed version), 4 the encoding rules.
    void adjustSettingsToProduct(SettingsList& settings, SettingsList& compilerSettings, ProductType product,
                                 int mode = 0) const;
    // Same settings in any order: every setting of `a` has its own match in `b`.
    static bool settingsListsEqual(const SettingsList& a, const SettingsList& b);
    SettingsKind classifySettings(const SettingsList& settings, const SettingsList& compilerSettings,
                                  ProductType product);
    // The user's saved defaults of the product, read from the user-default file into the lists
    // (clones the caller owns); false when there is no such file or it does not load.
    bool readUserDefaultSettings(SettingsList& settings, SettingsList& compilerSettings, ProductType product);
    // The user-default project settings file of the product; empty without an application.
    static QString userDefaultSettingsFile(ProductType product);
    void updateDefaultButtons(ProductType product);
    // Marks the setting of a widget hidden for the product as giving no option.
    void setSettingSuppressed(QWidget* widget, bool suppressed);
    // A path made absolute against the edited project's folder (no existence check).
    QString absoluteFilePath(const QString& path) const;
    // The text with every product title, and "%1", made the title of `product`.
    static QString adaptTextToProduct(const QString& text, ProductType product);
    // Clones of the dialog's present settings, as the project's two lists hold them; of the
    // tool chains' settings only those whose widgets show for the product (5: all).
    SettingsList presentSettings() const;
    SettingsList presentCompilerSettings(ProductType product = ProductTypeCount) const;
    // Makes the page with that navigation-tree text (ignoring case) the current one.
    bool selectPage(const QString& pageName);

    // The checks Apply and OK make before anything is applied: the typed folders (and the
    // rad1aviv choice of C and C++) and the three C# list fields. A failed check warns, shows
    // the field's page, focuses the field and returns false.
    bool validateDirectories();
    bool validateCSharpLists();
    // The tokens of one line of a C# list field: words outside double quotes, and each quoted
    // piece (also an empty one) as one token.
    static int csharpLineTokenCount(const QString& line);
    // Fills an empty checked trace (or error) file field with the default log file path in the
    // working folder; null: both fields.
    void fillDefaultLogFiles(QObject* object);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether the main window serves the settings commands (its slots are connected).
    bool hasSettingsCommands() const;
    // The closing steps of Apply and OK: the re-compilation request or question, and the value
    // editors' refresh request.
    void finishSettingsChange();

    // The installation-default registers: a setting with its value now (or the value given).
    void addDefaultSetting(Setting* setting, const QVariant& value = QVariant());
    void addDefaultCompilerSetting(Setting* setting);

signals:
    void reset();
    void productReset(ProductType _productType);
    void compile(bool genOutFiles, bool genSampleCode);
    void containingAutoEncDecChanged(bool _enabled);
    void needToRefreshValueEditorSignal(int _updateMode, QVariant _data);
    void showMessageInStatusBar(QString _message, int _timeout, bool _warning);
    // The main window's settings commands (connected directly): fill the lists from a project
    // file, or from the user defaults of the product when the name is empty, reporting the
    // result; store the lists as the user defaults of the product (none: remove them).
    void importProjectSettingsFromFile(SettingsList& _settings, SettingsList& _compSettings,
                                       ProductType _productType, QString _fileName, bool _noWarn);
    void saveProjectSettingsAsDefault(SettingsList _settings, SettingsList _compSettings, ProductType _productType);

public slots:
    void updateSettingsKind(QVariant _value);
    void changePage(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void accept() override;
    void reject() override;
    void apply();
    void onContainingAutoEncDecBoxClicked(bool _checked);
    void onNoconstrRuntimeCheckBoxClicked(bool _checked);
    void updateEncRulesMenu(int _state);
    void setPlaceholderTextFields();
    void onJavaToedRadioStateChanged(bool _state);
    void clearCachedStates();
    void onSaveAsDefaultClicked();
    void onResetToInstalDefaultsClicked();
    void onResetToUserDefaultsClicked();
    void onImportFromProjectFileClicked();
    void onHeaderGroupBoxToggled(bool isChecked);
    void onCppHeaderGroupBoxToggled(bool isChecked);
    void onCtlGroupBoxToggled(bool isChecked);
    void onCppCtlGroupBoxToggled(bool isChecked);

public:
    // The file filter of the import button for a project of that product.
    static QString importFileFilter(ProductType product);
    // The settings of a project file of that product, as clones into the lists; false (lists
    // untouched) when the file cannot be read or is of another product.
    // The platform names of the rad1aviv files in a folder, sorted.
    static QStringList platformNamesIn(const QString& folder);
    static bool readProjectSettingsFile(const QString& path, ProductType product, SettingsList& settings,
                                        SettingsList& compilerSettings);

private:
    friend struct SettingsBinder;

    // The factories: each binds one widget (with its companions) to a new setting and a
    // signaler, and enters the setting into its table.
    CheckedComboBoxSignaler* addPlatformsSetting(int id, QGroupBox* crossCompileBox, QComboBox* platforms,
                                                 QLineEdit* file, QToolButton* browse, const QString& name);
    void addCheckSetting(QCheckBox* box, int id, bool checkedDefault);
    void addDualCheckSetting(QCheckBox* box, bool checkedDefault);
    void addDualGroupSetting(QGroupBox* box, int checkedDefault);
    void addOptionalCheckSetting(QCheckBox* box, QCheckBox* parent, int id, bool checkedDefault);
    void addOptionalGroupCheckSetting(QCheckBox* box, QGroupBox* parent, int id, bool checkedDefault);
    RadioSignaler* addRadioSetting(QRadioButton* button, RadioSignaler* group);
    void addAdditionalOptionsSetting(QPlainTextEdit* edit);
    RadioSignaler* addDebugLevelSetting(int value, QRadioButton* button, RadioSignaler* group);
    void addWorkingDirectorySetting(QLineEdit* edit, QToolButton* browse);
    RadioSignaler* addLengthFormSetting(int value, QRadioButton* button, RadioSignaler* group);
    CheckedSignaler* addFlagSetting(int value, int id, QCheckBox* box, QTextEdit* summary, bool checkedDefault);
    void addLangDoubleLineSetting(QCheckBox* first, QCheckBox* second, QLineEdit* firstEdit, QLineEdit* secondEdit,
                                  bool commandWithoutText, bool checkedDefault);
    void addLangCheckSetting(QCheckBox* box, bool noOption, int id, bool checkedDefault);
    void addLangComboSetting(QGroupBox* groupBox, QComboBox* combo, QLabel* label, QLineEdit* edit);
    RadioSignaler* addLangRadioSetting(QRadioButton* button, RadioSignaler* group, bool silent);
    void addLangOutputPathSetting(QLineEdit* edit, QToolButton* browse);
    void addLangGroupSetting(QGroupBox* box, int id, bool checkedDefault);
    void addLangListSetting(QCheckBox* box, QListWidget* list);
    RadioMixedSignaler* addLangMixedRadioSetting(QRadioButton* button, RadioMixedSignaler* group,
                                                 QRadioButton* parent, bool flag, bool silent);
    void addLangOptionalCheckSetting(QCheckBox* box, QRadioButton* parent, QGroupBox* groupBox, int id,
                                     bool checkedDefault);
    void addLangOptionalGroupCheckSetting(QCheckBox* box, QGroupBox* parent, int id, bool checkedDefault);
    RadioOptionalSignaler* addLangOptionalRadioSetting(QRadioButton* button, RadioOptionalSignaler* group,
                                                       QGroupBox* groupBox, bool noOption);
    RadioOptionalTextSignaler* addLangOptionalTextRadioSetting(QRadioButton* button, RadioOptionalTextSignaler* group,
                                                               QGroupBox* groupBox, QLineEdit* edit, int textMode);
    void addLangPathAndPrefixSetting(QLineEdit* directory, QLineEdit* prefix, QToolButton* browse);
    RadioSignaler* addLangFirstRadioSetting(QRadioButton* button);
    Setting* addLangSpinSetting(QCheckBox* box, QSpinBox* spin, QCheckBox* second, bool record);
    void addLangLineSetting(QWidget* checkWidget, QLineEdit* edit, bool commandWithoutText, bool checkedDefault);
    void addLangTextSetting(QLineEdit* edit, int textFormat);
    void addLangTextEditSetting(QPlainTextEdit* edit, int textFormat);
    void addLineSetting(QCheckBox* box, QLineEdit* edit);
    void addFileSetting(int id, QCheckBox* box, QLineEdit* edit, QToolButton* browse, QTextEdit* summary,
                        QTextEdit* secondSummary);
    void addSpinFlagSetting(QSpinBox* spin, int id, int defaultValue);
    void addMoreOptionsSetting(QLineEdit* edit);
    RadioSignaler* addTlvPrinterRadioSetting(int value, QRadioButton* button, RadioSignaler* group);

    RadioSignaler* bindRadioButton(Setting* setting, QAbstractButton* button, QTextEdit* summary,
                                   QTextEdit* secondSummary, RadioSignaler* group);
    RadioSignaler* bindLangRadioButton(Setting* setting, QAbstractButton* button, QTextEdit* summary,
                                       RadioSignaler* group);
    void enter(QHash<QString, Setting*>& table, Setting* setting, Signaler* signaler);
    void prepareForProduct(ProductType product);
    // Product adaptation (continued): the compatibility versions of the C and C++ compilers in
    // the version list (newest first, with their commands), the help topics of the pages that
    // differ by tool chain, the C# project-name tool tip by installed version, and the filler
    // of the PDU page (no gap for C#).
    void fillCompatVersions();
    void applyHelpTopics(ProductType product);
    void applyCsharpPrefixToolTip();
    void adaptPduPageSpacer(QWidget* page, int mask);
    void clearForLoading(ProductType product);
    void loadSettingsList(const SettingsList& list, bool optionalPass, bool compilerList);
    void finishSettingsChangeFor(SettingProject* project);
    // Product adaptation: pages and widgets hidden by their LanguageToHide masks (and, for C#,
    // their version limits), their settings suppressed with them; branches without a visible
    // child are hidden.
    void adaptToProduct(ProductType product);
    void applyPageVisibility(int mask);
    void applyWidgetVisibility(QWidget* page, int mask);
    void hidePageWidgets(QWidget* page);
    void hideEmptyBranches();
    void unhideProductWidgets();
    // The target platforms of a C or C++ project: the platform of each rad1aviv file in the tool
    // chain's default installation folder, with the known rad1aviv files (the project's own
    // last) as the items' data.
    void fillPlatforms(ProductType product);
    bool checkDirectory(QLineEdit* edit, const QString& description, const QString& page);
    bool checkRad1avivSelection(QLineEdit* edit, QComboBox* platforms, const QString& page);
    // The dialog table's settings that differ from the project's list, as clones sorted by
    // name into `out` (left empty when nothing changed). The two need flags are only ever set.
    void collectChangedSettings(const SettingsList& projectList, SettingsList& out, bool compilerTable,
                                bool* changed, bool* needsRecompile, bool* needsRefresh);
    void bindForm();

    bool m_needsRecompile = false;
    bool m_needsRegenerate = false;
    bool m_applied = false;
    bool m_cachedToedDebugLevel2 = false;
    int m_valueEditorUpdate = 0;
    QVariant m_valueEditorUpdateData;
    bool m_loading = false;
    SettingsKind m_settingsKind = 0;
    QList<QWidget*> m_productHiddenWidgets;
    QTreeWidgetItem* m_currentPageItem = nullptr;
    QMessageBox* m_recompileBox = nullptr;
    QCheckBox* m_recompileBoxCheckBox = nullptr;
    SettingProject* m_project = nullptr;
    QAction* m_clearAllAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    QList<QCheckBox*> m_encRuleBoxes;
    QHash<QString, Setting*> m_settings;
    QHash<QString, Setting*> m_compSettings;
    QList<Signaler*> m_signalers;
    ProductType m_lastProductType = ProductTypeCount;
    ProductType m_productType = ProductNone;
    GroupBoxEnabler* m_partialDecodeEnabler = nullptr;
    QList<SettingState> m_defaultSettings;
    QList<SettingState> m_defaultCompSettings;
    QList<CommandInfo> m_commandTable;
    QSize m_pduPageSpacerSize;
    CheckedComboBoxSignaler* m_cRad1avivSignaler = nullptr;
    CheckedComboBoxSignaler* m_cppRad1avivSignaler = nullptr;
    QList<Setting*> m_extraSettings;  // a second setting entered under a name already taken
};

// Sorts one product's records of distinct commands and gives each the shortest abbreviation
// that tells it from the others: one character past the longest start it shares with another
// command, the whole command when that is not shorter.
void abbreviateCommands(QList<CommandInfo>& records);

// The option text of a widget: its status tip, else its tool tip, up to the first ':'.
QString optionTextOf(const QWidget* widget);

// A list of settings that owns what it holds: the settings a new project starts with. Its
// destructor deletes every setting still in it; a copy would delete them a second time, so
// there is none (pass it on as a `const SettingsList&`).
class AutoSettingsList : public SettingsList {
public:
    AutoSettingsList() = default;
    AutoSettingsList(const AutoSettingsList&) = delete;
    AutoSettingsList& operator=(const AutoSettingsList&) = delete;
    ~AutoSettingsList() { deleteAll(); }

    // Deletes every setting and empties the list.
    void deleteAll();
    // Empties the list without deleting: the settings now belong to whoever took them.
    void release() { clear(); }
    bool containsId(int id) const;
    // Takes the first setting of each id 0 to 9 out of the list (not deleted).
    void removeEncodingRuleSettings();
    // Appends a clone, switched on, of the settings dialog's setting of that id; nothing when
    // there is no dialog or no such setting.
    void addSetting(int id);
};

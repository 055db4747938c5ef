#include "ide/dialogs/application_settings_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/dialogs/stub_values_hand_over.h"
#include "ide/dialogs/value_init_runner.h"
#include "ide/toolchains/default_version_note.h"
#include "ide/toolchains/product_search.h"
#include "ide/toolchains/product_search_dialog.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/product_ver_prop_dialog.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

constexpr const char kProductPagesHelp[] = "Dialogs.html#Preferences_Dialog_Product_Pages";

// The object-name suffix of a tool chain's page widgets.
const char* pageSuffix(ProductType type) {
    switch (type) {
    case ProductC:
        return "_C";
    case ProductCpp:
        return "_Cpp";
    case ProductJava:
        return "_Java";
    case ProductCsharp:
        return "_Csharp";
    default:
        return "";
    }
}

const char* pageName(ProductType type) {
    switch (type) {
    case ProductC:
        return "tabC";
    case ProductCpp:
        return "tabCpp";
    case ProductJava:
        return "tabJava";
    case ProductCsharp:
        return "tabCsharp";
    default:
        return "";
    }
}

// A section title: a label and a horizontal line to its right.
QHBoxLayout* sectionTitle(QWidget* parent, const QString& text, const char* labelName, const char* lineName) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(text, parent);
    label->setObjectName(labelName);
    auto* line = new QFrame(parent);
    line->setObjectName(lineName);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(label);
    row->addWidget(line, 1);
    return row;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    return box;
}

QWidget* page(QWidget* parent, const char* name, const char* help) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setProperty("HelpUrl", QString::fromLatin1(help));
    return widget;
}

// The version text up to its first blank.
QString versionWord(const QString& text) {
    return text.section(' ', 0, 0);
}

} // namespace

ApplicationSettingsDialog::ApplicationSettingsDialog(QWidget* parent, ApplicationSettings* store)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), store_(store) {
    if (store_ == nullptr) store_ = QuilletApplication::settings();
    if (store_ == nullptr) {
        ownStore_.reset(new ApplicationSettings);
        store_ = ownStore_.get();
    }

    // 1. The form, its help pointer and title.
    setObjectName("ApplicationSettingsDialogClass");
    resize(527, 418);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(this);
    tabWidget_ = new QTabWidget(this);
    tabWidget_->setObjectName("tabWidget");
    tabWidget_->setTabPosition(QTabWidget::North);
    tabWidget_->setDocumentMode(false);
    buttonBox_ = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);
    buttonBox_->setObjectName("buttonBox");
    layout->addWidget(tabWidget_);
    layout->addWidget(buttonBox_);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &ApplicationSettingsDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &ApplicationSettingsDialog::reject);
    setProperty("HelpUrl", QVariant::fromValue<QWidget*>(tabWidget_));
    const QString parentTitle = parent != nullptr ? parent->window()->windowTitle() : QString();
    setWindowTitle(parentTitle + tr(" - Preferences"));

    buildGeneralPage();
    buildTextEditorPage();
    buildValueEditorPage();
    buildSampleCodePage();
    for (int type = ProductC; type <= ProductCsharp; ++type)
        buildProductPage(static_cast<ProductType>(type));

    // 2-5. The first pages and the value-initialisation button.
    loadFirstPages();
    connect(checkForUpdatesPushButton, &QPushButton::clicked, this,
            &ApplicationSettingsDialog::onCheckForUpdatesClicked);
    connect(customizeValueInitPushButton, &QPushButton::clicked, this,
            &ApplicationSettingsDialog::onCustomizeValueInitClicked);

    // 6. The tool-chain pages; the Sample Code page stays when one default tool chain makes
    // sample code.
    for (int type = ProductC; type <= ProductCsharp; ++type) {
        const ProductType product = static_cast<ProductType>(type);
        if (!sampleCodeKept_) sampleCodeKept_ = productSupportsSampleCode(*store_, product);
        loadVersionTable(product);
    }

    // 7. The Sample Code page.
    if (!sampleCodeKept_) {
        tabWidget_->removeTab(tabWidget_->indexOf(tabSampleCode_));
        tabSampleCode_->hide();
    } else {
        loadSampleCodePage();
    }

    // 8. Help and the page changes.
    connect(buttonBox_, &QDialogButtonBox::helpRequested, this, [this] { Q_EMIT helpTopicRequested(this); });
    connect(tabWidget_, &QTabWidget::currentChanged, this, &ApplicationSettingsDialog::onCurrentTabChanged);

    // 9. The remembered page; one past the pages opens the first, a negative one is not applied.
    int index = store_->preferencesLastTabIndex();
    if (index >= tabWidget_->count()) index = 0;
    if (index >= 0) {
        tabWidget_->setCurrentIndex(index);
        onCurrentTabChanged(index);
    }
}

ApplicationSettingsDialog::~ApplicationSettingsDialog() = default;

void ApplicationSettingsDialog::buildGeneralPage() {
    tabGeneral_ = page(tabWidget_, "tabGeneral", "Dialogs.html#Preferences_Dialog_General");
    auto* grid = new QGridLayout(tabGeneral_);
    clearTraceCheckBox =
        checkBox(tabGeneral_, "clearTraceCheckBox", tr("Clear Trace window between operations"));
    showSaveAsn1FilesCheckBox = checkBox(tabGeneral_, "showSaveAsn1FilesCheckBox",
                                         tr("Prompt to save changed ASN.1 files before compilation"));
    warnForExtEditOfGenFilesCheckBox =
        checkBox(tabGeneral_, "warnForExtEditOfGenFilesCheckBox",
                 tr("Show a warning when opening generated files in external editor"));
    autoCheckForUpdatesCheckBox =
        checkBox(tabGeneral_, "autoCheckForUpdatesCheckBox", tr("Check for updates weekly"));
    checkForUpdatesPushButton = new QPushButton(tr("Check now"), tabGeneral_);
    checkForUpdatesPushButton->setObjectName("checkForUpdatesPushButton");
    grid->addWidget(clearTraceCheckBox, 0, 0, 1, 3);
    grid->addWidget(showSaveAsn1FilesCheckBox, 1, 0, 1, 3);
    grid->addWidget(warnForExtEditOfGenFilesCheckBox, 2, 0, 1, 3);
    grid->addWidget(autoCheckForUpdatesCheckBox, 3, 0);
    grid->addWidget(checkForUpdatesPushButton, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    tabWidget_->addTab(tabGeneral_, tr("General"));
}

void ApplicationSettingsDialog::buildTextEditorPage() {
    tabTextEditor_ = page(tabWidget_, "tabTextEditor", "Dialogs.html#Preferences_Dialog_Text_Editor");
    auto* grid = new QGridLayout(tabTextEditor_);
    grid->addLayout(
        sectionTitle(tabTextEditor_, tr("Tabs and indentation"), "tabsIdentLabel", "tabsIdentLine"), 0, 0, 1,
        3);
    spinBoxTabSize = spinBox(tabTextEditor_, "spinBoxTabSize", 0, 64);
    spinBoxIndentSize = spinBox(tabTextEditor_, "spinBoxIndentSize", 0, 64);
    grid->addWidget(new QLabel(tr("Tab size:"), tabTextEditor_), 1, 0);
    grid->addWidget(spinBoxTabSize, 1, 1);
    grid->addWidget(new QLabel(tr("Indent size:"), tabTextEditor_), 2, 0);
    grid->addWidget(spinBoxIndentSize, 2, 1);
    grid->addLayout(sectionTitle(tabTextEditor_, tr("Characters encoding"), "charEncLabel", "charEncLine"), 3,
                    0, 1, 3);
    defaultEncodingRadioButton =
        new QRadioButton(tr("Default  (Western European, Windows-1252)"), tabTextEditor_);
    defaultEncodingRadioButton->setObjectName("defaultEncodingRadioButton");
    otherEncodingRadioButtton = new QRadioButton(tr("Unicode (UTF-8)"), tabTextEditor_);
    otherEncodingRadioButtton->setObjectName("otherEncodingRadioButtton");
    charEncodingsButtonGroup_ = new QButtonGroup(this);
    charEncodingsButtonGroup_->setObjectName("charEncodingsButtonGroup");
    charEncodingsButtonGroup_->setExclusive(true);
    charEncodingsButtonGroup_->addButton(defaultEncodingRadioButton);
    charEncodingsButtonGroup_->addButton(otherEncodingRadioButtton);
    grid->addWidget(defaultEncodingRadioButton, 4, 0, 1, 3);
    grid->addWidget(otherEncodingRadioButtton, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(2, 1);
    tabWidget_->addTab(tabTextEditor_, tr("Text Editor"));
}

void ApplicationSettingsDialog::buildValueEditorPage() {
    tabValueEditor_ = page(tabWidget_, "tabValueEditor", "Dialogs.html#Preferences_Dialog_Value_Editor");
    auto* grid = new QGridLayout(tabValueEditor_);
    adjustColumnSizeCheckBox = checkBox(tabValueEditor_, "adjustColumnSizeCheckBox",
                                        tr("Automatically adjust the first column size"));
    showWarningToPrevenLastPduDeletionCheckBox =
        checkBox(tabValueEditor_, "showWarningToPrevenLastPduDeletionCheckBox",
                 tr("Show the \"Cannot delete all PDUs!\" warning"));
    showNotificationBarCheckBox =
        checkBox(tabValueEditor_, "showNotificationBarCheckBox",
                 tr("Show the notification bar when constraint violations are detected"));
    disableConstrCheckingInEncodingViewerCheckBox =
        checkBox(tabValueEditor_, "disableConstrCheckingInEncodingViewerCheckBox",
                 tr("Disable constraint checking for messages shown in the Encoding Viewer"));
    displayRealValuesInBracesCheckBox =
        checkBox(tabValueEditor_, "displayRealValuesInBracesCheckBox",
                 tr("Display future numeric REAL values using {mantissa, base, exponent} format "));
    grid->addWidget(adjustColumnSizeCheckBox, 0, 0, 1, 2);
    grid->addWidget(showWarningToPrevenLastPduDeletionCheckBox, 1, 0, 1, 2);
    grid->addWidget(showNotificationBarCheckBox, 2, 0, 1, 2);
    grid->addWidget(disableConstrCheckingInEncodingViewerCheckBox, 3, 0, 1, 2);
    grid->addWidget(displayRealValuesInBracesCheckBox, 4, 0, 1, 2);
    grid->addLayout(
        sectionTitle(tabValueEditor_, tr("Value initialization"), "valueInitTitleLabel", "valueInitLine"), 5,
        0, 1, 2);
    auto* label =
        new QLabel(tr("Customize value initialization settings for various ASN.1 types"), tabValueEditor_);
    label->setObjectName("customValueInitLabel");
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setToolTip(tr("Changes in value customization affect both the sample code generated for PDU types "
                         "and the sample values created in the Value Editor."));
    customizeValueInitPushButton = new QPushButton(tr("Customize..."), tabValueEditor_);
    customizeValueInitPushButton->setObjectName("customizeValueInitPushButton");
    grid->addWidget(label, 6, 0);
    grid->addWidget(customizeValueInitPushButton, 6, 1);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    tabWidget_->addTab(tabValueEditor_, tr("Value Editor"));
}

void ApplicationSettingsDialog::buildSampleCodePage() {
    tabSampleCode_ = page(tabWidget_, "tabSampleCode", "Dialogs.html#Preferences_Dialog_Sample_Code");
    auto* grid = new QGridLayout(tabSampleCode_);
    auto* group = new QGroupBox(tr("Project components for which to generate sample code"), tabSampleCode_);
    group->setObjectName("smplProjectCompGroupBox");
    group->setToolTip(tr("Sample code shows how to initialize, encode, decode and fill the generated "
                         "representations; it is written by the compile-with-sample-code operation into the "
                         "sample subdirectory of each tool chain's output."));
    auto* groupLayout = new QVBoxLayout(group);
    smplPduTypesRadioButton = new QRadioButton(tr("PDU types defined in the input ASN.1 syntax"), group);
    smplPduTypesRadioButton->setObjectName("smplPduTypesRadioButton");
    smplPduTypesRadioButton->setToolTip(tr("Generate sample code for every PDU type."));
    smplValueRefRadioButton =
        new QRadioButton(tr("Value references defined in the input ASN.1 syntax"), group);
    smplValueRefRadioButton->setObjectName("smplValueRefRadioButton");
    smplValueRefRadioButton->setToolTip(tr("Generate sample code for every value reference."));
    smplDirectivesRadioButton =
        new QRadioButton(tr("Only for PDU types and values with existing VYR.SampleCode directives"), group);
    smplDirectivesRadioButton->setObjectName("smplDirectivesRadioButton");
    smplDirectivesRadioButton->setToolTip(tr("Generate sample code only where a directive asks for it."));
    groupLayout->addWidget(smplPduTypesRadioButton);
    groupLayout->addWidget(smplValueRefRadioButton);
    groupLayout->addWidget(smplDirectivesRadioButton);
    grid->addWidget(group, 0, 0, 1, 3);
    grid->addLayout(sectionTitle(tabSampleCode_, tr("Sample Value Settings"), "smplValueInitTitleLabel",
                                 "smplValueInitLine"),
                    1, 0, 1, 3);
    smplWarnAboutExistedFilesCheckBox =
        checkBox(tabSampleCode_, "smplWarnAboutExistedFilesCheckBox",
                 tr("Do not warn before compilation if sample code files exist"));
    smplCustomValuesCheckBox = checkBox(tabSampleCode_, "smplCustomValuesCheckBox",
                                        tr("Use custom initialization for sample values of PDU types"));
    smplCustomizePushButton = new QPushButton(tr("Customize..."), tabSampleCode_);
    smplCustomizePushButton->setObjectName("smplCustomizePushButton");
    auto* countLabel =
        new QLabel(tr("Maximum number of messages processed from a single file:"), tabSampleCode_);
    smplMaxMsgsFromSingleFileSpinBox = spinBox(tabSampleCode_, "smplMaxMsgsFromSingleFileSpinBox", 1, 10);
    const QString countTip =
        tr("The number of messages processed from a file holding several messages when "
           "sample code is generated for the files of the Encodings folder: by default the "
           "first only, at most 10.");
    countLabel->setToolTip(countTip);
    smplMaxMsgsFromSingleFileSpinBox->setToolTip(countTip);
    smplJavaSplitCheckBox = checkBox(tabSampleCode_, "smplJavaSplitCheckBox",
                                     tr("For Tessal Java projects, split sample code at nesting level:"));
    smplJavaSplitCheckBox->setStatusTip("-splitSampleCode");
    smplJavaSplitCheckBox->setToolTip(
        tr("The Java compiler splits the methods that create sample values so that "
           "each stays below the 64K method size limit; level 1 splits only the top "
           "level."));
    smplJavaSplitLevelSpinBox = spinBox(tabSampleCode_, "smplJavaSplitLevelSpinBox", 1, 99);
    grid->addWidget(smplWarnAboutExistedFilesCheckBox, 2, 0, 1, 3);
    grid->addWidget(smplCustomValuesCheckBox, 3, 0, 1, 2);
    grid->addWidget(smplCustomizePushButton, 3, 2);
    grid->addWidget(countLabel, 4, 0, 1, 2);
    grid->addWidget(smplMaxMsgsFromSingleFileSpinBox, 4, 2);
    grid->addWidget(smplJavaSplitCheckBox, 5, 0, 1, 2);
    grid->addWidget(smplJavaSplitLevelSpinBox, 5, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(0, 1);
    tabWidget_->addTab(tabSampleCode_, tr("Sample Code"));
}

void ApplicationSettingsDialog::buildProductPage(ProductType type) {
    ProductPage& p = pages_[type];
    const QString suffix = QString::fromLatin1(pageSuffix(type));
    const QString title = QString::fromLatin1(productTitle(type));
    p.tab = page(tabWidget_, pageName(type), kProductPagesHelp);
    auto* grid = new QGridLayout(p.tab);
    auto named = [&suffix](QWidget* widget, const char* base) { widget->setObjectName(base + suffix); };

    p.title = new QLabel(tr("%1 product versions").arg(title), p.tab);
    named(p.title, "prodLabel");
    p.table = new QTableWidget(0, 2, p.tab);
    named(p.table, "verTableWidget");
    p.table->setHorizontalHeaderLabels({tr("Version"), tr("Path")});
    p.table->verticalHeader()->hide();
    p.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.table->setSelectionMode(QAbstractItemView::SingleSelection);
    p.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.table->horizontalHeader()->setStretchLastSection(true);
    p.table->setColumnWidth(0, width() / 4);
    p.table->setColumnWidth(1, width() / 4);

    p.add = new QPushButton(tr("Add"), p.tab);
    named(p.add, "addButton");
    p.edit = new QPushButton(tr("Edit..."), p.tab);
    named(p.edit, "editButton");
    p.remove = new QPushButton(tr("Delete"), p.tab);
    named(p.remove, "delButton");
    p.search = new QPushButton(tr("Search..."), p.tab);
    named(p.search, "searchButton");
    p.defaultLabel = new QLabel(tr("Default version:"), p.tab);
    p.defaultLabel->setObjectName(type == ProductC ? QString("defVerLabel_C") : "defLabel" + suffix);
    p.defaultCombo = new QComboBox(p.tab);
    named(p.defaultCombo, "defVerComboBox");
    p.searchPathLabel = new QLabel(tr("Default search path:"), p.tab);
    named(p.searchPathLabel, "defSearchPathLabel");
    p.searchPathEdit = new QLineEdit(p.tab);
    named(p.searchPathEdit, "defSearchPathLineEdit");
    p.searchPathButton = new QToolButton(p.tab);
    p.searchPathButton->setText("...");
    named(p.searchPathButton, "defSearchPathButton");
    p.searchOnStartup = new QCheckBox(tr("Search for %1 versions on startup").arg(title), p.tab);
    named(p.searchOnStartup, "searchOnStartupCheckBox");

    grid->addWidget(p.title, 0, 0, 1, 4);
    grid->addWidget(p.table, 1, 0, 1, 4);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(p.add);
    buttons->addWidget(p.edit);
    buttons->addWidget(p.remove);
    buttons->addSpacing(12);
    buttons->addWidget(p.search);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 4);
    grid->addWidget(p.defaultLabel, 2, 0);
    grid->addWidget(p.defaultCombo, 2, 1, 1, 3);
    grid->addWidget(p.searchPathLabel, 3, 0);
    grid->addWidget(p.searchPathEdit, 3, 1, 1, 2);
    grid->addWidget(p.searchPathButton, 3, 3);
    grid->addWidget(p.searchOnStartup, 4, 0, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    tabWidget_->addTab(p.tab, title);

    // 1. The buttons, the double click, the selection and the three keys (each only while its
    // table has the focus, since every page has them).
    connect(p.add, &QPushButton::clicked, this, &ApplicationSettingsDialog::onAddVersion);
    connect(p.edit, &QPushButton::clicked, this, &ApplicationSettingsDialog::onEditVersion);
    connect(p.table, &QTableWidget::cellDoubleClicked, this, &ApplicationSettingsDialog::onEditVersion);
    connect(p.remove, &QPushButton::clicked, this, &ApplicationSettingsDialog::onDeleteVersion);
    connect(p.search, &QPushButton::clicked, this, &ApplicationSettingsDialog::onSearch);
    connect(p.table, &QTableWidget::itemSelectionChanged, this,
            &ApplicationSettingsDialog::productVersionChanged);
    const struct {
        const char* text;
        Qt::Key key;
        void (ApplicationSettingsDialog::*slot)();
    } keys[] = {{"Delete", Qt::Key_Delete, &ApplicationSettingsDialog::onDeleteVersion},
                {"Enter", Qt::Key_Enter, &ApplicationSettingsDialog::onEditVersion},
                {"Return", Qt::Key_Return, &ApplicationSettingsDialog::onEditVersion}};
    for (const auto& key : keys) {
        auto* action = new QAction(tr(key.text), this);
        action->setShortcut(QKeySequence(key.key));
        action->setShortcutContext(Qt::WidgetShortcut);
        p.table->addAction(action);
        connect(action, &QAction::triggered, this, key.slot);
    }
    // 3. The search-path row stays hidden and empty.
    p.searchPathLabel->hide();
    p.searchPathEdit->hide();
    p.searchPathButton->hide();
    // 4. Search on start-up, default on.
    p.searchOnStartup->setChecked(
        store_->value(QString("%1/SearchOnStartup").arg(productKey(type)), true).toBool());
    p.edit->setEnabled(false);
    p.remove->setEnabled(false);
}

void ApplicationSettingsDialog::loadFirstPages() {
    autoCheckForUpdatesCheckBox->setChecked(store_->autoCheckForUpdates());
    showSaveAsn1FilesCheckBox->hide();
    showSaveAsn1FilesCheckBox->setChecked(store_->showSaveAsn1FilesBeforeCompile());
    warnForExtEditOfGenFilesCheckBox->setChecked(store_->warnForExtEditOfGenFiles());
    spinBoxTabSize->setValue(store_->tabSize());
    spinBoxIndentSize->setValue(store_->indentSize());
    if (store_->charsEncoding().toLower() == "windows-1252")
        defaultEncodingRadioButton->setChecked(true);
    else
        otherEncodingRadioButtton->setChecked(true);
    clearTraceCheckBox->setChecked(store_->clearTrace());
    adjustColumnSizeCheckBox->setChecked(store_->autoAdjustColumnSize());
    showNotificationBarCheckBox->setChecked(store_->showNotificationBar());
    disableConstrCheckingInEncodingViewerCheckBox->setChecked(
        store_->disableConstrCheckingForEncodingViewer());
    showWarningToPrevenLastPduDeletionCheckBox->setChecked(store_->showWarningToPreventLastPduDeletion());
    displayRealValuesInBracesCheckBox->setChecked(store_->displayRealValuesInBraces());
}

void ApplicationSettingsDialog::loadSampleCodePage() {
    connect(smplCustomValuesCheckBox, &QCheckBox::toggled, smplCustomizePushButton, &QPushButton::setEnabled);
    connect(smplJavaSplitCheckBox, &QCheckBox::toggled, smplJavaSplitLevelSpinBox, &QSpinBox::setEnabled);
    const int flags = store_->sampleFlags();
    if (flags & 2)
        smplValueRefRadioButton->setChecked(true);
    else if (flags & 1)
        smplPduTypesRadioButton->setChecked(true);
    else if (flags & 8)
        smplDirectivesRadioButton->setChecked(true);
    smplCustomValuesCheckBox->setChecked(store_->customSampleValues());
    smplCustomizePushButton->setEnabled(smplCustomValuesCheckBox->isChecked());
    smplWarnAboutExistedFilesCheckBox->setChecked(store_->noWarnIfSampleExist());
    smplMaxMsgsFromSingleFileSpinBox->setValue(store_->maxNumberOfSampleMsgs());
    smplJavaSplitCheckBox->setChecked(store_->javaSplit());
    smplJavaSplitLevelSpinBox->setValue(store_->javaSplitLevel());
    smplJavaSplitLevelSpinBox->setEnabled(smplJavaSplitCheckBox->isChecked());
    connect(smplCustomizePushButton, &QPushButton::clicked, this,
            &ApplicationSettingsDialog::onCustomizeValueInitClicked);
}

void ApplicationSettingsDialog::setAutoCheckForUpdates(bool on) {
    autoCheckForUpdatesCheckBox->setChecked(on);
}

void ApplicationSettingsDialog::accept() {
    store_->setAutoCheckForUpdates(autoCheckForUpdatesCheckBox->isChecked());
    store_->setShowSaveAsn1FilesBeforeCompile(showSaveAsn1FilesCheckBox->isChecked());
    store_->setWarnForExtEditOfGenFiles(warnForExtEditOfGenFilesCheckBox->isChecked());
    store_->setClearTrace(clearTraceCheckBox->isChecked());
    store_->setTabSize(spinBoxTabSize->value());
    store_->setIndentSize(spinBoxIndentSize->value());

    const QString encoding = defaultEncodingRadioButton->isChecked() ? "windows-1252" : "utf-8";
    if (encoding != store_->charsEncoding().toLower()) {
        store_->setCharsEncoding(encoding);
        if (QuilletApplication* application = QuilletApplication::instance()) application->updateTextCodec();
    }

    store_->setAutoAdjustColumnSize(adjustColumnSizeCheckBox->isChecked());
    if (showNotificationBarCheckBox->isChecked() != store_->showNotificationBar()) {
        store_->setShowNotificationBar(showNotificationBarCheckBox->isChecked());
        updateMode_ |= NotificationBarChanged;
    }
    if (disableConstrCheckingInEncodingViewerCheckBox->isChecked() !=
        store_->disableConstrCheckingForEncodingViewer()) {
        store_->setDisableConstrCheckingForEncodingViewer(
            disableConstrCheckingInEncodingViewerCheckBox->isChecked());
        updateMode_ |= ConstraintCheckingChanged;
    }
    if (updateMode_ != 0) Q_EMIT valueEditorOptionChanged(updateMode_, QVariant());

    store_->setShowWarningToPreventLastPduDeletion(showWarningToPrevenLastPduDeletionCheckBox->isChecked());
    store_->setDisplayRealValuesInBraces(displayRealValuesInBracesCheckBox->isChecked());

    if (!valueInitValues_.isEmpty() && valueInitValues_.first() != 0)
        handOverStubValues(store_, QList<int>(valueInitValues_.begin(), valueInitValues_.end()),
                           QuilletApplication::instance() != nullptr
                               ? &QuilletApplication::instance()->workerThread()
                               : nullptr);

    if (sampleCodeKept_) {
        int flags = 1;
        if (smplValueRefRadioButton->isChecked())
            flags = 2;
        else if (smplDirectivesRadioButton->isChecked())
            flags = 8;
        store_->setSampleFlags(flags);
        store_->setCustomSampleValues(smplCustomValuesCheckBox->isChecked());
        store_->setNoWarnIfSampleExist(smplWarnAboutExistedFilesCheckBox->isChecked());
        store_->setMaxNumberOfSampleMsgs(smplMaxMsgsFromSingleFileSpinBox->value());
        store_->setJavaSplit(smplJavaSplitCheckBox->isChecked());
        store_->setJavaSplitLevel(smplJavaSplitLevelSpinBox->value());
    }

    for (int type = ProductC; type <= ProductCsharp; ++type)
        saveVersionTable(static_cast<ProductType>(type));

    store_->setPreferencesLastTabIndex(tabWidget_->currentIndex());
    QDialog::accept();
}

void ApplicationSettingsDialog::reject() {
    store_->setPreferencesLastTabIndex(tabWidget_->currentIndex());
    QDialog::reject();
}

void ApplicationSettingsDialog::onCurrentTabChanged(int) {
    currentProduct_ = ProductTypeCount;
    QWidget* current = tabWidget_->currentWidget();
    for (int type = ProductC; type <= ProductCsharp; ++type)
        if (current != nullptr && pages_[type].tab == current) currentProduct_ = type;
    if (currentProduct_ < ProductTypeCount) productVersionChanged();
}

void ApplicationSettingsDialog::onCheckForUpdatesClicked() {
    Q_EMIT checkForUpdatesRequested();
}

void ApplicationSettingsDialog::productVersionChanged() {
    if (currentProduct_ >= ProductTypeCount) return;
    ProductPage& p = pages_[currentProduct_];
    const QList<QTableWidgetSelectionRange> ranges = p.table->selectedRanges();
    selectedVersionRow_ = ranges.isEmpty() ? -1 : ranges.first().topRow();
    p.edit->setEnabled(selectedVersionRow_ != -1);
    p.remove->setEnabled(selectedVersionRow_ != -1);
}

void ApplicationSettingsDialog::browseForSearchPath() {
    if (currentProduct_ >= ProductTypeCount) return;
    ProductPage& p = pages_[currentProduct_];
    const QString chosen = PromptService::existingDirectory(
        this,
        tr("Select Default %1 Search Path").arg(productTitle(static_cast<ProductType>(currentProduct_))),
        p.searchPathEdit->text());
    if (!chosen.isEmpty()) p.searchPathEdit->setText(chosen);
}

int ApplicationSettingsDialog::insertVersionRow(ProductType type, const QString& version, const QString& path,
                                                const QString& detected) {
    ProductPage& p = pages_[type];
    const QString key = version.toLower();
    int index = p.table->rowCount();
    for (int row = 0; row < p.table->rowCount(); ++row) {
        if (p.table->item(row, 0)->text().toLower() > key) {
            index = row;
            break;
        }
    }
    p.table->insertRow(index);
    auto* versionItem = new QTableWidgetItem(version);
    versionItem->setFlags(versionItem->flags() & ~Qt::ItemIsEditable);
    versionItem->setTextAlignment(Qt::AlignCenter);
    versionItem->setData(Qt::UserRole, detected);
    auto* pathItem = new QTableWidgetItem(path);
    pathItem->setFlags(pathItem->flags() & ~Qt::ItemIsEditable);
    p.table->setItem(index, 0, versionItem);
    p.table->setItem(index, 1, pathItem);
    p.defaultCombo->insertItem(index, version);
    return index;
}

void ApplicationSettingsDialog::removeVersionRow(ProductType type, int row) {
    ProductPage& p = pages_[type];
    if (row >= 0 && row < p.defaultCombo->count()) {
        if (p.defaultCombo->currentIndex() == row) p.defaultCombo->setCurrentIndex(-1);
        p.defaultCombo->removeItem(row);
    }
    p.table->removeRow(row);
    productVersionChanged();
}

void ApplicationSettingsDialog::collectVersions(QStringList& versions, QStringList& paths,
                                                int skipRow) const {
    if (currentProduct_ >= ProductTypeCount) return;
    const ProductPage& p = pages_[currentProduct_];
    for (int row = 0; row < p.table->rowCount(); ++row) {
        if (row == skipRow) continue;
        versions << p.table->item(row, 0)->text();
        paths << QDir::cleanPath(p.table->item(row, 1)->text());
    }
}

void ApplicationSettingsDialog::loadVersionTable(ProductType type) {
    int defaultRow = -1;
    const int count = store_->beginReadArray(QString::fromLatin1(productSettingsArray(type)));
    for (int entry = 0; entry < count; ++entry) {
        store_->setArrayIndex(entry);
        const QString version = versionWord(store_->value("Version").toString());
        const QString path = store_->value("Path").toString();
        const QString detected = store_->value("DetectedVersion").toString();
        const bool isDefault = store_->value("IsDefault", false).toBool();
        const int row = insertVersionRow(type, version, path, detected);
        if (isDefault)
            defaultRow = row;
        else if (defaultRow != -1 && row <= defaultRow)
            ++defaultRow;
    }
    store_->endArray();
    pages_[type].defaultCombo->setCurrentIndex(defaultRow);
    productVersionChanged();
}

void ApplicationSettingsDialog::saveVersionTable(ProductType type) {
    const ProductPage& p = pages_[type];
    const QString array = QString::fromLatin1(productSettingsArray(type));
    const int stored = store_->beginReadArray(array);
    store_->endArray();
    const int rows = p.table->rowCount();
    for (int entry = rows; entry < stored; ++entry) {
        const QString prefix = QString("%1/%2/").arg(array).arg(entry + 1);
        for (const char* key : {"Version", "DetectedVersion", "Path", "IsDefault"})
            store_->remove(prefix + key);
    }
    const int defaultRow = p.defaultCombo->currentIndex();
    store_->beginWriteArray(array, rows);
    for (int row = 0; row < rows; ++row) {
        store_->setArrayIndex(row);
        store_->setValue("Version", versionWord(p.table->item(row, 0)->text()));
        store_->setValue("DetectedVersion", p.table->item(row, 0)->data(Qt::UserRole).toString());
        store_->setValue("Path", p.table->item(row, 1)->text());
        store_->setValue("IsDefault", row == defaultRow);
    }
    store_->endArray();
    store_->setValue(array + "/size", rows);
    if (defaultRow >= 0 && defaultRow < rows)
        noteDefaultProductVersion(type, p.table->item(defaultRow, 0)->data(Qt::UserRole).toString());
    // The search path is neither shown nor loaded, so it is not stored either.
    const QString searchKey = QString("%1/SearchOnStartup").arg(productKey(type));
    if (!p.searchOnStartup->isChecked())
        store_->setValue(searchKey, false);
    else
        store_->remove(searchKey);
}

QString ApplicationSettingsDialog::probe(const QString& path, ProductType type) {
    QString folder;
    if (QuilletApplication* application = QuilletApplication::instance()) folder = application->tempDir();
    if (folder.isEmpty()) {
        if (!probeFolder_) probeFolder_.reset(new QTemporaryDir);
        folder = probeFolder_->path();
    }
    return probeProductVersion(path, type, folder);
}

void ApplicationSettingsDialog::onAddVersion() {
    if (currentProduct_ >= ProductTypeCount) return;
    const ProductType type = static_cast<ProductType>(currentProduct_);
    ProductPage& p = pages_[type];
    const int previousDefault = p.defaultCombo->currentIndex();
    QStringList versions, paths;
    collectVersions(versions, paths, -1);
    ProductVerPropDialog dialog(this, type, QString(), QString(), p.searchPathEdit->text(), versions, paths,
                                previousDefault == -1);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString path = dialog.installationPath();
    const QString detected = probe(path, type);
    const int row = insertVersionRow(type, dialog.versionName(), path, detected);
    if (dialog.form.defCheckBox->isChecked())
        p.defaultCombo->setCurrentIndex(row);
    else if (previousDefault == -1)
        p.defaultCombo->setCurrentIndex(-1);
    productVersionChanged();
}

void ApplicationSettingsDialog::onEditVersion() {
    if (currentProduct_ >= ProductTypeCount || selectedVersionRow_ == -1) return;
    const ProductType type = static_cast<ProductType>(currentProduct_);
    ProductPage& p = pages_[type];
    const int selected = selectedVersionRow_;
    QStringList versions, paths;
    collectVersions(versions, paths, selected);
    const bool wasDefault = p.defaultCombo->currentIndex() == selected;
    ProductVerPropDialog dialog(this, type, p.table->item(selected, 0)->text(),
                                p.table->item(selected, 1)->text(), p.searchPathEdit->text(), versions, paths,
                                wasDefault);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString detected = p.table->item(selected, 0)->data(Qt::UserRole).toString();
    removeVersionRow(type, selected);
    const int row = insertVersionRow(type, dialog.versionName(), dialog.installationPath(), detected);
    if (dialog.form.defCheckBox->isChecked())
        p.defaultCombo->setCurrentIndex(row);
    else if (wasDefault)
        p.defaultCombo->setCurrentIndex(-1);
    productVersionChanged();
}

void ApplicationSettingsDialog::onDeleteVersion() {
    if (currentProduct_ >= ProductTypeCount || selectedVersionRow_ == -1) return;
    const ProductType type = static_cast<ProductType>(currentProduct_);
    ProductPage& p = pages_[type];
    const QString text = tr("Delete product version '%1' (installation path '%2') from list?")
                             .arg(p.table->item(selectedVersionRow_, 0)->text(),
                                  p.table->item(selectedVersionRow_, 1)->text());
    if (PromptService::message(PromptRecord::Warning, this, tr("Delete Version"), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        removeVersionRow(type, selectedVersionRow_);
}

void ApplicationSettingsDialog::onSearch() {
    if (currentProduct_ >= ProductTypeCount) return;
    const ProductType type = static_cast<ProductType>(currentProduct_);
    ProductPage& p = pages_[type];
    const QString currentDefault =
        p.defaultCombo->currentIndex() == -1 ? QString() : p.defaultCombo->currentText();
    QStringList versions, paths;
    collectVersions(versions, paths, -1);
    std::unique_ptr<NewProductSearch> search(new NewProductSearch);
    if (!search->searchRegistry(type, &versions, &paths, nullptr)) {
        const QString other = p.table->rowCount() > 0 ? tr("other") : QString();
        PromptService::warning(this, tr("Product Search"),
                               tr("No %1 installed versions of the Vyr Tessal for %2 were found.")
                                   .arg(other, QString::fromLatin1(productLanguage(type))));
        return;
    }
    QList<FoundProductVersion> found;
    search->takeResults(&found, currentDefault);
    ProductSearchDialog dialog(this, QString::fromLatin1(productTitle(type)), &found, false);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const FoundProductVersion& record : found) {
        if (!record.add) continue;
        const QString detected = probe(record.path, type);
        const int row = insertVersionRow(type, record.versionName, record.path, detected);
        if (record.makeDefault) p.defaultCombo->setCurrentIndex(row);
    }
    productVersionChanged();
}

void ApplicationSettingsDialog::onCustomizeValueInitClicked() {
    QVector<int> values = valueInitValues_;
    if (!ValueInitDialogRunner::instance()->run(this, &values, false, store_)) {
        if (valueInitValues_.isEmpty()) valueInitValues_ = values;
        return;
    }
    const bool changed = values != valueInitValues_;
    valueInitValues_ = values;
    if (changed) Q_EMIT customValueInitializationChanged();
}

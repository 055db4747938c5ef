// The preferences: a modal dialog over the application's settings store with the pages
// General, Text Editor, Value Editor, Sample Code (only when a default tool chain can make
// sample code) and one page per code-generating tool chain, each listing its installed
// versions. Nothing but the remembered page is written before OK; Cancel writes only that.
#pragma once

#include <array>
#include <memory>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "ide/toolchains/product_type.h"

class ApplicationSettings;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTemporaryDir;
class QToolButton;

class ApplicationSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The bits of `valueEditorOptionChanged`: the notification bar (8) and the constraint
    // checking of the encoding viewer (2).
    enum UpdateModeBit { ConstraintCheckingChanged = 2, NotificationBarChanged = 8 };

    // Reads everything from `store`, else from the application's store, else from the user's
    // settings file.
    explicit ApplicationSettingsDialog(QWidget* parent, ApplicationSettings* store = nullptr);
    ~ApplicationSettingsDialog() override;

    // The widgets of one tool-chain page.
    struct ProductPage {
        QWidget* tab = nullptr;
        QLabel* title = nullptr;
        QTableWidget* table = nullptr;
        QLabel* defaultLabel = nullptr;
        QComboBox* defaultCombo = nullptr;
        QPushButton* add = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* search = nullptr;
        QLabel* searchPathLabel = nullptr;
        QLineEdit* searchPathEdit = nullptr;
        QToolButton* searchPathButton = nullptr;
        QCheckBox* searchOnStartup = nullptr;
    };
    // The page of ProductType 1 to 4.
    const ProductPage& productPage(ProductType type) const { return pages_[type]; }
    QTabWidget* tabWidget() const { return tabWidget_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }
    bool hasSampleCodePage() const { return sampleCodeKept_; }
    int currentProduct() const { return currentProduct_; }
    int selectedVersionRow() const { return selectedVersionRow_; }
    const QVector<int>& valueInitValues() const { return valueInitValues_; }

Q_SIGNALS:
    // At most once per OK: which value-editor options changed (UpdateModeBit), no data.
    void valueEditorOptionChanged(int mode, QVariant data);
    void customValueInitializationChanged();
    // The "Check now" button: the main window runs its manual update check.
    void checkForUpdatesRequested();
    // The Help button, with the widget whose help page is wanted.
    void helpTopicRequested(QWidget* widget);

public Q_SLOTS:
    void accept() override;
    void reject() override;
    // Follows the main window's weekly-check state while open.
    void setAutoCheckForUpdates(bool on);

private Q_SLOTS:
    void onCurrentTabChanged(int index);
    void onCheckForUpdatesClicked();
    void productVersionChanged();
    void browseForSearchPath();
    void onAddVersion();
    void onEditVersion();
    void onDeleteVersion();
    void onSearch();
    void onCustomizeValueInitClicked();

private:
    void buildGeneralPage();
    void buildTextEditorPage();
    void buildValueEditorPage();
    void buildSampleCodePage();
    void buildProductPage(ProductType type);
    void loadFirstPages();
    void loadSampleCodePage();

    int insertVersionRow(ProductType type, const QString& version, const QString& path,
                         const QString& detected);
    void removeVersionRow(ProductType type, int row);
    void collectVersions(QStringList& versions, QStringList& paths, int skipRow) const;
    void loadVersionTable(ProductType type);
    void saveVersionTable(ProductType type);
    QString probe(const QString& path, ProductType type);

public:
    // The widgets of the first four pages, by their form names.
    QCheckBox* clearTraceCheckBox = nullptr;
    QCheckBox* showSaveAsn1FilesCheckBox = nullptr;
    QCheckBox* warnForExtEditOfGenFilesCheckBox = nullptr;
    QCheckBox* autoCheckForUpdatesCheckBox = nullptr;
    QPushButton* checkForUpdatesPushButton = nullptr;
    QSpinBox* spinBoxTabSize = nullptr;
    QSpinBox* spinBoxIndentSize = nullptr;
    QRadioButton* defaultEncodingRadioButton = nullptr;
    QRadioButton* otherEncodingRadioButtton = nullptr;
    QCheckBox* adjustColumnSizeCheckBox = nullptr;
    QCheckBox* showWarningToPrevenLastPduDeletionCheckBox = nullptr;
    QCheckBox* showNotificationBarCheckBox = nullptr;
    QCheckBox* disableConstrCheckingInEncodingViewerCheckBox = nullptr;
    QCheckBox* displayRealValuesInBracesCheckBox = nullptr;
    QPushButton* customizeValueInitPushButton = nullptr;
    QRadioButton* smplPduTypesRadioButton = nullptr;
    QRadioButton* smplValueRefRadioButton = nullptr;
    QRadioButton* smplDirectivesRadioButton = nullptr;
    QCheckBox* smplWarnAboutExistedFilesCheckBox = nullptr;
    QCheckBox* smplCustomValuesCheckBox = nullptr;
    QPushButton* smplCustomizePushButton = nullptr;
    QSpinBox* smplMaxMsgsFromSingleFileSpinBox = nullptr;
    QCheckBox* smplJavaSplitCheckBox = nullptr;
    QSpinBox* smplJavaSplitLevelSpinBox = nullptr;

private:
    ApplicationSettings* store_ = nullptr;
    std::unique_ptr<ApplicationSettings> ownStore_;
    std::unique_ptr<QTemporaryDir> probeFolder_;
    QTabWidget* tabWidget_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    QWidget* tabGeneral_ = nullptr;
    QWidget* tabTextEditor_ = nullptr;
    QWidget* tabValueEditor_ = nullptr;
    QWidget* tabSampleCode_ = nullptr;
    QButtonGroup* charEncodingsButtonGroup_ = nullptr;
    std::array<ProductPage, ProductTypeCount> pages_{};
    bool sampleCodeKept_ = false;
    int currentProduct_ = ProductTypeCount;
    int selectedVersionRow_ = -1;
    int updateMode_ = 0;
    QVector<int> valueInitValues_;
};

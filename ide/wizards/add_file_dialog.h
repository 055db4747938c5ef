// The one dialog through which files enter a project and an encoding file's properties are set:
// the files, their kind (ASN.1 syntax, encoding, user file) and, for encodings, the PDU type,
// the rule, the format and the decode options of the "More >>" panel. The same dialog saves a
// document under a new name with its encode options (`SaveAs`), shows and changes a project
// file's properties (`Properties`) and chooses a file to read into an open-type or contained
// value (`OpenEncoding`). The creator constructs it, fills its PDU list, runs it and reads the
// results; for an existing document the dialog writes the changed properties itself.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QStringList>

#include "ide/project/encoding_file_options.h"
#include "ide/wizards/file_kind.h"

class Asn1Project;
class Document;
class OffsetLineEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

class AddFileDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddFile = 0, SaveAs = 1, Properties = 2, OpenEncoding = 3 };

    AddFileDialog(Asn1Project* project, const FileKind& type, QWidget* parent, Mode mode);
    AddFileDialog(Document* document, Mode mode, QWidget* parent, bool requirePdu);

    // The PDU names offered; called by every creator before exec.
    void setPduTypes(const QStringList& names);

    // Results.
    const QStringList& fileNames() const { return fileNames_; }
    int fileType() const { return fileType_; }
    int format() const { return format_; }
    const QString& pduName() const { return pduName_; }
    int encodingRule() const { return encodingRule_; }
    bool addToProject() const { return addToProject_; }
    EncodingDecodeOptions decodeOptions() const { return decodeOptions_; }
    EncodingSaveOptions saveOptions() const { return saveOptions_; }
    Mode mode() const { return mode_; }
    const QString& filter() const { return filter_; }
    const QStringList& filterGroups() const { return filterGroups_; }

    // Whether the options panel was last left open; for the whole run of the program.
    static bool moreOptionsShown();

    // The widgets, by their object names, for the creator's tests.
    template <typename T>
    T* widget(const char* name) const {
        return findChild<T*>(QLatin1String(name));
    }

public slots:
    void openInputFiles();
    void done(int _r) override;
    int exec() override;
    void onTypeChanged(int type);
    void onRuleChanged(int index);
    void onFileFormatChanged(int index);
    void onPduTypeChanged(int index);
    void onMoreClicked(bool _clicked);
    void onSkipPaddingBytesCheckBoxStateChanged(int _state);
    void onCsvMinLevelValueChanged(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void initialize();
    void applyReadOnlyLook();
    void setPathText(const QString& text);
    void buildFilterGroups();
    void buildFilter();
    void setFormatList(bool csv);
    void adjustDialogSize();
    void setModeGroupsVisible();
    void probeCdrFraming();
    void presetRestoreInvalidEncodings();

    // The options panel.
    void fillCsvCombos();
    void finishOptionWidgets();
    void loadDecodeOptions(const EncodingDecodeOptions& options);
    void loadCsvOptions(const EncodingOptions& options);
    void loadSaveOptions(const EncodingSaveOptions& options);
    EncodingDecodeOptions readDecodeOptions() const;
    void readCsvOptions(EncodingOptions& options) const;
    void updateOptionWidgets(int decodeRule, int encodeRule);
    void updateCsvLayout(bool csv, bool saveAs, bool more);
    void collectOptions();
    void applyToDocument();

    // Form.
    QLabel* pathLabel_;
    QLineEdit* filePathLineEdit_;
    QPushButton* browsePushButton_;
    QGroupBox* typeGroupBox_;
    QRadioButton* syntaxTypeRadioButton_;
    QRadioButton* encodingTypeRadioButton_;
    QRadioButton* userTypeRadioButton_;
    QLabel* pduTypeLabel_;
    QComboBox* pduTypeComboBox_;
    QLabel* encodingRuleLabel_;
    QComboBox* encodingRuleComboBox_;
    QLabel* formatLabel_;
    QComboBox* formatComboBox_;
    QCheckBox* addToProjectCheckBox_;
    QPushButton* pushButton_;
    QDialogButtonBox* buttonBox_;
    // Decoding group.
    QGroupBox* decodingGroupBox_;
    QLabel* decodingOffsetLabel_;
    OffsetLineEdit* decodingOffsetFrame_;
    QLabel* recordOffsetLabel_;
    QSpinBox* recordOffsetSpinBox_;
    QLabel* maxNumberOfMessagesToDecodeLabel_;
    QSpinBox* maxNumberOfMessagesToDecodeSpinBox_;
    QCheckBox* skipPaddingBytesCheckBox_;
    QComboBox* paddingByteComboBox_;
    QCheckBox* skipInvalidEncodingsCheckBox_;
    // Encoding group.
    QGroupBox* encodingGroupBox_;
    QLabel* encodingOffsetLabel_;
    OffsetLineEdit* encodingOffsetFrame_;
    QCheckBox* restoreInvalidEncodingsCheckBox_;
    QGroupBox* paddingOptionsGroupBox_;
    QLabel* paddingByteLabel_;
    QLineEdit* paddingByteLineEdit_;
    QRadioButton* noPaddingsRadioButton_;
    QRadioButton* fixedNumOfPaddingBytesRadioButton_;
    QSpinBox* numOfPaddingBytesSpinBox_;
    QRadioButton* fixedSizeBlocksRadioButton_;
    QSpinBox* blockSizeSpinBox_;
    // CSV group.
    QGroupBox* csvMoreSettingsGroupBox_;
    QComboBox* csvRecordComboBox_;
    QComboBox* csvColumnSepComboBox_;
    QCheckBox* csvSpacesCheckBox_;
    QComboBox* csvHeaderComboBox_;
    QComboBox* csvHeaderSepComboBox_;
    QCheckBox* csvPduNameCheckBox_;
    QComboBox* csvBooleanComboBox_;
    QComboBox* csvGenTimeComboBox_;
    QComboBox* csvEnumComboBox_;
    QComboBox* csvOctStrComboBox_;
    QCheckBox* csvAutoDecCheckBox_;
    QLabel* csvMaxSofCompsLabel_;
    QSpinBox* csvMaxSofCompsSpinBox_;
    QLabel* csvMinLevelLabel_;
    QSpinBox* csvMinLevelSpinBox_;
    QLabel* csvMaxLevelLabel_;
    QSpinBox* csvMaxLevelSpinBox_;

    QStringList filterGroups_;
    QString filter_;
    QString preselectedFilter_;
    QString chosenFilter_;
    QStringList fileNames_;
    int fileType_;
    int format_ = 2;
    QString pduName_;
    int encodingRule_ = -1;
    Mode mode_;
    QDialogButtonBox::StandardButton acceptButton_ = QDialogButtonBox::Open;
    QButtonGroup* typeButtons_ = nullptr;
    bool addToProject_ = false;
    Document* document_ = nullptr;
    Asn1Project* project_ = nullptr;
    bool requirePdu_ = true;
    int binaryFormatIndex_ = 0;
    int csvFormatIndex_ = 0;
    EncodingDecodeOptions decodeOptions_;
    EncodingSaveOptions saveOptions_;
};

// "New Encoding...": a new encoding of a PDU type, either an empty value or data typed or pasted
// under the chosen rule (hexadecimal for the binary rules, XML, CSV or value notation), checked
// by decoding on request, opened in the value, hex or text editor and added to the project as a
// modified file that is not saved yet.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class Asn1Project;
class EncodingFile;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class AddEncodingFileDialog : public QDialog {
    Q_OBJECT
public:
    AddEncodingFileDialog(Asn1Project* project, QWidget* parent);

    int checkState() const { return checkState_; }
    EncodingFile* createdDocument() const { return createdDocument_; }
    int editorKind() const { return editorKind_; }

    // 1 for no digits or an odd number of them, 2 for a byte that is neither a hexadecimal
    // digit nor white space, 0 for an even number of digits.
    static int hexDigitsState(const QByteArray& bytes);
    static QByteArray hexDigitsOnly(const QByteArray& bytes);
    // The border style of the data line for a check state.
    static QString borderStyle(int state);

public slots:
    virtual void onCheck();
    virtual void onPduNameComboBoxIndexChanged();
    virtual void onCreate();
    void onRadioButtonToggled(bool checked);
    void onClipboardContentsLineEditTextChanged();
    void onEncodingRuleComboBoxIndexChanged();

private:
    void buildForm();
    void setCheckState(int state, bool store);
    void updateButtons();
    void updatePrompts();
    QByteArray inputData() const;
    int currentRule() const;
    QString currentPdu() const;
    QPushButton* createButton() const;

    QComboBox* pduNameComboBox_;
    QComboBox* encodingRuleComboBox_;
    QRadioButton* initialValueRadioButton_;
    QRadioButton* fromClipBoardRadioButton_;
    QLineEdit* clipboardContentsLineEdit_;
    QPushButton* checkPushButton_;
    QComboBox* openInComboBox_;
    QDialogButtonBox* buttonBox_;

    int checkState_ = 0;
    Asn1Project* project_;
    EncodingFile* createdDocument_ = nullptr;
    int editorKind_ = 0;
};

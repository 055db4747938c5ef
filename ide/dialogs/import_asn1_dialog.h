// Takes ASN.1 notation out of a Word 97-2003 document (".doc"): the document's bytes are
// reduced to plain text, and the module extractor keeps the text between a start and a stop tag
// or the whole modules it finds by their syntax.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class Asn1Project;
class QDialogButtonBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The document's bytes as plain text: CR and VT become LF (so CR LF gives two LFs); tab, LF and
// 0x20 to 0x7F stay; 0x85 becomes "..."; every other byte is dropped.
QByteArray documentBytesToText(const QByteArray& bytes);

class ImportAsn1Dialog : public QDialog {
    Q_OBJECT
public:
    ImportAsn1Dialog(QWidget* parent, Asn1Project* project);

    // Asks for the document first; Rejected, without showing the dialog, when that is
    // cancelled.
    int exec() override;
    void accept() override;

    QString sourceFileName() const;
    // The extracted text after an accepted run: trimmed, ending in one line feed.
    QByteArray extractedText() const { return extractedText_; }

protected:
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    bool selectInputFile();

private:
    void retranslate();
    // Converts the document and extracts; false with the reason in `error`.
    bool extract(QString* error);

    QByteArray extractedText_;
    Asn1Project* project_ = nullptr;
    QGroupBox* fileGroup_ = nullptr;
    QLineEdit* fileNameEdit_ = nullptr;
    QPushButton* selectFileButton_ = nullptr;
    QGroupBox* methodGroup_ = nullptr;
    QRadioButton* bySyntaxButton_ = nullptr;
    QRadioButton* byTagsButton_ = nullptr;
    QLabel* startTagLabel_ = nullptr;
    QLineEdit* startTagEdit_ = nullptr;
    QLabel* stopTagLabel_ = nullptr;
    QLineEdit* stopTagEdit_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
};

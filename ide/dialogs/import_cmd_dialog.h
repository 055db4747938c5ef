// The question which kind of project a compiler command file becomes: the five project types
// as radio buttons, each beside its project icon.
#pragma once

#include <QDialog>
#include <QMap>

class QDialogButtonBox;
class QEvent;
class QGroupBox;
class QLabel;
class QRadioButton;

class ImportCmdDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportCmdDialog(QWidget* parent);

    // The chosen ProductType (0 to 4) after an accepted run; 5 before.
    int productType() const { return productType_; }

    void accept() override;

    // Runs the dialog with the main window as parent: the chosen type, or -1 when cancelled.
    static int ask(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QGroupBox* groupBox_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    int productType_ = 5;
    QMap<int, QRadioButton*> typeButtons_;
    QMap<int, QLabel*> typeIcons_;
};

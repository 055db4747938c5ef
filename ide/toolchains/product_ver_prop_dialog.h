// The modal dialog in which the user enters or edits one installed version of a tool chain:
// its name, its installation folder and whether it becomes the default. It refuses, with a
// warning, a name or folder that is missing, already listed, a name with blanks, a folder that
// does not exist and one without the tool chain's compiler in its "bin" folder. It stores
// nothing: the caller reads the fields and the default box after an accepted exec().
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ide/toolchains/product_type.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QToolButton;

class ProductVerPropDialog : public QDialog {
    Q_OBJECT
public:
    ProductVerPropDialog(QWidget* parent, int productType, const QString& versionName, const QString& path,
                         const QString& defaultSearchPath, const QStringList& existingNames,
                         const QStringList& existingPaths, bool makeDefault);

    // The current texts of the version-name and the path fields.
    QString versionName();
    QString installationPath();

    // The form, read by the caller and by tests.
    struct Form {
        QLabel* versionPathLabel = nullptr;
        QLineEdit* versionPathLineEdit = nullptr;
        QToolButton* versionPathToolButton = nullptr;
        QLabel* versionPathDescrLabel = nullptr;
        QLabel* versionNameLabel = nullptr;
        QLineEdit* versionNameLineEdit = nullptr;
        QLabel* versionNameDescrLabel = nullptr;
        QCheckBox* defCheckBox = nullptr;
        QDialogButtonBox* buttonBox = nullptr;
    };
    Form form;

    // The example version shown in the name's description: the tool chain's reference version,
    // with ".0" added to a two-part one.
    static QString exampleVersion(ProductType type);

public Q_SLOTS:
    void browseForPath();
    void accept() override;

private:
    // The first refusal of the fields, or a null text when they pass; `focusName` tells that the
    // name field should take the focus.
    QString refusal(bool* focusName) const;

    ProductType productType_;
    QString versionName_;
    QString installationPath_;
    QString defaultSearchPath_;
    QStringList existingNames_;
    QStringList existingPaths_;
};

#include "ide/toolchains/product_ver_prop_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QToolButton>

#include "ide/app/prompt_service.h"
#include "ide/toolchains/product_table.h"

namespace {

QLabel* descriptionLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    return label;
}

// Rich text in the dialog's description font; `body` is already escaped.
QString descriptionHtml(const QString& body) {
    return QStringLiteral("<span style=\"font-family:'MS Shell Dlg 2'; font-size:8pt;\">%1</span>").arg(body);
}

} // namespace

ProductVerPropDialog::ProductVerPropDialog(QWidget* parent, int productType, const QString& versionName,
                                           const QString& path, const QString& defaultSearchPath,
                                           const QStringList& existingNames, const QStringList& existingPaths,
                                           bool makeDefault)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      productType_(static_cast<ProductType>(productType)), versionName_(versionName), installationPath_(path),
      defaultSearchPath_(defaultSearchPath), existingNames_(existingNames) {
    for (const QString& existing : existingPaths)
        existingPaths_ << QDir::cleanPath(existing);

    setObjectName("ProductVerPropDialog");
    resize(499, 251);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");

    form.versionPathLabel = new QLabel(tr("Path:"), this);
    form.versionPathLabel->setObjectName("versionPathLabel");
    form.versionPathLineEdit = new QLineEdit(this);
    form.versionPathLineEdit->setObjectName("versionPathLineEdit");
    form.versionPathToolButton = new QToolButton(this);
    form.versionPathToolButton->setObjectName("versionPathToolButton");
    form.versionPathToolButton->setText("...");
    form.versionPathDescrLabel = descriptionLabel(this, "versionPathDescrLabel");
    form.versionNameLabel = new QLabel(tr("Version name:"), this);
    form.versionNameLabel->setObjectName("versionNameLabel");
    form.versionNameLineEdit = new QLineEdit(this);
    form.versionNameLineEdit->setObjectName("versionNameLineEdit");
    form.versionNameDescrLabel = descriptionLabel(this, "versionNameDescrLabel");
    form.defCheckBox = new QCheckBox(tr("Make this version the default"), this);
    form.defCheckBox->setObjectName("defCheckBox");
    form.buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    form.buttonBox->setObjectName("buttonBox");

    grid->addWidget(form.versionPathLabel, 0, 0);
    grid->addWidget(form.versionPathLineEdit, 0, 1);
    grid->addWidget(form.versionPathToolButton, 0, 2);
    grid->addWidget(form.versionPathDescrLabel, 1, 1);
    grid->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);
    grid->addWidget(form.versionNameLabel, 3, 0);
    grid->addWidget(form.versionNameLineEdit, 3, 1);
    grid->addWidget(form.versionNameDescrLabel, 4, 1);
    grid->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 1);
    grid->addWidget(form.defCheckBox, 6, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addWidget(form.buttonBox);
    grid->addLayout(buttons, 8, 0, 1, 3);

    setTabOrder(form.versionPathLineEdit, form.versionPathToolButton);
    setTabOrder(form.versionPathToolButton, form.versionNameLineEdit);
    setTabOrder(form.versionNameLineEdit, form.defCheckBox);
    setTabOrder(form.defCheckBox, form.buttonBox);

    connect(form.buttonBox, &QDialogButtonBox::accepted, this, &ProductVerPropDialog::accept);
    connect(form.buttonBox, &QDialogButtonBox::rejected, this, &ProductVerPropDialog::reject);
    connect(form.versionPathToolButton, &QToolButton::clicked, this, &ProductVerPropDialog::browseForPath);

    const QString title = QString::fromLatin1(productTitle(productType_));
    setWindowTitle(tr("# Version Properties").replace('#', title));

    const QString version = exampleVersion(productType_);
    const QString examplePath =
        QString("%1/%2/%3")
            .arg(QString::fromLatin1(productDefaultInstallDir(productType_)), "win32", version);
    QString pathText = tr("Path to the # product installation directory, that is, a directory containing "
                          "<i>bin</i>, <i>doc</i>, <i>samples</i> subdirectories. For example:<br><b>@</b>");
    pathText.replace('#', title.toHtmlEscaped());
    pathText.replace('@', examplePath.toHtmlEscaped());
    form.versionPathDescrLabel->setText(descriptionHtml(pathText));
    QString nameText = tr("Version name should not contain spaces. We recommend the use of conventional "
                          "version names, such as <b>@</b>.");
    nameText.replace('@', version.toHtmlEscaped());
    form.versionNameDescrLabel->setText(descriptionHtml(nameText));

    form.versionNameLineEdit->setText(versionName);
    form.versionPathLineEdit->setText(path);
    form.defCheckBox->setChecked(makeDefault);
    // The wrapped descriptions need their full height at the form's width.
    const int height = heightForWidth(499);
    resize(499, qMax(251, height));
}

QString ProductVerPropDialog::exampleVersion(ProductType type) {
    QString version = QString::fromLatin1(productReferenceVersion(type));
    static const QRegularExpression twoParts("\\A(\\d+)\\.(\\d+)\\z");
    if (twoParts.match(version).hasMatch()) version += ".0";
    return version;
}

QString ProductVerPropDialog::versionName() {
    versionName_ = form.versionNameLineEdit->text();
    return versionName_;
}

QString ProductVerPropDialog::installationPath() {
    installationPath_ = form.versionPathLineEdit->text();
    return installationPath_;
}

void ProductVerPropDialog::browseForPath() {
    const QString current = form.versionPathLineEdit->text();
    const QString start = current.isEmpty() ? defaultSearchPath_ : current;
    const QString chosen =
        PromptService::existingDirectory(this, tr("Select Product Installation Directory"), start);
    if (chosen.isEmpty()) return;
    form.versionPathLineEdit->setText(chosen);
    if (!form.versionNameLineEdit->text().isEmpty()) return;
    const int cut = qMax(chosen.lastIndexOf('/'), chosen.lastIndexOf('\\'));
    if (cut < 0) return;
    const QString leaf = chosen.mid(cut + 1);
    QString candidate = leaf;
    for (int counter = 1; existingNames_.contains(candidate); ++counter)
        candidate = QString("%1_%2").arg(leaf).arg(counter);
    form.versionNameLineEdit->setText(candidate);
}

QString ProductVerPropDialog::refusal(bool* focusName) const {
    *focusName = false;
    const QString name = form.versionNameLineEdit->text();
    const QString path = form.versionPathLineEdit->text();
    if (name.isEmpty()) return tr("Specify the product version.");
    if (path.isEmpty()) return tr("Specify the product installation path.");
    if (existingNames_.contains(name)) return tr("The product named '%1' is already in the list.").arg(name);
    if (existingPaths_.contains(QDir::cleanPath(path)))
        return tr("The product installed at '%1' is already in the list.")
            .arg(QDir::toNativeSeparators(path));
    if (name.contains(' ')) {
        *focusName = true;
        return tr("Remove the spaces in the product version string '%1'.").arg(name);
    }
    if (!QFileInfo(path).isDir()) return tr("No such directory: '%1'.").arg(QDir::toNativeSeparators(path));
    // The compiler is found as the probe finds it: under its own name, or without ".exe".
    const QString executable = QString::fromLatin1(productCompilerExecutable(productType_));
    const QString relative = QString("bin") + QDir::separator() + executable;
    QString bare = executable;
    if (bare.endsWith(".exe")) bare.chop(4);
    const QDir folder(path);
    if (!QFileInfo(folder.filePath("bin/" + executable)).isFile() &&
        !QFileInfo(folder.filePath("bin/" + bare)).isFile())
        return tr("The compiler, '%1', is not found under '%2'.")
            .arg(relative, QDir::toNativeSeparators(path));
    return QString();
}

void ProductVerPropDialog::accept() {
    bool focusName = false;
    const QString message = refusal(&focusName);
    if (message.isNull()) {
        QDialog::accept();
        return;
    }
    if (focusName) form.versionNameLineEdit->setFocus();
    PromptService::warning(this, tr("Inconsistent Information"), message);
}

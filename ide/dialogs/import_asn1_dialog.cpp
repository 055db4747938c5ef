#include "ide/dialogs/import_asn1_dialog.h"

#include <memory>

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QVariant>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/module_extractor.h"
#include "ide/wizards/file_dialogs.h"

namespace {

const char kUseTags[] = "ImportAsn1/UseTags";
const char kStartTag[] = "ImportAsn1/StartTag";
const char kStopTag[] = "ImportAsn1/StopTag";
const char kLastDir[] = "ImportAsn1/LastDir";

// The application's store, or (without the application object) the user's own one.
QSettings* importSettings() {
    if (ApplicationSettings* store = QuilletApplication::settings()) return store;
    return ApplicationSettings::userStore();
}

}  // namespace

QByteArray documentBytesToText(const QByteArray& bytes) {
    QByteArray text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0x0D || byte == 0x0B || byte == 0x0A)
            text.append('\n');
        else if (byte == 0x09 || (byte >= 0x20 && byte <= 0x7F))
            text.append(c);
        else if (byte == 0x85)
            text.append("...");
    }
    return text;
}

ImportAsn1Dialog::ImportAsn1Dialog(QWidget* parent, Asn1Project* project)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), project_(project) {
    setObjectName(QStringLiteral("ImportAsn1Dialog"));
    resize(366, 330);
    auto* layout = new QVBoxLayout(this);

    fileGroup_ = new QGroupBox(this);
    fileGroup_->setObjectName(QStringLiteral("filePathGroupBox"));
    auto* fileRow = new QHBoxLayout(fileGroup_);
    fileNameEdit_ = new QLineEdit(fileGroup_);
    fileNameEdit_->setObjectName(QStringLiteral("fileNameEdit"));
    selectFileButton_ = new QPushButton(fileGroup_);
    selectFileButton_->setObjectName(QStringLiteral("selectFileButton"));
    selectFileButton_->setMaximumSize(23, 23);
    fileRow->addWidget(fileNameEdit_);
    fileRow->addWidget(selectFileButton_);
    layout->addWidget(fileGroup_);

    methodGroup_ = new QGroupBox(this);
    methodGroup_->setObjectName(QStringLiteral("methodGroupBox"));
    auto* grid = new QGridLayout(methodGroup_);
    bySyntaxButton_ = new QRadioButton(methodGroup_);
    bySyntaxButton_->setObjectName(QStringLiteral("extractBySyntaxButton"));
    bySyntaxButton_->setChecked(true);
    byTagsButton_ = new QRadioButton(methodGroup_);
    byTagsButton_->setObjectName(QStringLiteral("extractByTagsButton"));
    startTagLabel_ = new QLabel(methodGroup_);
    startTagLabel_->setObjectName(QStringLiteral("startTagLabel"));
    startTagEdit_ = new QLineEdit(QStringLiteral("-- ASN1START"), methodGroup_);
    startTagEdit_->setObjectName(QStringLiteral("startTagEdit"));
    stopTagLabel_ = new QLabel(methodGroup_);
    stopTagLabel_->setObjectName(QStringLiteral("stopTagLabel"));
    stopTagEdit_ = new QLineEdit(QStringLiteral("-- ASN1STOP"), methodGroup_);
    stopTagEdit_->setObjectName(QStringLiteral("stopTagEdit"));
    grid->addWidget(bySyntaxButton_, 0, 0, 1, 3);
    grid->addWidget(byTagsButton_, 1, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 16);  // the tag rows are indented
    grid->addWidget(startTagLabel_, 2, 1);
    grid->addWidget(startTagEdit_, 2, 2);
    grid->addWidget(stopTagLabel_, 3, 1);
    grid->addWidget(stopTagEdit_, 3, 2);
    for (QWidget* widget : {static_cast<QWidget*>(startTagLabel_), static_cast<QWidget*>(startTagEdit_),
                            static_cast<QWidget*>(stopTagLabel_), static_cast<QWidget*>(stopTagEdit_)}) {
        widget->setEnabled(false);
        connect(byTagsButton_, &QRadioButton::toggled, widget, &QWidget::setEnabled);
    }
    layout->addWidget(methodGroup_);

    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("noteLabel"));
    QFont italic = noteLabel_->font();
    italic.setItalic(true);
    noteLabel_->setFont(italic);
    noteLabel_->setWordWrap(true);
    noteLabel_->setTextFormat(Qt::RichText);
    layout->addWidget(noteLabel_);

    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                      Qt::Horizontal, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox_);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &ImportAsn1Dialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    retranslate();

    setProperty("HelpUrl", QStringLiteral("Dialogs.html#Import_ASN.1_from_.doc_Dialog"));
    connect(selectFileButton_, &QPushButton::clicked, this, &ImportAsn1Dialog::selectInputFile);
    MainWindowServices* services = MainWindowServices::instance();
    if (QWidget* window = services != nullptr ? services->window() : nullptr) {
        if (window->metaObject()->indexOfSlot("showWidgetHelpTopic()") >= 0)
            connect(buttonBox_, SIGNAL(helpRequested()), window, SLOT(showWidgetHelpTopic()));
    }

    QSettings* store = importSettings();
    if (store->value(kUseTags, false).toBool()) byTagsButton_->setChecked(true);
    startTagEdit_->setText(store->value(kStartTag, QStringLiteral("-- ASN1START")).toString());
    stopTagEdit_->setText(store->value(kStopTag, QStringLiteral("-- ASN1STOP")).toString());
}

void ImportAsn1Dialog::retranslate() {
    setWindowTitle(tr("Import ASN.1 from .doc"));
    fileGroup_->setTitle(tr("File"));
    fileNameEdit_->setToolTip(tr("The full path name of a Microsoft Word (.doc) file that contains ASN.1 statements "
                                 "between unique start and stop tags, or ASN.1 modules that contain only ASN.1 "
                                 "statements"));
    selectFileButton_->setText(tr("..."));
    methodGroup_->setTitle(tr("Extraction method"));
    bySyntaxButton_->setText(tr("Auto-detect ASN.1 modules"));
    bySyntaxButton_->setToolTip(
        tr("Quillet first looks for ASN.1 statements between a start tag of \"--\", spaces and \"ASN1START\" and an "
           "end tag of \"--\", spaces and \"ASN1STOP\". When no start tag is found in the document, it extracts "
           "modules by the start and end keywords of the ASN.1 module definition."));
    byTagsButton_->setText(tr("Extract text between 'Start' and 'Stop' tags"));
    byTagsButton_->setToolTip(tr("Use the default start tag \"-- ASN1START\" and end tag \"-- ASN1STOP\" (one space "
                                 "after \"--\"), or give unique tags of your own that separate the ASN.1 statements "
                                 "from the document text."));
    startTagLabel_->setText(tr("Start tag:"));
    stopTagLabel_->setText(tr("Stop tag:"));
    noteLabel_->setText(tr("Note: all <b>Tracked Changes</b> in the selected document should be accepted before "
                           "starting this operation."));
}

void ImportAsn1Dialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

QString ImportAsn1Dialog::sourceFileName() const { return fileNameEdit_->text(); }

int ImportAsn1Dialog::exec() {
    if (!selectInputFile()) return QDialog::Rejected;
    return QDialog::exec();
}

bool ImportAsn1Dialog::selectInputFile() {
    QSettings* store = importSettings();
    QString folder = store->value(kLastDir).toString();
    if (folder.isEmpty() && project_ != nullptr) {
        const QString working = project_->workingDirectory();
        folder = !working.isEmpty() && QDir(working).exists() ? working : project_->folder();
    }
    QWidget* parent = isVisible() ? static_cast<QWidget*>(this) : parentWidget();
    const QString chosen =
        getOpenFileName(parent, tr("Import ASN.1 Notation..."), folder, tr("Word 97-2003 documents (*.doc)"));
    if (chosen.isEmpty()) {
        // The keyboard goes back to the current editor of the main window.
        MainWindowServices* services = MainWindowServices::instance();
        if (QWidget* window = services != nullptr ? services->window() : nullptr) window->activateWindow();
        return false;
    }
    store->setValue(kLastDir, QFileInfo(chosen).absolutePath());
    fileNameEdit_->setText(chosen);
    return true;
}

bool ImportAsn1Dialog::extract(QString* error) {
    QFile file(fileNameEdit_->text());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Cannot open source file for reading.");
        return false;
    }
    const QByteArray text = documentBytesToText(file.readAll());
    extractedText_.clear();
    Asn1ModuleExtractor extractor(text);
    if (byTagsButton_->isChecked()) extractor.setTags(startTagEdit_->text(), stopTagEdit_->text());
    if (!extractor.extract(extractedText_, *error)) return false;
    extractedText_ = extractedText_.trimmed();
    extractedText_.append('\n');
    return true;
}

void ImportAsn1Dialog::accept() {
    QString error;
    if (!extract(&error)) {
        PromptService::critical(this, tr("ASN.1 Extraction Error"), error, QMessageBox::Ok);
        return;
    }
    QSettings* store = importSettings();
    store->setValue(kUseTags, byTagsButton_->isChecked());
    store->setValue(kStartTag, startTagEdit_->text());
    store->setValue(kStopTag, stopTagEdit_->text());
    QDialog::accept();
}

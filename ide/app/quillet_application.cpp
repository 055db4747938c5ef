#include "ide/app/quillet_application.h"

#include <unistd.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTime>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/toolchains/startup_search.h"
#include "platform/private_folder.h"
#include "platform/registry_store.h"

const char* const QuilletApplication::kProductVersion = "7.5.1";
const char* const QuilletApplication::kProductRevision = "6907";

namespace {

bool g_qtFileDialogs = false;

const char kOrganization[] = "Vyr Harvelt";
const char kRegistryKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet";

// Paths of registered files and of the standards folder are compared in one form: absolute,
// cleaned, letter case counting.
QString comparablePath(const QString& path) {
    if (path.isEmpty()) return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The user part of the temporary folder's name: USERNAME as on the desktop platform the
// program comes from, else the login name in USER; a '/' in it cannot be part of a name.
QString userNameForFolder() {
    QString name = QString::fromLocal8Bit(qgetenv("USERNAME"));
    if (name.isEmpty()) name = QString::fromLocal8Bit(qgetenv("USER"));
    return name.replace('/', '_');
}

}  // namespace

bool useQtFileDialogs() { return g_qtFileDialogs; }

QuilletApplication::QuilletApplication(int& argc, char** argv)
    : QApplication(argc, argv), toolChainVersions_(new ToolChainVersionTable),
      valueInitOptions_(vyr_default_init_options) {
    const QStringList arguments = QCoreApplication::arguments();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);

    if (!makeTempDir()) return;

    QuilletCommandLine line = parseQuilletCommandLine(arguments.mid(1));
    hookProcesses_ = line.hookProcesses;
    if (line.qtFileDialog) g_qtFileDialogs = true;
    projectsToOpen_ = line.projects;
    encodingsToOpen_ = line.encodings;
    // The window layouts of a start with an encoding are kept under keys of their own.
    setEncodingLayoutMode(!encodingsToOpen_.isEmpty());
    if (line.exitRequested) exitRequested_ = true;
    if (!line.error.isNull()) {
        PromptService::critical(nullptr, QStringLiteral("Invalid command line"), line.error);
        line.registrations.clear();
        exitRequested_ = true;
        exitCode_ = 1;
    }

    insertToolChainVersion(toolChainVersions_.get(), ProductCsharp, QStringLiteral("3.1.0.1"));
    openSettings(line);
    for (const VersionRegistration& registration : line.registrations)
        registerProductVersion(settings_, toolChainVersions_.get(), tempDir_, registration.type,
                               registration.version, registration.directory, true);
    if (exitRequested_) return;

    setWindowIcon(QIcon(QStringLiteral(":/images/images/vyr_logo.png")));
    checkProductVersion();
    updateTextCodec();
    seedRandomNumbers();
    settings_->stubValues(valueInitOptions_);
    // The preferences update this record when they store new options.
    setApplicationValueInitOptions(&valueInitOptions_);
}

QuilletApplication::~QuilletApplication() {
    if (applicationValueInitOptions() == &valueInitOptions_) setApplicationValueInitOptions(nullptr);
    // A hung thread is terminated, any other asked to leave its event loop; 200 ms at most.
    workerThread_.stop(200);
    if (!tempDir_.isEmpty()) {
        QFile::remove(tempDir_ + "/vyrGuiError");
        for (const QString& path : temporaryFiles_) QFile::remove(path);
        QDir().rmdir(tempDir_);
    }
}

QuilletApplication* QuilletApplication::instance() {
    return qobject_cast<QuilletApplication*>(QCoreApplication::instance());
}

ApplicationSettings* QuilletApplication::settings() {
    QuilletApplication* application = instance();
    return application != nullptr ? application->settings_ : nullptr;
}

// The temporary folder is made afresh, private to the user, under $TMPDIR (or /tmp; an empty
// or missing $TMPDIR never sends it elsewhere):
// "quillet.<user>.<pid>." and six random characters; the folders that crashed runs of this user
// left there are removed first. When it cannot be made the program says
// so and ends: a shared folder in its place would let other users see or plant its files.
bool QuilletApplication::makeTempDir() {
    QString prefix = QStringLiteral("quillet.");
    const QString user = userNameForFolder();
    if (!user.isEmpty()) prefix += user + ".";
    std::string error;
    const std::string base = temporary_folder_base();
    // A run that crashed could not remove its folder: the folders of this user's runs that have
    // ended go now (never a folder of a running process or of another user).
    remove_stale_private_folders(base, prefix.toLocal8Bit().toStdString());
    prefix += QString::number(qint64(getpid())) + ".";
    const std::string made = make_private_folder(base, prefix.toLocal8Bit().toStdString(), &error);
    if (made.empty()) {
        PromptService::critical(nullptr, QStringLiteral("Quillet"),
                                QString("The temporary folder cannot be created in %1: %2.")
                                    .arg(QString::fromLocal8Bit(base.c_str()), QString::fromLocal8Bit(error.c_str())));
        exitRequested_ = true;
        exitCode_ = 1;
        return false;
    }
    tempDir_ = QString::fromLocal8Bit(made.c_str());
    return true;
}

void QuilletApplication::openSettings(const QuilletCommandLine& line) {
    auto open = [&]() {
        return line.hasInitFile ? new ApplicationSettings(line.initFile, this) : new ApplicationSettings(this);
    };
    settings_ = open();
    if (line.hasInitFile) return;
    // At most two passes: the second finds the copied file.
    for (int pass = 0; pass < 2 && !QFileInfo::exists(settings_->fileName()); ++pass) {
        if (!migrateOlderSettings()) break;
        delete settings_;
        settings_ = open();
    }
}

// Copies the older product's settings file (and its default project settings) next to the new
// one; true when the settings file was copied.
bool QuilletApplication::migrateOlderSettings() {
    const QSettings older(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vyr"),
                          QStringLiteral("Pelorin") + QDir::separator() + "pelorin-gui");
    const QString newFile = settings_->fileName();
    const QString newFolder = QFileInfo(newFile).absolutePath();
    if (!QDir(newFolder).exists()) QDir().mkpath(newFolder);
    bool copied = false;
    const QString olderFile = older.fileName();
    if (QFileInfo::exists(olderFile)) copied = QFile::copy(olderFile, newFile);
    const QString olderProject = QFileInfo(olderFile).absolutePath() + "/pelorin-gui.qlproj";
    if (QFileInfo::exists(olderProject)) QFile::copy(olderProject, newFolder + "/quillet.qlproj");
    return copied;
}

// A store last written by another build (or by none) loses its default layouts, which the
// main window records anew, and the help viewer's cached collection.
void QuilletApplication::checkProductVersion() {
    const QString own = QString::fromLatin1(kProductVersion) + QString::fromLatin1(kProductRevision);
    const QString stored = settings_->productVersion() + settings_->productRevision();
    if (own == stored) return;
    const QString helpCache = QString("%1/%2/%3/%4")
                                  .arg(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                           "/data/organization/application",
                                       QString::fromLatin1(kOrganization), QStringLiteral("quillet"),
                                       QStringLiteral("quillet.qhc"));
    if (QFileInfo::exists(helpCache)) QFile::remove(helpCache);
    settings_->setMainWindowState0(QByteArray());
    settings_->setMainWindowGeometry0(QByteArray());
    settings_->setProductVersion(QString::fromLatin1(kProductVersion));
    settings_->setProductRevision(QString::fromLatin1(kProductRevision));
}

// Both generators of random numbers start from the seconds since midnight (local time).
void QuilletApplication::seedRandomNumbers() {
    const unsigned seconds = unsigned(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    std::srand(seconds);
    vyrIaSeedInitRandom(seconds);
}

void QuilletApplication::updateTextCodec() {
    textCodec_ = settings_ != nullptr ? QTextCodec::codecForName(settings_->charsEncoding().toLatin1()) : nullptr;
}

void QuilletApplication::addTemporaryFile(const QString& path) {
    if (!path.isEmpty() && !isTemporaryFile(path)) temporaryFiles_ << comparablePath(path);
}

bool QuilletApplication::isTemporaryFile(const QString& path) const {
    const QString wanted = comparablePath(path);
    return !wanted.isEmpty() && temporaryFiles_.contains(wanted);
}

bool QuilletApplication::removeTemporaryFile(const QString& path) {
    if (!isTemporaryFile(path)) return false;
    const QString registered = comparablePath(path);
    QFile::remove(registered);
    return temporaryFiles_.removeOne(registered);
}

QString QuilletApplication::installDir() {
    static const QString folder = QDir::cleanPath(QFileInfo(QCoreApplication::applicationDirPath()).absolutePath());
    return folder;
}

QString findAsn1StandardsDir(const QString& installFolder) {
    QDir folder(installFolder);
    for (int level = 0; level < 3; ++level) {
        const QString candidate = folder.absoluteFilePath(QStringLiteral("Asn1Standards"));
        if (QFileInfo(candidate).isDir()) return comparablePath(candidate);
        if (folder.isRoot() || !folder.cdUp()) break;
    }
    return QStringLiteral("");
}

QString QuilletApplication::asn1StandardsDir() {
    if (standardsDirCache_.isNull()) standardsDirCache_ = findAsn1StandardsDir(installDir());
    return standardsDirCache_;
}

bool QuilletApplication::isAsn1StandardFile(const QString& path) {
    const QString folder = asn1StandardsDir();
    if (folder.isEmpty()) return false;
    const QString file = comparablePath(path);
    return file == folder || file.startsWith(folder + "/");
}

QString QuilletApplication::samplesDir() {
    std::string value;
    QString base;
    if (registry_read_string(kRegistryKey, "Samples", &value) && !value.empty()) base = QString::fromStdString(value);
    if (base.isEmpty()) base = installDir();
    if (!QFileInfo(base).isDir())
        postError(QString("The Quillet samples are not found in the default location '%1'.").arg(base));
    return base + QDir::separator() + "samples" + QDir::separator();
}

const QString& QuilletApplication::defaultProjectSettingsFile(ProductType type) {
    auto cached = defaultProjectSettingsCache_.find(type);
    if (cached != defaultProjectSettingsCache_.end()) return cached.value();
    const char* suffix = "";
    switch (type) {
    case ProductC: suffix = "_c"; break;
    case ProductCpp: suffix = "_cpp"; break;
    case ProductJava: suffix = "_java"; break;
    case ProductCsharp: suffix = "_cs"; break;
    default: break;
    }
    const QString folder = settings_ != nullptr ? QFileInfo(settings_->fileName()).absolutePath() : QString();
    return defaultProjectSettingsCache_
        .insert(type, QString("%1/%2%3%4").arg(folder, QStringLiteral("quillet"), QString::fromLatin1(suffix),
                                               QStringLiteral(".qlproj")))
        .value();
}

bool QuilletApplication::hasDefaultProjectSettings(ProductType type) {
    const QString& path = defaultProjectSettingsFile(type);
    return !path.isEmpty() && QFileInfo::exists(path);
}

void QuilletApplication::showHookedLaunch(const QString& kind, const QString& what) {
    MainWindowServices* services = MainWindowServices::instance();
    PromptService::information(services != nullptr ? services->window() : nullptr, QString("Test: %1").arg(kind),
                               QString("%1<br/>%2").arg(kind.toHtmlEscaped(), what.toHtmlEscaped()));
}

bool QuilletApplication::isFileWritable(const QString& filePath) {
    const QFileInfo info(filePath);
    if (info.exists()) {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return false;
        file.close();
        return true;
    }
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

bool QuilletApplication::isWindowsPlatform(const QString& platformName) {
    return platformName.contains(QLatin1String("Windows X64")) || platformName.contains(QLatin1String("MS Windows"));
}

int QuilletApplication::searchProductsOnStartup(QWidget* parent) {
    return ::searchProductsOnStartup(settings_, toolChainVersions_.get(), tempDir_, parent);
}

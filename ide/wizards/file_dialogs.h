// The message boxes and file dialogs that the whole environment shares: filters built from the
// file kinds and the encoding rules, the box that remembers an answer, the question before
// saving values that violate constraints, the open, save and folder dialogs (the save dialog
// with its own extension, replace and write-protection handling), the folder a dialog starts
// in, and the check of an rad1aviv file. Every box and dialog goes through the prompt service.
#pragma once

#include <QFileDialog>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "ide/toolchains/product_type.h"
#include "ide/wizards/file_kind.h"

class Asn1Project;
class QSettings;

// Per project, the folder of the file last chosen in a save dialog. A project's entry goes
// when the project is destroyed, so that a later project at the same address starts afresh.
const QMap<const Asn1Project*, QString>& saveAsDirectories();
void setSaveAsDirectory(const Asn1Project* project, const QString& folder);
void forgetSaveAsDirectory(const Asn1Project* project);
// The extensions recognised besides those of the encoding rules: "asn", "bin", "dat", "hex".
const QStringList& extraFileExtensions();
// The twelve extensions of the encoding rules, in their own order ("ber", "per", "der", ...).
QStringList encodingFileExtensions();

// "<kind name> (<patterns>);;": the kind's extensions as "*.x *.y", or "*" when it has none.
QString fileKindFilter(FileKind kind, ProductType productType);
// The filter entry of one encoding rule ("BER Encodings (*.ber);;", singular without plural),
// or of the kind when the rule is -1.
QString ruleFilter(FileKind kind, int rule, ProductType productType, bool plural);

// Runs the box with a check box "Do not show this message again" (Ok alone) or "Remember my
// answer" (other buttons) and stores its state in `remember`; the button pressed.
int execWithRememberCheckBox(QMessageBox& box, bool& remember);
// The answer stored under the settings key, without showing anything; else the box's answer,
// stored under the key when the user ticked the check box.
int rememberedMessageBox(const QString& key, QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent,
                         Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
// The store where remembered answers live: the application's settings, or, without the
// application object, an INI store of the user's configuration folder.
QSettings* rememberedAnswerStore();
// Asks whether values that violate constraints are saved anyway; true for Yes.
bool confirmSaveWithConstraintViolations(const QString& details, const QString& title);

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter = nullptr, QFileDialog::Options options = QFileDialog::Options());
// Note the order: the filter before the folder. An empty folder starts in the default one.
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& filter, const QString& dir,
                             QString* selectedFilter = nullptr,
                             QFileDialog::Options options = QFileDialog::Options());
// The save dialog: a bare file name (fileNameIsPath false) is placed in the default folder of
// save dialogs; the chosen filter's extension is appended when the name lacks a fitting one, a
// doubled known extension is dropped, an existing file is confirmed, and a write-protected one
// is either chosen anew or made writable. Empty when cancelled.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& fileName,
                        QString* selectedFilter = nullptr, QFileDialog::Options options = QFileDialog::Options(),
                        bool fileNameIsPath = false);
// The folder a dialog starts in; kind 1 for save dialogs, 0 otherwise.
QString defaultDialogDirectory(int kind);
// True when the file names a readable rad1aviv file for the platform; else a warning says why.
bool checkRad1avivFile(const QString& fileName, const QString& platform, QWidget* parent, const QString& title);

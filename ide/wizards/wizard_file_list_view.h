// One file list of the new-project wizard (ASN.1 files, encoding files or user files) with its
// buttons: add through a file dialog, import from another project file, remove all or the
// selected rows and, in the ASN.1 list, move the selection up or down. Encoding files get their
// rules and format guessed from their names; the wizard fills the ASN.1 list from a standard
// and, when it creates the project, has each list turn its rows into the project's documents.
#pragma once

#include <QItemSelection>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include "ide/wizards/file_kind.h"

class Asn1Project;
class EncodingFile;
class NewProjectWizard;
class QButtonGroup;
class QPushButton;
class WizardFileListModel;

class WizardFileListView : public QTableView {
    Q_OBJECT
public:
    enum ButtonId { AddButton = 1, ImportButton = 2, RemoveAllButton = 4, RemoveButton = 8, MoveUpButton = 16,
                    MoveDownButton = 32 };

    WizardFileListView(NewProjectWizard* wizard, FileKind kind);

    FileKind kind() const { return kind_; }
    WizardFileListModel* fileModel() const { return model_; }
    QPushButton* button(int id) const;
    // The full paths of the rows, in order.
    QStringList paths() const;

    // With true removes every row; with false nothing.
    void clearFiles(bool clear);
    // Adds the ".asn" files of the standard's folder.
    void loadDirectory(const QString& folder);
    // Every row becomes a document of the project.
    void addFilesToProject(Asn1Project* project);
    // Remembers the full paths of the selected rows over a sort.
    void saveSelection();
    // Adds the paths from the row on (-1: the insertion row), "\" made "/"; false with the
    // message when every path was listed already.
    void addFiles(const QStringList& paths, int startRow = -1);

private slots:
    void onClicked(QModelIndex);
    void onButtonClicked(int);
    void onSelectionChanged(QItemSelection _selected, QItemSelection _deselected);
    void onModelReset();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addFilesFromDialog();
    void importFiles();
    bool insertFile(const QString& path, int row, EncodingFile* source = nullptr);
    bool containsFile(const QString& path) const;
    int insertionRow() const;
    bool selectedRowRange(int& first, int& last) const;
    void moveSelection(int direction);
    void removeAllFiles();
    void removeSelectedFiles();
    void selectRows(int row, int count);
    void setButtonsEnabled(int mask, bool enabled);
    void updateButtons(const QModelIndexList& selected);
    void hideSortIndicator();
    QString pathOfRow(int row) const;

    NewProjectWizard* wizard_;
    FileKind kind_;
    QButtonGroup* buttons_ = nullptr;
    QString importProject_;
    QList<QVariant> rememberedSelection_;
    WizardFileListModel* model_ = nullptr;
    // While the view changes the selection itself it does not hold on to it.
    bool adjusting_ = false;
};

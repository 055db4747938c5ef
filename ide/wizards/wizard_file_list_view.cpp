#include "ide/wizards/wizard_file_list_view.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>

#include "ide/app/operation_notifier.h"
#include "ide/app/prompt_service.h"
#include "ide/bridge/encoding_probes.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/encoding_file_options.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/new_project_wizard.h"
#include "ide/wizards/wizard_file_list_model.h"

namespace {

struct ButtonRow {
    int id;
    const char* text;
};
const ButtonRow kButtons[] = {{1, "Add..."},      {2, "Import..."}, {4, "Remove All"},
                              {8, "Remove"},      {16, "Move Up"},  {32, "Move Down"}};

QString warningTitle() { return NewProjectHost::instance()->windowTitle(); }

// The content flags of a format: CSV "AUTO" 0x20, "Text" 0x22, "UTF-8" 0x30; otherwise an empty
// format 2 (text), "Hex" 3 and anything else 1 (binary).
int contentFlagsOf(int rule, const QString& format) {
    if (rule == RuleCsv) {
        if (format == QLatin1String("Text")) return 0x22;
        if (format == QLatin1String("UTF-8")) return 0x30;
        return 0x20;
    }
    if (format.isEmpty()) return 2;
    return format == QLatin1String("Hex") ? 3 : 1;
}

}  // namespace

WizardFileListView::WizardFileListView(NewProjectWizard* wizard, FileKind kind)
    : QTableView(wizard), wizard_(wizard), kind_(kind) {
    // Buttons and layout.
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    const int pageId = kind == Asn1 ? Asn1FilesPageId : (kind == Encoding ? EncFilesPageId : UserFilesPageId);
    QWizardPage* page = wizard->pageOf(pageId);
    auto* row = new QHBoxLayout;
    row->addWidget(this);
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    buttons_ = new QButtonGroup(this);
    buttons_->setExclusive(false);
    const int buttonCount = kind == Asn1 ? 6 : 4;
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = new QPushButton(wizard);
        column->addWidget(button);
        button->setText(QString::fromLatin1(kButtons[i].text));
        buttons_->addButton(button, kButtons[i].id);
    }
    const QString what = kind == Asn1 ? QStringLiteral("ASN.1 files")
                                      : (kind == Encoding ? QStringLiteral("files with encoded messages")
                                                          : QStringLiteral("ASN.1 value files"));
    button(ImportButton)
        ->setToolTip(wizardToolTipParagraph(tr("Click this button to select the project file from which to import %1.")
                                                .arg(what)));
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    if (auto* grid = qobject_cast<QGridLayout*>(page != nullptr ? page->layout() : nullptr))
        grid->addLayout(row, 1, 0, 1, 1);
    setButtonsEnabled(kind == Asn1 ? 60 : 12, false);

    setObjectName(kind == Asn1 ? QStringLiteral("NewProjectWizard_Asn1FileListView")
                               : (kind == Encoding ? QStringLiteral("NewProjectWizard_EncFileListView")
                                                   : QStringLiteral("NewProjectWizard_UserFileListView")));
    model_ = new WizardFileListModel(this, kind == Encoding ? 3 : 1, kind);
    setModel(model_);
    applyWizardListFont(this);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSortingEnabled(true);
    horizontalHeader()->setSortIndicatorShown(false);
    if (kind != Encoding) {
        horizontalHeader()->setStretchLastSection(true);
    } else {
        setItemDelegate(new WizardComboBoxDelegate(this));
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        connect(this, &QAbstractItemView::clicked, this, &WizardFileListView::onClicked);
    }
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    setGridStyle(Qt::DotLine);
    setFocusPolicy(Qt::WheelFocus);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &WizardFileListView::onSelectionChanged);
    connect(buttons_, &QButtonGroup::idClicked, this, &WizardFileListView::onButtonClicked);
    connect(model_, &QAbstractItemModel::modelReset, this, &WizardFileListView::onModelReset);
}

QPushButton* WizardFileListView::button(int id) const { return qobject_cast<QPushButton*>(buttons_->button(id)); }

QString WizardFileListView::pathOfRow(int row) const {
    return model_->data(model_->index(row, 0), Qt::ToolTipRole).toString();
}

QStringList WizardFileListView::paths() const {
    QStringList result;
    for (int row = 0; row < model_->rowCount(); ++row) result << pathOfRow(row);
    return result;
}

void WizardFileListView::setButtonsEnabled(int mask, bool enabled) {
    for (QAbstractButton* b : buttons_->buttons()) {
        if ((buttons_->id(b) & mask) != 0) b->setEnabled(enabled);
    }
}

void WizardFileListView::updateButtons(const QModelIndexList& selected) {
    if (selected.isEmpty()) {
        setButtonsEnabled(RemoveButton | MoveUpButton | MoveDownButton, false);
        setButtonsEnabled(RemoveAllButton, model_->rowCount() > 0);
        return;
    }
    setButtonsEnabled(RemoveAllButton | RemoveButton, true);
    int first = 0;
    int last = 0;
    const bool range = selectedRowRange(first, last);
    setButtonsEnabled(MoveUpButton, range && first != 0);
    setButtonsEnabled(MoveDownButton, range && last != model_->rowCount() - 1);
}

int WizardFileListView::insertionRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? model_->rowCount() : rows.last().row() + 1;
}

bool WizardFileListView::selectedRowRange(int& first, int& last) const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return false;
    QList<int> numbers;
    for (const QModelIndex& index : rows) numbers << index.row();
    std::sort(numbers.begin(), numbers.end());
    first = numbers.first();
    last = numbers.last();
    return last - first + 1 == numbers.size();
}

bool WizardFileListView::containsFile(const QString& path) const {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (pathOfRow(row) == path) return true;
    }
    return false;
}

void WizardFileListView::hideSortIndicator() {
    if (horizontalHeader()->isSortIndicatorShown()) horizontalHeader()->setSortIndicatorShown(false);
}

bool WizardFileListView::insertFile(const QString& path, int row, EncodingFile* source) {
    if (containsFile(path)) return false;
    model_->insertRows(row, 1);
    model_->setData(model_->index(row, 0), path, Qt::EditRole);
    if (kind_ == Encoding) {
        const int rule = source != nullptr ? source->rule() : EncodingRules::indexFromFileName(path, RuleBer);
        model_->setData(model_->index(row, 1), EncodingRules::name(rule), Qt::EditRole);
        QString format;
        if (rule == RuleCsv) {
            format = QStringLiteral("AUTO");
        } else if (isBinaryEncodingRule(rule)) {
            bool hex = source != nullptr ? (source->contentFlags() & 2) != 0
                                         : path.contains(QLatin1String(".txt."));
            hex = hex || path.contains(QLatin1String("_txt.")) || path.contains(QLatin1String("_hex.")) ||
                  path.endsWith(QLatin1String(".txt"));
            format = hex ? QStringLiteral("Hex") : QStringLiteral("Binary");
        }
        model_->setData(model_->index(row, 2), format, Qt::EditRole);
    }
    hideSortIndicator();
    return true;
}

void WizardFileListView::addFiles(const QStringList& paths, int startRow) {
    if (paths.isEmpty()) return;
    int added = 0;
    bool duplicate = false;
    const int start = startRow >= 0 ? startRow : insertionRow();
    {
        OperationNotifier notice(tr("Adding files"), true);
        for (QString path : paths) {
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (insertFile(path, start + added)) {
                ++added;
            } else {
                duplicate = true;
            }
        }
        if (added > 0) {
            resizeRowsToContents();
            if (model_->rowCount() != paths.size()) selectRows(start, paths.size());
            updateButtons(selectionModel()->selectedIndexes());
            return;
        }
        showReadyStatus(true);
    }
    if (duplicate) {
        PromptService::warning(this, warningTitle(),
                               tr("No files added. The file%1 already included in the list.")
                                   .arg(paths.size() == 1 ? QStringLiteral(" is") : QStringLiteral("s are")));
    }
}

void WizardFileListView::addFilesFromDialog() {
    QString filter = fileKindFilter(kind_, wizard_->productType()) + fileKindFilter(Other, ProductNone);
    if (filter.endsWith(QLatin1String(";;"))) filter.chop(2);
    const QString start = !importProject_.isEmpty() ? QFileInfo(importProject_).absolutePath()
                                                    : wizard_->currentLocation();
    const QStringList files = getOpenFileNames(this, tr("Add File..."), filter, start);
    if (files.isEmpty()) return;
    wizard_->addLocation(QFileInfo(files.first()).absolutePath());
    addFiles(files);
}

void WizardFileListView::importFiles() {
    Asn1Project project(nullptr, QString(), ProductNone);
    QString hint;
    if (!wizard_->selectProjectFile(importProject_, &hint)) return;
    if (!project.load(importProject_, hint)) {
        PromptService::warning(this, warningTitle(),
                               tr("Failed to import files from the '%1' project file.").arg(importProject_));
        return;
    }
    const DocumentList& documents =
        kind_ == Asn1 ? project.asn1Files() : (kind_ == Encoding ? project.encodingFiles() : project.userFiles());
    int added = 0;
    bool duplicate = false;
    if (!documents.isEmpty()) {
        OperationNotifier notice(tr("Importing files"), true);
        const int start = insertionRow();
        for (Document* document : documents) {
            const QString path = document->filePath().absoluteFilePath();
            if (!QFileInfo::exists(path)) continue;
            if (insertFile(path, start + added, kind_ == Encoding ? qobject_cast<EncodingFile*>(document) : nullptr)) {
                ++added;
            } else {
                duplicate = true;
            }
        }
        if (added > 0) resizeRowsToContents();
    }
    if (added > 0) return;
    if (duplicate) {
        PromptService::warning(
            this, warningTitle(),
            tr("No files added. All files from the '%1' project file are already included in the list.")
                .arg(importProject_));
        return;
    }
    const QString what = kind_ == Asn1 ? tr("files with ASN.1 notation")
                                       : (kind_ == Encoding ? tr("files with encoded messages") : tr("user files"));
    PromptService::warning(this, warningTitle(),
                           tr("No %1 were found in the '%2' project file.").arg(what, importProject_));
}

void WizardFileListView::loadDirectory(const QString& folder) {
    if (folder.isEmpty()) return;
    QStringList files;
    asn1FilesInDirectory(folder, files);
    if (files.isEmpty()) return;
    addFiles(files);
    updateButtons(QModelIndexList());
}

void WizardFileListView::clearFiles(bool clear) {
    if (!clear) return;
    if (model_->rowCount() > 0) {
        adjusting_ = true;
        model_->removeRows(0, model_->rowCount());
        adjusting_ = false;
    }
    updateButtons(selectionModel()->selectedIndexes());
}

void WizardFileListView::removeAllFiles() {
    if (model_->rowCount() == 0) return;
    adjusting_ = true;
    model_->removeRows(0, model_->rowCount());
    adjusting_ = false;
    hideSortIndicator();
}

void WizardFileListView::removeSelectedFiles() {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row();
    if (rows.isEmpty()) return;
    std::sort(rows.begin(), rows.end());
    const int firstRemoved = rows.first();
    // Blocks of consecutive rows, removed from the bottom up so that the rows above keep their
    // numbers.
    adjusting_ = true;
    int end = rows.size() - 1;
    while (end >= 0) {
        int begin = end;
        while (begin > 0 && rows.at(begin - 1) == rows.at(begin) - 1) --begin;
        model_->removeRows(rows.at(begin), end - begin + 1);
        end = begin - 1;
    }
    adjusting_ = false;
    const int count = model_->rowCount();
    if (count > 0) selectRows(firstRemoved < count ? firstRemoved : count - 1, 1);
    if (count <= 1) hideSortIndicator();
}

void WizardFileListView::moveSelection(int direction) {
    int first = 0;
    int last = 0;
    if (!selectedRowRange(first, last)) return;
    if (direction < 0 && first == 0) return;
    if (direction > 0 && last == model_->rowCount() - 1) return;
    const int outside = direction < 0 ? first - 1 : last + 1;
    const QString path = pathOfRow(outside);
    adjusting_ = true;
    model_->removeRows(outside, 1);
    insertFile(path, direction < 0 ? last : first);
    adjusting_ = false;
    setFocus();
    resizeRowsToContents();
}

void WizardFileListView::selectRows(int row, int count) {
    const QItemSelection selection(model_->index(row, 0), model_->index(row + count - 1, 0));
    selectionModel()->select(selection, QItemSelectionModel::Clear | QItemSelectionModel::Select |
                                            QItemSelectionModel::Current | QItemSelectionModel::Rows);
    setFocus(Qt::OtherFocusReason);
}

void WizardFileListView::onButtonClicked(int id) {
    switch (id) {
    case AddButton: addFilesFromDialog(); break;
    case ImportButton: importFiles(); break;
    case RemoveAllButton: removeAllFiles(); break;
    case RemoveButton: removeSelectedFiles(); break;
    case MoveUpButton: moveSelection(-1); break;
    case MoveDownButton: moveSelection(1); break;
    default: break;
    }
    updateButtons(selectionModel()->selectedIndexes());
}

void WizardFileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeSelectedFiles();
        updateButtons(selectionModel()->selectedIndexes());
    }
    QTableView::keyPressEvent(event);
}

void WizardFileListView::onSelectionChanged(QItemSelection _selected, QItemSelection _deselected) {
    if (!adjusting_ && _selected.isEmpty() && !_deselected.isEmpty()) {
        selectionModel()->select(_deselected, QItemSelectionModel::Clear | QItemSelectionModel::Select |
                                                  QItemSelectionModel::Current | QItemSelectionModel::Rows);
        return;
    }
    updateButtons(selectionModel()->selectedIndexes());
}

void WizardFileListView::onClicked(QModelIndex index) {
    if (!index.isValid() || index.column() == 0) return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() != 1 || rows.first().row() != index.row()) return;
    if (index.column() == 2 && index.data(Qt::DisplayRole).toString().isEmpty()) return;
    edit(index);
}

void WizardFileListView::saveSelection() {
    rememberedSelection_.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows(0)) rememberedSelection_ << index.data(Qt::ToolTipRole);
}

void WizardFileListView::onModelReset() {
    if (rememberedSelection_.isEmpty()) return;
    adjusting_ = true;
    clearSelection();
    for (const QVariant& path : rememberedSelection_) {
        const QModelIndexList found = model_->match(model_->index(0, 0), Qt::ToolTipRole, path, 1,
                                                    Qt::MatchStartsWith | Qt::MatchWrap);
        if (!found.isEmpty())
            selectionModel()->select(found.first(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    adjusting_ = false;
    rememberedSelection_.clear();
    updateButtons(selectionModel()->selectedIndexes());
}

void WizardFileListView::addFilesToProject(Asn1Project* project) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QString path = pathOfRow(row);
        Document* document = nullptr;
        if (kind_ == Asn1) {
            document = new Asn1File(project, path, 0);
        } else if (kind_ == Encoding) {
            const int rule = EncodingRules::indexFromName(model_->index(row, 1).data(Qt::DisplayRole).toString());
            const int flags = contentFlagsOf(rule, model_->index(row, 2).data(Qt::DisplayRole).toString());
            auto* file = new EncodingFile(project, path, flags, rule, QString(), QByteArray(),
                                          EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
            if (rule == RuleBer || rule == RuleDer || rule == RuleCer) {
                QFile data(path);
                if (data.open(QIODevice::ReadOnly)) {
                    QByteArray bytes = data.readAll();
                    if (flags == 3) bytes = QByteArray::fromHex(bytes);
                    int fileHeader = 0;
                    const int recordHeader = cdrRecordHeaderLength(bytes, &fileHeader);
                    if (recordHeader > 0) {
                        EncodingFile::EncodingFileOptions options;
                        options.offset = uint32_t(fileHeader);
                        options.offsetMode = 1;
                        options.recordOffset = uint32_t(recordHeader);
                        if (fileHeader > 0) options.skipPaddingBytes = false;
                        file->setEncodingFileOptions(options);
                    }
                }
            }
            document = file;
        } else {
            document = new UserFile(project, path);
        }
        project->addProjectItem(document, true, true);
    }
}

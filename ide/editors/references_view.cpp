#include "ide/editors/references_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>

ReferencesModel::ReferencesModel(QObject* parent) : QStandardItemModel(parent) {}

namespace {
QStandardItem* childNamed(QStandardItem* parent, const QString& text) {
    for (int row = 0; row < parent->rowCount(); ++row)
        if (parent->child(row)->text() == text)
            return parent->child(row);
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    parent->appendRow(item);
    return item;
}
}  // namespace

void ReferencesModel::setReferences(const QList<ReferenceRow>& rows, int nameLength, Asn1Project* project) {
    beginResetModel();
    blockSignals(true);
    QStandardItemModel::clear();
    rows_ = rows;
    nameLength_ = nameLength;
    project_ = project;
    QStandardItem* root = invisibleRootItem();
    for (int i = 0; i < rows_.size(); ++i) {
        const ReferenceRow& row = rows_.at(i);
        QStandardItem* file = childNamed(root, QFileInfo(row.filePath).fileName());
        file->setToolTip(row.filePath);
        QStandardItem* module = childNamed(file, row.moduleName);
        QStandardItem* item = childNamed(module, row.topLevelName);
        auto* reference = new QStandardItem(tr("(%1,%2): %3").arg(row.line).arg(row.column).arg(row.lineText));
        reference->setEditable(false);
        reference->setData(i, RowRole);
        item->appendRow(reference);
    }
    blockSignals(false);
    endResetModel();
}

const ReferenceRow* ReferencesModel::referenceAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const QVariant row = index.data(RowRole);
    if (!row.isValid())
        return nullptr;
    const int at = row.toInt();
    return at >= 0 && at < rows_.size() ? &rows_.at(at) : nullptr;
}

void ReferencesModel::clearReferences() {
    beginResetModel();
    blockSignals(true);
    QStandardItemModel::clear();
    rows_.clear();
    nameLength_ = 0;
    project_ = nullptr;
    blockSignals(false);
    endResetModel();
}

ReferencesView::ReferencesView(QWidget* parent) : QTreeView(parent) {
    setObjectName(QStringLiteral("References"));
    setWindowTitle(tr("References"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::activated, this, &ReferencesView::onActivated);
}

void ReferencesView::setTitle(const QString& name, int count) {
    QString title = tr("References");
    if (!name.isEmpty())
        title += tr(" to %1").arg(name);
    if (count != 0)
        title += tr(" - %1 match%2 found").arg(count).arg(count >= 2 ? QStringLiteral("es") : QString());
    setWindowTitle(title);
    Q_EMIT titleChanged();
}

void ReferencesView::clear() {
    if (auto* references = qobject_cast<ReferencesModel*>(model()))
        references->clearReferences();
    setTitle(QString(), 0);
}

void ReferencesView::copy() {
    if (selectionModel() == nullptr)
        return;
    QModelIndexList selected = selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return visualRect(a).top() < visualRect(b).top();
    });
    QStringList texts;
    for (const QModelIndex& index : selected)
        texts << index.data().toString();
    if (!texts.isEmpty())
        QApplication::clipboard()->setText(texts.join(QLatin1Char('\n')));
}

void ReferencesView::onActivated(const QModelIndex& index) {
    auto* references = qobject_cast<ReferencesModel*>(model());
    if (references == nullptr)
        return;
    if (const ReferenceRow* row = references->referenceAt(index))
        Q_EMIT activated(row->file, row->offset, references->nameLength());
}

#include "ide/wizards/wizard_asn1_standards_view.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>

// The synchronous directory model lists a folder the moment the tree asks for it, which the
// key and click steering below depends on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QDirModel>

#include "ide/wizards/new_project_wizard.h"

WizardAsn1StandardsView::WizardAsn1StandardsView(QWidget* parent) : QTreeView(parent) {
    applyWizardListFont(this);
    if (auto* grid = qobject_cast<QGridLayout*>(parent != nullptr ? parent->layout() : nullptr))
        grid->addWidget(this, 2, 1, 1, 1);
    const QString dir = wizardAsn1StandardsDir();
    if (dir.isEmpty()) return;
    model_ = new QDirModel(QStringList(), QDir::AllDirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name, this);
    setModel(model_);
    setRootIndex(model_->index(dir, 0));
    expandAll();
    resizeColumnToContents(0);
    for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WizardAsn1StandardsView::onSelectionChanged);
    setFocusPolicy(Qt::StrongFocus);
    header()->hide();
}

bool WizardAsn1StandardsView::isStandardFolder(const QModelIndex& index) const {
    if (model_ == nullptr || !index.isValid()) return false;
    const QString path = model_->filePath(index);
    if (path.isEmpty()) return false;
    QDirIterator files(path, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (files.hasNext()) {
        files.next();
        if (files.fileInfo().suffix() == QLatin1String("asn")) return true;
    }
    return false;
}

QString WizardAsn1StandardsView::proposedProjectName() const {
    if (selectionModel() == nullptr || model_ == nullptr) return QString();
    QModelIndex item = selectionModel()->selectedRows(0).value(0);
    if (!item.isValid()) item = currentIndex();
    if (!item.isValid() || !isStandardFolder(item)) return QString();
    const QFileInfo info = model_->fileInfo(item);
    return QStringLiteral("%1_%2").arg(info.dir().dirName(), info.fileName().remove(QLatin1Char('.')));
}

QString WizardAsn1StandardsView::selectedDirectory() const {
    if (selectionModel() == nullptr || model_ == nullptr) return QString();
    const QModelIndex item = selectionModel()->selectedRows(0).value(0);
    if (!item.isValid() || !isStandardFolder(item)) return QString();
    return model_->filePath(item);
}

QModelIndex WizardAsn1StandardsView::searchDown(const QModelIndex& from, bool firstChild) {
    QModelIndex item = from;
    while (item.isValid() && item != rootIndex()) {
        if (isStandardFolder(item)) return item;
        expand(item);
        const int rows = model_->rowCount(item);
        if (rows <= 0) return QModelIndex();
        item = model_->index(firstChild ? 0 : rows - 1, 0, item);
    }
    return QModelIndex();
}

QModelIndex WizardAsn1StandardsView::searchUp(const QModelIndex& from) {
    QModelIndex item = from;
    while (item.isValid() && item != rootIndex()) {
        if (isStandardFolder(item)) return item;
        if (item.row() > 0) {
            const QModelIndex found = searchDown(item.sibling(item.row() - 1, 0), false);
            if (found.isValid()) return found;
        }
        item = item.parent();
    }
    return QModelIndex();
}

void WizardAsn1StandardsView::keyPressEvent(QKeyEvent* event) {
    mousePressed_ = false;
    const bool up = event->key() == Qt::Key_Up;
    if (!up && event->key() != Qt::Key_Down) {
        QTreeView::keyPressEvent(event);
        return;
    }
    QModelIndex target;
    const QModelIndex current = currentIndex();
    if (current.isValid() && model_ != nullptr)
        target = up ? searchUp(indexAbove(current)) : searchDown(indexBelow(current), true);
    if (!target.isValid()) {
        event->accept();
        return;
    }
    // One row per step, through the folders the search expanded, to the first standard met.
    for (;;) {
        const QModelIndex before = currentIndex();
        QTreeView::keyPressEvent(event);
        const QModelIndex now = currentIndex();
        if (!now.isValid() || isStandardFolder(now) || now == before) break;
    }
}

void WizardAsn1StandardsView::mousePressEvent(QMouseEvent* event) {
    mousePressed_ = true;
    QTreeView::mousePressEvent(event);
}

void WizardAsn1StandardsView::onSelectionChanged(QItemSelection _selected, QItemSelection _deselected) {
    const QModelIndex added = _selected.isEmpty() ? QModelIndex() : QModelIndex(_selected.first().topLeft());
    const QModelIndex removed = _deselected.isEmpty() ? QModelIndex() : QModelIndex(_deselected.first().topLeft());
    if (added == removed) return;  // equal, or both invalid
    if (!added.isValid()) {
        // While enabled the view keeps a selection.
        if (isEnabled() && removed.isValid()) setCurrentIndex(removed);
        return;
    }
    if (isStandardFolder(added)) {
        emit asn1DirSelectionChanged(proposedProjectName());
        return;
    }
    if (!mousePressed_) return;
    QModelIndex target = searchDown(added, true);
    if (!target.isValid()) target = removed;
    if (target.isValid()) setCurrentIndex(target);
}

void WizardAsn1StandardsView::onSetEnabled(bool _enable) {
    if (_enable) {
        setEnabled(true);
        QModelIndex restore = savedCurrent_;
        if (!restore.isValid() && model_ != nullptr) restore = searchDown(model_->index(0, 0, rootIndex()), true);
        if (restore.isValid()) setCurrentIndex(restore);
        setFocus(Qt::OtherFocusReason);
    } else {
        setEnabled(false);
        savedCurrent_ = currentIndex();
        clearSelection();
    }
}

#pragma GCC diagnostic pop

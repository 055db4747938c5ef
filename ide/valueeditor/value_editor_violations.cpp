// The value editor's constraint violations: the paths of the violating rows, the notification
// bar that says there are some, the Previous/Next walk from one violating row to the next and
// the bar's two settings (no bar from now on, no constraint checking for the project).
#include <memory>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

constexpr int BarDelayMs = 500;

bool barWanted() {
    std::unique_ptr<ApplicationSettings> own;
    return valueEditorSettings(own)->showNotificationBar();
}

// The path continues (or is) the prefix; element 0 (the root) is not compared.
bool isUnder(const QVector<int>& path, const QVector<int>& prefix) {
    if (path.size() < prefix.size())
        return false;
    for (int i = 1; i < prefix.size(); ++i)
        if (path.at(i) != prefix.at(i))
            return false;
    return true;
}

}  // namespace

void ValueEditor::setupNotificationBar() {
    NotificationBar* bar = notificationBar();
    bar->setText(tr("Constraint violation has been detected. Click <b>Previous</b> or <b>Next</b> to select the "
                    "corresponding rows."));
    bar->addButton(tr("Previous"), this, SLOT(selectPrevInvalidNode()))->setObjectName(QStringLiteral("previousButton"));
    bar->addButton(tr("Next"), this, SLOT(selectNextInvalidNode()))->setObjectName(QStringLiteral("nextButton"));
    QPushButton* settings = bar->addButton(tr("Settings"));
    settings->setObjectName(QStringLiteral("settingsButton"));
    auto* menu = new QMenu(settings);
    QAction* noBar = menu->addAction(tr("Do not show this notification bar again"));
    noBar->setObjectName(QStringLiteral("dontShowNotificationBarAction"));
    connect(noBar, &QAction::triggered, this, &ValueEditor::dontShowNotificationBarToggled);
    QAction* noChecking = menu->addAction(tr("Disable constraint checking for the current project"));
    noChecking->setObjectName(QStringLiteral("disableConstrCheckingAction"));
    connect(noChecking, &QAction::triggered, this, &ValueEditor::disableConstrChecking);
    settings->setMenu(menu);
    hideNotificationBar();
}

void ValueEditor::addInvalidPath(const QVector<int>& path) {
    const bool wasEmpty = invalidPaths_.isEmpty();
    if (!invalidPathSet_.contains(path)) {
        invalidPaths_.append(path);
        invalidPathSet_.insert(path);
    }
    if (wasEmpty && barWanted())
        QTimer::singleShot(BarDelayMs, this, &ValueEditor::showNotificationBar);
}

void ValueEditor::removeInvalidPathsUnder(const QVector<int>& path) {
    for (int i = invalidPaths_.size() - 1; i >= 0; --i)
        if (isUnder(invalidPaths_.at(i), path))
            invalidPathSet_.remove(invalidPaths_.takeAt(i));
}

void ValueEditor::recordRefreshedValidity(Node* row) {
    if (row == nullptr || row->isRoot())
        return;
    row->refreshValue(constraintCheckingDisabled_);
    const QVector<int> path = LevelPath(static_cast<TreeItem*>(row)).rows();
    removeInvalidPathsUnder(path);
    if (!row->isValid)
        addInvalidPath(path);
}

void ValueEditor::shiftInvalidPduPaths(int from, int to) {
    // Paths of PDU rows are [-1, row, ...]: only element 1 changes.
    QList<QVector<int>> shifted;
    QSet<QVector<int>> shiftedSet;
    for (QVector<int> path : qAsConst(invalidPaths_)) {
        if (path.size() < 2) {
            if (!shiftedSet.contains(path)) {
                shifted.append(path);
                shiftedSet.insert(path);
            }
            continue;
        }
        int& row = path[1];
        if (from >= 0 && row == from) {
            if (to < 0)
                continue;  // the row is gone
            row = to;
        } else {
            if (from >= 0 && row > from)
                --row;
            if (to >= 0 && row >= to)
                ++row;
        }
        if (!shiftedSet.contains(path)) {
            shifted.append(path);
            shiftedSet.insert(path);
        }
    }
    invalidPaths_ = shifted;
    invalidPathSet_ = shiftedSet;
}

void ValueEditor::hideNotificationBarWhenValid() {
    if (invalidPaths_.isEmpty())
        QTimer::singleShot(BarDelayMs, this, &ValueEditor::hideNotificationBar);
}

void ValueEditor::updateValidity(bool constraintCheckingDisabled) {
    constraintCheckingDisabled_ = constraintCheckingDisabled;
    invalidPaths_.clear();
    invalidPathSet_.clear();
    Node* root = model_->root();
    for (int row = 0; root != nullptr && row < root->childCount(); ++row)
        revalidateNode(root->childNode(row), nullptr);
    hideNotificationBar();
    treeView_->viewport()->update();
}

void ValueEditor::revalidateNode(Node* node, ValueNode* parentValue) {
    if (node == nullptr)
        return;
    node->checkValidity(constraintCheckingDisabled_, parentValue);
    if (!node->isValid)
        addInvalidPath(LevelPath(static_cast<TreeItem*>(node)).rows());
    // Only rows already built: rows not fetched yet are checked when they are built.
    for (int row = 0; row < node->childCount(); ++row)
        revalidateNode(node->childNode(row), node->valueNode());
}

void ValueEditor::updateNotificationBar() {
    if (barWanted() && !invalidPaths_.isEmpty())
        showNotificationBar();
    else
        hideNotificationBar();
}

void ValueEditor::onFirstConstrViolationAdded() {
    if (barWanted())
        QTimer::singleShot(BarDelayMs, this, &ValueEditor::showNotificationBar);
}

void ValueEditor::updateOpenedEditors(int mode, const QVariant& data) {
    MainWindowServices* services = MainWindowServices::instance();
    if (services == nullptr || !services->updateValueEditors(mode, data))
        applyUpdate(UpdateMode(mode), data);
}

void ValueEditor::dontShowNotificationBarToggled() {
    std::unique_ptr<ApplicationSettings> own;
    valueEditorSettings(own)->setShowNotificationBar(false);
    updateOpenedEditors(NotificationBarVisibilityChanged, QVariant());
}

void ValueEditor::disableConstrChecking() {
    if (Document* shown = document())
        if (Asn1Project* project = shown->project())
            project->setConstraintCheckingDisabled(true);
    updateOpenedEditors(UpdateConstraintCheckingForProject, true);
}

void ValueEditor::selectNextInvalidNode() { selectInvalidNode(true); }

void ValueEditor::selectPrevInvalidNode() { selectInvalidNode(false); }

void ValueEditor::selectInvalidNode(bool forward) {
    const QModelIndex rootIndex = treeView_->rootIndex();
    if (!rootIndex.isValid() || model_->rowCount(rootIndex) == 0)
        return;
    QModelIndex start = currentIndex_.isValid() ? currentIndex_.sibling(currentIndex_.row(), 0) : rootIndex;
    if (model_->nodeFromIndex(start) == nullptr)
        start = rootIndex;
    if (forward && start != rootIndex) {
        Node* node = model_->nodeFromIndex(start);
        if (!node->isValid && !treeView_->isExpanded(start))
            treeView_->expand(start);
    }
    // The walk ends on meeting its start again, and in any case after one full cycle through
    // the rows: a walk from the root, or from inside a subtree it does not enter, never meets
    // its start. A forward walk from the root begins at the first row, a full cycle already.
    int wraps = forward && start == rootIndex ? 1 : 0;
    bool descend = true;
    QModelIndex at = start;
    for (;;) {
        QModelIndex next = forward ? model_->nextIndex(at, false, descend) : model_->previousIndex(at, false, descend);
        Node* node = model_->nodeFromIndex(next);
        if (node == nullptr || node->isRoot()) {
            if (++wraps > 1)
                return;
            if (forward) {
                next = model_->index(0, 0, rootIndex);
            } else {
                const QModelIndex last = model_->lastIndex();
                next = last.sibling(last.row(), 0);
            }
            node = model_->nodeFromIndex(next);
            if (node == nullptr || node->isRoot())
                return;
        }
        if (next == start)
            return;
        if (!node->isValid && (!node->isValueReadOnly() || node->showsInvalidMark())) {
            treeView_->ensureVisible(next);
            setCurrentIndex(next);
            emitSelectionChanged();
            return;
        }
        // Into the row (Next) or into its previous sibling (Previous) only where a recorded
        // violation lies below.
        Node* parent = node->parentNode();
        ValueNode* parentValue = parent != nullptr ? parent->valueNode() : nullptr;
        if (parentValue == nullptr || (!forward && next.row() == 0)) {
            descend = true;
        } else {
            const QVector<int> own =
                levelPathOf(parentValue, forward ? next.row() : next.row() - 1, node->pduIndex()).rows();
            descend = false;
            for (const QVector<int>& path : qAsConst(invalidPaths_))
                if (path.size() >= own.size() && path.mid(0, own.size()) == own) {
                    descend = true;
                    break;
                }
        }
        at = next;
    }
}

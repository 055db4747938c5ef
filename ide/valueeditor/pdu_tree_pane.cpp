#include "ide/valueeditor/pdu_tree_pane.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QHeaderView>
#include <QToolButton>

#include "ide/app/application_settings.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/quillet_application.h"
#include "ide/app/tree_model.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/context_actions.h"

namespace {

PduTreePaneHost* g_host = nullptr;

// The texts of the view modes, by mode number.
const char* const kModeTexts[] = {
    QT_TRANSLATE_NOOP("PduTreePane", "Show unreferenced and user PDU types, and their values"),
    QT_TRANSLATE_NOOP("PduTreePane", "Show all PDU types and their values"),
    QT_TRANSLATE_NOOP("PduTreePane", "Show value references only"),
};
constexpr int kModeCount = int(sizeof(kModeTexts) / sizeof(kModeTexts[0]));

// The item icons, drawn once: a blue tile marked T for a PDU type, a green disc marked v for a
// value reference, and the mode button's three stacked rows.
QIcon drawnIcon(int kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    if (kind == 0) {
        painter.setPen(QColor(30, 70, 140));
        painter.setBrush(QColor(90, 140, 220));
        painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
    } else if (kind == 1) {
        painter.setPen(QColor(30, 110, 50));
        painter.setBrush(QColor(90, 180, 100));
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, -1, 16, 16), Qt::AlignCenter, QStringLiteral("v"));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 70, 70));
        for (int row = 0; row < 3; ++row) {
            painter.drawRect(QRectF(2, 3 + row * 4, 2, 2));
            painter.drawRect(QRectF(6, 3 + row * 4, 8, 2));
        }
    }
    painter.end();
    return QIcon(pixmap);
}

const QIcon& pduIcon() {
    static const QIcon icon = drawnIcon(0);
    return icon;
}

const QIcon& valueIcon() {
    static const QIcon icon = drawnIcon(1);
    return icon;
}

// The root item of the tree the item belongs to.
const TreeItem* rootOf(const TreeItem* item) {
    while (item != nullptr && item->parent() != nullptr)
        item = item->parent();
    return item;
}

QList<QAction*> actionsById(std::initializer_list<int> ids) {
    QList<QAction*> list;
    for (int id : ids)
        appendMainWindowAction(list, id);
    return list;
}

// The "%1\nModule: ..." tool tip of a definition: the head lines, then the module, its
// object identifier when it has one, and its file.
QString definitionToolTip(const QString& head, const CompilerRecord* module, bool withPduType,
                          const QString& pduType) {
    const QString oid = module->objectIdentifier();
    if (withPduType) {
        if (oid.isEmpty())
            return ValueRefTreeItem::tr("%1\nPDU type: %2\nModule: %3\nFile: %4")
                .arg(head, pduType, module->name(), module->fileName());
        return ValueRefTreeItem::tr("%1\nPDU type: %2\nModule: %3\nObject identifier: %4\nFile: %5")
            .arg(head, pduType, module->name(), oid, module->fileName());
    }
    if (oid.isEmpty())
        return PduTreeItem::tr("%1\nModule: %2\nFile: %3").arg(head, module->name(), module->fileName());
    return PduTreeItem::tr("%1\nModule: %2\nObject identifier: %3\nFile: %4")
        .arg(head, module->name(), oid, module->fileName());
}

}  // namespace

// ---- Host ---------------------------------------------------------------------------------------

void PduTreePaneHost::install(PduTreePaneHost* host) { g_host = host; }

PduTreePaneHost* PduTreePaneHost::instance() { return g_host; }

Asn1Project* projectOfPduItem(const TreeItem* item) {
    const TreeItem* root = rootOf(item);
    if (root == nullptr)
        return nullptr;
    const QVariant data = root->data();
    return data.canConvert<Asn1Project*>() ? data.value<Asn1Project*>() : nullptr;
}

// ---- PduTreeItem --------------------------------------------------------------------------------

PduTreeItem::PduTreeItem(const QString& name) : name_(name) {}

TypeNode* PduTreeItem::type() const {
    Asn1Project* project = projectOfPduItem(this);
    if (project == nullptr || project->runtimeSession().controlTable() == nullptr)
        return nullptr;
    return project->runtimeSession().findType(name_);
}

QString PduTreeItem::text(int column) const { return column == 0 ? name_ : QString(); }

QIcon PduTreeItem::icon() const { return pduIcon(); }

QString PduTreeItem::toolTip() const {
    Asn1Project* project = projectOfPduItem(this);
    if (project == nullptr || !project->isCompiled() || definitionEntry_ == nullptr)
        return name_;
    return definitionToolTip(name_, definitionEntry_, false, QString());
}

QList<QAction*> PduTreeItem::contextActions() const {
    return actionsById({PduTreePane::CreateValueId, PduTreePane::PrintTypeId, PduTreePane::GoToDefinitionId});
}

// ---- ValueRefTreeItem ---------------------------------------------------------------------------

ValueRefTreeItem::ValueRefTreeItem(const QString& name, const QString& pduTypeName)
    : name_(name), pduTypeName_(pduTypeName) {}

ValueRefTreeItem::~ValueRefTreeItem() { delete value_; }

ValueNode* ValueRefTreeItem::value() {
    if (value_ != nullptr || valueTried_)
        return value_;
    valueTried_ = true;
    Asn1Project* project = projectOfPduItem(this);
    if (project != nullptr && project->runtimeSession().controlTable() != nullptr)
        value_ = project->runtimeSession().buildValue(name_, false);
    return value_;
}

QString ValueRefTreeItem::text(int column) const { return column == 0 ? name_ : QString(); }

QIcon ValueRefTreeItem::icon() const { return valueIcon(); }

QString ValueRefTreeItem::toolTip() const {
    if (definitionEntry_ == nullptr)
        return name_;
    return definitionToolTip(name_, definitionEntry_, true, pduTypeName_);
}

QList<QAction*> ValueRefTreeItem::contextActions() const {
    return actionsById({PduTreePane::CopyAndEditId, PduTreePane::TestValueId, PduTreePane::PrintValueId,
                        PduTreePane::GoToDefinitionId});
}

// ---- PduTreePane --------------------------------------------------------------------------------

PduTreePane::PduTreePane(QWidget* parent) : SingleColumnTreeView(parent) {
    setObjectName(QStringLiteral("PDU Types/Values"));
    setWindowTitle(tr("PDU Types and Values"));
    // The header row holds the view-mode button (the one column has no title).
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);

    modeActions_ = new QActionGroup(this);
    modeActions_->setExclusive(true);
    auto* menu = new QMenu(this);
    for (int mode = 0; mode < kModeCount; ++mode) {
        QAction* action = menu->addAction(tr(kModeTexts[mode]));
        action->setCheckable(true);
        action->setData(mode);
        modeActions_->addAction(action);
    }
    modeButton_ = new QToolButton(header());
    modeButton_->setObjectName(QStringLiteral("PduViewModeButton"));
    modeButton_->setIcon(drawnIcon(2));
    modeButton_->setText(tr("View"));
    modeButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    modeButton_->setPopupMode(QToolButton::InstantPopup);
    modeButton_->setAutoRaise(true);
    modeButton_->setMenu(menu);
    modeButton_->move(0, 0);
    header()->setFixedHeight(modeButton_->sizeHint().height());
    connect(modeActions_, &QActionGroup::triggered, this, &PduTreePane::onActionTriggered);
    connect(this, &QAbstractItemView::activated, this, &PduTreePane::onItemActivated);

    setSettings(nullptr);
}

PduTreePane::~PduTreePane() {
    // The values of the items go while their project's run-time session still holds them.
    clearItems();
}

void PduTreePane::setSettings(ApplicationSettings* settings) {
    settings_ = settings != nullptr ? settings : QuilletApplication::settings();
    const int stored = settings_ != nullptr ? settings_->pduViewMode() : TopLevelPdus;
    setViewMode(stored >= 0 && stored < kModeCount ? stored : TopLevelPdus);
}

void PduTreePane::setViewMode(int mode) {
    viewMode_ = mode;
    for (QAction* action : modeActions_->actions()) {
        if (action->data().toInt() == mode) {
            action->setChecked(true);
            modeButton_->setToolTip(action->text());
        }
    }
}

Asn1Project* PduTreePane::project() const {
    auto* tree = qobject_cast<TreeModel*>(model());
    if (tree == nullptr || tree->rootItem() == nullptr)
        return nullptr;
    const QVariant data = tree->rootItem()->data();
    return data.canConvert<Asn1Project*>() ? data.value<Asn1Project*>() : nullptr;
}

void PduTreePane::setProject(Asn1Project* project) {
    if (project_ != project) {
        if (project_ != nullptr)
            disconnect(project_.data(), nullptr, this, nullptr);
        project_ = project;
        if (project != nullptr) {
            connect(project, &Asn1Project::changed, this, &PduTreePane::onProjectChanged);
            // The items go before the compiled syntax they point into; changed() brings new ones.
            connect(project, &Asn1Project::runtimeAboutToUnload, this, &PduTreePane::clearItems);
            connect(project, &QObject::destroyed, this, [this] {
                clearItems();
                auto* tree = qobject_cast<TreeModel*>(model());
                if (tree != nullptr && tree->rootItem() != nullptr)
                    tree->rootItem()->setData(QVariant());
            });
        }
    }
    rebuild();
}

void PduTreePane::clearItems() {
    selectedItems_.clear();
    auto* tree = qobject_cast<TreeModel*>(model());
    if (tree != nullptr && tree->rootItem() != nullptr)
        tree->clearItem(tree->rootItem());
}

void PduTreePane::rebuild() {
    auto* tree = qobject_cast<TreeModel*>(model());
    if (tree == nullptr || tree->rootItem() == nullptr)
        return;
    OperationNotifier busy(tr("Refreshing the current view"), false);
    clearItems();
    TreeItem* root = tree->rootItem();
    Asn1Project* project = project_.data();
    root->setData(project != nullptr ? QVariant::fromValue(project) : QVariant());
    if (project == nullptr || project->runtimeSession().controlTable() == nullptr)
        return;

    RuntimeSession& session = project->runtimeSession();
    auto valueItem = [project](const QString& name, const QString& pduName) {
        auto* item = new ValueRefTreeItem(name, pduName);
        int line = -1;
        if (CompilerRecord* entry = project->findValueDefinition(name, &line))
            item->setDefinition(entry, line);
        return item;
    };
    if (viewMode_ == ValueReferencesOnly) {
        const RuntimeSession::ValueMap& values = session.valueMap();
        QStringList names = values.keys();
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString& name : names)
            tree->insertItem(valueItem(name, values.value(name).pduName), root, -1, true);
    } else {
        const QStringList& pdus = viewMode_ == AllPdus ? session.pduNames() : session.markedPduNames();
        for (const QString& pduName : pdus) {
            auto* item = new PduTreeItem(pduName);
            int line = -1;
            if (CompilerRecord* entry = project->findTypeDefinition(pduName, &line))
                item->setDefinition(entry, line);
            for (const QString& valueName : session.pduValueNames(pduName))
                item->appendChild(valueItem(valueName, pduName));
            tree->insertItem(item, root, -1, true);
        }
    }
    tree->commitPendingChanges(root);
}

TypeNode* PduTreePane::selectedType() {
    TreeItem* item = selectedItems_.value(0);
    if (auto* pdu = dynamic_cast<PduTreeItem*>(item))
        return pdu->type();
    auto* valueRef = dynamic_cast<ValueRefTreeItem*>(item);
    if (valueRef == nullptr)
        return nullptr;
    if (auto* owner = dynamic_cast<PduTreeItem*>(valueRef->parent()))
        return owner->type();
    ValueNode* value = valueRef->value();
    return value != nullptr ? value->type() : nullptr;
}

ValueNode* PduTreePane::selectedValueReference(QString& name) {
    auto* valueRef = dynamic_cast<ValueRefTreeItem*>(selectedItems_.value(0));
    if (valueRef == nullptr)
        return nullptr;
    name = valueRef->text(0);
    return valueRef->value();
}

TypeNode* PduTreePane::selectedValueType(QString& name) {
    auto* valueRef = dynamic_cast<ValueRefTreeItem*>(selectedItems_.value(0));
    if (valueRef == nullptr)
        return nullptr;
    TypeNode* type = selectedType();
    if (type != nullptr)
        name = valueRef->text(0);
    return type;
}

void PduTreePane::selectedItemName(QString& name) const {
    if (auto* valueRef = dynamic_cast<ValueRefTreeItem*>(selectedItems_.value(0)))
        name = valueRef->text(0);
}

int PduTreePane::selectedDefinition(QString& file) const {
    TreeItem* item = selectedItems_.value(0);
    if (auto* pdu = dynamic_cast<PduTreeItem*>(item)) {
        if (pdu->definitionEntry() != nullptr)
            file = pdu->definitionEntry()->fileName();
        return pdu->definitionPosition();
    }
    if (auto* valueRef = dynamic_cast<ValueRefTreeItem*>(item)) {
        if (valueRef->definitionEntry() != nullptr)
            file = valueRef->definitionEntry()->fileName();
        return valueRef->definitionPosition();
    }
    return -1;
}

void PduTreePane::onProjectSelectionChanged() {
    PduTreePaneHost* host = PduTreePaneHost::instance();
    Asn1Project* active = host != nullptr ? host->activeProject() : nullptr;
    if (active != project_.data()) {
        setProject(active);
        if (active != nullptr)
            host->checkProjectCompilerVersion(active);
    }
    if (active == nullptr)
        setProject(nullptr);
}

void PduTreePane::onProjectChanged() {
    if (auto* project = qobject_cast<Asn1Project*>(sender()))
        setProject(project);
}

void PduTreePane::onSelectionChanged(QItemSelection selected, QItemSelection deselected) {
    Q_UNUSED(deselected);
    selectedItems_.clear();
    const QModelIndexList indexes = selected.indexes();
    if (!indexes.isEmpty()) {
        auto* tree = qobject_cast<TreeModel*>(model());
        if (TreeItem* item = tree != nullptr ? tree->itemFromIndex(indexes.first()) : nullptr)
            selectedItems_ << item;
    }
    Q_EMIT selectionChanged();
}

void PduTreePane::onItemActivated(QModelIndex index) {
    auto* tree = qobject_cast<TreeModel*>(model());
    TreeItem* item = tree != nullptr ? tree->itemFromIndex(index) : nullptr;
    if (item == nullptr)
        return;
    const int children = item->childCount();
    QAction* action = nullptr;
    if (children == -1)
        action = mainWindowAction(CopyAndEditId);
    else if (children == 0)
        action = mainWindowAction(GoToDefinitionId);
    if (action != nullptr)
        action->trigger();
}

void PduTreePane::onActionTriggered(QAction* action) {
    const int mode = action != nullptr ? action->data().toInt() : viewMode_;
    if (mode == viewMode_)
        return;
    viewMode_ = mode;
    modeButton_->setToolTip(action->text());
    if (settings_ != nullptr)
        settings_->setPduViewMode(mode);
    setProject(project_.data());
}

QList<QAction*> PduTreePane::contextMenuActions() const {
    TreeItem* item = selectedItems_.value(0);
    return item != nullptr ? item->contextActions() : QList<QAction*>();
}

void PduTreePane::contextMenuEvent(QContextMenuEvent* event) {
    const QList<QAction*> list = contextMenuActions();
    if (list.isEmpty())
        return;
    QMenu menu(this);
    menu.setProperty("HelpUrl", QStringLiteral("Reference.html#PDU_Types_and_Values_Window"));
    menu.addActions(list);
    menu.setDefaultAction(list.first());
    menu.exec(event->globalPos());
}

// The dock pane that lists the PDU types and value references of the project selected in the
// project pane, in one of three view modes; its two item classes (a PDU type with its value
// references as children, and a value reference); and the selection services that the main
// window's PDU-pane commands read.
//
// Lifetime: the items keep the compiled syntax's module records and the values they build.
// Both belong to the project's compiler and run-time sessions, so the pane drops its items
// before the project compiles again (runtimeAboutToUnload) and before it is closed (the main
// window sets another project first).
#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>

#include "ide/app/tree_item.h"
#include "ide/wizards/single_column_tree_view.h"

class ApplicationSettings;
class Asn1Project;
class CompilerRecord;
class QAction;
class QActionGroup;
class QContextMenuEvent;
class QToolButton;
class TypeNode;
class ValueNode;

// What the pane asks of the main window, which installs itself at start-up. Without a host no
// project is active.
class PduTreePaneHost {
public:
    virtual ~PduTreePaneHost() = default;
    // The project the project pane reports as active; null when none.
    virtual Asn1Project* activeProject() = 0;
    // Offers to recompile a project whose tool chain's compiler version changed.
    virtual void checkProjectCompilerVersion(Asn1Project* project) = 0;

    static void install(PduTreePaneHost* host);
    static PduTreePaneHost* instance();
};

// The project that the items' tree belongs to: the data of the model's root item.
Asn1Project* projectOfPduItem(const TreeItem* item);

// One PDU type; its children are the value references of that type.
class PduTreeItem : public GroupTreeItem {
    Q_DECLARE_TR_FUNCTIONS(PduTreeItem)

public:
    explicit PduTreeItem(const QString& name);

    const QString& name() const { return name_; }
    CompilerRecord* definitionEntry() const { return definitionEntry_; }
    int definitionPosition() const { return definitionPosition_; }
    void setDefinition(CompilerRecord* entry, int position) {
        definitionEntry_ = entry;
        definitionPosition_ = position;
    }
    // The PDU's type in the project's run-time session; null when the project is not compiled
    // or no longer knows the name.
    TypeNode* type() const;

    QString text(int column) const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QList<QAction*> contextActions() const override;

private:
    QString name_;
    CompilerRecord* definitionEntry_ = nullptr;  // not owned
    int definitionPosition_ = -1;
};

// One value reference: a child of its PDU type's item, or a top-level item when the pane shows
// value references only.
class ValueRefTreeItem : public TreeItem {
    Q_DECLARE_TR_FUNCTIONS(ValueRefTreeItem)

public:
    ValueRefTreeItem(const QString& name, const QString& pduTypeName);
    ~ValueRefTreeItem() override;

    const QString& name() const { return name_; }
    const QString& pduTypeName() const { return pduTypeName_; }
    CompilerRecord* definitionEntry() const { return definitionEntry_; }
    int definitionPosition() const { return definitionPosition_; }
    void setDefinition(CompilerRecord* entry, int position) {
        definitionEntry_ = entry;
        definitionPosition_ = position;
    }
    // The reference's value, built by the project's run-time session on first use and owned
    // by the item; null when it cannot be built (a failed attempt is not repeated).
    ValueNode* value();

    QString text(int column) const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QList<QAction*> contextActions() const override;

private:
    QString name_;
    QString pduTypeName_;
    CompilerRecord* definitionEntry_ = nullptr;  // not owned
    int definitionPosition_ = -1;
    ValueNode* value_ = nullptr;  // owned
    bool valueTried_ = false;
};

class PduTreePane : public SingleColumnTreeView {
    Q_OBJECT

public:
    // The view modes, as the mode actions carry them and "PduTreePane/PduViewMode" stores them.
    enum ViewMode { TopLevelPdus = 0, AllPdus = 1, ValueReferencesOnly = 2 };
    // The main window's action ids that the items and double clicks use.
    enum ActionId { PrintTypeId = 52, CopyAndEditId = 53, TestValueId = 54, PrintValueId = 55,
                    GoToDefinitionId = 56, CreateValueId = 57 };

    explicit PduTreePane(QWidget* parent = nullptr);
    ~PduTreePane() override;

    // The store the view mode is read from (now) and written to (on every change); the
    // application's store when none is given.
    void setSettings(ApplicationSettings* settings);

    // Remembers the project and rebuilds the items for it; null empties the pane.
    void setProject(Asn1Project* project);
    // The project the items belong to: the data of the model's root item.
    Asn1Project* project() const;

    // The services about the remembered selected item.
    TypeNode* selectedType();
    ValueNode* selectedValueReference(QString& name);
    // The value reference's type and name (its value's type; for a reference under a PDU
    // item, that PDU's type); null and the name untouched for any other item.
    TypeNode* selectedValueType(QString& name);
    void selectedItemName(QString& name) const;
    int selectedDefinition(QString& file) const;

    int viewMode() const { return viewMode_; }
    void setViewMode(int mode);
    QToolButton* modeButton() const { return modeButton_; }
    QActionGroup* viewModeActions() const { return modeActions_; }
    // The context menu's actions for the remembered selection (what contextMenuEvent shows).
    QList<QAction*> contextMenuActions() const;

public Q_SLOTS:
    void onProjectSelectionChanged();
    void onProjectChanged();
    void onItemActivated(QModelIndex index);
    void onActionTriggered(QAction* action);

protected Q_SLOTS:
    void onSelectionChanged(QItemSelection selected, QItemSelection deselected) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();
    void clearItems();

    QPointer<Asn1Project> project_;
    int viewMode_ = TopLevelPdus;
    QToolButton* modeButton_ = nullptr;
    QActionGroup* modeActions_ = nullptr;
    ApplicationSettings* settings_ = nullptr;
};

// The document view of an encoding file: its messages as a tree of PDU values above the
// encoding viewer. Every change is an undo command on the run-time values; saving re-encodes
// the file with its rule. The tree's Offset, Length and Encoding columns and the viewer show
// the encoding of each PDU as the editor's coder produced it.
#pragma once

#include <memory>

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUndoStack>

#include "ide/app/level_path.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/editors/document_view.h"
#include "ide/valueeditor/unk_ext_level_path.h"

class ApplicationSettings;
class Asn1Encoding;
class HexEditor;
class Node;
class QAction;
class QDockWidget;
class QItemSelection;
class RuntimeCoder;
class Splitter;
class TreeItem;
class TypeComponent;
class TypeNode;
class ValueEditorDelegate;
class ValueEditorUndoCommand;
class ValueNode;
class ValueTreeModel;
class ValueTreeView;

class ValueEditor : public DocumentViewWithNotificationBar {
    Q_OBJECT
public:
    enum UpdateModeFlag {
        NoUpdateRequered = 0,
        UpdateValidity = 1,
        UpdateEncodingViewer = 2,
        UpdateEncodingColumn = 4,
        NotificationBarVisibilityChanged = 8,
        UpdateConstraintCheckingForProject = 7,
        Reload = 65535,
    };
    Q_ENUM(UpdateModeFlag)
    Q_DECLARE_FLAGS(UpdateMode, UpdateModeFlag)
    Q_FLAG(UpdateMode)

    explicit ValueEditor(QWidget* parent = nullptr);
    ~ValueEditor() override;

    // ---- DocumentView ----
    QString viewName() const override;
    void load(Document* document) override;
    bool save(QString& error) override;
    bool isModified() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    bool canPaste() const override;
    bool canCopy() const override;
    bool canEdit() const override;
    bool canSelectAll() const override;

    void applyUpdate(UpdateMode mode, const QVariant& data = QVariant());
    // The last save ended because the user declined to keep values that violate constraints.
    bool saveDeclined() const { return saveDeclined_; }
    // 2 not asked yet, 1 declined (the next save asks again), 0 accepted: from then on this
    // editor encodes and decodes without constraint checking.
    int constraintSaveState() const { return constraintSaveState_; }
    // Closes the open cell editor with the hint; whether the tree was editing.
    bool commitCellEditor(int hint);
    bool hasAutoEncodedContents() const;

    // ---- Reload after changed decoding options ----
    // Set when the decode options of the shown file changed while it was open (the
    // Properties dialog): the main window offers to read the file again when the editor
    // next gets the focus, and clears it.
    bool reloadPending = false;

    // ---- parts ----
    ValueTreeModel* model() const { return model_; }
    ValueTreeView* treeView() const { return treeView_; }
    QUndoStack* undoStack() { return &undoStack_; }
    ValueEditorDelegate* delegate() const { return delegate_; }
    HexEditor* encodingViewer() const { return viewer_; }
    const QList<ValueNode*>& pduValues() const { return pduValues_; }
    const QByteArray& restBytes() const { return restBytes_; }
    QList<UnkExtLevelPath> unknownExtensions() const { return unknownExtensions_; }
    QModelIndex currentIndex() const { return currentIndex_; }
    void setCurrentIndex(const QModelIndex& index);
    TypeNode* pduType() const;
    QAction* action(int number) const { return actions_.value(number, nullptr); }
    const QList<QVector<int>>& invalidPaths() const { return invalidPaths_; }
    // The decoding error of an undecodable PDU (empty when none).
    QString pduErrorText(int pdu) const { return pduErrors_.value(pdu); }

    // ---- rows ----
    // The most rows of a SET OF or SEQUENCE OF that one fetch makes.
    static constexpr int ListRowBatch = 1000;
    // The child rows of a row, which the caller takes over: every row of the root and of a
    // component or alternative; of a list, the next `ListRowBatch` rows after those the row has.
    QList<Node*> createChildNodes(Node* parent);
    Node* createPduNode(int position);
    static QString nodeName(TypeNode* type, int index, TypeComponent* component, TypeNode* parentType, bool isPdu,
                            bool valid);
    static LevelPath levelPathOf(ValueNode* value, int child, int pduRow);
    Node* pduNodeOf(Node* node) const;

    // ---- editing ----
    // Pushes the command (its first redo runs); false, with the failure reported, when the
    // change throws. The stack keeps no command whose first redo failed.
    bool pushCommand(QUndoCommand* command, const QString& description = QString());
    // Rebuilds the rows of the node's PDU after a change and restores the expanded rows and
    // the current row.
    void refreshNode(Node* node, int kind = -1, const QVariant& argument = QVariant());
    // While set, refreshNode does nothing (the tree view holds the refresh of a check box that
    // a key toggled until the key is handled).
    void setSuppressRefresh(bool on) { suppressRefresh_ = on; }
    // The PDU values themselves, changed by the commands on the root row.
    void removePduValue(int position);
    void insertPduValue(int position, const QString& notation);
    void copyToClipboard();
    void insertSibling(int mode);
    // The paths of the list at or below the path, without duplicates.
    static QList<LevelPath> pathsUnder(const QList<LevelPath>& paths, const LevelPath& path);
    static void afterDelete(QList<LevelPath>& paths, const LevelPath& at);
    static void afterInsert(QList<LevelPath>& paths, const LevelPath& at);
    static void setLevel(QList<LevelPath>& paths, const LevelPath& at);
    // The clipboard's list of expanded paths, read with bounds (empty when it does not parse).
    QList<LevelPath> clipboardPaths() const;

    // ---- Constraint violations ----
    // Records a violating row's path ([-1, PDU row, positions...]) once; the first one of an
    // empty list schedules the notification bar 500 ms later (when the bar is wanted).
    void addInvalidPath(const QVector<int>& path);
    // Drops the paths at or below the path (element 0 is not compared).
    void removeInvalidPathsUnder(const QVector<int>& path);
    // Checks every built row again, with checking disabled or not; the bar hides at once and
    // shows again 500 ms later when violations remain.
    void updateValidity(bool constraintCheckingDisabled);
    void revalidateNode(Node* node, ValueNode* parentValue);
    bool isConstraintCheckingDisabled() const { return constraintCheckingDisabled_; }
    // A refreshed row's check: its paths and those below it go, its own comes back when it
    // violates.
    void recordRefreshedValidity(Node* row);
    // The PDU rows at and after `from` moved: a PDU removed at `from` (to -1), inserted at
    // `to` (from -1), or moved from `from` to `to`; their recorded paths follow them.
    void shiftInvalidPduPaths(int from, int to);
    // Schedules the bar's hiding 500 ms later when no violation is recorded.
    void hideNotificationBarWhenValid();

    // ---- Drag and drop ----
    // Moves the PDU value and its row from `from` to `to` (the position in the new order).
    void movePduValue(int from, int to);
    // The paths follow a move of the entry `from` to the last element of `to` (same length).
    static void movePaths(QList<LevelPath>& paths, const LevelPath& from, const LevelPath& to);
    // ---- Unknown-extension stash (value_editor_unknown_extensions.cpp) ----
    // Fills the stash from the PDU value at `pduRow`. The rows of a PDU collect its entries
    // when they are first built (`createChildNodes`), so that a file of many messages walks only
    // the values that are shown.
    void collectUnknownExtensions(int pduRow, ValueNode* value);
    // Keeps the stash in step with a change of the kind at the node (before its rows go), and
    // fills the last command's affected entries.
    void updatePathLists(Node* node, int kind, const QVariant& argument);
    // The stashed text of the row path; null when the stash holds none.
    QString stashedExtension(const LevelPath& path) const;
    // Appends the entry unless the stash holds one for its path.
    void stashNew(const UnkExtLevelPath& entry);
    // The stash by path, made again after a change of the list.
    const QHash<LevelPath, QString>& stashIndex() const;
    const QList<UnkExtLevelPath>& restoredExtensions() const { return restoredExtensions_; }

    // ---- columns and viewer ----
    void setupColumns();
    void updateEncodingColumnVisibility();
    void initEncodingViewer();
    // The settings key of the column state for the document's rule.
    QString columnStateKey() const;
    // The rule the viewer shows the current PDU in (-1 none).
    int viewerRule() const { return viewerRule_; }
    // The PDU row at or above the current row, else the one the viewer showed last; null when
    // there is none.
    Node* currentPduNode() const;
    // Selects the current row's field in the viewer: its part of the details listing in the
    // PER details mode, its bytes otherwise.
    void highlightCurrentInViewer();

public Q_SLOTS:
    void undo() override;
    void redo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool find(FindRequestData* _findRequestData) override;
    void selectAll() override;
    void onFocusOut() override;
    void reload() override;
    void updateEncodingViewer();
    void updateEncodingColumn();
    void onInsertNew();
    void onInsertNewBelow();
    void onAddComponent();
    void onDeleteKey();
    void onDelete();
    void onInsertFromClipboardAbove();
    void onInsertFromClipboardBelow();

    // Constraint violations
    void updateNotificationBar();
    void selectNextInvalidNode();
    void selectPrevInvalidNode();
    void onFirstConstrViolationAdded();
    void dontShowNotificationBarToggled();
    void disableConstrChecking();

    // Opens the viewer pane (refreshing it) or collapses it.
    void setEncodingViewerVisible(bool show);

private Q_SLOTS:
    void on_encodingViewer_encodingRuleChanged(EncodingRule rule);
    void on_encodingViewer_encodingDoubleclicked(Asn1Encoding* encoding, int byte, int bit, QString levelPath);
    void onCurrentRowChanged(const QModelIndex& current);

    // ---- Comparison with a buddy editor and relation highlighting (value_editor_compare.cpp) ----
public:
    // Pairs this editor with `other` (null: unpairs it). Pairing is mutual; a third editor
    // paired with `other` before is left alone with its marks cleared.
    void setBuddy(ValueEditor* other);
    ValueEditor* buddy() const { return buddy_.data(); }
    bool hasBuddy() const { return !buddy_.isNull(); }
    // Whether rows fetched now get their difference marks: a buddy is attached, or its pointer
    // is only set aside while the buddy follows this editor's current row.
    bool comparesWithBuddy() const { return !buddy_.isNull() || !setAsideBuddy_.isNull(); }
    // The row of this editor's model that matches a row of the buddy's model (by value path,
    // PDU rows by row number); invalid when there is none.
    QModelIndex counterpartIndex(const QModelIndex& otherIndex) const;
    // Marks the item's rows that differ from the buddy's or that the buddy lacks, from the item
    // down through the rows already built; a row equal to its match ends the descent there.
    void compareWithBuddy(TreeItem* item);
    void clearCompareMarks(TreeItem* item);
    // Clears and recomputes the marks of the PDU rows [from, to) of both editors.
    void recompareBuddyPdus(int from, int to);
    // Scrolls so that the own row stands at the height of the buddy's row.
    void alignWithBuddy(const QModelIndex& buddyIndex, const QModelIndex& ownIndex);
    // Expands (or collapses) the row and, when expanding, its ancestors.
    void expandCounterpart(const QModelIndex& index, bool expand);
    static bool isInsidePdu(const QModelIndex& index);
    // After a change of the current row: the relation marks move, the buddy follows and the
    // definition tracking restarts.
    void onCurrentNodeChanged(const QModelIndex& previous, const QModelIndex& current);
    void markRelatedNodes(Node* node, bool on);
    bool placingViews() const { return placingViews_; }
public Q_SLOTS:
    void synchronizeWithBuddy();
    void onBuddyNodeExpanded(const QModelIndex& _index);
    void onBuddyNodeCollapsed(const QModelIndex& _index);
    void onBuddyScrolled();
private:
    void linkBuddy(ValueEditor* other);
    void unlinkBuddy(ValueEditor* other);
    // Clears the buddy pointer while `other` follows this editor (so that it does not follow
    // back), runs `follow` and restores the pointer. Rows that this editor builds meanwhile (a
    // layout that the buddy's alignment forces fetches them) are still compared with it.
    template <typename Follow>
    void whileBuddyFollows(ValueEditor* other, Follow follow);
    QPointer<ValueEditor> buddy_;
    QPointer<ValueEditor> setAsideBuddy_;
    QList<QMetaObject::Connection> buddyLinks_;
    QMetaObject::Connection buddyScrollLink_;
    QPersistentModelIndex relatedIndex_;
    // ---- end of the comparison ----

    // ---- Go to Definition and tracking of the ASN.1 definition (value_editor_tracking.cpp) ----
public:
    // Switches the tracking on (showing the current row's definition at once) or off (a pending
    // lookup is dropped).
    void setTrackAsn1Definition(bool on);
    bool tracksAsn1Definition() const { return trackDefinition_; }
    QTimer* trackTimer() { return &trackTimer_; }
    // The ASN.1 document and line that define the type of the first selected row; false when
    // the row, its type, the definition or the project's document is missing.
    bool selectedDefinition(Document** document, int* line) const;
public Q_SLOTS:
    void trackAsn1Definition(bool _firstTime);
    void trackAsn1Definition();
    void onGoToDefinition();
private:
    bool trackDefinition_ = false;
    QTimer trackTimer_;
    // ---- end of the tracking ----

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Constraint violations
    void setupNotificationBar();
    void selectInvalidNode(bool forward);
    // Hands the update to every open value editor through the main window (this one alone
    // without a window).
    void updateOpenedEditors(int mode, const QVariant& data);

    void clearValues();
    void createActions();
    void renumberPdus(int from, int to);
    QModelIndex indexToSelectAfter(int kind, const QVariant& argument, LevelPath current, Node* finished);
    // After a change of the current row: the viewer encodes again for another PDU, else it
    // selects the row's field.
    void followCurrentInViewer();
    // The viewer pane is open (not hidden and at least 10 pixels high).
    bool isViewerShown() const;

    ValueTreeModel* model_ = nullptr;
    ValueEditorDelegate* delegate_ = nullptr;
    QUndoStack undoStack_;
    bool encodingViewerFocused_ = false;
    QList<ValueNode*> pduValues_;  // Owned.
    QMap<int, QString> pduErrors_;
    QByteArray restBytes_;
    bool suppressRefresh_ = false;
    ValueTreeView* treeView_ = nullptr;
    HexEditor* viewer_ = nullptr;
    QDockWidget* viewerTitle_ = nullptr;
    RuntimeCoder* viewerCoder_ = nullptr;      // Owned.
    Asn1Encoding* viewerEncoding_ = nullptr;   // Owned.
    int currentPduRow_ = -1;
    QPersistentModelIndex currentIndex_;
    int viewerRule_ = -1;
    Splitter* splitter_ = nullptr;
    QMap<int, QAction*> actions_;
    QList<UnkExtLevelPath> unknownExtensions_;
    // The stash by path (its first entry for each), made again from the list after a change.
    mutable QHash<LevelPath, QString> stashByPath_;
    mutable bool stashByPathValid_ = false;
    QList<UnkExtLevelPath> restoredExtensions_;
    ValueEditorUndoCommand* lastCommand_ = nullptr;
    bool constraintCheckingDisabled_ = false;
    // The records of the messages while load() builds their rows; null otherwise.
    const QList<Asn1Encoding*>* rowRecords_ = nullptr;
    int constraintSaveState_ = 2;
    bool saveDeclined_ = false;
    QList<QVector<int>> invalidPaths_;
    QSet<QVector<int>> invalidPathSet_;  // The same paths, for look-ups.
    bool placingViews_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ValueEditor::UpdateMode)

// The running application's settings store, or, without one, a store of its own kept in
// `fallback`.
ApplicationSettings* valueEditorSettings(std::unique_ptr<ApplicationSettings>& fallback);

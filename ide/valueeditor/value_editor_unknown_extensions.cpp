// The value editor's stash of unknown extensions and unknown alternatives: the value text of
// each such row, by row path, so that a row the user removed can come back with its old value.
// Every change keeps the stash in step with the rows it moves, and the command that took
// entries out keeps them, so that its undo puts them back.
#include <functional>

#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/level_path_shifts.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"

namespace {

const char* const UnknownExtension = "vyrUnknownExt";
const char* const UnknownAlternative = "vyrUnknownAlt";
// Values nest no deeper than this in the walk (the decoders bound nesting far below it).
constexpr int MaxDepth = 1000;

bool contains(const QList<UnkExtLevelPath>& list, const LevelPath& path) {
    for (const UnkExtLevelPath& entry : list)
        if (static_cast<const LevelPath&>(entry) == path)
            return true;
    return false;
}

void appendNew(QList<UnkExtLevelPath>& list, const UnkExtLevelPath& entry) {
    if (!contains(list, entry))
        list.append(entry);
}

UnkExtLevelPath withRows(const UnkExtLevelPath& entry, const QVector<int>& rows) {
    return UnkExtLevelPath(LevelPath(rows), entry.text());
}

LevelPath extended(const LevelPath& path, int element) {
    QVector<int> rows = path.rows();
    rows.append(element);
    return LevelPath(rows);
}

// Takes out the entries at or below the path; they are returned.
QList<UnkExtLevelPath> removeUnder(QList<UnkExtLevelPath>& list, const LevelPath& path) {
    QList<UnkExtLevelPath> taken;
    for (int i = list.size() - 1; i >= 0; --i) {
        if (pathStartsWith(list.at(i), path)) {
            appendNew(taken, list.at(i));
            list.removeAt(i);
        }
    }
    return taken;
}

QList<UnkExtLevelPath> entriesUnder(const QList<UnkExtLevelPath>& list, const LevelPath& path) {
    QList<UnkExtLevelPath> under;
    for (const UnkExtLevelPath& entry : list)
        if (pathStartsWith(entry, path))
            appendNew(under, entry);
    return under;
}

// A row at `at` went away: its entries go, those of its later siblings move up by one.
void stashAfterDelete(QList<UnkExtLevelPath>& list, const LevelPath& at) {
    shiftPathsAfterDelete(list, at, withRows);
}

// A row was inserted at `at`: the entries of it and its later siblings move down by one.
void stashAfterInsert(QList<UnkExtLevelPath>& list, const LevelPath& at) {
    shiftPathsAfterInsert(list, at, withRows);
}

// The row at `from` moved to `to` among the same siblings.
void stashMove(QList<UnkExtLevelPath>& list, const LevelPath& from, const LevelPath& to) {
    const int k = from.size();
    if (k < 2 || to.size() != k)
        return;
    const QList<UnkExtLevelPath> taken = removeUnder(list, from);
    const int f = from.at(k - 1);
    const int t = to.at(k - 1);
    const LevelPath parent(from.rows().mid(0, k - 1));
    for (UnkExtLevelPath& entry : list) {
        if (entry.size() < k || !pathStartsWith(entry, parent))
            continue;
        QVector<int> rows = entry.rows();
        if (t < f && rows[k - 1] >= t && rows[k - 1] < f)
            ++rows[k - 1];
        else if (t > f && rows[k - 1] > f && rows[k - 1] <= t)
            --rows[k - 1];
        else
            continue;
        entry = withRows(entry, rows);
    }
    for (const UnkExtLevelPath& entry : taken) {
        QVector<int> rows = entry.rows();
        rows[k - 1] = t;
        appendNew(list, withRows(entry, rows));
    }
}

}  // namespace

// The member stash gains an entry only when it holds none for the path: looked up by path,
// since a file of many messages stashes an entry for each of them.
void ValueEditor::stashNew(const UnkExtLevelPath& entry) {
    if (stashIndex().contains(entry))
        return;
    unknownExtensions_.append(entry);
    stashByPath_.insert(entry, entry.text());
}

void ValueEditor::collectUnknownExtensions(int pduRow, ValueNode* value) {
    if (value == nullptr || value->type() == nullptr)
        return;
    // Components and elements are visited as their rows are built: the component by the
    // child's own index, else by its position. Contents of open types and contained values
    // are left alone: reading them would build values they do not hold.
    std::function<void(ValueNode*, TypeNode*, int)> visit = [&](ValueNode* parent, TypeNode* type, int depth) {
        // A type that cannot hold one is not walked: a long list of such elements builds no
        // value nodes here.
        if (parent == nullptr || type == nullptr || !type->isConstructed() || depth > MaxDepth ||
            parent->value() == nullptr || !type->mayHoldUnknownExtension())
            return;
        const QList<TypeComponent*>& components = type->components();
        const PtrList<ValueNode>& children = parent->children();
        for (int i = 0; i < children.size(); ++i) {
            ValueNode* child = children.at(i);
            const int c = child != nullptr && child->index() >= 0 ? child->index() : i;
            TypeComponent* component =
                type->isList() ? components.value(0) : (c < components.size() ? components.at(c) : nullptr);
            const QString name = component != nullptr ? component->identifier() : QString();
            if (name == QLatin1String(UnknownExtension) || name == QLatin1String(UnknownAlternative)) {
                if (child == nullptr || child->value() == nullptr)
                    continue;
                const QString text = Node::notationOf(child);
                if (text.isEmpty())
                    continue;
                const LevelPath path = levelPathOf(parent, i, pduRow);
                if (name == QLatin1String(UnknownExtension)) {
                    stashNew(UnkExtLevelPath(path, text));
                } else {
                    // The CHOICE itself is the row an unknown alternative stands for.
                    const QString choice = Node::notationOf(parent);
                    if (!choice.isEmpty())
                        stashNew(UnkExtLevelPath(LevelPath(path.rows().mid(0, path.size() - 1)), choice));
                }
                continue;
            }
            if (child != nullptr)
                visit(child, component != nullptr ? component->type() : child->type(), depth + 1);
        }
    };
    visit(value, value->type(), 0);
}

const QHash<LevelPath, QString>& ValueEditor::stashIndex() const {
    if (!stashByPathValid_) {
        stashByPath_.clear();
        for (const UnkExtLevelPath& entry : unknownExtensions_)
            if (!stashByPath_.contains(entry))
                stashByPath_.insert(entry, entry.text());
        stashByPathValid_ = true;
    }
    return stashByPath_;
}

QString ValueEditor::stashedExtension(const LevelPath& path) const { return stashIndex().value(path); }

void ValueEditor::updatePathLists(Node* node, int kind, const QVariant& argument) {
    if (node == nullptr)
        return;
    stashByPathValid_ = false;
    using C = ValueEditorUndoCommand;
    const LevelPath n(static_cast<TreeItem*>(node));
    const int a = argument.toInt();
    QList<UnkExtLevelPath> affected;
    bool setAffected = false;
    switch (kind) {
        case C::ValueToValueCommand:
        case C::ValueToDefaultCommand:
            affected = removeUnder(unknownExtensions_, n);
            setAffected = true;
            break;
        case C::ValueToNullCommand:
            // The removed extension keeps its entry, so that adding it again restores it.
            if (node->isUnknownExtension)
                return;
            // Every entry under the removed value leaves with it (the row's own path, as for
            // the other kinds that drop a whole value).
            affected = removeUnder(unknownExtensions_, n);
            setAffected = true;
            break;
        case C::SetChildCountCommand:
            for (int i = node->childCount() - 1; i >= 0; --i) {
                if (i < a)
                    break;
                for (const UnkExtLevelPath& entry : removeUnder(unknownExtensions_, extended(n, i)))
                    appendNew(affected, entry);
            }
            setAffected = !affected.isEmpty();
            break;
        case C::SetChoiceCommand: {
            // A CHOICE whose only entry is its own unknown alternative keeps it.
            const QList<UnkExtLevelPath> under = entriesUnder(unknownExtensions_, n);
            const bool kept = under.size() == 1 && static_cast<const LevelPath&>(under.first()) == n &&
                              under.first().text().contains(QLatin1String("idx"));
            if (!kept) {
                affected = removeUnder(unknownExtensions_, n);
                setAffected = true;
            }
            break;
        }
        case C::DeleteCommand: {
            const LevelPath at = extended(n, a);
            affected = entriesUnder(unknownExtensions_, at);
            setAffected = true;
            stashAfterDelete(unknownExtensions_, at);
            break;
        }
        case C::InsertChildCommand:
            stashAfterInsert(unknownExtensions_, extended(n, a));
            break;
        case C::InsertChildWithValueCommand:
            stashAfterInsert(unknownExtensions_,
                             extended(n, argument.userType() == qMetaTypeId<ChildWithValueCommandState>()
                                             ? argument.value<ChildWithValueCommandState>().index
                                             : a));
            break;
        case C::Move: {
            const QStringList moves = argument.toStringList();
            if (moves.size() == 2)
                stashMove(unknownExtensions_, extended(n, moves.at(0).toInt()), extended(n, moves.at(1).toInt()));
            break;
        }
        default:
            break;
    }
    if (setAffected && lastCommand_ != nullptr)
        lastCommand_->setAffectedPaths(affected);
    // What an undo gave back returns to the stash.
    for (const UnkExtLevelPath& entry : qAsConst(restoredExtensions_))
        stashNew(entry);
    restoredExtensions_.clear();
}

// One value edit on the editor's undo stack. It names its row by path and carries the old and
// new values as text, so that no row pointer outlives the rebuilds; redo and undo hand the
// change to `ValueTreeModel::rebuild`. An edit inside a component that shows its DEFAULT value
// is redirected: the command first gives that component its default as an own value, then
// applies the edit, and one undo returns the component to its default.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QUndoCommand>

#include "ide/app/level_path.h"
#include "ide/valueeditor/unk_ext_level_path.h"

class ValueTreeModel;

class ValueEditorUndoCommand : public QUndoCommand {
    Q_DECLARE_TR_FUNCTIONS(ValueEditorUndoCommand)
public:
    enum CommandType {
        UnknownCommand = 257,
        ValueToValueCommand = 258,
        ValueToDefaultCommand = 259,
        DefaultToValueCommand = 260,
        ValueToNullCommand = 261,
        NullToValueCommand = 262,
        SetChildCountCommand = 263,
        SetChoiceCommand = 264,
        DeleteCommand = 265,
        InsertChildCommand = 266,
        InsertChildWithValueCommand = 267,
        AppendPDUCommand = 268,
        Move = 269,
    };

    ValueEditorUndoCommand(ValueTreeModel* model, const QString& name, const LevelPath& path, CommandType type,
                           const QString& oldValue, const QString& newValue);

    void undo() override;
    void redo() override;
    int id() const override { return type_; }

    CommandType type() const { return type_; }
    const LevelPath& path() const { return path_; }
    const QString& oldValue() const { return oldValue_; }
    const QString& newValue() const { return newValue_; }
    int subCommandType() const { return subType_; }
    // The stash entries the editor stores after the push.
    QList<UnkExtLevelPath> affectedPaths() const { return affected_; }
    void setAffectedPaths(const QList<UnkExtLevelPath>& paths) { affected_ = paths; }

    static QString typeName(int type);
    QString valueDisplayText(const QString& value) const;
    static int inverseType(int type);

private:
    ValueTreeModel* model_;
    QString name_;
    LevelPath path_;
    CommandType type_;
    QString oldValue_;
    QStringList oldSnapshot_;
    QString newValue_;
    QStringList newSnapshot_;
    LevelPath subPath_;
    QString subNewValue_;
    int subType_ = -1;
    QList<UnkExtLevelPath> affected_;
};

// Concrete tree items for the tree tests: a leaf and a group named by a text, which they show
// in column 0 (and "<text>.<column>" in the others), and which they write to a log when they
// are deleted, so that a test sees what was deleted without touching a deleted item.
#pragma once

#include <ostream>

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "[" << texts.join("|").toStdString() << "]";
}

namespace treeTest {

// The first member of a fixture whose other members need the application object.
struct Application {
    Application() { quilletTest::ensureApplication(); }
};

inline QStringList& deletedLog() {
    static QStringList log;
    return log;
}

inline QString columnText(const QString& name, int column) {
    return column == 0 ? name : name + "." + QString::number(column);
}

class Leaf : public TreeItem {
public:
    explicit Leaf(const QString& name, TreeItem* parent = nullptr) : TreeItem(parent), name_(name) {}
    ~Leaf() override { deletedLog().append(name_); }
    QString text(int column) const override { return columnText(name_, column); }
    QIcon icon() const override { return QIcon(); }
    QList<QAction*> contextActions() const override { return {}; }

private:
    QString name_;
};

class Group : public GroupTreeItem {
public:
    explicit Group(const QString& name, TreeItem* parent = nullptr) : GroupTreeItem(parent), name_(name) {}
    ~Group() override { deletedLog().append(name_); }
    QString text(int column) const override { return columnText(name_, column); }
    QIcon icon() const override { return QIcon(); }
    QList<QAction*> contextActions() const override { return actions; }

    QList<QAction*> actions;

private:
    QString name_;
};

// The children of a group as "name:row ..." in list order; a child whose parent is not the
// group or whose row is not its position shows as "name:BAD".
inline QString childList(const TreeItem* group) {
    QStringList out;
    for (int i = 0; i < group->childCount(); ++i) {
        const TreeItem* child = group->child(i);
        const bool sound = child->parent() == group && child->row() == i;
        out.append(child->text(0) + ":" + (sound ? QString::number(i) : QString("BAD")));
    }
    return out.join(' ');
}

}  // namespace treeTest

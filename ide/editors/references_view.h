// The References pane that Find All References fills: a tree of the files, modules and
// top-level items that hold references to a name, with one row per reference.
#pragma once

#include <QList>
#include <QMetaType>
#include <QStandardItemModel>
#include <QString>
#include <QTreeView>

class Asn1File;
class Asn1Project;

// The activation signal carries the file by pointer.
Q_DECLARE_OPAQUE_POINTER(Asn1File*)
Q_DECLARE_METATYPE(Asn1File*)

// One reference: where it is and what encloses it.
struct ReferenceRow {
    Asn1File* file = nullptr;
    QString filePath;
    QString moduleName;    // the module that holds the reference
    QString topLevelName;  // the top-level item (type, value, class ...) that encloses it
    int line = 0;          // counted from 1
    int column = 0;        // counted from 1
    int offset = 0;        // character position in the file
    QString lineText;      // the text of the line, shown after the position
};

class ReferencesModel : public QStandardItemModel {
    Q_OBJECT
public:
    // The role under which a reference item carries its row number in `rows()`.
    static constexpr int RowRole = Qt::UserRole + 1;

    explicit ReferencesModel(QObject* parent = nullptr);

    // Rebuilds the tree from the rows (file, module, top-level item, then one item per row).
    void setReferences(const QList<ReferenceRow>& rows, int nameLength, Asn1Project* project);
    const QList<ReferenceRow>& rows() const { return rows_; }
    int nameLength() const { return nameLength_; }
    Asn1Project* project() const { return project_; }
    // The reference of a reference item; null for a file, module or top-level item.
    const ReferenceRow* referenceAt(const QModelIndex& index) const;
    // Empties the model.
    void clearReferences();

private:
    QList<ReferenceRow> rows_;
    int nameLength_ = 0;
    Asn1Project* project_ = nullptr;
};

class ReferencesView : public QTreeView {
    Q_OBJECT
public:
    explicit ReferencesView(QWidget* parent = nullptr);

    // "References", then " to " and the name when there is one, then " - %1 match(es) found"
    // when the count is not 0.
    void setTitle(const QString& name, int count);
    // Empties the model and titles the pane for no name and no matches.
    void clear();

public Q_SLOTS:
    // Copies the texts of the selected items, one line each, to the clipboard.
    void copy();

Q_SIGNALS:
    // A reference was activated: its file, character position and the length of the name.
    void activated(Asn1File* file, int position, int length);
    void titleChanged();

private:
    void onActivated(const QModelIndex& index);
};

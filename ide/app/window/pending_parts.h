// Stand-in for the part of the main window that later work builds: the PDU pane. It keeps the
// name and the calls the main window makes of the real one, and says plainly that it is missing
// (in its own pane, or through the diagnostic pane when a command asks it for something).
#pragma once

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "ide/app/tree_view.h"
#include "ide/editors/view_factory.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/single_column_tree_view.h"

class Asn1Project;

// The text every stand-in shows or posts: "<what> is not available in this build."
QString notAvailableText(const QString& what);

// PENDING: the PDU types and values pane replaces this.
class PduTreePane : public SingleColumnTreeView {
    Q_OBJECT
public:
    explicit PduTreePane(QWidget* parent = nullptr);

    void setProject(Asn1Project* project) { project_ = project; }
    Asn1Project* project() const { return project_; }

public Q_SLOTS:
    void onProjectSelectionChanged() {}

private:
    Asn1Project* project_ = nullptr;
};



// What the main window's remaining stand-ins share: the text that says plainly that a part is
// missing from this build (posted through the diagnostic pane when a command asks for it).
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

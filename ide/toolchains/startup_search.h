// The search for installed tool chains when the main window is first shown: for C, C++, Java
// and C# in turn, entries whose folder is gone are pruned, and (unless "%1/SearchOnStartup" is
// false) the installations the registry store names that are not recorded yet are offered in
// the search dialog; the ticked ones are registered.
#pragma once

#include <QString>

#include "ide/toolchains/tool_chain_versions.h"

class QSettings;
class QWidget;

// Runs the search over `store` (registrations go to `table` and probe into `tempDir`), with the
// dialog parented to `parent`. Returns the mask of bits (1 << type) of the tool chains whose
// default was newly chosen.
int searchProductsOnStartup(QSettings* store, ToolChainVersionTable* table, const QString& tempDir, QWidget* parent);

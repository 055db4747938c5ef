// The command line of quillet, read into a record before anything acts on it: the settings
// file, the test flags, the tool-chain versions to register, the projects and encodings to
// open, and the first error. Options are compared case-sensitively and in full.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ide/toolchains/product_type.h"

struct VersionRegistration {
    ProductType type = ProductNone;
    QString version;
    QString directory;
};

struct QuilletCommandLine {
    bool hasInitFile = false;
    QString initFile;
    bool hookProcesses = false;
    bool qtFileDialog = false;
    bool exitRequested = false;
    QList<VersionRegistration> registrations;  // in command-line order
    QStringList projects;                      // ".vyrplguiprj", ".qlproj", ".cmd", ".vyrguiprj"
    QStringList encodings;                     // every other argument
    QString error;                             // the text for the "Invalid command line" box; null when none
};

// Reads the arguments after the program name. The first error stops the reading; the check of
// the project and encoding counts runs afterwards in any case and its text replaces an earlier
// one. Directories named by "--register-version" must exist.
QuilletCommandLine parseQuilletCommandLine(const QStringList& arguments);

// What Finish does: the export dispatcher (the exported name, the overwrite question, the stored
// choices, the writer of the chosen type) and the conventions that every writer of generated
// files follows: writing and reading files with their failure messages, replacing text in a
// file, the comment styles with the banner of generated files, and the quoting of paths.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

// The banner's four texts, each 76 characters once filled with blanks on the right.
QString bannerText(int line) {
    QString text;
    switch (line) {
    case 0:
        text = QStringLiteral(" Copyright (C) %1 Vyr Harvelt, Inc.  All rights reserved.")
                   .arg(QDate::currentDate().year(), 4, 10, QLatin1Char('0'));
        break;
    case 1:
        text = QStringLiteral(" THIS FILE IS PROPRIETARY MATERIAL OF VYR HARVELT, INC.");
        break;
    case 2:
        text = QStringLiteral(" AND MAY BE USED ONLY BY DIRECT LICENSEES OF VYR HARVELT, INC.");
        break;
    default:
        text = QStringLiteral(" THIS FILE MAY NOT BE DISTRIBUTED.");
        break;
    }
    return text.leftJustified(76, QLatin1Char(' '), true);
}

}  // namespace

void commentStyle(int style, QString& border, QString& prefix, QString& suffix) {
    switch (style) {
    case 0:
        border = QStringLiteral("/") + QString(78, '*') + QStringLiteral("/\n");
        prefix = QStringLiteral("/*");
        suffix = QStringLiteral("*/\n");
        break;
    case 1:
        border = QString(78, ':') + QStringLiteral("\n");
        prefix = QStringLiteral(":");
        suffix = QStringLiteral(":\n");
        break;
    case 2:
        border = QStringLiteral("#") + QString(78, '*') + QStringLiteral("#\n");
        prefix = QStringLiteral("# ");
        suffix = QStringLiteral(" #\n");
        break;
    case 3:
        border = QString(80, '=') + QStringLiteral("\n");
        prefix = QStringLiteral("  ");
        suffix = QStringLiteral("  \n");
        break;
    default:
        break;
    }
}

QString qmakeQuote(const QString& text) {
    return text.contains(QLatin1Char(' ')) ? QStringLiteral("$$quote(%1)").arg(text) : text;
}

QString qmakePathList(const QStringList& items) {
    QString list;
    for (const QString& item : items)
        list += qmakeQuote(item) + QLatin1Char(' ');
    return list;
}

QString quotePath(const QString& path, bool escaped) {
    if (!path.contains(QLatin1Char(' ')))
        return path;
    const QString mark = escaped ? QStringLiteral("\\\"") : QStringLiteral("\"");
    return mark + path + mark;
}

QString unquote(const QString& text) {
    if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

bool ProjectExportWizard::exportProject() {
    QString exported = ui.outLineEdit->text();
    QString projectFolder;
    const bool csharp = project->productType() == ProductCsharp;
    if (exportType != ExportCommandLine && csharp && csharpNewerThan3101()) {
        const QString name = ui.cscfgNameLineEdit->text();
        projectFolder = ui.cscfgLocationComboBox->currentText() + QDir::separator() + name;
        exported = projectFolder + QDir::separator() + name + QStringLiteral(".csproj");
    }
    if (exported.isEmpty()) {
        PromptService::warning(this, tr("Inconsistent Information"), tr("Specify the exported project name."));
        return false;
    }
    if ((exportType == ExportCommandLine || exportType == ExportShellScript) && exported != dialogOutputPath &&
        QFileInfo::exists(exported)) {
        const QMessageBox::StandardButton answer = PromptService::message(
            PromptRecord::Warning, this, tr("File Exists"),
            tr("The file '%1' already exists. Would you like to overwrite it?").arg(QDir::fromNativeSeparators(exported)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    saveExportChoices();

    switch (exportType) {
    case ExportCommandLine:
        exportCommandFile(exported, false);
        return true;
    case ExportNmake:
    case ExportGnuMake:
    case ExportShellScript:
    case ExportVcproj2005:
    case ExportVcproj2008:
    case ExportVcproj2010:
    case ExportVcproj2012:
    case ExportVcproj2013:
        // PENDING: the project-file export (makefiles and Visual Studio C/C++ projects), the Java
        // build batch file and the C# Visual Studio project export replace this box.
    default:
        PromptService::warning(this, tr("Not Implemented"),
                               tr("You cannot export the project to %1 as this feature is not yet available.")
                                   .arg(exportTypeStoredName(exportType).isEmpty()
                                            ? QString::number(exportType)
                                            : tr(qPrintable(exportTypeDisplayName(exportType)))));
        return true;
    }
}

bool ProjectExportWizard::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QString error;
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (opened) {
        const qint64 written = file.write(bytes);
        if (written < bytes.size())
            error = tr("Only %1 bytes out of %2 have been written to the file.").arg(written).arg(bytes.size());
        file.close();
    } else {
        error = file.errorString();
    }
    if (error.isEmpty())
        return true;
    if (opened)
        file.remove();
    postError(tr("Failed to create the file '%1': %2").arg(QDir::fromNativeSeparators(path), error), project);
    return false;
}

bool ProjectExportWizard::readFile(const QString& path, QString& text) {
    QFile file(path);
    QString error;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = QString::fromUtf8(file.readAll());
        if (text.isEmpty())
            error = tr("The file is empty.");
        file.close();
    } else {
        error = file.errorString();
    }
    if (error.isEmpty())
        return true;
    postError(tr("Failed to read the file '%1': %2").arg(QDir::fromNativeSeparators(path), error), project);
    return false;
}

bool ProjectExportWizard::replaceInFile(const QString& path, const QString& before, const QString& after,
                                        const QString& lineFilter, Qt::CaseSensitivity cs) {
    QString text;
    if (!readFile(path, text))
        return false;
    if (!text.contains(before, cs))
        return true;
    if (lineFilter.isEmpty()) {
        text.replace(before, after, cs);
    } else {
        QStringList found, replacements;
        QString copy = text;
        QTextStream lines(&copy, QIODevice::ReadOnly);
        while (!lines.atEnd()) {
            const QString line = lines.readLine();
            if (line.contains(before, cs) && line.contains(lineFilter, cs) && !found.contains(line)) {
                found << line;
                replacements << QString(line).replace(before, after, cs);
            }
        }
        if (found.isEmpty())
            return true;
        for (int i = 0; i < found.size(); ++i)
            text.replace(found.at(i), replacements.at(i));
    }
    return writeFile(path, text.toLocal8Bit());
}

void ProjectExportWizard::printBanner(QTextStream& out, int style) {
    QString border, prefix, suffix;
    commentStyle(style, border, prefix, suffix);
    out << border << prefix << bannerText(0) << suffix << border;
    for (int line = 1; line <= 3; ++line)
        out << prefix << bannerText(line) << suffix;
    out << border;
}

void ProjectExportWizard::printCommentBox(QTextStream& out, const QString& text, int style) {
    QString border, prefix, suffix;
    commentStyle(style, border, prefix, suffix);
    out << border << prefix << ' ' << text;
    const int n = border.size() - 1 - prefix.size() - suffix.size() - text.size();
    if (n > 0)
        out << QString(n, ' ');
    out << suffix << border;
}

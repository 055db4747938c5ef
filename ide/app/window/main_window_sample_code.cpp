// The main window's sample-code commands and its project export: Generate Sample Code and
// Export Sample Code To for the item selected in the project pane or the PDU pane, the question
// asked before generated files of the other kind are overwritten, the Java and C# sample and test
// program classes the export wizard offers, and the export's decision whether the project must be
// compiled first.
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextStream>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/window/main_window.h"
#include "ide/bridge/type_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/sample_code_settings.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

namespace {

// The dynamic property of a project that tells whether its last compilation generated the
// output files (set by compileProject).
constexpr char kOutputGeneratedProperty[] = "quilletLastCompileGeneratedOutput";

// The children of a tree item.
QList<TreeItem*> childrenOf(const TreeItem* item) {
    QList<TreeItem*> children;
    if (item == nullptr)
        return children;
    for (int row = 0; row < item->childCount(); ++row)
        if (TreeItem* child = item->child(row))
            children << child;
    return children;
}

bool isDirectory(const TreeItem* item) { return dynamic_cast<const GroupTreeItem*>(item) != nullptr; }

// The Generated Files folder of the project's item in the project tree.
const TreeItem* generatedFolderOf(ProjectTreeModel* model, Asn1Project* project) {
    ProjectTreeItem* item = model != nullptr ? model->findProjectItem(project) : nullptr;
    return item != nullptr ? item->generatedFolder() : nullptr;
}

// A class name that C# accepts as a namespace-qualified name: identifiers joined by dots.
bool isDottedIdentifier(const QString& text) {
    static const QRegularExpression dotted(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return dotted.match(text).hasMatch();
}

// The rest of the first line of the file that starts with "namespace ".
QString namespaceOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("namespace ")))
            return line.mid(int(qstrlen("namespace "))).trimmed();
    }
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Generate and export the sample code of one item

void MainWindow::pduPaneSampleCodeSelection(Asn1Project*& project, QString& typeName, QString& valueName) const {
    project = pduPane_ != nullptr ? pduPane_->project() : nullptr;
    typeName.clear();
    valueName.clear();
    TypeNode* type = pduPane_ != nullptr ? pduPane_->selectedType() : nullptr;
    if (type == nullptr)
        return;
    typeName = type->name();
    // A value reference names itself; a PDU type leaves the name empty.
    pduPane_->selectedItemName(valueName);
}

bool MainWindow::on_GenerateItemSampleCode() {
    QStringList names;
    Asn1Project* project = nullptr;
    int flags = 0;
    int maxRecords = 1;
    if (projectPane_ != nullptr && focusWidget() == projectPane_) {
        // The messages of the selected encoding files.
        for (Document* document : projectPane_->selectedDocuments()) {
            if (document == nullptr)
                continue;
            names << document->filePath().filePath();
            if (project == nullptr)
                project = document->project();
        }
        if (!names.isEmpty()) {
            flags = SampleCodeSettings::EncodingFiles;
            if (ApplicationSettings* store = settings())
                maxRecords = store->maxNumberOfSampleMsgs();
        }
    } else {
        QString typeName;
        QString valueName;
        pduPaneSampleCodeSelection(project, typeName, valueName);
        if (project != nullptr && !typeName.isEmpty())
            return generateItemSampleCode(project, typeName, valueName);
    }
    if (project == nullptr || names.isEmpty()) {
        postWarning(tr("Failed to determine the project item for which to generate sample code."));
        return false;
    }
    return compileItemSampleCode(project, flags, names, maxRecords);
}

bool MainWindow::generateItemSampleCode(Asn1Project* project, const QString& typeName, const QString& valueName) {
    if (project == nullptr || (typeName.isEmpty() && valueName.isEmpty())) {
        postWarning(tr("Failed to determine the project item for which to generate sample code."));
        return false;
    }
    int flags = 0;
    QString name;
    if (!valueName.isEmpty()) {
        name = project->qualifiedName(valueName, false);
        if (name.isEmpty()) {
            postWarning(tr("Failed to locate ASN.1 value reference '%1' inside ASN.1 syntax.").arg(valueName));
            return false;
        }
        flags = SampleCodeSettings::ValueReferences;
    } else {
        name = project->qualifiedName(typeName, true);
        if (name.isEmpty()) {
            postWarning(tr("Failed to locate ASN.1 type '%1' inside ASN.1 syntax.").arg(typeName));
            return false;
        }
        flags = SampleCodeSettings::PduTypes;
        ApplicationSettings* store = settings();
        if (store != nullptr && store->customSampleValues())
            flags |= SampleCodeSettings::CustomValues;
    }
    return compileItemSampleCode(project, flags, QStringList{name}, 1);
}

bool MainWindow::compileItemSampleCode(Asn1Project* project, int flags, const QStringList& names, int maxRecords) {
    ApplicationSettings* store = settings();
    SampleCodeSettings request(project, 0, 1, 1);
    int splitLevel = 1;
    if (store != nullptr && store->javaSplit()) {
        flags |= SampleCodeSettings::JavaSplit;
        splitLevel = store->javaSplitLevel();
    }
    request.set(flags, names, maxRecords, splitLevel);
    // A build that wrote no sample code (its error is in the diagnostic pane) did not generate
    // what was asked for: the export of the item's sample code does not follow it.
    return compileWithSampleCodeSettings(project, request) && project->hasSampleCodeFiles();
}

void MainWindow::on_ExportItemSampleCode() {
    if (on_GenerateItemSampleCode())
        exportProject(true, true);
}

bool MainWindow::compileWithSampleCodeSettings(Asn1Project* project, const SampleCodeSettings& settings) {
    if (project == nullptr)
        return false;
    // The change mark stays: the overwrite question reads whether the request differs from the
    // one the existing sample code was made for.
    project->setSampleCodeSettings(settings, true);
    return compileProject(project, true, true);
}

void MainWindow::noteOutputGeneration(Asn1Project* project, bool generated) {
    if (project != nullptr)
        project->setProperty(kOutputGeneratedProperty, generated);
}

bool MainWindow::lastCompileGeneratedOutput(Asn1Project* project) const {
    return project != nullptr && project->property(kOutputGeneratedProperty).toBool();
}

void MainWindow::postSampleCodeSummary(Asn1Project* project) {
    QStringList warnings;
    const QString summary = project->sampleCodeSummary(&warnings);
    for (const QString& warning : warnings)
        postWarning(warning, project);
    if (project->generatedFiles().isEmpty())
        postWarning(tr("Failed to generate sample code for %1.").arg(summary), project);
    else if (project->hasSampleCodeFiles())
        postInfo(tr("Sample code generation summary: The generated files include sample code for %1.").arg(summary),
                 project);
    else
        postError(tr("The generated files do not include sample code."), project);
}

// ---------------------------------------------------------------------------------------------
// The question before generated files are overwritten

bool MainWindow::confirmOverwriteGeneratedFiles(Asn1Project* project, bool genSampleCode) {
    if (project == nullptr || project->generatedFiles().isEmpty())
        return true;
    MainWindow* window = instance();
    ApplicationSettings* store = window != nullptr ? window->settings() : nullptr;
    if (store != nullptr && store->noWarnIfSampleExist())
        return true;
    const QString existingFormat = tr("Generated sample code files%1%2 already exist.");
    QString text;
    const bool recordDiffers = project->isSampleCodeGenerated() != genSampleCode;
    if (recordDiffers && genSampleCode) {
        text = tr("Generated files without sample code already exist.");
    } else if (recordDiffers && project->hasSampleCodeFiles()) {
        const QString summary = project->sampleCodeSummary(nullptr);
        text = existingFormat.arg(summary.isEmpty() ? QString() : tr(" for "), summary);
    } else if (!recordDiffers && genSampleCode && project->hasSampleCodeFiles() &&
               project->sampleCodeSettingsChanged()) {
        const QString summary = project->sampleCodeLastDescription();
        text = existingFormat.arg(summary.isEmpty() ? QString() : tr(" for "), summary);
    } else {
        return true;
    }
    QMessageBox box(QMessageBox::Question, displayName(), text, QMessageBox::Yes | QMessageBox::Cancel, window);
    box.setInformativeText(tr("Do you want to overwrite the existing files?"));
    auto* dontAsk = new QCheckBox(tr("Do not ask again"), &box);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addWidget(dontAsk, grid->rowCount(), 1, 1, grid->columnCount() - 1);
    QAbstractButton* pressed = PromptService::execBox(box);
    const bool cancelled = pressed == nullptr || box.standardButton(pressed) == QMessageBox::Cancel;
    if (store != nullptr)
        store->setNoWarnIfSampleExist(dontAsk->isChecked());
    if (cancelled) {
        ::postError(tr("Sample code generation was canceled by the user."));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sample and test program classes of the generated files

QStringList MainWindow::javaSampleClasses(Asn1Project* project) {
    QStringList classes;
    for (TreeItem* package : childrenOf(generatedFolderOf(instance() != nullptr ? instance()->projectTreeModel_ : nullptr, project))) {
        if (!isDirectory(package))
            continue;
        const QString p = package->text(0);
        for (TreeItem* item : childrenOf(package)) {
            const QString q = item->text(0);
            if (q == QLatin1String("samples") && isDirectory(item)) {
                for (TreeItem* sub : childrenOf(item)) {
                    if (!isDirectory(sub))
                        continue;
                    for (TreeItem* file : childrenOf(sub)) {
                        QString name = file->text(0);
                        name.chop(5);
                        classes << p + QStringLiteral(".samples.") + sub->text(0) + QLatin1Char('.') + name;
                    }
                }
            } else if (q == QLatin1String("Test.java")) {
                classes.prepend(p + QStringLiteral(".Test"));
            }
        }
    }
    return classes;
}

QStringList MainWindow::csharpSampleClasses(Asn1Project* project) {
    QStringList classes;
    if (project == nullptr)
        return classes;
    // A name the wizard could not use as a start-up object is left out.
    auto putFirst = [&classes](const QString& name) {
        if (isDottedIdentifier(name))
            classes.prepend(name);
    };
    const bool lookForTest = project->findSetting(QStringLiteral("csTestCheckBox")) != nullptr &&
                             project->isSampleCodeGenerated();
    for (TreeItem* folder : childrenOf(generatedFolderOf(instance() != nullptr ? instance()->projectTreeModel_ : nullptr, project))) {
        if (!isDirectory(folder))
            continue;
        const QString p = folder->text(0);
        for (TreeItem* item : childrenOf(folder)) {
            const QString q = item->text(0);
            const bool samples = q.endsWith(QLatin1String(".Samples"));
            if (!isDirectory(item)) {
                if (!lookForTest || q != p + QStringLiteral(".cs"))
                    continue;
                auto* generated = dynamic_cast<GeneratedFileTreeItem*>(item);
                if (generated == nullptr || generated->document() == nullptr)
                    continue;
                const QString space = namespaceOfFile(generated->document()->filePath().filePath());
                if (!space.isEmpty())
                    putFirst(space + QStringLiteral(".TestApp"));
            } else if (!samples) {
                if (!lookForTest)
                    continue;
                for (TreeItem* file : childrenOf(item))
                    if (file->text(0) == QLatin1String("TestApp.cs"))
                        putFirst(q + QStringLiteral(".TestApp"));
            } else {
                for (TreeItem* sub : childrenOf(item)) {
                    if (!isDirectory(sub))
                        continue;
                    for (TreeItem* file : childrenOf(sub)) {
                        QString name = file->text(0);
                        name.chop(3);
                        const QString full = q + QLatin1Char('.') + sub->text(0) + QLatin1Char('.') + name;
                        if (isDottedIdentifier(full))
                            classes << full;
                    }
                }
            }
        }
    }
    return classes;
}

// ---------------------------------------------------------------------------------------------
// Project export

void MainWindow::exportProject(bool sampleCode, bool generated) {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        showLinkMessageBox(QMessageBox::Warning, tr("Project Export"), tr("Select a project to export."));
        return;
    }
    const bool sampleStateMatches = sampleCode == project->isSampleCodeGenerated();
    const int type = project->productType();
    const bool recentCsharp = type == ProductCsharp && csharpNewerThan3101();
    const bool outputGenerated = lastCompileGeneratedOutput(project);
    if (!generated) {
        bool compile = true;
        if (!sampleCode && type != ProductJava && !recentCsharp) {
            compile = !sampleStateMatches;
        } else {
            const bool needsSave =
                project->isModified() || (!project->openedDocuments().isEmpty() && encodingsToOpen_.isEmpty());
            const bool saved = !needsSave || project->isExportOnlyChange();
            compile = !(sampleStateMatches && outputGenerated && !project->isRecompileNeeded(sampleCode) && saved &&
                        project->isCompiled());
        }
        if (compile) {
            const bool compiled = compileProject(project, true, sampleCode);
            bool proceed = compiled && (!sampleCode || project->hasSampleCodeFiles());
            Setting* setting12 = project->findSettingById(12);
            if (setting12 != nullptr && setting12->isPresent() && lastCompileGeneratedOutput(project))
                proceed = true;
            if (!proceed) {
                const QString reason = sampleCode ? tr("This project cannot be exported because sample code "
                                                       "generation failed. ")
                                                  : tr("This project is uncompilable and cannot be exported. ");
                PromptService::information(this, windowTitle(),
                                           reason + tr("Fix the errors shown in the Diagnostic window and try again."));
                return;
            }
        }
    }
    runExportWizard(sampleCode);
}

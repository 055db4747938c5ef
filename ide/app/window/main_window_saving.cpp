// Saving in the main window: Save, Save As and Close of the File menu, the save-changes question
// before modified documents or projects close, saving one document in place, saving it under a
// new name, and the check that an encoding file has a PDU type.
#include <filesystem>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>

#include "ide/app/exception.h"
#include "ide/app/override_cursor.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/file_system_watcher.h"
#include "ide/app/window/main_window.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/toolchains/product_table.h"

namespace {
bool isTemporary(const Document* doc) { return doc != nullptr && doc->hasRelativePath(); }

// Two paths name the same existing file (its identity, not its spelling).
bool sameFile(const QString& a, const QString& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(QFile::encodeName(a).toStdString(),
                                                  QFile::encodeName(b).toStdString(), error);
    return !error && same;
}

// Copies the source's bytes to a temporary file in the target's folder, renamed over the target
// once complete: a failed copy leaves the old target as it was.
bool copyOver(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

bool canOpenReadWrite(const QString& path) {
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    file.close();
    return ok;
}

// Text documents that a text editor writes as its plain text.
bool isTextDocument(const Document* doc) { return doc != nullptr && (doc->contentFlags() & Document::TextContent); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// The save-changes question

QString MainWindow::askWithButtons(const QString& title, const QString& text, const QStringList& added) {
    // A warning with Cancel and the added buttons (accept role), a fixed-size dialog.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Cancel, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QList<QAbstractButton*> buttons;
    for (const QString& label : added)
        buttons << box.addButton(label, QMessageBox::AcceptRole);
    QAbstractButton* pressed = PromptService::execBox(box);
    const int at = buttons.indexOf(pressed);
    return at >= 0 ? added.at(at) : QString();
}

int MainWindow::showSaveChangesMessageBox(const QList<Document*>& documents, const QList<Asn1Project*>& projects,
                                          bool closeEditors, bool forced) {
    Q_UNUSED(forced);  // the window's forced-close flag decides
    const bool openedOnly = encodingsToOpen_.isEmpty();
    QString items;
    for (Document* doc : documents)
        items += QStringLiteral("  ") + doc->fileName().toHtmlEscaped() + QStringLiteral("<br>");
    for (Asn1Project* project : projects) {
        if (project->isModified() || !QFileInfo::exists(project->projectFilePath()) ||
            (openedOnly && !project->openedDocuments().isEmpty()))
            items += QStringLiteral("  ") + project->projectName().toHtmlEscaped() + QStringLiteral("<br>");
    }
    if (items.isEmpty())
        return QMessageBox::Yes;

    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (!forcedClose_)
        buttons |= QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = PromptService::question(
        this, displayName(), tr("Save changes to the following items?") + QStringLiteral("<hr>") + items, buttons,
        QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return QMessageBox::Cancel;

    savePrompt_ = false;
    for (Document* doc : documents) {
        DocumentView* view = editors_.value(doc, nullptr);
        if (view == nullptr)
            continue;
        if (answer == QMessageBox::Yes && saveDocument(doc) == QMessageBox::Cancel) {
            savePrompt_ = true;
            return QMessageBox::Cancel;
        }
        if (closeEditors)
            closeEditor(editors_.value(doc, view));
    }
    savePrompt_ = true;
    if (answer == QMessageBox::No)
        return QMessageBox::No;

    for (Asn1Project* project : projects) {
        // A project listed because its file is missing is written too: Yes asked to save it.
        if (!project->isModified() && QFileInfo::exists(project->projectFilePath()) &&
            !(openedOnly && !project->openedDocuments().isEmpty()))
            continue;
        QString error;
        if (project->save(project->projectFilePath(), error)) {
            postInfo(tr("The '%1' project file has been saved successfully.").arg(project->projectFilePath()));
            continue;
        }
        const QString text = tr("The '%1' project file has not been saved.\n%2").arg(project->projectFilePath(), error);
        postWarning(text);
        if (!forcedClose_) {
            PromptService::warning(this, windowTitle(), text);
            return QMessageBox::Cancel;
        }
    }
    return QMessageBox::Yes;
}

// ---------------------------------------------------------------------------------------------
// Saving one document

int MainWindow::saveDocument(Document* doc) {
    if (doc == nullptr)
        return QMessageBox::Ok;
    DocumentView* view = editors_.value(doc, nullptr);
    if (view == nullptr)
        return QMessageBox::Ok;
    if (isTemporary(doc))
        return saveDocumentAs(doc) != nullptr ? QMessageBox::Ok : QMessageBox::Cancel;
    if (!view->isModified())
        return QMessageBox::Ok;

    auto* asn1 = qobject_cast<Asn1File*>(doc);
    if (asn1 != nullptr && asn1->isAsn1Std()) {
        const QString answer = askWithButtons(
            tr("Cannot Overwrite a File in the ASN.1 Repository"),
            tr("The %1 file belongs to the ASN.1 Standards Repository and cannot be overwritten. Press the "
               "'Save As...' button to save the modified file in another location.")
                .arg(doc->fileName()),
            {tr("Save As...")});
        if (answer == tr("Save As..."))
            return saveDocumentAs(doc) != nullptr ? QMessageBox::Ok : QMessageBox::Cancel;
        return QMessageBox::Cancel;
    }

    const QString path = doc->filePath().filePath();
    WatchSuspension suspension(fileWatcher_, path);

    if (QFileInfo(path).isFile() && !canOpenReadWrite(path)) {
        const QString answer = askWithButtons(
            tr("Cannot Save Read-Only File"),
            tr("The %1 file cannot be saved because it is write-protected.\n\nYou can either choose a different "
               "file name or the application can attempt to remove the write-protection and overwrite the file "
               "in its current location.")
                .arg(doc->fileName()),
            {tr("Save As..."), tr("Overwrite")});
        if (answer == tr("Save As..."))
            return saveDocumentAs(doc) != nullptr ? QMessageBox::Ok : QMessageBox::Cancel;
        if (answer != tr("Overwrite"))
            return QMessageBox::Cancel;
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }

    QString error;
    if (!confirmSaveAsValueNotation(doc, &error, view))
        return forcedClose_ ? QMessageBox::Ok : QMessageBox::Cancel;

    error.clear();
    bool saved = false;
    try {
        saved = view->save(error);
    } catch (const Exception& failure) {
        // A value editor throws its failures, with the encoding file's reason in the error text.
        auto* valueView = qobject_cast<ValueEditor*>(view);
        const QString reason = error.isEmpty() ? failure.message() : failure.message() + QStringLiteral("\n") + error;
        if (valueView != nullptr && valueView->saveDeclined()) {
            // The user has just said No to keeping the violations: the file and the editor stay
            // as they were, and only the pane records it.
            postError(tr("The '%1' file has not been saved.\n%2").arg(path, error));
            return forcedClose_ ? QMessageBox::Ok : QMessageBox::Cancel;
        }
        error = reason;
    }
    if (!saved) {
        postError(error.isEmpty() ? tr("The '%1' file has not been saved.").arg(doc->fileName())
                                  : tr("Failed to save the file '%1'.\n%2").arg(doc->fileName(), error));
        if (forcedClose_)
            return QMessageBox::Ok;
        showDetailedWarning(tr("The '%1' file has not been saved.").arg(path), error);
        return QMessageBox::Cancel;
    }
    if (!error.isEmpty())
        postWarning(tr("This message is not valid.\n%1").arg(error));
    QString line = tr("The '%1' file has been saved%2.")
                       .arg(doc->fileName(), error.isEmpty() ? tr(" successfully") : QString());
    // A value editor writes its file by encoding its values again: the line tells what that
    // encode did. Text and hex views write their bytes as they stand, so no encode is summed up.
    if (auto* encoding = qobject_cast<EncodingFile*>(doc))
        if (qobject_cast<ValueEditor*>(view) != nullptr)
            line += QStringLiteral("  ") + encoding->summary(encoding->saveOptions());
    postInfo(line);
    centralTabWidget()->updateTab(view);
    return QMessageBox::Ok;
}

bool MainWindow::confirmSaveAsValueNotation(Document* doc, QString* error, DocumentView* view) {
    Q_UNUSED(error);
    auto* file = qobject_cast<EncodingFile*>(doc);
    auto* editor = qobject_cast<ValueEditor*>(view);
    // A value the viewer shows no bytes for could not be encoded: kept only as value notation,
    // it would never encode later either.
    if (file == nullptr || editor == nullptr || file->rule() != RuleValueNotation ||
        !editor->encodingViewer()->bytes().isEmpty())
        return true;
    return PromptService::question(this, tr("Save As..."),
                                   tr("The value for '%1' in the Value Editor cannot be encoded. If you choose to "
                                      "save it in ASN.1 value notation, you won't be able to encode later.\n\n"
                                      "Do you want to save it anyway?")
                                       .arg(doc->filePath().filePath()),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
}

bool MainWindow::ensurePduType(EncodingFile* file) {
    if (file == nullptr || !file->pduName().isEmpty())
        return true;
    Asn1Project* project = file->project();
    if (project == nullptr || project->runtimeSession().pduNames().size() < 2)
        return true;
    const int rule = file->rule();
    if (rule == RuleXer || rule == RuleCxer || rule == RuleExer)
        return true;
    if ((rule == RuleBer || rule == RuleDer || rule == RuleCer) && project->canIdentifyPdu())
        return true;
    OverrideCursor cursor(Qt::ArrowCursor, tr("Enter missing PDU type"));
    if (!showDocumentProperties(file, 0)) {
        ++failedEncodingFiles_;
        return false;
    }
    return true;
}

bool MainWindow::showDocumentProperties(Document* doc, int page) {
    if (doc == nullptr)
        return false;
    const QStringList pduTypes =
        doc->project() != nullptr ? doc->project()->runtimeSession().pduNames() : QStringList();
    const bool accepted = DocumentDialogs::instance()->properties(this, doc, page, pduTypes);
    refreshTabGroupFocus();
    return accepted;
}

// ---------------------------------------------------------------------------------------------
// Save As

Document* MainWindow::saveDocumentAs(Document* doc) {
    if (doc == nullptr)
        return nullptr;
    DocumentChoice choice;
    const QStringList pduTypes =
        doc->project() != nullptr ? doc->project()->runtimeSession().pduNames() : QStringList();
    const bool accepted = DocumentDialogs::instance()->saveAs(this, doc, pduTypes, &choice);
    refreshTabGroupFocus();
    if (!accepted || choice.filePaths.isEmpty())
        return nullptr;
    const QString newPath = QDir::cleanPath(QFileInfo(choice.filePaths.first()).absoluteFilePath());
    Asn1Project* project = doc->project();

    DocumentView* sourceView = findEditor(doc->filePath().filePath());
    if (sourceView != nullptr && sourceView->document() != nullptr && sourceView->document()->project() != project)
        sourceView = nullptr;
    auto* textView = qobject_cast<TextEditor*>(sourceView);
    auto* hexView = qobject_cast<HexEditor*>(sourceView);
    auto* valueView = qobject_cast<ValueEditor*>(sourceView);

    // The file itself: saved in place (a copy onto itself would first remove it).
    if (!isTemporary(doc) && sameFile(doc->filePath().filePath(), newPath)) {
        if (sourceView != nullptr && sourceView->isModified()) {
            WatchSuspension suspension(fileWatcher_, doc->filePath().filePath());
            QString error;
            bool saved = false;
            try {
                saved = sourceView->save(error);
            } catch (const Exception& failure) {
                error = error.isEmpty() ? failure.message() : failure.message() + QStringLiteral("\n") + error;
            }
            if (!saved) {
                const QString text = tr("The '%1' file has not been saved.").arg(newPath);
                postError(text + QStringLiteral("\n") + error);
                if (auto* editor = qobject_cast<ValueEditor*>(sourceView); editor == nullptr || !editor->saveDeclined())
                    showDetailedWarning(text, error);
                return nullptr;
            }
            centralTabWidget()->updateTab(sourceView);
        }
        postInfo(tr("The '%1' file has been saved%2. %3").arg(doc->fileName(), tr(" successfully"), QString()).trimmed());
        updateActionsAvailability();
        return doc;
    }

    Document* created = nullptr;
    switch (choice.kind) {
    case 0:
        created = new Asn1File(project, newPath, 0);
        break;
    case 1: {
        // The content flags tell the editors what the file holds: XML, value notation or CSV.
        int flags = choice.contentFlags;
        if (isXmlEncodingRule(choice.rule))
            flags |= 0x08;
        if (choice.rule == RuleValueNotation)
            flags |= 0x04;
        if (choice.rule == RuleCsv)
            flags |= 0x20;
        created = new EncodingFile(project, newPath, flags, choice.rule, choice.pduName, QByteArray(), choice.options,
                                   choice.saveOptions);
        break;
    }
    case 2:
    case 3:
        created = new UserFile(project, newPath);
        break;
    default:
        break;
    }

    try {
        if (created == nullptr)
            throw Exception(tr("Internal error"));
        auto* sourceEncoding = qobject_cast<EncodingFile*>(doc);
        auto* newEncoding = qobject_cast<EncodingFile*>(created);
        // A text editor shows text (ASN.1, XML, CSV), a hex editor bytes: a new document of the
        // other kind stays out of the editor.
        const bool textual = (created->contentFlags() & (0x04 | 0x08 | 0x20)) != 0;
        const bool kindMismatch =
            newEncoding != nullptr && ((textView != nullptr && !textual) || (hexView != nullptr && textual));
        bool conversion = doc->role() != created->role() || (sourceEncoding != nullptr) != (newEncoding != nullptr);
        if (sourceEncoding != nullptr && newEncoding != nullptr)
            conversion = conversion || sourceEncoding->rule() != newEncoding->rule() ||
                         !(sourceEncoding->saveOptions() == newEncoding->saveOptions()) ||
                         sourceEncoding->encodingFileOptions().numberOfRecordToDecode != 0;
        // An editor's data under a binary rule change form between hexadecimal text and bytes.
        const bool formChange = sourceEncoding != nullptr && newEncoding != nullptr &&
                                isBinaryEncodingRule(newEncoding->rule()) &&
                                (doc->contentFlags() & Document::TextContent) !=
                                    (created->contentFlags() & Document::TextContent);

        bool savedThroughView = false;
        bool valuesFromView = false;
        bool unconverted = false;
        bool converted = false;
        bool openInValueEditor = false;
        QString savedSummary;
        if (valueView != nullptr) {
            // The value editor encodes its values, edits included, into the new file.
            if (newEncoding != nullptr && newEncoding->rule() == RuleValueNotation &&
                !confirmSaveAsValueNotation(created, nullptr, valueView)) {
                delete created;
                return nullptr;
            }
            WatchSuspension suspension(fileWatcher_, newPath);
            valueView->setDocument(created);
            QString error;
            bool saved = false;
            try {
                saved = valueView->save(error);
            } catch (const Exception& failure) {
                valueView->setDocument(doc);
                if (valueView->saveDeclined()) {
                    // The user has just declined to keep the violations: nothing was written.
                    postError(tr("The '%1' file has not been saved.\n%2").arg(newPath, error));
                    delete created;
                    return nullptr;
                }
                throw Exception(error.isEmpty() ? failure.message() : failure.message() + QStringLiteral("\n") + error);
            }
            if (!saved) {
                valueView->setDocument(doc);
                throw Exception(error);
            }
            savedThroughView = true;
            // Under another rule the new file must decode again before the editor shows it.
            if (sourceEncoding != nullptr && newEncoding != nullptr && sourceEncoding->rule() != newEncoding->rule()) {
                QList<Asn1Encoding*> values;
                QByteArray rest;
                bool decodable = false;
                {
                    NoConstrainGuard guard(project);
                    if (valueView->constraintSaveState() == 0)
                        guard.enable();
                    decodable = newEncoding->checkValues(values, rest);
                }
                EncodingFile::releaseMessages(values);
                if (!decodable) {
                    valueView->setDocument(doc);
                    PromptService::information(
                        this, tr("Save As..."),
                        tr("The new document '%1' cannot be opened in the Value editor because it is not decodable.")
                            .arg(created->fileName()));
                } else {
                    converted = true;
                }
            }
            if (newEncoding != nullptr && valueView->document() == created)
                savedSummary = newEncoding->summary(newEncoding->saveOptions());
        } else if (textView != nullptr && isTextDocument(created) && newEncoding == nullptr && sourceEncoding == nullptr) {
            // The editor writes its text, edits included, to the new file.
            WatchSuspension suspension(fileWatcher_, newPath);
            sourceView->setDocument(created);
            QString error;
            if (!sourceView->save(error)) {
                sourceView->setDocument(doc);
                throw Exception(error);
            }
            savedThroughView = true;
        } else if (sourceEncoding == nullptr ||
                   (!conversion && !formChange && (sourceView == nullptr || !sourceView->isModified()) &&
                    doc->contentFlags() == created->contentFlags())) {
            WatchSuspension suspension(fileWatcher_, newPath);
            if (isTemporary(doc)) {
                created->setContents(doc->contents());
                if (!created->save())
                    throw Exception(created->lastError());
            } else if (!copyOver(doc->filePath().filePath(), newPath) || !QFileInfo(newPath).isFile()) {
                throw Exception(tr("Failed to copy to the file '%1'.").arg(newPath));
            }
        } else {
            // The data of an open text or hex editor, edits included; else the file itself.
            QByteArray viewData;
            if (textView != nullptr)
                viewData = textView->textEdit()->toPlainText().toLocal8Bit();
            else if (hexView != nullptr)
                viewData = hexView->bytes();
            valuesFromView = textView != nullptr || hexView != nullptr;
            WatchSuspension suspension(fileWatcher_, newPath);
            if (newEncoding == nullptr) {
                // Another kind of file takes the data as they stand.
                created->setContents(valuesFromView ? viewData : sourceEncoding->contents());
                if (!valuesFromView && !isTemporary(doc)) {
                    if (!copyOver(doc->filePath().filePath(), newPath) || !QFileInfo(newPath).isFile())
                        throw Exception(tr("Failed to copy to the file '%1'.").arg(newPath));
                } else if (!created->save()) {
                    throw Exception(tr("Failed to save the file '%1'.\n%2").arg(created->fileName(), created->lastError()));
                }
            } else {
                if (!convertEncodingFile(sourceEncoding, newEncoding, valuesFromView ? &viewData : nullptr,
                                         conversion || formChange, &savedSummary, &unconverted)) {
                    delete created;
                    return nullptr;
                }
                converted = conversion || formChange;
                if (unconverted)
                    savedSummary.clear();
            }
        }

        if (kindMismatch) {
            // The editor goes on with the source; the new file can be opened in a value editor.
            if (savePrompt_ && valuesFromView) {
                const QMessageBox::StandardButton answer = PromptService::question(
                    this, tr("Save As..."),
                    tr("The new document '%1' cannot be opened in the %3. Press 'Yes' to open '%1' in the Value "
                       "editor, 'No' to continue editing '%2' in the %3.")
                        .arg(created->fileName(), doc->fileName(),
                             textView != nullptr ? tr("Text editor") : tr("Hex editor")),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                openInValueEditor = answer == QMessageBox::Yes;
            }
        } else if (sourceView != nullptr) {
            if (!savedThroughView && findEditor(newPath) == nullptr)
                sourceView->setDocument(created);
            if (sourceView->document() == created) {
                editors_.remove(doc);
                editors_.insert(created, sourceView);
                fileWatcher_->unwatch(doc->filePath().filePath());
                fileWatcher_->watch(newPath);
                centralTabWidget()->updateTab(sourceView);
                if (converted) {
                    // The editor shows the file it now edits: its rule, bytes and positions.
                    try {
                        sourceView->reload();
                    } catch (const Exception& failure) {
                        postError(failure.message(), project);
                    }
                } else {
                    sourceView->markSaved();
                }
            }
        }
        if (project != nullptr) {
            // A document not saved before that belongs to the project gives its place to the
            // file it became; one that was only opened leaves the opened documents.
            const bool member = isTemporary(doc) && (project->asn1Files().contains(doc) ||
                                                     project->encodingFiles().contains(doc) ||
                                                     project->userFiles().contains(doc));
            project->removeProjectItem(doc, false);
            if (member)
                project->removeProjectItem(doc, true);
            if (member || qobject_cast<UserFile*>(created) != nullptr || choice.addToProject)
                project->addProjectItem(created, true, false);
        }
        // A new document outside the project's lists (shown by the view or by none) stays with
        // the project object, which deletes it in the end.
        if (project != nullptr && !project->asn1Files().contains(created) && !project->encodingFiles().contains(created) &&
            !project->generatedFiles().contains(created) && !project->userFiles().contains(created))
            created->setParent(project);
        // A source that was only opened, not saved before and now shown by no view goes, once
        // the callers that still hold it are done.
        if (isTemporary(doc) && sourceView != nullptr && editors_.key(sourceView, nullptr) != doc &&
            (project == nullptr || !project->removedDocuments().contains(doc)))
            doc->deleteLater();
        postInfo(tr("The '%1' file has been saved%2. %3")
                     .arg(created->fileName(), unconverted ? QString() : tr(" successfully"), savedSummary)
                     .trimmed());
        if (openInValueEditor)
            openDocument(created, DocumentView::ValueKind, -1);
        updateActionsAvailability();
        return created;
    } catch (const Exception& failure) {
        const QString text = tr("The '%1' file has not been saved.").arg(newPath);
        postError(text + QStringLiteral("\n") + failure.message());
        if (!forcedClose_)
            showDetailedWarning(text, failure.message());
        if (sourceView != nullptr && sourceView->document() == created)
            sourceView->setDocument(doc);
        delete created;
        return nullptr;
    }
}

bool MainWindow::convertEncodingFile(EncodingFile* source, EncodingFile* target, const QByteArray* viewData,
                                     bool reencode, QString* summary, bool* unconverted) {
    Asn1Project* project = source->project();
    // An editor's data that need no conversion go out as they stand (once they are known to
    // read, or the user chose to keep them).
    const auto writeAsTheyStand = [&]() {
        target->setContents(*viewData);
        if (!target->save())
            throw Exception(tr("Failed to save the file '%1'.\n%2").arg(target->fileName(), target->lastError()));
    };
    if (project == nullptr || (!project->isCompiled() && !compileProject(project, false, false))) {
        if (reencode || viewData == nullptr)
            throw Exception(tr("The project is not compiled."));
        writeAsTheyStand();
        return true;
    }
    if (source->pduName().isEmpty() && !target->pduName().isEmpty())
        source->setPduName(target->pduName());
    if (!ensurePduType(source))
        return false;
    // Bit 0x800 of the run-time flags (id 10): values that break their constraints pass anyway.
    const bool constraintsChecked = (project->settingFlags(10) & 0x800) == 0;
    const auto decode = [&](QList<Asn1Encoding*>& values, QByteArray& rest) {
        return viewData != nullptr ? source->decode(*viewData, values, rest) : source->checkValues(values, rest);
    };
    // Value notation kept as value notation is asked about in its own words.
    const bool notationToNotation =
        viewData != nullptr && source->rule() == RuleValueNotation && target->rule() == RuleValueNotation;
    const auto keepNotationAnyway = [&]() {
        return PromptService::question(this, tr("Save As..."),
                                       tr("This ASN.1 value notation violates the current constraints. Do you want "
                                          "to save it anyway?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    QList<Asn1Encoding*> values;
    QByteArray rest;
    bool relaxed = false;
    if (!decode(values, rest)) {
        EncodingFile::releaseMessages(values);
        const QString reason = source->lastError();
        if (constraintsChecked && source->lastCode() == 17) {
            NoConstrainGuard guard(project);
            guard.enable();
            const bool built = decode(values, rest);
            const bool keep = built && (notationToNotation ? keepNotationAnyway()
                                                           : confirmSaveWithConstraintViolations(reason, tr("Save As...")));
            if (built && !keep) {
                EncodingFile::releaseMessages(values);
                if (viewData != nullptr)
                    return false;
                throw Exception(
                    tr("Failed to decode ASN.1 values from the file '%1'.\n%2").arg(source->fileName(), reason));
            }
            relaxed = built;
        }
        if (!relaxed) {
            EncodingFile::releaseMessages(values);
            const QString lastError = source->lastError().isEmpty() ? reason : source->lastError();
            if (viewData == nullptr)
                throw Exception(
                    tr("Failed to decode ASN.1 values from the file '%1'.\n%2").arg(source->fileName(), lastError));
            // Data that do not read can still be kept as they are.
            const QString what = source->rule() == RuleValueNotation
                                     ? tr("parse the ASN.1 value notation")
                                     : tr("decode the %1 encoding").arg(EncodingRules::name(source->rule()));
            const QString as = target->rule() == RuleValueNotation
                                   ? tr("ASN.1 value notation")
                                   : tr("%1 encoding").arg(EncodingRules::name(target->rule()));
            const QString question = reencode ? tr("Do you want to save it as %1 without re-encoding?").arg(as)
                                              : tr("Do you want to save it anyway?");
            if (PromptService::question(this, tr("Save As..."),
                                        tr("Failed to %1 in the editor. ").arg(what) + lastError +
                                            QStringLiteral("\n\n") + question,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return false;
            writeAsTheyStand();
            *unconverted = true;
            return true;
        }
    }
    // Value notation read without complaint can still break constraints that its reader
    // does not check.
    if (!relaxed && notationToNotation && constraintsChecked) {
        bool valid = true;
        for (Asn1Encoding* record : values)
            if (record != nullptr && record->rootNode() != nullptr && !record->rootNode()->isValid())
                valid = false;
        if (!valid && !keepNotationAnyway()) {
            EncodingFile::releaseMessages(values);
            return false;
        }
        relaxed = !valid;
    }
    if (target->pduName().isEmpty() && !values.isEmpty() && values.first()->rootNode() != nullptr &&
        values.first()->rootNode()->type() != nullptr)
        target->setPduName(values.first()->rootNode()->type()->name());
    if (viewData != nullptr && !reencode) {
        EncodingFile::releaseMessages(values);
        writeAsTheyStand();
        return true;
    }
    if (source->encodingFileOptions().numberOfRecordToDecode == uint32_t(values.size()))
        rest.clear();
    if (viewData == nullptr) {
        const QString decoded = source->summary(source->encodingFileOptions());
        if (!decoded.isEmpty())
            postInfo(tr("The '%1' file was decoded successfully. %2").arg(source->fileName(), decoded), project);
    }
    bool written = false;
    QString reason;
    {
        NoConstrainGuard guard(project);
        if (relaxed)
            guard.enable();
        written = target->reencode(values, rest, true);
    }
    // With constraint checking off a failure is no violation: it ends the command as a failure
    // (nothing was written).
    if (!written && constraintsChecked) {
        // Nothing is written before the user agrees to keep the violations.
        const QString violation = target->lastError();
        NoConstrainGuard guard(project);
        guard.enable();
        if (target->encodeValues(values, rest, true)) {
            if (confirmSaveWithConstraintViolations(violation, tr("Save As...")))
                written = target->reencode(values, rest, true);
            else
                reason = violation;
        }
    }
    EncodingFile::releaseMessages(values);
    if (!written)
        throw Exception(tr("Failed to encode ASN.1 values to the file '%1'.\n%2")
                            .arg(target->fileName(), target->lastError().isEmpty() ? reason : target->lastError()));
    if (summary != nullptr)
        *summary = target->summary(target->saveOptions());
    return true;
}

// ---------------------------------------------------------------------------------------------
// The File menu

void MainWindow::on_File_Save() {
    if (focusWidget() == projectPane_ && projectPane_ != nullptr) {
        for (Asn1Project* project : projectPane_->selectedProjects()) {
            const DocumentList opened = project->openedDocuments();
            for (Document* doc : opened)
                saveDocument(doc);
            QString error;
            const QString path = project->projectFilePath();
            if (!QFileInfo::exists(path) || canOpenReadWrite(path)) {
                project->save(path, error);
            } else {
                const QString answer = askWithButtons(
                    tr("Cannot Save Read-Only File"),
                    tr("The '%1' file cannot be saved because it is write-protected.\n\nYou can choose 'Save As...' "
                       "to save the file in a different location.")
                        .arg(QFileInfo(path).fileName()),
                    {tr("Save As...")});
                if (answer == tr("Save As..."))
                    on_File_SaveAs();
            }
            if (!project->isModified() && !(encodingsToOpen_.isEmpty() && !project->openedDocuments().isEmpty())) {
                postInfo(tr("The '%1' project file has been saved successfully.").arg(project->projectFilePath()));
            } else {
                QString text = tr("The '%1' project file has not been saved.").arg(project->projectFilePath());
                if (!error.isEmpty()) {
                    text += QStringLiteral("\n") + error;
                    PromptService::warning(this, windowTitle(), text);
                }
                postWarning(text);
            }
        }
        for (Document* doc : projectPane_->selectedDocuments())
            saveDocument(doc);
    } else {
        saveDocument(currentDocument());
    }
    updateActionsAvailability();
}

void MainWindow::on_File_SaveAs() {
    if (projectPane_ == nullptr || focusWidget() != projectPane_) {
        QWidget* focus = focusWidget();
        if (pduPane_ != nullptr && focus == pduPane_) {
            savePduPaneSelectionAs();
            return;
        }
        if (diagnosticStack_ != nullptr && focus != nullptr && focus == diagnosticStack_->currentWidget()) {
            if (auto* view = qobject_cast<DiagnosticView*>(focus))
                view->saveText();
            return;
        }
        if (traceStack_ != nullptr && focus != nullptr && focus == traceStack_->currentWidget()) {
            if (auto* view = qobject_cast<TraceView*>(focus))
                view->saveText();
            return;
        }
        if (Document* doc = currentDocument())
            saveDocumentAs(doc);
        updateActionsAvailability();
        return;
    }

    const QList<Document*> selectedDocs = projectPane_->selectedDocuments();
    Document* remembered = selectedDocs.isEmpty() ? nullptr : selectedDocs.first();
    const QList<Asn1Project*> selectedProjects = projectPane_->selectedProjects();
    if (!selectedProjects.isEmpty()) {
        Asn1Project* project = selectedProjects.first();
        const QString suffix = QStringLiteral(".qlproj");
        QStringList entries;
        QList<int> types;
        types << project->productType();
        for (int type = 0; type <= 4; ++type)
            if (type != project->productType())
                types << type;
        for (int type : types)
            entries << tr("%1 projects (*%2)").arg(QString::fromLatin1(projectKindName(ProductType(type))), suffix);
        QString path;
        QString selectedFilter;
        for (;;) {
            selectedFilter.clear();
            path = getSaveFileName(this, tr("Save Project..."), entries.join(QStringLiteral(";;")),
                                   project->projectName() + suffix, &selectedFilter);
            if (path.isEmpty())
                return;
            const QString chosen = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            bool taken = false;
            for (Asn1Project* other : openProjects_)
                if (other != project && other->projectFilePath() == chosen)
                    taken = true;
            if (!taken)
                break;
            PromptService::warning(this, tr("Project Save as"),
                                   tr("The project \"%1\" is currently open. Close it before saving another "
                                      "project to the same file.")
                                       .arg(chosen));
        }
        const int chosenEntry = entries.indexOf(selectedFilter);
        const int newType = chosenEntry >= 0 ? types.at(chosenEntry) : project->productType();
        if (newType != project->productType()) {
            for (Document* generated : project->generatedFiles())
                closeEditor(editors_.value(generated, nullptr));
            if (newType == 0)
                for (Document* user : project->userFiles())
                    closeEditor(editors_.value(user, nullptr));
            project->setProductType(static_cast<ProductType>(newType), *projectSettingsDialog());
        }
        QString error;
        if (!project->save(path, error))
            postWarning(tr("The '%1' project file has not been saved.\n%2").arg(path, error));
        if (ProjectTreeItem* item = projectTreeModel_->findProjectItem(project)) {
            const QModelIndex index = projectTreeModel_->indexOf(item, 0);
            Q_EMIT projectTreeModel_->dataChanged(index, index);
        }
        updateActionsAvailability();
    }
    if (remembered != nullptr)
        saveDocumentAs(remembered);
}

void MainWindow::on_File_Close() {
    if (QWidget* page = centralTabWidget()->currentWidget())
        onTabAboutToClose(page);
}

// What the add-file and new-encoding dialogs ask of the main window and of the tiers above
// them: the help page of a dialog, the active project, compiling a project, opening a document
// in an editor, the reload of an open value editor, and the plain-text values of the value
// editor's types. The main window installs an
// implementation at start-up; without one the dialogs work on their own and every call that
// needs the window answers "nothing done".
#pragma once

#include <QByteArray>
#include <QString>

class Asn1Project;
class Document;
class EncodingFile;
class QWidget;

class WizardServices {
public:
    virtual ~WizardServices() = default;

    virtual void showWidgetHelpTopic(QWidget* widget) = 0;
    virtual Asn1Project* activeProject() = 0;
    // Compiles the project; true when it is compiled afterwards.
    virtual bool compileProject(Asn1Project* project) = 0;
    // Opens the document in an editor of the kind (1 text, 2 value, 3 hex editor); the view
    // made, null when none opened.
    virtual QWidget* openDocument(Document* document, int editorKind) = 0;
    // Marks the view as modified (emitting its changed(true) when it was not).
    virtual void markViewModified(QWidget* view) = 0;
    // The value editor of the project that shows the path reads its document again when it is
    // next shown; false when no such editor is open.
    virtual bool setValueEditorReloadPending(const QString& path, Asn1Project* project) = 0;
    // The text as a value of the PDU type (a plain-text kind) in value notation.
    virtual QByteArray valueNotationFromText(Asn1Project* project, const QString& pduName, const QString& text) = 0;
    // The kind code of the PDU type; -1 when it is unknown.
    virtual int pduKind(Asn1Project* project, const QString& pduName) = 0;

    static void install(WizardServices* services);
    // The installed services, else ones that do nothing.
    static WizardServices* instance();
};

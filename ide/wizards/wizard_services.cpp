#include "ide/wizards/wizard_services.h"

#include <QObject>

#include "ide/app/main_window_services.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_pane_host.h"

namespace {

// Without a main window: no help, no editors; PDU kinds come from the project's session.
class StandaloneServices : public WizardServices {
public:
    void showWidgetHelpTopic(QWidget*) override {}
    Asn1Project* activeProject() override {
        ProjectPaneHost* host = ProjectPaneHost::instance();
        ProjectPane* pane = host != nullptr ? host->projectPane() : nullptr;
        return pane != nullptr ? pane->activeProject() : nullptr;
    }
    bool compileProject(Asn1Project* project) override { return project != nullptr && project->isCompiled(); }
    QWidget* openDocument(Document*, int) override { return nullptr; }
    void markViewModified(QWidget*) override {}
    bool setValueEditorReloadPending(const QString&, Asn1Project*) override { return false; }
    QByteArray valueNotationFromText(Asn1Project* project, const QString& pduName, const QString& text) override {
        TypeNode* type = project != nullptr ? project->runtimeSession().findType(pduName) : nullptr;
        return type != nullptr ? type->valueNotationFromText(text) : text.toUtf8();
    }
    int pduKind(Asn1Project* project, const QString& pduName) override {
        if (project == nullptr || pduName.isEmpty()) return -1;
        TypeNode* type = project->runtimeSession().findType(pduName);
        return type != nullptr ? type->kind() : -1;
    }
};

WizardServices* installed = nullptr;

}  // namespace

void WizardServices::install(WizardServices* services) { installed = services; }

WizardServices* WizardServices::instance() {
    static StandaloneServices standalone;
    return installed != nullptr ? installed : &standalone;
}

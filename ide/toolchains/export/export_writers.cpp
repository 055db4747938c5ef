// The small files of an export: the compiler command file (the project's whole compiler command
// line), the batch file that runs the tool chain's compiler from a folder with blanks, the
// module-definition file of a DLL and the program stub with an empty main() or DllMain().
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "ide/app/main_window_services.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"

namespace {

// The DllMain() stub.
const char* const kDllMainTemplate[] = {
    "#include <windows.h>",
    "BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)",
    "{",
    "    return TRUE;",
    "}",
};

// The main() stub of a C project: %1 the include lines, %2 the control table.
const char* const kCTemplate[] = {
    "/* compiler-generated header file(s) */",
    "%1",
    "#ifdef DLL_LINKAGE",
    "#define VYRTERM\t\tvyrWterm",
    "#else",
    "#define VYRTERM\t\tvyrterm",
    "#endif /* DLL_LINKAGE */",
    "",
    "int main()",
    "{",
    "    VyrGlobal\tw, *world = &w;\t\t/* structure vyrGlobal */",
    "    int\t\tretcode = 0;\t\t/* return code */",
    "",
    "    /*",
    "     * Call vyrinit() first to initialize the Vyr global structure.",
    "     */",
    "    if ((retcode = vyrinit(world, %2)) != 0)",
    "\treturn retcode;",
    "",
    "    /*",
    "     * Insert your code here.",
    "     */",
    "",
    "    /*",
    "     * Call vyrterm() to free all resources.",
    "     */",
    "    VYRTERM(world);",
    "",
    "    return retcode;",
    "}",
};

// The main() stub of the other tool chains: %1 the include lines, %2 the control class, %3 the
// coding container.
const char* const kCppTemplate[] = {
    "/* compiler-generated header file(s) */",
    "%1",
    "/*",
    " * A class used to report Tessal C++ errors to the application. It is up to",
    " * the application programmer to decide which class to use for this purpose.",
    " * You may choose any different class (such as a descendant of the",
    " * std::exception class). You may also throw integer codes without defining",
    " * any class (however, we expect that most applications will use exception",
    " */",
    "class ASN1Exception {",
    "private:",
    "    int code;",
    "public:",
    "    ASN1Exception(int asn1_code);",
    "    ASN1Exception(const ASN1Exception & that);",
    "    int get_code() const;",
    "};",
    "",
    "ASN1Exception::ASN1Exception(int asn1_code)",
    "{",
    "    code = asn1_code;",
    "}",
    "",
    "ASN1Exception::ASN1Exception(const ASN1Exception & that)",
    "{",
    "    code = that.code;",
    "}",
    "",
    "int ASN1Exception::get_code() const",
    "{",
    "    return code;",
    "}",
    "",
    "/*",
    " * The Tessal C++ error reporting function.",
    " */",
    "void throw_error(int code)",
    "{",
    "    throw ASN1Exception(code);",
    "}",
    "",
    "/*",
    " * FUNCTION\treport_error() is a common interface for error handling.",
    " *",
    " * PARAMETERS",
    " *\tctl\tVyr control object (NULL if the error occurred during",
    " *\t\tinitialization)",
    " *\twhere   the error origin",
    " *\texc     the exception object",
    " *",
    " * RETURNS\tthe value of the return code",
    " */",
    "static int report_error(VyrControl *ctl, const char *where, ASN1Exception &exc)",
    "{",
    "    int code = exc.get_code();",
    "    const char *msg;",
    "",
    "    if (!code)",
    "\t/* success */",
    "\treturn 0;",
    "",
    "    printf(\"\\nAn error happened\\n  Error origin: %s\\n  Error code: %d\\n\",",
    "\t     where, code);",
    "",
    "    if (ctl) {",
    "\tmsg = ctl->getErrorMsg();",
    "\tif (msg && *msg)",
    "\t    printf(\"  Error text: '%s'\\n\", msg);",
    "    }",
    "",
    "    return code;",
    "}",
    "",
    "int main()",
    "{",
    "    int\t\tretcode = 0;\t\t/* return code */",
    "",
    "    /*",
    "     * Handle Tessal C++ runtime errors with C++ exceptions.",
    "     */",
    "    asn1_set_error_handling(throw_error, TRUE); ",
    "",
    "    try {",
    "\t%2 ctl;\t/* Tessal C++ control object */",
    "",
    "\ttry {",
    "\t    %3 pdu;\t/* coding container */",
    "",
    "\t    /*",
    "\t     * Insert your code here.",
    "\t     */",
    "",
    "    \t} catch (ASN1Exception &exc) {",
    "\t    /*",
    "\t     * An error occurred during encoding/decoding.",
    "\t     */",
    "\t    retcode = report_error(&ctl, \"encoding/decoding\", exc);",
    "\t}",
    "    } catch (ASN1Exception &exc) {",
    "\t/*",
    "\t * An error occurred during control object initialization.",
    "\t */",
    "\tretcode = report_error(NULL, \"initialization\", exc);",
    "    } catch (...) {",
    "\t/*",
    "\t * An unexpected exception is caught.",
    "\t */",
    "\tprintf(\"Unexpected exception caught.\\n\");",
    "\tretcode = -1;",
    "    }",
    "    return retcode;",
    "}",
};

template <size_t N>
QString joinLines(const char* const (&lines)[N]) {
    QString text;
    for (const char* line : lines)
        text += QString::fromLatin1(line) + QLatin1Char('\n');
    return text;
}

}  // namespace

static const QString& exportDllMainTemplate() {
    static const QString text = joinLines(kDllMainTemplate);
    return text;
}

bool ProjectExportWizard::exportCommandFile(const QString& path, bool quiet) {
    QFile file(path);
    QString error;
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (opened) {
        const QString folder = QFileInfo(path).absolutePath();
        QString refusal;
        const QString text = project->productType() == ProductNone
                                 ? project->embeddedCompilerOptions(false, true, folder, &refusal)
                                 : project->externalCompilerOptions(true, folder, &refusal);
        if (!refusal.isEmpty()) {
            error = refusal;
        } else {
            const QByteArray bytes = text.toLocal8Bit();
            const qint64 written = file.write(bytes);
            if (written < bytes.size())
                error = tr("Only %1 bytes out of %2 have been written to the file.").arg(written).arg(bytes.size());
        }
        file.close();
    } else {
        error = file.errorString();
    }
    if (!error.isEmpty()) {
        if (opened)
            file.remove();
        if (!quiet)
            postError(tr("Export to the command file '%1' failed: %2").arg(QDir::fromNativeSeparators(path), error),
                      project);
        return false;
    }
    if (!quiet) {
        postInfo(tr("Exported to the %1 command file '%2'.")
                     .arg(QString::fromLatin1(productName(project->productType())), path),
                 project);
        const QString registered = QDir::fromNativeSeparators(path);
        project->addExternalFile(registered);
        if (ExportWizardHost::instance().addFileProject)
            ExportWizardHost::instance().addFileProject(registered, project);
    }
    return true;
}

bool ProjectExportWizard::createBatchFile(const ProjectExportInfo& info) {
    const QString line = QStringLiteral("\"") + info.productPath + info.compilerSubPath + QStringLiteral("\" %*\n");
    return writeFile(info.batchFilePath, QDir::toNativeSeparators(line).toLocal8Bit());
}

bool ProjectExportWizard::createDefFile(const ProjectExportInfo& info) {
    const QString text = project->productType() == ProductC
                             ? QStringLiteral("LIBRARY %1\nEXPORTS\n\tvyrGetHeader").arg(info.targetName) + '\n'
                             : QStringLiteral("LIBRARY %1\nEXPORTS\n").arg(info.targetName) + '\n';
    return writeFile(info.defFilePath, text.toLocal8Bit());
}

bool ProjectExportWizard::createMainStub(const ProjectExportInfo& info) {
    QString text;
    QTextStream out(&text);
    printBanner(out, 0);
    out << '\n';
    if (!info.isExecutable) {
        out << exportDllMainTemplate();
    } else {
        QString includes;
        for (const QString& header : info.generatedHeaders)
            includes += QStringLiteral("#include \"%1\"\n").arg(QFileInfo(header).fileName());
        const ProductType product = project->productType();
        const QString settingName = product == ProductC ? QStringLiteral("externCheckBox")
                                                        : QStringLiteral("cppExternCheckBox");
        QString control;
        const Setting* named = nullptr;
        for (const Setting* setting : project->compilerSettings())
            if (setting->name() == settingName)
                named = setting;
        if (named != nullptr && named->value().canConvert<BoolString>()) {
            const BoolString state = named->value().value<BoolString>();
            if (state.first)
                control = state.second;
        }
        if (control.isEmpty()) {
            // The base name of the last ASN.1 file, or the project's name when there is none.
            const QString base = info.asn1Files.isEmpty() ? project->projectName()
                                                          : QFileInfo(info.asn1Files.last()).fileName();
            control = base.section(QLatin1Char('.'), 0, 0);
            control.replace(QLatin1Char('-'), QLatin1Char('_'));
        }
        QString container;
        if (product == ProductCpp) {
            container = control + QStringLiteral("_PDU");
            control += QStringLiteral("_Control");
        }
        if (product == ProductC)
            out << joinLines(kCTemplate).arg(includes, control);
        else
            out << joinLines(kCppTemplate).arg(includes, control, container);
    }
    out.flush();
    return writeFile(info.mainStubPath, text.toLocal8Bit());
}

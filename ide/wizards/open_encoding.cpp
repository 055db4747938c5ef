#include "ide/wizards/open_encoding.h"

#include <QFile>
#include <QObject>
#include <QStringList>

#include "ide/app/exception.h"
#include "ide/bridge/encoding_probes.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/add_file_dialog.h"

bool chooseEncodingFile(Document* document, const QStringList& pduNames, QWidget* parent, OpenedEncoding& out,
                        QString& error) {
    AddFileDialog dialog(document, AddFileDialog::OpenEncoding, parent, true);
    dialog.setPduTypes(pduNames);
    if (dialog.exec() != QDialog::Accepted || dialog.fileNames().isEmpty()) return false;
    out.fileName = dialog.fileNames().first();
    out.rule = dialog.encodingRule();
    out.format = dialog.format();
    out.pduName = dialog.pduName();
    QFile file(out.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QObject::tr("Failed to open the '%1' file: %2").arg(out.fileName, file.errorString());
        return false;
    }
    out.bytes = file.readAll();
    // Hexadecimal text of a binary rule.
    if ((out.format & 2) != 0 && isBinaryEncodingRule(out.rule)) out.bytes = QByteArray::fromHex(out.bytes);
    return true;
}

bool openEncodingIntoValue(Document* document, ValueNode* node, QWidget* parent, QString& error) {
    if (node == nullptr) return false;
    Asn1Project* project = document != nullptr ? document->project() : nullptr;
    const QStringList names = project != nullptr && project->isCompiled() ? project->runtimeSession().pduNames()
                                                                          : QStringList();
    OpenedEncoding chosen;
    if (!chooseEncodingFile(document, names, parent, chosen, error)) return false;
    try {
        node->setContentsEncoding(chosen.bytes);
    } catch (const Exception& failure) {
        error = failure.message();
        return false;
    }
    // The decoded value: of the contained type, or of the PDU chosen for an open type. An open
    // type holds a decoded value only where the encoders write one; else it keeps the octets.
    const bool containing = node->type() != nullptr && node->type()->isContaining();
    TypeNode* type = containing ? node->type()->containedType()
                     : project != nullptr && project->runtimeSession().encodesDecodedOpenTypes()
                         ? project->runtimeSession().findType(chosen.pduName)
                         : nullptr;
    if (type == nullptr) return true;  // kept as octets: no type to decode them with
    return setDecodedContents(node, type, chosen.rule, chosen.bytes, error) == 0;
}

// Reading an open-type or contained value from a file: the add-file dialog in its
// `OpenEncoding` mode chooses the file, its format and its rule, and the bytes become the
// value's contents. The value editor's open-type and contained-type editors call this.
#pragma once

#include <QByteArray>
#include <QString>

class Document;
class QWidget;
class ValueNode;

struct OpenedEncoding {
    QString fileName;
    QByteArray bytes;  // the file's octets (hexadecimal text turned into octets)
    int rule = -1;
    int format = 0;
    QString pduName;
};

// Runs the dialog for the document whose value is edited, with the PDU types offered; false
// when it was cancelled or the chosen file cannot be read (the reason then in error).
bool chooseEncodingFile(Document* document, const QStringList& pduNames, QWidget* parent, OpenedEncoding& out,
                        QString& error);
// Chooses a file as above and makes its bytes the contents of the node (an open-type or
// contained value); false when nothing was read or the bytes were refused.
bool openEncodingIntoValue(Document* document, ValueNode* node, QWidget* parent, QString& error);

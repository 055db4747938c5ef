// What the ASN.1 source document does with its outline index, kept apart from the document
// class so that it works on the outline and the paths alone: the document's outline-related
// members forward here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include "ide/project/asn1_outline.h"

struct Asn1FileOutline {
    // The outline is missing, the document has no path, or the outline file was last written a
    // whole second or more before the ASN.1 file (less than a second does not count).
    static bool isOutdated(const Asn1Outline& outline, const QString& documentPath);

    // The definition of `key` / the line at character position `x`, false without a valid
    // outline.
    static bool findDefinition(Asn1Outline& outline, const QByteArray& key, Asn1OutlineLine& out);
    static bool lineAt(Asn1Outline& outline, int x, Asn1OutlineLine& out, bool moduleOnly);

    // The first of `outlines` whose key is a prefix of `key` (an empty key is a prefix of
    // every key): its index, -1 when none. The project's ASN.1 files in their order give the
    // file that defines a key.
    static int findOutlineForKey(const QVector<const Asn1Outline*>& outlines, const QByteArray& key);

    // The line of the file at `path` that holds byte `offset`, trimmed; at most 4096 bytes of it.
    // An unreadable file gives "".
    static QString sourceLine(const QString& path, qint64 offset);
};

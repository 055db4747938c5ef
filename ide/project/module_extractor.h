// Finds the ASN.1 text inside a document's bytes: every module from its name through its closing
// "END", or everything between pairs of marker tags ("-- ASN1START" / "-- ASN1STOP" by default,
// or two tags the user names), and removes the remains of word-processor cross-reference fields.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class Asn1ModuleExtractor {
public:
    explicit Asn1ModuleExtractor(const QByteArray& text);

    // Makes the two tags the only marker pair.
    void setTags(const QString& startTag, const QString& stopTag);

    // Appends the ASN.1 text found to output; false with the reason in error.
    bool extract(QByteArray& output, QString& error);

private:
    int findMarker(const QByteArray& marker, int* matchLength) const;
    bool findFirstMarker(int* matchLength);
    int skipForward(int from) const;
    void skipBackward();
    bool moveToNameStart();

    int position_ = 0;
    QByteArray text_;
    QList<QPair<QByteArray, QByteArray>> markers_;
    QByteArray start_;
    QByteArray stop_;
};

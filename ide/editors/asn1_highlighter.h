// The highlighting of ASN.1 source in the text editor. The lexical classes come from the text:
// reserved words, comments ("--" to the next "--" or the line's end, and nested "/* */"), the
// character strings ("..." with "" inside), the bit and hexadecimal strings ('...'B, '...'H)
// and numbers. The type and value references come from the file's syntax outline: the names
// its assignments define and the symbols its modules import, given by `setReferenceNames`;
// every occurrence of such a name is coloured, so a name typed anew is coloured at once.
//
// Each line is read on its own, starting in the state in which the line before it ended (in
// a character string, a bit or hexadecimal string, or a block comment of some depth). After
// an edit QSyntaxHighlighter reads the lines from the edit on until a line ends in the state
// it ended in before, so typing costs a line or two whatever the size of the file.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

class Asn1Highlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum Category { Plain, Keyword, Comment, String, Number, TypeReference, ValueReference, CategoryCount };

    explicit Asn1Highlighter(QTextDocument* document);

    // The format the highlighter gives to text of a category (Plain: no format).
    static QTextCharFormat format(Category category);
    // True for a reserved word of the notation ("SEQUENCE", "IA5String", "TIME-OF-DAY", ...).
    static bool isReservedWord(QStringView word);

    // The names to colour as type and as value references; the document is coloured anew when
    // they change, unless `recolour` is false (the caller replaces the text next). A name in
    // both sets counts as a type reference.
    void setReferenceNames(const QSet<QString>& typeNames, const QSet<QString>& valueNames, bool recolour = true);
    bool hasReferenceNames() const { return !referenceNames_.isEmpty(); }

protected:
    void highlightBlock(const QString& text) override;

private:
    void mark(int start, int length, Category category);
    Category wordCategory(QStringView word) const;

    QTextCharFormat formats_[CategoryCount];
    // The names and what they stand for; the views point into `nameStorage_`.
    QStringList nameStorage_;
    QHash<QStringView, Category> referenceNames_;
    QSet<QString> typeNames_;
    QSet<QString> valueNames_;
};

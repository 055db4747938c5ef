// The outline index of one ASN.1 input file: the syntax outline that the compiler writes for
// the file ("<prefix>-<n>.outl"), read whole into memory on first use and indexed by byte
// offsets only (every module line, every item line of a module, each module's ENCODING-CONTROL
// line and the section lines). Every other line is reached by walking forward from an indexed
// line. The index answers where a key is defined and which outline line lies at a character
// position of the source. GUI thread only.
//
// A line holds six fields separated by "|" (the last runs to the end of the line): key, item
// code (":" reference number), start line (":" line count), offset (":" length and up to four
// corrections), count or references list, text. An empty line starts a new block (a module).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QVector>

class Asn1File;

// One outline line as the look-ups hand it out.
struct Asn1OutlineLine {
    Asn1File* file = nullptr;
    // The line with its references list emptied (every field keeps its number); the whole
    // line for codes 2 and 22.
    QByteArray text;
    // The line's start and end offsets in the outline text.
    int start = 0;
    int end = 0;

    // What the references pane shows for the line: by its item code "EXPORTS", "IMPORTS",
    // "ENCODING-CONTROL SECTION", "...", the text of a type standing without a name (else the
    // last number of its key, else "<inline>"), a component's name or, for a component without
    // one, "COMPONENTS OF " / "CONTAINING " and the name of the type it refers to (else the name
    // of its type kind); "<unnamed>" when nothing is left.
    QString displayText() const;
};

// One occurrence of a name in an ASN.1 file: a reference to it, or its definition.
struct Asn1Reference {
    Asn1File* file = nullptr;
    // The key of the item referred to.
    QByteArray key;
    // Bytes to take off the offset to count characters (line ends, then UTF-8 sequences).
    int offsetCorrection = 0;
    int utf8Correction = 0;
    int line = 0;
    int offset = 0;
    int length = 0;

    // The start in editor characters (the UTF-8 correction counts in UTF-8 mode only).
    int start() const;
};

// One module or assignment of an outline, as the text editor folds and colours it.
struct Asn1OutlineItem {
    // What the item's name stands for: a module, a type-like name (a type, value set, class,
    // object set, macro), a value-like name (a value or an object), or any other assignment.
    enum Kind { Module, Type, Value, Other };
    Kind kind = Other;
    QString name;
    // The first line (counted from 1) and how many lines follow it up to the item's end.
    int line = 0;
    int moreLines = 0;
    // The span in editor characters.
    int start = 0;
    int length = 0;
};

class Asn1Outline {
public:
    explicit Asn1Outline(Asn1File* owner = nullptr) : owner_(owner) {}
    // The outline file belongs to the outline: it goes when the outline is cleared or
    // destroyed (with the document that owns it).
    ~Asn1Outline() { clear(); }
    Asn1Outline(const Asn1Outline&) = delete;
    Asn1Outline& operator=(const Asn1Outline&) = delete;

    // Attaches the outline file `path`; an empty `key` is read from the file's first line.
    // The same path with the same key keeps what was read; anything else clears first.
    void attach(const QString& path, const QByteArray& key);
    // Deletes the attached outline file from the disk and forgets everything.
    void clear();
    // The outline file's path is not empty and the file exists.
    bool isValid() const;
    // The outline file's modification time; a null time when not valid.
    QDateTime lastModified() const;

    const QByteArray& key() const { return key_; }
    QString filePath() const { return file_.filePath(); }
    Asn1File* owner() const { return owner_; }

    // The source path that the outline file describes (its first line's last field); the
    // line's first field goes to *key. A file that cannot be opened gives "" and leaves *key.
    static QString readHeader(const QString& path, QByteArray* key);

    // Reads the text and builds the tables when needed; false when the text is empty or
    // declares no modules.
    bool ensureIndex();

    // The line that defines `key` (two numbers: a module, three: an item, more: a component).
    bool findDefinition(const QByteArray& key, Asn1OutlineLine& out);
    // The line at character position `x` of the source: the module holding it, or with
    // `moduleOnly` unset the EXPORTS/IMPORTS line or the item line at or around it.
    bool lineAt(int x, Asn1OutlineLine& out, bool moduleOnly);
    // Where a search for an item of `category` from `offset` stops (see the .cpp).
    int regionEnd(int category, int offset, const QVector<int>& path) const;

    // Appends to `out` the definition and the references of `key` that this outline holds
    // (the list is not emptied first); true when `out` holds anything afterwards.
    bool findReferences(const QByteArray& key, QList<Asn1Reference>& out);
    // The name of the item or the reference at character position `x`, its key in *key; an
    // empty text when there is none (*key is then left alone unless a line without name was
    // hit).
    QString itemAt(int x, QByteArray* key);
    // The name of `key` as seen from the outline line at `lineOffset`: its definition's text,
    // or the name under which the module holding the line imports it; "" when none.
    QString nameOfKey(const QByteArray& key, int lineOffset);

    // The modules and their assignments (item lines) in file order, each module before its
    // assignments; false when the index cannot be built.
    bool items(QVector<Asn1OutlineItem>& out);
    // The keys of the symbols that the modules of this outline import (module keys left out),
    // each once.
    QVector<QByteArray> importedKeys();
    // The module or assignment that `key` names; false when this outline holds none.
    bool itemOfKey(const QByteArray& key, Asn1OutlineItem& out);
    // The kind of name an item code stands for.
    static Asn1OutlineItem::Kind kindOfCode(int code);

    // The category of an item code (1 first line, 2 module, 3 EXPORTS, 4 IMPORTS, ...).
    static int categoryOfCode(int code);
    // A dotted key as numbers (an element that is no number reads as 0).
    static QVector<int> keyPath(const QByteArray& key);
    // A line text cut before its first " {".
    static QByteArray cutText(const QByteArray& text);
    // True when the application's text codec is UTF-8: then the UTF-8 corrections of a line
    // count in its span. Without the environment's application object the locale's codec
    // stands for it.
    static bool utf8Mode();

    // A cursor over one line of the text: [start, end) without the line break, and whether an
    // empty line came right before it. Public for the cross-reference queries.
    struct Line {
        int start = -1;
        int end = -1;
        bool emptyBefore = false;
        bool valid() const { return start >= 0; }
    };
    // The line that starts at (or, after empty lines, following) `offset`; invalid at the end.
    Line lineFrom(int offset) const;
    Line nextLine(const Line& line) const { return lineFrom(line.end + 1); }
    // Field `index` of a line (5: to the end of the line).
    QByteArray field(const Line& line, int index) const;
    // The part of a field before the first ":" (or all of it) / after it (or nothing).
    static QByteArray subFieldBefore(const QByteArray& field);
    static QByteArray subFieldAfter(const QByteArray& field);
    int itemCode(const Line& line) const;
    // [line, offset, length, c1, c2, c3, c4], missing numbers 0.
    QVector<int> positions(const Line& line) const;
    // The line's span in editor characters.
    void span(const Line& line, int* start, int* length) const;
    // 0: x before the span, 1: at its start, 2: inside, 3: after (always for a section line).
    int classify(const Line& line, int x) const;
    bool isUnnamedOfCode(const Line& line, int code) const;
    const QByteArray& text() const { return text_; }

private:
    // An occurrence found on a line: a reference entry of the line or the line itself.
    struct Occurrence {
        bool found = false;
        QByteArray key;
        QVector<int> positions;
        int length = 0;
    };
    Occurrence occurrenceAt(const Line& line, int x) const;
    QString resolveAt(const Line& line, int x, bool componentSearch, QByteArray* key);
    Line componentAt(const Line& item, int x) const;
    QString lastResort(const Line& line, int x, QByteArray* key);
    QString walkItems(int module, int from, int x, QByteArray* key);
    void collectReferences(const Line& line, const QByteArray& key, QList<Asn1Reference>& out) const;
    Asn1Reference definitionOccurrence(const Line& line, const QByteArray& key) const;
    // The defining line of `key` as `findDefinition` finds it; *reached tells whether the search
    // got as far as a line of this outline.
    Line definitionLine(const QByteArray& key, bool* reached);
    // The line's text (field 5) cut before " {".
    QByteArray lineText(const Line& line) const { return cutText(field(line, 5)); }
    bool readText();
    // The item of a module or item line; false for a line without a key.
    bool makeItem(const Line& line, Asn1OutlineItem& out) const;
    void fill(const Line& line, Asn1OutlineLine& out) const;
    // A module or item offset that names a line of the text (0 is never one: the text starts
    // with the header line or the empty line before it).
    bool isLineOffset(int offset) const { return offset > 0 && offset < text_.size(); }

    Asn1File* owner_;
    QByteArray key_;
    QFileInfo file_;
    QByteArray text_;
    QVector<int> sectionLines_;
    QVector<QVector<int>> moduleTable_;
};

// The makers of document views. The main window's `ViewFactory` holds one factory per view
// kind (1 text editor, 2 value editor, 3 hex editor) and picks the default kind of a document;
// each factory is a `ViewFactory` too, which accepts documents by their content flags and
// makes its own view.
#pragma once

#include <QMap>

class Document;
class DocumentView;

class ViewFactory {
public:
    // The main window's factory: the text editor factory (kind 1), the value editor's and the
    // hex editor's (kinds 2 and 3).
    ViewFactory();
    virtual ~ViewFactory();

    ViewFactory(const ViewFactory&) = delete;
    ViewFactory& operator=(const ViewFactory&) = delete;

    // 2 for an encoding file; otherwise the first kind, in key order, whose factory accepts a
    // content flag of the document; 0 when none does (or for no document).
    int defaultKind(const Document* document) const;
    // A new view of that kind for the document, without parent and not loaded yet; null for a
    // kind without factory. Kind 0 is replaced by `defaultKind`. A factory that is not part of
    // this build throws an `Exception` saying so.
    DocumentView* createView(Document* document, int kind);

    // The factory of a kind (null when none); the map takes over a factory given to it.
    ViewFactory* factory(int kind) const { return factories_.value(kind, nullptr); }
    void setFactory(int kind, ViewFactory* factory);

    // The content flags a factory accepts (none for the main window's holder).
    int acceptedContentFlags() const { return acceptedFlags_; }

protected:
    // A factory of one kind of view.
    explicit ViewFactory(int acceptedFlags) : acceptedFlags_(acceptedFlags) {}
    // Makes the view; the holder has none of its own.
    virtual DocumentView* create(Document* document);

private:
    int acceptedFlags_ = 0;
    QMap<int, ViewFactory*> factories_;  // owned
};

// Text documents (content flag 2) in the text editor.
class TextEditorFactory : public ViewFactory {
public:
    TextEditorFactory() : ViewFactory(2) {}

protected:
    DocumentView* create(Document* document) override;
};

// Encoding files (content flag 1) in the value editor.
class ValueEditorFactory : public ViewFactory {
public:
    ValueEditorFactory() : ViewFactory(1) {}

protected:
    DocumentView* create(Document* document) override;
};

// Documents with content flag 1 in the hex editor.
class HexEditorFactory : public ViewFactory {
public:
    HexEditorFactory() : ViewFactory(1) {}

protected:
    DocumentView* create(Document* document) override;
};

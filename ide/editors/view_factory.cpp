#include "ide/editors/view_factory.h"

#include "ide/app/exception.h"
#include "ide/editors/document_view.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"

ViewFactory::ViewFactory() {
    setFactory(DocumentView::TextKind, new TextEditorFactory);
    setFactory(DocumentView::ValueKind, new ValueEditorFactory);
    setFactory(DocumentView::HexKind, new HexEditorFactory);
}

ViewFactory::~ViewFactory() { qDeleteAll(factories_); }

void ViewFactory::setFactory(int kind, ViewFactory* factory) {
    ViewFactory* old = factories_.value(kind, nullptr);
    if (old == factory) return;
    delete old;
    if (factory != nullptr)
        factories_.insert(kind, factory);
    else
        factories_.remove(kind);
}

int ViewFactory::defaultKind(const Document* document) const {
    if (document == nullptr) return DocumentView::DefaultKind;
    if (qobject_cast<const EncodingFile*>(document) != nullptr) return DocumentView::ValueKind;
    for (auto it = factories_.constBegin(); it != factories_.constEnd(); ++it)
        if ((it.value()->acceptedContentFlags() & document->contentFlags()) != 0) return it.key();
    return DocumentView::DefaultKind;
}

DocumentView* ViewFactory::createView(Document* document, int kind) {
    if (kind == DocumentView::DefaultKind) kind = defaultKind(document);
    ViewFactory* maker = factory(kind);
    return maker != nullptr ? maker->create(document) : nullptr;
}

DocumentView* ViewFactory::create(Document* document) {
    Q_UNUSED(document);
    return nullptr;
}

DocumentView* TextEditorFactory::create(Document* document) {
    Q_UNUSED(document);
    return new TextEditor;
}

DocumentView* ValueEditorFactory::create(Document* document) {
    Q_UNUSED(document);
    return new ValueEditor;
}

DocumentView* HexEditorFactory::create(Document* document) {
    Q_UNUSED(document);
    return new HexEditor;
}

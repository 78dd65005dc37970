#pragma once

#include "document/EditorDocument.h"

#include <QUndoCommand>

// The undo steps of the editor document. Each stores what its step changed
// (one glyph's sizes and block, or the three spacing values) before and
// after, never the whole font.

// A glyph replaced: a stroke, a paste, a picture import, a size change, a
// glyph tool. Undo and redo also make the glyph's code the current one.
class TGlyphCommand : public QUndoCommand
{
public:
    // Size steps carry this id, so that consecutive ones on the same glyph merge.
    static constexpr int SizeStepId = 1;

    // `applied`: the document holds `after` already (a stroke painted as it
    // went), so the first redo that QUndoStack::push runs writes nothing.
    TGlyphCommand(TEditorDocument &document, int code, const TGlyph &before, const TGlyph &after,
                  const QString &name, int id = -1, bool applied = false);

    void undo() override;
    void redo() override;
    int id() const override { return FId; }
    bool mergeWith(const QUndoCommand *other) override;

    int Code() const { return FCode; }

private:
    TEditorDocument &FDocument;
    int FCode;
    TGlyph FBefore;
    TGlyph FAfter;
    int FId;
    bool FSkipRedo;
};

// The three spacing values changed at once.
class TSpacingCommand : public QUndoCommand
{
public:
    TSpacingCommand(TEditorDocument &document, const TSpacing &before, const TSpacing &after);
    void undo() override;
    void redo() override;

private:
    TEditorDocument &FDocument;
    TSpacing FBefore;
    TSpacing FAfter;
};

// Several glyphs replaced at once: a tool over the selection, a paste of a
// range, glyphs taken from another font, composed letters. Undo and redo make
// the first glyph's code the current one.
class TGlyphsCommand : public QUndoCommand
{
public:
    // `before` and `after` hold the same codes in the same order.
    TGlyphsCommand(TEditorDocument &document, TGlyphRange before, TGlyphRange after,
                   const QString &name);
    void undo() override;
    void redo() override;

private:
    TEditorDocument &FDocument;
    TGlyphRange FBefore;
    TGlyphRange FAfter;
};

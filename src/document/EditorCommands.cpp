/*
 * Implements undo steps that keep values from before and after a change and write them through the
 * document's Apply methods, which push no step of their own. QUndoStack::push runs redo at once,
 * so pushing a command is what makes the change.
 */
#include "document/EditorCommands.h"

TGlyphCommand::TGlyphCommand(TEditorDocument &document, int code, const TGlyph &before,
                             const TGlyph &after, const QString &name, int id, bool applied)
    : QUndoCommand(name), FDocument(document), FCode(code), FBefore(before), FAfter(after), FId(id),
      FSkipRedo(applied)
{
}

void TGlyphCommand::undo()
{
    FDocument.ApplyGlyph(FCode, FBefore, true);
}

void TGlyphCommand::redo()
{
    // One redo alone is skipped: after an undo, the next one has to write the glyph again.
    if (FSkipRedo) {
        FSkipRedo = false;
        return;
    }
    FDocument.ApplyGlyph(FCode, FAfter, true);
}

bool TGlyphCommand::mergeWith(const QUndoCommand *other)
{
    // The cast holds because QUndoStack merges commands of equal id only, and never those with id
    // -1.
    const auto *next = static_cast<const TGlyphCommand *>(other);
    if (next->FCode != FCode)
        return false;
    // FBefore stays, so widths 8, 9, 10 undo to 8 in one step.
    FAfter = next->FAfter;
    // Back where it began (an arrow up, then down): no step at all.
    setObsolete(SameGlyph(FBefore, FAfter));
    return true;
}

TSpacingCommand::TSpacingCommand(TEditorDocument &document, const TSpacing &before,
                                 const TSpacing &after)
    : QUndoCommand(TEditorDocument::tr("параметры шрифта")), FDocument(document), FBefore(before),
      FAfter(after)
{
}

void TSpacingCommand::undo()
{
    FDocument.ApplySpacing(FBefore);
}

void TSpacingCommand::redo()
{
    FDocument.ApplySpacing(FAfter);
}

TGlyphsCommand::TGlyphsCommand(TEditorDocument &document, TGlyphRange before, TGlyphRange after,
                               const QString &name)
    : QUndoCommand(name), FDocument(document), FBefore(std::move(before)), FAfter(std::move(after))
{
}

void TGlyphsCommand::undo()
{
    FDocument.ApplyGlyphs(FBefore);
}

void TGlyphsCommand::redo()
{
    FDocument.ApplyGlyphs(FAfter);
}

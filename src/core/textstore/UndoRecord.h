#pragma once
// The memo's single undo step: the last step of edits, which Undo takes
// back and a second Undo makes again, and so on.
//
// A step is what one edit block of the text control made: a run of typed
// keys (each key joined to the step), a cut, a paste, a drop, all of a
// replacing. It is kept as the edits in the order they were made, each an
// insertion or a removal at a place; removed characters are kept (as bytes
// or as UTF-16, as the text held them), inserted ones are read back from the
// text only when the step is undone.
//
// Where the caret goes when a step is undone or made again follows the text
// control the memo has always had: the edits are taken back from the last
// to the first (made again from the first to the last), and the caret ends
// behind the bytes the last of them put in (a run of them at one place put
// in together), or where the last of them removed; a step whose first edit
// was not at the caret that began it takes the caret back there when it is
// undone. The caret is a position; undoing selects nothing.
#include "TextCore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TUndoRecord {
public:
    bool CanUndo() const { return !FEdits.empty(); }
    // The step was undone last (the next Undo makes it again).
    bool Undone() const { return FUndone; }
    void Clear();

    // Starts a new step in place of the old one; `caret` is where the caret
    // stood when it began.
    void Begin(std::int32_t caret);
    // Makes an edit of the current step: replaces [pos, pos + removed) of the
    // text by `n` bytes or units (a removal and then an insertion, as the
    // text control did). An edit that goes on where the last one of the step
    // left off (typing, Backspace, Delete) is joined to it.
    void Replace(TTextCore& core, std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n);
    void Replace(TTextCore& core, std::int32_t pos, std::int32_t removed, const char16_t* units, std::int32_t n);
    void Replace(TTextCore& core, std::int32_t pos, std::int32_t removed, std::nullptr_t, std::int32_t)
    {
        Replace(core, pos, removed, static_cast<const char*>(nullptr), 0);
    }
    // Undoes the step, or makes it again after an Undo; returns the caret.
    // -1 when there is nothing to undo.
    std::int32_t Undo(TTextCore& core);

    // Where Undo changes the text, either way: no edit of the step touches
    // anything before it (each only moves what stands behind its place).
    // The text's size when there is nothing to undo.
    std::int32_t FirstChanged(std::int32_t size) const
    {
        std::int32_t first = size;
        for (const TEdit& edit : FEdits)
            if (edit.Kind != ekCaret)
                first = std::min(first, edit.Pos);
        return first;
    }

    // Bytes kept, for the memory figures.
    std::size_t MemoryBytes() const;

private:
    enum TKind { ekInsert, ekRemove, ekCaret };
    // Characters taken out of the text, in the form it held them.
    struct TSaved {
        std::string Bytes;
        std::u16string Units;
        bool TwoBytes = false;

        static TSaved Read(const TTextCore& core, std::int32_t pos, std::int32_t n);
        void PutInto(TTextCore& core, std::int32_t pos) const;
        // Joins `other` behind (or before) these, two bytes a character if
        // either is.
        void Join(TSaved other, bool before);
        void Clear();
    };
    struct TEdit {
        TKind Kind;
        std::int32_t Pos;
        std::int32_t Length;
        TSaved Text; // removed characters; inserted ones while undone
    };
    void Add(TKind kind, std::int32_t pos, std::int32_t length, TSaved text);
    template <typename Unit>
    void ReplaceUnits(TTextCore& core, std::int32_t pos, std::int32_t removed, const Unit* units, std::int32_t n);

    std::vector<TEdit> FEdits;
    std::int32_t FBeginCaret = -1; // until an edit lands elsewhere than at it
    bool FUndone = false;
};

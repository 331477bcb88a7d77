/*
 * Records one undo step as a list of edits: removals with their text, insertions with only their
 * extent, and a caret marker. ReplaceUnits records each part before changing the core, and Add
 * joins runs of typing or deleting into one edit. Undo toggles between undoing the step and making
 * it again, and each edit keeps the text needed for the next direction.
 */
#include "UndoRecord.h"

#include "TextUnits.h"

// The text is saved in the core's current form, so a two-byte text keeps units that bytes would
// lose.
TUndoRecord::TSaved TUndoRecord::TSaved::Read(const TTextCore& core, std::int32_t pos, std::int32_t n)
{
    TSaved saved;
    saved.TwoBytes = core.TwoBytes();
    if (saved.TwoBytes)
        saved.Units = core.ReadUtf16(pos, n);
    else
        saved.Bytes = core.Read(pos, n);
    return saved;
}

void TUndoRecord::TSaved::PutInto(TTextCore& core, std::int32_t pos) const
{
    if (TwoBytes)
        core.Replace(pos, 0, Units.data(), std::int32_t(Units.size()));
    else
        core.Replace(pos, 0, Bytes.data(), std::int32_t(Bytes.size()));
}

void TUndoRecord::TSaved::Join(TSaved other, bool before)
{
    const auto widen = [](TSaved& s) {
        if (s.TwoBytes)
            return;
        s.Units.resize(s.Bytes.size());
        TextUnits::Widen(s.Bytes.data(), std::ptrdiff_t(s.Bytes.size()), s.Units.data());
        s.Bytes.clear();
        s.Bytes.shrink_to_fit();
        s.TwoBytes = true;
    };
    // Pieces in different forms are both widened to units before joining, so no character is lost.
    if (TwoBytes != other.TwoBytes) {
        widen(*this);
        widen(other);
    }
    if (TwoBytes)
        Units.insert(before ? Units.begin() : Units.end(), other.Units.begin(), other.Units.end());
    else
        Bytes.insert(before ? Bytes.begin() : Bytes.end(), other.Bytes.begin(), other.Bytes.end());
}

void TUndoRecord::TSaved::Clear()
{
    Bytes.clear();
    Bytes.shrink_to_fit();
    Units.clear();
    Units.shrink_to_fit();
}

void TUndoRecord::Clear()
{
    FEdits.clear();
    FEdits.shrink_to_fit();
    FBeginCaret = -1;
    FUndone = false;
}

void TUndoRecord::Begin(std::int32_t caret)
{
    Clear();
    FBeginCaret = caret;
}

void TUndoRecord::Add(TKind kind, std::int32_t pos, std::int32_t length, TSaved text)
{
    // The caret that began the step is noted before the first edit made
    // elsewhere: undoing ends there.
    if (FBeginCaret >= 0 && pos != FBeginCaret) {
        // Its kind matches no edit, so nothing recorded after it joins an edit before it.
        FEdits.push_back({ekCaret, FBeginCaret, 0, {}});
        FBeginCaret = -1;
    }
    if (!FEdits.empty() && FEdits.back().Kind == kind) {
        TEdit& last = FEdits.back();
        // Joined only where undoing and making again end the same as for the
        // edits apart: typing on, Delete at one place, Backspace backwards.
        if (kind == ekInsert && last.Pos + last.Length == pos) {
            // Typing on: an insert at 10 of length 1, then one at 11, becomes one insert at 10 of
            // length 2.
            last.Length += length;
            return;
        }
        if (kind == ekRemove && last.Pos == pos) {
            last.Text.Join(std::move(text), false);
            last.Length += length;
            return;
        }
        if (kind == ekRemove && pos + length == last.Pos) {
            last.Text.Join(std::move(text), true);
            // Backspace: a removal at 9 of length 1, then one at 8 of length 1, become one removal
            // at 8 of length 2, with the new text in front.
            last.Pos = pos;
            last.Length += length;
            return;
        }
    }
    FEdits.push_back({kind, pos, length, std::move(text)});
}

void TUndoRecord::Replace(TTextCore& core, std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n)
{
    ReplaceUnits(core, pos, removed, bytes, n);
}

void TUndoRecord::Replace(TTextCore& core, std::int32_t pos, std::int32_t removed, const char16_t* units,
                          std::int32_t n)
{
    ReplaceUnits(core, pos, removed, units, n);
}

template <typename Unit>
void TUndoRecord::ReplaceUnits(TTextCore& core, std::int32_t pos, std::int32_t removed, const Unit* units,
                               std::int32_t n)
{
    // An undone step holds no place to go on from: an edit after an Undo
    // is always a step of its own (Begin says where the caret stood).
    if (FUndone)
        Clear();
    // The removal is recorded first and its text is read before it goes, so undoing, which walks
    // backwards, takes the insertion out before putting the text back.
    if (removed > 0) {
        Add(ekRemove, pos, removed, TSaved::Read(core, pos, removed));
        core.Replace(pos, removed, nullptr, 0);
    }
    if (n > 0) {
        // No text is saved here: Undo reads it from the core when it takes the insertion out.
        Add(ekInsert, pos, n, {});
        core.Replace(pos, 0, units, n);
    }
}

std::int32_t TUndoRecord::Undo(TTextCore& core)
{
    if (FEdits.empty())
        return -1;
    std::int32_t editPos = -1;
    std::int32_t editLength = 0;
    // Bytes put in: the caret goes behind them, and behind a run of them put
    // in at one place one after the other.
    auto putIn = [&](TEdit& e) {
        e.Text.PutInto(core, e.Pos);
        e.Text.Clear();
        if (editPos != e.Pos)
            editLength = 0;
        editPos = e.Pos;
        editLength += e.Length;
    };
    auto takeOut = [&](TEdit& e) {
        // The edit keeps what it took out for the way back, and putIn frees it, so each edit holds
        // text only for its next direction.
        e.Text = TSaved::Read(core, e.Pos, e.Length);
        core.Replace(e.Pos, e.Length, nullptr, 0);
        editPos = e.Pos;
        editLength = 0;
    };
    if (!FUndone) {
        for (auto it = FEdits.rbegin(); it != FEdits.rend(); ++it) {
            if (it->Kind == ekInsert)
                takeOut(*it);
            else if (it->Kind == ekRemove)
                putIn(*it);
            else
                editPos = it->Pos, editLength = 0;
        }
    } else {
        for (TEdit& e : FEdits) {
            if (e.Kind == ekInsert)
                putIn(e);
            else if (e.Kind == ekRemove)
                takeOut(e);
            else
                editPos = e.Pos, editLength = 0;
        }
    }
    FUndone = !FUndone;
    FBeginCaret = -1;
    // When undoing, a caret marker that is the step's first edit is handled last, so the caret
    // returns to where the step began.
    return editPos + editLength;
}

std::size_t TUndoRecord::MemoryBytes() const
{
    std::size_t bytes = FEdits.capacity() * sizeof(TEdit);
    for (const TEdit& e : FEdits)
        bytes += e.Text.Bytes.capacity() + e.Text.Units.capacity() * sizeof(char16_t);
    return bytes;
}

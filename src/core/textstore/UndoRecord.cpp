#include "UndoRecord.h"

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

void TUndoRecord::Add(TKind kind, std::int32_t pos, std::int32_t length, std::string bytes)
{
    // The caret that began the step is noted before the first edit made
    // elsewhere: undoing ends there.
    if (FBeginCaret >= 0 && pos != FBeginCaret) {
        FEdits.push_back({ekCaret, FBeginCaret, 0, {}});
        FBeginCaret = -1;
    }
    if (!FEdits.empty() && FEdits.back().Kind == kind) {
        TEdit& last = FEdits.back();
        // Joined only where undoing and making again end the same as for the
        // edits apart: typing on, Delete at one place, Backspace backwards.
        if (kind == ekInsert && last.Pos + last.Length == pos) {
            last.Length += length;
            return;
        }
        if (kind == ekRemove && last.Pos == pos) {
            last.Bytes += bytes;
            last.Length += length;
            return;
        }
        if (kind == ekRemove && pos + length == last.Pos) {
            last.Bytes.insert(0, bytes);
            last.Pos = pos;
            last.Length += length;
            return;
        }
    }
    FEdits.push_back({kind, pos, length, std::move(bytes)});
}

void TUndoRecord::Replace(TTextCore& core, std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n)
{
    // An undone step holds no place to go on from: an edit after an Undo
    // is always a step of its own (Begin says where the caret stood).
    if (FUndone)
        Clear();
    if (removed > 0) {
        Add(ekRemove, pos, removed, core.Read(pos, removed));
        core.Replace(pos, removed, nullptr, 0);
    }
    if (n > 0) {
        Add(ekInsert, pos, n, {});
        core.Replace(pos, 0, bytes, n);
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
        core.Replace(e.Pos, 0, e.Bytes.data(), e.Length);
        e.Bytes.clear();
        e.Bytes.shrink_to_fit();
        if (editPos != e.Pos)
            editLength = 0;
        editPos = e.Pos;
        editLength += e.Length;
    };
    auto takeOut = [&](TEdit& e) {
        e.Bytes = core.Read(e.Pos, e.Length);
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
    return editPos + editLength;
}

std::size_t TUndoRecord::MemoryBytes() const
{
    std::size_t bytes = FEdits.capacity() * sizeof(TEdit);
    for (const TEdit& e : FEdits)
        bytes += e.Bytes.capacity();
    return bytes;
}

#pragma once
// A flat copy of a text document's characters for searching, in the
// document's form: one '\n' for every line break, positions as the text
// cursor counts them. It follows every change of the document by the
// change's own size (a gap at the last change takes the next one), so typing
// costs the same in a large text as in a small one; only a search that comes
// after changes elsewhere closes the gap, once.
#include <QObject>
#include <QStringView>

#include "TextSearch.h"

#include <vector>

class QTextDocument;

// The characters with a movable gap: a change is made where the gap is.
class TGapText {
public:
    void Assign(QStringView text);
    // Takes `removed` characters at `pos` out and puts `added` there.
    void Replace(qsizetype pos, qsizetype removed, QStringView added);
    qsizetype Size() const { return qsizetype(FBuffer.size()) - (FGapEnd - FGapStart); }
    // The characters in one piece, the gap moved behind them.
    QStringView View();

private:
    void MoveGap(qsizetype pos);
    void Reserve(qsizetype count);

    std::vector<char16_t> FBuffer;
    qsizetype FGapStart = 0;
    qsizetype FGapEnd = 0;
};

class TTextMirror : public QObject {
public:
    explicit TTextMirror(QTextDocument* document);
    // The document's text as it is now.
    QStringView Text();
    // For an edit whose outcome the caller knows: changes between Hold and
    // Release are not read from the document; Release makes `replacements`
    // (in order, apart, in positions before the edit) in the copy instead.
    void Hold();
    void Release(const std::vector<TReplacement>& replacements);

private:
    void Changed(int from, int removed, int added);
    void Rebuild();

    QTextDocument* FDocument;
    TGapText FText;
    bool FStale = true; // a change it could not follow: read again when asked
    bool FHeld = false;
};

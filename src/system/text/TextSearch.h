#pragma once
// Finding and replacing in a text held in the document's form: one '\n' for
// every line break, positions as the text cursor counts them. Qt's core
// only, no widgets: the searches are plain functions over a string view.
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <vector>

struct TSearchOptions {
    bool MatchCase = false;         // "Groß-/Kleinschreibung beachten"
    bool WholeWords = false;        // "Nur ganze Wörter"
    bool RegularExpression = false; // "Reguläre Ausdrücke"
};

struct TSearchMatch {
    qsizetype Start = -1;
    qsizetype Length = 0;
    bool Found() const { return Start >= 0; }
    qsizetype End() const { return Start + Length; }
};

struct TFindResult {
    TSearchMatch Match;
    bool Wrapped = false; // found only past the end (or before the start)
};

// One stretch of the text and what takes its place.
struct TReplacement {
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Text;
};

class TTextSearch {
public:
    // Line breaks in `pattern` (CR LF, CR or LF) stand for the text's line
    // break. A regular expression is Perl-compatible; "^" and "$" match at
    // every line's start and end, "\n" matches a line break.
    TTextSearch(const QString& pattern, const TSearchOptions& options);

    // An empty pattern finds nothing and is no error.
    bool IsEmpty() const { return FPattern.isEmpty(); }
    // False for a regular expression that does not compile; ErrorText then
    // says what is wrong, in German.
    bool IsValid() const;
    QString ErrorText() const;
    QString Pattern() const { return FPattern; }
    // The length of every match, or -1 where it varies (a regular expression).
    qsizetype FixedLength() const { return FOptions.RegularExpression ? -1 : FPattern.size(); }

    // The first match starting at or after `from` that ends at or before `to`.
    TSearchMatch FindForward(QStringView text, qsizetype from, qsizetype to) const;
    // The last match starting at or after `from` and before `before`.
    TSearchMatch FindBackward(QStringView text, qsizetype from, qsizetype before) const;

    // What replaces `match`: `replace` with its line breaks made the text's;
    // for a regular expression "\1"…"\9" and "$1"…"$9" ("\0", "$0": the whole
    // match) name the groups, "\n" is a line break, "\t" a tab, "\\" and "$$"
    // stand for themselves.
    QString Replacement(QStringView text, const TSearchMatch& match, const QString& replace) const;

private:
    TSearchMatch Forward(QStringView text, qsizetype from, qsizetype to, QRegularExpressionMatch* groups) const;
    bool WordBounded(QStringView text, qsizetype start, qsizetype end) const;
    QString Expand(const QRegularExpressionMatch& groups, const QString& replace) const;

    QString FPattern;
    TSearchOptions FOptions;
    QRegularExpression FRegex;
    friend std::vector<TReplacement> ReplaceAll(const TTextSearch&, QStringView, qsizetype, qsizetype,
                                                const QString&);
};

// "Weitersuchen" from the selection [selStart, selEnd): the first match at or
// after selEnd; past the end, the first match from the text's start. An
// empty match where the caret already is does not count.
TFindResult FindNext(const TTextSearch& search, QStringView text, qsizetype selStart, qsizetype selEnd);
// "Rückwärts suchen": the last match starting before selStart; before the
// start, the last match of the text.
TFindResult FindPrevious(const TTextSearch& search, QStringView text, qsizetype selStart, qsizetype selEnd);

// Every match inside [from, to), in order and apart, with what replaces it.
std::vector<TReplacement> ReplaceAll(const TTextSearch& search, QStringView text, qsizetype from, qsizetype to,
                                     const QString& replace);

// The text with `replacements` (in order, apart) made.
QString Replaced(QStringView text, const std::vector<TReplacement>& replacements);

// CR LF and lone CR made '\n', as the text holds its line breaks.
QString DocumentLineBreaks(const QString& text);

#include "TextSearch.h"

#include <vector>

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Case folding for the search ignoring case. The text holds the code page's
// characters only, nearly all below 256: those fold through a table.
struct TFold {
    char16_t Low[256];
    TFold()
    {
        for (int c = 0; c < 256; ++c)
            Low[c] = QChar(char16_t(c)).toCaseFolded().unicode();
    }
    char16_t operator()(char16_t c) const { return c < 256 ? Low[c] : QChar(c).toCaseFolded().unicode(); }
};

const TFold& Fold()
{
    static const TFold fold;
    return fold;
}

// Horspool's search: the last character of each window decides how far the
// next one may jump, so a pattern of n characters reads about every n-th
// character where it does not match. Characters compare as `same` makes
// them; the jump table is keyed by the low byte of the compared form.
template<typename Same>
qsizetype Horspool(QStringView text, qsizetype from, QStringView pattern, const Same& same)
{
    const qsizetype m = pattern.size();
    const qsizetype n = text.size();
    if (m == 0 || from < 0 || n - from < m)
        return -1;
    const char16_t* t = text.utf16();
    std::vector<char16_t> p(static_cast<size_t>(m));
    for (qsizetype i = 0; i < m; ++i)
        p[size_t(i)] = same(pattern.utf16()[i]);
    qsizetype jump[256];
    for (qsizetype& j : jump)
        j = m;
    for (qsizetype i = 0; i + 1 < m; ++i)
        jump[p[size_t(i)] & 0xFF] = m - 1 - i;
    const char16_t last = p[size_t(m - 1)];
    for (qsizetype pos = from; pos <= n - m;) {
        const char16_t c = same(t[pos + m - 1]);
        if (c == last) {
            qsizetype i = m - 2;
            while (i >= 0 && same(t[pos + i]) == p[size_t(i)])
                --i;
            if (i < 0)
                return pos;
        }
        pos += jump[c & 0xFF];
    }
    return -1;
}

qsizetype IndexOf(QStringView text, qsizetype from, QStringView pattern, bool matchCase)
{
    if (matchCase)
        return Horspool(text, from, pattern, [](char16_t c) { return c; });
    const TFold& fold = Fold();
    return Horspool(text, from, pattern, [&fold](char16_t c) { return fold(c); });
}

} // namespace

QString DocumentLineBreaks(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

TTextSearch::TTextSearch(const QString& pattern, const TSearchOptions& options)
    : FPattern(DocumentLineBreaks(pattern)), FOptions(options)
{
    if (!FOptions.RegularExpression || FPattern.isEmpty())
        return;
    // Lines are the text's lines: "^" and "$" at each of them. Letters and
    // word characters are Unicode's, so "\w" and "\b" know the umlauts.
    QRegularExpression::PatternOptions o =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!FOptions.MatchCase)
        o |= QRegularExpression::CaseInsensitiveOption;
    FRegex.setPattern(FPattern);
    FRegex.setPatternOptions(o);
    if (FRegex.isValid())
        FRegex.optimize();
}

bool TTextSearch::IsValid() const
{
    return !FOptions.RegularExpression || FPattern.isEmpty() || FRegex.isValid();
}

QString TTextSearch::ErrorText() const
{
    if (IsValid())
        return QString();
    return QStringLiteral("Der reguläre Ausdruck „%1“ ist ungültig: %2 (an Stelle %3).")
        .arg(FPattern, FRegex.errorString())
        .arg(FRegex.patternErrorOffset() + 1);
}

bool TTextSearch::WordBounded(QStringView text, qsizetype start, qsizetype end) const
{
    if (start > 0 && IsWordChar(text[start - 1]))
        return false;
    return end >= text.size() || !IsWordChar(text[end]);
}

TSearchMatch TTextSearch::Forward(QStringView text, qsizetype from, qsizetype to,
                                  QRegularExpressionMatch* groups) const
{
    if (FPattern.isEmpty() || !IsValid() || from > to)
        return {};
    const QStringView range = text.first(to);
    for (qsizetype pos = from; pos <= to;) {
        TSearchMatch m;
        if (FOptions.RegularExpression) {
            // The whole text before `from` stays in view for look-behinds and
            // "\b"; the end of the range is the end of the subject.
            QRegularExpressionMatch r = FRegex.match(range, pos);
            if (!r.hasMatch())
                return {};
            m = {r.capturedStart(), r.capturedLength()};
            if (groups)
                *groups = r;
        } else {
            const qsizetype at = IndexOf(range, pos, FPattern, FOptions.MatchCase);
            if (at < 0)
                return {};
            m = {at, FPattern.size()};
        }
        if (!FOptions.WholeWords || WordBounded(text, m.Start, m.End()))
            return m;
        pos = m.Start + 1;
    }
    return {};
}

TSearchMatch TTextSearch::FindForward(QStringView text, qsizetype from, qsizetype to) const
{
    return Forward(text, qMax<qsizetype>(0, from), qMin(to, text.size()), nullptr);
}

TSearchMatch TTextSearch::FindBackward(QStringView text, qsizetype from, qsizetype before) const
{
    if (FPattern.isEmpty() || !IsValid())
        return {};
    from = qMax<qsizetype>(0, from);
    before = qMin(before, text.size() + 1);
    TSearchMatch last;
    if (FOptions.RegularExpression) {
        // A regular expression reads forwards only: the last of the matches
        // starting in the stretch, every start tried once.
        for (qsizetype pos = from; pos < before;) {
            const TSearchMatch m = Forward(text, pos, text.size(), nullptr);
            if (!m.Found() || m.Start >= before)
                break;
            last = m;
            pos = m.Start + 1;
        }
        return last;
    }
    const Qt::CaseSensitivity cs = FOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype pos = before - 1; pos >= from;) {
        const qsizetype at = text.lastIndexOf(QStringView(FPattern), pos, cs);
        if (at < from)
            return {};
        if (!FOptions.WholeWords || WordBounded(text, at, at + FPattern.size()))
            return {at, FPattern.size()};
        pos = at - 1;
    }
    return {};
}

QString TTextSearch::Expand(const QRegularExpressionMatch& groups, const QString& replace) const
{
    QString out;
    out.reserve(replace.size());
    for (qsizetype i = 0; i < replace.size(); ++i) {
        const QChar c = replace[i];
        const QChar next = i + 1 < replace.size() ? replace[i + 1] : QChar();
        if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && next.isDigit()) {
            out += groups.captured(next.digitValue());
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('n')) {
            out += QLatin1Char('\n');
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('t')) {
            out += QLatin1Char('\t');
            ++i;
        } else if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && next == c) {
            out += c;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString TTextSearch::Replacement(QStringView text, const TSearchMatch& match, const QString& replace) const
{
    const QString plain = DocumentLineBreaks(replace);
    if (!FOptions.RegularExpression)
        return plain;
    // The groups of the match itself: the expression tried again right there.
    QRegularExpressionMatch groups = FRegex.match(text.first(match.End()), match.Start, QRegularExpression::NormalMatch,
                                                  QRegularExpression::AnchorAtOffsetMatchOption);
    if (!groups.hasMatch() || groups.capturedEnd() != match.End())
        return Expand(QRegularExpressionMatch(), plain);
    return Expand(groups, plain);
}

TFindResult FindNext(const TTextSearch& search, QStringView text, qsizetype selStart, qsizetype selEnd)
{
    TSearchMatch m = search.FindForward(text, selEnd, text.size());
    // An empty match at the caret would be found again and again.
    if (m.Found() && m.Length == 0 && selStart == selEnd && m.Start == selEnd)
        m = search.FindForward(text, selEnd + 1, text.size());
    if (m.Found() || selEnd == 0)
        return {m, false};
    // Only a match starting before selEnd is left to find.
    const qsizetype to = search.FixedLength() >= 0 ? selEnd + search.FixedLength() - 1 : text.size();
    m = search.FindForward(text, 0, qMin(to, text.size()));
    if (m.Found() && m.Length == 0 && selStart == selEnd && m.Start == selEnd)
        m = {};
    return {m, m.Found()};
}

TFindResult FindPrevious(const TTextSearch& search, QStringView text, qsizetype selStart, qsizetype selEnd)
{
    TSearchMatch m = search.FindBackward(text, 0, selStart);
    if (m.Found())
        return {m, false};
    m = search.FindBackward(text, selStart, text.size() + 1);
    if (m.Found() && m.Length == 0 && selStart == selEnd && m.Start == selEnd)
        m = {};
    return {m, m.Found()};
}

std::vector<TReplacement> ReplaceAll(const TTextSearch& search, QStringView text, qsizetype from, qsizetype to,
                                     const QString& replace)
{
    std::vector<TReplacement> out;
    to = qMin(to, text.size());
    if (search.IsEmpty() || !search.IsValid())
        return out;
    const bool regex = search.FOptions.RegularExpression;
    // Without groups every match gets the same text, shared, not copied.
    const QString plain = DocumentLineBreaks(replace);
    QRegularExpressionMatch groups;
    for (qsizetype pos = from; pos <= to;) {
        const TSearchMatch m = search.Forward(text, pos, to, regex ? &groups : nullptr);
        if (!m.Found())
            break;
        out.push_back({m.Start, m.Length, regex ? search.Expand(groups, plain) : plain});
        // After an empty match the next may not start at the same place.
        pos = m.Length > 0 ? m.End() : m.End() + 1;
    }
    return out;
}

QString Replaced(QStringView text, const std::vector<TReplacement>& replacements)
{
    qsizetype size = text.size();
    for (const TReplacement& r : replacements)
        size += r.Text.size() - r.Length;
    QString out;
    out.reserve(size);
    qsizetype pos = 0;
    for (const TReplacement& r : replacements) {
        out += text.mid(pos, r.Start - pos);
        out += r.Text;
        pos = r.Start + r.Length;
    }
    out += text.mid(pos);
    return out;
}

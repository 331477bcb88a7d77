/*
 * Converts whole texts between the single-byte code page and QString through the per-character
 * tables of Ansi.h, rewrites line breaks in raw bytes as CR LF, and cleans text that enters the
 * editor. Decode and EncodeTo map position i to position i, so input and output always have the
 * same length. Admissible and UnicodeAdmissible share one set of line-break characters from
 * IsLineBreak and return their input unchanged when no character needs changing. DecodeUtf8 stands
 * apart and keeps a leading U+FEFF as a character.
 */
#include "AnsiText.h"
#include "Ansi.h"

#include <QStringDecoder>

namespace Ansi {

QString Decode(const char* bytes, qsizetype length)
{
    // Leaving the buffer uninitialised is sound because the loop writes every one of its `length`
    // slots; a length of zero gives an empty string.
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    // The cast to unsigned char keeps bytes 0x80 to 0xFF from turning into negative values before
    // the table lookup.
    for (qsizetype i = 0; i < length; ++i)
        dst[i] = QChar(ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString Decode(const QByteArray& bytes)
{
    return Decode(bytes.constData(), bytes.size());
}

void EncodeTo(const QString& text, QByteArray& out)
{
    // The buffer grows once and the bytes are written in place after whatever `out` already held;
    // `base` keeps that earlier content untouched.
    const qsizetype base = out.size();
    out.resize(base + text.size());
    char* dst = out.data() + base;
    const QChar* src = text.constData();
    // One byte is written per UTF-16 unit, so a surrogate pair yields two bytes, each whatever
    // FromUnicode gives for its half.
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = static_cast<char>(FromUnicode(src[i].unicode()));
}

QByteArray Encode(const QString& text)
{
    QByteArray out;
    EncodeTo(text, out);
    return out;
}

QByteArray NormalizeLineBreaks(const QByteArray& bytes)
{
    QByteArray out;
    // CR LF pairs keep their size and each lone CR or LF grows by one byte; the reserve allows one
    // lone break in 32 bytes plus 16, so 3200 bytes reserve 3316.
    out.reserve(bytes.size() + bytes.size() / 32 + 16);
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    // The text between two breaks goes over in one piece: a text of a
    // hundred megabytes is taken in runs, not character by character.
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        // Copies the run that ends before this break, then writes CR LF in place of the break.
        out.append(p + from, i - from);
        out.append("\r\n", 2);
        // A CR followed by LF is one break, so the LF is skipped. For example, "a\rb\r\nc\n"
        // becomes "a\r\nb\r\nc\r\n", and a CR as the last byte counts as a lone break.
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        from = i + 1;
    }
    // The tail after the last break; with no breaks at all this copies the whole input.
    out.append(p + from, n - from);
    return out;
}

namespace {

// Characters that end a line wherever they stand in Qt's text: CR and LF,
// Unicode's separators, NEL, and the frame markers QTextCursor::insertText
// turns into a new block.
bool IsLineBreak(char16_t c)
{
    switch (c) {
    case u'\r':
    case u'\n':
    case 0x0085: // NEL
    case 0x2028: // LINE SEPARATOR
    case 0x2029: // PARAGRAPH SEPARATOR
    case 0xFDD0: // Qt's QTextBeginningOfFrame
    case 0xFDD1: // Qt's QTextEndOfFrame
        return true;
    default:
        return false;
    }
}

} // namespace

// NUL is refused even if the table could encode it; an empty text is admissible.
bool IsAdmissible(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0 || !IsEncodable(u))
            return false;
    }
    return true;
}

QString Admissible(const QString& text, bool charRefs)
{
    // The common case of clean input is returned as given, without building a new string.
    if (IsAdmissible(text))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0)
            continue;
        // Line breaks are tested before IsEncodable, so CR, LF and the other break characters all
        // become one '\n' even where the code page holds them, and a CR LF pair gives a single
        // '\n'.
        if (IsLineBreak(c)) {
            out.append(QLatin1Char('\n'));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (IsEncodable(c)) {
            out.append(QChar(c));
            continue;
        }
        char32_t codePoint = c;
        // A high surrogate with a low one after it is one character and gets one reference for the
        // combined code point; a high surrogate without its partner, or a low surrogate alone,
        // falls to the '?' branch below.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out.append(QLatin1Char('?'));
            continue;
        }
        if (charRefs)
            out.append(QStringLiteral("&#%1;").arg(quint32(codePoint)));
        else
            out.append(QLatin1Char('?'));
    }
    return out;
}

QString UnicodeAdmissible(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Finds the first character that has to change; a '\n' and a complete surrogate pair need no
    // change and are stepped over.
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0 || (IsLineBreak(c) && c != u'\n') || QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i == n)
        return text;
    // The untouched prefix is copied at once. Every later step writes at most as many units as it
    // reads, so `n` is enough room.
    QString out = text.left(i);
    out.reserve(n);
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0)
            continue;
        if (IsLineBreak(c)) {
            out.append(QLatin1Char('\n'));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out.append(text.at(i));
            out.append(text.at(++i));
        } else if (QChar::isSurrogate(c)) {
            out.append(QLatin1Char('?'));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

} // namespace Ansi

QString DecodeUtf8(const char* bytes, qsizetype length)
{
    // Each call gets its own decoder, so nothing left over from one call's bytes can affect the
    // next.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

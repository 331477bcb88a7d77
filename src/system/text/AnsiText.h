#pragma once
// Windows-1252 <-> QString for whole texts, lossless for every byte value.
#include <QByteArray>
#include <QString>

namespace Ansi {

QString Decode(const QByteArray& bytes);
QString Decode(const char* bytes, qsizetype length);
// Characters outside the code page become '?'.
QByteArray Encode(const QString& text);
// Appends the bytes of `text` to `out` (no allocation per character).
void EncodeTo(const QString& text, QByteArray& out);

// Every line break (CR LF, lone CR, lone LF) becomes CR LF.
QByteArray NormalizeLineBreaks(const QByteArray& bytes);

// True when every character of `text` is a character of the code page other
// than NUL (CR and LF are line breaks to Qt), so that what it shows is what
// is saved.
bool IsAdmissible(const QString& text);

// Text that enters the editor from outside (a key, an input method, the
// clipboard, a drop, a program insertion), made of characters the code page
// holds: every line break, Unicode's line and paragraph separators, NEL and
// Qt's frame markers included, becomes one '\n'; NUL is dropped; every other
// character outside the code page becomes a decimal character reference
// ("&#969;", one for a surrogate pair: "&#128512;") when `charRefs` is set,
// else "?", as the platform's own clipboard conversion gives it. A lone
// surrogate names no character and becomes "?" either way.
QString Admissible(const QString& text, bool charRefs);

// The same for a text stored in a Unicode encoding, which holds every
// character: only line breaks (made '\n'), NUL (dropped) and half a
// surrogate pair ("?") change.
QString UnicodeAdmissible(const QString& text);

} // namespace Ansi

// UTF-8 bytes as text, a U+FEFF at their start included: Qt's own decoder
// takes a leading one for a byte order mark and drops it, which would lose
// the character wherever a line or a piece of a longer text begins with it.
// The file's own mark is the caller's to leave out.
QString DecodeUtf8(const char* bytes, qsizetype length);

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

} // namespace Ansi

/*
 * Converts whole texts between single bytes and QString through the per-character tables ToUnicode
 * and FromUnicode, one byte per character each way. NormalizeLineBreaks works on the raw bytes,
 * before any decoding.
 */
#include "AnsiText.h"
#include "Ansi.h"

namespace Ansi {

QString Decode(const char* bytes, qsizetype length)
{
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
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
    // Existing bytes of `out` stay in front; one resize makes room for one byte per UTF-16 unit,
    // filled in place.
    const qsizetype base = out.size();
    out.resize(base + text.size());
    char* dst = out.data() + base;
    const QChar* src = text.constData();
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
    out.reserve(bytes.size() + bytes.size() / 32 + 16);
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        // A CR followed by LF is consumed as one break, so "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n"
        // with no doubled breaks.
        if (c == '\r') {
            out.append("\r\n", 2);
            if (i + 1 < n && p[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n", 2);
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace Ansi

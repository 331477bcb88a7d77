/*
 * Maps file-system name bytes to QString and back without loss. Valid UTF-8 becomes UTF-16, and
 * each byte that starts no valid sequence becomes the unit U+DC00 plus that byte. AbsoluteFileName
 * and FileUrl start from EncodeFileName, so they hand on the name's bytes as they are on disk.
 */
#include "FileNames.h"

#include "Utf8Char.h"

#include <unistd.h>

namespace {

void AppendUtf8(QByteArray& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, Utf8Char::Encode(cp, bytes));
}

} // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int n = Utf8Char::Sequence(p + i, std::size_t(size - i), cp);
        if (n == 0) {
            // Example: a lone byte 0xE9 becomes U+DCE9, which EncodeFileName turns back into 0xE9;
            // one byte is consumed and decoding goes on at the next.
            out.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar::highSurrogate(cp));
            out.append(QChar::lowSurrogate(cp));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += n;
    }
    return out;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray out;
    out.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = name.at(i).unicode();
        // A valid pair is one code point above U+FFFF and takes both units.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, name.at(i + 1).unicode()));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out.append(static_cast<char>(c - 0xDC00)); // an escaped byte
        } else if (QChar::isSurrogate(c)) {
            AppendUtf8(out, 0xFFFD); // a broken pair names nothing on disk
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

QByteArray AbsoluteFileName(const QString& name)
{
    QByteArray bytes = EncodeFileName(name);
    if (bytes.startsWith('/'))
        return bytes;
    // Example: "docs/a.txt" in /srv gives "/srv/docs/a.txt"; where getcwd fails, the relative
    // bytes come back unchanged.
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer))
        return bytes;
    QByteArray dir(buffer);
    if (!dir.endsWith('/'))
        dir.append('/');
    return dir + bytes;
}

QUrl FileUrl(const QString& name)
{
    // Percent-encoding keeps "/" and escapes other reserved and non-ASCII bytes, so "a b#" becomes
    // "a%20b%23".
    return QUrl::fromEncoded("file://" + AbsoluteFileName(name).toPercentEncoding("/"), QUrl::StrictMode);
}

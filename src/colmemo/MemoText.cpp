// The memo's file text, the same on either base: decoding, encoding, and
// reading and writing a file around LoadFromBytes and Bytes.
#include "Memo.h"
#include "MemoText.h"

#include "Ansi.h"
#include "DocumentFile.h"
#include "FileBytes.h"
#include "Utf8Char.h"

#include <algorithm>
#include <climits>

using MemoText::kPiece;

QString TMemo::ToDocumentText(const QByteArray& bytes)
{
    return ToDocumentText(bytes.constData(), bytes.size());
}

QString TMemo::ToDocumentText(const char* p, qsizetype size)
{
    // One pass: decode and turn every line break into the document's '\n'.
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\r') {
            dst[n++] = QLatin1Char('\n');
            if (i + 1 < size && p[i + 1] == '\n')
                ++i;
        } else {
            dst[n++] = QChar(Ansi::ToUnicode(c));
        }
    }
    out.truncate(n);
    return out;
}

QByteArray TMemo::EncodeRawText(const QString& raw, const TFileFormat& format, const TProgressEvent& progress)
{
    // The document's own characters in one piece, a paragraph separator
    // between blocks (the text holds no such character of its own: every
    // separator that enters becomes a block); every character kept, the
    // no-break space too. One pass, no string per line.
    const char* lineBreak = FileFormat::LineBreakBytes(format.LineBreaks);
    const bool pair = lineBreak[1] != '\0';
    const bool utf16 = format.Encoding == teUtf16Le || format.Encoding == teUtf16Be;
    const bool bigEndian = format.Encoding == teUtf16Be;
    const QChar* src = raw.constData();
    const qsizetype size = raw.size();
    QByteArray out;
    // Room for the longest form: three bytes a unit in UTF-8, a line break
    // of two units in UTF-16, the mark and an odd byte. What is not written
    // is never touched.
    switch (format.Encoding) {
    case teWindows1252:
        out.resize(size + (pair ? qsizetype(std::count(src, src + size, QChar(QChar::ParagraphSeparator))) : 0));
        break;
    case teUtf8:
    case teUtf8Bom: out.resize(3 + 3 * size); break;
    case teUtf16Le:
    case teUtf16Be: out.resize(3 + 4 * size); break;
    }
    char* dst = out.data();
    auto unit16 = [&dst, bigEndian](char16_t c) {
        *dst++ = static_cast<char>(bigEndian ? c >> 8 : c & 0xFF);
        *dst++ = static_cast<char>(bigEndian ? c & 0xFF : c >> 8);
    };
    if (format.Encoding == teUtf8Bom) {
        *dst++ = '\xEF';
        *dst++ = '\xBB';
        *dst++ = '\xBF';
    } else if (utf16) {
        unit16(0xFEFF);
    }
    for (qsizetype i = 0; i < size;) {
        const qsizetype to = qMin(size, i + kPiece);
        switch (format.Encoding) {
        case teWindows1252:
            for (; i < to; ++i) {
                const char16_t c = src[i].unicode();
                if (c == QChar::ParagraphSeparator) {
                    *dst++ = lineBreak[0];
                    if (pair)
                        *dst++ = lineBreak[1];
                } else {
                    *dst++ = static_cast<char>(Ansi::FromUnicode(c));
                }
            }
            break;
        case teUtf8:
        case teUtf8Bom:
            for (; i < to; ++i) {
                const char16_t c = src[i].unicode();
                if (c < 0x80) {
                    *dst++ = static_cast<char>(c);
                } else if (c == QChar::ParagraphSeparator) {
                    *dst++ = lineBreak[0];
                    if (pair)
                        *dst++ = lineBreak[1];
                } else if (QChar::isHighSurrogate(c) && i + 1 < size && src[i + 1].isLowSurrogate()) {
                    dst += Utf8Char::Encode(QChar::surrogateToUcs4(c, src[++i].unicode()), dst);
                } else if (QChar::isSurrogate(c)) {
                    *dst++ = '?'; // half a pair names no character
                } else {
                    dst += Utf8Char::Encode(c, dst);
                }
            }
            break;
        case teUtf16Le:
        case teUtf16Be:
            for (; i < to; ++i) {
                const char16_t c = src[i].unicode();
                if (c == QChar::ParagraphSeparator) {
                    unit16(char16_t(static_cast<unsigned char>(lineBreak[0])));
                    if (pair)
                        unit16(char16_t(static_cast<unsigned char>(lineBreak[1])));
                } else {
                    unit16(c);
                }
            }
            break;
        }
        if (progress)
            progress(i, size);
    }
    if (utf16 && format.OddByte >= 0)
        *dst++ = static_cast<char>(format.OddByte);
    out.truncate(dst - out.data());
    return out;
}

QByteArray TMemo::EncodeSnapshot(const TSnapshot& snapshot, const TFileFormat& format)
{
    if (!snapshot.TwoBytes && format.Encoding == teWindows1252
        && (format.LineBreaks == lbCrLf || format.LineBreaks == lbMixed))
        return snapshot.Bytes;
    const char* text = snapshot.Bytes.constData();
    const size_t size = size_t(snapshot.Bytes.size()) / (snapshot.TwoBytes ? 2 : 1);
    // Room for the longest form; what is not written is never touched.
    QByteArray out(qsizetype(FileBytes::Bound(size, format)), Qt::Uninitialized);
    const size_t n = snapshot.TwoBytes
                         ? FileBytes::Write(reinterpret_cast<const char16_t*>(text), size, format, out.data())
                         : FileBytes::Write(text, size, format, out.data());
    out.truncate(qsizetype(n));
    return out;
}

void TMemo::LoadFromFile(const QString& fileName, const TProgressEvent& progress)
{
    // Reading takes a tenth of the progress, making the text the rest.
    auto report = [&progress](qint64 done, qint64 total) {
        if (progress)
            progress(done, total);
    };
    // Line breaks only ever grow the text: a file beyond the position range
    // is refused before it is read.
    QByteArray bytes =
        ReadDocumentFile(fileName, INT_MAX, [&](qint64 done, qint64 size) { report(done, 10 * size); });
    const TFileFormat format = FileFormat::Detect(bytes.constData(), size_t(bytes.size()));
    const qint64 fileSize = bytes.size();
    LoadFromBytes(std::move(bytes), format, fileName, [&](qint64 done, qint64 total) {
        report(fileSize + 9 * (fileSize * done / qMax<qint64>(total, 1)), 10 * fileSize);
    });
}

void TMemo::SaveToFile(const QString& fileName, const TProgressEvent& progress) const
{
    // Making the bytes and writing them take half of the progress each.
    auto report = [&progress](qint64 done, qint64 total) {
        if (progress)
            progress(done, total);
    };
    const QByteArray bytes = Bytes([&](qint64 done, qint64 total) { report(done, 2 * total); }, FFileFormat);
    WriteDocumentFile(fileName, bytes,
                      [&](qint64 done, qint64 total) { report(total + done, 2 * qMax<qint64>(total, 1)); });
}

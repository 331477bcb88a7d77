// The memo's file text, the same on either base: decoding, encoding, and
// reading and writing a file around LoadFromBytes and Bytes.
#include "Memo.h"
#include "MemoText.h"

#include "Ansi.h"
#include "DocumentFile.h"
#include "FileText.h"

#include <climits>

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

QByteArray TMemo::EncodeSnapshot(const TSnapshot& snapshot, const TFileFormat& format, const TProgressEvent& progress)
{
    const char* text = snapshot.Bytes.constData();
    const size_t size = size_t(snapshot.Bytes.size()) / (snapshot.TwoBytes ? 2 : 1);
    FileText::TProgress told;
    if (progress)
        told = [&progress](size_t done, size_t total) { progress(qint64(done), qint64(total)); };
    // A text of one byte a character is the Windows-1252 form with CR LF
    // already: the snapshot's own bytes, not a copy.
    if (!snapshot.TwoBytes && format.Encoding == teWindows1252
        && (format.LineBreaks == lbCrLf || format.LineBreaks == lbMixed)) {
        if (told)
            told(size, size);
        return snapshot.Bytes;
    }
    // Room for the longest form; what is not written is never touched.
    QByteArray out(qsizetype(FileText::Bound(size, format)), Qt::Uninitialized);
    MemoText::PreferLargePages(out.data(), out.size());
    const size_t n = snapshot.TwoBytes
                         ? FileText::Write(reinterpret_cast<const char16_t*>(text), size, format, out.data(), told)
                         : FileText::Write(text, size, format, out.data(), told);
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

// The whole-file list reader of the clipbook pages against its reading
// rules: entries end at CR LF, CR or LF, a NUL ends the text, and a line
// break at the end makes no empty last entry; the bytes are Windows-1252, or
// UTF-8 (its mark left out) where DetectSmallFileEncoding finds them so.
// The same bytes read from a file give the same entries.
//
// Input: a settings byte (bit 0: also read through a file), then the
// file's bytes.
#include "AnsiText.h"
#include "FileFormat.h"
#include "FuzzFile.h"
#include "TextFile.h"

namespace {

// Tokens: an entry's bytes, or a line break (CR LF taken together).
QList<QByteArray> RefEntries(QByteArray bytes)
{
    bytes.truncate(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    QList<QByteArray> entries;
    QByteArray current;
    bool open = false; // an entry has begun and not ended
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            entries << current;
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        entries << current;
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t settings = in.Byte();
    const std::string rest = in.Rest();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    const QStringList entries = SplitTextLines(bytes);
    const qsizetype nul = bytes.indexOf('\0');
    const TTextEncoding encoding =
        FileFormat::DetectSmallFileEncoding(bytes.constData(), size_t(nul < 0 ? bytes.size() : nul));
    const QList<QByteArray> expected = RefEntries(bytes.mid(qsizetype(FileFormat::MarkLength(encoding))));
    FUZZ_CHECK(entries.size() == expected.size(), "%d entries, the rules give %d", int(entries.size()),
               int(expected.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        FUZZ_CHECK((encoding == teWindows1252 ? Ansi::Encode(entries[i]) : entries[i].toUtf8()) == expected[i],
                   "entry %d differs", int(i));

    if (in.Bit(0, settings)) {
        const QString name = WriteFuzzFile(QStringLiteral("1.txt"), bytes);
        FUZZ_CHECK(LoadStringsFromFile(name) == entries, "the file reads otherwise");
    }
    return 0;
}

// The line-by-line text file (start directory, program list) against its
// reading rules: a line ends at CR and a LF right after it is skipped, a LF
// alone stays in the line, byte 26 ends the text, lines past the end read
// as empty, and Eof says whether a line is left. Lines written with CR LF
// (line by line, or by the program list's replacing save) read back as
// written when they hold no CR and no byte 26.
//
// A text that DetectSmallFileEncoding finds to be UTF-8 is read as UTF-8,
// its mark left out.
//
// Input: a settings byte (bit 0: also write the lines and read them back),
// then the file's bytes.
#include "AnsiText.h"
#include "FileFormat.h"
#include "FuzzFile.h"
#include "TextFile.h"

namespace {

// The lines of a text as the rules read them: split at CR (taking a LF
// after it along); a final line end opens no further line.
QList<QByteArray> RefLines(QByteArray text)
{
    const qsizetype eof = text.indexOf('\x1A');
    if (eof >= 0)
        text.truncate(eof);
    QList<QByteArray> lines = text.split('\r');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith('\n'))
            lines[i].remove(0, 1);
    // "a\r" splits into "a" and "", but ends after its first line.
    if (!text.isEmpty() && text.endsWith('\r'))
        lines.removeLast();
    else if (!text.isEmpty() && text.endsWith("\r\n"))
        lines.removeLast();
    if (text.isEmpty())
        lines.clear();
    return lines;
}

// The encoding of a text's lines, and the text without its mark.
TTextEncoding EncodingOf(QByteArray& text)
{
    const qsizetype eof = text.indexOf('\x1A');
    const TTextEncoding encoding =
        FileFormat::DetectSmallFileEncoding(text.constData(), size_t(eof < 0 ? text.size() : eof));
    text.remove(0, qsizetype(FileFormat::MarkLength(encoding)));
    return encoding;
}

QByteArray Encode(const QString& line, TTextEncoding encoding)
{
    return encoding == teWindows1252 ? Ansi::Encode(line) : line.toUtf8();
}

QList<QByteArray> ReadAll(const QString& name, int extra)
{
    TTextFile file(name);
    file.Reset();
    QList<QByteArray> lines;
    while (!file.Eof())
        lines << Encode(file.ReadLn(), file.Encoding());
    for (int k = 0; k < extra; ++k)
        FUZZ_CHECK(file.ReadLn().isEmpty() && file.Eof(), "a line past the end is not empty");
    file.Close();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t settings = in.Byte();
    const std::string rest = in.Rest();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));
    const QString name = WriteFuzzFile(QStringLiteral("Programmpfade.txt"), bytes);
    QByteArray text = bytes;
    const TTextEncoding encoding = EncodingOf(text);
    const QList<QByteArray> expected = RefLines(text);
    const QList<QByteArray> lines = ReadAll(name, 2);
    FUZZ_CHECK(lines == expected, "%d lines read, the rules give %d", int(lines.size()), int(expected.size()));

    if (in.Bit(0, settings)) {
        QStringList written;
        for (const QByteArray& line : expected)
            if (!line.contains('\r') && !line.contains('\x1A'))
                written << (encoding == teWindows1252 ? Ansi::Decode(line) : QString::fromUtf8(line));
        QList<QByteArray> back;
        QByteArray saved = encoding == teUtf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (const QString& line : written) {
            back << Encode(line, encoding);
            saved += back.last() + "\r\n";
        }
        // Lines saved in the list's encoding read back as written, unless
        // Windows-1252 lines happen to make valid UTF-8 (then read as such).
        if (EncodingOf(saved) == encoding) {
            SaveTextLines(name, written, encoding);
            FUZZ_CHECK(ReadAll(name, 1) == back, "the saved list reads otherwise");
        }

        // WriteLn writes Windows-1252.
        QList<QByteArray> ansiBack;
        QByteArray ansi;
        for (const QString& line : written) {
            ansiBack << Ansi::Encode(line);
            ansi += ansiBack.last() + "\r\n";
        }
        if (EncodingOf(ansi) == teWindows1252) {
            TTextFile out(name);
            out.Rewrite();
            for (const QString& line : written)
                out.WriteLn(line);
            out.Close();
            FUZZ_CHECK(ReadAll(name, 1) == ansiBack, "the written lines read otherwise");
        }
    }
    return 0;
}

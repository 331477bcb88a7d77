// The line-by-line text file (start directory, program list) against its
// reading rules: a line ends at CR and a LF right after it is skipped, a LF
// alone stays in the line, byte 26 ends the text, lines past the end read
// as empty, and Eof says whether a line is left. Lines written with CR LF
// (line by line, or by the program list's replacing save) read back as
// written when they hold no CR and no byte 26.
//
// Input: a settings byte (bit 0: also write the lines and read them back),
// then the file's bytes.
#include "AnsiText.h"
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

QList<QByteArray> ReadAll(const QString& name, int extra)
{
    TTextFile file(name);
    file.Reset();
    QList<QByteArray> lines;
    while (!file.Eof())
        lines << Ansi::Encode(file.ReadLn());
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
    const QList<QByteArray> expected = RefLines(bytes);
    const QList<QByteArray> lines = ReadAll(name, 2);
    FUZZ_CHECK(lines == expected, "%d lines read, the rules give %d", int(lines.size()), int(expected.size()));

    if (in.Bit(0, settings)) {
        QStringList written;
        for (const QByteArray& line : expected)
            if (!line.contains('\r'))
                written << Ansi::Decode(line);
        QList<QByteArray> back;
        for (const QString& line : written)
            back << Ansi::Encode(line);

        SaveTextLines(name, written);
        FUZZ_CHECK(ReadAll(name, 1) == back, "the saved list reads otherwise");

        TTextFile out(name);
        out.Rewrite();
        for (const QString& line : written)
            out.WriteLn(line);
        out.Close();
        FUZZ_CHECK(ReadAll(name, 1) == back, "the written lines read otherwise");
    }
    return 0;
}

#pragma once
// Line-by-line text files (the start-directory file, the program list) and
// whole-file string lists (the clipbook pages), in Windows-1252, or in UTF-8
// where the file starts with its mark or is valid UTF-8 with a multi-byte
// sequence (FileFormat::DetectSmallFileEncoding).
#include "FileFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A text file read and written line by line. Every operation checks its
// result and raises EInOutError with the platform's code: 2 file not found,
// 3 invalid name or missing directory, 4 too many open files, 5 access denied,
// 101 disk full on writing; any other failure its system error number.
class TTextFile {
public:
    explicit TTextFile(const QString& fileName);
    ~TTextFile(); // closes without raising
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Opens for reading. The text ends at the first byte 26.
    void Reset();
    // The encoding of the text opened for reading.
    TTextEncoding Encoding() const { return FEncoding; }
    // Creates the file, or empties it, for writing.
    void Rewrite();
    // The next line: it ends at CR, and a LF right after the CR is skipped;
    // a LF alone stays in the line. Past the end, an empty line.
    QString ReadLn();
    bool Eof() const;
    // Writes the line and CR LF.
    void WriteLn(const QString& line);
    void Close();

private:
    enum TMode { fmClosed, fmInput, fmOutput };
    [[noreturn]] void Fail(int errorNumber, bool creating) const;

    QString FName;
    TMode FMode = fmClosed;
    int FHandle = -1;
    QByteArray FText;
    qsizetype FPos = 0;
    TTextEncoding FEncoding = teWindows1252;
};

// The platform's input/output error code for a system error number (errno)
// met on `fileName`, as TTextFile raises it; `creating` when the call was
// to make the file.
int InOutErrorCode(int errorNumber, const QString& fileName, bool creating = false);

// Replaces a line-by-line text file with `lines`, each written in
// `encoding` (Windows-1252, UTF-8, or UTF-8 after its mark) followed by CR LF, the way a document is saved (a new file
// renamed over the old one where that keeps the file's identity, so a failed
// save never leaves a truncated file). Raises EInOutError with TTextFile's
// codes: 3 when the directory does not exist, 5 when the file is read-only
// (no write permission bit set, which holds for the superuser too, or the
// system refuses writing to it).
void SaveTextLines(const QString& fileName, const QStringList& lines, TTextEncoding encoding = teWindows1252);

// Splits bytes (Windows-1252 or UTF-8, as DetectSmallFileEncoding finds them;
// a UTF-8 mark is no part of the first entry) into entries at CR LF, CR or LF, in their order,
// each decoded losslessly and of any length. An empty line is an empty entry,
// a line break at the end makes no empty last entry, a NUL ends the text, and
// no bytes give no entries.
QStringList SplitTextLines(const QByteArray& bytes);
// Reads a whole file into a list of entries (SplitTextLines). Raises
// EFOpenError when the file cannot be opened or read, or is no regular file.
QStringList LoadStringsFromFile(const QString& fileName);

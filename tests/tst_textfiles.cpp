// Line-by-line text files with their input/output check, whole-file lists,
// and the file-name helpers.
#include "Errors.h"
#include "FileNames.h"
#include "OrdinaryUser.h"
#include "ProgramFixture.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <memory>
#include <QTest>

#include <sys/stat.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lists every entry of a directory, hidden and system ones included but not "." and "..", so tests
// can check that a save leaves no temporary or backup file beside the target.
QStringList DirEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Each private slot runs as one test, and a slot ending in _data supplies the rows for the slot of
// the same name. All slots share the one temporary directory Dir, so files made by one row or test
// can still be there in the next; that is why fixtures are checked for existence or removed before
// they are made.
class tst_TextFiles : public QObject {
    Q_OBJECT

private slots:
    void readLines_data();
    void readLines();
    void writeLines();
    void ioErrors_data();
    void ioErrors();
    void ioMessages_data();
    void ioMessages();
    void splitLines_data();
    void splitLines();
    void loadStringsMissingFile();
    void extractFileExt_data();
    void extractFileExt();
    void fileExists();
    void fileNames_data();
    void fileNames();
    void saveLines();
    void saveLinesFailures_data();
    void saveLinesFailures();

private:
    // Created with the test object and removed with it; every test writes only below this
    // directory.
    QTemporaryDir Dir;
};

// Each row gives the raw bytes of a file and the lines ReadLn must return until Eof. The rows pin
// down that CR LF and a lone CR end a line, that a lone LF stays inside the line, that byte 26
// ends the file, that UTF-8 versus Windows-1252 is chosen for the whole file, and that only a
// leading UTF-8 mark is dropped.
void tst_TextFiles::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines"); // read until Eof
    QTest::newRow("CR LF") << QByteArray("eins\r\nzwei\r\n") << QStringList{"eins", "zwei"};
    QTest::newRow("lone CR ends a line") << QByteArray("eins\rzwei") << QStringList{"eins", "zwei"};
    QTest::newRow("lone LF stays in the line") << QByteArray("eins\nzwei\r\n") << QStringList{"eins\nzwei"};
    // After a CR only one following LF is consumed, so the second LF starts the next line and the
    // result is "a" and "\nb".
    QTest::newRow("LF after CR skipped once") << QByteArray("a\r\n\nb") << QStringList{"a", "\nb"};
    QTest::newRow("byte 26 ends the file") << QByteArray("a\r\nb\x1A\r\nc\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
    QTest::newRow("Windows-1252") << QByteArray("C:\\Gr\xF6\xDF" "e\x80") << QStringList{"C:\\Größe€"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("UTF-8") << QByteArray("/home/\xC3\x9C" "bungen\r\n\xE2\x82\xAC") << QStringList{"/home/Übungen", "€"};
    QTest::newRow("UTF-8 mark, ASCII") << QByteArray("\xEF\xBB\xBF/home\r\nb") << QStringList{"/home", "b"};
    QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
    // Validity is judged only on the bytes before byte 26, so the byte after it cannot push the
    // file into Windows-1252.
    QTest::newRow("valid UTF-8 up to byte 26") << QByteArray("\xC3\x9C\x1A\xFF") << QStringList{"Ü"};
    // The file as a whole is not valid UTF-8, so every byte, the earlier valid sequence included,
    // is read as Windows-1252.
    QTest::newRow("invalid UTF-8 is Windows-1252") << QByteArray("\xC3\x9C \xDC") << QStringList{"Ãœ Ü"};
    // Only the first mark of the file is dropped; a second mark and one at the start of a later
    // line stay in the text as U+FEFF.
    QTest::newRow("U+FEFF beginning lines") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF")
                                            << QStringList{QStringLiteral("\uFEFF" "a"), QStringLiteral("\uFEFF")};
}

// Writes the row's bytes, opens them with Reset, collects ReadLn results until Eof and compares
// them with the expected list.
void tst_TextFiles::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    WriteFileBytes(Dir.filePath("r.txt"), bytes);
    TTextFile f(Dir.filePath("r.txt"));
    // Reset opens the file for reading and has to come before any Eof or ReadLn call.
    f.Reset();
    QStringList read;
    while (!f.Eof())
        read.append(f.ReadLn());
    QCOMPARE(read, lines);
    // Missing lines read as empty.
    QCOMPARE(f.ReadLn(), QString());
    f.Close();
}

// WriteLn stores each line in Windows-1252 followed by CR LF, so the empty QString in the middle
// becomes a bare CR LF; the bytes are compared only after Close.
void tst_TextFiles::writeLines()
{
    TTextFile f(Dir.filePath("w.txt"));
    f.Rewrite();
    for (const QString& line : {QStringLiteral("C:\\Programme\\Größe.exe"), QString(), QStringLiteral("€")})
        f.WriteLn(line);
    f.Close();
    QCOMPARE(ReadFileBytes(Dir.filePath("w.txt")), QByteArray("C:\\Programme\\Gr\xF6\xDF" "e.exe\r\n\r\n\x80\r\n"));
    // Rewrite empties an existing file.
    f.Rewrite();
    f.Close();
    QCOMPARE(ReadFileBytes(Dir.filePath("w.txt")), QByteArray());
}

// Columns are a name relative to Dir, whether the file is opened with Rewrite instead of Reset,
// and the ErrorCode the EInOutError must carry; the ioMessages rows give the text of each code.
void tst_TextFiles::ioErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<int>("code");
    QTest::newRow("read missing file") << "fehlt.txt" << false << 2;
    QTest::newRow("read in missing directory") << "fehlt/x.txt" << false << 3;
    QTest::newRow("read a directory") << "ordner" << false << 5;
    QTest::newRow("write in missing directory") << "fehlt/x.txt" << true << 3;
    QTest::newRow("write a directory") << "ordner" << true << 5;
    // A path going through a regular file gives code 3, the same as a missing directory, and not
    // the access code 5.
    QTest::newRow("path through a file") << "datei.txt/x.txt" << true << 3;
    // Read without waiting for a writer that never comes.
    QTest::newRow("read a FIFO") << "rohr" << false << 5;
}

// Every row first makes the fixtures: "ordner" as a directory, "datei.txt" as a file and "rohr" as
// a FIFO, so each name in the data has something to point at.
void tst_TextFiles::ioErrors()
{
    QFETCH(QString, name);
    QFETCH(bool, writing);
    QFETCH(int, code);
    QVERIFY(QDir(Dir.path()).mkpath("ordner"));
    WriteFileBytes(Dir.filePath("datei.txt"), "x");
    if (!QFile::exists(Dir.filePath("rohr")))
        QCOMPARE(::mkfifo(QFile::encodeName(Dir.filePath("rohr")).constData(), 0600), 0);
    TTextFile f(Dir.filePath(name));
    // Either opening call must throw EInOutError; reaching QFAIL means nothing was raised, and any
    // other exception type escapes the catch and fails the test.
    try {
        if (writing)
            f.Rewrite();
        else
            f.Reset();
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.ErrorCode, code);
    }
}

// Each code is paired with its German message; code 32 has no text of its own and gets the general
// form followed by the number.
void tst_TextFiles::ioMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("2") << 2 << "Datei nicht gefunden";
    QTest::newRow("3") << 3 << "Ungültiger Dateiname";
    QTest::newRow("4") << 4 << "Zu viele geöffnete Dateien";
    QTest::newRow("5") << 5 << "Dateizugriff verweigert";
    QTest::newRow("100") << 100 << "Versuch hinter dem Dateiende zu lesen";
    QTest::newRow("101") << 101 << "Zu wenig Speicherplatz";
    QTest::newRow("106") << 106 << "Ungültige numerische Eingabe";
    QTest::newRow("other") << 32 << "E/A-Fehler 32";
}

void tst_TextFiles::ioMessages()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    // what() yields UTF-8 bytes, decoded here so the umlauts compare equal to the expected
    // QString.
    QCOMPARE(QString::fromUtf8(EInOutError(code).what()), message);
}

// SplitTextLines breaks differently from ReadLn: a lone LF is a break too, LF followed by CR
// counts as two breaks, a NUL byte ends the text, and a final break adds no empty entry.
void tst_TextFiles::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF, CR, LF") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("final break makes no entry") << QByteArray("a\r\n") << QStringList{"a"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // The explicit length 9 keeps the NUL and the bytes after it in the QByteArray; taken as a C
    // string the array would end at the NUL.
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 9) << QStringList{"a", "b"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("Windows-1252") << QByteArray("&auml; \xE4\xA0") << QStringList{QString::fromUtf8("&auml; ä\u00A0")};
    QTest::newRow("UTF-8") << QByteArray("<p>\xC3\xA4</p>\n\xCF\x89") << QStringList{"<p>ä</p>", "ω"};
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF" "a\r\nb") << QStringList{"a", "b"};
    // The length again keeps the bytes after the NUL, and UTF-8 is judged only up to the NUL, so
    // the trailing byte does not make the text Windows-1252.
    QTest::newRow("UTF-8 before the NUL only") << QByteArray("\xC3\xA4\0\xFF", 4) << QStringList{"ä"};
    QTest::newRow("U+FEFF beginning entries") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\n\xEF\xBB\xBF" "b")
                                              << QStringList{QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF" "b")};
}

// Every row is checked twice, on the bytes in memory and through a file read by
// LoadStringsFromFile, so both paths must split and decode alike.
void tst_TextFiles::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitTextLines(bytes), lines);
    WriteFileBytes(Dir.filePath("l.txt"), bytes);
    QCOMPARE(LoadStringsFromFile(Dir.filePath("l.txt")), lines);
}

// A missing file makes LoadStringsFromFile raise EFOpenError, not EInOutError, with a message
// holding the full path.
void tst_TextFiles::loadStringsMissingFile()
{
    try {
        LoadStringsFromFile(Dir.filePath("fehlt.txt"));
        QFAIL("no error raised");
    } catch (const EFOpenError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(Dir.filePath("fehlt.txt")));
    }
}

// The extension runs from the last dot of the final name part, dot included and case kept; a dot
// before the last '/', '\' or ':' does not count, and a name that starts with a dot is all
// extension.
void tst_TextFiles::extractFileExt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::newRow("htm") << "/a/b.htm" << ".htm";
    QTest::newRow("last dot") << "b.tar.gz" << ".gz";
    QTest::newRow("case kept") << "INDEX.HTML" << ".HTML";
    QTest::newRow("none") << "/a/b" << "";
    QTest::newRow("dot in directory") << "/a.d/b" << "";
    QTest::newRow("backslash") << "C:\\a.d\\b" << "";
    // The last colon ends the part that may hold the extension, so the dot before it gives
    // nothing.
    QTest::newRow("drive colon") << "C:.x:y" << "";
    QTest::newRow("trailing dot") << "b." << ".";
    QTest::newRow("dot file") << "/a/.profile" << ".profile";
}

void tst_TextFiles::extractFileExt()
{
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QCOMPARE(ExtractFileExt(name), ext);
}

// Only an existing regular file counts; a missing name, a directory and an empty name all give
// false.
void tst_TextFiles::fileExists()
{
    WriteFileBytes(Dir.filePath("da.txt"), "");
    QCOMPARE(FileExists(Dir.filePath("da.txt")), true);
    QCOMPARE(FileExists(Dir.filePath("fehlt.txt")), false);
    QCOMPARE(FileExists(Dir.path()), false);
    QCOMPARE(FileExists(QString()), false);
}

// Valid UTF-8 decodes normally, a character outside the BMP included; each byte outside valid
// UTF-8 becomes one lone code unit 0xDC00 plus the byte, for example 0x80 becomes U+DC80, so
// EncodeFileName can give back the exact bytes. Overlong forms, encoded surrogates and code points
// beyond U+10FFFF are escaped byte by byte.
void tst_TextFiles::fileNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("ASCII") << QByteArray("seite.htm") << QStringLiteral("seite.htm");
    QTest::newRow("UTF-8 umlaut") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e.txt") << QStringLiteral("Größe.txt");
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("Latin-1 byte") << QByteArray("Gr\xF6" "e") << QString::fromUtf16(u"Gr\xDCF6" "e");
    QTest::newRow("lone continuation") << QByteArray("\x80") << QString::fromUtf16(u"\xDC80");
    QTest::newRow("truncated sequence") << QByteArray("a\xC3") << QString::fromUtf16(u"a\xDCC3");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\xDCC0\xDCAF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf16(u"\xDCED\xDCA0\xDC80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf16(u"\xDCF4\xDC90\xDC80\xDC80");
}

// Every byte string comes back from its name, and a file whose name holds
// bytes that are no UTF-8 can be found, written and read by that name.
void tst_TextFiles::fileNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(DecodeFileName(bytes), name);
    QCOMPARE(EncodeFileName(name), bytes);

    // The path is joined from raw bytes and only then decoded, so a name holding non-UTF-8 bytes
    // reaches TTextFile in its escaped form.
    const QString path = DecodeFileName(QFile::encodeName(Dir.path()) + '/' + bytes);
    TTextFile f(path);
    f.Rewrite();
    f.WriteLn(QStringLiteral("x"));
    f.Close();
    QVERIFY(FileExists(path));
    QCOMPARE(LoadStringsFromFile(path), QStringList{"x"});
    // The file on disk has exactly the bytes of the name.
    QCOMPARE(::unlink((QFile::encodeName(Dir.path()) + '/' + bytes).constData()), 0);
}

// Saving replaces the file in one step: the new text in Windows-1252 with
// CR LF, the old file's permissions, a link still a link to it, and nothing
// left beside it.
void tst_TextFiles::saveLines()
{
    // A subdirectory of its own means DirEntries sees only files this test makes.
    const QString dir = Dir.filePath("save");
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + "/liste.txt";
    SaveTextLines(file, {"C:\\Größe €", "", "/bin/x"});
    QCOMPARE(ReadFileBytes(file), QByteArray("C:\\Gr\xF6\xDF" "e \x80\r\n\r\n/bin/x\r\n"));
    // A single entry shows that no temporary or backup file was left beside the saved file.
    QCOMPARE(DirEntries(dir), QStringList{"liste.txt"});

    // The mode is changed between the saves so the check below can tell the old file's permissions
    // from a default mode.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    SaveTextLines(file, {"neu"});
    QCOMPARE(ReadFileBytes(file), QByteArray("neu\r\n"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask keeps only the permission bits and drops the file-type bits of st_mode.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));

    // On Unix QFile::link makes a symbolic link; saving through it must write the target and leave
    // verweis.txt a link, not turn it into a regular file.
    QVERIFY(QFile::link(file, dir + "/verweis.txt"));
    SaveTextLines(dir + "/verweis.txt", {"über den Verweis"});
    QVERIFY(QFileInfo(dir + "/verweis.txt").isSymLink());
    QCOMPARE(ReadFileBytes(file), QByteArray("\xFC" "ber den Verweis\r\n"));
    QCOMPARE(DirEntries(dir), (QStringList{"liste.txt", "verweis.txt"}));

    // A name that is no UTF-8.
    const QString odd = DecodeFileName(QFile::encodeName(dir) + "/gr\xF6\xDF" "e.txt");
    SaveTextLines(odd, {"x"});
    QFile f;
    // The file is opened by its raw bytes with open(), away from QFile's own name encoding, so the
    // check looks at the bytes on disk; AutoCloseHandle makes QFile close the descriptor.
    const int fd = ::open((QFile::encodeName(dir) + "/gr\xF6\xDF" "e.txt").constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QVERIFY(f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(f.readAll(), QByteArray("x\r\n"));
}

// Columns give the name inside "d", the file's mode before the save (0: no file), the directory's
// mode during the save, whether the save runs while a TOrdinaryUser exists, and the expected
// ErrorCode (0: saved).
void tst_TextFiles::saveLinesFailures_data()
{
    QTest::addColumn<QString>("name");     // in the directory "d"
    QTest::addColumn<int>("fileMode");     // 0: no such file before
    QTest::addColumn<int>("dirMode");
    QTest::addColumn<bool>("ordinaryUser");
    QTest::addColumn<int>("code");         // 0: saved
    QTest::newRow("missing directory") << "fehlt/liste.txt" << 0 << 0755 << false << 3;
    QTest::newRow("name of a directory") << "ordner" << 0 << 0755 << false << 5;
    // Code 5 is expected without any TOrdinaryUser, so the refusal cannot rest on the system
    // denying the write to the process.
    QTest::newRow("read-only file, even for the superuser") << "liste.txt" << 0444 << 0755 << false << 5;
    // The directory is open to everyone here, so code 5 shows that a file the user cannot write is
    // not got around by creating a new file in the directory.
    QTest::newRow("file the system will not let us write") << "liste.txt" << 0464 << 0777 << true << 5;
    QTest::newRow("closed directory, no file") << "liste.txt" << 0 << 0555 << true << 5;
    // The closed directory allows no new file, yet the writable file is overwritten in place and
    // the save succeeds.
    QTest::newRow("closed directory, writable file: written in place") << "liste.txt" << 0666 << 0555 << true << 0;
}

// A save that fails raises the input/output error and leaves the old file and
// the directory as they were.
void tst_TextFiles::saveLinesFailures()
{
    QFETCH(QString, name);
    QFETCH(int, fileMode);
    QFETCH(int, dirMode);
    QFETCH(bool, ordinaryUser);
    QFETCH(int, code);
    // "d" is deleted and made again for each row, so no row sees another's files or modes;
    // "ordner" gives the directory-name row its target.
    const QString dir = Dir.filePath("d");
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir + "/ordner"));
    const QString file = dir + '/' + name;
    const QByteArray old("alt\r\n");
    if (fileMode) {
        WriteFileBytes(file, old);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)), 0);
    }
    const QStringList before = DirEntries(dir);
    // Mode 0755 lets other users search Dir and so reach "d".
    QCOMPARE(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), mode_t(dirMode)), 0);
    int raised = 0;
    {
        // The TOrdinaryUser exists only for rows that ask for it, and the block ends its lifetime
        // before the directory mode is put back below.
        std::unique_ptr<TOrdinaryUser> user(ordinaryUser ? new TOrdinaryUser : nullptr);
        QVERIFY(!user || user->Ok());
        try {
            SaveTextLines(file, {"neu"});
        } catch (const EInOutError& e) {
            raised = e.ErrorCode;
        }
    }
    // The mode is restored before any comparison, because a failing QCOMPARE returns at once and
    // DirEntries and ReadFileBytes need a readable directory.
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    QCOMPARE(raised, code);
    // Equal entries show that a failed save, or one written in place, leaves nothing new in the
    // directory.
    QCOMPARE(DirEntries(dir), before);
    if (fileMode)
        QCOMPARE(ReadFileBytes(file), code ? old : QByteArray("neu\r\n"));
}

QTEST_MAIN(tst_TextFiles)
#include "tst_textfiles.moc"

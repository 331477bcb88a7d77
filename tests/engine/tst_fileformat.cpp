// The format of a file's bytes: its encoding and its line breaks.
#include "FileFormat.h"

#include <QtTest>

// Registering both enums as metatypes lets QTest columns hold them and QFETCH read them back by
// value.
Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TLineBreakStyle)

class tst_FileFormat : public QObject {
    Q_OBJECT

private slots:
    void detect_data();
    void detect();
    void declaration_data();
    void declaration();
    void smallFiles_data();
    void smallFiles();
};

// Each row gives raw bytes, the expected encoding, the expected line-break style, and the expected
// odd byte (-1 for none). An empty input expects Windows-1252 with CR LF, so CR LF is the style
// reported when no break occurs. Any invalid UTF-8 sequence anywhere, even after a mark, expects
// Windows-1252.
void tst_FileFormat::detect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TLineBreakStyle>("breaks");
    QTest::addColumn<int>("oddByte");
    // The UTF-8 byte-order mark. Rows that start with it expect teUtf8Bom only while every byte
    // after it is valid UTF-8.
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("empty") << QByteArray() << teWindows1252 << lbCrLf << -1;
    QTest::newRow("ASCII, LF") << QByteArray("a\nb\n") << teWindows1252 << lbLf << -1;
    QTest::newRow("umlaut in Windows-1252, CR") << QByteArray("Gr\xF6\xDF" "e\r") << teWindows1252 << lbCr << -1;
    QTest::newRow("UTF-8, CR LF") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e\r\n") << teUtf8 << lbCrLf << -1;
    QTest::newRow("UTF-8 outside the BMP") << QByteArray("\xF0\x9F\x98\x80") << teUtf8 << lbCrLf << -1;
    QTest::newRow("UTF-8 mark only") << bom << teUtf8Bom << lbCrLf << -1;
    QTest::newRow("UTF-8 mark, ASCII, LF") << bom + "a\nb" << teUtf8Bom << lbLf << -1;
    QTest::newRow("UTF-8 mark, then invalid") << bom + "a\xE4" << teWindows1252 << lbCrLf << -1;
    QTest::newRow("invalid at the start") << QByteArray("\xFC\xC3\xB6") << teWindows1252 << lbCrLf << -1;
    QTest::newRow("invalid in the middle") << QByteArray("\xC3\xB6 \xB6 \xC3\xB6") << teWindows1252 << lbCrLf << -1;
    QTest::newRow("cut at the last byte") << QByteArray("\xC3\xB6\n\xE2\x82") << teWindows1252 << lbLf << -1;
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF\xC3\xB6") << teWindows1252 << lbCrLf << -1;
    QTest::newRow("surrogate in UTF-8") << QByteArray("\xED\xA0\x80") << teWindows1252 << lbCrLf << -1;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << teWindows1252 << lbCrLf << -1;
    // U+2029 is expected to give Windows-1252, while U+2028 in the next row keeps UTF-8.
    QTest::newRow("paragraph separator") << QByteArray("a\xE2\x80\xA9" "b") << teWindows1252 << lbCrLf << -1;
    QTest::newRow("line separator stays UTF-8") << QByteArray("a\xE2\x80\xA8" "b") << teUtf8 << lbCrLf << -1;
    // The length is passed explicitly because the UTF-16 bytes contain NULs, which would end a
    // plain C string early.
    QTest::newRow("UTF-16 LE, LF") << QByteArray("\xFF\xFE" "a\0\n\0b\0", 8) << teUtf16Le << lbLf << -1;
    QTest::newRow("UTF-16 BE, CR LF") << QByteArray("\xFE\xFF\0a\0\r\0\n", 8) << teUtf16Be << lbCrLf << -1;
    QTest::newRow("UTF-16 BE, mixed") << QByteArray("\xFE\xFF\0a\0\r\0\n\0\r", 10) << teUtf16Be << lbMixed << -1;
    // Seven bytes are the mark, the units 'a' and CR, and one trailing byte 0x41. The lone CR
    // gives lbCr, and the unpaired last byte is expected in OddByte.
    QTest::newRow("UTF-16 of odd length") << QByteArray("\xFF\xFE" "a\0\r\0\x41", 7) << teUtf16Le << lbCr << 0x41;
    // The CR here is the high byte of the unit 0x0D00, not a CR unit, so no break is found and the
    // default CR LF is expected.
    QTest::newRow("UTF-16 CR as a high byte") << QByteArray("\xFF\xFE\0\r", 4) << teUtf16Le << lbCrLf << -1;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc") << teWindows1252 << lbMixed << -1;
    // LF followed by CR is not a CR LF pair, so the row expects two different styles, reported as
    // mixed.
    QTest::newRow("LF then CR") << QByteArray("a\n\rb") << teWindows1252 << lbMixed << -1;
    QTest::newRow("CR LF split by nothing") << QByteArray("\r\n\r\n") << teWindows1252 << lbCrLf << -1;
}

void tst_FileFormat::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TLineBreakStyle, breaks);
    QFETCH(int, oddByte);
    const TFileFormat format = FileFormat::Detect(bytes.constData(), size_t(bytes.size()));
    QCOMPARE(format.Encoding, encoding);
    QCOMPARE(format.LineBreaks, breaks);
    // OddByte is cast to int so that it compares against the int column, where -1 means none.
    QCOMPARE(int(format.OddByte), oddByte);
}

// Every row except the last is pure ASCII. The expected result is teUtf8 only when the exact name
// "utf-8" appears, in any case, inside a meta tag or an XML declaration.
void tst_FileFormat::declaration_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::newRow("meta charset") << QByteArray("<html><head><meta charset=\"utf-8\">") << teUtf8;
    QTest::newRow("meta, upper case, no quotes") << QByteArray("<META CHARSET=UTF-8>") << teUtf8;
    QTest::newRow("http-equiv") << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
                                << teUtf8;
    QTest::newRow("xml declaration") << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<html>") << teUtf8;
    QTest::newRow("blanks around =") << QByteArray("<meta charset = 'utf-8' />") << teUtf8;
    QTest::newRow("another charset") << QByteArray("<meta charset=\"iso-8859-1\">") << teWindows1252;
    QTest::newRow("utf-8 as part of a longer name") << QByteArray("<meta charset=\"utf-8x\">") << teWindows1252;
    QTest::newRow("outside a tag") << QByteArray("charset=utf-8 <p>") << teWindows1252;
    QTest::newRow("in another tag") << QByteArray("<p title=\"charset=utf-8\">") << teWindows1252;
    // 4096 leading spaces push the declaration past the first 4 KB, and the row expects it to be
    // ignored there.
    QTest::newRow("after 4 KB") << QByteArray(4096, ' ') + "<meta charset=utf-8>" << teWindows1252;
    // Not pure ASCII: the bytes decide.
    QTest::newRow("declared, but Windows-1252 bytes") << QByteArray("<meta charset=utf-8>\xE4") << teWindows1252;
}

void tst_FileFormat::declaration()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TTextEncoding, encoding);
    QCOMPARE(FileFormat::DetectEncoding(bytes.constData(), size_t(bytes.size())), encoding);
}

// The same byte rules apply to small files, but a declaration is expected to change nothing.
void tst_FileFormat::smallFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::newRow("ASCII") << QByteArray("/home/a\r\n") << teWindows1252;
    QTest::newRow("Windows-1252") << QByteArray("/home/\xDC" "bungen") << teWindows1252;
    QTest::newRow("UTF-8") << QByteArray("/home/\xC3\x9C" "bungen\n") << teUtf8;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF/home") << teUtf8Bom;
    QTest::newRow("UTF-8 mark, invalid") << QByteArray("\xEF\xBB\xBF\xDC") << teWindows1252;
    // Declarations are a page's matter, not a list's.
    QTest::newRow("declaration") << QByteArray("<meta charset=utf-8>") << teWindows1252;
}

void tst_FileFormat::smallFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TTextEncoding, encoding);
    QCOMPARE(FileFormat::DetectSmallFileEncoding(bytes.constData(), size_t(bytes.size())), encoding);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, which these pure byte
// checks do not need.
QTEST_APPLESS_MAIN(tst_FileFormat)
#include "tst_fileformat.moc"

// The recovery copy's bytes: written, they read back to the same fields and
// text; anything else is refused, never half read.
#include "RecoveryCopy.h"

#include <QtTest>

// Declaring the two format enums as metatypes lets them serve as QTest data columns and be fetched
// with QFETCH in roundTrip.
Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TLineBreakStyle)

namespace {

// The header is given the text's byte count, so a copy built here always declares exactly the
// bytes that follow it; the "one byte more" and "length too large" rows break only that agreement.
QByteArray Copy(const TRecoveryHeader& header, const QByteArray& text)
{
    const std::string head = RecoveryCopy::Header(header, size_t(text.size()));
    return QByteArray(head.data(), qsizetype(head.size())) + text;
}

// Read hands back where the text lies inside the bytes rather than the text itself, and text is
// assigned only on success, so a refused read leaves the caller's text as it was.
bool ReadCopy(const QByteArray& bytes, TRecoveryHeader& header, QByteArray& text)
{
    size_t offset = 0, length = 0;
    if (!RecoveryCopy::Read(bytes.constData(), size_t(bytes.size()), header, offset, length))
        return false;
    text = bytes.mid(qsizetype(offset), qsizetype(length));
    return true;
}

// refused_data edits this copy by searching for its field strings ("utf-8", "lf", "Restbyte: -1",
// "nge: 3"), so changing these values changes what those rows replace.
TRecoveryHeader Sample()
{
    TRecoveryHeader h;
    h.Name = "/home/anna/Seite.htm";
    h.Format = {teUtf8, lbLf, -1};
    h.Time = 1797000000;
    return h;
}

} // namespace

class tst_RecoveryCopy : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void cutAnywhere();
};

// The header is text a person can read in any editor.
void tst_RecoveryCopy::layout()
{
    TRecoveryHeader h = Sample();
    // The percent sign and the LF must be escaped as %25 and %0A with upper-case hex, keeping the
    // header one field per line.
    h.Name = "/tmp/a%b\nc";
    QCOMPARE(Copy(h, "Hallo\n"),
             QByteArray("Zentaril-Wiederherstellung 1\n"
                        "Name: /tmp/a%25b%0Ac\n"
                        "Kodierung: utf-8\n"
                        "Zeilenende: lf\n"
                        "Restbyte: -1\n"
                        "Zeit: 1797000000\n"
                        "L\xC3\xA4nge: 6\n"
                        "\n"
                        "Hallo\n"));
}

void tst_RecoveryCopy::roundTrip_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TLineBreakStyle>("breaks");
    QTest::addColumn<int>("oddByte");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("untitled, Windows-1252") << QByteArray("Unbenannt") << teWindows1252 << lbCrLf << -1
                                            << qint64(0) << QByteArray("Gr\xF6\xDF" "e\r\n");
    QTest::newRow("empty text") << QByteArray("a.txt") << teUtf8Bom << lbCr << -1 << qint64(1) << QByteArray();
    // The name holds a literal "%41", which must come back as three bytes and not as a decoded
    // escape, along with control bytes, DEL, high bytes and a CR LF.
    QTest::newRow("name of every kind of byte")
        << QByteArray("/t/%41\x01\x1F\x7F\x80\xFF\r\n name.html", 22) << teUtf8 << lbMixed << -1
        << qint64(-5) << QByteArray("x");
    // For UTF-16 the odd byte is a value from 0 to 255 (256 is refused below); the text's length
    // is given because it holds NUL bytes.
    QTest::newRow("UTF-16 with an odd byte")
        << QByteArray("u.txt") << teUtf16Le << lbLf << 0xAB << qint64(INT64_MAX)
        << QByteArray("\xFF\xFE" "a\0\n\0\xAB", 7);
    // An odd byte of 0 must stay distinct from -1, which means none.
    QTest::newRow("UTF-16 BE, odd byte 0") << QByteArray("v") << teUtf16Be << lbCr << 0 << qint64(INT64_MIN + 1)
                                           << QByteArray("\xFE\xFF\0", 3);
    // The lowest int64 must also round-trip, although its magnitude has no positive int64.
    QTest::newRow("the lowest time") << QByteArray("t") << teWindows1252 << lbLf << -1 << qint64(INT64_MIN)
                                     << QByteArray("x");
    // The reader must take the text by its declared length after the blank line, never parse into
    // it, even when it repeats the header and holds a NUL.
    QTest::newRow("text that looks like a header")
        << QByteArray("h.htm") << teWindows1252 << lbLf << -1 << qint64(7)
        << QByteArray("Zentaril-Wiederherstellung 1\nName: x\n\n\0\n", 40);
}

void tst_RecoveryCopy::roundTrip()
{
    QFETCH(QByteArray, name);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TLineBreakStyle, breaks);
    QFETCH(int, oddByte);
    QFETCH(qint64, time);
    QFETCH(QByteArray, text);
    TRecoveryHeader h;
    h.Name = name.toStdString();
    h.Format = {encoding, breaks, std::int16_t(oddByte)};
    h.Time = time;
    TRecoveryHeader read;
    QByteArray readText;
    QVERIFY(ReadCopy(Copy(h, text), read, readText));
    QCOMPARE(QByteArray::fromStdString(read.Name), name);
    QCOMPARE(read.Format.Encoding, encoding);
    QCOMPARE(read.Format.LineBreaks, breaks);
    QCOMPARE(int(read.Format.OddByte), oddByte);
    QCOMPARE(qint64(read.Time), time);
    QCOMPARE(readText, text);
}

void tst_RecoveryCopy::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row changes one thing in a valid copy, so each refusal comes from that change alone.
    const QByteArray good = Copy(Sample(), "abc");
    auto replaced = [&good](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another file") << QByteArray("<html>\n");
    QTest::newRow("another version") << replaced("Wiederherstellung 1", "Wiederherstellung 2");
    QTest::newRow("one byte more") << good + "d";
    QTest::newRow("length too large") << replaced("nge: 3", "nge: 4");
    QTest::newRow("length with a sign") << replaced("nge: 3", "nge: +3");
    QTest::newRow("length with a leading zero") << replaced("nge: 3", "nge: 03");
    QTest::newRow("length beyond any file") << replaced("nge: 3", "nge: 99999999999999999999");
    QTest::newRow("unknown encoding") << replaced("utf-8", "latin-1");
    QTest::newRow("unknown line break") << replaced("lf", "nl");
    QTest::newRow("odd byte outside UTF-16") << replaced("Restbyte: -1", "Restbyte: 65");
    QTest::newRow("odd byte too large") << replaced("utf-8", "utf-16le").replace("Restbyte: -1", "Restbyte: 256");
    // Only the plain spelling of a number is accepted: "-0", "+3" and "03" are refused.
    QTest::newRow("minus zero") << replaced("Restbyte: -1", "Restbyte: -0");
    QTest::newRow("raw control byte in the name") << replaced("anna", "an\tna");
    QTest::newRow("escape cut short") << replaced("anna", "anna%4");
    QTest::newRow("escape of a plain byte") << replaced("anna", "%41nna");
    // Escapes are accepted only for bytes that need them and only in upper-case hex.
    QTest::newRow("lower-case escape") << replaced("anna", "%0anna");
    QTest::newRow("fields out of order") << replaced("Kodierung: utf-8\nZeilenende: lf", "Zeilenende: lf\nKodierung: utf-8");
    QTest::newRow("no blank line") << replaced("3\n\nabc", "3\nabc");
}

void tst_RecoveryCopy::refused()
{
    QFETCH(QByteArray, bytes);
    TRecoveryHeader read;
    // The preset name checks that a refused read leaves the header untouched.
    read.Name = "kept";
    QByteArray text;
    QVERIFY(!ReadCopy(bytes, read, text));
    QCOMPARE(read.Name, std::string("kept"));
}

// A copy cut at any byte, as a crash in the middle of writing leaves it, is
// no copy.
void tst_RecoveryCopy::cutAnywhere()
{
    const QByteArray whole = Copy(Sample(), "Hallo Welt\n");
    TRecoveryHeader read;
    QByteArray text;
    QVERIFY(ReadCopy(whole, read, text));
    // Every proper prefix, from the empty copy up to one byte short, must be refused, while the
    // whole copy reads.
    for (qsizetype n = 0; n < whole.size(); ++n)
        QVERIFY2(!ReadCopy(whole.left(n), read, text), qPrintable(QString::number(n)));
}

// No QApplication is created, since these tests need no event loop or widgets.
QTEST_APPLESS_MAIN(tst_RecoveryCopy)
#include "tst_recoverycopy.moc"

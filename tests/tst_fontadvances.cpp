// The advance table against Qt's own layout: for every byte, the x the text
// core computes from the table after a run holding it is the x QTextLayout
// gives the same run, laid out as the view lays its lines out.
#include "Ansi.h"
#include "FontAdvances.h"
#include "TextCore.h"

#include <QtTest>

#include <QFontInfo>
#include <QTextLayout>

class TestFontAdvances : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void RunMatchesLayout_data();
    void RunMatchesLayout();
    void ZeroWidthBytes();

private:
    QList<QPair<QByteArray, QFont>> FFonts;
};

void TestFontAdvances::initTestCase()
{
    // The document window's font (fixed pitch) and a proportional one, whose
    // widths differ byte by byte.
    FFonts = {{"memo", QFont("Courier New", 10)}, {"proportional", QFont("Liberation Sans", 11)}};
    QVERIFY(!QFontInfo(FFonts[1].second).fixedPitch());
}

void TestFontAdvances::RunMatchesLayout_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("byte");
    for (const auto& font : FFonts)
        for (const qreal ratio : {1.0, 2.0})
            for (int b = 0; b < 256; ++b)
                QTest::addRow("%s dpr %g byte %02x", font.first.constData(), ratio, b) << font.second << ratio << b;
}

void TestFontAdvances::RunMatchesLayout()
{
    QFETCH(QFont, font);
    QFETCH(qreal, ratio);
    QFETCH(int, byte);
    const char c = char(byte);
    // The byte alone, among narrow and wide letters, twice in a row, and
    // behind a tab (the stops depend on all before it).
    QByteArray run = QByteArray(1, c) + "iW" + QByteArray(2, c) + "m.\t" + QByteArray(1, c) + "\tx" + c;
    const TAdvanceTable table = FontAdvances::MakeAdvanceTable(font, ratio);
    TTextCore core;
    core.Wrap().SetAdvances(table);
    core.SetText(run.constData(), int(run.size()));

    QImage device = FontAdvances::LayoutDevice(ratio);
    QString text;
    for (const char b : run)
        text += QChar(Ansi::ToUnicode((unsigned char)b));
    QTextLayout layout(text, FontAdvances::LayoutFont(font), &device);
    FontAdvances::LayOutLine(layout, 2000);
    for (int i = 0; i <= run.size(); ++i)
        QCOMPARE(core.Wrap().XOf(i), layout.lineAt(0).cursorToX(i));
}

// The bytes Qt lays out at no width at all, which the font's metrics give
// widths for in some fonts: the table has them at zero in both fonts.
void TestFontAdvances::ZeroWidthBytes()
{
    for (const auto& font : FFonts) {
        const TAdvanceTable table = FontAdvances::MakeAdvanceTable(font.second, 1);
        for (const int b : {0x01, 0x1f, 0x7f, 0x81, 0x8d, 0x8f, 0x90, 0x9d, 0xad})
            QCOMPARE(table.Width[b], 0.0);
        QVERIFY(table.Width['a'] > 0);
        QCOMPARE(table.TabDistance, FontAdvances::kTabDistance);
    }
}

QTEST_MAIN(TestFontAdvances)
#include "tst_fontadvances.moc"

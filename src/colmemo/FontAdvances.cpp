/*
 * Builds a font's per-byte advance table by laying each byte out as the view lays out its lines.
 * LayoutFont turns off kerning and shaping. LayoutDevice gives a 1×1 image carrying the primary
 * screen's logical resolution and the pixel ratio. LayOutLine applies a left-to-right, no-wrap
 * option with explicit tab stops and lays out one line. MakeAdvanceTable decodes each of the 256
 * bytes with Ansi::ToUnicode, runs it through these, and records the x after its one character.
 */
#include "FontAdvances.h"

#include "Ansi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

namespace FontAdvances {

QFont LayoutFont(const QFont& font)
{
    QFont out(font);
    out.setKerning(false);
    out.setStyleStrategy(QFont::StyleStrategy(out.styleStrategy() | QFont::PreferNoShaping));
    return out;
}

QImage LayoutDevice(qreal devicePixelRatio)
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The resolution layouts without a device get (the primary screen's), so
    // that a font given in points has the size the rest of the program sees.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
    // An inch is 0.0254 m, so 96 dpi gives 3779.5, rounded to 3780 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    // A ratio of zero or below falls back to 1.
    device.setDevicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1);
    return device;
}

QTextOption LayoutOption(qreal tabDistance)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabDistance);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

void LayOutLine(QTextLayout& layout, qreal extent, qreal tabDistance, qreal firstTab)
{
    QTextOption option = LayoutOption(tabDistance);
    if (layout.text().contains(QLatin1Char('\t'))) {
        QList<QTextOption::Tab> stops;
        if (firstTab > 0)
            stops.append(QTextOption::Tab(firstTab, QTextOption::LeftTab));
        // Lists stops up to one distance past extent: extent 160 and distance 80 give stops at 80,
        // 160 and 240.
        for (int k = 1; k * tabDistance <= extent + tabDistance; ++k)
            stops.append(QTextOption::Tab(k * tabDistance, QTextOption::LeftTab));
        option.setTabs(stops);
    }
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width of 1e9 keeps the line from breaking.
    if (line.isValid())
        line.setLineWidth(1e9);
    layout.endLayout();
}

TAdvanceTable MakeAdvanceTable(const QFont& font, qreal devicePixelRatio, qreal tabDistance)
{
    const QFont layoutFont = LayoutFont(font);
    QImage device = LayoutDevice(devicePixelRatio);
    TAdvanceTable table;
    for (int b = 0; b < 256; ++b) {
        QTextLayout layout(QString(QChar(Ansi::ToUnicode((unsigned char)b))), layoutFont, &device);
        // An extent of two tab distances gives the tab byte stops to reach from x 0.
        LayOutLine(layout, 2 * tabDistance, tabDistance);
        table.Width[b] = layout.lineAt(0).cursorToX(1);
    }
    // The tab byte's measured advance from x 0 becomes the table's tab distance.
    table.TabDistance = table.Width[(unsigned char)'\t'];
    return table;
}

} // namespace FontAdvances

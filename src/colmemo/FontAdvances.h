#pragma once
// The advance table of a font for the text core's wrap and x, measured the
// way the view lays its lines out, so that the x the core computes is the x
// Qt paints.
//
// Every layout of the view is made with kerning off and without shaping
// (with them, a proportional font's run is not the sum of its characters'
// widths, and the core could not know where a line breaks), for a device of
// the screen's resolution and the window's pixel ratio. Each byte is
// measured by laying it out, not by the font metrics: control characters,
// DEL, the code page's five undefined bytes and the soft hyphen lay out at
// zero width, and a tab goes to the next stop.
#include "WrapIndex.h"

#include <QFont>
#include <QImage>
#include <QTextOption>

class QTextLayout;

namespace FontAdvances {

// Tab stops every 80 pixels, as the edit control always had them.
constexpr qreal kTabDistance = 80;

// The font as the view lays text out with it.
QFont LayoutFont(const QFont& font);

// A paint device standing for the window's screen (its logical resolution)
// at the given pixel ratio; every layout of the view is made for it.
QImage LayoutDevice(qreal devicePixelRatio);

// One line, no wrapping, tab stops every `tabDistance` pixels.
QTextOption LayoutOption(qreal tabDistance = kTabDistance);

// Lays the layout's text out as one line, as the view does (the layout made
// with LayoutFont for LayoutDevice). Its tab stops are listed one by one up
// to `extent`, the x the line reaches: Qt's own stops, which it finds by a
// rounded division, begin a tab a 128th of the distance early, and the text
// core's are exact. A `firstTab` above 0 is a stop before the regular ones
// (a stretch of a line that starts between two stops begins with a tab to
// its place).
void LayOutLine(QTextLayout& layout, qreal extent, qreal tabDistance = kTabDistance, qreal firstTab = 0);

// The table of the font, as LayOutLine lays each byte (decoded from
// Windows-1252) out on LayoutDevice(devicePixelRatio).
TAdvanceTable MakeAdvanceTable(const QFont& font, qreal devicePixelRatio, qreal tabDistance = kTabDistance);

} // namespace FontAdvances

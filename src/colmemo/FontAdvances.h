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
// with LayoutFont for LayoutDevice). A `firstTab` above 0 puts the first tab
// stop there; the stops after it are the regular ones.
void LayOutLine(QTextLayout& layout, qreal tabDistance = kTabDistance, qreal firstTab = 0);

// The table of the font, as LayOutLine lays each byte (decoded from
// Windows-1252) out on LayoutDevice(devicePixelRatio).
TAdvanceTable MakeAdvanceTable(const QFont& font, qreal devicePixelRatio, qreal tabDistance = kTabDistance);

} // namespace FontAdvances

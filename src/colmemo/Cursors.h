#pragma once
// The screen's cursor table: cursor numbers as the controls use them, and the
// program's own cursors registered under positive numbers.
#include <QCursor>

using TCursor = int;

constexpr TCursor crDefault = 0; // the control's own cursor
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crHotSpot = 1; // the pointing hand over a hot spot

namespace Screen {

// The cursor registered under id; the standard shapes for the negative
// numbers; the arrow for a number nothing is registered under.
QCursor Cursor(TCursor id);
void SetCursor(TCursor id, const QCursor& cursor);
bool HasCursor(TCursor id);

} // namespace Screen

// Loads the pointing hand (resource 1077) and registers it as crHotSpot.
// Called once at program start; later calls do nothing.
void RegisterHotSpotCursor();

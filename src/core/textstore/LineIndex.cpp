/*
 * Turns a line and column into a clamped position, and resets the index to one line.
 */
#include "LineIndex.h"

std::int32_t TLineIndex::PositionOf(std::int32_t line, std::int32_t column) const
{
    if (line < 0)
        return 0;
    if (line >= LineCount())
        return FTextSize;
    const std::int32_t start = LineStart(line);
    const std::int32_t end = LineEnd(line);
    if (column < 0)
        return start;
    // A column past the line's text stops before its CR LF: column 9 on a line from 10 to 15 gives
    // 15.
    return column > end - start ? end : start + column;
}

void TLineIndex::Clear(std::int32_t size)
{
    FStarts.Assign({0});
    FTextSize = size;
}

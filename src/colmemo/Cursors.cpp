#include "Cursors.h"

#include <QBitmap>
#include <QGuiApplication>
#include <map>

namespace {

std::map<TCursor, QCursor>& Table()
{
    static std::map<TCursor, QCursor> table;
    return table;
}

} // namespace

// Outside any namespace: the macro declares the registration function.
static void InitResources()
{
    // colmemo is a static library: its resources are not registered by
    // merely linking it.
    Q_INIT_RESOURCE(resources);
}

namespace Screen {

QCursor Cursor(TCursor id)
{
    const auto it = Table().find(id);
    if (it != Table().end())
        return it->second;
    switch (id) {
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

void SetCursor(TCursor id, const QCursor& cursor)
{
    Table()[id] = cursor;
}

bool HasCursor(TCursor id)
{
    return Table().count(id) != 0;
}

} // namespace Screen

void RegisterHotSpotCursor()
{
    if (Screen::HasCursor(crHotSpot))
        return;
    InitResources();
    // 32 x 32 monochrome: black where both bitmaps are set, white where only
    // the mask is, transparent elsewhere; the fingertip is the hot spot.
    const QBitmap bitmap(QStringLiteral(":/cursors/1077.xbm"));
    const QBitmap mask(QStringLiteral(":/cursors/1077_mask.xbm"));
    Screen::SetCursor(crHotSpot, QCursor(bitmap, mask, 13, 9));
}

#pragma once
// TColorMemo: a memo that paints keys of its text in colour over the plain
// text the base control draws.
#include "ColorRules.h"
#include "ColorTypes.h"
#include "HotSpot.h"
#include "Memo.h"

#include <QRect>
#include <functional>
#include <memory>

class TCanvas;
class QObject;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using THotSpotClickEvent = std::function<void(QObject* Sender, const QString& SRC)>;
// Canvas comes with the memo's font, the font colour set to the key's colour
// and the brush colour set to the memo's background; PKey is the key's text;
// Rect spans the key on its line; KColor is the plain text colour.
using TKeyDrawEvent = std::function<void(TCanvas& Canvas, const QString& PKey,
                                         const QRect& Rect, TColor KColor)>;

class TColorMemo : public TMemo, public TKeyOwner {
    Q_OBJECT
public:
    explicit TColorMemo(QWidget* owner = nullptr);
    ~TColorMemo() override;

    // --- published surface ---
    TDrawRules* ColorRules() const { return FColorRules.get(); }
    // Copies the given collection's rules into the owned collection.
    void SetColorRules(const TPersistent& rules);
    THotSpot* HotSpot() const { return FHotSpot.get(); }
    // Copies the six settings into the owned THotSpot.
    void SetHotSpot(const TPersistent& hotSpot);

    bool RedrawAlways = false;

    THotSpotClickEvent OnHotSpotClick;
    TNotifyEvent OnVScroll;
    TNotifyEvent OnHScroll;
    TKeyDrawEvent OnDrawKey;
    // OnDraw, ColorLimMax, DrawEventKeys, MinKeyPos, MaxKeyPos: see TKeyOwner.

    // Colours every fully visible line, or only the caret's line.
    virtual void RedrawKeys(bool CaretLineOnly);

private:
    std::unique_ptr<TDrawRules> FColorRules;
    std::unique_ptr<THotSpot> FHotSpot;
};

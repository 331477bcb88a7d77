#pragma once
// TColorMemo: a memo that shows the keys of its text in colour. The colour
// engine runs through TViewColours before every paint and the view draws the
// text once in its colours (ColMemo.cpp).
#include "Canvas.h"
#include "ColorRules.h"
#include "ColorTypes.h"
#include "Cursors.h"
#include "HotSpot.h"
#include "KeyPainter.h"
#include "Memo.h"

#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TViewColours;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using THotSpotClickEvent = std::function<void(QObject* Sender, const QString& SRC)>;

class TColorMemo : public TMemo, public TKeyOwner {
    Q_OBJECT
public:
    explicit TColorMemo(QWidget* owner = nullptr);
    ~TColorMemo() override;

    // --- published surface ---
    TDrawRules* ColorRules() const;
    // Copies the given collection's rules into the owned collection.
    void SetColorRules(const TPersistent& rules);
    THotSpot* HotSpot() const;
    // Copies the six settings into the owned THotSpot.
    void SetHotSpot(const TPersistent& hotSpot);

    bool RedrawAlways = false;

    THotSpotClickEvent OnHotSpotClick;
    TNotifyEvent OnVScroll;
    TNotifyEvent OnHScroll;
    TKeyDrawEvent OnDrawKey;
    // OnDraw, ColorLimMax, DrawEventKeys, MinKeyPos, MaxKeyPos: see TKeyOwner.

    // Colours every fully visible line, or only the caret's line. Qt draws
    // only in paint events: this schedules the repaint of exactly those
    // lines, and the paint colours them.
    virtual void RedrawKeys(bool CaretLineOnly);

    // True when the viewport point lies over a hot spot.
    bool HotSpotAt(int X, int Y);

    // The control's cursor as a number of the screen's cursor table;
    // crDefault shows the edit control's own I-beam.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

    // --- painting state ---
    // There is no operating-system version to ask: colouring is always on.
    bool ColoringSupported() const { return true; }
    TCanvas* DrawCanvas() const;
    const TKeyPainter& Painter() const;
    int LastLineCount() const { return FLastLineCount; }
    int LastTextEnd() const { return FLastTextEnd; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool WantsColour() const;
    void ChangeTest();
    void ScrollBarHandled(Qt::Orientation orientation);
    void FollowParentCursor();
    void HotSpotClick(const QPoint& point);
    struct THit {
        QByteArray Line;
        int Start = 0; // the display line's first position
        int Place = 0;
        int E = 0;
        int B = 0;
        bool Over = false;
    };
    THit HitTest(const QPoint& point);

    std::unique_ptr<TViewColours> FColours;
    // What the key-drawing handler draws on; the view draws no keys of its
    // own, so it stays empty.
    std::unique_ptr<TCanvas> FDrawCanvas;
    int FLastLineCount = 0;
    int FLastTextEnd = 0;
    bool FChanging = false; // the change test is asking
    TCursor FCursor = crDefault;
};

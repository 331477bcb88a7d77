#pragma once
// TColorMemo: a memo that paints keys of its text in colour over the plain
// text the base control draws; on the text view (ZENTARIL_MEMO_VIEW) the
// view draws the text once in its colours, through TViewColours
// (ColMemoView.cpp).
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
class TMemoAdapter;
class TViewColours;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using THotSpotClickEvent = std::function<void(QObject* Sender, const QString& SRC)>;

class TColorMemo : public TMemo, public TKeyOwner {
    Q_OBJECT
public:
    explicit TColorMemo(QWidget* owner = nullptr);
    ~TColorMemo() override;

    // --- published surface ---
#ifdef ZENTARIL_MEMO_VIEW
    TDrawRules* ColorRules() const;
#else
    TDrawRules* ColorRules() const { return FColorRules.get(); }
#endif
    // Copies the given collection's rules into the owned collection.
    void SetColorRules(const TPersistent& rules);
#ifdef ZENTARIL_MEMO_VIEW
    THotSpot* HotSpot() const;
#else
    THotSpot* HotSpot() const { return FHotSpot.get(); }
#endif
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
    // lines, and the paint colours them (a caret-line request by a scan of
    // the caret's line alone; see PaintKeys).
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
#ifdef ZENTARIL_MEMO_VIEW
    TCanvas* DrawCanvas() const;
    const TKeyPainter& Painter() const;
#else
    TCanvas* DrawCanvas() const { return FDrawCanvas.get(); }
    const TKeyPainter& Painter() const { return *FPainter; }
#endif
    int LastLineCount() const { return FLastLineCount; }
    int LastTextEnd() const { return FLastTextEnd; }

#ifdef ZENTARIL_MEMO_VIEW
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
    TCursor FCursor = crDefault;
};
#else
protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TMemoAdapter;

    bool WantsColour() const;
    void PaintKeys(const QRegion& region);
    void KeepLongLayouts(const std::vector<int>& visible);
    void ChangeTest();
    void ScrollBarHandled(Qt::Orientation orientation);
    void FollowParentCursor();
    void HotSpotClick(const QPoint& point);
    // The hit test's parts: the line's text (Windows-1252), the place of the
    // character under the point in it, and the 1-based places of the first
    // EndChar (E) and BeginChar (B) from there on.
    struct THit {
        QByteArray Line;
        int Start = 0; // the line's first position
        int Place = 0;
        int E = 0;
        int B = 0;
        bool Over = false;
    };
    THit HitTest(const QPoint& point);

    std::unique_ptr<TDrawRules> FColorRules;
    std::unique_ptr<THotSpot> FHotSpot;
    std::unique_ptr<TCanvas> FDrawCanvas;
    std::unique_ptr<TKeyPainter> FPainter;
    std::unique_ptr<TMemoAdapter> FAdapter;
    int FLastLineCount = 0;
    int FLastTextEnd = 0;
    TCursor FCursor = crDefault;
    // Repaint requests not yet painted, and the line last coloured from a
    // scan of its own (-1: none).
    bool FFullPending = false;
    bool FCaretLinePending = false;
    int FCaretOnlyLine = -1;
    // Numbers of the long blocks whose layouts are kept.
    std::vector<int> FLongBlocks;
};
#endif

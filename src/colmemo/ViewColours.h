#pragma once
// TViewColours: the colour engine on a TTextView. Before each paint of the
// view it runs the engine over the visible display lines, as the colour
// memo does, and hands the runs it finds to the view as the formats of the
// lines being laid out: the text is drawn once, in its colours.
//
// The engine's questions are answered from the view's text core: display
// lines, their starts and the text lines around them cost a lookup in the
// core's indexes, never a walk over the text.
#include "Canvas.h"
#include "ColorRules.h"
#include "ColorTypes.h"
#include "HotSpot.h"
#include "KeyPainter.h"

#include <QObject>
#include <QPointer>
#include <QTextLayout>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

class TTextView;
class TPersistent;

class TViewColours : public QObject, public TKeyOwner {
    Q_OBJECT
public:
    // Colours `view` from now on (it becomes the view's format hook) until
    // it is destroyed; the view may go first. `owner` is the owner of the
    // rules and of the keys the engine reports (OnDraw), when not this.
    explicit TViewColours(TTextView& view, TKeyOwner* owner = nullptr);
    ~TViewColours() override;

    TDrawRules* ColorRules() const { return FRules.get(); }
    // Copies the given collection's rules into the owned collection.
    void SetColorRules(const TPersistent& rules);
    THotSpot* HotSpot() const { return FHotSpot.get(); }
    void SetHotSpot(const TPersistent& hotSpot);
    bool RedrawAlways = false;
    // The handler that draws the keywords of rules that show their keys
    // (its owner keeps it; each paint looks whether it is set). While it is,
    // the keys it is given are its to draw over the text, after the view's
    // paint, and the engine's other drawing in a style of the handler's
    // goes over the text the same way.
    void DrawKeysWith(const TKeyDrawEvent* handler) { FKeyDrawer = handler; }

    // A run of equal colours over whole-text positions [From, To).
    struct TRun {
        std::int32_t From = 0;
        std::int32_t To = 0;
        TColor Font = 0;
        TColor Brush = 0; // the background colour: the text's own background
        bool Underline = false;
    };
    // The runs of the last paint, ascending and apart.
    const std::vector<TRun>& Runs() const { return FRuns; }
    const TKeyPainter& Painter() const { return *FPainter; }
    // Runs the engine over what shows now (the view does this before each
    // paint).
    void Refresh();
    // The runs found last are not to be taken for the next paint (asked for
    // by a redraw request).
    void Forget() { FReusable = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TControl;
    class TRecorder;
    class TKeyCanvas;
    void Formats(std::int32_t start, std::int32_t end, QVector<QTextLayout::FormatRange>& formats) const;
    void Edited();

    TTextView& FView;
    QPointer<TTextView> FAlive;
    std::unique_ptr<TDrawRules> FRules;
    std::unique_ptr<THotSpot> FHotSpot;
    std::unique_ptr<TKeyPainter> FPainter;
    std::unique_ptr<TControl> FControl;
    std::unique_ptr<TRecorder> FRecorder;
    const TKeyDrawEvent* FKeyDrawer = nullptr;
    std::unique_ptr<TKeyCanvas> FKeyCanvas;
    std::vector<TRun> FRuns;
    std::vector<TRun> FBefore;
    // What the runs were found for: the top display line, the display-line
    // count and the text's size (FRunsKnown: found since the last change of
    // rules or text).
    bool FRunsKnown = false;
    // A paint takes the runs found last when nothing they depend on has
    // changed since (FFoundFor: what that was); the text's changes all pass
    // through Edited, which finds them anew or forgets them.
    bool FReusable = false;
    std::vector<std::uint64_t> FFoundFor;
    std::vector<std::uint64_t> Situation() const;
    std::int32_t FRunsTop = 0;
    std::int32_t FRunsCount = 0;
    std::int32_t FRunsSize = 0;
};

#pragma once
// TPanel: the class library's panel, a plain area in the dialog's colour
// framed by up to two bevels. The outer bevel is drawn first, along the
// edge; the inner one just inside it. A lowered bevel is dark at the top and
// left and light at the bottom and right; a raised one the other way round.
#include <QWidget>

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public QWidget {
public:
    explicit TPanel(QWidget* parent = nullptr);

    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel value);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel value);
    // Width of each bevel in pixels.
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPanelBevel FBevelOuter = bvRaised;
    TPanelBevel FBevelInner = bvNone;
    int FBevelWidth = 1;
};

#pragma once
// The font dialog the program shows for a TFontDialog: family, style and
// size lists, with fdEffects strike-out, underline and a colour, a preview,
// "OK" and "Abbrechen". Qt's own font dialog cannot limit the sizes it
// offers; this one lists exactly the sizes the TFontDialog allows.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class TFontDialog;

class TFontDialogForm : public QDialog {
    Q_OBJECT
public:
    // Starts from `dialog.Font`; the sizes are those of Sizes(dialog).
    explicit TFontDialogForm(const TFontDialog& dialog, QWidget* parent = nullptr);

    // The font as chosen so far. A family that is not installed stays as it
    // was given until the user picks another.
    QFont SelectedFont() const { return FFont; }
    QColor SelectedColor() const { return FColor; }

    // The point sizes offered: MinFontSize to MaxFontSize, every one, with
    // fdLimitSize; Qt's standard sizes otherwise.
    static QList<int> Sizes(const TFontDialog& dialog);

    QListWidget* FamilyList = nullptr;
    QListWidget* StyleList = nullptr;
    QListWidget* SizeList = nullptr;
    // Only with fdEffects; null otherwise.
    QCheckBox* StrikeOutBox = nullptr;
    QCheckBox* UnderlineBox = nullptr;
    QComboBox* ColorBox = nullptr;
    QLabel* Preview = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void SelectStart();
    void FamilyChanged();
    void StyleChanged();
    void SizeChanged();
    void EffectsChanged();
    void ShowPreview();

    QFont FFont;
    QColor FColor;
    QList<int> FSizes;
};

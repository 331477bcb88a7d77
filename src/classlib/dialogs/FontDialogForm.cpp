/*
 * Builds the font dialog and keeps the working choice in FFont and FColor. The constructor fills
 * the three lists and the optional effects group. SelectStart then shows the start font in them,
 * and only after that are the change handlers connected. Each handler copies its list's row, or
 * the effects, into FFont or FColor and calls ShowPreview. The caller reads SelectedFont and
 * SelectedColor after exec.
 */
#include "FontDialogForm.h"

#include "StdDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// A style's index in kStyles is its row in StyleList; SelectStart and StyleChanged both rely on
// that.
struct TStyle {
    const char* Name;
    bool Bold;
    bool Italic;
};
// Qt makes bold and italic faces of every family where the font has none.
const TStyle kStyles[] = {
    {"Standard", false, false},
    {"Kursiv", false, true},
    {"Fett", true, false},
    {"Fett Kursiv", true, true},
};

// The sixteen colours a font can take in the dialog.
struct TNamedColor {
    const char* Name;
    QRgb Rgb;
};
// Each colour becomes ColorBox item data, in this order; findData and currentData match on it.
const TNamedColor kColors[] = {
    {"Schwarz", 0x000000}, {"Dunkelrot", 0x800000}, {"Grün", 0x008000},   {"Oliv", 0x808000},
    {"Marineblau", 0x000080}, {"Violett", 0x800080}, {"Blaugrün", 0x008080}, {"Grau", 0x808080},
    {"Silber", 0xC0C0C0},  {"Rot", 0xFF0000},       {"Hellgrün", 0x00FF00}, {"Gelb", 0xFFFF00},
    {"Blau", 0x0000FF},    {"Magenta", 0xFF00FF},   {"Cyan", 0x00FFFF},     {"Weiß", 0xFFFFFF},
};

// Row -1 clears the current row; a real row is also scrolled to the middle.
void SelectRow(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    if (row >= 0)
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
}

// The label goes above the list, and its buddy lets the label's & mnemonic focus the list.
QListWidget* AddColumn(QGridLayout* grid, int column, const QString& caption)
{
    auto* list = new QListWidget;
    auto* label = new QLabel(caption);
    label->setBuddy(list);
    grid->addWidget(label, 0, column);
    grid->addWidget(list, 1, column);
    return list;
}

} // namespace

QList<int> TFontDialogForm::Sizes(const TFontDialog& dialog)
{
    QList<int> sizes;
    // Every whole size from Min to Max, only with fdLimitSize and a valid range. For example, 8
    // and 12 give 8, 9, 10, 11, 12. A zero or reversed range gives Qt's standard sizes.
    if ((dialog.Options & fdLimitSize) && dialog.MinFontSize > 0 && dialog.MaxFontSize >= dialog.MinFontSize) {
        for (int size = dialog.MinFontSize; size <= dialog.MaxFontSize; ++size)
            sizes.append(size);
        return sizes;
    }
    return QFontDatabase::standardSizes();
}

TFontDialogForm::TFontDialogForm(const TFontDialog& dialog, QWidget* parent)
    : QDialog(parent), FFont(dialog.Font), FColor(dialog.FontColor), FSizes(Sizes(dialog))
{
    setWindowTitle(QStringLiteral("Schriftart"));

    auto* grid = new QGridLayout;
    FamilyList = AddColumn(grid, 0, QStringLiteral("Schrift&art:"));
    StyleList = AddColumn(grid, 1, QStringLiteral("Schrift&schnitt:"));
    SizeList = AddColumn(grid, 2, QStringLiteral("Schrift&grad:"));
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    // Families Qt marks as private are left out.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            FamilyList->addItem(family);
    for (const TStyle& style : kStyles)
        StyleList->addItem(QString::fromUtf8(style.Name));
    for (int size : FSizes)
        SizeList->addItem(QString::number(size));

    QGroupBox* effects = nullptr;
    if (dialog.Options & fdEffects) {
        effects = new QGroupBox(QStringLiteral("Effekte"));
        auto* effectsLayout = new QGridLayout(effects);
        StrikeOutBox = new QCheckBox(QStringLiteral("&Durchgestrichen"));
        UnderlineBox = new QCheckBox(QStringLiteral("&Unterstrichen"));
        ColorBox = new QComboBox;
        for (const TNamedColor& color : kColors) {
            QPixmap swatch(16, 12);
            swatch.fill(QColor(color.Rgb));
            // The QColor stored as data lets SelectStart find the start colour and EffectsChanged
            // read the choice.
            ColorBox->addItem(QIcon(swatch), QString::fromUtf8(color.Name), QColor(color.Rgb));
        }
        auto* colorLabel = new QLabel(QStringLiteral("&Farbe:"));
        colorLabel->setBuddy(ColorBox);
        effectsLayout->addWidget(StrikeOutBox, 0, 0, 1, 2);
        effectsLayout->addWidget(UnderlineBox, 1, 0, 1, 2);
        effectsLayout->addWidget(colorLabel, 2, 0);
        effectsLayout->addWidget(ColorBox, 2, 1);
    }

    auto* sample = new QGroupBox(QStringLiteral("Beispiel"));
    auto* sampleLayout = new QVBoxLayout(sample);
    Preview = new QLabel(QStringLiteral("AaBbYyZz"));
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setMinimumHeight(48);
    sampleLayout->addWidget(Preview);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    if (effects)
        bottom->addWidget(effects);
    bottom->addWidget(sample, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    layout->addWidget(Buttons);
    resize(460, 360);

    // Runs before the connects, so selecting the start rows does not fire the handlers. Those
    // would overwrite FFont with list text, such as a resolved fallback family.
    SelectStart();
    connect(FamilyList, &QListWidget::currentRowChanged, this, [this] { FamilyChanged(); });
    connect(StyleList, &QListWidget::currentRowChanged, this, [this] { StyleChanged(); });
    connect(SizeList, &QListWidget::currentRowChanged, this, [this] { SizeChanged(); });
    if (effects) {
        connect(StrikeOutBox, &QCheckBox::toggled, this, [this] { EffectsChanged(); });
        connect(UnderlineBox, &QCheckBox::toggled, this, [this] { EffectsChanged(); });
        connect(ColorBox, &QComboBox::currentIndexChanged, this, [this] { EffectsChanged(); });
    }
}

// Selects the starting font's family, style and size where the lists have
// them. A size outside the offered ones is moved to the nearest end, so that
// no choice leaves the range.
void TFontDialogForm::SelectStart()
{
    // Case-insensitive match on the requested family first, then on the family Qt resolves it to.
    // With neither, no row is selected and FFont keeps its family.
    QList<QListWidgetItem*> found = FamilyList->findItems(FFont.family(), Qt::MatchFixedString);
    if (found.isEmpty())
        found = FamilyList->findItems(QFontInfo(FFont).family(), Qt::MatchFixedString);
    SelectRow(FamilyList, found.isEmpty() ? -1 : FamilyList->row(found.first()));

    for (int i = 0; i < int(std::size(kStyles)); ++i)
        if (kStyles[i].Bold == FFont.bold() && kStyles[i].Italic == FFont.italic())
            SelectRow(StyleList, i);

    // A font set in pixels has pointSize -1, so the resolved point size is used.
    const int points = FFont.pointSize() > 0 ? FFont.pointSize() : QFontInfo(FFont).pointSize();
    SelectRow(SizeList, int(FSizes.indexOf(points)));
    // For example, sizes 8 to 12 and a 14-point font: the font becomes 12, but no row is selected
    // until the user picks one.
    if (SizeList->currentRow() < 0 && !FSizes.isEmpty())
        FFont.setPointSize(qBound(FSizes.first(), points, FSizes.last()));

    // ColorBox exists only with fdEffects, and then so do both check boxes.
    if (ColorBox) {
        StrikeOutBox->setChecked(FFont.strikeOut());
        UnderlineBox->setChecked(FFont.underline());
        // A colour that is not offered stays until the user picks one.
        ColorBox->setCurrentIndex(ColorBox->findData(FColor));
    }
    ShowPreview();
}

void TFontDialogForm::ShowPreview()
{
    // FColor is applied as the label's WindowText, since QFont holds no colour.
    Preview->setFont(FFont);
    QPalette palette = Preview->palette();
    palette.setColor(QPalette::WindowText, FColor);
    Preview->setPalette(palette);
}

void TFontDialogForm::EffectsChanged()
{
    FFont.setStrikeOut(StrikeOutBox->isChecked());
    FFont.setUnderline(UnderlineBox->isChecked());
    // Index -1 means a start colour that is not offered; FColor then stays as given.
    if (ColorBox->currentIndex() >= 0)
        FColor = ColorBox->currentData().value<QColor>();
    ShowPreview();
}

void TFontDialogForm::FamilyChanged()
{
    if (QListWidgetItem* item = FamilyList->currentItem())
        FFont.setFamilies({item->text()});
    ShowPreview();
}

void TFontDialogForm::StyleChanged()
{
    const int row = StyleList->currentRow();
    // Row -1, when the list has no current row, leaves FFont unchanged.
    if (row >= 0) {
        FFont.setBold(kStyles[row].Bold);
        FFont.setItalic(kStyles[row].Italic);
    }
    ShowPreview();
}

void TFontDialogForm::SizeChanged()
{
    const int row = SizeList->currentRow();
    // FSizes and SizeList's rows share order, so the row indexes FSizes directly.
    if (row >= 0)
        FFont.setPointSize(FSizes.at(row));
    ShowPreview();
}

/*
 * Shows a font chooser built from a TFontDialog: lists of families, styles and sizes above a
 * sample label, with OK and Abbrechen buttons. The constructor copies the dialog's font into
 * FFont, fills the lists and selects the starting font before it connects the lists. Each list's
 * handler then changes one property of FFont and shows the result in Preview.
 */
#include "FontDialogForm.h"

#include "StdDialogs.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One row of the style list, with the bold and italic flags choosing that row applies to FFont.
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

// A row of -1 clears the selection and skips the scroll; any other row is made current and centred
// in view.
void SelectRow(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    if (row >= 0)
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
}

// Puts the caption in grid row 0 and the list below it in row 1; the buddy makes the caption's "&"
// mnemonic move focus to the list.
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

// With fdLimitSize and a usable range, every whole size from min to max is offered, e.g. 8 to 12
// gives 8, 9, 10, 11, 12. A minimum of 0 or below, or a maximum below the minimum, falls back to
// Qt's standard sizes.
QList<int> TFontDialogForm::Sizes(const TFontDialog& dialog)
{
    QList<int> sizes;
    if ((dialog.Options & fdLimitSize) && dialog.MinFontSize > 0 && dialog.MaxFontSize >= dialog.MinFontSize) {
        for (int size = dialog.MinFontSize; size <= dialog.MaxFontSize; ++size)
            sizes.append(size);
        return sizes;
    }
    return QFontDatabase::standardSizes();
}

TFontDialogForm::TFontDialogForm(const TFontDialog& dialog, QWidget* parent)
    : QDialog(parent), FFont(dialog.Font), FSizes(Sizes(dialog))
{
    setWindowTitle(QStringLiteral("Schriftart"));

    auto* grid = new QGridLayout;
    FamilyList = AddColumn(grid, 0, QStringLiteral("Schrift&art:"));
    StyleList = AddColumn(grid, 1, QStringLiteral("Schrift&schnitt:"));
    SizeList = AddColumn(grid, 2, QStringLiteral("Schrift&grad:"));
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    // Private families are left out of the list.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            FamilyList->addItem(family);
    for (const TStyle& style : kStyles)
        StyleList->addItem(QString::fromUtf8(style.Name));
    for (int size : FSizes)
        SizeList->addItem(QString::number(size));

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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(sample);
    layout->addWidget(Buttons);
    resize(460, 360);

    // Runs before the connects below, so selecting the starting rows does not call the change
    // handlers.
    SelectStart();
    connect(FamilyList, &QListWidget::currentRowChanged, this, [this] { FamilyChanged(); });
    connect(StyleList, &QListWidget::currentRowChanged, this, [this] { StyleChanged(); });
    connect(SizeList, &QListWidget::currentRowChanged, this, [this] { SizeChanged(); });
}

// Selects the starting font's family, style and size where the lists have
// them. A size outside the offered ones is moved to the nearest end, so that
// no choice leaves the range.
void TFontDialogForm::SelectStart()
{
    // The match ignores case; if the requested family is not listed, the family Qt actually
    // resolved for the font is tried instead.
    QList<QListWidgetItem*> found = FamilyList->findItems(FFont.family(), Qt::MatchFixedString);
    if (found.isEmpty())
        found = FamilyList->findItems(QFontInfo(FFont).family(), Qt::MatchFixedString);
    SelectRow(FamilyList, found.isEmpty() ? -1 : FamilyList->row(found.first()));

    // The four styles cover every bold and italic combination, so exactly one row matches.
    for (int i = 0; i < int(std::size(kStyles)); ++i)
        if (kStyles[i].Bold == FFont.bold() && kStyles[i].Italic == FFont.italic())
            SelectRow(StyleList, i);

    // A font sized in pixels reports a point size of -1, so the resolved point size is used
    // instead.
    const int points = FFont.pointSize() > 0 ? FFont.pointSize() : QFontInfo(FFont).pointSize();
    SelectRow(SizeList, int(FSizes.indexOf(points)));
    // Example: a limit of 8 to 12 and a 14-point font selects no row and sets FFont to 12 points.
    if (SizeList->currentRow() < 0 && !FSizes.isEmpty())
        FFont.setPointSize(qBound(FSizes.first(), points, FSizes.last()));
    Preview->setFont(FFont);
}

void TFontDialogForm::FamilyChanged()
{
    // Without a current item the family stays as it was, but the preview is still refreshed.
    if (QListWidgetItem* item = FamilyList->currentItem())
        FFont.setFamilies({item->text()});
    Preview->setFont(FFont);
}

void TFontDialogForm::StyleChanged()
{
    const int row = StyleList->currentRow();
    if (row >= 0) {
        FFont.setBold(kStyles[row].Bold);
        FFont.setItalic(kStyles[row].Italic);
    }
    Preview->setFont(FFont);
}

void TFontDialogForm::SizeChanged()
{
    const int row = SizeList->currentRow();
    // SizeList was filled from FSizes in order, so a list row is also an index into FSizes.
    if (row >= 0)
        FFont.setPointSize(FSizes.at(row));
    Preview->setFont(FFont);
}

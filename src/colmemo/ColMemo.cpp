#include "ColMemo.h"

TColorMemo::TColorMemo(QWidget* owner)
    : TMemo(owner), FColorRules(std::make_unique<TDrawRules>(this)), FHotSpot(std::make_unique<THotSpot>())
{
}

TColorMemo::~TColorMemo() = default;

void TColorMemo::SetColorRules(const TPersistent& rules)
{
    FColorRules->Assign(rules);
}

void TColorMemo::SetHotSpot(const TPersistent& hotSpot)
{
    FHotSpot->Assign(hotSpot);
}

void TColorMemo::RedrawKeys(bool)
{
}

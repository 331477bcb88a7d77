/*
 * Sizes the OnDraw key buffer, freeing it whenever the limit drops to zero or below.
 */
#include "ColorTypes.h"

TKeyOwner::~TKeyOwner() = default;

void TKeyOwner::SetColorLimMax(std::int32_t n)
{
    if (n == FColorLimMax)
        return;
    FDrawEventKeys.clear();
    FDrawEventKeys.shrink_to_fit();
    if (n > 0)
        FDrawEventKeys.assign(static_cast<std::size_t>(n), TKeyDescr{});
    FColorLimMax = n;
}

#include "KeyList.h"

TKeyDescrList::TKeyDescrList(int capacity)
{
    if (capacity > 0)
        FItems.reserve(static_cast<std::size_t>(capacity));
}

TKeyDescr& TKeyDescrList::ReserveKey(int& index)
{
    if (index >= 0 && index < Count())
        return *FItems[static_cast<std::size_t>(index)];
    // A writer may have skipped ahead; appending closes the gap, and the
    // caller continues from the record it actually got.
    FItems.push_back(std::make_unique<TKeyDescr>());
    index = Count() - 1;
    return *FItems.back();
}

void TKeyDescrList::MarkAllFree()
{
    for (auto& item : FItems)
        item->StartPos = KeyPosNone;
}

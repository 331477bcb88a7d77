#pragma once
#include "ColorTypes.h"
#include <memory>
#include <vector>

// The memo's working list of key records. Records are allocated one by one,
// owned by the list and reused from one redraw to the next; they are never
// removed until the list goes.
class TKeyDescrList {
public:
    explicit TKeyDescrList(int capacity = 100);

    int Count() const { return static_cast<int>(FItems.size()); }
    TKeyDescr& operator[](int index) { return *FItems[static_cast<std::size_t>(index)]; }
    const TKeyDescr& operator[](int index) const { return *FItems[static_cast<std::size_t>(index)]; }

    // The record to fill for index: the existing one, or a new one appended,
    // in which case index becomes Count() - 1 (closing any gap).
    TKeyDescr& ReserveKey(int& index);

    // Marks every record as holding no key (StartPos = KeyPosNone).
    void MarkAllFree();

private:
    std::vector<std::unique_ptr<TKeyDescr>> FItems;
};

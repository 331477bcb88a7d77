/*
 * Keeps a collection of colour rules in which each rule joins its collection when it is built and
 * leaves it in its destructor. The collection owns the rules through raw pointers and deletes them
 * in Clear. Assign rebuilds the collection as a copy of another one's rules.
 */
#include "ColorRules.h"

#include <algorithm>

// --- TColorRule: creation, collection membership -------------------------

TColorRule::TColorRule(TDrawRules* collection)
{
    if (collection) {
        OwnerMemo = collection->OwnerMemo;
        FCollection = collection;
        collection->FItems.push_back(this);
    }
}

TColorRule::~TColorRule()
{
    if (FCollection) {
        auto& items = FCollection->FItems;
        // Removing itself here is what makes Clear's loop end, since each delete shrinks FItems by
        // one.
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

void TColorRule::SetKeyCase(bool value)
{
    // Keywords take the new case handling at their next parse.
    KeyCase = value;
}

void TColorRule::SetKeyPairCount(std::int32_t n)
{
    if (n == KeyPairCount)
        return;
    // The old pairs are dropped whatever n is, so a count of zero or less leaves KeyPairs null.
    KeyPairs.reset();
    if (n > 0)
        KeyPairs.reset(new TKeyPair[static_cast<std::size_t>(n)]);
    KeyPairCount = n;
}

// --- TDrawRules ------------------------------------------------------------

TDrawRules::TDrawRules(TKeyOwner* ownerMemo) : OwnerMemo(ownerMemo) {}

TDrawRules::~TDrawRules()
{
    Clear();
}

TColorRule* TDrawRules::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(index);
    return FItems[static_cast<std::size_t>(index)];
}

TColorRule* TDrawRules::Add()
{
    return new TColorRule(this);
}

void TDrawRules::Clear()
{
    while (!FItems.empty())
        delete FItems.back(); // the rule's destructor leaves the collection
}

void TDrawRules::Assign(const TPersistent& source)
{
    const auto* other = dynamic_cast<const TDrawRules*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Without this check, Clear would delete the very rules about to be copied.
    if (other == this)
        return;
    Clear();
    for (const TColorRule* rule : other->FItems)
        Add()->Assign(*rule);
}

#include "TextCore.h"

std::string TTextCore::Read(std::int32_t pos, std::int32_t n) const
{
    std::string out(std::size_t(n), '\0');
    FText.Read(pos, n, out.data());
    return out;
}

void TTextCore::SetText(const char* bytes, std::int32_t size)
{
    FText.Assign(bytes, size);
    FLines.Build(FText);
    FWrap.Reset();
}

void TTextCore::Replace(std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n)
{
    if (removed == 0 && n == 0)
        return;
    FWrap.BeforeEdit(pos, removed);
    FText.Replace(pos, removed, bytes, n);
    FLines.Update(FText, pos, removed, n);
    FWrap.AfterEdit(pos, removed, n);
}

#pragma once
// What both bases of the memo do alike with a file's text: measuring it
// before it is taken, its line breaks, its UTF-16 code units.
#include <QString>
#include <QtGlobal>

#include <cstdint>

#include <sys/mman.h>

namespace MemoText {

// A text's length in the document's positions (UTF-16 code units, a line
// break counted as two) and its longest line.
struct TMeasure {
    qint64 Length = 0;
    qint64 Longest = 0;
};

// `Units` gives the positions a unit takes: a UTF-8 sequence takes as many
// as the UTF-16 units it becomes, counted at its first byte.
template <typename Unit, typename Units>
TMeasure Measure(const Unit* p, qsizetype size, Units units)
{
    TMeasure m;
    qint64 line = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const Unit c = p[i];
        if (c == Unit('\r') || c == Unit('\n')) {
            if (c == Unit('\r') && i + 1 < size && p[i + 1] == Unit('\n'))
                ++i;
            m.Length += 2;
            m.Longest = qMax(m.Longest, line);
            line = 0;
        } else {
            const int n = units(c);
            m.Length += n;
            line += n;
        }
    }
    m.Longest = qMax(m.Longest, line);
    return m;
}

// Every CR LF of `text` made '\n', in place, in one pass (QString::replace
// moves the rest of the string for every batch of matches it finds: seconds
// for a text of 50 MB); a lone CR too where `loneCr` says so, else it stays.
inline void JoinLineBreaks(QString& text, bool loneCr)
{
    qsizetype i = text.indexOf(QLatin1Char('\r'));
    if (i < 0)
        return;
    QChar* p = text.data();
    const qsizetype size = text.size();
    qsizetype n = i;
    for (; i < size; ++i) {
        if (p[i] == QLatin1Char('\r') && i + 1 < size && p[i + 1] == QLatin1Char('\n')) {
            p[n++] = QLatin1Char('\n');
            ++i;
        } else {
            p[n++] = p[i] == QLatin1Char('\r') && loneCr ? QLatin1Char('\n') : p[i];
        }
    }
    text.truncate(n);
}

// The code units of UTF-16 bytes (an odd last byte left out).
inline QString DecodeUtf16(const char* bytes, qsizetype size, bool bigEndian)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    QString out(size / 2, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size / 2; ++i) {
        const unsigned char a = p[2 * i], b = p[2 * i + 1];
        dst[i] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return out;
}

// A block of many megabytes is a fresh mapping whose 4 KB pages each fault
// on first touch, about as costly as the copy into them; asked to, the
// kernel backs its inner part with 2 MB pages instead.
inline void PreferLargePages(char* data, qsizetype size)
{
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    if (size < qsizetype(4 * kLarge))
        return;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(kLarge - 1);
#ifdef MADV_HUGEPAGE
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace MemoText

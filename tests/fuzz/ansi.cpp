// The Windows-1252 codec for whole texts and the check of text that enters
// the editor from outside.
//
// - Decoding any bytes gives what the system's own windows-1252 decoder
//   gives, and encoding that gives the bytes back; the text is admissible
//   exactly when the bytes hold no NUL.
// - Encoding any text gives, per UTF-16 unit, the code page's byte or '?'.
// - Line-break normalisation leaves only CR LF pairs and changes nothing else.
// - Admissible(text) is admissible, keeps admissible text as it is, and
//   otherwise follows its rules (a small reference below).
//
// Input: bytes, also read in pairs as UTF-16 units.
#include "Ansi.h"
#include "AnsiText.h"
#include "FuzzInput.h"

#include <QHash>
#include <QStringDecoder>

namespace {

const QString& Windows1252()
{
    static const QString table = [] {
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        FUZZ_CHECK(decoder.isValid(), "the system has no windows-1252 decoder");
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString table = decoder(all);
        FUZZ_CHECK(table.size() == 256, "windows-1252 decodes 256 bytes to %d units", int(table.size()));
        return table;
    }();
    return table;
}

// The byte of a UTF-16 unit, -1 when the code page has none.
int ByteOf(char16_t c)
{
    static const QHash<char16_t, int> bytes = [] {
        QHash<char16_t, int> h;
        for (int b = 0; b < 256; ++b)
            h.insert(Windows1252().at(b).unicode(), b);
        return h;
    }();
    return bytes.value(c, -1);
}

bool LineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

QString RefAdmissible(const QString& s, bool charRefs)
{
    bool admissible = true;
    for (const QChar c : s)
        admissible = admissible && c.unicode() != 0 && ByteOf(c.unicode()) >= 0;
    if (admissible)
        return s;
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const auto reference = [&](char32_t cp) {
            out += charRefs ? QStringLiteral("&#") + QString::number(cp) + QLatin1Char(';') : QStringLiteral("?");
        };
        if (c == 0)
            continue;
        if (LineBreak(c)) {
            out += QLatin1Char('\n');
            if (c == u'\r' && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (ByteOf(c) >= 0) {
            out += QChar(c);
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s.at(i + 1).unicode() >= 0xDC00
                   && s.at(i + 1).unicode() < 0xE000) {
            reference(0x10000 + ((char32_t(c) - 0xD800) << 10) + (s.at(i + 1).unicode() - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            out += QLatin1Char('?');
        } else {
            reference(c);
        }
    }
    return out;
}

QByteArray RefNormalize(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue; // the LF makes the break
        out += (bytes[i] == '\r' || bytes[i] == '\n') ? QByteArray("\r\n") : QByteArray(1, bytes[i]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string rest(reinterpret_cast<const char*>(data), size);
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    // Bytes to text and back.
    const QString decoded = Ansi::Decode(bytes);
    QString system;
    for (const char b : bytes)
        system += Windows1252().at(static_cast<unsigned char>(b));
    FUZZ_CHECK(decoded == system, "Decode differs from the system's windows-1252");
    FUZZ_CHECK(Ansi::Decode(bytes.constData(), bytes.size()) == decoded, "the two Decode overloads differ");
    FUZZ_CHECK(Ansi::Encode(decoded) == bytes, "decode then encode changes %zu bytes", rest.size());
    FUZZ_CHECK(Ansi::IsAdmissible(decoded) == !bytes.contains('\0'), "admissible with NUL / not without");
    QByteArray appended("prefix");
    Ansi::EncodeTo(decoded, appended);
    FUZZ_CHECK(appended == "prefix" + bytes, "EncodeTo does not append");

    // Line breaks.
    const QByteArray normalized = Ansi::NormalizeLineBreaks(bytes);
    FUZZ_CHECK(normalized == RefNormalize(bytes), "NormalizeLineBreaks differs from the rule");

    // Text from outside, as UTF-16 units.
    QString text;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        text += QChar(char16_t(std::uint8_t(rest[i]) | (std::uint8_t(rest[i + 1]) << 8)));
    QByteArray expected;
    for (const QChar c : text) {
        const int b = ByteOf(c.unicode());
        expected += char(b >= 0 ? b : '?');
    }
    FUZZ_CHECK(Ansi::Encode(text) == expected, "Encode of outside text differs from the code page");
    for (const bool charRefs : {false, true}) {
        const QString admitted = Ansi::Admissible(text, charRefs);
        FUZZ_CHECK(Ansi::IsAdmissible(admitted), "Admissible(%d) is not admissible", int(charRefs));
        FUZZ_CHECK(admitted == RefAdmissible(text, charRefs), "Admissible(%d) differs from its rules", int(charRefs));
        FUZZ_CHECK(Ansi::Decode(Ansi::Encode(admitted)) == admitted, "admitted text does not survive saving");
    }
    return 0;
}

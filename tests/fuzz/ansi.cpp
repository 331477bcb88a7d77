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
// - A file's format: bytes without a mark are UTF-8 exactly when the
//   system's strict UTF-8 decoder takes them, they hold a character outside
//   ASCII and none that breaks a block (or are ASCII declaring UTF-8), and
//   then decode and encode back unchanged; the line-break style follows the
//   kinds of line break met. UnicodeAdmissible keeps every character but
//   NUL, half pairs and line breaks other than LF.
//
// Input: bytes, also read in pairs as UTF-16 units.
#include "Ansi.h"
#include "AnsiText.h"
#include "FileFormat.h"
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

TLineBreakStyle RefLineBreaks(const QByteArray& bytes)
{
    bool crlf = false, lf = false, cr = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            crlf = true;
            ++i;
        } else if (bytes[i] == '\r') {
            cr = true;
        } else if (bytes[i] == '\n') {
            lf = true;
        }
    }
    if (int(crlf) + int(lf) + int(cr) > 1)
        return lbMixed;
    return lf ? lbLf : cr ? lbCr : lbCrLf;
}

void CheckFormat(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    const TTextEncoding encoding = FileFormat::DetectEncoding(bytes.constData(), size_t(n));
    const bool marked = (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
                        || (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF);
    if (!marked) {
        QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = strict(bytes);
        bool ascii = true;
        for (qsizetype i = 0; i < n; ++i)
            ascii = ascii && p[i] < 0x80;
        const bool breaks = text.contains(QChar(0x2029)) || text.contains(QChar(0xFDD0)) || text.contains(QChar(0xFDD1));
        const bool utf8 = !strict.hasError() && !breaks
                          && (!ascii || FileFormat::DeclaresUtf8(bytes.constData(), size_t(n)));
        FUZZ_CHECK((encoding == teUtf8) == utf8, "UTF-8 detected %d, the strict decoder says %d",
                   int(encoding == teUtf8), int(utf8));
        FUZZ_CHECK(encoding == teUtf8 || encoding == teWindows1252, "an encoding without its mark");
        if (utf8)
            FUZZ_CHECK(text.toUtf8() == bytes, "UTF-8 does not survive decode and encode");
        FUZZ_CHECK(FileFormat::Detect(bytes.constData(), size_t(n)).LineBreaks == RefLineBreaks(bytes),
                   "the line-break style differs from the kinds met");
    }
    FUZZ_CHECK(FileFormat::DetectLineBreaks(bytes.constData(), size_t(n)) == RefLineBreaks(bytes),
               "DetectLineBreaks differs from the kinds met");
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
    const QString unicode = Ansi::UnicodeAdmissible(text);
    QString expectedUnicode;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0)
            continue;
        if (LineBreak(c.unicode())) {
            expectedUnicode += QLatin1Char('\n');
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            expectedUnicode += c;
            expectedUnicode += text.at(++i);
        } else {
            expectedUnicode += c.isSurrogate() ? QChar(u'?') : c;
        }
    }
    FUZZ_CHECK(unicode == expectedUnicode, "UnicodeAdmissible differs from its rules");

    CheckFormat(bytes);
    return 0;
}

// File names as bytes: whatever bytes a directory entry or the command line
// holds must name the same file again after the program has held the name
// as text.
//
// - Any bytes, decoded and encoded again, are the same bytes; where they are
//   valid UTF-8 the text is what a UTF-8 decoder gives.
// - Text without broken surrogate pairs is encoded as UTF-8 and decodes back
//   to itself unless it holds escaped bytes; any text's bytes are stable
//   under another decode and encode.
// - The file URL of a name without NUL is valid and its path is the absolute
//   name's bytes.
//
// Input: bytes, also read in pairs as UTF-16 units.
#include "FileNames.h"
#include "FuzzInput.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString name = DecodeFileName(bytes);
    FUZZ_CHECK(EncodeFileName(name) == bytes, "%zu bytes do not come back", size);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                    | QStringConverter::Flag::ConvertInitialBom);
    const QString fromUtf8 = utf8(bytes);
    if (!utf8.hasError())
        FUZZ_CHECK(name == fromUtf8, "valid UTF-8 decoded differently");
    else
        FUZZ_CHECK(name != fromUtf8, "invalid UTF-8 decoded like the replacement");

    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    const QByteArray encoded = EncodeFileName(text);
    FUZZ_CHECK(EncodeFileName(DecodeFileName(encoded)) == encoded, "encoded text unstable");
    bool wellFormed = true;
    bool escapes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            escapes = true;
        else if (c.isSurrogate())
            wellFormed = false;
    }
    if (wellFormed && !escapes) {
        FUZZ_CHECK(encoded == text.toUtf8(), "text encoded other than as UTF-8");
        FUZZ_CHECK(DecodeFileName(encoded) == text, "text does not come back");
    }

    if (!bytes.contains('\0')) {
        const QUrl url = FileUrl(name);
        FUZZ_CHECK(url.isValid() && url.scheme() == QLatin1String("file"), "no valid file URL for %zu bytes", size);
        FUZZ_CHECK(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()) == AbsoluteFileName(name),
                   "the URL names another file");
    }
    return 0;
}

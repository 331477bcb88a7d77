// The recovery copy's reader on any bytes, and its writer on any fields. The
// format has one spelling for each copy, so bytes the reader takes are what
// the writer makes of the fields and text it read; fields and a text written
// read back the same, and cut short they are refused.
//
// Input: a settings byte (bit 0: the rest is a copy to read as it stands;
// else the fields are made from it), then for made fields: encoding, line
// breaks, odd byte, eight bytes of time, the name up to a 0xFE byte, and the
// text to the end.
#include "FuzzInput.h"
#include "RecoveryCopy.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t settings = in.Byte();
    if (in.Bit(0, settings)) {
        const std::string bytes = in.Rest();
        TRecoveryHeader header;
        std::size_t offset = 0, length = 0;
        if (!RecoveryCopy::Read(bytes.data(), bytes.size(), header, offset, length))
            return 0;
        FUZZ_CHECK(offset <= bytes.size() && length == bytes.size() - offset, "text at %zu, %zu bytes of %zu", offset,
                   length, bytes.size());
        const std::string again = RecoveryCopy::Header(header, length) + bytes.substr(offset);
        FUZZ_CHECK(again == bytes, "written again, the copy differs (%zu bytes, %zu before)", again.size(),
                   bytes.size());
        return 0;
    }

    TRecoveryHeader header;
    header.Format.Encoding = TTextEncoding(in.Below(5));
    header.Format.LineBreaks = TLineBreakStyle(in.Below(4));
    const std::uint8_t odd = in.Byte();
    const bool utf16 = header.Format.Encoding == teUtf16Le || header.Format.Encoding == teUtf16Be;
    header.Format.OddByte = utf16 && (odd & 1) ? std::int16_t(in.Byte()) : std::int16_t(-1);
    std::uint64_t time = 0;
    for (int i = 0; i < 8; ++i)
        time = time << 8 | in.Byte();
    std::memcpy(&header.Time, &time, sizeof time);
    header.Name = in.Section(char(0xFE));
    const std::string text = in.Rest();

    const std::string bytes = RecoveryCopy::Header(header, text.size()) + text;
    TRecoveryHeader read;
    std::size_t offset = 0, length = 0;
    FUZZ_CHECK(RecoveryCopy::Read(bytes.data(), bytes.size(), read, offset, length), "a written copy is refused");
    FUZZ_CHECK(read.Name == header.Name, "the name reads back as %zu bytes, not %zu", read.Name.size(),
               header.Name.size());
    FUZZ_CHECK(read.Format == header.Format && read.Time == header.Time, "the format or the time differs");
    FUZZ_CHECK(bytes.compare(offset, length, text) == 0 && length == text.size(), "the text differs");
    // Cut anywhere in the text or the header: refused.
    const std::size_t cut = size ? data[size - 1] % bytes.size() : 0;
    FUZZ_CHECK(!RecoveryCopy::Read(bytes.data(), cut, read, offset, length), "a copy cut at %zu is taken", cut);
    return 0;
}

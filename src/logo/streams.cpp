/*
 * Builds the byte texts of SD and HD logo transfers: the SD row orders, commands and row texts,
 * and the HD rows framed by a start text and a trailer. Joined turns any such list into one block
 * of bytes.
 */
#include "streams.h"

#include <algorithm>

namespace logo {

const std::array<int, 64> &FieldOrder()
{
    // Built once on first call: the 32 even stored rows from 62 down, then the 32 odd rows from 63
    // down.
    static const std::array<int, 64> order = [] {
        std::array<int, 64> o{};
        int i = 0;
        for (int r = 62; r >= 0; r -= 2)
            o[i++] = r;
        for (int r = 63; r >= 1; r -= 2)
            o[i++] = r;
        return o;
    }();
    return order;
}

const std::array<int, 32> &HalfHeightRowOrder()
{
    static const std::array<int, 32> order = [] {
        std::array<int, 32> o{};
        for (int i = 0; i < 32; ++i)
            o[i] = 31 - i;
        return o;
    }();
    return order;
}

QList<QByteArray> SdFieldRows(const QByteArray &logoData, int logoLines, bool negative)
{
    // XOR with 0xFF inverts every bit for the Negative box; 0 leaves bytes unchanged.
    const char mask = negative ? char(0xFF) : char(0);
    const auto rowText = [&](int storedRow) {
        QByteArray row(32, '\0');
        for (int c = 0; c < 32; ++c) {
            const qsizetype i = qsizetype(storedRow) * 32 + c;
            // A byte past the end of logoData counts as 0 before the mask, so under negative it
            // goes out as 0xFF; e.g. 1024 bytes with logoLines 64 leave rows 32 to 63 all 0 or all
            // 0xFF.
            row[c] = char((i < logoData.size() ? logoData[i] : char(0)) ^ mask);
        }
        return row;
    };

    QList<QByteArray> rows;
    rows.reserve(64);
    if (logoLines == 32) {
        for (int pass = 0; pass < 2; ++pass)
            for (int r : HalfHeightRowOrder())
                rows.append(rowText(r));
    } else {
        for (int r : FieldOrder())
            rows.append(rowText(r));
    }
    return rows;
}

QByteArray SdFadeCommand(int fadeBar)
{
    QByteArray t("AFR");
    // e.g. fadeBar 30 gives the byte 70; 150 is clamped to 100 and gives 0.
    t.append(char(uint8_t(100 - std::clamp(fadeBar, 0, 100))));
    return t;
}

QList<QByteArray> SdFieldStream(const QByteArray &logoData, int logoLines, const SdSendState &state)
{
    QList<QByteArray> texts;
    texts << SdStatusRequest() << SdFadeCommand(100) << SdTakeOff() << SdLoadCommand();
    texts << SdFieldRows(logoData, logoLines, state.negative);
    // The restore texts follow the rows in the same order sdTransfer queues them in restoreOwed.
    if (state.takeWasOn)
        texts << SdTakeOn();
    texts << SdFadeCommand(state.fadeBar) << SdFadeCommand(state.fadeBar);
    return texts;
}

QByteArray HdStreamTrailer()
{
    QByteArray t(6, char(0xFF));
    t.append("end of transfer");
    t.append("    \r\n");
    return t;
}

QByteArray HdImageRow(const QList<PixelWord> &pixels, int width, int storedRow)
{
    QByteArray row;
    row.reserve(qsizetype(width) * 2);
    const qsizetype base = qsizetype(storedRow) * width;
    for (int c = 0; c < width; ++c) {
        // pixels must hold at least (storedRow + 1) × width words; each word's low byte goes
        // first.
        const PixelWord w = pixels[base + c];
        row.append(char(w & 0xFF));
        row.append(char((w >> 8) & 0xFF));
    }
    return row;
}

QList<QByteArray> HdImageStream(const EncodedLogo &logo)
{
    QList<QByteArray> texts;
    if (!logo.complete)
        return texts;
    // Room for every row plus the start and trailer texts.
    texts.reserve(logo.height + 2);
    texts << HdStreamStart();
    for (int r = logo.height - 1; r >= 0; --r)
        texts << HdImageRow(logo.pixels, logo.width, r);
    texts << HdStreamTrailer();
    return texts;
}

QByteArray Joined(const QList<QByteArray> &texts)
{
    QByteArray all;
    qsizetype n = 0;
    for (const QByteArray &t : texts)
        n += t.size();
    // Sizes are summed first so the result is allocated once.
    all.reserve(n);
    for (const QByteArray &t : texts)
        all.append(t);
    return all;
}

} // namespace logo

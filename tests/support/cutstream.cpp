/*
 * Checks what a unit received from a cut-short HD transfer. It finds the trailer, requires it to
 * sit whole rows after rowsStart, counts those rows, and compares the bytes before it with the
 * full send, giving the offset of the first difference.
 */
#include "cutstream.h"

CutStream ReadCutStream(const QByteArray &got, const QByteArray &expected, qsizetype rowsStart, qsizetype rowBytes)
{
    CutStream cut;
    cut.trailerAt = got.indexOf(kHdTrailer);
    if (cut.trailerAt < 0) {
        cut.fault = QStringLiteral("no end of transfer among %1 bytes").arg(got.size());
        return cut;
    }
    // With rowsStart 10 and rowBytes 4, a trailer at 22 passes (12 % 4 = 0, giving 3 rows), while
    // a trailer at 21 fails.
    if (cut.trailerAt < rowsStart || (cut.trailerAt - rowsStart) % rowBytes != 0) {
        cut.fault = QStringLiteral("the end of transfer at %1 does not follow whole rows of %2 bytes from %3")
                        .arg(cut.trailerAt)
                        .arg(rowBytes)
                        .arg(rowsStart);
        return cut;
    }
    cut.rows = (cut.trailerAt - rowsStart) / rowBytes;
    if (got.left(cut.trailerAt) != expected.left(cut.trailerAt)) {
        qsizetype at = 0;
        while (at < cut.trailerAt && at < expected.size() && got.at(at) == expected.at(at))
            ++at;
        cut.fault = QStringLiteral("the bytes before the end differ from the send's at %1").arg(at);
    }
    return cut;
}

#pragma once
// What the unit received of an HD picture transfer that was ended early (a
// cancel, a quit, a signal): the erase and the stream's start, whole rows of
// the picture, then the transfer's end.
#include <QByteArray>
#include <QString>

// The end of an HD picture transfer, after the last row.
inline const QByteArray kHdTrailer = QByteArray(6, char(0xFF)) + "end of transfer" + "    " + "\r\n";

struct CutStream {
    qsizetype trailerAt = -1; // where the end begins in what was received
    qsizetype rows = -1;      // the whole rows before it
    QString fault;            // empty when the stream is as above
};

// `got`: what the unit received from the send's first byte on; `expected`:
// every byte of the whole send; its rows begin at `rowsStart`, `rowBytes`
// each. The fault names what is wrong: no end, an end inside the head or a
// row, or bytes before the end that are not the send's.
CutStream ReadCutStream(const QByteArray &got, const QByteArray &expected, qsizetype rowsStart, qsizetype rowBytes);

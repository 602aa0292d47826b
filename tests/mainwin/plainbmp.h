#pragma once
// A plain 24-bit bitmap file (40-byte header, bottom row first) of a
// repeatable colour pattern, for tests that load a logo through the
// program's own reader.
#include <QByteArray>

QByteArray PlainBmp24(int width, int height);

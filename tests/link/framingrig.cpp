/*
 * Renders bytes readably so framing tests compare handed-on events as plain strings.
 */
#include "framingrig.h"

namespace rig {

QString esc(const QByteArray &b)
{
    QString out;
    for (char c : b) {
        // Unsigned, so high bytes print as two hex digits.
        const auto u = quint8(c);
        if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u >= 0x20 && u < 0x7f && u != '\\')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace rig

#pragma once
// The diagnostics menu's rules: the question each item asks, and how the
// answer becomes the parameter of the command builder. Plain functions, no
// widgets.
#include <QByteArray>
#include <QString>
#include <optional>

namespace diag {

constexpr int kItemCount = 24; // mnuDiagSub(0 to 23)

// What the items depend on besides the answer.
struct ItemSetting {
    bool ntsc = true;          // NTSC_PAL(0) selected
    int unitModel = 0;         // UnitModel (5 = the HD unit)
    bool wakeNodeAsked = false; // item 20 is shown, so item 15 asks for a node
};

// The item's caption as the menu shows it.
QString Caption(int index);

// The question the item asks; empty when it asks none.
QString Question(int index, const ItemSetting &s);

// The parameter handed to CmdTree for the item. For an item that asks, an
// empty answer (Cancel) gives nullopt: nothing is sent. For an item that
// asks nothing the answer is ignored.
std::optional<QByteArray> Parameter(int index, const QString &answer, const ItemSetting &s);

// The three encodings of a number.
// One character whose code is v (v is 0 to 255 wherever it is used).
QByteArray RawByte(int v);
// Upper-case hexadecimal, a "0" put in front, the last two characters kept.
QByteArray Hex2(int v);
// Decimal without sign or blank, a "0" put in front, the last two kept.
QByteArray Dec2(int v);

// The unit's position units for a percentage 0 to 99 (items 6 and 7).
int HorizontalUnits(int percent, bool ntsc);
int VerticalUnits(int percent, bool ntsc);
// The on- or off-time in fifteen-second units 1 to 255 for 15 to 3825 s.
int TimeUnits(int seconds);
// The highest logo number item 18 accepts.
int LogoLimit(int unitModel);

} // namespace diag

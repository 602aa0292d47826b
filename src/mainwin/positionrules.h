#pragma once
// The logo's place on the screen without a window: a percentage typed into
// the H or V box, the unit's own position value for each axis and video
// standard, the preview's edges inside the position frame (in twips) and the
// way back from an edge to a percentage.
//
// The two axes round differently on purpose: the vertical unit value is
// rounded to the nearest whole number (halves to even), the horizontal one
// has its fraction cut off. The unit expects exactly these values.
#include <QByteArray>
#include <QStringView>
#include <optional>

namespace position {

enum class Standard { Ntsc, Pal };

struct Range {
    int low;
    int high;
};

// The unit's position values per axis and standard.
Range VerticalRange(Standard s);   // NTSC 4..55, PAL 6..68
Range HorizontalRange(Standard s); // NTSC 34..154, PAL 42..206

// The preview's edges inside the frame, in twips.
constexpr int TopMin = 240;
constexpr int TopMax = 3120;
constexpr int LeftMin = 60;
constexpr int LeftMax = 4080;

// A box's text as a percentage: nothing when the text is not a decimal
// number (blanks around it, a sign, a decimal point and an exponent are
// allowed); otherwise the number rounded halves to even and limited to
// 0..100, however large or small it is.
std::optional<int> PercentFromText(QStringView text);

// True when the whole text, blanks around it aside, is one decimal number.
bool IsDecimalNumber(QStringView text);

// Unit values for a percentage 0..100: vertical v*51/100+4 (NTSC) or
// v*62/100+6 (PAL), rounded halves to even; horizontal Int(h*120/100)+34
// (NTSC) or Int(h*164/100)+42 (PAL).
int VerticalUnitValue(int percent, Standard s);
int HorizontalUnitValue(int percent, Standard s);

// The same, limited to the axis's range (a drag can never leave it).
int VerticalUnitValueLimited(int percent, Standard s);
int HorizontalUnitValueLimited(int percent, Standard s);

// Two upper-case hexadecimal digits, "0" in front of a single digit
// (34 gives "22", 6 gives "06", 154 gives "9A").
QByteArray HexParameter(int unitValue);

// Preview edges for a percentage typed into a box.
int TopFromPercent(int percent);  // round(v/100*2880) + 240
int LeftFromPercent(int percent); // Int(h*4020/100) + 60

// Percentages for a preview edge (a dragged preview), halves to even.
int PercentFromTop(int top);   // round((top-240)*100/2880)
int PercentFromLeft(int left); // round((left-60)*100/4020)

int ClampTop(int top);
int ClampLeft(int left);

} // namespace position

#pragma once
// The two key-colour questions of the logo menus, as pure functions: what the
// prompt shows, and what an answer changes. The window shows the prompt, hands
// the answer over, and applies the result: the values to keep, the settings
// to write (in the order given) and the caption or the message.
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

namespace logo {

using SettingWrites = QList<QPair<QString, QString>>; // (value name, text), written in this order

// --- The transparent key (Logo menu, "Color Key R,G,B = (...)") ---

QString TransparentKeyQuestion();
QString TransparentKeyPreset(int32_t transparentKey); // the prompt's initial text

struct TransparentKeyAnswer {
    bool cancelled = true; // an empty answer: nothing changes
    int32_t value = 0;     // the new TransparentKey = ColorKeyR = ColorKeyG = ColorKeyB (0..255)
    SettingWrites settings;
    QString caption;       // the menu item's new caption
};

TransparentKeyAnswer ParseTransparentKeyAnswer(const QString &answer);

// --- The 1-bit colour ("QNDL setup" menu, "Set 1 bit Color (R,G,B = ...)") ---

QString OneBitColourQuestion();
QString OneBitColourPreset(int32_t r, int32_t g, int32_t b);

struct OneBitColourAnswer {
    enum class Outcome { Cancelled, Refused, Accepted };
    Outcome outcome = Outcome::Cancelled;
    QString message; // Refused: for the error panel
    QString title;   // Refused: "String Format Error!"
    // Accepted: the colour after the answer (a part left out keeps its old value),
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    SettingWrites settings; // only the parts given
    QString caption;
};

// old: the current OneBitR, OneBitG, OneBitB.
OneBitColourAnswer ParseOneBitColourAnswer(const QString &answer, int32_t oldR, int32_t oldG, int32_t oldB);

QString OneBitColourCaption(int32_t r, int32_t g, int32_t b);
QString TransparentKeyCaption(int32_t r, int32_t g, int32_t b);

} // namespace logo

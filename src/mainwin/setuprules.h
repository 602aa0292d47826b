#pragma once
// Rules of the start-up restore, the unit model and the slot selector that
// need no window: how a stored text is read as a switch or a number, the
// service-switch pairs, the model a stored TQ_Model stands for, and the
// pages of slot buttons.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace setuprules {

// On only for the word "TRUE" (trimmed, any letter case).
bool SwitchOn(const QString &text);
// On for every text but the word "FALSE" (trimmed, any letter case); an
// empty text is on.
bool SwitchNotFalse(const QString &text);

// A stored value "as a number": read leniently from its start, rounded
// halves to even. Empty when the result does not fit a signed 32-bit value.
std::optional<qint32> NumberOf(const QString &text);

// The whole text (blanks around it allowed) as a signed 16-bit integer,
// halves to even. Empty when the text is not wholly a number or out of range.
std::optional<qint16> WholeInt16(const QString &text);

// The service switches: names and values, each item ended by a comma, paired
// by position. The walk stops at the end of the shorter list; an item
// without its comma is never paired. Both lists are trimmed as wholes and
// upper-cased; their items are not trimmed.
QList<QPair<QString, QString>> ServiceSwitchPairs(const QString &names, const QString &values);

// What a stored TQ_Model stands for at start-up.
struct ModelRule {
    enum class Layout { KeepHD, SD, HD };
    int unitModel = 0;      // 0: no model known
    Layout layout = Layout::KeepHD;
    int modelItem = -1;     // model menu item to check, -1 none
    int logoItems = -1;     // Logo menu items 1..logoItems shown, -1 unchanged
    bool checkFirst = false; // Logo menu item 1 also checked
};
ModelRule StoredModelRule(const QString &text);

// Pages of four slot buttons: 1-4 is page 0, 5-8 page 1, ..., 25-28 page 6,
// and 29 and above together page 7.
int SlotPage(int slot);

// The logo-select parameter: the slot as two decimal digits ("03", "12").
QByteArray LogoSelectParameter(int slot);

} // namespace setuprules

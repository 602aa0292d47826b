/*
 * Builds the operator-facing text for serial port trouble: a port that cannot be opened, one held
 * by another process, devices closed to this user, a finished or failed port search, and a lost
 * line. Every function returns a finished string (or a Note with its title) and shows nothing
 * itself. Small local helpers supply the shared pieces: joined lists, the administrator form of a
 * command, and the sentence for a path that is not a serial device. NoAccessTo writes the remedy
 * for devices closed to the user, and NoAccess, NoAccessUnknown and ClosedPorts all pass through
 * it, each with its own closing words.
 */
#include "portmessages.h"

#include "core/numtext.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace portmsg {

QString SerialGroupOf(bool hasDialout, bool hasUucp)
{
    // "uucp" is chosen only when the user lacks dialout but has uucp; with both, or neither, the
    // answer is "dialout".
    if (!hasDialout && hasUucp)
        return QStringLiteral("uucp");
    return QStringLiteral("dialout");
}

bool GroupForSerialLines(const QString &group)
{
    // Only these two groups count as safe to tell the user to join; NoAccessTo treats any other
    // owning group as one that gives far more than the port.
    static const QStringList serial{QStringLiteral("dialout"), QStringLiteral("uucp")};
    return serial.contains(group);
}

QString NoDevice(int com, const QString &device)
{
    QString text = QStringLiteral("Invalid Port Number - Com-") + numtext::Plain(com)
                   + QStringLiteral(" can't be used as a device interface.");
    // The sentence naming the device is left out when no device path is known, so the text never
    // says "There is no device ."
    if (!device.isEmpty())
        text += QStringLiteral(" There is no device %1.").arg(device);
    text += QStringLiteral(" Plug the unit's cable in (the port is opened as soon as the device is there), or "
                           "choose the unit's port in the Com Select menu.");
    return text;
}

namespace {

// "<path> is a file, not a serial device."
QString NoSerialDevice(const QString &path, PathKind kind)
{
    switch (kind) {
    case PathKind::File:
        return path + QStringLiteral(" is a file, not a serial device.");
    case PathKind::Folder:
        return path + QStringLiteral(" is a folder, not a serial device.");
    // Other falls through to the generic wording after the switch, as would any kind not handled
    // above.
    case PathKind::Other:
        break;
    }
    return path + QStringLiteral(" is not a serial device.");
}

} // namespace

QString NotADevice(int com, const QString &path, PathKind kind)
{
    return QStringLiteral("Invalid Port Number - Com-") + numtext::Plain(com)
           + QStringLiteral(" can't be used as a device interface. ") + NoSerialDevice(path, kind)
           + QStringLiteral(" Link the port's entry in the ports folder to the unit's serial device, or choose "
                            "the unit's port in the Com Select menu.");
}

QString InUse(int com)
{
    return QStringLiteral("Port in use by another process - Com-") + numtext::Plain(com)
           + QStringLiteral(" is not available.");
}

QString OpenFailed(int com, const QString &detail)
{
    return QStringLiteral("Com-") + numtext::Plain(com) + QStringLiteral(" could not be opened: ") + detail;
}

namespace {

// "a", "a and b", "a, b and c".
QString Listed(const QStringList &items)
{
    // An empty list yields an empty string (value(0) past the end), and one item comes back as it
    // is; {"COM1","COM2","COM3"} becomes "COM1, COM2 and COM3".
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + items.last();
}

// A command run as administrator: with sudo, and, where sudo is not set up
// (a root password instead), with su. Its login form ("su -"), since plain
// su keeps the user's PATH, which lacks /usr/sbin where adduser and udevadm
// live.
QString AsAdministrator(const QString &command)
{
    // %1 appears twice, so the same command fills both forms.
    return QStringLiteral("sudo %1, or without sudo: su - -c \"%1\"").arg(command);
}

// A device that comes and goes with its adapter (USB serial, USB modem class).
bool PlugIn(const QString &kernelName)
{
    // The kernel name is the device file's name without its folder, as NoAccessTo passes it.
    return kernelName.startsWith(QLatin1String("ttyUSB")) || kernelName.startsWith(QLatin1String("ttyACM"));
}

// Why the devices (all of one owning group) are closed to us and what to
// do; `choose` ends the remedy ("choose the port again").
QString NoAccessTo(const QStringList &devices, const QString &group, bool groupMayUse, const QString &serialGroup,
                   const QString &choose)
{
    const bool one = devices.size() == 1;
    const QString list = Listed(devices);
    // With no owning group known, no group or udev advice can be given, so the operator is only
    // sent to the administrator.
    if (group.isEmpty())
        return QStringLiteral("you may not use %1. Ask the administrator for access to %2, then %3.")
            .arg(list, one ? QStringLiteral("it") : QStringLiteral("them"), choose);
    const QString belongs = one ? QStringLiteral("belongs") : QStringLiteral("belong");
    // The easy case: the owning group may use the devices and is a serial group, so joining it and
    // logging in again is enough.
    if (groupMayUse && GroupForSerialLines(group))
        return QStringLiteral("you may not use %1, which %2 to the group \"%3\". Add your user to that "
                              "group (%4), log out and in again, then %5.")
            .arg(list, belongs, group, AsAdministrator(QStringLiteral("adduser $USER ") + group), choose);

    // Otherwise the owning group either has no access or is not a serial group, and the remedy
    // below hands the devices to serialGroup through a udev rule instead.
    QString why;
    if (!groupMayUse)
        why = QStringLiteral("you may not use %1, which %2 to the group \"%3\" but %4 closed to that group.")
                  .arg(list, belongs, group, one ? QStringLiteral("is") : QStringLiteral("are"));
    else
        why = QStringLiteral("you may not use %1, which %2 to the group \"%3\"; do not add your user to "
                             "that group, it gives far more than %4.")
                  .arg(list, belongs, group, one ? QStringLiteral("this port") : QStringLiteral("these ports"));
    QStringList kernelNames;
    bool builtIn = false;
    for (const QString &d : devices) {
        kernelNames << QFileInfo(d).fileName();
        // One built-in device among the list is enough to pick the "apply the rules or restart"
        // remedy, since a replug does not reach it.
        builtIn = builtIn || !PlugIn(kernelNames.last());
    }
    // A rule file read last, and ":=" that no later rule may change, so
    // that the system's own rules do not undo it. A plugged-in adapter gets
    // the rule when it is plugged in; a built-in port only when the rules
    // are applied again, or at the next start.
    const QString apply = builtIn
        ? QStringLiteral("apply it (%1), or restart the computer").arg(AsAdministrator(QStringLiteral("udevadm trigger")))
        : QStringLiteral("plug the unit in again");
    // The kernel names join with '|' into one KERNEL pattern, so one rule line covers every
    // device; for example ttyS0 and ttyUSB1 give KERNEL=="ttyS0|ttyUSB1".
    return why
           + QStringLiteral(" Have the %1 given to the group \"%2\" by a udev rule: as administrator, put the "
                            "line SUBSYSTEM==\"tty\", KERNEL==\"%3\", GROUP:=\"%2\", MODE:=\"0660\" into "
                            "/etc/udev/rules.d/99-serial-unit.rules and %4. Then add your user to \"%2\" if it "
                            "is not in it (%5, log out and in again) and %6.")
                 .arg(one ? QStringLiteral("device") : QStringLiteral("devices"), serialGroup,
                      kernelNames.join(QLatin1Char('|')), apply,
                      AsAdministrator(QStringLiteral("adduser $USER ") + serialGroup), choose);
}

// The closing words NoAccess and NoAccessUnknown use for a port that was chosen and then refused;
// ClosedPorts ends with its own words instead.
const QString kChooseAgain = QStringLiteral("choose the port again");

} // namespace

QString NoAccess(const DeviceAccess &a, const QString &serialGroup)
{
    return NoAccessTo({a.device}, a.group, a.groupMayUse, serialGroup, kChooseAgain);
}

QString NoAccessUnknown(const QString &device)
{
    return NoAccessTo({device}, QString(), true, QString(), kChooseAgain);
}

QString ClosedPorts(const QList<ClosedPort> &ports, const QString &serialGroup)
{
    // No closed ports means no text at all, which spares callers the "are not listed" preamble
    // over an empty list.
    if (ports.isEmpty())
        return QString();
    QStringList coms;
    // The devices of each owning group (and whether it may use them).
    struct Owner {
        QString group;
        bool mayUse = true;
        QStringList devices;
    };
    QList<Owner> owners;
    // Ports are grouped by owning group together with whether that group may use them, because
    // NoAccessTo gives each such pair different advice; a device seen twice within a group is
    // listed once.
    for (const ClosedPort &p : ports) {
        coms << QStringLiteral("COM") + numtext::Plain(p.com);
        auto it = std::find_if(owners.begin(), owners.end(), [&](const Owner &o) {
            return o.group == p.access.group && o.mayUse == p.access.groupMayUse;
        });
        if (it == owners.end())
            owners.append({p.access.group, p.access.groupMayUse, {p.access.device}});
        else if (!it->devices.contains(p.access.device))
            it->devices << p.access.device;
    }
    // The simple remedy (join the serial group) first, so that the common
    // case does not hide behind advice on other devices.
    std::stable_partition(owners.begin(), owners.end(),
                          [](const Owner &o) { return o.mayUse && GroupForSerialLines(o.group); });
    // Each COM is still named once per port, even where two ports share a device.
    QString text = Listed(coms)
                   + (coms.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
                   + QStringLiteral(" not listed in the Com Select menu: ");
    const QString choose = QStringLiteral("choose the port in the Com Select menu");
    for (int i = 0; i < owners.size(); ++i) {
        QString why = NoAccessTo(owners[i].devices, owners[i].group, owners[i].mayUse, serialGroup, choose);
        if (i > 0) {
            // Each later remedy starts a new sentence, so its first letter is raised; NoAccessTo
            // never returns an empty string, so index 0 exists.
            why[0] = why[0].toUpper();
            text += QLatin1Char(' ');
        }
        text += why;
    }
    return text;
}

namespace {

QString Coms(const QList<int> &coms)
{
    QStringList names;
    for (int n : coms)
        names << QStringLiteral("COM") + numtext::Plain(n);
    return Listed(names);
}

QString Is(const QList<int> &coms)
{
    return coms.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are");
}

} // namespace

Note SearchDone(const SearchFindings &f, const QString &serialGroup)
{
    if (!f.found.isEmpty()) {
        QString text = QStringLiteral("Port search done: ") + Coms(f.found) + Is(f.found)
                       + QStringLiteral(" listed in the Com Select menu.");
        // The chosen port counts as in use only when the caller saw it open on that very number
        // after the search.
        if (f.chosen > 0 && f.chosenOpen)
            text += QStringLiteral(" COM%1 is the port in use.").arg(f.chosen);
        else if (f.chosen > 0 && !f.found.contains(f.chosen)) {
            // The chosen port is missing from the found list; if the search saw its path as a
            // file, folder or other non-device, that is given as the reason, else it is simply
            // "not found".
            text += QStringLiteral(" COM%1, the port chosen, ").arg(f.chosen);
            const auto it = std::find_if(f.notDevices.begin(), f.notDevices.end(),
                                         [&](const SearchFindings::NotDevicePort &p) { return p.com == f.chosen; });
            if (it != f.notDevices.end())
                text += QStringLiteral("is not listed: ") + NoSerialDevice(it->path, it->kind)
                        + QStringLiteral(" Choose the unit's port there.");
            else
                text += QStringLiteral("was not found: choose the unit's port there.");
        }
        else if (f.chosen <= 0)
            text += QStringLiteral(" Choose the unit's port there.");
        // Held ports are added as a side remark; they do not stop the search from counting as
        // done.
        if (!f.held.isEmpty())
            text += QLatin1Char(' ') + Coms(f.held) + Is(f.held) + QStringLiteral(" held by another program.");
        return {text, kSearchDoneTitle};
    }

    // Nothing opened: the reasons gathered per port follow, and the title kSearchFailedTitle lets
    // the caller post the note under the line-down cause.
    QString text = QStringLiteral("Port search found no port that can be used.");
    if (!f.closed.isEmpty())
        text += QLatin1Char(' ') + ClosedPorts(f.closed, serialGroup);
    if (!f.held.isEmpty())
        text += QLatin1Char(' ') + Coms(f.held) + Is(f.held)
                + QStringLiteral(" held by another program: close it, then search again.");
    for (const SearchFindings::NotDevicePort &p : f.notDevices)
        text += QStringLiteral(" COM%1 is not listed: ").arg(p.com) + NoSerialDevice(p.path, p.kind);
    if (!f.notDevices.isEmpty())
        text += QStringLiteral(" Link the port's entry in the ports folder to the unit's serial device, then search "
                               "again.");
    // The general "no device is there" advice appears only when no port gave a more specific
    // reason.
    if (f.closed.isEmpty() && f.held.isEmpty() && f.notDevices.isEmpty())
        text += QStringLiteral(" No serial device is there for COM1 to COM16: plug in the unit's cable or adapter, "
                               "or link its device into the ports folder as comN, then search again.");
    return {text, kSearchFailedTitle};
}

QString LineLost(int com, const QString &device, const QString &reason)
{
    QString text = QStringLiteral("The line to COM") + numtext::Plain(com);
    if (!device.isEmpty())
        text += QStringLiteral(" (%1)").arg(device);
    text += QStringLiteral(" was lost");
    // A reason that is empty or only whitespace is left out, so no empty "(the system reported: )"
    // appears.
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(" (the system reported: %1)").arg(reason.trimmed());
    text += QStringLiteral(". Check that the unit is powered and its cable plugged in: the port is opened again "
                           "as soon as the device is back. If the unit is now on another port, choose that port "
                           "in the Com Select menu.");
    return text;
}

} // namespace portmsg

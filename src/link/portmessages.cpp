#include "portmessages.h"

#include "core/numtext.h"

#include <QFileInfo>
#include <QStringList>

namespace portmsg {

QString SerialGroupOf(bool hasDialout, bool hasUucp)
{
    if (!hasDialout && hasUucp)
        return QStringLiteral("uucp");
    return QStringLiteral("dialout");
}

bool GroupForSerialLines(const QString &group)
{
    static const QStringList serial{QStringLiteral("dialout"), QStringLiteral("uucp")};
    return serial.contains(group);
}

QString NoDevice(int com, const QString &device)
{
    QString text = QStringLiteral("Invalid Port Number - Com-") + numtext::Plain(com)
                   + QStringLiteral(" can't be used as a device interface.");
    if (!device.isEmpty())
        text += QStringLiteral(" There is no device %1.").arg(device);
    text += QStringLiteral(" Plug the unit's cable in (the port is opened as soon as the device is there), or "
                           "choose the unit's port in the Com Select menu.");
    return text;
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

QString NoAccess(const DeviceAccess &a, const QString &serialGroup)
{
    if (a.groupMayUse && GroupForSerialLines(a.group))
        return QStringLiteral("you may not use %1, which belongs to the group \"%2\". Add your user to that "
                              "group (sudo adduser $USER %2), log out and in again, then choose the port again.")
            .arg(a.device, a.group);

    QString why;
    if (!a.groupMayUse)
        why = QStringLiteral("you may not use %1, which belongs to the group \"%2\" but is closed to that group.")
                  .arg(a.device, a.group);
    else
        why = QStringLiteral("you may not use %1, which belongs to the group \"%2\"; do not add your user to "
                             "that group, it gives far more than this port.")
                  .arg(a.device, a.group);
    const QString kernelName = QFileInfo(a.device).fileName();
    return why
           + QStringLiteral(" Have the device given to the group \"%1\" by a udev rule: as administrator, put the "
                            "line SUBSYSTEM==\"tty\", KERNEL==\"%2\", GROUP=\"%1\", MODE=\"0660\" into "
                            "/etc/udev/rules.d/50-serial-unit.rules and plug the unit in again. Then add your "
                            "user to \"%1\" if it is not in it (sudo adduser $USER %1, log out and in again) and "
                            "choose the port again.")
                 .arg(serialGroup, kernelName);
}

QString NoAccessUnknown(const QString &device)
{
    return QStringLiteral("you may not use %1. Ask the administrator for access to it, then choose the port again.")
        .arg(device);
}

QString LineLost(int com, const QString &device, const QString &reason)
{
    QString text = QStringLiteral("The line to COM") + numtext::Plain(com);
    if (!device.isEmpty())
        text += QStringLiteral(" (%1)").arg(device);
    text += QStringLiteral(" was lost");
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(" (the system reported: %1)").arg(reason.trimmed());
    text += QStringLiteral(". Check that the unit is powered and its cable plugged in: the port is opened again "
                           "as soon as the device is back. If the unit is now on another port, choose that port "
                           "in the Com Select menu.");
    return text;
}

} // namespace portmsg

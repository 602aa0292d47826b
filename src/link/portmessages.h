#pragma once
// What the operator is told about the COM port: each text says what
// happened to which port and device, and what to do about it. Plain
// functions of the facts, so each text can be checked on its own.
#include <QList>
#include <QString>

namespace portmsg {

// The device of a port that may not be opened, as the file system shows it.
struct DeviceAccess {
    QString device;          // the device itself, e.g. /dev/ttyUSB0
    QString group;           // the group that owns it (its number when it has no name)
    bool groupMayUse = true; // members of that group may read and write it
};

// The system's group for serial lines ("dialout"; "uucp" on some systems).
QString SerialGroupOf(bool hasDialout, bool hasUucp);

// Whether an operator can be told to join the group: only the groups that
// exist to give access to serial lines. Joining any other (root, wheel,
// sudo, adm, shadow, disk, ...) would give far more than a serial port.
bool GroupForSerialLines(const QString &group);

// Com-n's device is not there: a stored port whose adapter is not plugged
// in, a port chosen whose device has gone.
QString NoDevice(int com, const QString &device);
// What is at a port's path when it is there but no device.
enum class PathKind { File, Folder, Other };
// Com-n's path is there but is no serial device (a ports-folder entry
// pointing at a file or a folder).
QString NotADevice(int com, const QString &path, PathKind kind);
// Com-n is held by another process.
QString InUse(int com);
// Com-n failed to open for another reason; detail says why.
QString OpenFailed(int com, const QString &detail);
// Why the device is closed to us and what to do (the detail for
// OpenFailed): join the serial group, or have a udev rule give the device
// to it. serialGroup is the system's serial group (SerialGroupOf).
QString NoAccess(const DeviceAccess &access, const QString &serialGroup);
// The device could not even be looked at.
QString NoAccessUnknown(const QString &device);

// A port the search found whose device is there but closed to this user.
struct ClosedPort {
    int com = 0;
    DeviceAccess access; // an empty group: the device could not be looked at
};
// The port search leaves these ports out of the Com Select menu: which they
// are, why each device is closed to us and what to do, in the words of
// NoAccess, the devices of one owning group together.
QString ClosedPorts(const QList<ClosedPort> &ports, const QString &serialGroup);
// What a port search found: the ports it listed in the Com Select menu, the
// port the program has open afterwards, and the ports it left out, each
// with the reason.
struct SearchFindings {
    struct NotDevicePort {
        int com = 0;
        QString path;
        PathKind kind = PathKind::Other;
    };
    QList<int> found;               // listed in the Com Select menu
    int chosen = 0;                 // the port chosen (0: none yet)
    bool chosenOpen = false;        // and it is open now
    QList<int> held;                // held by another process
    QList<ClosedPort> closed;       // there, but closed to this user
    QList<NotDevicePort> notDevices; // there, but a file or a folder
};
// The note that ends a search the operator asked for. A search that found a
// port closes as done (kSearchDoneTitle); one that found none says why
// (the permission remedy where that is why) under kSearchFailedTitle.
struct Note {
    QString text;
    QString title;
};
Note SearchDone(const SearchFindings &f, const QString &serialGroup);
inline const QString kSearchDoneTitle = QStringLiteral("Task Done");
inline const QString kSearchFailedTitle = QStringLiteral("Communication Error!");

// The line to COMn failed while it was open (unplugged, powered off, an
// I/O error); reason is the system's word for it.
QString LineLost(int com, const QString &device, const QString &reason);

} // namespace portmsg

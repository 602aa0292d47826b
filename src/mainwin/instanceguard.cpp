/*
 * Keeps one running copy per user. The constructor takes a lock file named after the user, or
 * after the given name, in the runtime folder, falling back to the temp folder. Only the copy that
 * gets the lock becomes primary and listens on a local socket of the same name. A later copy finds
 * the lock held and calls activateRunningCopy, which sends "activate"; the primary turns that into
 * activationRequested. EndTask posts a close to a window found by its exact title, and does so on
 * Windows only.
 */
#include "instanceguard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
QString defaultName()
{
    QString user = qEnvironmentVariable("USER");
    // If USER is empty, USERNAME is used; if both are empty, the name is the bare prefix.
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("tavrix-quindle-") + user;
}
} // namespace

InstanceGuard::InstanceGuard(const QString &name, QObject *parent)
    : QObject(parent), name_(name.isEmpty() ? defaultName() : name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(dir + QLatin1Char('/') + name_ + QStringLiteral(".lock"));
    lock_->setStaleLockTime(0);
    // tryLock(0) returns at once without waiting. A copy that misses the lock stays secondary and
    // never opens a server.
    primary_ = lock_->tryLock(0);
    if (!primary_)
        return;
    server_ = new QLocalServer(this);
    // Clears a socket name left by a copy that ended without closing it, so that listen can take
    // the name again.
    QLocalServer::removeServer(name_);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(name_)) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *s = server_->nextPendingConnection()) {
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    // Any read containing "activate" raises the signal. The connection is closed
                    // either way, and the socket deletes itself once disconnected.
                    if (s->readAll().contains("activate"))
                        emit activationRequested();
                    s->disconnectFromServer();
                });
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::activateRunningCopy(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    // No primary listening within timeoutMs gives false.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("activate\n");
    const bool ok = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return ok;
}

bool EndTask(const QString &title)
{
#ifdef Q_OS_WIN
    HWND h = FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(title.utf16()));
    if (!h)
        return false;
    if (!IsWindow(h)) {
        MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>((QStringLiteral("EndTask: cannot terminate ") + title
                                                         + QStringLiteral(" task")).utf16()),
                    L"", MB_OK);
        return false;
    }
    // A disabled window, such as one behind a modal dialog, gets no close request but still counts
    // as found.
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_DISABLED))
        PostMessageW(h, WM_CLOSE, 0, 0);
    return true;
#else
    Q_UNUSED(title);
    return false;
#endif
}

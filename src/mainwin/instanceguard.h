#pragma once
// One running copy per user: the first copy holds a lock and listens on a
// local socket; a later copy finds the lock taken and asks the first copy,
// through the socket, to bring its window to the front.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    // name: distinguishes independent groups of copies (tests use their own).
    explicit InstanceGuard(const QString &name = QString(), QObject *parent = nullptr);
    ~InstanceGuard() override;

    // True when another copy already runs.
    bool otherCopyRunning() const { return !primary_; }
    // Asks the running copy to come to the front; false when it cannot be reached.
    bool activateRunningCopy(int timeoutMs = 1000);

signals:
    void activationRequested();

private:
    QString name_;
    bool primary_ = false;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
};

// Asks the top-level window whose title is exactly `title` to close. Returns
// false when there is none (always so where windows of other programs cannot
// be listed).
bool EndTask(const QString &title);

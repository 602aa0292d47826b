#pragma once
// Documents and links are opened by the desktop's own opener. Windows take
// the opener as a function, so a test can record what would be opened.
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

using UrlOpener = std::function<bool(const QUrl &)>;

// The desktop's opener (the program registered for the document or link).
bool OpenWithDesktop(const QUrl &url);

// The opener program of documents where the desktop has one on the PATH
// (xdg-open), else empty.
QString DesktopOpenerProgram();

// Hands a document to an opener program without waiting for it. `ended` is
// called once the program has ended, with its exit status (-1 when it could
// not be started or did not end normally); the process dies with `owner`.
// False when the program could not be started at all.
bool RunOpener(const QString &program, const QString &document, QObject *owner,
               std::function<void(int status)> ended);

// What the panel says when an opener program ended with a non-zero status
// (-1: it could not be started) for `document`.
QString OpenerFailedText(const QString &program, const QString &document, int status);

// "mailto:" and the address.
QUrl MailUrl(const QString &address);
// A web address as shown on a label (a bare "www..." gets its http).
QUrl WebUrl(const QString &text);

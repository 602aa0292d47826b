#include "urlopener.h"

#include <QDesktopServices>

bool OpenWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QUrl MailUrl(const QString &address)
{
    return QUrl(QStringLiteral("mailto:") + address.trimmed());
}

QUrl WebUrl(const QString &text)
{
    return QUrl::fromUserInput(text.trimmed());
}

#pragma once
// Documents and links are opened by the desktop's own opener. Windows take
// the opener as a function, so a test can record what would be opened.
#include <QString>
#include <QUrl>
#include <functional>

using UrlOpener = std::function<bool(const QUrl &)>;

// The desktop's opener (the program registered for the document or link).
bool OpenWithDesktop(const QUrl &url);

// "mailto:" and the address.
QUrl MailUrl(const QString &address);
// A web address as shown on a label (a bare "www..." gets its http).
QUrl WebUrl(const QString &text);

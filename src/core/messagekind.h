#pragma once
// What kind a message of the error panel is, and a message as its owner
// words it. Small so that the parts that give messages need not know the
// panel.
#include <QString>

// A failure stays until OK (or until its cause has gone); a notice goes once
// it could be read; a message that something waits stays until what it
// waits for has happened (its owner takes it back) or turns into the
// failure that it did not.
enum class MessageKind { Failure, Notice, Waiting };

// A message: its text, its title and its kind.
struct Said {
    QString msg;
    QString title;
    MessageKind kind = MessageKind::Failure;
};

#pragma once
// CmdTree: a numbered request (selector 0..29 and a parameter) becomes one
// command text for SendCom, with the TAKE colour, the level labels and the
// saved level values kept in step.
#include <QByteArray>

struct LinkContext;

class CommandBuilder
{
public:
    explicit CommandBuilder(LinkContext &ctx);
    ~CommandBuilder();
    CommandBuilder(const CommandBuilder &) = delete;
    CommandBuilder &operator=(const CommandBuilder &) = delete;

    // Nothing happens while HoldCommands or SuspendTraffic is set, or while
    // another call runs (CmdBusy). Selector 12 may write "01" back into
    // parameter. True when the command text was written to an open port;
    // false when nothing went out (held, suspended, busy, a value the unit
    // itself reported, a selector without a command, or no port).
    bool CmdTree(int selector, QByteArray &parameter);
    bool CmdTree(int selector)
    {
        QByteArray none;
        return CmdTree(selector, none);
    }

private:
    template <typename F>
    void guarded(F &&fn);
    // True when the text went out to an open port.
    bool send(const QByteArray &text);
    void saveLevels(int selector);

    LinkContext &ctx_;
};

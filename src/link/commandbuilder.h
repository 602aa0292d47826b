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
    bool CmdTree(int selector, QByteArray &parameter) { return Run(selector, parameter) == Outcome::Sent; }
    bool CmdTree(int selector)
    {
        QByteArray none;
        return CmdTree(selector, none);
    }

    // What became of a request: Sent (written to an open port), Skipped
    // (nothing was to go out: held, suspended, busy, a value the unit itself
    // reported, a selector without a command) or LineDown (a command was to
    // go out and the port was closed and could not be opened, or took
    // nothing). A level that did not go out is neither shown nor saved.
    enum class Outcome { Sent, Skipped, LineDown };
    Outcome Run(int selector, QByteArray &parameter);

private:
    template <typename F>
    bool guarded(F &&fn);
    // True when the text went out to an open port; `failed` when sending
    // threw (it was told under "CmdTree").
    bool send(const QByteArray &text, bool &failed);
    void saveLevels(int selector);

    LinkContext &ctx_;
};

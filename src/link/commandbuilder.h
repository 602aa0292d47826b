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
    // parameter.
    void CmdTree(int selector, QByteArray &parameter);
    void CmdTree(int selector)
    {
        QByteArray none;
        CmdTree(selector, none);
    }

private:
    template <typename F>
    void guarded(F &&fn);
    // True when the text went out to an open port.
    bool send(const QByteArray &text);
    void saveLevels(int selector);

    LinkContext &ctx_;
};

#pragma once
// ProcessData: interprets one reply line from the unit and writes what it
// says into the main window. It never sends anything; while it applies a
// status line UpdatingFromUnit is set, so the panel's handlers show and save
// the unit's values without sending them back.
#include <QByteArray>
#include <functional>

struct LinkContext;

class ReplyInterpreter
{
public:
    explicit ReplyInterpreter(LinkContext &ctx);

    void ProcessData(const QByteArray &line);
    void IncReplyCount();

    // Hooks into the other parts of the window; unset ones do nothing.
    std::function<void()> Upload_YUV_2_RGB;
    std::function<void()> SetHDUnitMode;
    std::function<void(int slot)> optLOGO_Click;

private:
    void applyStatusLine(const QByteArray &line);
    // Takes back the "did not confirm" warning of the last stream.
    void withdrawStoreWarning();
    void becomeHdModel();

    LinkContext &ctx_;
};

#pragma once
// The "Diag" menu: the 24 service items (mnuDiagSub), "Create image Txt
// File" (mnuXilinxLogo) and the Help item "&Diagnostic Tools" that shows and
// hides the menu. Each item asks for a value where its command needs one,
// clamps and encodes it (diag/diagrules.h) and hands it to the command
// builder.
#include <QByteArray>
#include <functional>

struct LinkContext;

class DiagMenu
{
public:
    // Window heights in twips: without and with the reply strip.
    static constexpr int kPlainHeight = 5750;
    static constexpr int kReplyStripHeight = 6250;

    struct Hooks {
        // Item 8: the logo send of the selected slot without erase (PicToTQ).
        std::function<void()> SendLogo;
        // "Create image Txt File": the ROM-initialisation text export. Unset,
        // the item says that the export is not available.
        std::function<void()> CreateImageTextFile;
    };

    explicit DiagMenu(LinkContext &ctx, Hooks hooks = {});
    DiagMenu(const DiagMenu &) = delete;
    DiagMenu &operator=(const DiagMenu &) = delete;

    // Connects the 24 items, "Create image Txt File" and "&Diagnostic Tools".
    void connectControls();

    void mnuDiagSub_Click(int index);
    void mnuDiagTools_Click();
    void mnuXilinxLogo_Click();

    Hooks hooks;

private:
    void run(int index);
    // Asks the item's question; false after Cancel.
    bool ask(const QString &question, QString &answer);
    void cmdTree(int selector, QByteArray parameter = QByteArray());
    void toggleReplyStrip();

    LinkContext &ctx_;
};

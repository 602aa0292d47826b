#pragma once
// The Help menu's "Terminal": opens the terminal window (or brings it to the
// front), hands it what is sent and received, and closes it with the
// program. The terminal opens beside the main window, or else clear of its
// transfer area (TerminalPlace), so that a send is watched in the one and
// CANCEL Download stays in reach in the other.
#include <QByteArray>
#include <QPointer>

class QWidget;
class frmTerm;
struct LinkContext;

class TerminalMenu
{
public:
    TerminalMenu(LinkContext &ctx, QWidget *mainWindow);
    ~TerminalMenu();
    TerminalMenu(const TerminalMenu &) = delete;
    TerminalMenu &operator=(const TerminalMenu &) = delete;

    // Connects "Terminal" and sets the link's terminal echo.
    void connectControls();

    void mnuTerm_Click();
    // What SendCom sends and each reply line the interpreter gets.
    void txt_window(const QByteArray &text);
    // The program ends: the terminal closes as by EXIT.
    void unload();
    // A send starts: an open terminal that lies over the main window's
    // transfer area moves clear of it.
    void keepClear();

    // The open terminal, or null.
    frmTerm *window() const;

private:
    void place(frmTerm *term);

    LinkContext &ctx_;
    QWidget *main_;
    QPointer<frmTerm> term_;
};

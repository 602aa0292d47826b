#pragma once
// Finding, listing, opening and watching the COM port, and the port box
// txtCom whose colour shows the link (cyan opened, green traffic, red closed).
#include "iport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

struct LinkContext;
class QAction;

class PortManager : public QObject
{
    Q_OBJECT
public:
    // Connects the port's notifications, the COM menu items, the search item
    // and the port box to the handlers below.
    explicit PortManager(LinkContext &ctx, QObject *parent = nullptr);
    ~PortManager() override;

    static constexpr int kMenuItems = 12;
    static constexpr int kMaxPort = 16;
    static constexpr int kReadyTicks = 20; // of 100 ms

    // Probes COM1-COM16 (less SkipComPort), fills the COM menu, then
    // reopens the current port. Ports whose device is there but closed to
    // this user are told, with the remedy, once for each set of them.
    void DetermineValidPorts();
    // The search the operator asked for (Com Search, run by the heartbeat):
    // DetermineValidPorts, then a note in the panel that names the ports
    // found, or says that none can be used and why.
    void ComSearch();
    // (Re)opens CommPortNo; always ends with the port box and LinkReady
    // showing whether the port is open.
    void StartCom();
    // The link-ready timer's tick (100 ms while enabled).
    void tmrComInit_Timer();
    bool comInitEnabled() const { return comInitEnabled_; }

    // Start-up: the stored ComPort value picks the checked item and the port,
    // which is then opened. An empty value leaves the port closed.
    void OpenStoredPort();
    // The port a stored ComPort text names: its number, read leniently, when
    // that is 1 to kMaxPort; otherwise 0, no port.
    static int StoredPortNumber(const QString &stored);

    void mnuCOM_begin_Click();
    void mnuCOM_Click() {}
    void mnuCOMsel_Click(int index);
    void txtCom_Change();
    // The port's events: 2 = bytes received (the threshold was reached).
    void MSComm1_OnComm(int event);
    // The port failed (a vanished device, an I/O error) and was closed.
    void PortFailed(const QString &description);

    IPort::OpenError LastPortError() const { return lastPortError_; }

    // A COM item's tag: the port number in blank-signed form, "0" when free.
    static QString tag(const QAction *item);
    static void setTag(QAction *item, const QString &tag);

    // Tests drive tmrComInit_Timer themselves; with false the 100 ms timer
    // never runs on its own.
    void setTimerDriven(bool on);

private:
    void enableComInit();
    void disableComInit();
    void clearChecks();
    void determine(bool search);
    // Checks the COM item of port n, and only that one (none for 0 or a
    // port not listed).
    void tickPort(int n);
    // show false: the set counts as told (another message told it).
    void tellClosedPorts(const QList<portmsg::ClosedPort> &closed, bool show = true);
    void setBox(quint32 colourCode);

    LinkContext &ctx_;
    QTimer comInit_;
    bool timerDriven_ = true;
    bool comInitEnabled_ = false;
    bool comInitArmed_ = false;
    int comInitCount_ = 0;
    IPort::OpenError lastPortError_ = IPort::OpenError::None;
    bool failureShown_ = false;
    // The ports closed to this user that the last search told of
    // ("COMn device" each): the same set is not told again.
    QStringList closedTold_;
};

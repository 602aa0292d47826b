#include "portmanager.h"

#include "commandbuilder.h"
#include "linkcontext.h"
#include "portmessages.h"
#include "transport.h"

#include "core/colour.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

PortManager::PortManager(LinkContext &ctx, QObject *parent) : QObject(parent), ctx_(ctx)
{
    ctx_.ports = this;
    comInit_.setInterval(100);
    connect(&comInit_, &QTimer::timeout, this, &PortManager::tmrComInit_Timer);

    connect(&ctx_.port, &IPort::receiveThreshold, this, [this] { MSComm1_OnComm(2); });
    connect(&ctx_.port, &IPort::portFailed, this, &PortManager::PortFailed);

    MainWidgets &w = ctx_.w;
    for (int i = 1; i <= kMenuItems; ++i) {
        if (QAction *a = w.mnuCOMsel[i]) {
            a->setCheckable(true);
            a->setChecked(false);
            if (!a->data().isValid())
                setTag(a, QStringLiteral("0"));
            connect(a, &QAction::triggered, this, [this, i] { mnuCOMsel_Click(i); });
        }
    }
    if (w.mnuCOM_begin)
        connect(w.mnuCOM_begin, &QAction::triggered, this, &PortManager::mnuCOM_begin_Click);
    if (w.txtCom)
        connect(w.txtCom, &QLineEdit::textEdited, this, &PortManager::txtCom_Change);
}

PortManager::~PortManager()
{
    if (ctx_.ports == this)
        ctx_.ports = nullptr;
}

QString PortManager::tag(const QAction *item)
{
    return item ? item->data().toString() : QString();
}

void PortManager::setTag(QAction *item, const QString &tag)
{
    if (item)
        item->setData(tag);
}

void PortManager::setTimerDriven(bool on)
{
    timerDriven_ = on;
    if (!on)
        comInit_.stop();
    else if (comInitEnabled_)
        comInit_.start();
}

void PortManager::setBox(quint32 code)
{
    colour::setBackColour(ctx_.w.txtCom, code);
}

void PortManager::clearChecks()
{
    for (int i = 1; i <= kMenuItems; ++i)
        if (QAction *a = ctx_.w.mnuCOMsel[i])
            a->setChecked(false);
}

void PortManager::enableComInit()
{
    // Enabling a running timer does not restart its count.
    comInitEnabled_ = true;
    if (timerDriven_ && !comInit_.isActive())
        comInit_.start();
}

void PortManager::disableComInit()
{
    // The next successful open settles for the full time again (a re-plug
    // must not inherit the count of the open before).
    comInitEnabled_ = false;
    comInitCount_ = 0;
    comInit_.stop();
}

void PortManager::StartCom()
{
    SharedState &st = ctx_.state;
    IPort &port = ctx_.port;
    if (st.CommPortNo == 0)
        return;
    if (port.isOpen()) {
        port.setDtr(false);
        port.setRts(false);
        port.close(); // queued output leaves first
    }
    port.setReceiveThreshold(11);
    const bool opened = port.open(st.CommPortNo);
    if (opened) {
        lastPortError_ = IPort::OpenError::None;
        port.setDtr(true);
        port.setRts(true);
    } else {
        const IPort::OpenError err = port.lastOpenError();
        if (err != lastPortError_) {
            QString msg;
            switch (err) {
            case IPort::OpenError::NoDevice:
                msg = portmsg::NoDevice(st.CommPortNo, port.deviceName(st.CommPortNo));
                break;
            case IPort::OpenError::NotDevice:
                msg = portmsg::NotADevice(st.CommPortNo, port.deviceName(st.CommPortNo), port.lastPathKind());
                break;
            case IPort::OpenError::InUse:
                msg = portmsg::InUse(st.CommPortNo);
                break;
            default:
                msg = portmsg::OpenFailed(st.CommPortNo, port.lastErrorText());
                break;
            }
            clearChecks();
            // Goes when the line is back (LineBack), or with OK.
            ctx_.Post({msg, QStringLiteral("StartCom 02")}, cause::kLineDown);
            lastPortError_ = err;
        }
    }
    // Whatever happened above, the box and LinkReady tell the truth.
    if (!port.isOpen()) {
        st.LinkReady = false;
        setBox(colour::Red);
        disableComInit(); // a count left running must not declare a closed port ready
    } else {
        setBox(colour::Cyan);
        enableComInit();
    }
}

void PortManager::tmrComInit_Timer()
{
    SharedState &st = ctx_.state;
    if (!comInitEnabled_ || st.SuspendTraffic)
        return;
    if (!comInitArmed_) {
        comInitArmed_ = true;
        return;
    }
    if (comInitCount_ < kReadyTicks) {
        ++comInitCount_;
        return;
    }
    comInitCount_ = 0;
    st.LinkReady = true;
    st.CmdBusy = false;
    failureShown_ = false;
    disableComInit();
}

void PortManager::DetermineValidPorts()
{
    determine(false);
}

void PortManager::ComSearch()
{
    determine(true);
}

void PortManager::determine(bool search)
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    IPort &port = ctx_.port;
    if (port.isOpen())
        port.close();

    int k = 1;
    portmsg::SearchFindings found;
    for (int n = 1; n <= kMaxPort && k <= kMenuItems; ++n) {
        if (n == st.SkipComPort)
            continue;
        QAction *item = w.mnuCOMsel[k];
        const bool opened = port.open(n);
        if (!opened) {
            switch (port.lastOpenError()) {
            case IPort::OpenError::NoAccess:
                found.closed.append({n, port.lastAccess()});
                break;
            case IPort::OpenError::InUse:
                found.held << n;
                break;
            case IPort::OpenError::NotDevice:
                found.notDevices.append({n, port.deviceName(n), port.lastPathKind()});
                break;
            default:
                break;
            }
        }
        if (opened) {
            port.close();
            found.found << n;
            if (item) {
                item->setVisible(true);
                item->setText(QStringLiteral("COM&") + numtext::Plain(n));
                setTag(item, numtext::BlankSigned(n));
            }
            ++k;
        } else if (item) {
            item->setVisible(false);
            item->setText(QString());
            setTag(item, QStringLiteral("0"));
        }
        QCoreApplication::processEvents();
    }
    for (; k <= kMenuItems; ++k) {
        if (QAction *item = w.mnuCOMsel[k]) {
            item->setVisible(false);
            item->setText(QString());
            setTag(item, QStringLiteral("0"));
        }
    }
    // The items have moved: the tick goes with the port in use.
    tickPort(st.CommPortNo);
    // A search that found nothing tells the closed ports in its own note.
    tellClosedPorts(found.closed, !(search && found.found.isEmpty()));
    StartCom();
    if (!st.SuspendTraffic)
        mnuCOM_Click();
    if (search) {
        found.chosen = st.CommPortNo;
        found.chosenOpen = port.isOpen() && port.portNumber() == st.CommPortNo;
        const portmsg::Note note = portmsg::SearchDone(found, port.serialGroup());
        // A search that found no port says why the line is down: that goes
        // when the line is back.
        if (note.title == portmsg::kSearchFailedTitle)
            ctx_.Post({note.text, note.title}, cause::kLineDown);
        else
            ctx_.ShowError(note.text, 0, note.title);
    }
}

void PortManager::tickPort(int n)
{
    clearChecks();
    if (n <= 0)
        return;
    for (int k = 1; k <= kMenuItems; ++k) {
        QAction *item = ctx_.w.mnuCOMsel[k];
        if (item && numtext::ReadInt(tag(item)) == n) {
            item->setChecked(true);
            return;
        }
    }
}

void PortManager::tellClosedPorts(const QList<portmsg::ClosedPort> &closed, bool show)
{
    // A device that is there but closed to this user is not listed; without
    // a word the operator would see an empty menu and not know why. Told
    // once for each set of such ports, not at every search.
    QStringList keys;
    for (const portmsg::ClosedPort &p : closed)
        keys << QStringLiteral("COM%1 %2").arg(p.com).arg(p.access.device);
    if (keys == closedTold_)
        return;
    closedTold_ = keys;
    if (show && !closed.isEmpty())
        ctx_.ShowError(portmsg::ClosedPorts(closed, ctx_.port.serialGroup()), 0,
                       QStringLiteral("DetermineValidPorts"));
}

void PortManager::OpenStoredPort()
{
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    const QString v = ctx_.settings.get(QStringLiteral("ComPort"), QString());
    if (v.isEmpty()) {
        st.CommPortNo = 0;
        return;
    }
    tickPort(numtext::ReadInt(v));
    st.CommPortNo = StoredPortNumber(v);
    if (w.txtCom)
        w.txtCom->setText(numtext::Plain(st.CommPortNo));
    StartCom();
}

int PortManager::StoredPortNumber(const QString &stored)
{
    const int n = numtext::ReadInt(stored);
    return (n >= 0 && n <= kMaxPort) ? n : 0;
}

void PortManager::mnuCOM_begin_Click()
{
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Port search")))
        return;
    if (ctx_.state.SuspendTraffic) {
        ctx_.ShowError(QStringLiteral("Port search refused: the terminal is paused. Press Run in the terminal "
                                      "window, then search again."),
                       0, QStringLiteral("Note!"));
        return;
    }
    // The heartbeat runs it at its next tick, whether the link is up or down;
    // an upload that runs makes it wait until the upload has ended.
    ctx_.state.ComRescanRequest = true;
}

void PortManager::mnuCOMsel_Click(int index)
{
    // A port change mid-transfer would close the line under the picture.
    if (RefusedDuringTransfer(ctx_, QStringLiteral("Port change")))
        return;
    SharedState &st = ctx_.state;
    MainWidgets &w = ctx_.w;
    if (w.lblUpLoadStatus)
        w.lblUpLoadStatus->clear();
    if (index < 1) {
        DetermineValidPorts();
        return;
    }
    if (index <= kMenuItems) {
        clearChecks();
        QAction *item = w.mnuCOMsel[index];
        if (item)
            item->setChecked(true);
        const int n = numtext::ReadInt(tag(item));
        st.CommPortNo = (n >= 0 && n <= kMaxPort) ? n : 0;

        QByteArray none;
        // The sleep command goes out on the port still open (the old one);
        // StartCom's close lets it leave before the new port opens.
        if (ctx_.commands)
            ctx_.commands->CmdTree(16, none);
        StartCom();
        if (ctx_.commands)
            ctx_.commands->CmdTree(16, none);
        ctx_.settings.save(QStringLiteral("ComPort"), numtext::BlankSigned(st.CommPortNo));
    }
    if (w.txtCom)
        w.txtCom->setText(numtext::Plain(st.CommPortNo));
}

void PortManager::txtCom_Change()
{
    if (ctx_.w.txtCom)
        ctx_.w.txtCom->setText(numtext::Plain(ctx_.state.CommPortNo));
}

void PortManager::MSComm1_OnComm(int event)
{
    if (event == 2 && ctx_.transport)
        ctx_.transport->RecvData();
}

void PortManager::PortFailed(const QString &description)
{
    // The port is already closed. It is not reopened here: a device that
    // opens and fails at once would loop; the heartbeat reopens it about
    // once a second while the link is down.
    SharedState &st = ctx_.state;
    if (ctx_.port.isOpen()) {
        ctx_.port.purgeAll();
        ctx_.port.close();
    }
    st.LinkReady = false;
    setBox(colour::Red);
    disableComInit();
    if (ctx_.transport)
        ctx_.transport->DropPartialReply();
    if (!failureShown_) {
        failureShown_ = true;
        const int n = ctx_.port.portNumber() > 0 ? ctx_.port.portNumber() : st.CommPortNo;
        ctx_.Post({portmsg::LineLost(n, ctx_.port.deviceName(n), description), QStringLiteral("MSComm1_OnComm")},
                  cause::kLineDown);
    }
    // The lost line has been told: the reopen attempts that follow while the
    // device is gone say nothing more (a different open error still shows).
    lastPortError_ = IPort::OpenError::NoDevice;
}

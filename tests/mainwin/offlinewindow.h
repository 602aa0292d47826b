#pragma once
// The main window loaded with nothing connected: its own settings folder
// holding the unit model (TQ_Model) and any other values given, an in-memory
// port with no device present, scripted questions and the PC clock fixed at
// 23:59:59 on 1 January 2026.
#include "mainwindowrig.h"

#include <QList>
#include <QPair>

struct OfflineWindow : MainWindowRig {
    // presentCom, when not 0: that port exists (the stored values name it
    // as ComPort to have it opened).
    explicit OfflineWindow(const QString &model, const QList<QPair<QString, QString>> &stored = {},
                           int presentCom = 0)
        : MainWindowRig(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)))
    {
        if (presentCom)
            port.present << presentCom;
        settings.save(QStringLiteral("TQ_Model"), model);
        for (const auto &[name, value] : stored)
            settings.save(name, value);
        start();
    }
};

#pragma once
// The logo upload on an in-memory port: the link's parts with the command
// builder and the reply interpreter, wired to LogoUpload as the window wires
// them. Bytes from the unit are fed to the port; heartbeat ticks are driven
// by the test.
#include "transferrig.h"

#include "core/errorpanel.h"
#include "link/commandbuilder.h"
#include "link/replyinterpreter.h"
#include "logo/logoupload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

struct UploadRig : TransferRig {
    CommandBuilder commands{ctx};
    ReplyInterpreter replies{ctx};
    LogoUpload upload{ctx};

    explicit UploadRig(bool hd = true) : TransferRig(hd)
    {
        ctx.ProcessData = [this](const QByteArray &l) { replies.ProcessData(l); };
        ctx.Save_Picture = [this](const QByteArray &b) { upload.Save_Picture(b); };
        ctx.QNDL_Upload_do = [this](const QByteArray &c) { upload.QNDL_Upload_do(c); };
        replies.Upload_YUV_2_RGB = [this] { upload.Upload_YUV_2_RGB(); };
        upload.connectControls();
    }

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            heartbeat.tmr_Delay_Timer();
    }
    // Lets the queued saves run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QString file(const QString &name) const { return QDir(dir.path()).filePath(name); }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

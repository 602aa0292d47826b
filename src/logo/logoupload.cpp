/*
 * Gets the logo stored in the unit back and saves it as a bitmap file. mnuUpLoadLogo_Click checks
 * the line and asks the operator to confirm. It then sets SDUploadMode or HDUploadMode in the
 * shared state and issues command 19. An SD reply goes to Save_Picture. HD chunks collect in
 * upload_ through QNDL_Upload_do until Upload_YUV_2_RGB takes them. Each end point puts its own
 * copy of the picture in a job and queues saveMono or saveColour. These loop on the save dialog
 * and WriteLogoFile, which reads the flags and picture members the job sets just before each call.
 */
#include "logoupload.h"

#include "logo/logowriter.h"
#include "logo/savename.h"
#include "logo/uploaddata.h"

#include "core/dialogs.h"
#include "core/failure.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/sharedstate.h"
#include "link/commandbuilder.h"
#include "link/iport.h"
#include "link/linkcontext.h"
#include "link/replyframer.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QProgressBar>

#include <exception>

// A Qt file dialog filter: bitmaps are offered first, then any file.
const QString LogoUpload::kFilter = QStringLiteral("BMP Files (*.bmp);;All Files (*)");

namespace {
const QString kSaveCaption = QStringLiteral("Save Logo As");
// The save window again after a write that failed.
const QString kRetryCaption = QStringLiteral("Save Logo As: not saved, choose another folder or name");
}

// slot selects the starting folder from BmpPath; logoData is the job's own copy of the SD picture.
struct LogoUpload::MonoJob {
    int slot = 1;
    QByteArray logoData;
};

// converted keeps the conversion made on the first save attempt, so that a retry after a failed
// write reuses rgb instead of converting again.
struct LogoUpload::ColourJob {
    int slot = 1;
    QByteArray stored;     // the picture bytes as received
    qsizetype received = 0; // of which picture bytes (the end byte not counted)
    logo::KeyColour key;
    QList<int16_t> rgb;    // the conversion, once made
    bool converted = false;
};

// Only references are kept, so ctx and its state and widgets must outlive this object.
LogoUpload::LogoUpload(LinkContext &ctx) : ctx_(ctx), st_(ctx.state), w_(ctx.w) {}

LogoUpload::~LogoUpload() = default;

void LogoUpload::connectControls()
{
    // queue_ is the connection's context, so the click is no longer delivered once this object is
    // gone.
    if (w_.mnuUpLoadLogo)
        QObject::connect(w_.mnuUpLoadLogo, &QAction::triggered, &queue_, [this] { mnuUpLoadLogo_Click(); });
}

void LogoUpload::status(const QString &text, bool repaint)
{
    if (!w_.lblUpLoadStatus)
        return;
    w_.lblUpLoadStatus->setText(text);
    // repaint() paints at once rather than when the event loop next runs, so the text shows even
    // while the receive path keeps control.
    if (repaint)
        w_.lblUpLoadStatus->repaint();
}

void LogoUpload::showError(const QString &msg, const QString &title)
{
    ctx_.ShowError(msg, 0, title);
}

// --- A. the request ---

bool LogoUpload::requestSendable()
{
    // The command builder sends nothing while commands are held, traffic is
    // suspended or it is busy; an upload mode armed for a request that never
    // went out would stop the polls for nothing.
    if (st_.HoldCommands || st_.SuspendTraffic || st_.CmdBusy) {
        showError(QStringLiteral("The logo upload request was not sent: the line is busy (a transfer runs or the "
                                 "terminal is paused). Try again when it is free."),
                  QStringLiteral("Task incomplete"));
        return false;
    }
    return true;
}

void LogoUpload::mnuUpLoadLogo_Click()
{
    // A true result from RefusedTransferStart ends the click before anything is cleared or shown.
    if (RefusedTransferStart(ctx_, QStringLiteral("Get Logo")))
        return;
    try {
        status(QString());
        // Model values 0 and 1 are refused; every higher model may ask.
        if (st_.UnitModel <= 1) {
            showError(QStringLiteral("The VO-1 does not support this operation."), QStringLiteral("VO-1: No Can Do"));
            return;
        }
        const QString text = QStringLiteral("Recovered logos are subject to conversion losses.\n")
            + (st_.HDUnit ? QStringLiteral("QNDL") : QStringLiteral("VI4"))
            + QStringLiteral(" logo will be OFF during upload.");
        const auto answer = ctx_.dialogs.message(QStringLiteral("Logo Upload"), text,
                                                 QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
        // The box let the window run: look again.
        if (RefusedTransferStart(ctx_, QStringLiteral("Get Logo")) || !requestSendable())
            return;

        // The mode armed is kept in hd, so the rollback below undoes that same mode whatever
        // st_.HDUnit holds by then.
        const bool hd = st_.HDUnit;
        // UploadRxCount at 0 makes QNDL_Upload_do treat the next chunk as the first, and the
        // buffer flags start clean for this picture.
        if (hd) {
            st_.UploadRxCount = 0;
            status(QStringLiteral("Waiting for Reply"), true);
            st_.HDUploadMode = true;
            // The bar starts from nothing for this picture.
            if (w_.ProgressBar1)
                w_.ProgressBar1->setValue(0);
            upload_.clear();
            uploadVoid_ = false;
            overflowShown_ = false;
        } else {
            // SD only: the quiet count is set here and cleared again below when nothing could be
            // sent.
            st_.ReplyQuietTicks = 500;
            status(QStringLiteral("Waiting for Reply"), true);
            st_.SDUploadMode = true;
        }
        // The mode is armed before the command is issued, never after it.
        if (ctx_.commands)
            ctx_.commands->CmdTree(19);
        // Every state change made above is undone, so no receive mode stays armed for a request
        // that never went out.
        if (!ctx_.port.isOpen()) {
            // Nothing went out: nothing is coming back.
            st_.HDUploadMode = false;
            st_.SDUploadMode = false;
            st_.UploadRxCount = 0;
            if (!hd)
                st_.ReplyQuietTicks = 0;
            status(QString());
            showError(QStringLiteral("The logo upload request was not sent: no port to the unit is open. Choose the "
                                     "unit's COM port and try again."),
                      QStringLiteral("Communication Error!"));
            return;
        }
        status(QStringLiteral("Waiting for Reply"), true);
    } catch (...) {
        // The leading 0 marks the click handler in the message, as the marks in Save_Picture do.
        showError(QStringLiteral("0 ") + DescribeCurrentException(), QStringLiteral("mnuUpLoadLogo"));
    }
}

// --- B. the SD block ---

void LogoUpload::Save_Picture(const QByteArray &reply)
{
    // mark records the last step reached and is appended to any error message, showing where the
    // failure happened.
    QString mark = QStringLiteral("01");
    try {
        // Both modes end first, so even a reply that is rejected below ends the upload.
        st_.SDUploadMode = false;
        st_.HDUploadMode = false;
        // The current slot, or the nearest the model has; the slot selector
        // alone makes a slot current.
        const int slot = st_.UnitModel <= 1 ? 1 : qBound(1, st_.CurrentLogo, StoreCount(st_.UnitModel));
        mark = QStringLiteral("02");
        // A reply shorter than 2051 bytes is dropped without a message and without touching the
        // bar.
        if (reply.size() < 2051)
            return;
        if (w_.ProgressBar1) {
            w_.ProgressBar1->setValue(0);
            w_.ProgressBar1->show();
        }
        QByteArray picture;
        // A block that does not convert also ends quietly, with the bar left visible at 0.
        if (!logo::SdBlockToLogoData(reply, &picture))
            return;
        status(QStringLiteral("Merging Image"), true);
        if (w_.ProgressBar1)
            w_.ProgressBar1->setValue(66);
        status(QStringLiteral("Inverting Image"), true);
        // The slot takes the picture at once, so it holds it even when the save is cancelled.
        st_.LogoData[size_t(slot)] = picture;
        if (w_.ProgressBar1)
            w_.ProgressBar1->setValue(100);

        mark = QStringLiteral("07");
        auto job = std::make_shared<MonoJob>();
        job->slot = slot;
        job->logoData = picture;
        // The save runs after the receive path has returned; queue_ is destroyed with this object,
        // which drops a call still pending.
        QMetaObject::invokeMethod(&queue_, [this, job] { saveMono(job); }, Qt::QueuedConnection);
    } catch (...) {
        showError(DescribeCurrentException() + QLatin1Char(' ') + mark, QStringLiteral("Save_Picture"));
        status(QString());
    }
}

void LogoUpload::saveMono(const std::shared_ptr<MonoJob> &job)
{
    try {
        // alive_ has no other owner, so this weak copy expires once the object is destroyed, even
        // while the modal dialog below is open.
        const std::weak_ptr<int> alive = alive_;
        QString start = st_.BmpPath[size_t(job->slot)];
        QString caption = kSaveCaption;
        for (;;) {
            const QString name = logo::AskSaveName(ctx_.dialogs, caption, start, kFilter);
            if (alive.expired())
                return; // the window went away while the dialog was open
            status(QStringLiteral("Saving Image"), true);
            // The flags and monoData_ are WriteLogoFile's only input, and it clears the flags only
            // on success, so they are set again on every pass.
            SaveAsMonoBmp = true;
            monoData_ = job->logoData;
            // WriteLogoFile also returns true for an empty name (a cancel) and for a picture it
            // cannot write at all; written_ tells a real write apart.
            if (WriteLogoFile(name)) {
                if (written_)
                    showSaved(name);
                return;
            }
            // Not written: the job still holds the picture; the operator
            // chooses another place or cancels.
            start = name;
            caption = kRetryCaption;
        }
    } catch (...) {
        showError(DescribeCurrentException() + QStringLiteral(" 07"), QStringLiteral("Save_Picture"));
        status(QString());
    }
}

// --- C. the HD stream ---

void LogoUpload::QNDL_Upload_do(const QByteArray &chunk)
{
    try {
        // The first chunk of a transfer holds every byte counted so far.
        const bool first = chunk.size() >= st_.UploadRxCount;
        qsizetype start = 0;
        if (first) {
            upload_.clear();
            uploadVoid_ = false;
            overflowShown_ = false;
            // A negative start means no KZLOGO word was found; otherwise start is the offset of
            // the first picture byte within this chunk.
            start = logo::HdPictureStart(chunk);
            if (start < 0) {
                uploadVoid_ = true;
                showError(QStringLiteral("The logo upload from the unit did not begin with its KZLOGO word; "
                                         "it is ignored and nothing will be saved. Try Get Logo again."),
                          QStringLiteral("QNDL_Upload_do "));
                return;
            }
            upload_.reserve(logo::kUploadCapacity);
        }
        // Once the transfer is void, every later chunk is dropped until a new first chunk arrives.
        if (uploadVoid_)
            return;
        if (chunk.size() > start) {
            // room never goes below 0 because each append stops at it. Example: with 10 bytes of
            // room left, a 30-byte chunk appends 10 and reports the overflow once.
            const qsizetype room = logo::kUploadCapacity - upload_.size();
            const qsizetype n = chunk.size() - start;
            upload_.append(chunk.constData() + start, qMin(n, room));
            if (n > room && !overflowShown_) {
                overflowShown_ = true;
                showError(QStringLiteral("The logo upload from the unit is longer than the %1 bytes a logo can "
                                         "hold; the bytes beyond were dropped.")
                              .arg(logo::kUploadCapacity),
                          QStringLiteral("QNDL_Upload_do "));
            }
        }
        // The bar is updated after every chunk, including one whose bytes were all dropped.
        showStreamProgress();
    } catch (...) {
        showError(DescribeCurrentException(), QStringLiteral("QNDL_Upload_do "));
    }
}

void LogoUpload::showStreamProgress()
{
    // Once the size group is in, the bar and the time to go count against
    // this picture's own bytes; the receive step has ended the mode before
    // it hands on the chunk with the end byte.
    const bool ended = !st_.HDUploadMode;
    // HdStreamBytes gives 0 or less until the size group has been received.
    const qsizetype stream = logo::HdStreamBytes(upload_);
    if (stream <= 0) {
        if (w_.ProgressBar1)
            w_.ProgressBar1->setValue(ended ? 100 : logo::HdUploadProgress(upload_.size()));
        return;
    }
    if (w_.ProgressBar1)
        w_.ProgressBar1->setValue(ended ? 100 : logo::HdUploadProgress(upload_.size(), stream));
    const qint64 left = ended ? 0 : qMax<qint64>(0, stream - upload_.size());
    // Rounded up: a single byte left still shows 1 s, and only 0 bytes left gives the plain text.
    const qint64 seconds = (left + IPort::kLineBytesPerSecond - 1) / IPort::kLineBytesPerSecond;
    status(seconds > 0 ? QStringLiteral("Transfering: about %1 s to go").arg(seconds)
                       : QStringLiteral("Transfering"));
}

qint64 LogoUpload::secondsToGo() const
{
    qint64 left = 0;
    if (st_.HDUploadMode) {
        const qsizetype stream = logo::HdStreamBytes(upload_);
        // The word and its separator, then the picture and its end byte.
        left = stream > 0 ? stream - upload_.size() : logo::kUploadCapacity - upload_.size();
    } else if (st_.SDUploadMode) {
        left = ReplyFramer::kSdBlockExpected; // what has come of it is not counted here
    } else {
        return -1;
    }
    // While an upload runs the result is at least 1, so it never reads as finished or as the -1
    // for no upload.
    return qMax<qint64>(1, (qMax<qint64>(0, left) + IPort::kLineBytesPerSecond - 1) / IPort::kLineBytesPerSecond);
}

void LogoUpload::showSaved(const QString &fileName)
{
    // The path is made absolute and given the platform's own separators.
    const QString path = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    // The status line gives way to the unit's next status report: the panel
    // keeps the whole path until it has been read.
    showError(SavedNote(path), QStringLiteral("Task Done"));
    QLabel *label = w_.lblUpLoadStatus;
    if (!label)
        return;
    // The whole path when it fits, else its middle left out.
    const QString text = QStringLiteral("Saved as ") + path;
    // A width of 0, as before the label is laid out, shows the full text without eliding.
    const int room = label->contentsRect().width();
    label->setText(room > 0 ? label->fontMetrics().elidedText(text, Qt::ElideMiddle, room) : text);
    label->repaint();
}

QString LogoUpload::SavedNote(const QString &path)
{
    return QStringLiteral("The logo got back from the unit was saved as %1").arg(path);
}

// --- D. the conversion ---

void LogoUpload::Upload_YUV_2_RGB()
{
    try {
        // A void transfer has already shown its error, so only a short buffer is reported here;
        // both cases leave the buffer empty and the flag cleared for the next upload.
        if (uploadVoid_ || upload_.size() < 4) {
            if (!uploadVoid_)
                showError(QStringLiteral("The logo upload from the unit was too short to hold a picture; nothing "
                                         "was saved. Try Get Logo again."),
                          QStringLiteral("Upload_YUV_2_RGB "));
            upload_.clear();
            uploadVoid_ = false;
            return;
        }
        status(QStringLiteral("Converting"));
        auto job = std::make_shared<ColourJob>();
        // Clamped to BmpPath's own index range, unlike the SD store range, so that the lookup in
        // saveColour stays in bounds.
        job->slot = qBound(0, st_.CurrentLogo, int(st_.BmpPath.size()) - 1);
        job->received = upload_.size();
        // A trailing 255 is the end byte: it is left out of the count but kept in stored.
        if (job->received > 0 && uint8_t(upload_.back()) == 255)
            --job->received; // the end byte
        // swap hands the buffer to the job without a copy; clear ensures upload_ is empty for a
        // new upload whatever swap left in it.
        job->stored.swap(upload_);
        upload_.clear();
        // The colour key is taken now, so a later change of the key does not alter this save.
        job->key = {int32_t(st_.ColorKeyR), int32_t(st_.ColorKeyG), int32_t(st_.ColorKeyB)};
        QMetaObject::invokeMethod(&queue_, [this, job] { saveColour(job); }, Qt::QueuedConnection);
    } catch (...) {
        showError(DescribeCurrentException(), QStringLiteral("Upload_YUV_2_RGB "));
    }
}

void LogoUpload::saveColour(const std::shared_ptr<ColourJob> &job)
{
    try {
        const std::weak_ptr<int> alive = alive_;
        // The picture size is read from the received bytes, once for every attempt.
        const logo::UploadSize size = logo::UploadSizeOf(job->stored);
        QString start = st_.BmpPath[size_t(job->slot)];
        QString caption = kSaveCaption;
        for (;;) {
            const QString name = logo::AskSaveName(ctx_.dialogs, caption, start, kFilter);
            // Unlike saveMono, a cancel returns here without calling WriteLogoFile, so
            // CommonDialogNote is not set.
            if (alive.expired() || name.isEmpty())
                return;
            status(QStringLiteral("Saving Image"), true);
            SaveAsMonoBmp = false;
            SaveAsColorBmp = true;
            if (!job->converted) {
                job->rgb = logo::ConvertUpload(job->stored, job->received, size, job->key);
                job->converted = true;
            }
            // Copied into the members that WriteLogoFile and RgbBuffer read.
            rgb_ = job->rgb;
            rgbWidth_ = size.width;
            rgbHeight_ = size.height;
            status(QStringLiteral("Conversion complete"));
            const bool done = WriteLogoFile(name);
            // written_ is false after a failed write and after an oversize picture, and the status
            // is then blanked.
            if (written_)
                showSaved(name);
            else
                status(QStringLiteral(" "));
            if (done)
                return;
            // Not written: the job still holds the picture; the operator
            // chooses another place or cancels.
            start = name;
            caption = kRetryCaption;
        }
    } catch (...) {
        showError(DescribeCurrentException(), QStringLiteral("Upload_YUV_2_RGB "));
    }
}

// --- the writer ---

bool LogoUpload::WriteLogoFile(const QString &fileName)
{
    const QString title = QStringLiteral("mnuSaveLogoDisk");
    // end hides the bar and clears the status; every exit after the name check calls it.
    auto end = [this] {
        if (w_.ProgressBar1)
            w_.ProgressBar1->hide();
        status(QString(), true);
    };
    status(QString());
    // Reset first, so a true value left from an earlier call never reports this one as saved.
    written_ = false;
    if (fileName.isEmpty()) {
        CommonDialogNote = QStringLiteral("no file selected");
        status(QString(), true);
        // True, so that a save loop ends on a cancel instead of asking again.
        return true;
    }
    try {
        if (w_.ProgressBar1) {
            w_.ProgressBar1->setValue(5);
            w_.ProgressBar1->show();
        }
        QByteArray bytes;
        if (SaveAsMonoBmp) {
            // MonoLogoBitmap inverts every byte unless negate is set, so a ticked Negative box
            // keeps the slot's bytes as they are.
            const bool negate = w_.NEGATE && w_.NEGATE->isChecked();
            bytes = logo::MonoLogoBitmap(monoData_, negate);
        } else if (SaveAsColorBmp) {
            status(QStringLiteral("Saving"));
            bytes = logo::ColourLogoBitmap(rgbWidth_, rgbHeight_, rgb_);
            // Empty means the size is not positive or is larger than a full HD frame.
            if (bytes.isEmpty()) {
                showError(QStringLiteral("The unit reported a picture of %1 x %2 pixels, larger than any HD frame; "
                                         "the upload is damaged and nothing was saved. Try Get Logo again.")
                              .arg(rgbWidth_)
                              .arg(rgbHeight_),
                          title);
                end();
                return true; // no other name mends this
            }
        } else {
            // With neither flag set there is nothing to write; true ends the caller's loop.
            end();
            return true;
        }
        if (w_.ProgressBar1)
            w_.ProgressBar1->setValue(100);
        QString error;
        if (!logo::WriteWholeFile(fileName, bytes, &error)) {
            showError(error + QStringLiteral(". Nothing was changed on disk; choose another folder or name in the "
                                             "save window, or cancel it to give the picture up."),
                      title);
            if (w_.window)
                w_.window->unsetCursor();
            end();
            // The only false result, and the only one on which the callers ask for another name.
            return false;
        }
        // The flags are cleared only after a write succeeds; the failure and exception paths leave
        // them set.
        SaveAsMonoBmp = false;
        SaveAsColorBmp = false;
        written_ = true;
        end();
    } catch (...) {
        showError(DescribeCurrentException(), title);
        end();
    }
    // An exception also returns true, so the picture is given up rather than asked for again.
    return true;
}

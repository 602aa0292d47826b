/*
 * Turns an encoded picture into ROM-initialisation text and writes it to a file the operator
 * picks. RomRowDigits packs one row into hex digits, RomInitText pairs the rows into INIT lines,
 * and RomInitFileName suggests the file's name. RomInitExport hooks AskTextFile and WriteTextFile
 * into LogoTransfer, and its menu item runs PicToTQ in text-export mode. AskTextFile stores the
 * chosen name in name_, and WriteTextFile takes and clears it when it writes the text.
 */
#include "romexport.h"

#include "logo/logotransfer.h"
#include "logo/logowriter.h"
#include "logo/savename.h"

#include "core/dialogs.h"
#include "core/mainwidgets.h"
#include "core/sharedstate.h"
#include "link/linkcontext.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <utility>

namespace logo {

namespace {

const char kHex[] = "0123456789ABCDEF";

void appendHexByte(QByteArray &out, uint8_t b)
{
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

} // namespace

QByteArray RomRowDigits(const QList<PixelWord> &pixels, int32_t width, int32_t storedRow)
{
    QByteArray bytes;
    const qsizetype base = qsizetype(storedRow) * width;
    // Bytes cover columns 0, 8, ... while c < width - 1: width 16 gives two bytes, width 9 only
    // one (c = 8 is not below 8), width 17 two.
    for (int64_t c = 0; c < int64_t(width) - 1; c += 8) {
        uint8_t b = 0;
        for (int j = 0; j < 8; ++j) {
            const qsizetype at = base + qsizetype(c) + j;
            // An index outside pixels reads as 0, so a short word list gives cleared bits.
            const PixelWord word = at >= 0 && at < pixels.size() ? pixels.at(at) : 0;
            // Only bits 8 to 15 of the word decide; any nonzero value there sets the column's bit.
            if ((word >> 8) & 0xFF)
                b |= uint8_t(1u << j);
        }
        bytes += char(b);
    }
    QByteArray digits;
    digits.reserve(bytes.size() * 2);
    // Bytes are written last first, so the highest columns lead and each byte gives its high
    // nibble first.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        appendHexByte(digits, uint8_t(bytes.at(i)));
    return digits;
}

QByteArray RomInitText(const EncodedLogo &encoded, const std::function<void(double)> &progress)
{
    const int32_t height = encoded.height;
    const int32_t width = encoded.width;
    QByteArray out;
    QByteArray upper;
    int64_t k = 0;
    for (int32_t r = height - 1; r >= 0; --r) {
        const QByteArray digits = RomRowDigits(encoded.pixels, width, r);
        // k counts rows taken from the top; an even k keeps its row as the upper half and the next
        // odd k writes the pair, so height 4 gives INIT_00 and INIT_01, the latter ending " ;".
        if (k % 2 == 0) {
            upper = digits;
        } else {
            out += "BOXROM.INIT_";
            // Only the low byte of the line number is written, so it wraps after 255.
            appendHexByte(out, uint8_t(((k - 1) / 2) & 0xFF));
            out += " = 256'h";
            out += upper;
            out += digits;
            out += k < height - 1 ? " ," : " ;";
            out += "\r\n";
            upper.clear();
        }
        ++k;
        if (progress)
            progress(height > 1 ? double(height - 1 - r) / double(height - 1) * 100.0 : 100.0);
    }
    return out;
}

QString RomInitWrittenNote(const QString &path)
{
    return QStringLiteral("The image text file was written: %1").arg(QDir::toNativeSeparators(path));
}

QString RomInitFileName(const QString &slotOneName, bool *tooShort)
{
    if (tooShort)
        *tooShort = slotOneName.size() < 4;
    // e.g. "LOGO.BMP" gives "LOGO.txt"; the last four characters are dropped whatever they are.
    const QString base = slotOneName.size() < 4 ? QString() : slotOneName.left(slotOneName.size() - 4);
    return base + QStringLiteral(".txt");
}

} // namespace logo

RomInitExport::RomInitExport(LinkContext &ctx, LogoTransfer &transfer) : ctx_(ctx), transfer_(transfer) {}

void RomInitExport::connectControls(bool menuItem)
{
    transfer_.hooks.AskTextFile = [this] { return AskTextFile(); };
    transfer_.hooks.WriteTextFile = [this](const logo::EncodedLogo &e) { WriteTextFile(e); };
    if (menuItem && ctx_.w.mnuXilinxLogo)
        QObject::connect(ctx_.w.mnuXilinxLogo, &QAction::triggered, [this] { mnuXilinxLogo_Click(); });
}

void RomInitExport::mnuXilinxLogo_Click()
{
    if (RefusedTransferStart(ctx_, QStringLiteral("Text export")))
        return;
    // CreateTxtFile is true exactly while PicToTQ runs in text-export mode.
    CreateTxtFile = true;
    transfer_.PicToTQ(LogoTransfer::Purpose::TextExport);
    CreateTxtFile = false;
}

bool RomInitExport::AskTextFile()
{
    MainWidgets &w = ctx_.w;
    const QString shown = w.lblLogoName[1] ? w.lblLogoName[1]->text() : QString();
    bool tooShort = false;
    const QString fileName = logo::RomInitFileName(shown, &tooShort);
    if (tooShort)
        ctx_.ShowError(QStringLiteral("The name shown for logo 1 (\"%1\") is too short to name the text file; it is "
                                      "named \".txt\".")
                           .arg(shown),
                       0, QStringLiteral("PicToTQ"));
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    // The suggestion is passed both as the dialog's start and as first, so when no file has that
    // name it is taken without any dialog.
    name_ = logo::AskSaveName(ctx_.dialogs, QStringLiteral("Save ROM Text As"), dir.filePath(fileName),
                              QStringLiteral("Text Files (*.txt);;All Files (*)"), dir.filePath(fileName));
    return !name_.isEmpty();
}

void RomInitExport::WriteTextFile(const logo::EncodedLogo &encoded)
{
    MainWidgets &w = ctx_.w;
    // Taking name_ and clearing it means each chosen name is written once; a later run without a
    // new AskTextFile writes nothing.
    const QString name = std::exchange(name_, QString());
    if (name.isEmpty())
        return;
    if (w.lblCopyRight) {
        w.lblCopyRight->setText(QStringLiteral("Saving Image"));
        // repaint draws the banner now, before the synchronous build and write hold up the event
        // loop.
        w.lblCopyRight->repaint();
    }
    const QByteArray text = logo::RomInitText(encoded, [&](double p) {
        if (w.ProgressBar1)
            w.ProgressBar1->setValue(int(p));
    });
    QString error;
    if (!logo::WriteWholeFile(name, text, &error)) {
        ctx_.ShowError(error + QStringLiteral(". Nothing was changed on disk."), 0, QStringLiteral("PicToTQ"));
        return;
    }
    // The banner says only "Saving Image": the panel names the file.
    ctx_.ShowError(logo::RomInitWrittenNote(QFileInfo(name).absoluteFilePath()), 0, QStringLiteral("Task Done"));
}

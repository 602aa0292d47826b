#pragma once
// The ROM-initialisation text of a picture ("Create image Txt File"): the
// encoded pixel words written as lines of hardware-description ROM values,
// two picture rows a line, each line ended by CR LF:
//
//     BOXROM.INIT_00 = 256'h<upper row digits><lower row digits> ,
//
// A row's digits hold one bit a column (set when the word's luma byte is not
// 0), the byte of the highest columns first. Rows pair from the top; the line
// holding the bottom row ends " ;"; with an odd row count the bottom row is
// in no line.
#include "logo/hdencoder.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct LinkContext;
class LogoTransfer;

namespace logo {

// The digits of one row: for c = 0, 8, ... while c < width - 1, one byte
// whose bit j is column c + j; a column beyond the row reads the words that
// follow it, and 0 beyond the last word. storedRow counts from the bottom.
QByteArray RomRowDigits(const QList<PixelWord> &pixels, int32_t width, int32_t storedRow);

// The whole file. progress (may be empty) is told 0..100 after each row.
QByteArray RomInitText(const EncodedLogo &encoded, const std::function<void(double)> &progress = {});

// The file's name: slot 1's shown name less its last four characters, and
// ".txt". A name shorter than four characters gives ".txt" and *tooShort.
QString RomInitFileName(const QString &slotOneName, bool *tooShort = nullptr);

// The panel's note once the file is written; `path` is the whole path.
QString RomInitWrittenNote(const QString &path);

} // namespace logo

// "Create image Txt File": runs the send procedure in its text-export mode,
// which encodes the selected slot and hands the words here to be written.
class RomInitExport
{
public:
    RomInitExport(LinkContext &ctx, LogoTransfer &transfer);

    // Connects the text branch of the send; with menuItem, also "Create image Txt File" here (false where the
    // diagnostics menu calls mnuXilinxLogo_Click itself).
    void connectControls(bool menuItem = true);
    void mnuXilinxLogo_Click();

    // Before the run: the file's name, and the questions when it exists
    // already (overwrite, else "Save ROM Text As"). False when the operator
    // gave the export up.
    bool AskTextFile();
    // The text branch of the send: writes the file to the name chosen
    // before the run.
    void WriteTextFile(const logo::EncodedLogo &encoded);

    bool CreateTxtFile = false;
    // Where the file goes (the process's current folder when empty).
    QString folder;

private:
    LinkContext &ctx_;
    LogoTransfer &transfer_;
    QString name_; // chosen by AskTextFile for the run that follows
};

#include "logostore.h"

#include "link/linkcontext.h"

#include "logo/bitmap.h"
#include "logo/previewimage.h"
#include "logo/readcheck.h"

#include "core/dialogs.h"
#include "core/errorpanel.h"
#include "core/mainwidgets.h"
#include "core/numtext.h"
#include "core/settingsstore.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <cmath>
#include <exception>

namespace {

template <typename Array>
auto *control(const Array &a, int index)
{
    return (index >= 0 && index < int(a.size())) ? a[index] : nullptr;
}

void setPlainText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

// A name as the recent-file item shows it: an ampersand is not a mnemonic.
QString menuText(const QString &path)
{
    QString t = path;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The bare file name: everything after the last folder separator of either
// kind (names stored on another system keep their back-slashes).
QString bareName(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

// Twips to whole screen pixels, at the window's scale.
int twipsToPixels(double twips)
{
    return qMax(1, int(std::nearbyint(twips * FontScale() / 15.0)));
}

const QString OpenFilter = QStringLiteral("BMP Files (*.bmp);;All Files (*)");

} // namespace

LogoStore::LogoStore(SharedState &state, MainWidgets &w, SettingsStore &settings, Dialogs &dialogs, Hooks h)
    : hooks(std::move(h)), state_(state), w_(w), settings_(settings), dialogs_(dialogs)
{
}

void LogoStore::connectControls()
{
    QObject::connect(w_.mnuOpenLogoFile, &QAction::triggered, w_.mnuOpenLogoFile, [this] { mnuOpenLogoFile_Click(); });
    for (int i = 0; i < kRecentFiles; ++i) {
        QAction *a = w_.mnuRecentFile[i];
        QObject::connect(a, &QAction::triggered, a, [this, i] { mnuRecentFile_Click(i); });
    }
}

void LogoStore::showError(const QString &message, const QString &title)
{
    if (w_.frameError)
        w_.frameError->ShowError(message, 0, title);
}

int LogoStore::Read_File(int slot, const QString &path)
{
    try {
        return readFile(slot, path);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), QStringLiteral("Read_File"));
    } catch (...) {
        showError(QStringLiteral("Unexpected failure while reading ") + path.trimmed(), QStringLiteral("Read_File"));
    }
    return -1;
}

int LogoStore::readFile(int slot, const QString &path)
{
    if (slot < 0 || slot >= kSlots) {
        showError(QStringLiteral("There is no logo slot ") + numtext::Plain(slot) + QLatin1Char('.'),
                  QStringLiteral("Read_File"));
        return -1;
    }
    logo::ReadVerdict v = logo::ReadLogoFile(path, state_.UnitModel, state_.HDUnit);
    if (!v.accepted()) {
        if (!v.message.isEmpty() && (!v.reportOnlyWhenHeld || state_.HoldCommands))
            showError(v.message, v.title);
        return -1;
    }
    apply(slot, v);
    return 0;
}

// Everything below runs only for an accepted file, in the order the window
// shows it: sizes and labels, the slot's stores, the slot selection, the
// previews, then the recent-file list and the remembered path.
void LogoStore::apply(int slot, const logo::ReadVerdict &v)
{
    const auto picture = std::make_shared<const logo::Picture>(v.picture);
    const QString name = v.fileName;

    if (w_.mnu_set_1bit_color)
        w_.mnu_set_1bit_color->setVisible(v.oneBitColourItemVisible);
    state_.ImageWidth = v.imageWidth;
    state_.ImageHeight = v.imageHeight;
    state_.ImageDataBytes = v.imageDataBytes;
    if (v.logoLines > 0)
        state_.LogoLines = v.logoLines;

    setPlainText(w_.lblImgSize, v.imageSizeText);
    if (state_.HDUnit) {
        state_.ImageParams[5] = v.imageParam5;
        state_.ImageParams[6] = v.imageParam6;
    }
    showImageSettings();

    if (!v.logoData.isEmpty()) {
        QByteArray &data = state_.LogoData[slot];
        if (data.size() < 2048)
            data.resize(2048, '\0');
        data.replace(0, qMin<qsizetype>(v.logoData.size(), 2048), v.logoData.left(2048));
    }
    state_.LogoPicture[slot] = picture;
    state_.LogoFile[slot] = name;
    setPlainText(control(w_.lblLogoName, slot), bareName(name));

    // The selector makes the slot current and checks its button. With
    // HoldCommands clear and a new slot, it tells the unit, saves the choice
    // and reads this file once more under HoldCommands.
    if (QRadioButton *b = control(w_.optLOGO, slot))
        b->setEnabled(true);
    if (hooks.optLOGO_Click)
        hooks.optLOGO_Click(slot);

    // The main preview: white on dark blue, swapped for a negative logo.
    const bool negative = w_.NEGATE && w_.NEGATE->isChecked();
    if (QLabel *big = w_.PicPicture1) {
        logo::SetBoxColours(big, negative ? 0xE00000 : 0xFFFFFF, negative ? 0xFFFFFF : 0xE00000);
        sizeMainPreview(picture->width, picture->height);
        LoadImageFile(big, *picture);
    }

    // A slow system running the local scheduler keeps the rest for later.
    if (!state_.HoldCommands && state_.SchedulerRunning && state_.PlatformId <= 1)
        return;

    if (QLabel *thumb = control(w_.picPicture2, slot)) {
        thumb->clear();
        sizeThumbnail(thumb, picture->width, picture->height);
        LoadImageFile(thumb, *picture);
        thumb->show();
    }
    if (w_.PicPicture1)
        w_.PicPicture1->update();

    if (!state_.HoldCommands)
        updateRecentFiles(name);

    state_.BmpPath[slot] = name;
    settings_.save(QStringLiteral("BMPpath") + numtext::Plain(slot), name);
}

void LogoStore::showImageSettings()
{
    QString text = QStringLiteral("Image Parameters:");
    if (state_.HDUnit) {
        for (int i = 0; i <= 15; ++i)
            text += QLatin1Char(' ')
                + (QStringLiteral("00") + QString::number(quint32(state_.ImageParams[i]), 16).toUpper()).right(3);
    }
    setPlainText(w_.lblImageSettings, text);
}

void LogoStore::sizeMainPreview(int width, int height)
{
    const double scale = width < 256 ? 15.0 : 6.5;
    w_.PicPicture1->resize(twipsToPixels(width * scale), twipsToPixels(height * scale));
}

void LogoStore::sizeThumbnail(QLabel *box, int width, int height)
{
    const double scale = state_.UnitModel == 5 ? 3.0 : 8.0;
    box->resize(twipsToPixels(width * scale), twipsToPixels(height * scale));
}

void LogoStore::LoadImageFile(QLabel *box, const logo::Picture &picture)
{
    if (w_.lblUpLoadStatus)
        w_.lblUpLoadStatus->clear();
    if (!box)
        return;
    const QImage img =
        logo::RenderPicture(picture, box->contentsRect().size(), logo::BoxForeColour(box), logo::BoxBackColour(box));
    if (img.isNull())
        return; // nothing to draw: the box keeps what it showed
    box->setPixmap(QPixmap::fromImage(img));
    box->update();
}

void LogoStore::RedrawThumbnail(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const auto &picture = state_.LogoPicture[slot];
    QLabel *box = control(w_.picPicture2, slot);
    if (picture && box)
        LoadImageFile(box, *picture);
}

int LogoStore::SelectLocationForLogo() const
{
    return state_.HoldCommands || state_.UnitModel <= 1 ? 1 : state_.CurrentLogo;
}

void LogoStore::mnuOpenLogoFile_Click()
{
    const QString title = QStringLiteral("mnuOpenLogoFile");
    // A transfer encodes and sends the slot's picture while the window runs.
    if (RefusedDuringTransfer(state_, w_, QStringLiteral("Open Logo File")))
        return;
    try {
        if (w_.lblUpLoadStatus)
            w_.lblUpLoadStatus->clear();
        const int current = state_.CurrentLogo;
        const QString start = (current >= 0 && current < kSlots) ? state_.BmpPath[current] : QString();
        const QString chosen = dialogs_.openFile(QStringLiteral("Open Logo File"), start, OpenFilter);
        if (chosen.isEmpty())
            return; // cancelled
        const int slot = SelectLocationForLogo();
        if (slot != 0 && Read_File(slot, chosen.trimmed()) != 0)
            showError(QStringLiteral("Read of image file failed."), title);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), title);
    }
}

void LogoStore::mnuRecentFile_Click(int index)
{
    if (index < 0 || index >= kRecentFiles)
        return;
    if (RefusedDuringTransfer(state_, w_, QStringLiteral("Recent logo file")))
        return;
    try {
        if (w_.lblUpLoadStatus)
            w_.lblUpLoadStatus->clear();
        const int slot = SelectLocationForLogo();
        if (slot == 0)
            return;
        // The path comes from the stored value, written together with the item.
        const QString file = settings_.get(QStringLiteral("FileSelect") + numtext::Plain(index + 1), QString());
        if (Read_File(slot, file) < 0)
            showError(QStringLiteral("Read of image file failed."), QStringLiteral("MnuRecentFile"));
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()), QStringLiteral("mnuRecentFile_Click"));
    }
}

QString LogoStore::RecentFile(int index) const
{
    QAction *a = control(w_.mnuRecentFile, index);
    if (!a)
        return QString();
    const QVariant d = a->data();
    return d.isValid() ? d.toString() : a->text();
}

void LogoStore::setRecentItem(int index, const QString &path)
{
    QAction *a = w_.mnuRecentFile[index];
    a->setText(menuText(path));
    a->setData(path);
    a->setVisible(true);
    a->setEnabled(true);
}

void LogoStore::FillRecentFileMenu()
{
    for (int n = kRecentFiles; n >= 1; --n) {
        const QString p = settings_.get(QStringLiteral("FileSelect") + numtext::Plain(n), QString());
        QAction *a = w_.mnuRecentFile[n - 1];
        if (p.isEmpty()) {
            a->setVisible(false);
            a->setEnabled(false);
            a->setText(QString());
            a->setData(QVariant());
        } else {
            setRecentItem(n - 1, p);
        }
    }
}

// The loaded file goes to the front: a file already in the list moves up
// and the items before its old place move down by one; a new file pushes
// every item down and the eighth falls off. Names compare exactly.
void LogoStore::updateRecentFiles(const QString &loaded)
{
    if (loaded == RecentFile(0).trimmed())
        return;
    int k = kRecentFiles - 1;
    for (int i = 0; i < kRecentFiles; ++i) {
        if (RecentFile(i) == loaded) {
            k = i;
            break;
        }
    }
    for (int j = k; j >= 1; --j) {
        const QString above = RecentFile(j - 1);
        if (above.isEmpty())
            continue;
        setRecentItem(j, above);
        settings_.save(QStringLiteral("FileSelect") + numtext::Plain(j + 1), above);
    }
    setRecentItem(0, loaded);
    settings_.save(QStringLiteral("FileSelect1"), loaded);
}

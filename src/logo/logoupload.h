#pragma once
// Getting the logo stored in the unit back: "Get Logo From QNDL" arms one of
// the two receive modes and sends the request; the receive step hands the SD
// unit's block to Save_Picture and the HD unit's stream, chunk by chunk, to
// QNDL_Upload_do; the reply interpreter starts Upload_YUV_2_RGB once the
// stream has ended. The picture is saved as a bitmap by WriteLogoFile.
//
// Save_Picture and Upload_YUV_2_RGB run inside the receive path (a heartbeat
// tick or the port's receive event): what they must do at once they do there,
// and the save dialogs, the conversion and the write follow as a queued call
// that owns a copy of the data, so that nothing modal opens inside a tick and
// a new upload meanwhile cannot change what is being saved.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

struct LinkContext;
struct SharedState;
struct MainWidgets;

class LogoUpload
{
public:
    static const QString kFilter;
    // The panel's note once a picture is saved; `path` is the whole path.
    static QString SavedNote(const QString &path);

    explicit LogoUpload(LinkContext &ctx);
    ~LogoUpload();
    LogoUpload(const LogoUpload &) = delete;
    LogoUpload &operator=(const LogoUpload &) = delete;

    // Connects "Get Logo From QNDL". The window sets the upload hooks.
    void connectControls();

    void mnuUpLoadLogo_Click();
    void Save_Picture(const QByteArray &reply);
    void QNDL_Upload_do(const QByteArray &chunk);
    void Upload_YUV_2_RGB();

    // Writes the picture the flags select: SaveAsMonoBmp the 1-bit file of
    // the SD picture last got back, otherwise SaveAsColorBmp the 24-bit file
    // of the HD picture last converted. An empty name writes nothing. False
    // when the file could not be written (told in the error panel), so that
    // the caller can ask for another name.
    bool WriteLogoFile(const QString &fileName);

    bool SaveAsMonoBmp = false;
    bool SaveAsColorBmp = false;
    // What the file dialog was last told ("no file selected" after a cancel).
    QString CommonDialogNote;

    // While the unit sends a logo back: the line time it still needs for the
    // rest, in whole seconds (at least 1); it goes on sending whatever the
    // program does. -1 while no upload runs. Before the picture's size has
    // come, the largest picture counts.
    qint64 secondsToGo() const;

    // The HD stream collected so far (picture bytes from the first on, the
    // end byte included) and the converted channels of the last conversion.
    const QByteArray &UploadBuffer() const { return upload_; }
    qsizetype UploadByteCount() const { return upload_.size(); }
    const QList<int16_t> &RgbBuffer() const { return rgb_; }

private:
    struct MonoJob;
    struct ColourJob;
    void saveMono(const std::shared_ptr<MonoJob> &job);
    void saveColour(const std::shared_ptr<ColourJob> &job);
    void status(const QString &text, bool repaint = false);
    // The bar and the time to go of the HD stream, after each chunk.
    void showStreamProgress();
    // The status names the file a picture was saved to.
    void showSaved(const QString &fileName);
    void showError(const QString &msg, const QString &title);
    bool requestSendable();

    LinkContext &ctx_;
    SharedState &st_;
    MainWidgets &w_;
    QObject queue_; // queued saves die with this object
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    QByteArray upload_;
    bool uploadVoid_ = false;    // the stream's first chunk had no KZLOGO word
    bool overflowShown_ = false; // bytes beyond the capacity were reported
    QList<int16_t> rgb_;
    int32_t rgbWidth_ = 0;
    int32_t rgbHeight_ = 0;
    QByteArray monoData_;
    bool written_ = false; // the last WriteLogoFile wrote its file
};

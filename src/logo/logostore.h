#pragma once
// The logo slots of the main window: the bitmap reader that puts a file into
// a slot (Read_File), the two ways the operator loads a file ("&Open Logo
// File" and the recent-file list of eight), and the drawing of the slot
// previews.
//
// A file is read, parsed and checked in full before anything is touched; a
// file that is refused or cannot be read changes nothing at all and
// Read_File returns -1. Only an accepted file fills the slot, sets the image
// size that the send uses, draws the previews and moves the recent-file list.
#include <QString>
#include <functional>

struct MainWidgets;
struct SharedState;
class Dialogs;
class QLabel;
class SettingsStore;

namespace logo {
struct Picture;
struct ReadVerdict;
} // namespace logo

class LogoStore
{
public:
    struct Hooks {
        // The slot selector: makes `slot` current (it ignores the slot that
        // is already shown).
        std::function<void(int slot)> optLOGO_Click;
    };

    // Slots 0 to 31 can hold a file; the controls exist for 0 to 15.
    static constexpr int kSlots = 32;
    static constexpr int kRecentFiles = 8;

    LogoStore(SharedState &state, MainWidgets &w, SettingsStore &settings, Dialogs &dialogs, Hooks hooks = {});

    // Connects "&Open Logo File" and the eight recent-file items.
    void connectControls();

    // Reads `path` (trimmed) into `slot`. 0: accepted; -1: refused (the
    // reason is shown, except for an empty name) or the file could not be
    // read (shown only while HoldCommands is set; otherwise the caller
    // reports). Nothing but an accepted file changes the slot.
    int Read_File(int slot, const QString &path);

    // The slot a loaded file goes to: slot 1 while HoldCommands is set or on
    // a single-slot unit, else the current slot. The file, once accepted,
    // makes its slot current through the slot selector.
    int SelectLocationForLogo() const;

    void mnuOpenLogoFile_Click();
    void mnuRecentFile_Click(int index);

    // Draws `picture` into `box`, stretched to the box's inner size; a 1-bit
    // picture in the box's fore and back colours.
    void LoadImageFile(QLabel *box, const logo::Picture &picture);

    // Draws the slot's thumbnail again from its stored picture in the box's
    // present colours (after the colours changed); nothing for an empty slot
    // or a slot without a thumbnail.
    void RedrawThumbnail(int slot);

    // Fills the recent-file items from FileSelect1..8 (start-up).
    void FillRecentFileMenu();
    // The path of recent-file item `index` (0 = most recent), empty if none.
    QString RecentFile(int index) const;

    Hooks hooks;

private:
    int readFile(int slot, const QString &path);
    void apply(int slot, const logo::ReadVerdict &v);
    void showImageSettings();
    void sizeMainPreview(int width, int height);
    void sizeThumbnail(QLabel *box, int width, int height);
    void updateRecentFiles(const QString &loaded);
    void setRecentItem(int index, const QString &path);
    void showError(const QString &message, const QString &title);

    SharedState &state_;
    MainWidgets &w_;
    SettingsStore &settings_;
    Dialogs &dialogs_;
};

#pragma once
// "QNDL: Scheduler Mode & GPI Control Setup": how the unit's GPI input is
// wired (control type) and how it works with the unit's own scheduler
// (mode). Each click takes effect in the shared state at once; OK stores a
// changed choice and asks for the command to be sent; Cancel, Esc and the
// close box neither store nor send, and put back the choice the program
// held when the dialog opened (what the menu caption shows).
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SettingsStore;
struct SharedState;

class frm_GPI_Setup : public QDialog
{
    Q_OBJECT
public:
    frm_GPI_Setup(SharedState &state, SettingsStore &settings, QWidget *parent = nullptr);

    std::array<QLabel *, 2> Label5{};             // 0 "Select GPI Mode", 1 "GPI Control"
    std::array<QRadioButton *, 5> optSelectLogo{}; // modes 0..4
    QGroupBox *frmGPI_CTL = nullptr;
    std::array<QRadioButton *, 4> opt_GPI{};       // control types 0..3
    QPushButton *Cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    // Inside the dialog: an option was clicked since it opened. After it
    // closes: the menu handler is to send the command.
    bool GpiSetupChanged = false;

    void opt_GPI_Click(int index);
    void optSelectLogo_Click(int index);
    void Cmd_OK_Click();
    void cmd_Cancel_Click();

protected:
    void reject() override;

private:
    void Form_Load();
    void arrange();

    SharedState &state_;
    SettingsStore &settings_;
    // The choice held when the dialog opened, for Cancel.
    long openedType_ = 0;
    long openedMode_ = 0;
};

#pragma once
// "QNDL Clock Set": the clock offset slider, the choice of what the menu
// handler sends (set with the offset, clear, or nothing) and the two
// one-second nudges, which it sends itself through the nudge it is given.
// The answer goes to DialogAnswer: "Y" set, "C" clear, "X" leave it.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QScrollBar;
class SettingsStore;
struct SharedState;

class frmTimeSet : public QDialog
{
    Q_OBJECT
public:
    // Design size in twips: the width is fixed, the height may grow from
    // 3000 to 3800; the bottom row of buttons shows once it fits.
    static constexpr int kWidthTwips = 4560;
    static constexpr int kHeightTwips = 3000;
    static constexpr int kMaxHeightTwips = 3800;

    // nudge(true) sends "1 Second Sooner", nudge(false) "1 Second Later";
    // an empty nudge sends nothing.
    frmTimeSet(SharedState &state, SettingsStore &settings, std::function<void(bool sooner)> nudge = {},
               QWidget *parent = nullptr);

    QLabel *LblQuestion;
    QLabel *Label5;
    QLabel *Label2;
    QLabel *Lbl_clockadj;
    QLabel *Label1;
    QScrollBar *HS_Clock_adjust;
    QPushButton *btn_Exit;
    QPushButton *btn_Save;
    QPushButton *btn_OK;
    QPushButton *btn_sooner;
    QPushButton *btn_later;
    QPushButton *btn_Clear;

    // The offset being edited.
    int offset() const { return offset_; }

    // Design twips to pixels: twips() grown by the factor the font in use
    // needs for every text to fit (1 when the design's room suffices).
    int px(int twipsValue) const;
    static double FontFactor(const QFont &font);

    void HS_Clock_adjust_Change(int value);
    void btn_OK_Click();
    void btn_Save_Click();
    void btn_Exit_Click();
    void btn_Clear_Click();
    void btn_sooner_Click();
    void btn_later_Click();

protected:
    // Esc and the close box leave the clock as it is, as EXIT does.
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void showBottomRowWhenItFits();

    SharedState &state_;
    SettingsStore &settings_;
    std::function<void(bool)> nudge_;
    int offset_ = 0;
    double factor_ = 1.0;
};

#pragma once
// The terminal: a modeless window in which a technician watches the traffic
// with the unit (everything sent, every reply line) and types commands by
// hand. Its Pause button stops the program's own background traffic.
#include <QByteArray>
#include <QWidget>
#include <array>

class QLineEdit;
class LogView;
class QPushButton;
struct LinkContext;

class frmTerm : public QWidget
{
    Q_OBJECT
public:
    // The log keeps this many characters, the input box this many before
    // each key is placed (so it holds one more once the key is in).
    static constexpr int kLogKeep = 15400;
    static constexpr int kKbdKeep = 20;

    // Loads the window (Form_Load) placed against `mainWindow`; show it to
    // open it.
    explicit frmTerm(LinkContext &ctx, QWidget *mainWindow = nullptr);
    ~frmTerm() override;

    LogView *RichTextBox1 = nullptr;
    QLineEdit *txtKbd = nullptr;
    std::array<QPushButton *, 3> Command1{}; // 0 EXIT, 1 CLEAR, 2 Pause/Run

    // Appends text to the log exactly as passed, while the terminal is open.
    void txt_window(const QByteArray &text);
    // 0 EXIT, 1 CLEAR, 2 Pause/Run.
    void Command1_Click(int index);
    // The log's text, exactly as appended.
    QString logText() const;
    // EXIT has run: the window is on its way out.
    bool closing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void unload();
    // Sends the typed line; false when it was refused and stays in the box.
    bool sendLine();
    void keepLastKeys();

    LinkContext &ctx_;
    bool closing_ = false;
    bool sending_ = false;    // a typed line is on its way out
    bool deleteAfterSend_ = false;
};

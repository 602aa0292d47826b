// The keyer unit's side of the serial line, without any I/O: bytes from the PC
// go in through feed(), the unit's answers come back as bytes. The simulator's
// pty layer feeds it and writes the answers out.
#pragma once

#include <QByteArray>
#include <QList>

class Unit
{
public:
    // Store count of the model: 1, 3, 4, 7, 15 or 31 for the SD models, 0 for
    // the HD unit (which has 4 stores).
    explicit Unit(int sdStores = 0);

    static bool parseModel(const QByteArray &text, int *sdStores);

    bool isHd() const { return m_sdStores == 0; }

    // What the HD unit makes of a picture cut short (fewer pixel bytes
    // before the end mark than its size words announce, or none): it
    // refuses it ("KZERR", the store unchanged) or stores the part it got
    // and says so ("KZPGM").
    enum class CutPicture { Refuse, Keep };
    void setCutPicture(CutPicture c) { m_cutPicture = c; }
    static bool parseCutPicture(const QByteArray &text, CutPicture *c);
    int storeCount() const { return isHd() ? 4 : m_sdStores; }
    QByteArray modelName() const;

    // Takes received bytes, returns what the unit answers to them (possibly
    // nothing). Bytes that do not complete a command are kept for the next call.
    QByteArray feed(const QByteArray &bytes);

    // Nothing has arrived for a while: a transfer or command left half done is
    // given up (an HD picture stream is answered with its error word).
    QByteArray idle();
    bool pendingInput() const { return m_mode != Mode::Commands || !m_buf.isEmpty(); }

    // The unit's current state as the status line reports it.
    QByteArray statusLine() const;
    QByteArray describe() const;

    // Logo stores, for tests of the program and for the upload answers.
    QByteArray sdStore(int slot) const { return m_sdStore.value(slot - 1); }
    QByteArray hdStore(int slot) const { return m_hdStore.value(slot - 1); }
    QByteArray schedule() const { return m_schedule; }

    struct State {
        int logo = 1;
        int intensity = 0;
        int fade = 50;   // the fade byte as last sent
        int mixByte = 1; // the mix byte as last sent; reported as 100 - byte
        // Positions as the status line reports them, on a 0 to 255 scale
        // across the range of the video standard in use.
        int hpos = 128;
        int vpos = 128;
        bool take = false;
        int videoMode = 18;
        // The standard the position commands are read in: the last ATN or
        // ATP, NTSC at first (the HD unit keeps its own video mode, but
        // still takes the positions in the standard the PC chose).
        bool pal = false;
        bool asleep = false;
        int nodeId = 1;
        int onTime = 4;
        int interval = 8;
        int model = 0;
    };
    const State &state() const { return m_state; }

    // A position command's value (the unit's own units: horizontal 34-154
    // under NTSC and 42-206 under PAL, vertical 4-55 and 6-68) on the
    // status line's 0 to 255 scale; values beyond the range are held at its
    // ends.
    static int horizontalScale(int unitValue, bool pal);
    static int verticalScale(int unitValue, bool pal);

private:
    enum class Mode { Commands, SdField, HdImage };
    enum class Step { Done, NeedMore };

    Step parseCommand(QByteArray &out);
    QByteArray takeSchedule(const QByteArray &param);
    Step takeSdField();
    Step takeHdImage(QByteArray &out);
    void execute(const QByteArray &word, const QByteArray &param, QByteArray &out);
    // The HD unit's clock, clock nudges, daylight-saving rules and GPI
    // choice; false when the word is none of them.
    bool executeClockAndSetup(const QByteArray &word, const QByteArray &param, QByteArray &out);
    QByteArray banner() const;
    QByteArray hdWords() const;
    QByteArray sdUpload() const;
    QByteArray hdUpload() const;
    void resetState();

    int m_sdStores;
    CutPicture m_cutPicture = CutPicture::Refuse;
    State m_state;
    Mode m_mode = Mode::Commands;
    QByteArray m_buf;       // received bytes not yet taken
    QByteArray m_transfer;  // picture bytes of a running transfer
    qsizetype m_scanFrom = 0;
    QList<QByteArray> m_sdStore;
    QList<QByteArray> m_hdStore;
    QByteArray m_schedule;
    QByteArray m_clock;      // the last clock set: 12 digits, "0", weekday
    int m_clockNudge = 0;    // seconds nudged in all: + sooner, - later
    QByteArray m_dstRules;   // the last rules, "20,...,Z"
    QByteArray m_gpi;        // the last GPI choice, "mode,type"
};

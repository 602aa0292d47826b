/*
 * Models the unit's command interpreter as a byte-stream parser. feed appends to m_buf and steps
 * the current mode until a step needs more bytes, joining any answers in order. In command mode,
 * parseCommand matches a word from the table, waits for its parameter bytes and passes both to
 * execute, which changes the State or adds an answer. ALD, and on the HD model KZW, switch to a
 * transfer mode that takes a picture and then returns to commands. idle abandons any partial word
 * or transfer. The HD model (zero SD stores) keeps its own store list and answers the extra KZ,
 * clock and setup words; stores are picked by the 1-based logo setting.
 */
#include "unit.h"

#include <algorithm>
#include <array>

namespace {

// Tells parseCommand how many parameter bytes follow a word.
enum class Param {
    None,     // the word alone
    Raw,      // one byte, any value
    Two,      // two characters (hex or decimal digits)
    Wake,     // one or two characters up to a blank
    UntilZ,   // free text up to and including a 'Z'
    Sign,     // one character, '+' or '-'
    Schedule, // 400 table bytes and four 0xFF
    Clock,    // 15 digits and blanks and four 0xFF
};

struct Word {
    const char *text;
    Param param;
};

// Every command word the unit knows. No word is the beginning of another, so
// the first one that the received bytes start with is the one meant.
constexpr std::array<Word, 34> kWords{{
    {"ATT", Param::None},  {"AT0", Param::None},     {"AT1", Param::None},  {"ATN", Param::None},
    {"ATP", Param::None},  {"AFR", Param::Raw},      {"AFL", Param::Raw},   {"AIR", Param::Raw},
    {"APA", Param::Raw},   {"API", Param::Raw},      {"AHP", Param::Two},   {"AVP", Param::Two},
    {"AJ", Param::Two},    {"ACT", Param::Two},      {"ANI,", Param::Two},  {"ALD", Param::None},
    {"ASS", Param::None},  {"ASI", Param::None},     {"ACI", Param::None},  {"ARS", Param::None},
    {"ARM", Param::None},  {"ACM", Param::None},     {"ARC", Param::None},  {"ART", Param::None},
    {"SP", Param::None},   {"WK,", Param::Wake},     {"AGP", Param::UntilZ}, {"ASC", Param::UntilZ},
    {"ASO", Param::Sign},  {"KZS", Param::None},     {"KZE", Param::None},  {"KZW", Param::None},
    {"KZU", Param::None},  {"KZT", Param::Schedule},
}};
// Matched in parseCommand exactly like the table words.
constexpr Word kClockWord{"KZC", Param::Clock};

constexpr qsizetype kSdPictureBytes = 2048;
constexpr qsizetype kScheduleBytes = 400;
constexpr qsizetype kClockBytes = 15;
// The largest picture accepted. A transfer running 1024 bytes past this with no end mark is
// refused.
constexpr qsizetype kMaxHdBytes = 524288;
// How long UntilZ text is waited for before the word runs without it.
constexpr qsizetype kMaxFreeText = 80;

// Six 0xFF and the text that close an HD picture; the four blanks and CR LF of kHdEndTail must
// follow.
const QByteArray kHdEndMark = QByteArray(6, char(0xFF)) + "end of transfer";
const QByteArray kHdEndTail("    \r\n");
const QByteArray kFourFF(4, char(0xFF));

bool isBlank(char c) { return c == ' '; }

// Returns -1 for text that is not a number in the base, including empty text, so callers read it
// as no value.
int hexValue(const QByteArray &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 16);
    return ok ? v : -1;
}

int decValue(const QByteArray &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : -1;
}

} // namespace

// Each store gets one entry per list. SD stores start as 2048 zero bytes; HD stores start empty,
// and hdUpload answers an empty store with a bare size.
Unit::Unit(int sdStores)
    : m_sdStores(sdStores)
{
    resetState();
    for (int i = 0; i < storeCount(); ++i) {
        m_sdStore.append(QByteArray(kSdPictureBytes, '\0'));
        m_hdStore.append(QByteArray());
    }
}

bool Unit::parseModel(const QByteArray &text, int *sdStores)
{
    const QByteArray t = text.trimmed().toLower();
    // Three spellings all select the HD unit.
    if (t == "hd" || t == "qndl" || t == "5") {
        *sdStores = 0;
        return true;
    }
    for (int n : {1, 3, 4, 7, 15, 31}) {
        if (t == QByteArray::number(n)) {
            *sdStores = n;
            return true;
        }
    }
    return false;
}

bool Unit::parseCutPicture(const QByteArray &text, CutPicture *c)
{
    const QByteArray t = text.trimmed().toLower();
    if (t == "refuse")
        *c = CutPicture::Refuse;
    else if (t == "keep")
        *c = CutPicture::Keep;
    else
        return false;
    return true;
}

QByteArray Unit::modelName() const
{
    switch (m_sdStores) {
    case 0: return "QNDL";
    case 1: return "VO-1";
    case 3: return "TQ-3";
    case 4: return "TQ-4";
    case 7: return "TQ-7";
    case 15: return "RO-15";
    default: return "ZA-31";
    }
}

void Unit::resetState()
{
    // Every setting returns to State's defaults, then gets the video mode and model number for
    // this model; HD reports model 5.
    m_state = State{};
    m_state.videoMode = isHd() ? 18 : 3;
    m_state.model = isHd() ? 5 : m_sdStores;
}

QByteArray Unit::feed(const QByteArray &bytes)
{
    m_buf.append(bytes);
    QByteArray out;
    for (;;) {
        // Every Done step loops again, so one chunk can hold several words or a whole transfer.
        Step step = Step::NeedMore;
        switch (m_mode) {
        case Mode::Commands:
            if (m_buf.isEmpty())
                return out;
            step = parseCommand(out);
            break;
        case Mode::SdField:
            step = takeSdField();
            break;
        case Mode::HdImage:
            step = takeHdImage(out);
            break;
        }
        if (step == Step::NeedMore)
            return out;
    }
}

// Only a half-received HD picture gets an answer. A partial word or SD field is dropped silently.
QByteArray Unit::idle()
{
    QByteArray out;
    if (m_mode == Mode::HdImage)
        out = "    KZERR BAD\r";
    m_mode = Mode::Commands;
    m_transfer.clear();
    m_buf.clear();
    return out;
}

Unit::Step Unit::parseCommand(QByteArray &out)
{
    const char first = m_buf.at(0);
    // Parsing resumes at the next capital letter, so "\r ATT" loses its first two bytes one per
    // pass.
    if (!(first >= 'A' && first <= 'Z')) {
        m_buf.remove(0, 1); // blanks between words, line ends and line noise
        return Step::Done;
    }

    const Word *word = nullptr;
    bool maybeLonger = false;
    // A word matches when the buffer starts with it. If the buffer is a shorter start of some word
    // ("KZ" before "KZT" arrives), the parser waits instead of dropping the 'K'.
    auto consider = [&](const Word &w) {
        const QByteArray text(w.text);
        if (m_buf.startsWith(text))
            word = &w;
        else if (m_buf.size() < text.size() && text.startsWith(m_buf))
            maybeLonger = true;
    };
    for (const Word &w : kWords)
        consider(w);
    consider(kClockWord);
    if (!word) {
        if (maybeLonger)
            return Step::NeedMore;
        // No word can begin here, so one byte is dropped and matching retries from the next.
        m_buf.remove(0, 1);
        return Step::Done;
    }

    const qsizetype at = qsizetype(qstrlen(word->text));
    const qsizetype left = m_buf.size() - at;
    qsizetype length = 0; // parameter bytes
    switch (word->param) {
    case Param::None: break;
    case Param::Raw:
    case Param::Sign: length = 1; break;
    case Param::Two: length = 2; break;
    case Param::Schedule: length = kScheduleBytes + 4; break;
    case Param::Clock: length = kClockBytes + 4; break;
    // "WK, " carries no node, "WK,5 " one character and "WK,1F" two; the blank after them is left
    // for the parser to skip.
    case Param::Wake:
        if (left < 1)
            return Step::NeedMore;
        if (isBlank(m_buf.at(at))) {
            length = 0;
        } else {
            if (left < 2)
                return Step::NeedMore;
            length = isBlank(m_buf.at(at + 1)) ? 1 : 2;
        }
        break;
    case Param::UntilZ: {
        // The parameter runs through the first 'Z' after the word: "AGP  4,  2, Z" gives "  4,  2,
        // Z". With no 'Z' within 80 bytes, length stays 0, the word runs with an empty parameter,
        // and the text is parsed as commands.
        const qsizetype z = m_buf.indexOf('Z', at);
        if (z >= 0)
            length = z + 1 - at;
        else if (left < kMaxFreeText)
            return Step::NeedMore;
        break;
    }
    }
    // Fixed-length parameters wait here until all their bytes are in; KZT needs 404 bytes after
    // the word.
    if (left < length)
        return Step::NeedMore;

    const QByteArray text(word->text);
    const QByteArray param = m_buf.mid(at, length);
    m_buf.remove(0, at + length);
    execute(text, param, out);
    return Step::Done;
}

void Unit::execute(const QByteArray &word, const QByteArray &param, QByteArray &out)
{
    State &s = m_state;
    if (word == "WK,") {
        // The wake-up call for all units (00 or none) or for this node.
        const int node = hexValue(param);
        if (param.isEmpty() || node == 0 || node == s.nodeId)
            s.asleep = false;
        return;
    }
    // Read before any change, so every store command in this call uses the slot selected at the
    // time.
    const int slot = s.logo;
    // The first parameter byte as a value from 0 to 255.
    const auto raw = [&] { return int(uchar(param.at(0))); };

    if (word == "ATT") s.take = !s.take;
    else if (word == "AT0") s.take = false;
    else if (word == "AT1") s.take = true;
    else if (word == "ATN") {
        // HD keeps its video mode, while SD switches between modes 3 and 9 together with the pal
        // flag.
        s.videoMode = isHd() ? s.videoMode : 3;
        s.pal = false;
    } else if (word == "ATP") {
        s.videoMode = isHd() ? s.videoMode : 9;
        s.pal = true;
    }
    else if (word == "AFR") s.fade = raw();
    else if (word == "AFL") s.mixByte = raw();
    else if (word == "AIR") s.intensity = raw();
    else if (word == "APA") s.onTime = raw();
    else if (word == "API") s.interval = raw();
    else if (word == "AHP" || word == "AVP") {
        // Given in hex and scaled to 0–255 on the standard chosen by ATN/ATP. A value that cannot
        // be read leaves the position unchanged.
        const int v = hexValue(param);
        if (v >= 0) {
            if (word == "AHP")
                s.hpos = horizontalScale(v, s.pal);
            else
                s.vpos = verticalScale(v, s.pal);
        }
    } else if (word == "AJ") {
        const int v = decValue(param);
        // Store numbers outside 1 to storeCount() are ignored.
        if (v >= 1 && v <= storeCount())
            s.logo = v;
    } else if (word == "ACT") {
        const int v = decValue(param);
        if (v >= 0)
            s.model = v;
    } else if (word == "ANI,") {
        const int v = hexValue(param);
        if (v >= 0)
            s.nodeId = v;
    } else if (word == "SP") {
        // Sleep is recorded, not acted on: what a sleeping unit would leave
        // unanswered is not known, so it keeps answering.
        s.asleep = true;
    } else if (word == "ACM") {
        // The settings go back to their defaults; stores, clock, schedule and setup texts are
        // kept.
        resetState();
    } else if (word == "ARS" || word == "ART") {
        out += statusLine();
    } else if (word == "ARC") {
        out += banner();
    } else if (word == "ARM") {
        out += sdUpload();
    } else if (word == "ALD") {
        // The next 2048 bytes are the picture, taken by takeSdField.
        m_mode = Mode::SdField;
    } else if (isHd()) {
        if (word == "KZS") {
            out += hdWords();
        } else if (word == "KZE") {
            m_hdStore[slot - 1].clear();
            out += "    KZERA OK\r";
        } else if (word == "KZW") {
            m_mode = Mode::HdImage;
            m_transfer.clear();
            // The end-mark search starts at the beginning of the new transfer.
            m_scanFrom = 0;
        } else if (word == "KZU") {
            out += hdUpload();
        } else if (word == "KZT") {
            out += takeSchedule(param);
        } else {
            executeClockAndSetup(word, param, out);
        }
    }
    // Everything else (settings saves, blink test) is taken silently.
}

bool Unit::executeClockAndSetup(const QByteArray &word, const QByteArray &param, QByteArray &out)
{
    if (word == "KZC") {
        // The clock set is answered; its fields are kept as sent.
        if (param.endsWith(kFourFF)) {
            // parseCommand fixes the parameter at 19 bytes, so the 15 clock bytes are kept with
            // their outer blanks trimmed.
            m_clock = param.left(kClockBytes).trimmed();
            out += "    KZCLK OK\r";
        } else {
            out += "    KZERR BAD\r";
        }
    } else if (word == "ASO") {
        // A nudge; the six 0xFF after it are line fill.
        m_clockNudge += param == "+" ? 1 : param == "-" ? -1 : 0;
    } else if (word == "ASC") {
        m_dstRules = param.trimmed();
    } else if (word == "AGP") {
        // "  4,  2, Z": the mode, then the control type.
        const QList<QByteArray> f = param.split(',');
        if (f.size() >= 2)
            m_gpi = f.at(0).trimmed() + ',' + f.at(1).trimmed();
    } else {
        return false;
    }
    return true;
}

QByteArray Unit::takeSchedule(const QByteArray &param)
{
    // The 400 table bytes (five field blocks of 20 rows, tag before every
    // byte) and four 0xFF; the unit keeps the table and says it has.
    if (!param.endsWith(kFourFF))
        return "    KZERR BAD\r";
    m_schedule = param.left(kScheduleBytes);
    return "    KZTIM OK\r";
}

Unit::Step Unit::takeSdField()
{
    // Waits for the whole field. Bytes after it stay in m_buf for the command parser.
    if (m_buf.size() < kSdPictureBytes)
        return Step::NeedMore;
    m_sdStore[m_state.logo - 1] = m_buf.left(kSdPictureBytes);
    m_buf.remove(0, kSdPictureBytes);
    m_mode = Mode::Commands;
    return Step::Done;
}

Unit::Step Unit::takeHdImage(QByteArray &out)
{
    // Everything received joins the transfer; bytes past the end mark go back to m_buf further
    // down.
    m_transfer.append(m_buf);
    m_buf.clear();
    const qsizetype mark = m_transfer.indexOf(kHdEndMark, m_scanFrom);
    if (mark < 0) {
        // The next search starts just before the old end, so a mark split across chunks is still
        // found: with 1000 bytes and the 21-byte mark, it starts at 979.
        m_scanFrom = qMax<qsizetype>(0, m_transfer.size() - kHdEndMark.size());
        if (m_transfer.size() > kMaxHdBytes + 1024) {
            // Far more than any picture: the end mark was lost.
            out += "    KZERR BAD\r";
            m_transfer.clear();
            m_mode = Mode::Commands;
            return Step::Done;
        }
        return Step::NeedMore;
    }
    // The tail must also be in before the picture is judged. Bytes after it go back to the command
    // parser.
    const qsizetype end = mark + kHdEndMark.size() + kHdEndTail.size();
    if (m_transfer.size() < end)
        return Step::NeedMore;

    const QByteArray data = m_transfer.left(mark);
    const bool tailOk = m_transfer.mid(mark + kHdEndMark.size(), kHdEndTail.size()) == kHdEndTail;
    m_buf = m_transfer.mid(end);
    m_transfer.clear();
    m_mode = Mode::Commands;

    bool ok = tailOk && data.size() >= 4;
    // Cut short: fewer bytes than the size words announce, or no size at all.
    bool cut = tailOk && data.size() < 4;
    if (data.size() >= 4) {
        // Width and height are little-endian, each stored as one less. The whole data, size bytes
        // included, must then be w×h×2 bytes: 01 00 00 00 gives 2×1, so exactly 4 bytes.
        const qsizetype w = (uchar(data[0]) | uchar(data[1]) << 8) + 1;
        const qsizetype h = (uchar(data[2]) | uchar(data[3]) << 8) + 1;
        ok = ok && w * h * 2 == data.size() && data.size() <= kMaxHdBytes;
        cut = tailOk && data.size() < w * h * 2;
    }
    // Keep stores a short picture and answers as if it were whole. A picture longer than its size,
    // or over the limit, is refused either way.
    if (!ok && cut && m_cutPicture == CutPicture::Keep) {
        m_hdStore[m_state.logo - 1] = data;
        out += "    KZPGM OK\r";
    } else if (ok) {
        m_hdStore[m_state.logo - 1] = data;
        out += "    KZPGM OK\r";
    } else {
        out += "    KZERR BAD\r";
    }
    return Step::Done;
}

namespace {

// Clamps to low through low+span and maps linearly onto 0–255. For example, NTSC horizontal 94
// gives v = 60 and (60×510+120)/240 = 128.
int toScale(int unitValue, int low, int span)
{
    const int v = std::clamp(unitValue, low, low + span) - low;
    // Rounded to the nearest, halves up (the values are whole numbers).
    return (v * 255 * 2 + span) / (span * 2);
}

} // namespace

int Unit::horizontalScale(int unitValue, bool pal)
{
    return pal ? toScale(unitValue, 42, 164) : toScale(unitValue, 34, 120);
}

int Unit::verticalScale(int unitValue, bool pal)
{
    return pal ? toScale(unitValue, 6, 62) : toScale(unitValue, 4, 51);
}

QByteArray Unit::statusLine() const
{
    const State &s = m_state;
    QByteArray line = "Logo";
    // Mix is reported as 100 minus the raw AFL byte; every field, the last included, is followed
    // by a comma.
    for (int v : {s.logo, s.intensity, s.fade, 100 - s.mixByte, s.hpos, s.vpos, s.take ? 1 : 0,
                  s.videoMode})
        line += QByteArray::number(v) + ',';
    return line + '\r';
}

QByteArray Unit::banner() const
{
    if (isHd())
        return "(C) Velmo Systems 2006 HD keyer\r";
    return "(C) Velmo Systems 2003 " + modelName() + " keyer\r";
}

QByteArray Unit::hdWords() const
{
    return "QNDL HD keyer, 4 stores\r"
           "KZ001M V2.14 2006-05-12\r";
}

QByteArray Unit::sdUpload() const
{
    // Two lead-in characters, the marker and the stored picture bytes, each
    // complemented, in the order in which they were received.
    QByteArray block = "RMSD";
    // Each stored byte goes out as its bitwise complement.
    for (char c : m_sdStore.at(m_state.logo - 1))
        block += char(~uchar(c));
    return block;
}

QByteArray Unit::hdUpload() const
{
    QByteArray picture = m_hdStore.at(m_state.logo - 1);
    // A store under four bytes goes out as a bare 2×1 size.
    if (picture.size() < 4)
        picture = QByteArray("\x01\x00\x00\x00", 4); // an empty store: 2x1, nothing but the size
    // 0xFF ends the stream, so no picture byte may carry it (the size bytes,
    // which come early, may).
    for (qsizetype i = 4; i < picture.size(); ++i) {
        if (uchar(picture[i]) == 0xFF)
            picture[i] = char(0xFE);
    }
    // Only the picture bytes after the size are free of 0xFF, so the final 0xFF is the first one a
    // reader meets after the size.
    return "KZLOGO:" + picture + char(0xFF);
}

QByteArray Unit::describe() const
{
    const State &s = m_state;
    // One line of key=value pairs for the simulator's status reply. node is printed in hex, and
    // empty texts show as "-".
    return "model=" + (isHd() ? QByteArray("hd") : QByteArray::number(m_sdStores))
        + " asleep=" + QByteArray::number(s.asleep ? 1 : 0) + " logo=" + QByteArray::number(s.logo)
        + " intensity=" + QByteArray::number(s.intensity) + " fade=" + QByteArray::number(s.fade)
        + " mix=" + QByteArray::number(100 - s.mixByte) + " hpos=" + QByteArray::number(s.hpos)
        + " vpos=" + QByteArray::number(s.vpos) + " take=" + QByteArray::number(s.take ? 1 : 0)
        + " mode=" + QByteArray::number(s.videoMode) + " node=" + QByteArray::number(s.nodeId, 16)
        + " transfer=" + QByteArray(m_mode == Mode::Commands ? "none" : m_mode == Mode::SdField ? "sd" : "hd")
        + " clock=" + (m_clock.isEmpty() ? QByteArray("-") : m_clock) + " nudge=" + QByteArray::number(m_clockNudge)
        + " dst=" + (m_dstRules.isEmpty() ? QByteArray("-") : m_dstRules)
        + " gpi=" + (m_gpi.isEmpty() ? QByteArray("-") : m_gpi);
}

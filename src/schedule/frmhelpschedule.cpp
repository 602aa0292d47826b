/*
 * Shows the schedule help as a fixed-size dialog: a tab bar of eight captions above a read-only
 * text box. Choosing a tab calls TabStrip1_Click with the tab's 1-based position, which picks one
 * Help* page. Each page is built by Page as lines joined by CR LF and shown with LF breaks. Sizes
 * are given through twips(), and the layout widens as a whole when the captions need more room.
 */
#include "frmhelpschedule.h"

#include "core/mainwidgets.h"

#include <QPlainTextEdit>
#include <QTabBar>

namespace {

const QString kNewLine = QStringLiteral("\r\n");

// The title is the first line and each further entry is a line of its own. An empty entry gives a
// blank line.
QString Page(const char *title, std::initializer_list<const char *> lines)
{
    QString text = QLatin1String(title);
    for (const char *line : lines)
        text += kNewLine + QLatin1String(line);
    return text;
}

} // namespace

frmHelpSchedule::frmHelpSchedule(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelpSchedule"));
    setWindowTitle(QStringLiteral("Schedule Help"));
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setUsesScrollButtons(false);
    for (const char *caption : {"Start", "End", "T-ON", "Repeat", "Logo", "Day-Of-Week", "SAVE ", "Scan Conflicts"})
        TabStrip1->addTab(QLatin1String(caption));
    // Every tab caption whole: the window widens when the font needs it.
    const int extra = qMax(0, TabStrip1->sizeHint().width() - twips(6495));
    const QSize tabs = TabStrip1->sizeHint();
    TabStrip1->setGeometry(twips(120), twips(120), twips(6495) + extra, tabs.height());
    // The text starts at twips(660), or twips(60) below the bar when the bar reaches further down.
    const int pageTop = qMax(twips(660), twips(120) + tabs.height() + twips(60));

    txtHelp = new QPlainTextEdit(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setReadOnly(true);
    txtHelp->setGeometry(twips(180), pageTop, twips(6375) + extra, twips(4275));
    // The window's height follows the page top, so a tall tab bar pushes the text box down rather
    // than covering it.
    setFixedSize(twips(6735) + extra, pageTop + twips(4275) + twips(180));

    // The bar counts tabs from 0 and the pages count from 1.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { TabStrip1_Click(i + 1); });
    // Form_Load: the first page.
    TabStrip1->setCurrentIndex(0);
    // The first tab is already current, so setCurrentIndex(0) emits no signal; this call shows the
    // first page.
    TabStrip1_Click(1);
}

void frmHelpSchedule::TabStrip1_Click(int index)
{
    QString page;
    switch (index) {
    case 1: page = HelpStart(); break;
    case 2: page = HelpEnd(); break;
    case 3: page = HelpTOn(); break;
    case 4: page = HelpRepeat(); break;
    case 5: page = HelpLogo(); break;
    case 6: page = HelpDays(); break;
    case 7: page = HelpSave(); break;
    case 8: page = HelpConflicts(); break;
    // Any other index leaves the text box as it was.
    default: return;
    }
    // The page's line breaks are CR LF; the box takes LF.
    txtHelp->setPlainText(page.replace(kNewLine, QStringLiteral("\n")));
}

QString frmHelpSchedule::HelpStart()
{
    // Page of tab 1. Adjoining string literals form a single line, and each "" entry gives a blank
    // line.
    return Page("START TIME:",
                {"The start time is the time of day at which the logo sequence begins for the first time. "
                 "It is set on the 24-hour clock, from 00:00:00 to 23:59:45.",
                 "Example: 8:00:15 starts the sequence 15 seconds after eight o'clock in the morning.",
                 "",
                 "The Start Time Slider:",
                 "Drag the slider to move quickly through the day.",
                 "Click between the slider's thumb and an arrow to move by exactly one hour.",
                 "Click an arrow to move in 15-second steps (hold the mouse button down to repeat).",
                 "",
                 "Move the slider all the way to the top to disable the sequence."});
}

QString frmHelpSchedule::HelpEnd()
{
    // Page of tab 2; its first entry is two adjoining literals shown as one line.
    return Page("END TIME:",
                {"The end time is when the sequence ends for the day. "
                 "An end time of 12:00:00 cancels a running sequence at noon.",
                 "",
                 "The End Time Slider:",
                 "Drag the slider to move quickly through the day.",
                 "Click between the slider's thumb and an arrow to move by exactly one hour.",
                 "Click an arrow to move in 15-second steps (hold the mouse button down to repeat)."});
}

QString frmHelpSchedule::HelpTOn()
{
    // Page of tab 3, "T-ON".
    return Page("T-ON TIME:",
                {"T-ON is how long the logo stays on screen in each repeat period. The logo comes on at the "
                 "start time and again at the beginning of every repeat period.",
                 "Example: 00:00:15 shows the logo for 15 seconds.",
                 "",
                 "The T-ON Time Slider:",
                 "Drag the slider to change the time quickly.",
                 "Click between the slider's thumb and an arrow to move by exactly 5 minutes.",
                 "Click an arrow to move in 15-second steps (hold the mouse button down to repeat).",
                 "",
                 "The maximum ON time permitted is 2 hours."});
}

QString frmHelpSchedule::HelpRepeat()
{
    // Page of tab 4, "Repeat".
    return Page("REPEAT TIME:",
                {"The repeat time is how often the logo reappears.",
                 "Example: 00:10:00 brings the logo back every ten minutes.",
                 "",
                 "The Repeat Time Slider:",
                 "Drag the slider to change the time quickly.",
                 "Click between the slider's thumb and an arrow to move by exactly 5 minutes.",
                 "Click an arrow to move in 15-second steps (hold the mouse button down to repeat).",
                 "",
                 "The maximum REPEAT time permitted is 2 hours."});
}

QString frmHelpSchedule::HelpLogo()
{
    // Page of tab 5, "Logo".
    return Page("LOGO SELECT:",
                {"Click the logo column to choose the logo that the sequence shows, or OFF. "
                 "Each click moves on to the next logo; after the last one comes OFF.",
                 "OFF will disable the timing sequence.",
                 "",
                 "Note: a VO-1 unit shows logo 1 whatever logo is selected."});
}

QString frmHelpSchedule::HelpDays()
{
    // Page of tab 6, "Day-Of-Week".
    return Page("DAY-OF-WEEK Select:",
                {"Choose the days of the week on which the sequence is valid: click a day to select it "
                 "(marked x) or to clear it. The All button selects all seven days, and clears them when "
                 "clicked again.",
                 "If no days are selected, the sequence will be disabled."});
}

QString frmHelpSchedule::HelpSave()
{
    // Page of tab 7, whose caption "SAVE " carries a trailing blank.
    return Page("SAVE YOUR WORK:",
                {"SAVE stores the sequences in the registry.",
                 "The programmed sequences are active immediately even if they are not saved.",
                 "Settings that are not saved are lost when the program stops; the last saved sequences are "
                 "restored at the next start."});
}

QString frmHelpSchedule::HelpConflicts()
{
    // Page of tab 8, the last one; the bar offers no higher index.
    return Page("CONFLICT TESTING:",
                {"Several sequences can be scheduled to be on at the same time. This gives unpredictable "
                 "results, even when they call for the same logo.",
                 "Make sure that no sequences conflict: the \"Scan for Conflicts\" button highlights the days "
                 "and logos of sequences that are on together.",
                 "Auto-Scan scans automatically, every 2 seconds. It may interfere with editing; it can be "
                 "switched off and on again at any time."});
}

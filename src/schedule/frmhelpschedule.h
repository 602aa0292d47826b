#pragma once
// "Schedule Help": one page per tab on the columns of the TAKE schedule,
// saving and the conflict scan. Opened modally from the schedule window.
#include <QDialog>

class QPlainTextEdit;
class QTabBar;

class frmHelpSchedule : public QDialog
{
    Q_OBJECT
public:
    explicit frmHelpSchedule(QWidget *parent = nullptr);

    QTabBar *TabStrip1 = nullptr;
    QPlainTextEdit *txtHelp = nullptr;

    // Shows the page of tab `index` (1 to 8).
    void TabStrip1_Click(int index);

    // The page texts: the title line, CR LF, the sentences.
    static QString HelpStart();
    static QString HelpEnd();
    static QString HelpTOn();
    static QString HelpRepeat();
    static QString HelpLogo();
    static QString HelpDays();
    static QString HelpSave();
    static QString HelpConflicts();
};

// Every text of the splash and About windows is whole, inside its window and
// clear of the others, at scale factors 1 and 1.5 (the second run is this
// program again, started with QT_SCALE_FACTOR=1.5).
#include "mainwin/frmsplash.h"
#include "mainwin/frmsplash2.h"

#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QtTest>

namespace {

// Collects one message for each fault found in win's visible labels and group boxes, so an empty
// list means everything fits. Each rectangle is mapped into win's own coordinates, which lets
// containment and overlap be compared in one frame.
QStringList problems(QWidget &win)
{
    QStringList out;
    const QRect inside = win.rect();
    QList<QPair<QString, QRect>> texts;
    for (QLabel *l : win.findChildren<QLabel *>()) {
        if (l->isHidden())
            continue;
        // The label's top-left is mapped through all of its parents, giving its rectangle in
        // window coordinates.
        const QRect r(l->mapTo(&win, QPoint(0, 0)), l->size());
        if (!inside.contains(r))
            out << l->objectName() + " reaches outside the window";
        // A label with no text is still checked for lying inside the window, but it is left out of
        // text fitting and of the overlap check.
        if (l->text().isEmpty())
            continue;
        const QFontMetrics fm(l->font());
        const QStringList lines = l->text().split('\n');
        for (const QString &line : lines)
            if (fm.horizontalAdvance(line) > l->contentsRect().width())
                out << QString("%1: \"%2\" is %3 wide in %4").arg(l->objectName(), line)
                           .arg(fm.horizontalAdvance(line)).arg(l->contentsRect().width());
        // Room for n lines is one full font height plus the line spacing of each further line. For
        // example, 3 lines with height 16 and spacing 17 need 16 + 2*17 = 50.
        const int needed = fm.height() + (lines.size() - 1) * fm.lineSpacing();
        if (needed > l->contentsRect().height())
            out << QString("%1: %2 lines need %3 high, have %4").arg(l->objectName()).arg(lines.size())
                       .arg(needed).arg(l->contentsRect().height());
        texts << qMakePair(l->objectName(), r);
    }
    // Each pair is compared once, because j starts past i, so one overlap gives one message.
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i].second.intersects(texts[j].second))
                out << texts[i].first + " overlaps " + texts[j].first;
    for (QGroupBox *g : win.findChildren<QGroupBox *>()) {
        const QFontMetrics fm(g->font());
        // A caption fits only when its width plus one font height is no wider than the box.
        if (fm.horizontalAdvance(g->title()) + fm.height() > g->width())
            out << g->objectName() + ": caption does not fit";
        if (!inside.contains(QRect(g->mapTo(&win, QPoint(0, 0)), g->size())))
            out << g->objectName() + " reaches outside the window";
    }
    return out;
}

} // namespace

class TestSplashFit : public QObject
{
    Q_OBJECT
private slots:
    void splash2();
    void about();
};

void TestSplashFit::splash2()
{
    // Both modes of frmSplash2 are checked, each with an empty second argument.
    for (bool asAbout : {false, true}) {
        frmSplash2 win(asAbout, {});
        // Timer1 is stopped before showing, so its ticks cannot change the window while it is
        // measured.
        win.Timer1->stop();
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        const QStringList p = problems(win);
        QVERIFY2(p.isEmpty(), qPrintable(p.join("; ")));
    }
}

void TestSplashFit::about()
{
    frmSplash win(true, {});
    win.Timer1->stop();
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    const QStringList p = problems(win);
    QVERIFY2(p.isEmpty(), qPrintable(p.join("; ")));
}

int main(int argc, char *argv[])
{
    // Only the child run has TAVRIX_FIT_SECOND set. The first run pins the scale to 1 before
    // QApplication reads it.
    const bool second = qEnvironmentVariableIsSet("TAVRIX_FIT_SECOND");
    if (!second)
        qputenv("QT_SCALE_FACTOR", "1");
    int rc = 0;
    {
        QApplication app(argc, argv);
        TestSplashFit t;
        rc = QTest::qExec(&t, argc, argv);
        // The first run starts this same program again at scale 1.5 and adds its exit code to rc.
        // A timeout over two minutes or a crash makes the result rc + 1 instead.
        if (!second) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_SCALE_FACTOR", "1.5");
            env.insert("TAVRIX_FIT_SECOND", "1");
            QProcess again;
            again.setProcessEnvironment(env);
            again.setProcessChannelMode(QProcess::ForwardedChannels);
            again.start(QCoreApplication::applicationFilePath(), QStringList());
            if (!again.waitForFinished(120000) || again.exitStatus() != QProcess::NormalExit)
                return rc + 1;
            rc += again.exitCode();
        }
    }
    return rc;
}

#include "tst_splashfit.moc"

/*
 * Walks every visible widget of a window and reports, as readable lines, four kinds of trouble:
 * text that does not fit its widget, widgets lying outside their parent, scrolled content wider
 * than a view that cannot scroll sideways, and texts that overlap. Each label, button, line edit
 * and group box caption is first measured alone with its own font metrics, and its rectangle in
 * window coordinates is collected. A final pass then compares every pair of collected rectangles.
 * MenuBarProblems separately checks that no menu title sits behind the bar's overflow button or
 * outside the bar. An empty list means nothing was found.
 */
#include "textfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionGroupBox>
#include <QToolButton>

namespace {

// Builds a path such as "frame/btnOK" from named ancestors up to the window, skipping unnamed ones
// and any named "client"; an unnamed widget contributes its class name.
QString describe(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && p->objectName() != QLatin1String("client"))
            name = p->objectName() + QLatin1Char('/') + name;
    return name;
}

QString shown(const QString &text)
{
    QString t = text;
    // Removes each mnemonic marker: "&File" becomes "File", and the lookahead makes "&&" end as a
    // single "&".
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return t;
}

QString size(const QSize &s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The caption's place inside a frame, in the frame's own coordinates.
QRect groupTitleRect(const QGroupBox *box)
{
    // The option is filled with this box's title, alignment and checkability, so the style
    // computes the label rectangle for this particular box.
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

// Text lines as a label shows them.
QStringList lines(const QString &text)
{
    QString t = text;
    // "\r\n" is replaced first, so it counts as one break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

void checkLabel(QLabel *l, QStringList &out)
{
    const QFontMetrics fm(l->font());
    const QRect cr = l->contentsRect();
    const QStringList ls = lines(l->text());
    // With word wrap, a line may break only at spaces, so any single word wider than the contents
    // is reported. The height needed comes from heightForWidth at the label's current width.
    if (l->wordWrap()) {
        for (const QString &line : ls)
            for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > cr.width())
                    out << QStringLiteral("%1: the word \"%2\" needs %3 px, has %4").arg(describe(l), word)
                               .arg(fm.horizontalAdvance(word)).arg(cr.width());
        const int need = l->heightForWidth(l->width());
        if (need > l->height())
            out << QStringLiteral("%1: \"%2\" needs %3 px high, has %4").arg(describe(l), l->text().simplified())
                       .arg(need).arg(l->height());
        return;
    }
    // Without wrap, every line must show whole: the widest line, and one font height per line, are
    // compared with the contents rectangle.
    int width = 0;
    for (const QString &line : ls)
        width = qMax(width, fm.horizontalAdvance(line));
    const int height = fm.height() * int(ls.size());
    if (width > cr.width() || height > cr.height())
        out << QStringLiteral("%1: \"%2\" needs %3, has %4")
                   .arg(describe(l), l->text().simplified(), size(QSize(width, height)), size(cr.size()));
}

void checkButton(QAbstractButton *b, QStringList &out)
{
    const QFontMetrics fm(b->font());
    const QString text = shown(b->text());
    QSize need;
    // For check boxes and radio buttons, the width comes from the style's size hint, which already
    // includes the indicator.
    if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) {
        need = b->sizeHint();
        // The hint adds a little room below the text that the box does not need.
        need.setHeight(qMax(fm.height(), b->style()->pixelMetric(qobject_cast<QCheckBox *>(b)
                                                                     ? QStyle::PM_IndicatorHeight
                                                                     : QStyle::PM_ExclusiveIndicatorHeight)));
    } else {
        int width = 0;
        const QStringList ls = lines(text);
        for (const QString &line : ls)
            width = qMax(width, fm.horizontalAdvance(line));
        // Other buttons need their text plus 8 px across and 4 px down for the frame, measured
        // against the whole button.
        need = QSize(width + 8, fm.height() * int(ls.size()) + 4);
    }
    if (need.width() > b->width() || need.height() > b->height())
        out << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(describe(b), text, size(need), size(b->size()));
}

void checkLineEdit(QLineEdit *e, QStringList &out)
{
    const QFontMetrics fm(e->font());
    // Even an empty edit needs the margin and one line of height.
    const QSize need(fm.horizontalAdvance(e->text()) + 8, fm.height() + 4);
    if (need.width() > e->width() || need.height() > e->height())
        out << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(describe(e), e->text(), size(need), size(e->size()));
}

// The viewport of a scroll area, when `w` is one.
bool isViewport(const QWidget *w)
{
    auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

bool internal(const QWidget *w)
{
    // Parts of Qt's own widgets (a line edit's clear button, a scroll area's
    // viewport and bars) are not ours to place; what a scroll area shows is.
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("qt_")) && !isViewport(p))
            return true;
    return false;
}

} // namespace

QStringList TextFitProblems(QWidget *window)
{
    QStringList out;
    struct Shown {
        QWidget *widget;
        QRect rect; // in the window's coordinates
    };
    QList<Shown> texts;

    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Top-level children such as menus and dialogs are skipped, as are Qt's inner parts.
        // isVisibleTo(window) lets the check run on a window that is not itself on screen.
        if (w->isWindow() || !w->isVisibleTo(window) || internal(w))
            continue;
        // The menu bar and its direct children are left to MenuBarProblems.
        if (qobject_cast<QMenuBar *>(w) || qobject_cast<QMenuBar *>(w->parentWidget()))
            continue;
        QWidget *parent = w->parentWidget();
        if (parent && isViewport(parent)) {
            // Scrolled content may be larger than its view where a scroll
            // bar reaches the rest: each line shows whole, and scrolling
            // reaches every line.
            auto *area = static_cast<QAbstractScrollArea *>(parent->parentWidget());
            if (w->width() > parent->width() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                out << QStringLiteral("%1 is %2 px wide, its view %3").arg(describe(w)).arg(w->width()).arg(parent->width());
        } else if (parent && !parent->rect().contains(w->geometry()))
            out << QStringLiteral("%1 at %2,%3 %4 lies outside %5 (%6)")
                       .arg(describe(w)).arg(w->x()).arg(w->y()).arg(size(w->size()), describe(parent),
                                                                    size(parent->size()));

        // Mapping every widget's corner into window coordinates makes rectangles from different
        // parents comparable in the overlap pass.
        const QPoint origin = w->mapTo(window, QPoint(0, 0));
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // Empty labels and labels holding a picture have no text to fit or to overlap.
            if (l->text().trimmed().isEmpty() || !l->pixmap().isNull())
                continue;
            checkLabel(l, out);
            // What shows of a scrolled label is what its view shows.
            QRect place(origin, w->size());
            if (parent && isViewport(parent))
                place &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
            texts << Shown{w, place};
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (shown(b->text()).isEmpty())
                continue;
            checkButton(b, out);
            texts << Shown{w, QRect(origin, w->size())};
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            checkLineEdit(e, out);
            texts << Shown{w, QRect(origin, w->size())};
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            if (g->title().isEmpty())
                continue;
            const QRect title = groupTitleRect(g);
            if (!g->rect().contains(title))
                out << QStringLiteral("%1: caption \"%2\" at %3,%4 %5 is cut by its frame (%6)")
                           .arg(describe(g), g->title()).arg(title.x()).arg(title.y())
                           .arg(size(title.size()), size(g->size()));
            // Only the caption, not the whole frame, enters the overlap pass, so widgets placed
            // inside the frame do not count as overlapping it.
            texts << Shown{w, title.translated(origin)};
        }
    }

    // Each pair is compared once (j > i), so n texts take n(n-1)/2 tests; each overlapping pair
    // gives one line naming both widgets.
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i].rect.intersects(texts[j].rect))
                out << QStringLiteral("%1 and %2 overlap").arg(describe(texts[i].widget), describe(texts[j].widget));
    return out;
}

QStringList MenuBarProblems(QMenuBar *bar)
{
    QStringList out;
    // Qt shows this extension button when the titles do not fit across the bar.
    for (QToolButton *ext : bar->findChildren<QToolButton *>())
        if (ext->objectName() == QLatin1String("qt_menubar_ext_button") && ext->isVisibleTo(bar))
            out << QStringLiteral("the menu bar hides titles behind its overflow arrow");
    for (QAction *a : bar->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QRect r = bar->actionGeometry(a);
        // An empty geometry means the bar did not lay the title out at all; otherwise the title
        // must lie wholly inside the bar.
        if (r.isEmpty() || !bar->rect().contains(r))
            out << QStringLiteral("menu title \"%1\" is not shown whole (%2,%3 %4 in %5)")
                       .arg(shown(a->text())).arg(r.x()).arg(r.y()).arg(size(r.size()), size(bar->size()));
    }
    return out;
}

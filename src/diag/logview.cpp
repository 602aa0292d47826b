/*
 * Holds appended text up to a character limit, splits it into lines at each CR, LF or CR LF, wraps
 * each line at a character count that fits the viewport, and paints only the rows in view. Each
 * change to the text runs rescan to rebuild the line table from the whole text, then relayout to
 * recount the wrapped rows and reset the scroll bar. paintEvent walks the same table with the same
 * column count, so the row numbers it draws match the scroll range. Resizes and font changes only
 * relayout, because the lines do not change.
 */
#include "logview.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// What a row shows for each character: control characters as a middle dot.
QString shown(QStringView row)
{
    QString out(row.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < row.size(); ++i) {
        const char16_t u = row[i].unicode();
        // The ranges 0x00–0x1F and 0x7F–0x9F become a dot. One character goes in and one comes
        // out, so wrapping by count stays aligned with what is drawn.
        out[i] = (u < 0x20 || (u >= 0x7F && u < 0xA0)) ? QChar(0x00B7) : row[i];
    }
    return out;
}

} // namespace

LogView::LogView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
    rescan();
}

void LogView::setKeep(int characters)
{
    // A negative limit becomes 0. Appending nothing applies the new limit at once: with 25
    // characters held and keep 10, only the last 10 remain.
    keep_ = std::max(0, characters);
    append(QString());
}

void LogView::append(const QString &text)
{
    QScrollBar *bar = verticalScrollBar();
    try {
        text_ += text;
        // The oldest characters are cut. With keep 100, 90 held and 30 appended, the size is 120,
        // so the first 20 are removed.
        if (text_.size() > keep_)
            text_.remove(0, text_.size() - keep_);
        rescan();
    } catch (...) {
        // A log that cannot be kept is emptied; the work goes on.
        text_.clear();
        rescan();
    }
    relayout();
    bar->setValue(bar->maximum()); // the newest text stays in view
    viewport()->update();
    emit textChanged();
}

void LogView::clear()
{
    text_.clear();
    rescan();
    relayout();
    viewport()->update();
    emit textChanged();
}

void LogView::rescan()
{
    // One pass over at most `keep` characters: CR, LF and CR LF each end a line.
    lines_.clear();
    Line line;
    const qsizetype n = text_.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text_.at(i);
        if (!isBreak(c))
            continue;
        // For "ab\r\ncd", the CR at 2 ends line {0,2}, the LF is skipped, and the next line starts
        // at 4.
        line.length = int(i) - line.start;
        lines_.append(line);
        if (c == QLatin1Char('\r') && i + 1 < n && text_.at(i + 1) == QLatin1Char('\n'))
            ++i;
        line.start = int(i) + 1;
    }
    // The last line is always added, so empty text gives one empty line and text ending in a break
    // gives an empty line after it.
    line.length = int(n) - line.start;
    lines_.append(line);
}

int LogView::columns() const
{
    const double advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
    const int width = viewport()->width() - 4;
    // The advance of '0' is the cell width, and 4 pixels are left for the 2-pixel margin on each
    // side. Width 404 and advance 8 give 50 columns. The result is never below 1, so rowsOf never
    // divides by zero.
    return std::max(1, int(std::floor(width / std::max(1.0, advance))));
}

int LogView::rowHeight() const
{
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

int LogView::rowsOf(const Line &line, int cols) const
{
    // This is ceiling division, and even an empty line takes one row. Length 120 at 50 columns
    // gives (120+49)/50 = 3 rows.
    return std::max(1, (line.length + cols - 1) / cols);
}

int LogView::rowCount() const
{
    return rows_;
}

void LogView::relayout()
{
    const int cols = columns();
    int rows = 0;
    for (const Line &l : lines_)
        rows += rowsOf(l, cols);
    rows_ = rows;
    const int visible = std::max(1, viewport()->height() / rowHeight());
    QScrollBar *bar = verticalScrollBar();
    // This is read before the range changes, so a view that follows the end keeps following it. A
    // view scrolled up keeps its row, clamped to the new range. With 30 rows and 10 visible, the
    // range is 0..20.
    const bool wasAtEnd = bar->value() >= bar->maximum();
    bar->setRange(0, std::max(0, rows_ - visible));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
    if (wasAtEnd)
        bar->setValue(bar->maximum());
}

bool LogView::atEnd() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void LogView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    const int cols = columns();
    const int h = rowHeight();
    const int ascent = QFontMetrics(font()).ascent();
    const int first = verticalScrollBar()->value();
    // The extra row draws a row that is only partly in view.
    const int visible = viewport()->height() / h + 1;

    int row = 0;
    int y = 0;
    for (const Line &l : lines_) {
        const int n = rowsOf(l, cols);
        // Whole lines above the first visible row are passed over without going through their
        // rows.
        if (row + n <= first) {
            row += n;
            continue;
        }
        for (int r = 0; r < n; ++r, ++row) {
            if (row < first)
                continue;
            if (row >= first + visible)
                return;
            const int from = l.start + r * cols;
            // Row r covers characters from r*cols on. For length 120 at 50 columns, row 2 starts
            // at offset 100 and takes 20 characters.
            const int len = std::min(cols, l.length - r * cols);
            // An empty line draws nothing, but its row still moves y down.
            if (len > 0)
                p.drawText(2, y + ascent, shown(QStringView(text_).mid(from, len)));
            y += h;
        }
    }
}

void LogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LogView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

#pragma once
// A read-only log of plain text that keeps only its newest characters and
// costs the same to append to however long its lines are: the text is
// shown in a fixed-pitch font, wrapped by character count, and only the
// rows in view are drawn. Every character is shown as itself; line breaks
// (CR, LF or both) start a new line, other control characters show as a
// middle dot.
#include <QAbstractScrollArea>
#include <QList>
#include <QString>

class LogView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);

    // The most characters kept; older text goes as new text arrives.
    void setKeep(int characters);
    int keep() const { return keep_; }

    // Appends text as it is, cuts the oldest text beyond the limit and
    // brings the newest into view.
    void append(const QString &text);
    void clear();
    // The text held, exactly as appended (line breaks as they came).
    const QString &text() const { return text_; }
    // Whether the last row is in view.
    bool atEnd() const;
    // The visual rows at the present width.
    int rowCount() const;

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Line {
        int start = 0;
        int length = 0; // without its break
    };
    void rescan();
    void relayout();
    int columns() const;
    int rowHeight() const;
    int rowsOf(const Line &line, int cols) const;

    QString text_;
    QList<Line> lines_;
    int keep_ = 15400;
    int rows_ = 0;
};

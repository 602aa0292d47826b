// Makes the user guide's PDF from its Markdown text at build time:
//   makeguide <guide.md> <output.pdf>
// Qt lays the text out (QTextDocument) and writes the pages (QPdfWriter), so
// the guide needs nothing beyond what the program itself is built with.
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cstdio>
#include <optional>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "makeguide: %s\n", qPrintable(text));
    return 1;
}

// Room around headings, ruled tables with padded cells and shaded command
// examples: the plain Markdown layout runs them together on paper.
void dressForPaper(QTextDocument &doc)
{
    QTextCursor cursor(&doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const int level = f.headingLevel();
        bool changed = false;
        if (level > 0) {
            f.setTopMargin(level == 1 ? 0 : level == 2 ? 16 : 10);
            f.setBottomMargin(level == 1 ? 10 : 4);
            f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            changed = true;
        } else if (f.hasProperty(QTextFormat::BlockCodeLanguage)) { // a line of a code block
            f.setBackground(QColor(0xf0, 0xf0, 0xf0));
            f.setLeftMargin(8);
            changed = true;
        }
        if (changed) {
            cursor.setPosition(b.position());
            cursor.setBlockFormat(f);
        }
    }
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat f = table->format();
        f.setBorderCollapse(true);
        f.setBorder(1);
        f.setBorderBrush(QColor(0x80, 0x80, 0x80));
        f.setCellSpacing(0);
        f.setCellPadding(3);
        f.setTopMargin(4);
        f.setBottomMargin(6);
        f.setHeaderRowCount(1);
        table->setFormat(f);
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(0, c);
            QTextCharFormat head = cell.format();
            head.setBackground(QColor(0xe4, 0xe4, 0xe4));
            cell.setFormat(head);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A build machine has no desktop: the pages are drawn off-screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the build machine's session (no runtime folder and the
    // like) are no concern of the guide: only failures are said.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "makeguide: %s\n", qPrintable(text));
    });
    // Without a session's runtime folder Qt would make one in /tmp for the
    // user: a build step leaves that alone and gets a folder of its own,
    // removed when the guide is made.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.emplace().isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: makeguide <guide.md> <output.pdf>"));

    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args[1], in.errorString()));
    const QString text = QString::fromUtf8(in.readAll());
    if (text.trimmed().isEmpty())
        return fail(QStringLiteral("%1 holds no text").arg(args[1]));

    QTextDocument doc;
    QFont body;
    body.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica")});
    body.setStyleHint(QFont::SansSerif);
    body.setPointSizeF(10);
    doc.setDefaultFont(body);
    doc.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
    dressForPaper(doc);

    // Written whole or not at all: a failed run leaves no half guide behind.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(args[2], out.errorString()));
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("Tavrix User Guide"));
        pdf.setCreator(QStringLiteral("Tavrix"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // The document is paginated for the page and given its margins and
        // page numbers by print().
        doc.print(&pdf);
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args[2], out.errorString()));
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/Layout.h"
#include "reports/PdfExport.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// One point is 1/72 inch, so about 0.3528 mm; this converts point coordinates from pdftotext and
// font sizes into the millimetres that the layout uses.
constexpr qreal MmPerPoint = 25.4 / 72.0;
const QString Arial = QStringLiteral("Arial");

// What the callbacks saw, in order: "fetch 0", "detail 0 p1", "sub 0.1 p1", "footer 0 p1"...
struct Trace
{
    // Every callback of the traced report appends here, so a test can compare the whole call order
    // with an expected list.
    QStringList events;
    // The index last passed to fetchRow; the band callbacks print it, so each band shows the row
    // that is being laid out when it is placed.
    int row = -1;
    // The line index last passed to needSubDetail; it stays -1 until the engine first asks for
    // sub-detail lines.
    int line = -1;
};

// A header of 20 mm, a detail of 10 mm, sub-details of 6 mm and a footer of 8 mm; row r has
// linesPerRow(r) sub-detail lines.
Report tracedReport(Trace& trace, int rows, const std::function<int(int)>& linesPerRow)
{
    // The callbacks capture `trace` by reference, so the Trace must outlive the returned report
    // and every layout run made with it.
    Report report;
    report.title = QStringLiteral("Prueba");

    Band& header = report.pageHeader.emplace(20);
    header.addText(QStringLiteral("QRTitulo"), 0, 0, QStringLiteral("Registro de jornada"), {Arial, 14, true});
    // This box is 40 mm wide and starts at 150 mm, so its right edge sits at 190 mm in the band,
    // or 200 mm on the page after the 10 mm left margin; its text starts empty and is set per
    // page.
    header.addText(QStringLiteral("QRPagina"), 150, 0, QString(), {Arial, 9}, 40, Qt::AlignRight);
    // The header callback receives the page number, which is how every page gets its own "Página
    // N" text.
    header.beforePrint = [](Band& band, int page) { band.setText(u"QRPagina", QStringLiteral("Página %1").arg(page)); };

    Band& detail = report.detail.emplace(10);
    detail.addText(QStringLiteral("QRNombre"), 5, 2, QString(), {Arial, 10});
    // The detail's rule spans 0 to 190 mm at the band's 10 mm bottom edge; the layout test expects
    // it at y 35 for a band that starts at 25.
    detail.addHorizontalLine(QStringLiteral("QRRaya"), 0, 190, 10);
    detail.beforePrint = [&trace](Band& band, int page) {
        band.setText(u"QRNombre", QStringLiteral("Fila %1").arg(trace.row));
        trace.events << QStringLiteral("detail %1 p%2").arg(trace.row).arg(page);
    };

    Band& sub = report.subDetail.emplace(6);
    sub.addText(QStringLiteral("QRLinea"), 20, 1, QString(), {Arial, 8});
    // The column rule stands at 15 mm and runs the 6 mm height of each sub-detail band.
    sub.addVerticalLine(QStringLiteral("QRColumna"), 15, 0, 6);
    sub.beforePrint = [&trace](Band& band, int page) {
        band.setText(u"QRLinea", QStringLiteral("Línea %1.%2").arg(trace.row).arg(trace.line));
        trace.events << QStringLiteral("sub %1.%2 p%3").arg(trace.row).arg(trace.line).arg(page);
    };

    Band& footer = report.footer.emplace(8);
    footer.addText(QStringLiteral("QRTotal"), 0, 1, QString(), {Arial, 9, true});
    footer.beforePrint = [&trace](Band& band, int page) {
        band.setText(u"QRTotal", QStringLiteral("Total %1").arg(trace.row));
        trace.events << QStringLiteral("footer %1 p%2").arg(trace.row).arg(page);
    };

    // Rows are asked for in order until this returns false, so a run over `rows` rows logs `rows +
    // 1` fetches, and the last one places nothing.
    report.fetchRow = [&trace, rows](int row) {
        trace.events << QStringLiteral("fetch %1").arg(row);
        trace.row = row;
        return row < rows;
    };
    // Lines are asked for from 0 until this returns false; it uses the row argument, not
    // trace.row, so the line count depends only on the engine's own row index.
    report.needSubDetail = [&trace, linesPerRow](int row, int line) {
        trace.line = line;
        return line < linesPerRow(row);
    };
    return report;
}

const Primitive* onlyOne(const Page& page, const QString& name)
{
    const auto found = page.named(name);
    // Returns null both when the name is missing and when it occurs more than once, so one
    // ASSERT_NE covers both failures.
    return found.size() == 1 ? found.front() : nullptr;
}

std::vector<const Primitive*> textsOf(const Page& page, const QString& name)
{
    std::vector<const Primitive*> texts;
    // A name can carry primitives of several kinds, so only Text ones are kept; the counts and
    // orders checked by the tests then refer to printed strings.
    for (const Primitive* p : page.named(name)) {
        if (p->kind == Primitive::Kind::Text)
            texts.push_back(p);
    }
    return texts;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that hangs for 60 s or exits non-zero gives an empty string, so the callers find no
    // matches and fail instead of waiting.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of `pdftotext -bbox`, in millimetres from the page's top-left corner.
struct Word
{
    QString text;
    QRectF mm;
};

std::vector<std::vector<Word>> wordsPerPage(const QString& pdf)
{
    // The `-bbox` output lists each word's box in points from the page's top-left corner, and "-"
    // sends it to standard output.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<std::vector<Word>> pages;
    // One pattern matches either a page opening tag or a whole word element; taken in document
    // order, each word is filed under the page opened most recently. Groups 1 to 4 are the box
    // corners and group 5 is the text.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const auto& m : tag.globalMatch(html)) {
        if (m.captured(0).startsWith(u"<page")) {
            pages.emplace_back();
            continue;
        }
        const QRectF pt(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        // This step requires a page tag to come before the first word. Both corner and size are
        // scaled, so a word at xMin 28.35 pt lands at 10.0 mm.
        pages.back().push_back({m.captured(5), QRectF(pt.topLeft() * MmPerPoint, pt.size() * MmPerPoint)});
    }
    return pages;
}

// The first word with that text, or the first one whose left or right edge lies within 1 mm of `nearMm`.
enum class Edge {
    Any,
    Left,
    Right,
};
const Word* findWord(const std::vector<Word>& words, const QString& text, Edge edge = Edge::Any, qreal nearMm = 0)
{
    for (const Word& w : words) {
        if (w.text != text)
            continue;
        // The edge match is strictly within 1 mm, which lets two identical words at 110 mm and 160
        // mm be picked apart.
        if (edge == Edge::Any || qAbs((edge == Edge::Left ? w.mm.left() : w.mm.right()) - nearMm) < 1)
            return &w;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Layout

TEST(ReportLayout, BandsStackDownFromTheTopMargin)
{
    Trace trace;
    Report report = tracedReport(trace, 2, [](int) { return 2; });
    const std::vector<Page> pages = LayoutEngine::layoutAll(report);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages.front();

    // Margins 10 mm left, 5 mm top: header at 5, rows of 10 + 2 * 6 + 8 = 30 mm from 25.
    const Primitive* title = onlyOne(page, QStringLiteral("QRTitulo"));
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->rect.left(), 10);
    EXPECT_DOUBLE_EQ(title->rect.top(), 5);

    const auto names = textsOf(page, QStringLiteral("QRNombre"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_DOUBLE_EQ(names[0]->rect.left(), 15);
    // The header takes 5 to 25 mm, so row 0's detail starts at 25 and its name, 2 mm down, sits at
    // 27; each row takes 30 mm, so row 1's name is at 57.
    EXPECT_DOUBLE_EQ(names[0]->rect.top(), 27);
    EXPECT_DOUBLE_EQ(names[1]->rect.top(), 57);
    EXPECT_EQ(names[1]->text, QStringLiteral("Fila 1"));

    const auto lines = textsOf(page, QStringLiteral("QRLinea"));
    ASSERT_EQ(lines.size(), 4u);
    // Row 0's sub-detail bands start at 35 and 41, and the text is 1 mm down in each; row 1's
    // detail starts at 55, so its first line is at 55 + 10 + 1 = 66. Left is 20 mm plus the 10 mm
    // margin.
    EXPECT_DOUBLE_EQ(lines[0]->rect.top(), 36);
    EXPECT_DOUBLE_EQ(lines[1]->rect.top(), 42);
    EXPECT_DOUBLE_EQ(lines[2]->rect.top(), 66);
    EXPECT_DOUBLE_EQ(lines[0]->rect.left(), 30);

    const auto totals = textsOf(page, QStringLiteral("QRTotal"));
    ASSERT_EQ(totals.size(), 2u);
    // The footer follows two 6 mm sub-details, at 47, with text 1 mm down; row 1's footer is 30 mm
    // lower.
    EXPECT_DOUBLE_EQ(totals[0]->rect.top(), 48);
    EXPECT_DOUBLE_EQ(totals[1]->rect.top(), 78);

    // Rules: the detail's underline across the band, the sub-detail's column rule down its band.
    const auto underline = page.named(QStringLiteral("QRRaya"));
    ASSERT_EQ(underline.size(), 2u);
    EXPECT_EQ(underline[0]->kind, Primitive::Kind::Line);
    EXPECT_EQ(underline[0]->line(), QLineF(10, 35, 200, 35));
    const auto column = page.named(QStringLiteral("QRColumna"));
    // There are four column rules, one per sub-detail band (two rows of two lines); column[1] is
    // row 0's second band, which spans 41 to 47 mm at x 15 + 10.
    ASSERT_EQ(column.size(), 4u);
    EXPECT_EQ(column[1]->line(), QLineF(25, 41, 25, 47));
}

TEST(ReportLayout, TextBoxesAlignInsideTheirWidthAndFreeTextTakesItsNaturalSize)
{
    Report report;
    Band& detail = report.detail.emplace(30);
    detail.addText(QStringLiteral("Libre"), 0, 0, QStringLiteral("MMMM"), {Arial, 12});
    detail.addText(QStringLiteral("Doble"), 0, 10, QStringLiteral("MMMM"), {Arial, 24});
    detail.addText(QStringLiteral("Caja"), 100, 0, QStringLiteral("x"), {Arial, 12}, 40, Qt::AlignRight);
    const Page page = LayoutEngine::layoutAll(report).front();

    // Liberation Sans, like Arial, gives "M" 0.833 em: four of them at 12 pt are 40 pt wide.
    const Primitive* free = onlyOne(page, QStringLiteral("Libre"));
    ASSERT_NE(free, nullptr);
    // Four "M" at 0.833 em and 12 pt make about 40 pt, or 14.1 mm, so free text is measured from
    // its glyphs rather than given a fixed width.
    EXPECT_NEAR(free->rect.width(), 4 * 0.833 * 12 * MmPerPoint, 0.1);
    const Primitive* twice = onlyOne(page, QStringLiteral("Doble"));
    ASSERT_NE(twice, nullptr);
    EXPECT_NEAR(twice->rect.width() / free->rect.width(), 2.0, 0.01);
    EXPECT_NEAR(twice->rect.height() / free->rect.height(), 2.0, 0.05);

    const Primitive* box = onlyOne(page, QStringLiteral("Caja"));
    ASSERT_NE(box, nullptr);
    // A box with a width keeps it exactly and is shifted by the margin, 100 to 110 mm. AlignTop is
    // present although only AlignRight was passed.
    EXPECT_EQ(box->rect.left(), 110);
    EXPECT_EQ(box->rect.width(), 40);
    EXPECT_TRUE(box->flags & Qt::AlignRight);
    EXPECT_TRUE(box->flags & Qt::AlignTop);
}

TEST(ReportLayout, ABandThatDoesNotFitOpensANewPageUnderTheHeader)
{
    // Printable height 287 mm: after the 20 mm header, 267 mm hold 8 rows of 30 mm (240 mm); the ninth row's
    // detail would fit (10 mm) but its sub-details push it: each band moves on its own, never split.
    Trace trace;
    Report report = tracedReport(trace, 20, [](int) { return 2; });
    const std::vector<Page> pages = LayoutEngine::layoutAll(report);
    ASSERT_EQ(pages.size(), 3u);

    for (const Page& page : pages) {
        const Primitive* title = onlyOne(page, QStringLiteral("QRTitulo"));
        ASSERT_NE(title, nullptr) << "page " << page.number;
        EXPECT_DOUBLE_EQ(title->rect.top(), 5);
        const Primitive* number = onlyOne(page, QStringLiteral("QRPagina"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, QStringLiteral("Página %1").arg(page.number));
        for (const Primitive& p : page.items)
            EXPECT_LE(p.rect.bottom(), 292 + 1e-9) << p.name.toStdString() << " on page " << page.number;
    }

    // Row 8 starts at 265: detail 265-275, sub-details 275-281 and 281-287, footer 287-295 does not fit.
    const auto firstPageTotals = textsOf(pages[0], QStringLiteral("QRTotal"));
    ASSERT_EQ(firstPageTotals.size(), 8u);
    // Row 8's detail and both its lines still fit on page 1, hence nine names and 9 × 2 = 18
    // lines, but only eight totals.
    EXPECT_EQ(textsOf(pages[0], QStringLiteral("QRNombre")).size(), 9u);
    EXPECT_EQ(textsOf(pages[0], QStringLiteral("QRLinea")).size(), 18u);
    const auto carried = textsOf(pages[1], QStringLiteral("QRTotal"));
    ASSERT_FALSE(carried.empty());
    EXPECT_EQ(carried[0]->text, QStringLiteral("Total 8"));
    // The carried footer opens page 2 right under the header, at 25 mm, with its text 1 mm down.
    EXPECT_DOUBLE_EQ(carried[0]->rect.top(), 26);
    // The moved footer reports the page it lands on.
    EXPECT_TRUE(trace.events.contains(QStringLiteral("footer 8 p2")));
}

TEST(ReportLayout, SubDetailRepeatsExactlyAsAskedAndTheFooterClosesEachRow)
{
    Trace trace;
    // Row 1 gets no lines and rows 0, 2 and 3 get 1, 3 and 4, which checks that a zero count goes
    // straight from detail to footer.
    Report report = tracedReport(trace, 4, [](int row) { return row == 1 ? 0 : row + 1; });
    const std::vector<Page> pages = LayoutEngine::layoutAll(report);
    ASSERT_EQ(pages.size(), 1u);

    // needSubDetail logs nothing, so only bands that are placed appear; the final "fetch 4"
    // returns false and lays out no detail.
    const QStringList expected = {
        QStringLiteral("fetch 0"),     QStringLiteral("detail 0 p1"), QStringLiteral("sub 0.0 p1"),
        QStringLiteral("footer 0 p1"), QStringLiteral("fetch 1"),     QStringLiteral("detail 1 p1"),
        QStringLiteral("footer 1 p1"), QStringLiteral("fetch 2"),     QStringLiteral("detail 2 p1"),
        QStringLiteral("sub 2.0 p1"),  QStringLiteral("sub 2.1 p1"),  QStringLiteral("sub 2.2 p1"),
        QStringLiteral("footer 2 p1"), QStringLiteral("fetch 3"),     QStringLiteral("detail 3 p1"),
        QStringLiteral("sub 3.0 p1"),  QStringLiteral("sub 3.1 p1"),  QStringLiteral("sub 3.2 p1"),
        QStringLiteral("sub 3.3 p1"),  QStringLiteral("footer 3 p1"), QStringLiteral("fetch 4"),
    };
    EXPECT_EQ(trace.events, expected);

    // On the page, each row's lines come between its detail and its footer.
    QStringList order;
    for (const Primitive& p : pages[0].items) {
        // The header texts are skipped so the order holds only the row bands' texts.
        if (p.kind == Primitive::Kind::Text && p.name != u"QRTitulo" && p.name != u"QRPagina")
            order << p.text;
    }
    EXPECT_EQ(order.mid(0, 7),
              (QStringList{QStringLiteral("Fila 0"), QStringLiteral("Línea 0.0"), QStringLiteral("Total 0"),
                           QStringLiteral("Fila 1"), QStringLiteral("Total 1"), QStringLiteral("Fila 2"),
                           QStringLiteral("Línea 2.0")}));
    // Four names, 1 + 0 + 3 + 4 = 8 lines, and four totals.
    EXPECT_EQ(order.size(), 4 + 8 + 4);
}

TEST(ReportLayout, OptionalBandsAndEmptyData)
{
    // Detail only: no header, no sub-detail, no footer.
    {
        int current = -1;
        Report report;
        // Two 143.5 mm bands fill exactly 287 mm, so five rows go 2, 2 and 1 onto three pages, and
        // row 4 stands alone on page 3.
        Band& detail = report.detail.emplace(143.5);
        detail.addText(QStringLiteral("QRFila"), 0, 0, QString());
        detail.beforePrint = [&current](Band& band, int) { band.setText(u"QRFila", QString::number(current)); };
        report.fetchRow = [&current](int row) {
            current = row;
            return row < 5;
        };
        const std::vector<Page> pages = LayoutEngine::layoutAll(report);
        ASSERT_EQ(pages.size(), 3u); // two rows fill the 287 mm exactly
        // With no header, a new page starts at the 5 mm top margin.
        EXPECT_DOUBLE_EQ(textsOf(pages[1], QStringLiteral("QRFila"))[0]->rect.top(), 5);
        EXPECT_EQ(textsOf(pages[2], QStringLiteral("QRFila"))[0]->text, QStringLiteral("4"));
    }
    // No rows: still one page, with its header, so the output is a valid document.
    {
        Trace trace;
        // fetchRow returns false for row 0, so no detail is placed, but the header page is still
        // produced.
        Report report = tracedReport(trace, 0, [](int) { return 0; });
        const std::vector<Page> pages = LayoutEngine::layoutAll(report);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(onlyOne(pages[0], QStringLiteral("QRTitulo")), nullptr);
        EXPECT_TRUE(textsOf(pages[0], QStringLiteral("QRNombre")).empty());
    }
    // Without a row source the report has exactly one row.
    {
        Report report;
        report.detail.emplace(10).addText(QStringLiteral("QRUnico"), 0, 0, QStringLiteral("uno"));
        EXPECT_EQ(textsOf(LayoutEngine::layoutAll(report).front(), QStringLiteral("QRUnico")).size(), 1u);
    }
    // A band taller than the page goes on a page of its own instead of looping for ever.
    {
        Report report;
        // Each 400 mm band is higher than the 287 mm printable height, so each of the two rows
        // gets its own page.
        report.detail.emplace(400).addText(QStringLiteral("QRGrande"), 0, 0, QStringLiteral("grande"));
        report.fetchRow = [](int row) { return row < 2; };
        EXPECT_EQ(LayoutEngine::layoutAll(report).size(), 2u);
    }
}

TEST(ReportLayout, PagesStreamOutBeforeLaterRowsAreRead)
{
    Trace trace;
    Report report = tracedReport(trace, 30, [](int) { return 2; });
    QStringList seenAtSink;
    std::vector<int> numbers;
    LayoutEngine engine(report);
    // run hands each finished page to the sink and returns the page count; 30 rows at about eight
    // and a half per page give four pages.
    const int count = engine.run([&](const Page& page) {
        numbers.push_back(page.number);
        // The most recent fetch at the moment a page is handed over shows how far the data had
        // been read by then.
        seenAtSink << trace.events.filter(QStringLiteral("fetch")).last();
    });
    EXPECT_EQ(count, 4);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    // Page 1 holds rows 0-7 and is handed out while row 8 is being placed, not after the whole report.
    EXPECT_EQ(seenAtSink.first(), QStringLiteral("fetch 8"));

    // A second run starts from row 0 again (a preview paints more than once).
    trace.events.clear();
    // A fresh engine on the same report starts fetching at row 0 again, so fetchRow must give the
    // same answers when it is called again.
    EXPECT_EQ(LayoutEngine(report).run([](const Page&) {}), 4);
    EXPECT_EQ(trace.events.first(), QStringLiteral("fetch 0"));
}

// ---------------------------------------------------------------------------------------------------------------
// Callbacks

TEST(ReportCallbacks, BeforePrintChangesTextColoursAndVisibility)
{
    int current = -1;
    Report report;
    Band& detail = report.detail.emplace(10);
    detail.addText(QStringLiteral("QRDia"), 0, 0, QString(), {Arial, 9}, 20);
    detail.addText(QStringLiteral("QRFestivo"), 30, 0, QStringLiteral("Festivo"), {Arial, 9});
    detail.addRect(QStringLiteral("QRMarco"), QRectF(0, 0, 190, 10));
    // Each property is set on both branches, so the result for a row does not depend on what was
    // set for the row before.
    detail.beforePrint = [&current](Band& band, int) {
        const bool holiday = current == 1;
        Element& day = band.element(u"QRDia");
        day.text = QString::number(current + 1);
        day.color = holiday ? QColor(Qt::red) : QColor(Qt::black);
        day.background = holiday ? QColor(Qt::yellow) : QColor();
        band.setEnabled(u"QRFestivo", holiday);
        band.background = holiday ? QColor(200, 200, 200) : QColor();
        // Row 2 is suppressed: it prints nothing, takes no height and gets no afterPrint call.
        band.printBand = current != 2;
    };
    int afterCalls = 0;
    detail.afterPrint = [&afterCalls](const Band&, int page) {
        EXPECT_EQ(page, 1);
        ++afterCalls;
    };
    // Four rows, 0 to 3, each shown as current + 1.
    report.fetchRow = [&current](int row) {
        current = row;
        return row < 4;
    };
    const Page page = LayoutEngine::layoutAll(report).front();

    const auto days = textsOf(page, QStringLiteral("QRDia"));
    ASSERT_EQ(days.size(), 3u); // row 2 suppressed, and it takes no room
    EXPECT_EQ(days[1]->text, QStringLiteral("2"));
    EXPECT_EQ(days[1]->color, QColor(Qt::red));
    EXPECT_EQ(days[1]->background, QColor(Qt::yellow));
    EXPECT_EQ(days[0]->color, QColor(Qt::black));
    EXPECT_FALSE(days[0]->background.isValid());
    EXPECT_EQ(days[2]->text, QStringLiteral("4"));
    // With no header, the rows start at 5 and 15; the suppressed row 2 takes no room, so row 3
    // moves up to 25.
    EXPECT_DOUBLE_EQ(days[2]->rect.top(), 25);
    // afterPrint ran for the three rows that were printed, and never for the suppressed one.
    EXPECT_EQ(afterCalls, 3);

    const auto holidays = textsOf(page, QStringLiteral("QRFestivo"));
    ASSERT_EQ(holidays.size(), 1u);
    // The enabled flag is switched on only for row 1, so the one "Festivo" sits at row 1's top, 15
    // mm.
    EXPECT_DOUBLE_EQ(holidays[0]->rect.top(), 15);

    std::vector<const Primitive*> fills;
    for (const Primitive& p : page.items) {
        if (p.kind == Primitive::Kind::Fill)
            fills.push_back(&p);
    }
    // Only the band background becomes a Fill primitive; the yellow element background travels on
    // the text primitive itself, as checked above.
    ASSERT_EQ(fills.size(), 1u);
    // The fill covers the whole band, shifted by the 10 mm left margin.
    EXPECT_EQ(fills[0]->rect, QRectF(10, 15, 190, 10));
    EXPECT_EQ(fills[0]->background, QColor(200, 200, 200));
    // The frame appears once for each printed row.
    EXPECT_EQ(page.named(QStringLiteral("QRMarco")).size(), 3u);
}

TEST(ReportCallbacks, UnknownElementNamesAreReported)
{
    Band band(10);
    band.addText(QStringLiteral("QRUno"), 0, 0, QString());
    // find reports an unknown name with null, while setText throws a ReportError whose message
    // contains the name.
    EXPECT_EQ(band.find(u"QRDos"), nullptr);
    try {
        band.setText(u"QRDos", QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(u"QRDos"));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// PDF

TEST(ReportPdf, PositionsSizesPagesAndFontsAsPrinted)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("informe.pdf"));
    Trace trace;
    Report report = tracedReport(trace, 20, [](int) { return 2; });
    report.title = QStringLiteral("Registro de prueba");
    // These are added to the band that tracedReport created; QRGrande lands at 110 mm and row 0's
    // top of 25 mm, and QRMedia at 160 mm and 27 mm.
    report.detail->addText(QStringLiteral("QRGrande"), 100, 0, QStringLiteral("MMMM"), {Arial, 24});
    report.detail->addText(QStringLiteral("QRMedia"), 150, 2, QStringLiteral("MMMM"), {Arial, 12});
    // exportPdf returns the number of pages it wrote.
    ASSERT_EQ(exportPdf(report, file), 3);

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Quorvel\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Registro de prueba\\n"))));

    const QString fonts = run(QStringLiteral("pdffonts"), {file});
    // In MultilineOption mode, ^ matches at the start of each line of the font table, so a row
    // whose name contains LiberationSans and which reads "yes" later in the line passes.
    const QRegularExpression embedded(QStringLiteral("^\\S*LiberationSans\\S*\\s.*\\byes\\b"),
                                      QRegularExpression::MultilineOption);
    EXPECT_TRUE(fonts.contains(embedded)) << fonts.toStdString();

    const auto pages = wordsPerPage(file);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const Word* title = findWord(pages[i], QStringLiteral("Registro"));
        ASSERT_NE(title, nullptr) << "page " << i + 1;
        EXPECT_NEAR(title->mm.left(), 10, 0.5);
        EXPECT_NEAR(title->mm.top(), 5, 0.5);
        // "Página N" right-aligned in the box that ends at 200 mm.
        const Word* number = findWord(pages[i], QString::number(i + 1), Edge::Right, 200);
        EXPECT_NE(number, nullptr) << "page " << i + 1;
    }
    // Rows 30 mm apart from 25 mm, each name 2 mm down and 5 mm in.
    std::vector<const Word*> rows;
    for (const Word& w : pages[0]) {
        if (w.text == u"Fila")
            rows.push_back(&w);
    }
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_NEAR(rows[1]->mm.left(), 15, 0.5);
    EXPECT_NEAR(rows[1]->mm.top(), 57, 0.5);
    // Row 8 starts at 5 + 20 + 8 × 30 = 265, so its name is at 267.
    EXPECT_NEAR(rows[8]->mm.top(), 267, 0.5);
    // Page 2: header, the footer carried over from row 8 (25-33), row 9's detail (33-43), its first line.
    const Word* line = findWord(pages[1], QStringLiteral("Línea"));
    const Word* lineNumber = findWord(pages[1], QStringLiteral("9.0"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(lineNumber, nullptr);
    EXPECT_NEAR(line->mm.left(), 30, 0.5);
    EXPECT_NEAR(line->mm.top(), 44, 0.5);
    EXPECT_NEAR(lineNumber->mm.top(), 44, 0.5);

    // Point sizes: Liberation Sans "MMMM" is 4 * 0.833 em wide, whatever the device resolution.
    const Word* big = findWord(pages[0], QStringLiteral("MMMM"), Edge::Left, 110);
    ASSERT_NE(big, nullptr);
    EXPECT_NEAR(big->mm.top(), 25, 0.5);
    // The 0.3 mm tolerance holds the width to the glyph advances at the requested point size.
    EXPECT_NEAR(big->mm.width(), 4 * 0.833 * 24 * MmPerPoint, 0.3);
    const Word* medium = findWord(pages[0], QStringLiteral("MMMM"), Edge::Left, 160);
    ASSERT_NE(medium, nullptr);
    EXPECT_NEAR(medium->mm.top(), 27, 0.5);
    EXPECT_NEAR(medium->mm.width(), 4 * 0.833 * 12 * MmPerPoint, 0.3);
    EXPECT_NEAR(big->mm.height() / medium->mm.height(), 2.0, 0.05);
}

TEST(ReportPdf, RulesFillsAndColoursShowWhereTheyBelong)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("colores.pdf"));
    Report report;
    Band& header = report.pageHeader.emplace(20);
    header.background = QColor(0, 0, 255);
    Band& detail = report.detail.emplace(10);
    // Half-millimetre rules stay dark at 80 dpi.
    detail.addVerticalLine(QStringLiteral("QRColumna"), 50, 0, 10).penWidth = 0.5;
    detail.addHorizontalLine(QStringLiteral("QRRaya"), 100, 190, 5).penWidth = 0.5;
    detail.addText(QStringLiteral("QRRojo"), 20, 1, QStringLiteral("MMMM"), {Arial, 20, true}).color = Qt::red;
    report.fetchRow = [](int row) { return row < 10; };
    exportPdf(report, file);

    const QString prefix = dir.file(QStringLiteral("pagina"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                     QStringLiteral("-singlefile"), file, prefix});
    QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    const qreal pxPerMm = 80 / 25.4;
    const auto at = [&](qreal xMm, qreal yMm) {
        return image.pixelColor(qRound(xMm * pxPerMm), qRound(yMm * pxPerMm));
    };
    // A pixel counts as dark when its lightness is below 160 of 255, which takes in antialiased
    // rule edges.
    const auto dark = [](const QColor& c) { return c.lightness() < 160; };

    // The header band fills 5 to 25 mm in exactly the given blue, while row 0's detail below it
    // has no background.
    EXPECT_EQ(at(100, 15), QColor(0, 0, 255)); // header background
    EXPECT_EQ(at(100, 30), QColor(Qt::white));
    // The column rule at 60 mm runs through all ten rows (25 to 125 mm), and stops there.
    for (qreal y = 26; y < 125; y += 3)
        EXPECT_TRUE(dark(at(60, y))) << "y " << y;
    // The rule is at 50 + 10 = 60 mm and ten 10 mm rows end at 125 mm, so 128 mm and a point 3 mm
    // to the side stay light.
    EXPECT_FALSE(dark(at(60, 128)));
    EXPECT_FALSE(dark(at(63, 50)));
    // The horizontal rule is at 5 mm in row 0 (25 + 5 = 30 mm) from 110 to 200 mm; 3 mm lower is
    // clear.
    EXPECT_TRUE(dark(at(150, 30)));
    EXPECT_FALSE(dark(at(150, 33)));
    // Red ink inside the first row's text (30-54 mm across, 26-33 mm down), none outside it.
    const auto redInside = [&](const QRectF& mm) {
        for (int x = qRound(mm.left() * pxPerMm); x < qRound(mm.right() * pxPerMm); ++x) {
            for (int y = qRound(mm.top() * pxPerMm); y < qRound(mm.bottom() * pxPerMm); ++y) {
                const QColor c = image.pixelColor(x, y);
                // Red means strong red with little green and blue, so black or antialiased grey
                // pixels don't count.
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        }
        return false;
    };
    // The text starts at 20 + 10 mm and 25 + 1 mm; the second box, farther right, must hold no red
    // at all.
    EXPECT_TRUE(redInside(QRectF(30, 26, 24, 7)));
    EXPECT_FALSE(redInside(QRectF(60, 26, 24, 7)));
}

TEST(ReportPdf, APageRangeDrawsOnlyThosePages)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("rango.pdf"));
    Trace trace;
    Report report = tracedReport(trace, 30, [](int) { return 2; });
    {
        QPdfWriter writer(file);
        // The return value counts all four laid-out pages, but only pages 2 and 3 are drawn into
        // the file.
        EXPECT_EQ(paintReport(report, writer, {2, 3}), 4);
    }
    const auto pages = wordsPerPage(file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(findWord(pages[0], QStringLiteral("2"), Edge::Right, 200), nullptr);
    EXPECT_NE(findWord(pages[1], QStringLiteral("3"), Edge::Right, 200), nullptr);
}

TEST(ReportPdf, UnwritablePathsThrowNamingTheFile)
{
    TempDir dir;
    Report report;
    report.detail.emplace(10).addText(QStringLiteral("QRTexto"), 0, 0, QStringLiteral("hola"));
    const QString missing = dir.file(QStringLiteral("no/existe/informe.pdf"));
    try {
        exportPdf(report, missing);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        // The error names the path in the platform's native separators.
        EXPECT_EQ(e.message(),
                  QStringLiteral("No se puede crear el fichero %1").arg(QDir::toNativeSeparators(missing)));
    }
    // Passing a folder path fails the same way.
    EXPECT_THROW(exportPdf(report, dir.path()), ReportError); // a folder, not a file
}

TEST(ReportPdf, AFailedReportLeavesTheOldFileAlone)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("anterior.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    Report report;
    report.detail.emplace(10);
    // fetchRow throws on row 3, so the export fails partway through the data.
    report.fetchRow = [](int row) {
        if (row == 3)
            throw ReportError(QStringLiteral("fallo de datos"));
        return true;
    };
    EXPECT_THROW(exportPdf(report, file), ReportError);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("anterior"));
    // Besides keeping the old contents, the failed export leaves no other file behind in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("anterior.pdf")});
}

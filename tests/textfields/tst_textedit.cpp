/*
 * Checks a multi-line text field whose height follows its number of lines, together with the
 * QTextEdit-based editor it holds. The tests change the outer field and then read the effect from
 * the inner editor, its block formats, the overlay scroll bar, rendered pixels or the
 * accessibility interfaces. Expected heights come from helpers that work out the layout rule again
 * from font spacing, line height and margins, so a change to that rule has to be made in the
 * helpers too. Programmatic changes are mostly compared at once, whereas typing, animation and
 * layout are awaited with the QTRY macros. Tests that need real keyboard focus open the field in
 * an activated window; others use a bare field or send it events directly.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "TextFieldTestSupport.h"

#include "core/MotionPolicy.h"
#include "scrolling/ScrollBar.h"
#include "textfields/TextEdit.h"
#include "textfields/TextEdit_p.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::textfields::InnerTextEdit;
using velora::textfields::TextEdit;
using namespace zuzezuza::test;
namespace detail = velora::textfields::detail;

namespace {

// Searches the field's children by type, so it relies on the field holding one InnerTextEdit. The
// result belongs to the field and must not be used after the field is gone.
InnerTextEdit *innerOf(TextEdit &edit)
{
    return edit.findChild<InnerTextEdit *>();
}

// A fractional spacing is rounded up to whole pixels, so 18.2 counts as 19. Both the gap and the
// expected heights start from this integer.
int spacingOf(const QFont &font)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing()));
}

// The gap is the extra distance that brings the font's own spacing up to the wanted line height.
// With a spacing of 19 and a line height of 32 it is 32 - 19 = 13; with a line height of 1 the
// spacing wins and the gap is 19 - 19 = 0. A spacing below 1 is subtracted as 1.
int gapOf(TextEdit &edit)
{
    const int spacing = spacingOf(innerOf(edit)->font());
    return std::max(edit.lineHeight(), spacing) - std::max(spacing, 1);
}

// The height the field must have for \a lines visible lines.
int expectedHeight(TextEdit &edit, int lines)
{
    // The gap is counted once per line, the last one included, and that last gap already serves as
    // vertical margin. Only the part of the margins beyond it is added as chrome: margins 4 + 4
    // with a gap of 13 add nothing, margins 12 + 10 add 22 - 13 = 9.
    const int gap = gapOf(edit);
    const QMargins m = edit.contentMargins();
    const int chrome = std::max(0, m.top() + m.bottom() - gap);
    return chrome + (detail::renderedLineHeight(innerOf(edit)) + gap) * lines;
}

// The lines are joined without a trailing break, so the text has as many paragraphs as asked for.
// A count of 0 gives an empty string, which a document still shows as one empty line.
QString lines(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("line %1").arg(i + 1);
    return list.join(QLatin1Char('\n'));
}

// Holds a window with one field for tests that depend on real focus. The field is a child of the
// window and is destroyed with it, so pointers into it are valid only as long as this object
// lives.
struct ActiveWindow
{
    QWidget window;
    TextEdit *edit = nullptr;

    // Returns false if the window does not become active or the focus does not arrive in time, so
    // callers wrap it in QVERIFY. The edit pointer is null until this has run.
    bool open()
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new TextEdit(&window);
        layout->addWidget(edit);
        // The stretch takes the spare height of the 400 px window, so the field is left at the
        // height of its lines.
        layout->addStretch(1);
        window.resize(320, 400);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // Focus is set on the field but awaited on the inner editor, because the field passes its
        // focus on through a focus proxy. The window has to be active first, since a widget in an
        // inactive window does not report the focus.
        edit->setFocus();
        return QTest::qWaitFor([this] { return innerOf(*edit)->hasFocus(); });
    }
};

// Counts exact matches only and ignores alpha, as rgb() drops it. Blended edge pixels of
// antialiased text are not counted, so a result above zero needs some pixels in the full colour.
int countPixels(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row and picks up its values with QFETCH by column name.
class TextEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. Theme, font scale and motion mode are
    // reached through shared instances and outlive a single test, so they are put back here; the
    // tests that wait for a running height animation need the Full mode.
    void init()
    {
        resetThemeState();
        MotionPolicy::instance().setMode(MotionPolicy::Full);
    }

    // The rows cover margins smaller than the gap, margins that use it up, a line height that the
    // font's spacing overrides, and negative margins. The exact gap depends on the font in use, so
    // the test derives it and the rows don't state it.
    void metricsAndViewportMargins_data()
    {
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("defaults") << 32 << QMargins(8, 4, 8, 4);
        QTest::newRow("wide margins leave no remainder") << 32 << QMargins(2, 12, 3, 10);
        QTest::newRow("line height below the font's") << 1 << QMargins(8, 4, 8, 4);
        QTest::newRow("tall lines, odd remainder") << 45 << QMargins(0, 0, 0, 0);
        QTest::newRow("negative margins count as zero") << 40 << QMargins(-3, -2, -1, -4);
    }

    void metricsAndViewportMargins()
    {
        QFETCH(int, lineHeight);
        QFETCH(QMargins, margins);
        TextEdit edit;
        edit.setLineHeight(lineHeight);
        edit.setContentMargins(margins);
        InnerTextEdit *inner = innerOf(edit);
        // The expected values are computed from the row's inputs, not read back from the field.
        // The comparison with gapOf() below then also checks that the field kept the line height
        // it was given.
        const int spacing = spacingOf(inner->font());
        const int gap = std::max(lineHeight, spacing) - spacing;
        QCOMPARE(gapOf(edit), gap);
        const int top = std::max(margins.top(), 0);
        const int bottom = std::max(margins.bottom(), 0);
        // The part of the gap that the margins don't cover is split between top and bottom, the
        // odd pixel going to the bottom. For a gap of 13 and margins of 4 and 4, extra is 5: the
        // top gets 4 + 2 = 6 and the bottom 4 + 3 = 7.
        const int extra = std::max(0, gap - top - bottom);
        QCOMPARE(inner->margins(),
            QMargins(std::max(margins.left(), 0), top + extra / 2, std::max(margins.right(), 0),
                bottom + extra - extra / 2));
        QCOMPARE(edit.height(), expectedHeight(edit, 1));
        // The document's root frame carries the gap as a negative bottom margin, which offsets the
        // distance that the last line would otherwise add to the document's height.
        QCOMPARE(inner->document()->rootFrame()->frameFormat().bottomMargin(), qreal(-gap));
        const QTextBlockFormat block = inner->document()->firstBlock().blockFormat();
        // LineDistanceHeight adds pixels between lines and does not set a total line height, so
        // the block format stores the gap and not the line height of the row.
        QCOMPARE(block.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        QCOMPARE(block.lineHeight(), qreal(gap));
    }

    void defaultsWithNineteenPixelSpacing()
    {
        // The worked example: 19-px spacing under the default 32-px lines.
        TextEdit edit;
        InnerTextEdit *inner = innerOf(edit);
        QFont font = inner->font();
        // Tries pixel sizes from 8 to 39 and stops at the first that gives a spacing of 19. The
        // loop also ends when no size fits, which is why the spacing is tested again before the
        // font is used.
        for (int size = 8; size < 40 && spacingOf(font) != 19; ++size)
            font.setPixelSize(size);
        if (spacingOf(font) != 19)
            QSKIP("no embedded font size gives a 19 px line spacing");
        inner->setFont(font);
        // Going through 33 makes the step to 32 a real change of value whatever the field held
        // before, so the metrics are worked out with the font just set.
        edit.setLineHeight(33);
        edit.setLineHeight(32);
        // 32 - 19 = 13. The default margins of 4 and 4 cover 8 of it and the remaining 5 split
        // into 2 and 3, which gives a top of 6 and a bottom of 7. As 8 is less than 13 there is no
        // extra chrome, and one line is the rendered height plus 13.
        QCOMPARE(gapOf(edit), 13);
        QCOMPARE(inner->margins(), QMargins(8, 6, 8, 7));
        QCOMPARE(edit.height(), detail::renderedLineHeight(inner) + 13);
    }

    // An empty text still shows one line. Four lines is the limit without a bar: the fifth leaves
    // the height as it is and brings the bar.
    void heightFollowsLinesAndSnapsOnSetPlainText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("visible");
        QTest::addColumn<bool>("bar");
        QTest::newRow("empty") << 0 << 1 << false;
        QTest::newRow("two") << 2 << 2 << false;
        QTest::newRow("four") << 4 << 4 << false;
        QTest::newRow("five") << 5 << 4 << true;
        QTest::newRow("ten") << 10 << 4 << true;
    }

    void heightFollowsLinesAndSnapsOnSetPlainText()
    {
        QFETCH(int, count);
        QFETCH(int, visible);
        QFETCH(bool, bar);
        ActiveWindow w;
        QVERIFY(w.open());
        w.edit->setPlainText(lines(count));
        // Programmatic text applies the height before returning, without animation.
        QCOMPARE(w.edit->height(), expectedHeight(*w.edit, visible));
        QCOMPARE(detail::heightAnimationFor(w.edit)->state(), QAbstractAnimation::Stopped);
        QCOMPARE(w.edit->verticalScrollBar()->isVisible(), bar);
        // Equal minimum and maximum heights fix the field's height, so the surrounding layout can
        // neither stretch nor squeeze it.
        QCOMPARE(w.edit->minimumHeight(), w.edit->maximumHeight());
    }

    void typingAnimatesAndTheBarFollowsTheFifthLine()
    {
        ActiveWindow w;
        QVERIFY(w.open());
        TextEdit &edit = *w.edit;
        InnerTextEdit *inner = innerOf(edit);
        edit.setPlainText(lines(3));
        // setPlainText() leaves the cursor at the start, so it is moved to the end for Return to
        // add a fourth line.
        inner->moveCursor(QTextCursor::End);
        QTest::keyClick(inner, Qt::Key_Return);
        QTest::keyClicks(inner, QStringLiteral("four"));
        // The height change may start only once events are processed, so the running state is
        // polled for. Waiting for the final height afterwards also lets the animation finish
        // before the next keys are typed.
        QTRY_COMPARE(detail::heightAnimationFor(&edit)->state(), QAbstractAnimation::Running);
        QTRY_COMPARE(edit.height(), expectedHeight(edit, 4));
        QVERIFY(!edit.verticalScrollBar()->isVisible());

        QTest::keyClick(inner, Qt::Key_Return);
        QTest::keyClicks(inner, QStringLiteral("five"));
        // The fifth line goes past the limit, so the bar appears while the height stays at four
        // lines.
        QTRY_VERIFY(edit.verticalScrollBar()->isVisible());
        QCOMPARE(edit.height(), expectedHeight(edit, 4));
        // The cursor is on the last line, and keeping it in view scrolls the inner editor. The
        // visible overlay bar has to show the same value as the editor's own bar.
        QTRY_VERIFY(inner->verticalScrollBar()->value() > 0);
        QCOMPARE(edit.verticalScrollBar()->value(), inner->verticalScrollBar()->value());

        // Back to four lines: the bar goes and the text returns to its top.
        inner->moveCursor(QTextCursor::End);
        // Five presses are needed: four for the letters of "five" and one for the line break
        // before them.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(inner, Qt::Key_Backspace);
        QTRY_VERIFY(!edit.verticalScrollBar()->isVisible());
        QCOMPARE(inner->verticalScrollBar()->value(), 0);
        QCOMPARE(edit.height(), expectedHeight(edit, 4));
    }

    // Eight lines exceed the limit, so the bar is shown at once, but the editor's width is checked
    // only after a resize. The width goes from 300 to 301 because a resize to the same size would
    // send no resize event.
    void overlayBarNarrowsTheEditorAfterTheNextResize()
    {
        TextEdit edit;
        edit.resize(300, 40);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setPlainText(lines(8));
        QVERIFY(!edit.verticalScrollBar()->isHidden());
        edit.resize(301, edit.height());
        // With a bar 7 px thick the editor keeps 301 - 7 = 294 px, and the bar starts at x = 294.
        // It is inset by 2 px at the top and at the bottom, hence the height less 4.
        QCOMPARE(innerOf(edit)->width(), 301 - edit.verticalScrollBar()->thickness());
        QCOMPARE(edit.verticalScrollBar()->thickness(), 7);
        QCOMPARE(edit.verticalScrollBar()->geometry(), QRect(301 - 7, 2, 7, edit.height() - 4));
        // Clearing the text removes the need for the bar. After another change of width the editor
        // has the full 300 px again.
        edit.clear();
        edit.resize(300, edit.height());
        QCOMPARE(innerOf(edit)->width(), 300);
    }

    // A line limit of 0 stands for no limit, and that alone makes a Preferred field fill its pane.
    // With a limit of four lines it is the expanding policies that make it fill.
    void fillsAPaneThatItExpandsIn_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("fills");
        QTest::newRow("expanding") << int(QSizePolicy::Expanding) << 4 << true;
        QTest::newRow("minimum expanding") << int(QSizePolicy::MinimumExpanding) << 4 << true;
        QTest::newRow("no line limit") << int(QSizePolicy::Preferred) << 0 << true;
        QTest::newRow("preferred, four lines") << int(QSizePolicy::Preferred) << 4 << false;
    }

    // A reading pane: a 700 px column with a heading and the field. An expanding field, or one without a
    // line limit, takes the column's room and scrolls its long text inside it; a preferred one with a
    // limit keeps the form field's height of its lines.
    void fillsAPaneThatItExpandsIn()
    {
        QFETCH(int, policy);
        QFETCH(int, maxLines);
        QFETCH(bool, fills);
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        // Zero margins and spacing make the field's share of the column exact: 700 px less the 40
        // px heading is 660.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *heading = new QLabel(QStringLiteral("Inbox"));
        heading->setFixedHeight(40);
        layout->addWidget(heading);
        auto *edit = new TextEdit;
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Policy(policy));
        edit->setMaxVisibleLines(maxLines);
        QCOMPARE(edit->maxVisibleLines(), maxLines);
        layout->addWidget(edit);
        column.resize(400, 700);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));

        const int room = 700 - 40;
        if (!fills) {
            // The empty field is one line high. With 200 lines it stops at four, and the rest is
            // reached through the bar, though the column has far more room.
            QTRY_COMPARE(edit->height(), expectedHeight(*edit, 1));
            edit->setPlainText(lines(200));
            QTRY_COMPARE(edit->height(), expectedHeight(*edit, 4));
            QVERIFY(!edit->verticalScrollBar()->isHidden());
            return;
        }
        // The field is still empty here, so its height comes from the column alone and not from
        // its text.
        QTRY_COMPARE(edit->height(), room);
        // The text fits: no bar.
        edit->setPlainText(lines(3));
        // isHidden() tells whether the bar itself was hidden, whatever the state of its parents.
        // With no bar the editor has the whole 400 px of the column.
        QTRY_VERIFY(edit->verticalScrollBar()->isHidden());
        QCOMPARE(edit->height(), room);
        QCOMPARE(innerOf(*edit)->width(), 400);

        // Long text scrolls inside the room it has, beside the overlay bar.
        edit->setPlainText(lines(200));
        QTRY_VERIFY(!edit->verticalScrollBar()->isHidden());
        QCOMPARE(edit->height(), room);
        // The height stays at 660 and only the width gives way, by the thickness of the bar.
        QCOMPARE(innerOf(*edit)->width(), 400 - edit->verticalScrollBar()->thickness());
        QScrollBar *range = innerOf(*edit)->verticalScrollBar();
        // A maximum above zero shows that the text really overflows the editor. The overlay bar
        // must have the same range, or dragging it to its end would not reach the last line.
        QVERIFY(range->maximum() > 0);
        QCOMPARE(edit->verticalScrollBar()->maximum(), range->maximum());

        // The layout may take the room back down to its fewest lines, never below.
        QCOMPARE(edit->minimumSizeHint().height(), expectedHeight(*edit, edit->minVisibleLines()));
        // This asks for a column that would leave the field 10 px, less than a line. The field's
        // minimum holds it at one line.
        column.resize(400, 40 + 10);
        QTRY_COMPARE(edit->height(), expectedHeight(*edit, 1));
    }

    // The policy and the limit may change while the field is shown, also through QWidget's own
    // setSizePolicy(), which tells the widget nothing: the field follows each at the next layout.
    void followsItsPolicyAndLimitWhileShown()
    {
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *edit = new TextEdit;
        layout->addWidget(edit);
        column.resize(400, 700);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        edit->setPlainText(lines(2));
        // With the default policy and limit the field takes its two lines out of the 700 px, which
        // is the state that the later steps must return to.
        QTRY_COMPARE(edit->height(), expectedHeight(*edit, 2));

        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        QTRY_COMPARE(edit->height(), 700);
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QTRY_COMPARE(edit->height(), expectedHeight(*edit, 2));
        // While it fills, the field may be taller than its lines. Back on Preferred its maximum
        // has to come down to its height again, or the layout could go on stretching it.
        QCOMPARE(edit->maximumHeight(), edit->height());

        // The spy starts after the policy changes, so the counts below cover only the line limits.
        QSignalSpy metrics(edit, &TextEdit::layoutMetricsChanged);
        edit->setMaxVisibleLines(0);
        QCOMPARE(metrics.count(), 1);
        QTRY_COMPARE(edit->height(), 700);
        // No limit stays no limit when the fewest lines change.
        edit->setMinVisibleLines(3);
        // Raising the minimum to 3 lifts a smaller maximum along with it, but 0 is no small
        // maximum and has to stay. The minimum height still follows the three lines while the
        // field fills the column.
        QCOMPARE(edit->maxVisibleLines(), 0);
        QCOMPARE(edit->minimumHeight(), expectedHeight(*edit, 3));
        // Setting the limit it already has must emit nothing, so the count stays at 2: one for the
        // limit of 0 and one for the minimum of 3.
        edit->setMaxVisibleLines(0);
        QCOMPARE(metrics.count(), 2);
        // The text has only two lines, but the minimum of three set above still applies, so the
        // field ends at three lines and not at two or four.
        edit->setMaxVisibleLines(4);
        QTRY_COMPARE(edit->height(), expectedHeight(*edit, 3));
    }

    void lineLimitsAndLineHeight()
    {
        TextEdit edit;
        QSignalSpy metrics(&edit, &TextEdit::layoutMetricsChanged);
        edit.setPlainText(lines(10));
        // These four values are out of range and must be ignored without a signal: line heights
        // have to be positive and a minimum is at least one line. A maximum may be 0, for no
        // limit, but not negative.
        edit.setLineHeight(0);
        edit.setLineHeight(-5);
        edit.setMinVisibleLines(0);
        edit.setMaxVisibleLines(-1);
        QCOMPARE(metrics.count(), 0);
        QCOMPARE(edit.lineHeight(), edit.themeFont(Typography::FontRole::Body).lineHeight);

        // The limit set last wins and takes the other with it. A maximum of 2 lowers the minimum
        // from 3 to 2, and a minimum of 6 then raises the maximum from 2 to 6. The text has ten
        // lines, so the height shows the maximum each time.
        edit.setMinVisibleLines(3);
        edit.setMaxVisibleLines(2);
        QCOMPARE(edit.minVisibleLines(), 2);
        QCOMPARE(edit.maxVisibleLines(), 2);
        QCOMPARE(edit.height(), expectedHeight(edit, 2));
        edit.setMinVisibleLines(6);
        QCOMPARE(edit.maxVisibleLines(), 6);
        QCOMPARE(edit.height(), expectedHeight(edit, 6));
        edit.setMaxVisibleLines(6);
        // Three calls changed something, and a limit dragged along does not add a signal of its
        // own. Setting the maximum to the 6 it already had counts for nothing.
        QCOMPARE(metrics.count(), 3);

        edit.setLineHeight(40);
        QCOMPARE(metrics.count(), 4);
        QCOMPARE(edit.height(), expectedHeight(edit, 6));
        // A new line height is applied at once, like programmatic text, and does not start the
        // height animation.
        QCOMPARE(detail::heightAnimationFor(&edit)->state(), QAbstractAnimation::Stopped);
    }

    // Lines a fixed 32 px apart made body text look double-spaced: the pitch is the role's line box
    // from the type ramp until the application sets one, and a set one survives a role change.
    void lineSpacingFollowsTheTypeRampUntilSet()
    {
        TextEdit edit;
        edit.setPlainText(lines(3));
        QSignalSpy metrics(&edit, &TextEdit::layoutMetricsChanged);
        // How much taller a line more makes the field: the distance from one line to the next.
        const auto pitch = [&edit] {
            edit.setPlainText(lines(2));
            const int two = edit.height();
            edit.setPlainText(lines(3));
            return edit.height() - two;
        };
        const int body = edit.themeFont(Typography::FontRole::Body).lineHeight;
        QCOMPARE(edit.lineHeight(), body);
        // The font's own spacing is the lower bound: a role whose line box is smaller than it
        // would otherwise make lines overlap.
        QCOMPARE(pitch(), std::max(body, spacingOf(innerOf(edit)->font())));
        QCOMPARE(edit.height(), expectedHeight(edit, 3));

        edit.setFontRole(Typography::FontRole::BodyLarge);
        const int large = edit.themeFont(Typography::FontRole::BodyLarge).lineHeight;
        QCOMPARE(edit.lineHeight(), large);
        QCOMPARE(pitch(), std::max(large, spacingOf(innerOf(edit)->font())));
        // The role change altered the line height, which is one signal. The text replaced inside
        // pitch() adds none.
        QCOMPARE(metrics.count(), 1);

        edit.setLineHeight(32);
        QCOMPARE(pitch(), 32);
        // From here the line height is the application's. Changing the role back changes the font
        // but not the pitch, so the count stays at 2: the first role change and setLineHeight().
        edit.setFontRole(Typography::FontRole::Body);
        QCOMPARE(edit.lineHeight(), 32);
        QCOMPARE(pitch(), 32);
        QCOMPARE(edit.height(), expectedHeight(edit, 3));
        QCOMPARE(metrics.count(), 2);
    }

    void preeditLeavesTheHeightAndHidesThePlaceholder()
    {
        ActiveWindow w;
        QVERIFY(w.open());
        TextEdit &edit = *w.edit;
        // Pixels are compared by exact value, so the field has to be drawn in the token colours
        // that token() returns.
        useTokenColours(edit);
        edit.setPlaceholderText(QStringLiteral("Write a note"));
        InnerTextEdit *inner = innerOf(edit);
        const int one = edit.height();
        const QColor placeholder = token("textSecondary");
        // Shows that the placeholder's colour can be found at all; without it the zero counts
        // further down would prove nothing.
        QVERIFY(countPixels(renderWidget(edit), placeholder) > 0);

        // The 300 characters don't fit on one line of a 320 px window. Were the composed text
        // counted like entered text, the field would grow.
        QInputMethodEvent preedit(QString(300, QLatin1Char('x')), {});
        QApplication::sendEvent(inner, &preedit);
        QVERIFY(inner->composing);
        QCOMPARE(countPixels(renderWidget(edit), placeholder), 0);
        // Processing events twice also runs work that was posted during the first round, so a
        // delayed height change would show before the comparison.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(edit.height(), one);

        // The commit puts the same characters into the document, so now the height does have to
        // grow. The placeholder stays away because the text is no longer empty.
        QInputMethodEvent commit;
        commit.setCommitString(QString(300, QLatin1Char('x')));
        QApplication::sendEvent(inner, &commit);
        QVERIFY(!inner->composing);
        QTRY_VERIFY(edit.height() > one);
        QCOMPARE(countPixels(renderWidget(edit), placeholder), 0);
    }

    void placeholderReadsUnlikeEnteredText_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(VeloraElement::Theme::Light);
        QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
        QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
    }

    // A hint in the ink of entered text would pass for a note the user wrote.
    void placeholderReadsUnlikeEnteredText()
    {
        QFETCH(int, theme);
        // The theme is set before the field is created, so the field takes its palette from that
        // theme from the start.
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        TextEdit edit;
        const QColor page = edit.themeColorsRef().bgLayerAlt;
        const QPalette palette = innerOf(edit)->palette();
        const double text = contrastRatio(palette.color(QPalette::Active, QPalette::Text), page, page);
        const double hint = contrastRatio(palette.color(QPalette::Active, QPalette::PlaceholderText), page, page);
        // The entered text must have more than 1.2 times the contrast of the hint against the same
        // page colour. For a hint at 5:1 the text has to be above 6:1.
        QVERIFY2(text > hint * 1.2, qPrintable(QStringLiteral("text %1, placeholder %2").arg(text).arg(hint)));
    }

    void themeSwitchKeepsTheScrollPosition()
    {
        TextEdit edit;
        edit.resize(200, 40);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // The first line is a run of 80 letters that is too wide for 200 px and wraps. A larger
        // font therefore changes the number of lines, and with it the range of the bar.
        edit.setPlainText(QString(80, QLatin1Char('w')) + QLatin1Char(' ') + lines(12));
        QScrollBar *bar = innerOf(edit)->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        // The view was at the end before the switch, so it must be at the end right after it, with
        // no events processed in between.
        QCOMPARE(bar->value(), bar->maximum());

        // A larger font wraps into more lines: the old maximum is no longer the end, the view still is.
        const int before = bar->maximum();
        velora::ThemeRegistry::instance().setFontScale(1.5);
        QTRY_VERIFY(bar->maximum() != before);
        QCOMPARE(bar->value(), bar->maximum());
        // The position is checked a second time after pending events, because a layout that runs
        // later could still move the view.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(edit.verticalScrollBar()->value(), bar->value());

        // A view in the middle is held by its value and not by the end of the range. Both themes
        // use the same font scale here, so the same value shows the same text.
        bar->setValue(bar->maximum() / 2);
        const int middle = bar->value();
        VeloraElement::setTheme(VeloraElement::Theme::Light);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), middle);
    }

    // A delta of 120 is one notch of the wheel, positive upwards. Text that fits leaves the event
    // to the parent even without chaining. Text that overflows does so only at its end and with
    // chaining on; without chaining it accepts the event there but does not move.
    void wheelChaining_data()
    {
        QTest::addColumn<bool>("chaining");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits: to the parent") << false << 2 << true << -120 << false << false;
        QTest::newRow("top, up, chaining") << true << 20 << true << 120 << false << false;
        QTest::newRow("top, up, no chaining") << false << 20 << true << 120 << true << false;
        QTest::newRow("top, down") << true << 20 << true << -120 << true << true;
        QTest::newRow("bottom, down, chaining") << true << 20 << false << -120 << false << false;
        QTest::newRow("bottom, down, no chaining") << false << 20 << false << -120 << true << false;
    }

    void wheelChaining()
    {
        QFETCH(bool, chaining);
        QFETCH(int, lineCount);
        QFETCH(bool, atTop);
        QFETCH(int, delta);
        QFETCH(bool, accepted);
        QFETCH(bool, scrolls);
        TextEdit edit;
        edit.resize(200, 40);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setScrollChainingEnabled(chaining);
        edit.setPlainText(lines(lineCount));
        InnerTextEdit *inner = innerOf(edit);
        QScrollBar *bar = inner->verticalScrollBar();
        // The field starts at one end of its range, and the value is noted so that a scroll can be
        // told apart from an event that was accepted without moving.
        bar->setValue(atTop ? bar->minimum() : bar->maximum());
        const int before = bar->value();
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event starts out ignored, so an accepted state afterwards has come from its
        // delivery.
        wheel.setAccepted(false);
        QApplication::sendEvent(inner->viewport(), &wheel);
        QCOMPARE(wheel.isAccepted(), accepted);
        QCOMPARE(bar->value() != before, scrolls);
    }

    void frameBottomLine_data()
    {
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QByteArray>("lastRow");
        QTest::addColumn<QByteArray>("secondLastRow");
        QTest::newRow("rest") << false << false << QByteArray("strokeDivider")
                              << QByteArray("controlDefault");
        QTest::newRow("focused") << true << false << QByteArray("accentDefault")
                                 << QByteArray("accentDefault");
        QTest::newRow("read-only") << false << true << QByteArray("strokeDefault")
                                   << QByteArray("controlAltSecondary");
        QTest::newRow("read-only, focused") << true << true << QByteArray("accentDefault")
                                            << QByteArray("accentDefault");
    }

    void frameBottomLine()
    {
        QFETCH(bool, focus);
        QFETCH(bool, readOnly);
        QFETCH(QByteArray, lastRow);
        QFETCH(QByteArray, secondLastRow);
        TextEdit edit;
        useTokenColours(edit);
        edit.resize(200, 40);
        edit.setReadOnly(readOnly);
        // Sending the focus event directly makes the field react without an active window, so the
        // outcome does not depend on the window system.
        if (focus) {
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QApplication::sendEvent(innerOf(edit), &in);
        }
        const QImage image = renderWidget(edit);
        // The middle column keeps clear of the rounded corners, where the rows are not drawn in
        // their full colour.
        const int x = edit.width() / 2;
        QCOMPARE(image.pixelColor(x, edit.height() - 1).rgb(), token(lastRow).rgb());
        QCOMPARE(image.pixelColor(x, edit.height() - 2).rgb(), token(secondLastRow).rgb());
    }

    void readOnlyFieldShowsItsFocus_data() { addThemeRows(); }

    // Tab stops on a read-only field (its text can be selected and copied): the stop must be seen, at
    // 3:1 against the field without the focus, along the field's width.
    void readOnlyFieldShowsItsFocus()
    {
        QFETCH(int, theme);
        const ThemeScope themeScope(theme);
        TextEdit edit;
        edit.setPlainText(QStringLiteral("Read-only: select and copy"));
        edit.setReadOnly(true);
        edit.resize(200, edit.height());
        // On the theme's page, as a window shows it.
        const auto render = [&edit] {
            QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(edit.themeColorsRef().bgSolid);
            // Only DrawChildren is passed, without DrawWindowBackground, so the page colour filled
            // in above stays visible wherever the field is transparent.
            edit.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        // This image has to be taken before the focus event, as it is what the focused one is
        // measured against.
        const QImage before = render();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(innerOf(edit), &in);
        const QImage focused = render();
        // At least one line of pixels along the field, between its rounded corners.
        const int changed = pixelsChangedAtContrast(before, focused);
        // The corners are left out on both sides, with 2 px of tolerance. With a corner radius of
        // 4, a field 200 px wide would need 200 - 8 - 2 = 190 changed pixels.
        QVERIFY2(changed >= edit.width() - 2 * edit.themeRadius().control - 2,
            qPrintable(QString::number(changed)));
    }

    void formattingIsNotUndoable()
    {
        TextEdit edit;
        // A new field has already given its first block the line format, and that must not appear
        // as a step the user could undo. A new line height and a new role format the block again
        // and must not leave one either.
        QVERIFY(!innerOf(edit)->document()->isUndoAvailable());
        edit.setLineHeight(44);
        edit.setFontRole(Typography::FontRole::Title);
        QVERIFY(!innerOf(edit)->document()->isUndoAvailable());
        QCOMPARE(innerOf(edit)->document()->firstBlock().blockFormat().lineHeight(), qreal(gapOf(edit)));
    }

    // Pasted and dropped lines arrive with a block format of their own, and a new line height
    // reformats every line: the field merges its line format in either way, and one undo must still take
    // back the whole edit and one redo bring it again, as in a plain QTextEdit.
    void undoTakesBackTheEditAndRedoBringsItAgain_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("lineHeightAfter"); // 0: left as it is
        // Paste and drop are run on their own first, as they bring in blocks with a foreign
        // format. Then the four kinds of edit are followed by a line height of 44, which reformats
        // the document between the edit and its undo.
        for (const char *edit : { "paste", "drop" })
            QTest::newRow(edit) << QString::fromLatin1(edit) << 0;
        for (const char *edit : { "paste", "drop", "cut", "input method" })
            QTest::addRow("%s, then a new line height", edit) << QString::fromLatin1(edit) << 44;
    }

    void undoTakesBackTheEditAndRedoBringsItAgain()
    {
        QFETCH(QString, edit);
        QFETCH(int, lineHeightAfter);
        ActiveWindow w;
        QVERIFY(w.open());
        const QString original = QStringLiteral("one\ntwo");
        w.edit->setPlainText(original);
        InnerTextEdit *inner = innerOf(*w.edit);
        QTextDocument *document = inner->document();
        QTextCursor cursor(document);
        // Position 3 is behind "one" and before the line break. A paste or drop there gives
        // "onex\ny\nz\ntwo", so the inserted lines join existing ones at both ends.
        cursor.setPosition(3);
        inner->setTextCursor(cursor);

        const QString lines = QStringLiteral("x\ny\nz");
        if (edit == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(lines);
            QTest::keySequence(inner, QKeySequence::Paste);
        } else if (edit == QLatin1String("drop")) {
            QMimeData data;
            data.setText(lines);
            // cursorRect() is in viewport coordinates, like the events sent to the viewport below,
            // so the drop lands at the text position set above.
            const QPoint at = inner->cursorRect().center();
            // A drop comes at the end of a drag, so enter and move events are sent first. The mime
            // data lives on this scope's stack and outlasts the three events that point to it.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(inner->viewport(), &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(inner->viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(inner->viewport(), &drop);
        } else if (edit == QLatin1String("cut")) {
            // Selects from 3 to 5, the line break and the "t", so the cut joins the two lines into
            // "onewo" and removes a block.
            cursor.setPosition(5, QTextCursor::KeepAnchor);
            inner->setTextCursor(cursor);
            QTest::keySequence(inner, QKeySequence::Cut);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("xyz"));
            QApplication::sendEvent(inner, &commit);
        }
        if (lineHeightAfter > 0)
            w.edit->setLineHeight(lineHeightAfter);
        const QString edited = w.edit->toPlainText();
        // Guards the rest of the test: had the edit changed nothing, the comparison after the undo
        // would hold without proving anything.
        QVERIFY2(edited != original, qPrintable(edited));

        QTest::keySequence(inner, QKeySequence::Undo);
        // One undo must bring back the whole original and leave nothing further to undo. A format
        // change recorded as its own step would fail here, either by keeping the edited text or by
        // leaving another step.
        QCOMPARE(w.edit->toPlainText(), original);
        QVERIFY(!document->isUndoAvailable());
        QVERIFY(document->isRedoAvailable());

        QTest::keySequence(inner, QKeySequence::Redo);
        QCOMPARE(w.edit->toPlainText(), edited);
        QVERIFY(!document->isRedoAvailable());
        // Redo brings blocks back, and each of them needs the gap that is in force now. In the
        // rows with a line height of 44 that is not the gap the blocks had when they were
        // inserted.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
            QCOMPARE(block.blockFormat().lineHeight(), qreal(gapOf(*w.edit)));
        }
        // A second undo shows that the formatting done around the redo did not break the history.
        inner->undo();
        QCOMPARE(w.edit->toPlainText(), original);
    }

    void everyReturnStartsAParagraph_data()
    {
        // Typed as the user types: "\r" is Return, "\n" the keypad's Enter, "\b" Backspace, "<" the Left key.
        QTest::addColumn<QString>("typed");
        QTest::newRow("blank line between paragraphs") << QStringLiteral("a\r\rb");
        QTest::newRow("two blank lines") << QStringLiteral("a\r\r\rb");
        QTest::newRow("blank lines first") << QStringLiteral("\r\ra");
        QTest::newRow("enter key") << QStringLiteral("a\n\nb");
        // Left puts the cursor between "a" and "b", so the two Returns give "a", a blank line and
        // "b". In the next row the Backspace takes back the second Return, which leaves "a" and
        // "b" on adjacent lines.
        QTest::newRow("blank line opened inside a paragraph") << QStringLiteral("ab<\r\r");
        QTest::newRow("blank line removed again") << QStringLiteral("a\r\r\bb");
    }

    // A note typed in paragraphs keeps its breaks: each Return gives what it gives in a plain QTextEdit,
    // and the new lines are laid out like the others.
    void everyReturnStartsAParagraph()
    {
        QFETCH(QString, typed);
        ActiveWindow w;
        QVERIFY(w.open());
        // A plain QTextEdit gets the same keys and supplies the expected text and undo steps, so
        // neither is written out in this test.
        QTextEdit plain;
        const auto type = [&typed](QWidget *target) {
            for (const QChar c : typed) {
                if (c == QLatin1Char('\r'))
                    QTest::keyClick(target, Qt::Key_Return);
                else if (c == QLatin1Char('\n'))
                    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
                else if (c == QLatin1Char('\b'))
                    QTest::keyClick(target, Qt::Key_Backspace);
                else if (c == QLatin1Char('<'))
                    QTest::keyClick(target, Qt::Key_Left);
                else
                    QTest::keyClicks(target, QString(c));
            }
        };
        type(innerOf(*w.edit));
        type(&plain);
        QCOMPARE(w.edit->toPlainText(), plain.toPlainText());

        QTextDocument *document = innerOf(*w.edit)->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
            QCOMPARE(block.blockFormat().lineHeight(), qreal(gapOf(*w.edit)));
        }
        // One undo per typed step, as in the plain editor.
        // Undo takes the typing back step by step as in the plain editor, which also records a format
        // change at a blank line that changes no text.
        const auto undoTrail = [](QTextEdit *edit) {
            QStringList trail;
            while (edit->document()->isUndoAvailable()) {
                edit->undo();
                if (trail.isEmpty() || trail.last() != edit->toPlainText())
                    trail.append(edit->toPlainText());
            }
            return trail;
        };
        QCOMPARE(undoTrail(innerOf(*w.edit)), undoTrail(&plain));
    }

    // An application may keep the editor without history; laying out its lines must not give it one.
    void formattingLeavesDisabledHistoryOff()
    {
        TextEdit edit;
        QTextDocument *document = innerOf(edit)->document();
        // History is turned off before the line height and the text are set, so that both
        // formatting paths run with it disabled. Code that suspends the history while formatting
        // has to restore the earlier state and not simply turn it on.
        document->setUndoRedoEnabled(false);
        edit.setLineHeight(44);
        edit.setPlainText(QStringLiteral("one\ntwo"));
        QVERIFY(!document->isUndoRedoEnabled());
        // The last block came in with setPlainText(), after the line height was set, so this also
        // shows that new lines are formatted without a history.
        QCOMPARE(document->lastBlock().blockFormat().lineHeight(), qreal(gapOf(edit)));
    }

    void settersAndSignals()
    {
        TextEdit edit;
        QSignalSpy margins(&edit, &TextEdit::contentMarginsChanged);
        QSignalSpy role(&edit, &TextEdit::fontRoleChanged);
        QSignalSpy tab(&edit, &TextEdit::tabChangesFocusChanged);
        QSignalSpy chaining(&edit, &TextEdit::scrollChainingEnabledChanged);
        QSignalSpy text(&edit, &TextEdit::textChanged);
        // These calls set what a new field already has, and clear() meets an empty document. The
        // sum of the counts must stay 0, as a signal without a change would make listeners work
        // for nothing.
        edit.setContentMargins(QMargins(8, 4, 8, 4));
        edit.setFontRole(Typography::FontRole::Body);
        edit.setTabChangesFocus(false);
        edit.setScrollChainingEnabled(false);
        edit.clear();
        QCOMPARE(margins.count() + role.count() + tab.count() + chaining.count() + text.count(), 0);
        edit.setTabChangesFocus(true);
        QVERIFY(innerOf(edit)->tabChangesFocus());
        // The second call sets the text that is already there, so textChanged() is emitted once
        // for the two.
        edit.setPlainText(QStringLiteral("x"));
        edit.setPlainText(QStringLiteral("x"));
        QCOMPARE(text.count(), 1);
        QCOMPARE(edit.toPlainText(), QStringLiteral("x"));
        QCOMPARE(edit.focusProxy(), innerOf(edit));
    }

    void deletingTheFieldWhileAnimating()
    {
        ActiveWindow w;
        QVERIFY(w.open());
        // The QPointer turns null when the field is destroyed, whereas w.edit keeps its old
        // address and must not be used after the delete.
        QPointer<TextEdit> edit = w.edit;
        // The five keys type three lines, so the field has to grow from one line to three and its
        // animation starts.
        for (const char key : { 'a', '\r', 'b', '\r', 'c' }) {
            if (key == '\r')
                QTest::keyClick(innerOf(*edit), Qt::Key_Return);
            else
                QTest::keyClick(innerOf(*edit), key);
        }
        QTRY_COMPARE(detail::heightAnimationFor(edit)->state(), QAbstractAnimation::Running);
        // Deletes the field while its height animation is running. The events processed next give
        // remaining timers or posted events the chance to run, and none of them may reach the
        // destroyed field.
        delete edit.data();
        QCoreApplication::processEvents();
        QVERIFY(!edit);
    }

    void focusedEditorCarriesTheFieldsTexts()
    {
        QWidget window;
        // The ampersand marks the mnemonic and is not part of the text read out, so the name
        // expected below is "Notes:". The buddy is the outer field, yet both the label and its
        // text must turn up on the inner editor.
        auto *caption = new QLabel(QStringLiteral("&Notes:"), &window);
        auto *edit = new TextEdit(&window);
        caption->setBuddy(edit);
        edit->setPlaceholderText(QStringLiteral("Anything to add"));
        InnerTextEdit *inner = innerOf(*edit);
        // Qt keeps the interface and owns it, so it is not deleted here. The same pointer is used
        // to the end of the test, which means that later changes to the field have to show through
        // it.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(inner);
        QVERIFY(iface);
        // The inner editor takes the focus, so it is the object a screen reader hears.
        QCOMPARE(edit->focusProxy(), inner);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().multiLine);
        QVERIFY(iface->state().editable);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Notes:"));
        // With no description set, the placeholder stands in for it, just as the caption's text
        // stands in for the name.
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Anything to add"));
        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), caption);

        // Texts set on the outer field take precedence over the caption and the placeholder and
        // are read from the inner editor.
        edit->setAccessibleName(QStringLiteral("Notes"));
        edit->setAccessibleDescription(QStringLiteral("Kept with the report"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Notes"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Kept with the report"));
        // A name given to the inner editor itself still wins.
        inner->setAccessibleName(QStringLiteral("Inner"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Inner"));

        edit->setReadOnly(true);
        // Read-only and editable are separate flags, and both have to turn when the mode changes.
        QVERIFY(iface->state().readOnly);
        QVERIFY(!iface->state().editable);
    }

    void frameLeavesNameAndFocusToTheEditor()
    {
        ActiveWindow w;
        // The caption is a child of the window but not part of its layout, and it is created first
        // so that it is there when open() shows the window.
        auto *caption = new QLabel(QStringLiteral("Notes:"), &w.window);
        QVERIFY(w.open());
        TextEdit *edit = w.edit;
        caption->setBuddy(edit);
        edit->setAccessibleName(QStringLiteral("Notes"));
        edit->setAccessibleDescription(QStringLiteral("Kept with the report"));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(edit);
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(innerOf(*edit));
        // Qt counts the frame as having the focus while its proxy, the editor, has it.
        QVERIFY(edit->hasFocus());
        QVERIFY(editor->state().focused);
        // The frame must not report the focus although hasFocus() is true for it, or two objects
        // would claim it at the same time.
        QVERIFY(!frame->state().focused);
        QVERIFY(!frame->state().focusable);
        QCOMPARE(frame->role(), QAccessible::Grouping);
        // Heard once, on the editor: the frame repeats neither the texts nor the label.
        QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Notes"));
        QCOMPARE(frame->text(QAccessible::Name), QString());
        QCOMPARE(frame->text(QAccessible::Description), QString());
        QVERIFY(frame->relations(QAccessible::Label).isEmpty());
        QCOMPARE(editor->relations(QAccessible::Label).size(), 1);
        // The action interface itself has to exist, as it is used here without a check, but it
        // must offer nothing to do: the editor inside is what the user works with.
        QVERIFY(frame->actionInterface()->actionNames().isEmpty());
        // The editor sits in the frame and has no children: its viewport, which Qt also reports as
        // focused, is the text itself.
        QVERIFY(frame->indexOfChild(editor) >= 0);
        // The link has to hold from both sides: the frame lists the editor as a child, and the
        // editor names the frame as its parent.
        QCOMPARE(editor->parent(), frame);
        QCOMPARE(editor->childCount(), 0);
        QVERIFY(!editor->childAt(editor->rect().center().x(), editor->rect().center().y()));
    }

    void accessibleTextFollowsTheDocument()
    {
        TextEdit edit;
        edit.setPlainText(QStringLiteral("one two\nthree"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(innerOf(edit));
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        // "one two" has 7 characters, the line break counts as 1 and "three" has 5, which makes
        // 13.
        QCOMPARE(text->characterCount(), 13);
        // An end of -1 means up to the end of the text. The line break must be returned as "\n"
        // and not as the paragraph separator that a document uses internally.
        QCOMPARE(text->text(0, -1), QStringLiteral("one two\nthree"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("one two\nthree"));
        int start = -1;
        int end = -1;
        // Offset 5 is the "w" of "two", which spans 4 to 7. Offset 9 is inside the second line,
        // whose start is 8, just behind the line break at 7.
        QCOMPARE(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end), QStringLiteral("two"));
        QCOMPARE(text->textAtOffset(9, QAccessible::LineBoundary, &start, &end), QStringLiteral("three"));
        QCOMPARE(start, 8);

        text->setSelection(0, 4, 7);
        QCOMPARE(innerOf(edit)->textCursor().selectedText(), QStringLiteral("two"));
        QCOMPARE(text->selectionCount(), 1);
        // A position beyond the end is brought back to the last valid one, 13, behind the final
        // character.
        text->setCursorPosition(100);
        QCOMPARE(text->cursorPosition(), 13);

        QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
        QVERIFY(editable);
        // The range runs from 4 up to but not including 7, so exactly "two" is replaced. A
        // negative offset for the insertion is raised to 0, which puts ">" at the very start.
        editable->replaceText(4, 7, QStringLiteral("2"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("one 2\nthree"));
        editable->insertText(-5, QStringLiteral(">"));
        QCOMPARE(edit.toPlainText(), QStringLiteral(">one 2\nthree"));
        edit.setReadOnly(true);
        // The editing interface can still be called on a read-only field, but its calls must leave
        // the text as it was.
        editable->deleteText(0, 4);
        QCOMPARE(edit.toPlainText(), QStringLiteral(">one 2\nthree"));
    }
};

// The class has Q_OBJECT and is defined in a source file, so its moc output is included after it.
// Without that include the meta-object that Qt Test uses to find the slots would be missing when
// linking.
ZUZEZUZA_TEST(TextEditTest);
#include "tst_textedit.moc"

/*
 * Tests a breadcrumb trail: how items share or lose room, what activates them, and what keyboard,
 * focus and accessibility clients see. Most tests build a Fixture, which makes texts of exact
 * pixel widths so that cell rectangles can be written down as numbers. They then ask the control
 * for its cell geometry and send mouse or key events to the centres of those cells. Signal spies,
 * logs and rendered cell images record the outcome. Tests that change the shared theme scale or
 * delete the control inside a slot take care of the clean-up themselves.
 */
#include "AccessibilityEventRecorder.h"
#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "navigation/Breadcrumb.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QFontMetrics>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::navigation::Breadcrumb;
using velora::navigation::BreadcrumbItem;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

/*!
    A text whose advance in @p fm is exactly @p advance, built from runs of two characters and
    measured as a whole, so that kerning and rounding are taken into account.
*/
QString textOfAdvance(const QFontMetrics &fm, int advance)
{
    // Narrow and wide characters are mixed so that pairs of runs reach many different sums of
    // advances.
    static const QString glyphs = QStringLiteral("0ilnoaemw.");
    for (const QChar a : glyphs) {
        for (const QChar b : glyphs) {
            // The first run has at least one character and the second may be empty, so a text of
            // one repeated character is found too. Each run stops at 39 characters, which bounds
            // the search.
            for (int n = 1; n < 40; ++n) {
                const QString head(n, a);
                if (fm.horizontalAdvance(head) > advance)
                    break;
                for (int m = 0; m < 40; ++m) {
                    const QString text = head + QString(m, b);
                    const int width = fm.horizontalAdvance(text);
                    if (width == advance)
                        return text;
                    // Adding more of the same character only widens the text, so the search goes
                    // on with a longer first run.
                    if (width > advance)
                        break;
                }
            }
        }
    }
    // An empty result means that no pair of runs hits the width. Fixture turns it into a test
    // failure.
    return QString();
}

// A breadcrumb of items whose natural widths (text plus 2 × 4 px padding) are the given ones.
struct Fixture
{
    // Tests that only read geometry or render pass false for shown and need no window. Tests that
    // send keys or move the focus need the active window that the other path waits for.
    Fixture(const QList<int> &widths, int width, Breadcrumb::OverflowMode mode, bool shown = true)
    {
        crumb.setOverflowMode(mode);
        const QFontMetrics fm(crumb.font());
        for (const int natural : widths) {
            // The padding is taken off first: a natural width of 60 asks for a text 52 px wide.
            const QString text = textOfAdvance(fm, natural - 8);
            QVERIFY2(!text.isEmpty(), "no text of the wanted width in this font");
            crumb.appendItem(text);
        }
        // The width is set after the items, so the row is fitted once more with the whole trail in
        // place.
        crumb.resize(width, 20);
        if (shown) {
            crumb.show();
            crumb.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&crumb));
        }
    }

    // Read afresh at each call, so the point follows the row as it is now. For a collapsed item
    // the rectangle is null and its centre is no usable target.
    QPoint centreOf(int item) const { return crumb.itemGeometry(item).center(); }

    Breadcrumb crumb;
};

// Natural widths of 360 px in all. With three separators of 16 px the whole row takes 408 px, the
// number that the fit tests and the size hint test rely on.
const QList<int> kFour { 60, 80, 100, 120 };
const QList<QString> kLongerTrail { "Other", "Place", "Deeper", "Deepest" };
const QList<int> kThree { 60, 80, 100 };
// These add up to 251, so sharing out a row leaves remainders and shows how the cells are rounded.
const QList<int> kUneven { 47, 83, 121 };

// Rendered pixels of one cell.
QImage cellImage(Breadcrumb &crumb, const QRect &cell)
{
    QImage image(crumb.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, whatever the control leaves unpainted
    // could differ between two renderings and upset the comparisons.
    image.fill(Qt::white);
    crumb.render(&image);
    // The copy has its own origin, so cells from different places in the row can be compared with
    // each other.
    return image.copy(cell);
}

} // namespace

// Each slot builds its own breadcrumb. Slots whose names end in _data supply the rows for the slot
// of the same name, which Qt Test runs once per row.
class BreadcrumbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { velora::initializeResources(); }

    // Expected rectangles are in widget coordinates. A null rectangle in itemRects stands for a
    // collapsed item, while separators are listed by their place in the visible row and not by
    // item index.
    void fitAndRow_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("width");
        QTest::addColumn<Breadcrumb::OverflowMode>("mode");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QList<QRect>>("itemRects");
        QTest::addColumn<QList<QRect>>("separatorRects");
        QTest::addColumn<QRect>("overflowRect");
        // Hiding only the first item still needs 16 + 16 + 80 + 16 + 100 + 16 + 120 = 364 px.
        // Hiding the second as well brings the row down to 268, which fits in 300.
        QTest::newRow("beginning, 300")
            << kFour << 300 << Breadcrumb::Beginning << QList<int> { 0, 1 }
            << QList<QRect> { QRect(), QRect(), QRect(32, 0, 100, 20), QRect(148, 0, 120, 20) }
            << QList<QRect> { QRect(16, 0, 16, 20), QRect(132, 0, 16, 20) } << QRect(0, 0, 16, 20);
        // The first and last items stay and the "more" cell stands between them. Hiding item 1
        // alone would need 344 px; with item 2 gone too the row takes 228.
        QTest::newRow("middle, 300") << kFour << 300 << Breadcrumb::Middle << QList<int> { 1, 2 }
                                     << QList<QRect> { QRect(0, 0, 60, 20), QRect(), QRect(),
                                            QRect(108, 0, 120, 20) }
                                     << QList<QRect> { QRect(60, 0, 16, 20), QRect(92, 0, 16, 20) }
                                     << QRect(76, 0, 16, 20);
        // Exactly the natural width of the row: 408 px is enough, and one less would not be.
        QTest::newRow("beginning, all fit")
            << kFour << 408 << Breadcrumb::Beginning << QList<int> {}
            << QList<QRect> { QRect(0, 0, 60, 20), QRect(76, 0, 80, 20), QRect(172, 0, 100, 20),
                   QRect(288, 0, 120, 20) }
            << QList<QRect> { QRect(60, 0, 16, 20), QRect(156, 0, 16, 20), QRect(272, 0, 16, 20) } << QRect();
        // Every item shrinks in proportion to its natural width, truncated, while that leaves each
        // its first three characters and an ellipsis.
        QTest::newRow("none shrinks, 250")
            << kUneven << 250 << Breadcrumb::None << QList<int> {}
            << QList<QRect> { QRect(0, 0, 40, 20), QRect(56, 0, 72, 20), QRect(144, 0, 105, 20) }
            << QList<QRect> { QRect(40, 0, 16, 20), QRect(128, 0, 16, 20) } << QRect();
        // The first would get 31; it keeps the 37 its first characters need, and the others share the
        // rest in proportion (53 and 77 of 131).
        QTest::newRow("none shrinks, first at its least, 200")
            << kUneven << 200 << Breadcrumb::None << QList<int> {}
            << QList<QRect> { QRect(0, 0, 37, 20), QRect(53, 0, 53, 20), QRect(122, 0, 77, 20) }
            << QList<QRect> { QRect(37, 0, 16, 20), QRect(106, 0, 16, 20) } << QRect();
        // Too narrow for every item at its least: the earliest go into the "more" cell, as with
        // Beginning, instead of standing as blanks between their chevrons.
        QTest::newRow("none collapses what cannot show, 150")
            << kThree << 150 << Breadcrumb::None << QList<int> { 0 }
            << QList<QRect> { QRect(), QRect(32, 0, 45, 20), QRect(93, 0, 56, 20) }
            << QList<QRect> { QRect(16, 0, 16, 20), QRect(77, 0, 16, 20) } << QRect(0, 0, 16, 20);
        // The "more" cell and its separator take 32 px, and the current item gets the remaining 88
        // of its natural 121.
        QTest::newRow("none collapses what cannot show, 120")
            << kUneven << 120 << Breadcrumb::None << QList<int> { 0, 1 }
            << QList<QRect> { QRect(), QRect(), QRect(32, 0, 88, 20) }
            << QList<QRect> { QRect(16, 0, 16, 20) } << QRect(0, 0, 16, 20);
        // The current item always shows, even where it gets no width.
        QTest::newRow("none, 20") << kThree << 20 << Breadcrumb::None << QList<int> { 0, 1 }
                                  << QList<QRect> { QRect(), QRect(), QRect(20, 0, 0, 20) }
                                  << QList<QRect> { QRect(16, 0, 4, 20) } << QRect(0, 0, 16, 20);
        // Middle can only collapse what lies between the first and the last item, and here there
        // is nothing. The 84 px left beside the separator are shared as 42 and 42.
        QTest::newRow("middle, two items never collapse")
            << QList<int> { 200, 200 } << 100 << Breadcrumb::Middle << QList<int> {}
            << QList<QRect> { QRect(0, 0, 42, 20), QRect(58, 0, 42, 20) }
            << QList<QRect> { QRect(42, 0, 16, 20) } << QRect();
        // The only item is also the current one, so it is cut to the width of the control instead
        // of collapsing.
        QTest::newRow("single item whatever the room")
            << QList<int> { 200 } << 50 << Breadcrumb::Beginning << QList<int> {}
            << QList<QRect> { QRect(0, 0, 50, 20) } << QList<QRect> {} << QRect();
    }

    void fitAndRow()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, width);
        QFETCH(Breadcrumb::OverflowMode, mode);
        QFETCH(QList<int>, hidden);
        QFETCH(QList<QRect>, itemRects);
        QFETCH(QList<QRect>, separatorRects);
        QFETCH(QRect, overflowRect);
        // Not shown: the geometry has to be right from the resize alone, without a paint or a show
        // event.
        Fixture f(widths, width, mode, false);
        QCOMPARE(f.crumb.hiddenItemIndexes(), hidden);
        // Compares the hidden items as well, whose geometry must be a null rectangle.
        for (int i = 0; i < itemRects.size(); ++i)
            QCOMPARE(f.crumb.itemGeometry(i), itemRects.at(i));
        for (int i = 0; i < separatorRects.size(); ++i)
            QCOMPARE(f.crumb.separatorGeometry(i), separatorRects.at(i));
        // One index past the expected separators must give a null rectangle, which proves that the
        // row has no further separator.
        QCOMPARE(f.crumb.separatorGeometry(separatorRects.size()), QRect());
        QCOMPARE(f.crumb.overflowGeometry(), overflowRect);
        // QRect::isNull needs both width and height to be zero. The current item in the "none, 20"
        // row is 0 px wide but 20 px high, so it counts as visible.
        QCOMPARE(f.crumb.visibleItemCount(),
            int(std::count_if(
                itemRects.cbegin(), itemRects.cend(), [](const QRect &rect) { return !rect.isNull(); })));
    }

    void rightToLeftMirrorsTheRow()
    {
        Fixture f(kFour, 300, Breadcrumb::Beginning, false);
        f.crumb.setLayoutDirection(Qt::RightToLeft);
        // Each cell is mirrored as x' = 300 - x - width. The "more" cell moves from 0 to 300 - 0 -
        // 16 = 284, and item 2 from 32 to 300 - 32 - 100 = 168. Which items are hidden does not
        // change.
        QCOMPARE(f.crumb.overflowGeometry(), QRect(284, 0, 16, 20));
        QCOMPARE(f.crumb.itemGeometry(2), QRect(168, 0, 100, 20));
        QCOMPARE(f.crumb.itemGeometry(3), QRect(32, 0, 120, 20));
        QCOMPARE(f.crumb.hiddenItemIndexes(), QList<int>({ 0, 1 }));
    }

    void sizeHintAndFitBeforeTheFirstResize()
    {
        // Zero is the width of a control that no layout has sized yet.
        Fixture f(kFour, 0, Breadcrumb::Beginning, false);
        QCOMPARE(f.crumb.width(), 0);
        QCOMPARE(f.crumb.sizeHint(), QSize(408, 20));
        // A width of zero must not count as a lack of room, or the whole trail would collapse
        // before the control gets its first real size.
        QVERIFY(f.crumb.hiddenItemIndexes().isEmpty());
        QCOMPARE(f.crumb.visibleItemCount(), 4);
        QCOMPARE(f.crumb.minimumSizeHint(), QSize(20, 20));
        f.crumb.setBreadcrumbSize(Breadcrumb::Large);
        QCOMPARE(f.crumb.minimumSizeHint(), QSize(40, 40));
        QCOMPARE(f.crumb.sizeHint().height(), 40);
        // An empty trail still asks for some width, so a layout does not squeeze it to nothing.
        Breadcrumb empty;
        QCOMPARE(empty.sizeHint(), QSize(120, 20));
    }

    void everyCrumbShowsItsFirstCharactersOrCollapses_data()
    {
        QTest::addColumn<Breadcrumb::BreadcrumbSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<Breadcrumb::OverflowMode>("mode");
        QTest::addColumn<double>("fontScale");
        const std::pair<const char *, Breadcrumb::OverflowMode> modes[] = { { "none", Breadcrumb::None },
            { "beginning", Breadcrumb::Beginning }, { "middle", Breadcrumb::Middle } };
        // Two scales, three modes and two sizes make twelve rows, and the row name carries all of
        // them so that a failure can be told apart.
        for (const double scale : { 1.0, 2.0 }) {
            for (const auto &[name, mode] : modes) {
                QTest::addRow("standard, 360, %s, font scale %g", name, scale)
                    << Breadcrumb::Standard << 360 << mode << scale;
                QTest::addRow("large, 560, %s, font scale %g", name, scale)
                    << Breadcrumb::Large << 560 << mode << scale;
            }
        }
    }

    // A trail too long for its row, at twice the text size above all: shrunk in proportion, the short
    // crumbs were elided to nothing and stood blank between their chevrons. Every crumb shows its first
    // three characters and an ellipsis at the least, or all of it, or is one of the collapsed ones.
    void everyCrumbShowsItsFirstCharactersOrCollapses()
    {
        QFETCH(Breadcrumb::BreadcrumbSize, size);
        QFETCH(int, width);
        QFETCH(Breadcrumb::OverflowMode, mode);
        QFETCH(double, fontScale);
        // The registry is shared by the whole process. A failed check returns from the function at
        // once, so a guard resets the scale instead of a last line that might not be reached.
        const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
        velora::ThemeRegistry::instance().setFontScale(fontScale);
        Breadcrumb crumb;
        crumb.setBreadcrumbSize(size);
        crumb.setOverflowMode(mode);
        crumb.setItems(QList<QString> {
            "Home", "Documents", "Projects", "Quarterly reports", "Drafts", "Final version" });
        crumb.resize(width, crumb.sizeHint().height());
        // Taken after the size and the scale are set, so the metrics belong to the font the crumb
        // has now.
        const QFontMetrics fm(crumb.font());
        const int padding = size == Breadcrumb::Large ? 8 : 4;
        const QString ellipsis(QChar(0x2026));
        const QList<int> hidden = crumb.hiddenItemIndexes();
        // The last item is the current location and must never be among the collapsed ones.
        QVERIFY(!hidden.contains(crumb.itemCount() - 1));
        for (int i = 0; i < crumb.itemCount(); ++i) {
            const QString text = crumb.itemAt(i).text;
            const QRect cell = crumb.itemGeometry(i);
            // A cell is null exactly when its item is reported as hidden. An item missing from
            // both, or present in both, fails here.
            QCOMPARE(cell.isNull(), hidden.contains(i));
            if (cell.isNull())
                continue;
            // As the crumb paints it: elided only when it is wider than its text area.
            const int area = cell.width() - 2 * padding;
            const QString shown
                = fm.horizontalAdvance(text) > area ? fm.elidedText(text, Qt::ElideRight, area) : text;
            // "Home" may therefore stand in full or as "Hom" with an ellipsis, but not as "Ho"
            // with an ellipsis or as an ellipsis alone.
            QVERIFY2(shown == text || (shown.startsWith(text.left(3)) && shown.endsWith(ellipsis)),
                qPrintable(QStringLiteral("%1 shows as \"%2\" in %3 px").arg(text, shown).arg(cell.width())));
        }
    }

    // Products and sums of widths used to run in 32 bits: a very long text turned widths negative.
    void veryLongTextKeepsCellsInsideTheControl_data()
    {
        QTest::addColumn<Breadcrumb::OverflowMode>("mode");
        QTest::newRow("none") << Breadcrumb::None;
        QTest::newRow("beginning") << Breadcrumb::Beginning;
        QTest::newRow("middle") << Breadcrumb::Middle;
    }

    void veryLongTextKeepsCellsInsideTheControl()
    {
        QFETCH(Breadcrumb::OverflowMode, mode);
        Breadcrumb crumb;
        crumb.setOverflowMode(mode);
        // Three separators leave at most 3000 - 48 = 2952 px for the items. Scaling a text 1000000
        // px wide by that room gives 2952000000, more than the 2147483647 that a signed 32-bit
        // integer holds.
        crumb.resize(3000, 20);
        crumb.appendItem(QStringLiteral("Home"));
        crumb.appendItem(QString(100000, QLatin1Char('W')));
        crumb.appendItem(QStringLiteral("Leaf"));
        crumb.appendItem(QString(100000, QLatin1Char('M')));
        // Makes sure that the texts really are wide enough in this font to reach the large numbers
        // the test is about.
        QVERIFY(crumb.sizeHint().width() > 1000000);
        int covered = 0;
        for (int i = 0; i < crumb.itemCount(); ++i) {
            const QRect rect = crumb.itemGeometry(i);
            if (rect.isNull())
                continue;
            // QRect::right is left plus width minus one, so a cell that ends flush with the
            // control has 2999 here.
            QVERIFY2(rect.width() >= 0 && rect.left() >= 0 && rect.right() < 3000,
                qPrintable(QStringLiteral("%1: %2 %3").arg(i).arg(rect.left()).arg(rect.width())));
            covered += rect.width();
        }
        QVERIFY(covered > 0);
        // Cells that are each inside the control could still overlap. The sum of their widths
        // would then be able to exceed the control's own width.
        QVERIFY(covered <= 3000);
        // The current location always keeps a share of the room.
        QVERIFY(crumb.itemGeometry(3).width() > 0);
    }

    void badInputIsIgnored()
    {
        Breadcrumb crumb;
        crumb.appendItem(QStringLiteral("Home"));
        crumb.appendItem(QStringLiteral("Docs"));
        // Created after the two appends, so it counts only what follows.
        QSignalSpy spy(&crumb, &Breadcrumb::itemsChanged);
        crumb.insertItem(-1, BreadcrumbItem(QStringLiteral("x")));
        // With two items, 0 to 2 are valid places to insert and 3 is one too far. For removal the
        // valid range ends at 1, which is why 2 is refused below.
        crumb.insertItem(3, BreadcrumbItem(QStringLiteral("x")));
        QVERIFY(!crumb.removeItemAt(2));
        QVERIFY(!crumb.removeItemAt(-1));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(crumb.itemCount(), 2);
        // An index outside the trail gives a default item: no text, enabled and without data.
        // Since enabled is true, that flag cannot be used to tell whether an item exists.
        const BreadcrumbItem missing = crumb.itemAt(5);
        QVERIFY(missing.text.isEmpty());
        QVERIFY(missing.enabled);
        QVERIFY(!missing.data.isValid());
        QCOMPARE(crumb.itemGeometry(5), QRect());
        QCOMPARE(crumb.separatorGeometry(-1), QRect());
        QCOMPARE(crumb.overflowGeometry(), QRect());
        crumb.clearItems();
        // Clearing an empty trail changes nothing and must stay silent, so the two calls give one
        // signal.
        crumb.clearItems();
        QCOMPARE(spy.count(), 1);
    }

    void listChangesRaiseSignalAndStructureEvent()
    {
        Breadcrumb crumb;
        // Exists before the first change, so that the structure event of the first setItems is
        // recorded as well.
        AccessibilityEventRecorder recorder;
        QSignalSpy spy(&crumb, &Breadcrumb::itemsChanged);
        crumb.setItems(QList<QString> { QStringLiteral("A"), QStringLiteral("B") });
        // Setting an equal list is still reported. That makes three signals in all, together with
        // the first setItems and the insertion, and one reorder event for each.
        crumb.setItems(crumb.items());
        crumb.insertItem(1, BreadcrumbItem(QStringLiteral("C"), 7, false, QStringLiteral("Cee")));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(recorder.eventsFor(&crumb, { QAccessible::ObjectReorder }).size(), 3);
        QCOMPARE(crumb.itemAt(1).data.toInt(), 7);
        QVERIFY(!crumb.itemAt(1).enabled);
        // The name joins the items with " > ". The item's own accessible text "Cee" takes the
        // place of its visible text "C".
        QCOMPARE(crumb.accessibleName(), QStringLiteral("A > Cee > B"));
        // A name of the application's own is left alone.
        crumb.setAccessibleName(QStringLiteral("Location"));
        crumb.appendItem(QStringLiteral("D"));
        QCOMPARE(crumb.accessibleName(), QStringLiteral("Location"));
    }

    void activationSequenceAndTruncation()
    {
        // At 600 px the row of 408 fits, so nothing is collapsed and item 1 has a cell to click.
        Fixture f(kFour, 600, Breadcrumb::None);
        f.crumb.setAutoTruncateOnItemClick(true);
        // One log for all three signals, because their order matters: separate spies would show
        // only how often each was raised.
        QStringList log;
        connect(&f.crumb, &Breadcrumb::itemClicked, &f.crumb,
            [&](int i) { log << QStringLiteral("clicked %1").arg(i); });
        connect(&f.crumb, &Breadcrumb::itemActivated, &f.crumb, [&](int i, const BreadcrumbItem &item) {
            log << QStringLiteral("activated %1 %2").arg(i).arg(item.text);
        });
        connect(&f.crumb, &Breadcrumb::itemsChanged, &f.crumb, [&] { log << QStringLiteral("items"); });
        const QString second = f.crumb.itemAt(1).text;
        // Built before the click from the two items that should remain. Truncation keeps
        // everything up to and including the clicked item.
        const QString name = f.crumb.itemAt(0).text + QStringLiteral(" > ") + second;

        QTest::mouseClick(&f.crumb, Qt::LeftButton, {}, f.centreOf(1));
        QCOMPARE(log, QStringList({ "clicked 1", "activated 1 " + second, "items" }));
        QCOMPARE(f.crumb.itemCount(), 2);
        QCOMPARE(f.crumb.accessibleName(), name);
    }

    void activationIsRefused_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("last item") << "last";
        QTest::newRow("disabled item") << "disabled item";
        QTest::newRow("disabled control") << "disabled control";
        QTest::newRow("right button") << "right button";
        QTest::newRow("released elsewhere") << "elsewhere";
    }

    void activationIsRefused()
    {
        QFETCH(QString, case_);
        Fixture f(kFour, 600, Breadcrumb::None);
        QSignalSpy clicked(&f.crumb, &Breadcrumb::itemClicked);
        QSignalSpy activated(&f.crumb, &Breadcrumb::itemActivated);
        int target = 1;
        if (case_ == QLatin1String("last")) {
            target = 3;
        } else if (case_ == QLatin1String("disabled item")) {
            // The flag is changed on a copy, which then replaces the original at the same index.
            BreadcrumbItem item = f.crumb.itemAt(1);
            item.enabled = false;
            f.crumb.removeItemAt(1);
            f.crumb.insertItem(1, item);
        } else if (case_ == QLatin1String("disabled control")) {
            f.crumb.setEnabled(false);
        }
        if (case_ == QLatin1String("right button")) {
            QTest::mouseClick(&f.crumb, Qt::RightButton, {}, f.centreOf(target));
        } else if (case_ == QLatin1String("elsewhere")) {
            QTest::mousePress(&f.crumb, Qt::LeftButton, {}, f.centreOf(1));
            // A click needs press and release on the same cell. Both cells here are enabled and
            // could be activated, so only the change of cell stops it.
            QTest::mouseRelease(&f.crumb, Qt::LeftButton, {}, f.centreOf(2));
        } else {
            // In these cases the mouse click must do nothing, and the same control is then tried
            // from the keyboard.
            QTest::mouseClick(&f.crumb, Qt::LeftButton, {}, f.centreOf(target));
            f.crumb.setFocus();
            // End goes to the last item that can be activated, which is 2, as item 3 is the
            // current location. Right has nowhere further to go, so Return activates item 2.
            QTest::keyClick(&f.crumb, Qt::Key_End);
            QTest::keyClick(&f.crumb, Qt::Key_Right);
            QTest::keyClick(&f.crumb, Qt::Key_Return);
            if (case_ != QLatin1String("disabled control")) {
                // Keyboard activation of the last reachable item still works.
                QCOMPARE(clicked.count(), 1);
                QCOMPARE(clicked.first().at(0).toInt(), 2);
                // The single click counted came from the keyboard, which also shows that the mouse
                // click before it was refused. The zero counts below are for the other cases.
                return;
            }
        }
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(activated.count(), 0);
    }

    void overflowActivationReportsHiddenItems()
    {
        Fixture f(kFour, 300, Breadcrumb::Middle);
        QSignalSpy spy(&f.crumb, &Breadcrumb::overflowActivated);
        QSignalSpy items(&f.crumb, &Breadcrumb::itemsChanged);
        QTest::mouseClick(&f.crumb, Qt::LeftButton, {}, f.crumb.overflowGeometry().center());
        QCOMPARE(spy.count(), 1);
        // The signal carries the indexes of the collapsed items so that a receiver can offer them.
        // Activating the cell does not change the trail itself.
        QCOMPARE(spy.first().at(0).value<QList<int>>(), QList<int>({ 1, 2 }));
        QCOMPARE(items.count(), 0);
    }

    // Press and release compare places in the row as it stands at each moment, not items.
    void rowChangesBetweenPressAndRelease_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("expectedClicked");
        QTest::newRow("insert before") << "insert" << 1;
        QTest::newRow("remove before, cell becomes the last") << "remove" << -1;
        QTest::newRow("clear") << "clear" << -1;
    }

    void rowChangesBetweenPressAndRelease()
    {
        QFETCH(QString, change);
        QFETCH(int, expectedClicked);
        Fixture f({ 60, 60, 60 }, 600, Breadcrumb::None);
        QSignalSpy clicked(&f.crumb, &Breadcrumb::itemClicked);
        // Fixed before the change, so the release lands on the same pixel whatever the row holds
        // by then.
        const QPoint point = f.centreOf(1);
        QTest::mousePress(&f.crumb, Qt::LeftButton, {}, point);
        // Reusing the first item's text gives the new cell the same 60 px width. The point stays
        // in the second place, which now holds another item, and index 1 is reported.
        if (change == QLatin1String("insert"))
            f.crumb.insertItem(0, BreadcrumbItem(f.crumb.itemAt(0).text));
        else if (change == QLatin1String("remove"))
            f.crumb.removeItemAt(0);
        else
            f.crumb.clearItems();
        QTest::mouseRelease(&f.crumb, Qt::LeftButton, {}, point);
        QCOMPARE(clicked.count(), expectedClicked < 0 ? 0 : 1);
        if (expectedClicked >= 0)
            QCOMPARE(clicked.first().at(0).toInt(), expectedClicked);
    }

    // Any of these slots runs while the control is still handling the mouse release. After each
    // signal the control has to cope with being gone or with holding a different trail.
    void slotsMayDeleteOrReplace_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::newRow("clicked deletes") << "clicked delete";
        QTest::newRow("activated deletes") << "activated delete";
        QTest::newRow("activated replaces items") << "activated replace";
        // A trail that a slot set is the application's: the activated index no longer cuts it.
        QTest::newRow("activated replaces with a longer trail") << "activated replace longer";
        QTest::newRow("clicked replaces with a longer trail") << "clicked replace longer";
        QTest::newRow("overflow deletes") << "overflow delete";
    }

    void slotsMayDeleteOrReplace()
    {
        QFETCH(QString, slot);
        auto *crumb = new Breadcrumb;
        // QPointer turns null when the object is destroyed, so it can be tested after the
        // deletion, when crumb itself may no longer be used.
        QPointer<Breadcrumb> guard(crumb);
        crumb->setOverflowMode(Breadcrumb::Beginning);
        crumb->setAutoTruncateOnItemClick(true);
        crumb->setItems(QList<QString> { "Home", "Music", "Albums", "Live", "Tracks" });
        // One pixel less than the row needs is enough to collapse items at the start, so the same
        // control has both a "more" cell and ordinary cells to click.
        crumb->resize(crumb->sizeHint().width() - 1, 20);
        crumb->show();
        QVERIFY(QTest::qWaitForWindowExposed(crumb));
        QVERIFY(!crumb->hiddenItemIndexes().isEmpty());
        // Starts counting after the trail is set up. From here on only the change made by the slot
        // should be seen.
        QSignalSpy items(crumb, &Breadcrumb::itemsChanged);
        if (slot == QLatin1String("clicked delete"))
            connect(crumb, &Breadcrumb::itemClicked, crumb, [crumb] { delete crumb; });
        else if (slot == QLatin1String("activated delete"))
            connect(crumb, &Breadcrumb::itemActivated, crumb, [crumb] { delete crumb; });
        else if (slot == QLatin1String("overflow delete"))
            connect(crumb, &Breadcrumb::overflowActivated, crumb, [crumb] { delete crumb; });
        else if (slot == QLatin1String("activated replace"))
            connect(crumb, &Breadcrumb::itemActivated, crumb, [crumb] {
                crumb->setItems(QList<QString> { "Other", "Place" });
            });
        else if (slot == QLatin1String("activated replace longer"))
            connect(crumb, &Breadcrumb::itemActivated, crumb, [crumb] { crumb->setItems(kLongerTrail); });
        else
            connect(crumb, &Breadcrumb::itemClicked, crumb, [crumb] { crumb->setItems(kLongerTrail); });

        // The first item after the collapsed ones. It has a cell and is not the current location,
        // so it can be clicked.
        const int index = crumb->hiddenItemIndexes().last() + 1;
        const QPoint point = slot == QLatin1String("overflow delete") ? crumb->overflowGeometry().center()
                                                                      : crumb->itemGeometry(index).center();
        QTest::mouseClick(crumb, Qt::LeftButton, {}, point);
        if (slot.endsWith(QLatin1String("delete"))) {
            QVERIFY(!guard);
            // The slot has already deleted the control, so nothing below may touch it, including
            // the delete at the end.
            return;
        }
        // The truncation finds index 1 of the new two items to be the last one and leaves them.
        QList<QString> texts;
        for (const BreadcrumbItem &item : crumb->items())
            texts << item.text;
        const QList<QString> expected
            = slot.endsWith(QLatin1String("longer")) ? kLongerTrail : QList<QString> { "Other", "Place" };
        QCOMPARE(texts, expected);
        // One change, made by the slot. A second would mean that the automatic truncation had cut
        // the trail that the slot put in place.
        QCOMPARE(items.count(), 1);
        delete crumb;
    }

    // Only the "more" cell and enabled items before the current one take the keyboard focus. Here
    // these are the "more" cell and item 2, so every row ends on one of the two.
    void keyboardFocusOverInteractiveRecords_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("activated"); // item index, -2 for the overflow cell, -1 for nothing
        // Items 0..4 in Beginning mode at a width that hides 0 and 1; item 3 disabled.
        QTest::newRow("first is the overflow cell") << Qt::LeftToRight << QList<int> { Qt::Key_Return } << -2;
        QTest::newRow("right skips disabled")
            << Qt::LeftToRight << QList<int> { Qt::Key_Right, Qt::Key_Space } << 2;
        QTest::newRow("right stops at the end")
            << Qt::LeftToRight << QList<int> { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Enter }
            << 2;
        QTest::newRow("left at the start stays")
            << Qt::LeftToRight << QList<int> { Qt::Key_Left, Qt::Key_Return } << -2;
        QTest::newRow("end then home")
            << Qt::LeftToRight << QList<int> { Qt::Key_End, Qt::Key_Home, Qt::Key_Return } << -2;
        QTest::newRow("end") << Qt::LeftToRight << QList<int> { Qt::Key_End, Qt::Key_Return } << 2;
        QTest::newRow("right to left, left moves on")
            << Qt::RightToLeft << QList<int> { Qt::Key_Left, Qt::Key_Return } << 2;
        QTest::newRow("right to left, right stays")
            << Qt::RightToLeft << QList<int> { Qt::Key_Right, Qt::Key_Return } << -2;
    }

    void keyboardFocusOverInteractiveRecords()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QList<int>, keys);
        QFETCH(int, activated);
        // The width is that of the "more" cell and three items with their separators, 16 + 3 * 76
        // = 244. With only item 0 hidden the row would need 320.
        Fixture f({ 60, 60, 60, 60, 60 }, 16 + 3 * (16 + 60), Breadcrumb::Beginning);
        f.crumb.setLayoutDirection(direction);
        QCOMPARE(f.crumb.hiddenItemIndexes(), QList<int>({ 0, 1 }));
        // Puts a disabled copy before the original, which moves to index 4 and is removed next.
        // The text is the same, so the cells and the collapsed items stay as they were.
        f.crumb.insertItem(3, BreadcrumbItem(f.crumb.itemAt(3).text, QVariant(), false));
        f.crumb.removeItemAt(4);
        QCOMPARE(f.crumb.hiddenItemIndexes(), QList<int>({ 0, 1 }));
        QSignalSpy clicked(&f.crumb, &Breadcrumb::itemClicked);
        QSignalSpy overflow(&f.crumb, &Breadcrumb::overflowActivated);
        // Nothing is moved before the first key, so the rows also check that the focus starts on
        // the "more" cell.
        f.crumb.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.crumb.hasFocus());
        for (const int key : keys) {
            // Sent directly so that the accepted flag can be read afterwards.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                key == Qt::Key_Space ? QStringLiteral(" ") : QString());
            QCoreApplication::sendEvent(&f.crumb, &press);
            // A key that cannot move any further, such as Left at the start, is still consumed by
            // the control.
            QVERIFY(press.isAccepted());
        }
        // Exactly one of the two signals is expected, and the other must stay at zero.
        QCOMPARE(overflow.count(), activated == -2 ? 1 : 0);
        QCOMPARE(clicked.count(), activated >= 0 ? 1 : 0);
        if (activated >= 0)
            QCOMPARE(clicked.first().at(0).toInt(), activated);
    }

    void tabStopsOnlyWhereThereIsSomethingToActOn_data()
    {
        // Items prefixed with "-" are disabled.
        QTest::addColumn<QStringList>("trail");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stop");
        QTest::newRow("the home item alone") << QStringList { "Home" } << QString() << false;
        QTest::newRow("no items") << QStringList() << QString() << false;
        QTest::newRow("only disabled items before the current one")
            << QStringList { "-Home", "-Music", "Albums" } << QString() << false;
        QTest::newRow("two items") << QStringList { "Home", "Music" } << QString() << true;
        QTest::newRow("the trail grows") << QStringList { "Home" } << "append" << true;
        QTest::newRow("the trail is cut back to its root")
            << QStringList { "Home", "Music" } << "root" << false;
        QTest::newRow("disabled items collapsed into the more cell")
            << QStringList { "-Home", "-Music", "Albums" } << "narrow" << true;
        QTest::newRow("the application's own policy, on a single item")
            << QStringList { "Home" } << "application tab focus" << true;
        QTest::newRow("the application's own policy, as the trail grows")
            << QStringList { "Home", "Music" } << "application no focus" << false;
    }

    // Tab stops at the trail only while it holds something to act on; a single item is the current
    // location and nothing on it takes a key or shows focus.
    void tabStopsOnlyWhereThereIsSomethingToActOn()
    {
        QFETCH(QStringList, trail);
        QFETCH(QString, then);
        QFETCH(bool, stop);
        zuzezuza::test::FocusWindow fixture;
        auto *crumb = new Breadcrumb;
        fixture.put(crumb);
        if (then == QLatin1String("narrow")) {
            crumb->setOverflowMode(Breadcrumb::Beginning);
            // A fixed width keeps the window's layout from giving the trail enough room to show
            // every item.
            crumb->setFixedWidth(90);
        }
        // A leading "-" only marks an item as disabled and is not part of its text.
        QList<BreadcrumbItem> items;
        for (const QString &text : std::as_const(trail))
            items.append(BreadcrumbItem(
                text.startsWith(u'-') ? text.mid(1) : text, QVariant(), !text.startsWith(u'-')));
        crumb->setItems(items);
        // Set after the items, so it is the application's value that stands when the trail changes
        // later, and the control must not overwrite it.
        if (then == QLatin1String("application tab focus"))
            crumb->setFocusPolicy(Qt::TabFocus);
        if (then == QLatin1String("application no focus"))
            crumb->setFocusPolicy(Qt::NoFocus);
        QVERIFY(fixture.show());

        // Both application cases grow the trail while the window is shown, when the control would
        // otherwise choose the policy for itself.
        if (then == QLatin1String("append") || then.startsWith(QLatin1String("application")))
            crumb->appendItem(QStringLiteral("Albums"));
        if (then == QLatin1String("root"))
            crumb->setItems(QList<QString> { QStringLiteral("Home") });
        // Back to a single item: the control alone would drop the tab stop now, but the
        // application's policy has to survive.
        if (then == QLatin1String("application tab focus"))
            crumb->removeItemAt(1);
        if (then == QLatin1String("narrow"))
            QVERIFY(!crumb->hiddenItemIndexes().isEmpty());

        // Starts in the field before the trail, so one Tab reaches either the trail or, when it is
        // passed over, the field after it.
        fixture.before->setFocus(Qt::OtherFocusReason);
        zuzezuza::test::pressKey(zuzezuza::test::kTab);
        QCOMPARE(QApplication::focusWidget(), stop ? static_cast<QWidget *>(crumb) : fixture.after);
        // Backtab passes it by the same way.
        zuzezuza::test::pressKey(zuzezuza::test::kShiftTab);
        // Both outcomes lead back to the same field: from the trail it is the previous stop, and
        // from the field after it the trail is skipped again.
        QCOMPARE(QApplication::focusWidget(), fixture.before);
    }

    void keysOutsideTheRowGoOn()
    {
        Fixture f({ 60 }, 300, Breadcrumb::None);
        AccessibilityEventRecorder recorder;
        f.crumb.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.crumb.hasFocus());
        // A single item is the current location: nothing is interactive.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.crumb, &enter);
        // An unaccepted key goes on to the parent widget, so Return can still reach a dialog's
        // default button.
        QVERIFY(!enter.isAccepted());
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.crumb, &up);
        QVERIFY(!up.isAccepted());
        const QList<QAccessible::Event> focusEvents = recorder.eventsFor(&f.crumb, { QAccessible::Focus });
        // Qt raises one focus event of its own for the widget; the control adds none for an item.
        QVERIFY(focusEvents.size() <= 1);
    }

    // All three items fit, as they need 272 of the 400 px. Item 0 can be activated, while item 2
    // is the current location.
    void hoverChangesOnlyInteractiveItems()
    {
        Fixture f(kThree, 400, Breadcrumb::None);
        const QRect earlier = f.crumb.itemGeometry(0);
        const QRect current = f.crumb.itemGeometry(2);
        const QRect separator = f.crumb.separatorGeometry(0);
        // Images at rest, taken before the pointer is moved, are the reference for each later
        // comparison.
        const QImage restEarlier = cellImage(f.crumb, earlier);
        const QImage restCurrent = cellImage(f.crumb, current);
        const QImage restSeparator = cellImage(f.crumb, separator);

        QTest::mouseMove(&f.crumb, earlier.center());
        // Waits with a time limit, as the hover look need not be complete right after the move.
        QTRY_VERIFY(cellImage(f.crumb, earlier) != restEarlier);
        QTest::mouseMove(&f.crumb, current.center());
        // Once the earlier item is back at rest, the pointer's move has been handled. Only then
        // does an unchanged current item mean that it has no hover look.
        QTRY_COMPARE(cellImage(f.crumb, earlier), restEarlier);
        QCOMPARE(cellImage(f.crumb, current), restCurrent);
        QTest::mouseMove(&f.crumb, separator.center());
        QCOMPARE(cellImage(f.crumb, separator), restSeparator);
    }

    void disablingDimsEveryTextAndGlyph()
    {
        Fixture f(kThree, 400, Breadcrumb::None, false);
        // One item that can be activated, the current item and one chevron, so each kind of text
        // and glyph in the row is covered.
        const QList<QRect> cells { f.crumb.itemGeometry(0), f.crumb.itemGeometry(2),
            f.crumb.separatorGeometry(1) };
        QList<QImage> enabled;
        // All cells are rendered before the control is disabled, as each is compared with its own
        // enabled look.
        for (const QRect &cell : cells)
            enabled.append(cellImage(f.crumb, cell));
        f.crumb.setEnabled(false);
        for (int i = 0; i < cells.size(); ++i)
            QVERIFY2(cellImage(f.crumb, cells.at(i)) != enabled.at(i), qPrintable(QString::number(i)));
    }

    void chevronsPointTowardTheCurrentItem()
    {
        Fixture f(kThree, 400, Breadcrumb::None, false);
        const QImage leftToRight = cellImage(f.crumb, f.crumb.separatorGeometry(0));
        f.crumb.setLayoutDirection(Qt::RightToLeft);
        // The geometry is asked for again because the mirrored row moves the first separator from
        // x = 60 to 400 - 60 - 16 = 324. Both images are of a 16 px cell, so a difference comes
        // from the glyph.
        const QImage rightToLeft = cellImage(f.crumb, f.crumb.separatorGeometry(0));
        QVERIFY(leftToRight != rightToLeft);
    }
};

ZUZEZUZA_TEST(BreadcrumbTest);
#include "tst_breadcrumb.moc"

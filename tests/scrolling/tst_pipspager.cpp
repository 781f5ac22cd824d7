/*
 * Checks a PipsPager from outside: its sizes, the window of visible pips, painting, pointer and
 * key input, the glide between pages and what assistive tools are told. Tests that look at pixels
 * or positions first size the pager to its hint and then draw it into a transparent image, where
 * alpha shows what was painted. Selection and focus events pass through a plain function into
 * static lists, which a test must clear and set up before it installs the handler. Glides are
 * switched off wherever a test needs final positions at once.
 */
#include "AccessibilityEventRecorder.h"
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "scrolling/PipsPager.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <limits>

using velora::scrolling::PipsPager;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Leaving out DrawWindowBackground keeps the window's own fill out of the image, so a pixel with
// alpha above 0 was painted by the pager itself.
QImage render(PipsPager &pager)
{
    QImage image(pager.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    pager.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts pixels with any alpha, however faint. The area is clipped to the image first, so a null
// or outlying rectangle gives 0 rather than an invalid read. The loops include right() and
// bottom(), which in a QRect are the last pixels inside.
int paintedPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect bounded = area.intersected(image.rect());
    for (int y = bounded.top(); y <= bounded.bottom(); ++y)
        for (int x = bounded.left(); x <= bounded.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// The child indexes that selection (or focus) events addressed, -1 for the pager itself.
QList<int> &selectionTargets()
{
    static QList<int> targets;
    return targets;
}

// Chooses which event type the handler keeps. A test that changes it has to put Selection back, as
// the others rely on that value.
QAccessible::Event &recordedType()
{
    static QAccessible::Event type = QAccessible::Selection;
    return type;
}

// A pip has an interface but no QObject, and that is how it is told apart from the pager: an event
// for a pip with a parent is stored as its child index, anything else as -1. Events are not passed
// on to the handler that was installed before.
void recordSelection(QAccessibleEvent *event)
{
    if (event->type() != recordedType())
        return;
    QAccessibleInterface *target = event->accessibleInterface();
    QAccessibleInterface *parent = target ? target->parent() : nullptr;
    selectionTargets().append(parent && !target->object() ? parent->indexOfChild(target) : -1);
}

// Adds up alpha instead of counting pixels, so a pip that grows or becomes more opaque gives a
// larger sum, and one that shrinks or fades a smaller one.
int alphaSum(const QImage &image, const QRect &area)
{
    int sum = 0;
    const QRect bounded = area.intersected(image.rect());
    for (int y = bounded.top(); y <= bounded.bottom(); ++y)
        for (int x = bounded.left(); x <= bounded.right(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

void resizeToHint(PipsPager &pager)
{
    // The hint can be 0 wide, as for a pager without pages and buttons, and an image of that size
    // would be null.
    pager.resize(pager.sizeHint().expandedTo(QSize(1, 1)));
}

} // namespace

class PipsPagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsAndClamps()
    {
        PipsPager pager;
        QCOMPARE(pager.numberOfPages(), 5);
        QCOMPARE(pager.maxVisiblePips(), 5);
        QCOMPARE(pager.selectionAnimationDuration(), 250);
        // Five pips in cells of 12 make 60.
        QCOMPARE(pager.sizeHint(), QSize(60, 12));
        QCOMPARE(pager.accessibleDescription(), QStringLiteral("1 / 5"));

        QSignalSpy pages(&pager, &PipsPager::numberOfPagesChanged);
        pager.setNumberOfPages(-4);
        QCOMPARE(pager.numberOfPages(), 0);
        QCOMPARE(pager.sizeHint(), QSize(0, 12));
        // Both -4 and -1 are clamped to 0, so the second call changes nothing and the signal count
        // stays at 1.
        pager.setNumberOfPages(-1);
        QCOMPARE(pages.count(), 1);
        pager.setPipCellSize(0);
        pager.setNavigationButtonSize(-2);
        pager.setSelectionAnimationDuration(-5);
        QCOMPARE(pager.pipCellSize(), 1);
        QCOMPARE(pager.navigationButtonSize(), 1);
        QCOMPARE(pager.selectionAnimationDuration(), 0);
        QVERIFY(pager.accessibleDescription().isEmpty());
    }

    // With 10 pages and 5 visible pips the window keeps the selected page in the middle slot where
    // it can: first is selected - 2, kept within 0 and 10 - 5 = 5. Page 7 gives 5 and slot 2; page
    // 9 would give 7, is held at 5 and lands in slot 4.
    void window_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("slot");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("2") << 2 << 0 << 2;
        QTest::newRow("3") << 3 << 1 << 2;
        QTest::newRow("7") << 7 << 5 << 2;
        QTest::newRow("9") << 9 << 5 << 4;
    }

    void window()
    {
        QFETCH(int, selected);
        QFETCH(int, first);
        QFETCH(int, slot);
        PipsPager pager;
        pager.setSelectionAnimationEnabled(false);
        pager.setNumberOfPages(10);
        pager.setSelectedPageIndex(selected);
        QCOMPARE(pager.firstVisiblePage(), first);
        QCOMPARE(pager.selectedVisualOffset(), double(slot));
        QCOMPARE(pager.visibleWindowOffset(), double(first));
        resizeToHint(pager);
        QVERIFY(pager.pipHitRect(first - 1).isNull());
        QVERIFY(pager.pipHitRect(first + 5).isNull());
        // The third visible pip starts at 2 * 12 = 24 whichever pages the window shows, since hit
        // rectangles are laid out by slot and not by page.
        QCOMPARE(pager.pipHitRect(first + 2), QRect(24, 0, 12, 12));
    }

    void fewPagesAndEmptyPager()
    {
        PipsPager pager;
        pager.setNumberOfPages(3);
        QCOMPARE(pager.visiblePipCount(), 3);
        pager.setSelectedPageIndex(2);
        QCOMPARE(pager.firstVisiblePage(), 0);

        // An empty pager keeps both offsets at 0 and paints no pip, also with buttons reserved.
        pager.setPreviousButtonVisibility(PipsPager::Visible);
        pager.setNextButtonVisibility(PipsPager::Visible);
        pager.setNumberOfPages(0);
        // Two buttons of 24 are all that is left of the width; the height follows the buttons, as
        // they are taller than a pip.
        QCOMPARE(pager.sizeHint(), QSize(48, 24));
        // With nothing to show, values written to the offsets must not stick.
        pager.setSelectedVisualOffset(3.0);
        pager.setVisibleWindowOffset(2.0);
        QCOMPARE(pager.selectedVisualOffset(), 0.0);
        QCOMPARE(pager.visibleWindowOffset(), 0.0);
        resizeToHint(pager);
        QCOMPARE(paintedPixels(render(pager), pager.rect()), 0);

        // With 4 pages the next button would have somewhere to go and be painted, so it is
        // collapsed first. The previous button remains, giving 24 by 24, and has no earlier page
        // to offer, so the image stays empty.
        pager.setNextButtonVisibility(PipsPager::Collapsed);
        pager.setNumberOfPages(4);
        pager.setMaxVisiblePips(0);
        QCOMPARE(pager.visiblePipCount(), 0);
        QCOMPARE(pager.selectedVisualOffset(), 0.0);
        resizeToHint(pager);
        QCOMPARE(pager.size(), QSize(24, 24));
        QCOMPARE(paintedPixels(render(pager), pager.rect()), 0);

        // The spy is in place before the pages go away, so it covers both the drop to 0 pages and
        // the End key on an empty pager.
        QSignalSpy changed(&pager, &PipsPager::selectedPageIndexChanged);
        pager.setNumberOfPages(0);
        QTest::keyClick(&pager, Qt::Key_End);
        QCOMPARE(changed.count(), 0);
    }

    void buttonsGeometryAndPainting()
    {
        PipsPager pager;
        pager.setPreviousButtonVisibility(PipsPager::Visible);
        pager.setNextButtonVisibility(PipsPager::Visible);
        // 24 + 5 * 12 + 24 = 108. The pips are centred across the taller row, which puts them at y
        // = (24 - 12) / 2 = 6.
        QCOMPARE(pager.sizeHint(), QSize(108, 24));
        resizeToHint(pager);
        QCOMPARE(pager.previousButtonRect(), QRect(0, 0, 24, 24));
        QCOMPARE(pager.nextButtonRect(), QRect(84, 0, 24, 24));
        QCOMPARE(pager.pipHitRect(0), QRect(24, 6, 12, 12));

        // On the first page the previous button is neither painted nor hit.
        const QImage first = render(pager);
        QCOMPARE(paintedPixels(first, pager.previousButtonRect()), 0);
        QVERIFY(paintedPixels(first, pager.nextButtonRect()) > 0);
        QSignalSpy changed(&pager, &PipsPager::selectedPageIndexChanged);
        QTest::mouseClick(&pager, Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(changed.count(), 0);
        // The centre of the next button: 84 + 12 = 96.
        QTest::mouseClick(&pager, Qt::LeftButton, {}, QPoint(96, 12));
        QCOMPARE(pager.selectedPageIndex(), 1);

        pager.setOrientation(Qt::Vertical);
        QCOMPARE(pager.sizeHint(), QSize(24, 108));
        resizeToHint(pager);
        QCOMPARE(pager.nextButtonRect(), QRect(0, 84, 24, 24));
    }

    void pointerOverButtons()
    {
        PipsPager pager;
        pager.setPreviousButtonVisibility(PipsPager::VisibleOnPointerOver);
        pager.setNextButtonVisibility(PipsPager::VisibleOnPointerOver);
        // A page in the middle gives both buttons somewhere to go; on page 0 the previous one
        // would stay unpainted even under the pointer.
        pager.setSelectedPageIndex(2);
        // Room for the buttons is kept while they are not painted, so the pips do not jump when
        // the pointer enters.
        QCOMPARE(pager.sizeHint(), QSize(108, 24));
        resizeToHint(pager);
        QCOMPARE(paintedPixels(render(pager), pager.nextButtonRect()), 0);
        // Sent by hand, so the test needs neither a shown window nor a real pointer.
        QEnterEvent enter(QPointF(50, 12), QPointF(50, 12), QPointF(50, 12));
        QCoreApplication::sendEvent(&pager, &enter);
        QVERIFY(paintedPixels(render(pager), pager.nextButtonRect()) > 0);
        QVERIFY(paintedPixels(render(pager), pager.previousButtonRect()) > 0);
    }

    void hoverAndPressFeedback()
    {
        PipsPager pager;
        pager.setNextButtonVisibility(PipsPager::Visible);
        resizeToHint(pager);
        pager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pager));
        // Page 3 is not the selected one, so its pip starts at the plain resting look and any
        // difference comes from the pointer.
        const QRect pip = pager.pipHitRect(3);
        const int resting = alphaSum(render(pager), pip);
        QTest::mouseMove(&pager, pip.center());
        QVERIFY(alphaSum(render(pager), pip) > resting);
        QTest::mousePress(&pager, Qt::LeftButton, {}, pip.center());
        // A pressed pip is drawn with less than its resting alpha, not merely less than while
        // hovered.
        QVERIFY(alphaSum(render(pager), pip) < resting);
        QTest::mouseRelease(&pager, Qt::LeftButton, {}, pip.center());
        QCOMPARE(pager.selectedPageIndex(), 3);

        // The button gets its fill only under the pointer; its corner stays clear otherwise.
        const QRect corner(pager.nextButtonRect().topLeft() + QPoint(2, 2), QSize(3, 3));
        QCOMPARE(paintedPixels(render(pager), corner), 0);
        QTest::mouseMove(&pager, pager.nextButtonRect().center());
        // The corner square is 3 by 3, so 9 means that the fill covers it completely.
        QCOMPARE(paintedPixels(render(pager), corner), 9);
    }

    void buttonStatesStandOutInHighContrast_data()
    {
        zuzezuza::test::addScaleAndTextRows(
            { QStringLiteral("previous hovered"), QStringLiteral("next pressed") });
    }

    // The page buttons under the pointer took the high-contrast theme's greys, 1.3:1 hovered and 2:1
    // pressed on its black, beside a caret that keeps its ink there: each must show a line across the
    // button at 3:1 against the pager at rest. (The pips grow under the pointer and when selected,
    // white on black.)
    void buttonStatesStandOutInHighContrast()
    {
        QFETCH(QString, state);
        QFETCH(double, scale);
        QFETCH(double, textScale);
        // The scopes come before the pager, so that it is built under the theme and text scale and
        // destroyed before they end.
        const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
        const zuzezuza::test::TextScaleScope text(textScale);
        PipsPager pager;
        pager.setNumberOfPages(5);
        // Page 2 of 5 leaves a page on either side, so both buttons are live in the image at rest.
        pager.setSelectedPageIndex(2);
        pager.setPreviousButtonVisibility(PipsPager::Visible);
        pager.setNextButtonVisibility(PipsPager::Visible);
        resizeToHint(pager);
        // The row's name steers the test: its first word picks the button and its last decides
        // whether a press follows the move.
        const QRect button = state.startsWith(QLatin1String("previous")) ? pager.previousButtonRect()
                                                                         : pager.nextButtonRect();
        const QColor page = pager.themeColorsRef().bgCanvas;
        const QImage rest = zuzezuza::test::renderOnPage(pager, page, scale);
        const QPointF at(button.center());
        // The move precedes any press so that the button is under the pointer by then, as it would
        // be in real use.
        QMouseEvent move(
            QEvent::MouseMove, at, pager.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&pager, &move);
        if (state.endsWith(QLatin1String("pressed"))) {
            QMouseEvent press(QEvent::MouseButtonPress, at, pager.mapToGlobal(at), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&pager, &press);
        }
        const QImage marked = zuzezuza::test::renderOnPage(pager, page, scale);
        const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(button));
        // Compares the two images within the button and takes the longest run of changed pixels
        // that reaches the contrast. At least half the width is needed: an area 48 device pixels
        // wide needs a run of 24. Scattered pixels or a changed caret alone should not pass.
        const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
        QVERIFY2(
            run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
    }

    void pressAndReleaseOnDifferentPips()
    {
        PipsPager pager;
        resizeToHint(pager);
        QSignalSpy changed(&pager, &PipsPager::selectedPageIndexChanged);
        // A press and its release must hit the same pip to select it. Here the release falls on
        // another, so neither of the two pages is chosen.
        QTest::mousePress(&pager, Qt::LeftButton, {}, pager.pipHitRect(1).center());
        QTest::mouseRelease(&pager, Qt::LeftButton, {}, pager.pipHitRect(3).center());
        QCOMPARE(changed.count(), 0);
        QTest::mouseClick(&pager, Qt::LeftButton, {}, pager.pipHitRect(3).center());
        QCOMPARE(pager.selectedPageIndex(), 3);
    }

    // The keys start from page 2 of 5, so 1 and 3 tell a step back from a step forward and 2 means
    // that the key was ignored. Right to left swaps the meaning of Left and Right but leaves Up
    // and Down alone, which the "down" row checks.
    void keys_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("left") << Qt::Horizontal << Qt::LeftToRight << int(Qt::Key_Left) << 1;
        QTest::newRow("right") << Qt::Horizontal << Qt::LeftToRight << int(Qt::Key_Right) << 3;
        QTest::newRow("left rtl") << Qt::Horizontal << Qt::RightToLeft << int(Qt::Key_Left) << 3;
        QTest::newRow("right rtl") << Qt::Horizontal << Qt::RightToLeft << int(Qt::Key_Right) << 1;
        QTest::newRow("up in a row") << Qt::Horizontal << Qt::LeftToRight << int(Qt::Key_Up) << 2;
        QTest::newRow("up") << Qt::Vertical << Qt::LeftToRight << int(Qt::Key_Up) << 1;
        QTest::newRow("down") << Qt::Vertical << Qt::RightToLeft << int(Qt::Key_Down) << 3;
        QTest::newRow("left in a column") << Qt::Vertical << Qt::LeftToRight << int(Qt::Key_Left) << 2;
        QTest::newRow("home") << Qt::Vertical << Qt::LeftToRight << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << Qt::Horizontal << Qt::LeftToRight << int(Qt::Key_End) << 4;
    }

    void keys()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, key);
        QFETCH(int, expected);
        PipsPager pager;
        pager.setOrientation(orientation);
        pager.setLayoutDirection(direction);
        pager.setSelectedPageIndex(2);
        QTest::keyClick(&pager, Qt::Key(key));
        QCOMPARE(pager.selectedPageIndex(), expected);
    }

    void rightToLeftPlacesPageZeroRightmost()
    {
        PipsPager pager;
        pager.setLayoutDirection(Qt::RightToLeft);
        pager.setPreviousButtonVisibility(PipsPager::Visible);
        resizeToHint(pager);
        // One button of 24 and five cells of 12 make 84. Mirrored, the button takes the right end
        // from 60, and page 0 sits next to it at 60 - 12 = 48.
        QCOMPARE(pager.sizeHint(), QSize(84, 24));
        QCOMPARE(pager.pipHitRect(0), QRect(48, 6, 12, 12));
        QCOMPARE(pager.previousButtonRect(), QRect(60, 0, 24, 24));
        QVERIFY(pager.pipHitRect(4).x() < pager.pipHitRect(0).x());
    }

    void signalsOnSelection()
    {
        PipsPager pager;
        pager.setNumberOfPages(10);
        QSignalSpy index(&pager, &PipsPager::selectedPageIndexChanged);
        QSignalSpy both(&pager, &PipsPager::selectedIndexChanged);
        // Index 70 is clamped to the last page before the signals go out, so they report 9 and not
        // the value asked for.
        pager.setSelectedPageIndex(70);
        QCOMPARE(index.count(), 1);
        QCOMPARE(both.takeFirst(), (QList<QVariant> { 0, 9 }));
        // Removing pages moves a selection that no longer exists to the new last page, and this is
        // reported like any other change.
        pager.setNumberOfPages(4);
        QCOMPARE(pager.selectedPageIndex(), 3);
        QCOMPARE(both.takeFirst(), (QList<QVariant> { 9, 3 }));
    }

    void glidesStartFromAnimatedPositions()
    {
        PipsPager pager;
        pager.setNumberOfPages(20);
        // Ten seconds make sure that the glide is still under way at each check below.
        pager.setSelectionAnimationDuration(10000);
        pager.setSelectedPageIndex(4);
        // Page 4 ends in slot 2, so an offset below 2 shows that the pip has not jumped there.
        QVERIFY(pager.selectedVisualOffset() < 2.0);
        // Halfway through a long glide a new selection restarts from where the pip is now.
        pager.setSelectedVisualOffset(1.0);
        pager.setVisibleWindowOffset(1.0);
        pager.setSelectedPageIndex(10);
        // No events are processed in between, so the first position of the new glide can be read
        // exactly. A glide restarted from the old target would show 2 here.
        QCOMPARE(pager.selectedVisualOffset(), 1.0);
        QCOMPARE(pager.visibleWindowOffset(), 1.0);
        // Switching the animation off ends the running glide at its target: page 10 of 20 sits in
        // slot 2 of a window that starts at 10 - 2 = 8.
        pager.setSelectionAnimationEnabled(false);
        QCOMPARE(pager.selectedVisualOffset(), 2.0);
        QCOMPARE(pager.visibleWindowOffset(), 8.0);
    }

    void glideRunsToTheEnd()
    {
        PipsPager pager;
        pager.setNumberOfPages(10);
        pager.setSelectionAnimationDuration(60);
        pager.setSelectedPageIndex(9);
        // The last of 10 pages ends in slot 4 of a window starting at 5. Both offsets have to
        // arrive, as they move separately.
        QTRY_COMPARE(pager.selectedVisualOffset(), 4.0);
        QTRY_COMPARE(pager.visibleWindowOffset(), 5.0);
    }

    void automaticDescription()
    {
        PipsPager pager;
        pager.setNumberOfPages(10);
        pager.setSelectedPageIndex(2);
        QCOMPARE(pager.accessibleDescription(), QStringLiteral("3 / 10"));
        // Once a caller sets its own text, a change of page no longer replaces it.
        pager.setAccessibleDescription(QStringLiteral("Photos"));
        pager.setSelectedPageIndex(5);
        QCOMPARE(pager.accessibleDescription(), QStringLiteral("Photos"));
    }

    // Sizes and counts at the top of the int range must be limited rather than overflow: cell size
    // times visible pips, and the number of pages plus the two buttons.
    void hugePageCounts()
    {
        PipsPager pager;
        pager.setMaxVisiblePips(std::numeric_limits<int>::max());
        pager.setPipCellSize(std::numeric_limits<int>::max());
        pager.setNumberOfPages(std::numeric_limits<int>::max());
        QCOMPARE(pager.sizeHint().width(), QWIDGETSIZE_MAX);
        // Ordinary sizes come back before the resize, since an image as wide as the largest hint
        // would be far too big to render.
        pager.setPipCellSize(12);
        pager.setMaxVisiblePips(5);
        pager.setSelectionAnimationEnabled(false);
        pager.setSelectedPageIndex(std::numeric_limits<int>::max());
        // The index is clamped to the last page, one below the maximum, and the window ends there,
        // so it starts five pages before the count.
        QCOMPARE(pager.firstVisiblePage(), std::numeric_limits<int>::max() - 5);
        resizeToHint(pager);
        QVERIFY(paintedPixels(render(pager), pager.rect()) > 0);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&pager);
        QVERIFY(iface);
        QCOMPARE(iface->childCount(), std::numeric_limits<int>::max());
    }

    void accessibleChildren()
    {
        PipsPager pager;
        pager.setNumberOfPages(10);
        resizeToHint(pager);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&pager);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PageTabList);
        // Ten pips come first, as children 0 to 9, followed by the previous button at 10 and the
        // next button at 11. Pips outside the window count too, though they have no rectangle.
        QCOMPARE(iface->childCount(), 12);
        QAccessibleInterface *pip0 = iface->child(0);
        QCOMPARE(pip0->role(), QAccessible::PageTab);
        QCOMPARE(pip0->text(QAccessible::Name), QStringLiteral("Page 1 of 10"));
        QVERIFY(pip0->state().selected);
        // The window shows pages 0 to 4 here, so page 7 is reachable as a child but off screen.
        QAccessibleInterface *hidden = iface->child(7);
        QVERIFY(hidden->state().offscreen);
        QVERIFY(hidden->rect().isNull());

        // Collapsed buttons stay children, invisible.
        QAccessibleInterface *previous = iface->child(10);
        QAccessibleInterface *next = iface->child(11);
        QCOMPARE(previous->role(), QAccessible::Button);
        QCOMPARE(previous->text(QAccessible::Name), QStringLiteral("Previous page"));
        QCOMPARE(next->text(QAccessible::Name), QStringLiteral("Next page"));
        QVERIFY(previous->state().invisible);
        QVERIFY(previous->state().disabled);
        QVERIFY(previous->actionInterface()->actionNames().isEmpty());

        selectionTargets().clear();
        // The handler is in place just for this press, so the list can be compared exactly: one
        // selection event, addressed to the pip of page 1. The collapsed next button still carries
        // out its action.
        const QAccessible::UpdateHandler previousHandler = QAccessible::installUpdateHandler(&recordSelection);
        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessible::installUpdateHandler(previousHandler);
        QCOMPARE(pager.selectedPageIndex(), 1);
        QCOMPARE(selectionTargets(), QList<int> { 1 });
        QVERIFY(iface->child(1)->state().selected);

        pager.setFocus();
        iface->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pager.selectedPageIndex(), 5);
        // One page stays selected while there are pages, so clearing is refused and the selection
        // kept.
        QVERIFY(!iface->selectionInterface()->clear());
        QCOMPARE(pager.selectedPageIndex(), 5);
    }

    void focusedPipIsTheFocusChild()
    {
        PipsPager pager;
        pager.setNumberOfPages(6);
        pager.setSelectedPageIndex(4);
        selectionTargets().clear();
        // Has to be set before the pager is shown, because showing it may already bring the focus.
        recordedType() = QAccessible::Focus;
        const QAccessible::UpdateHandler previousHandler = QAccessible::installUpdateHandler(&recordSelection);
        pager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pager));
        pager.activateWindow();
        pager.setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(pager.hasFocus());
        QAccessible::installUpdateHandler(previousHandler);
        recordedType() = QAccessible::Selection;
        // Showing, activating and focusing may report focus more than once, so it is enough that
        // the pip of page 4 is among the targets.
        QVERIFY(selectionTargets().contains(4));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&pager);
        QCOMPARE(iface->indexOfChild(iface->focusChild()), 4);
        QVERIFY(iface->child(4)->state().focused);
    }

    // A new page count has to announce reordered children and disabling the pager a changed state,
    // both on the pager itself. Where a selection event goes is checked in accessibleChildren().
    void accessibleNotifications()
    {
        PipsPager pager;
        AccessibilityEventRecorder recorder;
        pager.setNumberOfPages(8);
        pager.setSelectedPageIndex(3);
        pager.setEnabled(false);
        const QList<QAccessible::Event> events = recorder.eventsFor(&pager,
            { QAccessible::ObjectReorder, QAccessible::Selection, QAccessible::StateChanged });
        QVERIFY(events.contains(QAccessible::ObjectReorder));
        QVERIFY(events.contains(QAccessible::StateChanged));
    }
};

ZUZEZUZA_TEST(PipsPagerTest);

#include "tst_pipspager.moc"

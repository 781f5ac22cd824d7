/*
 * Drives SplitView by mouse, keyboard and accessible actions and checks the resulting pane
 * lengths, signals, mouse grab, painting and cursor. Mouse events go to the view itself at the
 * centre of a handle's geometry, whereas keys go to the handle widget that focusHandle finds. In
 * views made by twoPanes the two panes share 360 px, so within their limits one pane gains what
 * the other loses. The painting tests render into a white image and compare pixels with a theme
 * colour blended over white by overWhite.
 */
#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include "collections/SplitView.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using velora::collections::SplitView;
using velora::collections::SplitViewPaneOptions;

namespace {

// The lengths are in px along the split axis. All three arguments are int, so swapping two of them
// compiles without complaint.
SplitViewPaneOptions options(int minimum, int preferred, int maximum)
{
    SplitViewPaneOptions result;
    result.minimumSize = minimum;
    result.preferredSize = preferred;
    result.maximumSize = maximum;
    return result;
}

// Two panes of 160 and 200 px side by side, shown so that the view can grab the mouse.
std::unique_ptr<SplitView> twoPanes(const SplitViewPaneOptions &leading, const SplitViewPaneOptions &trailing)
{
    // The view is as wide as both preferred lengths plus the 8 px handle, for example 160 + 8 +
    // 200 = 368, so both panes start at exactly the length they ask for.
    auto view = std::make_unique<SplitView>();
    view->resize(leading.preferredSize + 8 + trailing.preferredSize, 120);
    view->addPane(new QWidget, leading);
    view->addPane(new QWidget, trailing);
    view->show();
    return view;
}

// The point is in view coordinates, as the mouse events sent to the view need. For a strip of
// QRect(160, 0, 8, 120) it is (163, 59).
QPoint handleCentre(const SplitView &view, int handle)
{
    return view.handleGeometry(handle).center();
}

// Recognises a handle by its geometry and its strong focus policy, gives it the focus and returns
// it, or returns null when nothing is found. Call it after any change of size or orientation,
// because it compares against the handle's present geometry.
QWidget *focusHandle(SplitView &view, int handle)
{
    QWidget *found = view.childAt(handleCentre(view, handle));
    // The handle widgets are transparent for the mouse, so find them among the children instead.
    for (QObject *child : view.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->geometry() == view.handleGeometry(handle) && widget->focusPolicy() == Qt::StrongFocus)
            found = widget;
    }
    if (found)
        found->setFocus();
    return found;
}

// Allows a difference of 2 per channel for rounding in blended colours. Alpha is not compared.
bool nearRgb(QRgb actual, QRgb expected)
{
    return qAbs(qRed(actual) - qRed(expected)) <= 2 && qAbs(qGreen(actual) - qGreen(expected)) <= 2
        && qAbs(qBlue(actual) - qBlue(expected)) <= 2;
}

// The colour a pill of @p colour shows over white.
QRgb overWhite(const QColor &colour)
{
    // The format is the one the render lambdas below use, so a translucent colour is blended at
    // the same precision on both sides of a comparison.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(image.rect(), colour);
    // Painting has to be finished before the pixel is read.
    painter.end();
    return image.pixel(0, 0);
}

} // namespace

// QtTest calls a test once for each row that the function of the same name ending in _data
// supplies. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class SplitViewInteractionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drag_data();
    void drag();
    void dragSkipsHiddenPane();
    void pressIgnored();
    void dragEnds_data();
    void dragEnds();
    void keyboard_data();
    void keyboard();
    void setValueClampsAndRefusesNoop();
    void handleLeavingUnderItsOwnKeyHandler_data();
    void handleLeavingUnderItsOwnKeyHandler();
    void pills();
    void focusIndicator();
    void hoverCursor();
};

void SplitViewInteractionTest::drag_data()
{
    QTest::addColumn<SplitViewPaneOptions>("leading");
    QTest::addColumn<SplitViewPaneOptions>("trailing");
    // 0 leaves the minimums alone; any other value is set on both panes after the press.
    QTest::addColumn<int>("minimumsDuringDrag");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("leadingLength");
    QTest::addColumn<int>("trailingLength");

    // These maximums are far beyond the 360 px available, so in rows that use a and b only the
    // minimums limit the move.
    const SplitViewPaneOptions a = options(48, 160, 16777215);
    const SplitViewPaneOptions b = options(48, 200, 16777215);
    // 160 - 50 = 110 and 200 + 50 = 250.
    QTest::newRow("50 towards the start") << a << b << 0 << -50 << 110 << 250;
    // The pointer asks for less than nothing; the leading pane stops at 48 and the trailing one
    // gets 360 - 48 = 312.
    QTest::newRow("stops at the leading minimum") << a << b << 0 << -200 << 48 << 312;
    QTest::newRow("stops at the trailing minimum") << a << b << 0 << 400 << 312 << 48;
    // The trailing pane stops growing at 220, which holds the leading one at 360 - 220 = 140, long
    // before its own minimum of 48.
    QTest::newRow("trailing maximum") << a << options(48, 200, 220) << 0 << -200 << 140 << 220;
    QTest::newRow("leading maximum") << options(48, 160, 180) << b << 0 << 100 << 180 << 180;
    // Both limits meet at the same place: the leading maximum is 170, and the trailing minimum
    // leaves 360 - 190 = 170.
    QTest::newRow("limits on both, forward") << options(100, 160, 170) << options(190, 200, 16777215) << 0 << 100
                                             << 170 << 190;
    // The pointer asks for 160 - 100 = 60, but the leading minimum stops it at 100.
    QTest::newRow("limits on both, back") << options(100, 160, 170) << options(190, 200, 16777215) << 0 << -100
                                          << 100 << 260;
    // Minimums raised to 300 each while the pair holds 360 px: the range is inverted and the leading
    // pane keeps its (normalised) preferred length.
    QTest::newRow("inverted range") << a << b << 300 << -40 << 300 << 300;
}

void SplitViewInteractionTest::drag()
{
    QFETCH(SplitViewPaneOptions, leading);
    QFETCH(SplitViewPaneOptions, trailing);
    QFETCH(int, minimumsDuringDrag);
    QFETCH(int, delta);
    QFETCH(int, leadingLength);
    QFETCH(int, trailingLength);

    auto view = twoPanes(leading, trailing);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QSignalSpy resizing(view.get(), &SplitView::resizingChanged);

    const QPoint start = handleCentre(*view, 0);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
    QVERIFY(view->isResizing());
    // The grab keeps moves coming to the view when the pointer leaves it, as the larger deltas
    // make it do.
    QCOMPARE(QWidget::mouseGrabber(), view.get());
    // With 300 each, the leading pane may go neither below 300 nor above 360 - 300 = 60, so no
    // position satisfies both. The drag has to carry on regardless.
    if (minimumsDuringDrag > 0) {
        view->setPaneMinimumSize(0, minimumsDuringDrag);
        view->setPaneMinimumSize(1, minimumsDuringDrag);
        QVERIFY(view->isResizing());
    }
    // Created only now, so that size changes caused by raising the minimums are not counted.
    QSignalSpy sizes(view.get(), &SplitView::paneSizeChanged);
    QTest::mouseMove(view.get(), start + QPoint(delta, 0));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start + QPoint(delta, 0));

    // One signal for the press and one for the release.
    QCOMPARE(resizing.count(), 2);
    QVERIFY(!view->isResizing());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(view->panePreferredSize(0), leadingLength);
    QCOMPARE(view->panePreferredSize(1), trailingLength);
    QCOMPARE(view->paneGeometry(0).width(), leadingLength);
    if (minimumsDuringDrag > 0) {
        // Both panes already stand at 300 and the move cannot alter that, so nothing is reported.
        QCOMPARE(sizes.count(), 0);
    } else {
        // The leading pane is reported before the trailing one. The release at the same point adds
        // no further signal.
        QCOMPARE(sizes.count(), 2);
        QCOMPARE(sizes.at(0), (QVariantList { 0, leadingLength }));
        QCOMPARE(sizes.at(1), (QVariantList { 1, trailingLength }));
    }
}

void SplitViewInteractionTest::dragSkipsHiddenPane()
{
    auto view = std::make_unique<SplitView>();
    view->resize(600, 100);
    for (int i = 0; i < 3; ++i)
        view->addPane(new QWidget);
    view->paneAt(1)->hide();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Hiding pane 1 leaves a single handle, which works between panes 0 and 2.
    QCOMPARE(view->handleCount(), 1);
    const QPoint start = handleCentre(*view, 0);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view.get(), start + QPoint(30, 0));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start + QPoint(30, 0));
    // Panes 0 and 2 share 600 - 8 = 592 px, so 160 + 30 = 190 leaves 402. The hidden pane keeps
    // its 160.
    QCOMPARE(view->panePreferredSize(0), 190);
    QCOMPARE(view->panePreferredSize(1), 160);
    QCOMPARE(view->panePreferredSize(2), 402);
}

void SplitViewInteractionTest::pressIgnored()
{
    auto view = twoPanes(options(48, 160, 16777215), options(48, 200, 16777215));
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QSignalSpy resizing(view.get(), &SplitView::resizingChanged);
    const QPoint start = handleCentre(*view, 0);
    // Three presses that must not start a drag: the wrong button on the handle, the left button
    // inside pane 0, and the left button on the handle of a disabled view.
    QTest::mousePress(view.get(), Qt::RightButton, {}, start);
    QTest::mouseRelease(view.get(), Qt::RightButton, {}, start);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(3, 3));
    view->setEnabled(false);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start);
    QCOMPARE(resizing.count(), 0);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void SplitViewInteractionTest::dragEnds_data()
{
    // The text selects the branch taken in dragEnds.
    QTest::addColumn<QString>("how");
    QTest::newRow("orientation") << QStringLiteral("orientation");
    QTest::newRow("restore") << QStringLiteral("restore");
    QTest::newRow("removal from paneSizeChanged") << QStringLiteral("removal");
}

void SplitViewInteractionTest::dragEnds()
{
    QFETCH(QString, how);
    auto view = twoPanes(options(48, 160, 16777215), options(48, 200, 16777215));
    // The removal row releases this third pane. It is not one of the two being dragged, yet losing
    // it must still end the drag.
    view->addPane(new QWidget);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Taken before the press, so restoring it brings back the same layout; the drag has to end
    // even then.
    const QByteArray saved = view->saveState();
    QSignalSpy resizing(view.get(), &SplitView::resizingChanged);
    if (how == QLatin1String("removal")) {
        // The pane is released from within the signal, while the view is still handling the mouse
        // move. The index check keeps a signal for pane 1 from releasing a second time.
        connect(view.get(), &SplitView::paneSizeChanged, view.get(), [&view](int index) {
            if (index == 0)
                view->releasePaneAt(2);
        });
    }

    const QPoint start = handleCentre(*view, 0);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
    QVERIFY(view->isResizing());
    if (how == QLatin1String("orientation"))
        view->setOrientation(Qt::Vertical);
    else if (how == QLatin1String("restore"))
        QVERIFY(view->restoreState(saved));
    else
        QTest::mouseMove(view.get(), start + QPoint(-20, 0));

    QVERIFY(!view->isResizing());
    // The second signal, with false, comes from the interruption itself, as the button has not
    // been released yet.
    QCOMPARE(resizing.count(), 2);
    QCOMPARE(resizing.at(1).at(0).toBool(), false);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // Further moves only hover.
    const int leading = view->panePreferredSize(0);
    QTest::mouseMove(view.get(), start + QPoint(-40, 0));
    QCOMPARE(view->panePreferredSize(0), leading);
    // Letting go of the button afterwards must not report the end of the drag again.
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start + QPoint(-40, 0));
    QCOMPARE(resizing.count(), 2);
}

void SplitViewInteractionTest::keyboard_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The expected length after one key press, starting from 160.
    QTest::addColumn<int>("leading");

    // A plain arrow key moves the handle by 8 px and one with Shift by 1 px, hence 168 here and
    // 161 in the next row.
    QTest::newRow("right") << Qt::Horizontal << int(Qt::Key_Right) << Qt::KeyboardModifiers() << 168;
    QTest::newRow("shift right") << Qt::Horizontal << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << 161;
    QTest::newRow("left") << Qt::Horizontal << int(Qt::Key_Left) << Qt::KeyboardModifiers() << 152;
    // An arrow key across the split axis leaves the length at 160.
    QTest::newRow("down across the axis") << Qt::Horizontal << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 160;
    QTest::newRow("vertical down") << Qt::Vertical << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 168;
    QTest::newRow("vertical right") << Qt::Vertical << int(Qt::Key_Right) << Qt::KeyboardModifiers() << 160;
    QTest::newRow("home") << Qt::Horizontal << int(Qt::Key_Home) << Qt::KeyboardModifiers() << 140;
    // End stops where the trailing pane reaches its minimum: 360 - 48 = 312.
    QTest::newRow("end") << Qt::Horizontal << int(Qt::Key_End) << Qt::KeyboardModifiers() << 312;
}

void SplitViewInteractionTest::keyboard()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, leading);

    // Trailing maximum 220: Home stops where the trailing pane reaches it (360 - 220 = 140).
    auto view = twoPanes(options(48, 160, 16777215), options(48, 200, 220));
    view->setOrientation(orientation);
    // Swapping the sides gives the vertical split the same 368 px, 360 of them for the panes, so
    // the rows can expect the same lengths in both orientations.
    if (orientation == Qt::Vertical)
        view->resize(120, 368);
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    QWidget *handle = focusHandle(*view, 0);
    QVERIFY(handle);
    QTRY_VERIFY(handle->hasFocus());
    QTest::keyClick(handle, Qt::Key(key), modifiers);
    QCOMPARE(view->panePreferredSize(0), leading);
    QCOMPARE(view->panePreferredSize(1), 360 - leading);

    // A disabled view's handles ignore every key.
    view->setEnabled(false);
    // In rows that did not already end at 312, End would move the handle, so an unchanged length
    // shows that the key was ignored.
    QTest::keyClick(handle, Qt::Key_End);
    QCOMPARE(view->panePreferredSize(0), leading);
}

void SplitViewInteractionTest::setValueClampsAndRefusesNoop()
{
    auto view = twoPanes(options(48, 160, 16777215), options(48, 200, 16777215));
    // The two panes come first, so child 2 is the handle.
    QAccessibleInterface *handle = QAccessible::queryAccessibleInterface(view.get())->child(2);
    QVERIFY(handle && handle->valueInterface());
    QSignalSpy sizes(view.get(), &SplitView::paneSizeChanged);
    // 160 is the current length, so setting it must not emit anything.
    handle->valueInterface()->setCurrentValue(160);
    QCOMPARE(sizes.count(), 0);
    // A value out of range is clamped to 360 - 48 = 312, not rejected.
    handle->valueInterface()->setCurrentValue(9999);
    QCOMPARE(view->panePreferredSize(0), 312);
    QCOMPARE(view->panePreferredSize(1), 48);
    QCOMPARE(sizes.count(), 2);
    QCOMPARE(sizes.at(0), (QVariantList { 0, 312 }));
    QCOMPARE(sizes.at(1), (QVariantList { 1, 48 }));
}

void SplitViewInteractionTest::handleLeavingUnderItsOwnKeyHandler_data()
{
    // byAction picks the accessible action instead of the Left key, and release picks
    // releasePaneAt() instead of hide().
    QTest::addColumn<bool>("byAction");
    QTest::addColumn<bool>("release");
    QTest::newRow("key, slot hides") << false << false;
    QTest::newRow("key, slot releases") << false << true;
    QTest::newRow("action, slot hides") << true << false;
}

// A slot makes a handle superfluous while that handle is still processing the key or action that
// moved it. The widget has to outlive that call and be deleted only later. The QPointer shows
// both: it is still set right after the loop, and becomes null once QTRY_VERIFY has let events
// run.
void SplitViewInteractionTest::handleLeavingUnderItsOwnKeyHandler()
{
    QFETCH(bool, byAction);
    QFETCH(bool, release);

    auto view = std::make_unique<SplitView>();
    view->resize(600, 100);
    for (int i = 0; i < 3; ++i)
        view->addPane(new QWidget, options(0, 160, 16777215));
    view->show();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    // A sidebar dragged too small collapses: the handle that moved it is no longer needed.
    connect(view.get(), &SplitView::paneSizeChanged, view.get(), [&view, release](int index, int size) {
        // In steps of 8 px pane 1 goes from 160 to 64 after twelve steps and to 56 after thirteen,
        // so the slot acts on the thirteenth.
        if (index == 1 && size < 60) {
            if (release)
                view->releasePaneAt(1);
            else
                view->paneAt(1)->hide();
        }
    });
    QCOMPARE(view->handleCount(), 2);
    QPointer<QWidget> handle = focusHandle(*view, 1);
    QVERIFY(handle);
    QTRY_VERIFY(handle->hasFocus());
    QAccessibleInterface *viewInterface = QAccessible::queryAccessibleInterface(view.get());
    QAccessibleInterface *handleInterface = QAccessible::queryAccessibleInterface(handle.data());
    QCOMPARE(viewInterface->childCount(), 5);

    // Handle 1 sits between panes 1 and 2; moving it 120 px back leaves pane 1 at 40.
    for (int step = 0; step < 15; ++step) {
        if (byAction)
            handleInterface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        else
            QTest::keyClick(handle.data(), Qt::Key_Left);
        // Stops as soon as the handle has left the view, so that no further key or action is sent
        // to it. The 15 steps are only an upper bound.
        if (view->handleCount() < 2)
            break;
    }
    QCOMPARE(view->handleCount(), 1);
    // Still alive under its frame, but out of the view and of the accessible tree.
    QVERIFY(handle);
    QVERIFY(handle->isHidden());
    QCOMPARE(handle->parentWidget(), nullptr);
    // A hidden pane still counts as a child, giving 3 + 1, while a released one does not, giving 2
    // + 1.
    QCOMPARE(viewInterface->childCount(), (release ? 2 : 3) + 1);
    // The interface belongs to the handle widget, so it has to be used before the wait below lets
    // that widget be deleted.
    QCOMPARE(viewInterface->indexOfChild(handleInterface), -1);
    QTRY_VERIFY(handle.isNull());
}

void SplitViewInteractionTest::pills()
{
    auto view = std::make_unique<SplitView>();
    view->resize(600, 300);
    for (int i = 0; i < 3; ++i)
        view->addPane(new QWidget);
    const QRect strip = view->handleGeometry(0);
    QCOMPARE(strip, QRect(160, 0, 8, 300));

    const auto render = [&view] {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // Empty render flags leave out the window background and the child widgets, so the image
        // shows only what the view itself paints.
        view->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    // Pill QRect(3, 4, 2, 292) relative to the strip, in strokeDivider at rest.
    QImage image = render();
    const QRgb rest = overWhite(view->themeColors().strokeDivider);
    // The strip starts at x = 160, so the pill fills columns 163 and 164 with white on either
    // side. Row 2 lies in the 4 px gap above it.
    QVERIFY(nearRgb(image.pixel(163, 150), rest));
    QVERIFY(nearRgb(image.pixel(164, 150), rest));
    QVERIFY(nearRgb(image.pixel(162, 150), qRgb(255, 255, 255)));
    QVERIFY(nearRgb(image.pixel(165, 150), qRgb(255, 255, 255)));
    QVERIFY(nearRgb(image.pixel(163, 2), qRgb(255, 255, 255)));

    // A 6 px pill leaves (8 - 6) / 2 = 1 px free on each side of the strip, so it covers columns
    // 161 to 166.
    view->setHandleVisualThickness(6);
    image = render();
    QVERIFY(nearRgb(image.pixel(161, 150), rest));
    QVERIFY(nearRgb(image.pixel(166, 150), rest));
    QVERIFY(nearRgb(image.pixel(160, 150), qRgb(255, 255, 255)));

    view->setEnabled(false);
    image = render();
    QVERIFY(nearRgb(image.pixel(163, 150), overWhite(view->themeColors().textDisabled)));
    // The second strip starts at 160 + 8 + 160 = 328, so column 331 lies inside its pill.
    // Disabling the view recolours both.
    QVERIFY(nearRgb(image.pixel(331, 150), overWhite(view->themeColors().textDisabled)));
}

void SplitViewInteractionTest::focusIndicator()
{
    auto view = twoPanes(options(48, 160, 16777215), options(48, 200, 16777215));
    view->setHandleVisualThickness(6);
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    QWidget *handle = focusHandle(*view, 0);
    QVERIFY(handle);
    QTRY_VERIFY(handle->hasFocus());

    const auto render = [handle] {
        // Coordinates are now the handle's own: x runs from 0 to 7 across the strip, and y = 60 is
        // about halfway down its 120 px.
        QImage image(handle->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        handle->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const QRgb white = qRgb(255, 255, 255);
    // Along the 8 px strip once the keyboard brought the focus: two columns of the outer colour, one of
    // the inner, then the strip's inside.
    handle->setFocus(Qt::TabFocusReason);
    QImage image = render();
    QVERIFY(nearRgb(image.pixel(0, 60), overWhite(view->themeColors().strokeFocusOuter)));
    QVERIFY(nearRgb(image.pixel(1, 60), overWhite(view->themeColors().strokeFocusOuter)));
    QVERIFY(nearRgb(image.pixel(2, 60), overWhite(view->themeColors().strokeFocusInner)));
    // The view's 6 px pill would cover this column. White here shows that the handle widget paints
    // the ring and not the pill.
    QVERIFY(nearRgb(image.pixel(3, 60), white));
    QVERIFY(nearRgb(image.pixel(7, 60), overWhite(view->themeColors().strokeFocusOuter)));

    // The pointer in use shows nothing.
    zuzezuza::test::usePointer();
    image = render();
    for (int x = 0; x < 8; ++x)
        QVERIFY(nearRgb(image.pixel(x, 60), white));

    // A strip too thin for the ring keeps a 2 px accent bar along its middle, inset 4 px at both ends.
    view->setHandleWidth(4);
    // The wait allows for the handle taking its new width after the setter has returned.
    QTRY_COMPARE(handle->width(), 4);
    // Focus is given with the Tab reason again because the pointer was the last input in use,
    // which hides the indicator.
    handle->setFocus(Qt::TabFocusReason);
    const QRgb accent = overWhite(view->themeColors().accentDefault);
    image = render();
    // In a 4 px strip the bar leaves (4 - 2) / 2 = 1 px on each side, so it fills columns 1 and 2.
    // Row 2 falls within the inset at the end.
    QVERIFY(nearRgb(image.pixel(1, 60), accent));
    QVERIFY(nearRgb(image.pixel(2, 60), accent));
    QVERIFY(nearRgb(image.pixel(0, 60), white));
    QVERIFY(nearRgb(image.pixel(3, 60), white));
    QVERIFY(nearRgb(image.pixel(1, 2), white));

    handle->clearFocus();
    image = render();
    QVERIFY(nearRgb(image.pixel(1, 60), white));
}

void SplitViewInteractionTest::hoverCursor()
{
    auto view = twoPanes(options(48, 160, 16777215), options(48, 200, 16777215));
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QPoint grip = handleCentre(*view, 0);
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(view.get(), grip);
    QTRY_COMPARE(view->cursor().shape(), Qt::SplitHCursor);

    // The cursor keeps the split shape for the whole drag, also off the strip.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(view.get(), grip + QPoint(-60, 0));
    QCOMPARE(view->cursor().shape(), Qt::SplitHCursor);
    // The leading minimum of 48 px keeps the strip from reaching x = 20, so the release is over
    // pane 0 and the arrow has to come back.
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!view->isResizing());
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);

    view->setOrientation(Qt::Vertical);
    view->resize(120, 368);
    // The centre is computed afresh, since the strip now lies across the view, and the pointer has
    // to move onto it for the new shape to appear.
    QTest::mouseMove(view.get(), handleCentre(*view, 0));
    QTRY_COMPARE(view->cursor().shape(), Qt::SplitVCursor);
}

ZUZEZUZA_TEST(SplitViewInteractionTest);

#include "tst_splitviewinteraction.moc"

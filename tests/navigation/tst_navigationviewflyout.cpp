/*
 * Drives a NavigationView inside a real 900 × 600 window and checks when its pane floats over the
 * content, what closes it, and how the edge, the content frame and the top bar divider are
 * painted. FlyoutFixture builds the window and looks up the overlay and the frame by object name,
 * and the tests then change the view through its setters or send simulated clicks and keys to
 * widgets. Results are read back as pane state, geometry or rendered pixels. Animation is off, so
 * the state can be compared straight after a change. Keyboard tests need the window active before
 * focus is set.
 */
#include "ContrastRatio.h"
#include "KeyboardFocusTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/MotionPolicy.h"
#include "navigation/NavigationView.h"
#include "navigation/StackContentHost.h"
#include "windowing/BackdropState.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::navigation::NavigationView;
using Mode = NavigationView::DisplayMode;

namespace {

// Counts the Escape presses that reach it.
class KeyCounter : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Stays 0 when the view consumes the key on its way and becomes 1 when the key passes through,
    // so one number tells both outcomes apart.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QLineEdit::keyPressEvent(event);
    }
};

// A shown view at 900 × 600 in @p mode with a main chrome widget and a focusable field beside it.
struct FlyoutFixture
{
    explicit FlyoutFixture(Mode mode, bool open)
    {
        window.resize(900, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new NavigationView;
        // Without animation the overlay's visibility and geometry are final when setPaneOpen()
        // returns; the tests compare them without waiting.
        view->setAnimationEnabled(false);
        view->setDisplayMode(mode);
        view->setPaneOpen(open);
        layout->addWidget(view);
        main = new QWidget;
        view->setMainChromeWidget(main);
        field = new KeyCounter;
        // The page goes in before index 0 is made current, since the index has to refer to an
        // existing page.
        view->contentHost()->insertPage(0, field);
        view->contentHost()->setCurrentIndex(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Qt gives a widget keyboard focus only while its window is active, so activation is
        // awaited before the field takes the focus. The tests therefore start with the focus in
        // the content, not in the pane.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    // Searched again on each call and null when there is no such child. Tests that expect no
    // floating pane accept both a missing and a hidden overlay.
    QWidget *overlay() const { return view->findChild<QWidget *>("NavigationViewPaneFlyout"); }
    QWidget *frame() const { return view->findChild<QWidget *>("NavigationViewContentFrame"); }

    // Owns the whole tree: the layout makes the view its child, so the raw pointers below are
    // valid for as long as the fixture lives. The main widget may be deleted earlier, hence its
    // QPointer.
    QWidget window;
    NavigationView *view = nullptr;
    QPointer<QWidget> main;
    KeyCounter *field = nullptr;
};

} // namespace

class NavigationViewFlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row as well as each plain test. The
    // policy is one shared instance, so cleanup() sets it to Full again even when a test fails.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void openCompactPaneFloats()
    {
        FlyoutFixture f(Mode::LeftCompact, false);
        QVERIFY(!f.overlay() || f.overlay()->isHidden());
        QCOMPARE(f.main->property("veloraNavPaneFloating").toBool(), false);
        f.view->setPaneOpen(true);
        QWidget *overlay = f.overlay();
        QVERIFY(overlay && overlay->isVisible());
        // The overlay spans the whole view and not just the 320 px of the pane, which is what lets
        // it receive presses beside the pane.
        QCOMPARE(overlay->geometry(), QRect(0, 0, 900, 600));
        QCOMPARE(f.main->property("veloraNavPaneFloating").toBool(), true);
        // Stacking: content host below the overlay, chrome above it.
        const QObjectList children = f.view->children();
        // Among sibling widgets a later place in children() means drawn further up, so comparing
        // indexes compares the stacking.
        QVERIFY(children.indexOf(f.view->contentHost()) < children.indexOf(overlay));
        QVERIFY(children.indexOf(overlay) < children.indexOf(f.main.data()));
        QVERIFY(!f.frame() || f.frame()->isHidden());

        // grab() paints the overlay and its own children but not its siblings, so the chrome
        // stacked above it does not hide the fill.
        const QImage image = overlay->grab().toImage();
        QColor fill = f.view->themeColorsRef().bgLayer;
        fill.setAlpha(255);
        QCOMPARE(image.pixelColor(100, 300).rgb(), fill.rgb());
        // The border's column darkens the fill; beyond it the shadow is fainter still.
        const QColor border = image.pixelColor(319, 300);
        QVERIFY(border.lightness() < fill.lightness());

        f.view->setPaneOpen(false);
        QVERIFY(overlay->isHidden());
        QCOMPARE(f.main->property("veloraNavPaneFloating").toBool(), false);
    }

    void pressesBesideThePaneDismiss_data()
    {
        // The pane covers columns 0 to 319. Column 320 is therefore the first one beside it and
        // has to close it, while 300 lies inside.
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("closes");
        QTest::newRow("beside") << 400 << true;
        QTest::newRow("right edge + 1") << 320 << true;
        QTest::newRow("on the pane") << 300 << false;
    }

    void pressesBesideThePaneDismiss()
    {
        QFETCH(int, x);
        QFETCH(bool, closes);
        FlyoutFixture f(Mode::LeftMinimal, true);
        f.view->takeMainChromeWidget()->deleteLater(); // nothing covers the pane
        QWidget *overlay = f.overlay();
        QVERIFY(overlay && overlay->isVisible());
        // The click goes straight to the overlay in its own coordinates, and as the overlay starts
        // at the view's left edge, x counts from there.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(x, 300));
        QCOMPARE(!f.view->isPaneOpen(), closes);
    }

    void expandedEqualToCompactNeverFloats()
    {
        FlyoutFixture f(Mode::LeftCompact, true);
        // The pane is already open when the width changes, so the view has to decide again whether
        // it floats without a call to setPaneOpen(). At 48 px the open pane covers nothing beyond
        // the compact strip.
        f.view->setExpandedPaneWidth(48);
        QCOMPARE(f.view->paneGeometry().width(), 48);
        QVERIFY(!f.overlay() || f.overlay()->isHidden());
        QVERIFY(f.frame() && f.frame()->isVisible());
    }

    void escapeClosesPaneInOwnWindow()
    {
        FlyoutFixture f(Mode::LeftCompact, true);
        // The key is sent to the field in the content, so this shows that the view reacts to
        // Escape although the focus is outside the pane.
        QTest::keyClick(f.field, Qt::Key_Escape);
        QVERIFY(!f.view->isPaneOpen());
        QCOMPARE(f.field->escapes, 0); // consumed
        // With the pane closed the key passes through.
        QTest::keyClick(f.field, Qt::Key_Escape);
        QCOMPARE(f.field->escapes, 1);
    }

    void focusLeavingTheFloatingPaneClosesIt_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("forward");
        QTest::newRow("minimal, Tab past the last") << Mode::LeftMinimal << true;
        QTest::newRow("minimal, Shift+Tab before the first") << Mode::LeftMinimal << false;
        QTest::newRow("compact, Tab past the last") << Mode::LeftCompact << true;
    }

    // Tab does not take the focus under a pane that stays open over the content: leaving it closes it.
    void focusLeavingTheFloatingPaneClosesIt()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, forward);
        FlyoutFixture f(mode, true);
        // Two fields give one step that stays in the pane and one that leaves it. Forward runs
        // first, last, outside; backward runs last, first, outside.
        auto *pane = new QWidget;
        auto *layout = new QVBoxLayout(pane);
        auto *first = new QLineEdit;
        auto *last = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(last);
        f.view->setMainChromeWidget(pane, WidgetOwnership::Owned);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QWidget *start = forward ? first : last;
        QWidget *end = forward ? last : first;
        const Qt::Key key = forward ? Qt::Key_Tab : Qt::Key_Backtab;
        start->setFocus(Qt::OtherFocusReason);

        QTest::keyClick(start, key);
        QCOMPARE(QApplication::focusWidget(), end);
        // Lets the event loop run once, so that a close queued by the step inside the pane would
        // show up before the check.
        QTest::qWait(1);
        QVERIFY(f.view->isPaneOpen());
        // The focus moves at once, but the pane may close later from the event loop, so the last
        // check is repeated until it holds.
        QTest::keyClick(end, key);
        QVERIFY(!pane->isAncestorOf(QApplication::focusWidget()));
        QTRY_VERIFY(!f.view->isPaneOpen());
    }

    void escapeElsewhereIsLeftAlone_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("other window") << "window";
        QTest::newRow("modal dialog") << "dialog";
        QTest::newRow("library surface") << "surface";
    }

    void escapeElsewhereIsLeftAlone()
    {
        QFETCH(QString, where);
        FlyoutFixture f(Mode::LeftCompact, true);
        // Declared after the fixture and so destroyed before it: the dialog is a child of f.window
        // and must leave its parent first, or it would be deleted twice.
        std::unique_ptr<QWidget> other;
        KeyCounter *target = nullptr;
        if (where == "window") {
            other = std::make_unique<QWidget>();
            target = new KeyCounter(other.get());
        } else if (where == "dialog") {
            auto dialog = std::make_unique<QDialog>(&f.window);
            dialog->setModal(true);
            target = new KeyCounter(dialog.get());
            other = std::move(dialog);
        } else {
            // The surface sits in the same window as the view, beside the page, so the property is
            // what marks it as a place whose Escape belongs to itself.
            auto *surface = new QWidget(f.view->contentHost()->pageWidget(0)->parentWidget());
            surface->setProperty("_velora_qt_overlay_surface", true);
            target = new KeyCounter(surface);
            surface->show();
        }
        // Empty for the surface case, which lives in the fixture's window and needs no activation
        // of its own.
        if (other) {
            other->show();
            QVERIFY(QTest::qWaitForWindowExposed(other.get()));
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key_QuoteLeft); // nothing but focus churn
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(f.view->isPaneOpen());
        QCOMPARE(target->escapes, 1);
    }

    void contentFrameBesidePane_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("framed");
        QTest::newRow("left") << Mode::Left << true;
        QTest::newRow("top") << Mode::Top << false;
        QTest::newRow("minimal closed") << Mode::LeftMinimal << false;
    }

    void contentFrameBesidePane()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, framed);
        // Left and Top start open and LeftMinimal starts closed, so none of the three rows has a
        // floating pane.
        FlyoutFixture f(mode, mode != Mode::LeftMinimal);
        QWidget *frame = f.frame();
        QCOMPARE(frame && frame->isVisible(), framed);
        QVERIFY(!f.overlay() || f.overlay()->isHidden());
        if (framed) {
            // The frame takes what the pane leaves: 900 - 320 = 580 px, at full height.
            QCOMPARE(frame->geometry(), QRect(320, 0, 580, 600));
            QCOMPARE(f.view->contentHost()->topLeftRadius(), double(f.view->themeRadius().overlay));
            // Topmost child, mouse-transparent.
            QCOMPARE(f.view->children().constLast(), frame);
            QVERIFY(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }

    void floatingPaneEdge_data()
    {
        using Theme = velora::VeloraElement::Theme;
        // The lower bound demands a visible line, and the upper bound of 3.0 keeps the light and
        // dark edges faint.
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("least"); // contrast of the edge to the pane's fill
        QTest::addColumn<double>("most");
        for (const double scale : { 1.0, 1.5 }) {
            // A faint line that the shadow outside helps out.
            QTest::addRow("light at %g", scale) << int(Theme::Light) << scale << 1.1 << 3.0;
            QTest::addRow("dark at %g", scale) << int(Theme::Dark) << scale << 1.1 << 3.0;
            // No shadow: the line alone keeps the pane apart from the content beside it.
            QTest::addRow("high contrast at %g", scale) << int(Theme::HighContrast) << scale << 3.0 << 21.0;
        }
    }

    // The floating pane's edge on the content beside it. In the high-contrast theme, which draws no
    // shadow, it was the faint white of the dark theme, 1.6:1 on the black page.
    void floatingPaneEdge()
    {
        QFETCH(int, theme);
        QFETCH(double, scale);
        QFETCH(double, least);
        QFETCH(double, most);
        // Set up before the fixture so that the view is built in this theme, and destroyed after
        // it.
        const zuzezuza::test::ThemeScope scope(theme);
        FlyoutFixture f(Mode::LeftCompact, true);
        QWidget *overlay = f.overlay();
        QVERIFY(overlay && overlay->isVisible());
        const velora::VeloraElement::Colors &colors = f.view->themeColorsRef();
        QColor fill = colors.bgLayer;
        fill.setAlpha(255);
        // The overlay is painted on the page colour because its edge is translucent in some themes
        // and its contrast depends on what lies beneath.
        const QImage image = zuzezuza::test::renderOnPage(*overlay, colors.bgCanvas, scale);
        // The pane is 320 px wide; its border runs down its last column.
        const QRect edge = zuzezuza::test::devicePixels(image, QRectF(318, 300, 3, 1));
        // The sampled strip holds columns 318 to 320: fill, border and the first column outside.
        // At scale 1.5 it spans 477 to 481.5 device pixels, so the border need not fall on a whole
        // pixel.
        const double contrast = zuzezuza::test::strongestContrast(image, edge, fill);
        QVERIFY2(contrast >= least && contrast <= most, qPrintable(QString::number(contrast)));
    }

    // In the high-contrast theme the frame between pane and content was a faded white, 1.2:1 on the
    // black page: the boundary disappeared.
    void highContrastContentFrameShows()
    {
        const zuzezuza::test::ThemeScope scope(int(velora::VeloraElement::Theme::HighContrast));
        FlyoutFixture f(Mode::Left, true);
        QWidget *frame = f.frame();
        QVERIFY(frame && frame->isVisible());
        const QColor page = f.view->themeColors().bgCanvas;
        QImage image(frame->size(), QImage::Format_ARGB32);
        image.fill(page);
        // Empty render flags leave out the window background and the children, so what lands on
        // the page colour is the frame's own line.
        frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // The two leftmost columns hold the line towards the pane; rows 100 to 499 stay clear of
        // the corners.
        const double edge = zuzezuza::test::strongestContrast(image, QRect(0, 100, 2, 400), page);
        QVERIFY2(edge >= 3.0, qPrintable(QString::number(edge)));
    }

    void dividerUnderTopBar()
    {
        FlyoutFixture f(Mode::Top, true);
        f.view->takeMainChromeWidget()->deleteLater();
        QImage image(f.view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Only the top 48 rows are rendered. Row 20 lies inside the bar and row 47 is the last
        // one, where the divider runs.
        f.view->render(&image, QPoint(), QRegion(QRect(0, 0, 900, 48)), QWidget::RenderFlags());
        const QColor bar = image.pixelColor(450, 20);
        const QColor divider = image.pixelColor(450, 47);
        QVERIFY(bar.alpha() > 0);
        QVERIFY(divider != bar);
    }

    void translucentWindowShowsBackdrop()
    {
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(900, 600);
        velora::windowing::BackdropState state;
        state.surfaceMode = velora::windowing::BackdropSurfaceMode::CompositedTransparent;
        // The state is published on the window before the view is created, so the view finds it
        // from the start.
        velora::windowing::publishWindowBackdropState(&window, state);
        auto *view = new NavigationView(&window);
        view->setDisplayMode(Mode::Left);
        view->setGeometry(0, 0, 900, 600);
        view->contentHost()->setContentSurface(Qt::transparent, 0, QColor());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The view holds the focus: a click last, so that no keyboard focus indicator runs along its edges.
        zuzezuza::test::usePointer();
        QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
        // Starting from opaque red makes clearing visible: an untouched pixel would keep alpha
        // 255, so alpha 0 means that the view's children erased it.
        image.fill(Qt::red);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The invalid chrome fill leaves the pane transparent; the content frame clears outside its
        // rounded corner.
        QCOMPARE(image.pixelColor(100, 300).alpha(), 0);
        QCOMPARE(image.pixelColor(320, 0).alpha(), 0);
    }
};

ZUZEZUZA_TEST(NavigationViewFlyoutTest);

#include "tst_navigationviewflyout.moc"

/*
 * Drives a NavigationView and its StackContentHost through layout, painting, ownership, animation
 * and focus changes, and compares the outcome with exact rectangles, pixels and signal counts.
 * Many tests start from ViewFixture, which settles the view with animation off and then turns it
 * on, so that a later change of mode or pane starts a transition from rest. Geometry queries such
 * as paneGeometry() answer the target at once, while the geometry of the child widgets follows the
 * transition's progress; the transition tests read both. Screen tests let pending paints finish
 * and then compare the screen with a fresh grab. MotionPolicy and the theme are shared by the
 * whole process, so a test that changes them relies on init() or a scope guard to put them back.
 */
#include "ImageComparison.h"
#include "ScreenComparison.h"
#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"
#include "navigation/NavigationView.h"
#include "navigation/NavigationPainting_p.h"
#include "navigation/NavigationView_p.h"
#include "navigation/StackContentHost.h"
#include "windowing/Window.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::navigation::NavigationView;
using velora::navigation::StackContentHost;
using velora::windowing::BackdropEffect;
using velora::windowing::Window;
using Mode = NavigationView::DisplayMode;

namespace {

// A widget with a preferred size, so that its chrome rectangle shows where the layout put it.
QWidget *sized(int width, int height)
{
    auto *widget = new QWidget;
    // A plain QWidget without a layout has no valid size hint, so the minimum size is what tells
    // the view how much room the widget wants.
    widget->setMinimumSize(width, height);
    return widget;
}

// A shown 1200 × 800 view in @p mode with header, main and footer widgets.
struct ViewFixture
{
    // The widgets are chosen so that the expected rectangles are easy to derive. In a side pane
    // the header's 40 and the footer's 30 leave main 800 - 40 - 30 = 730 rows; in the top bar the
    // widths 200 and 100 leave it 1200 - 200 - 100 = 900 columns.
    explicit ViewFixture(Mode mode, bool open = true)
    {
        // Off while mode, pane state and size are set, so the view is shown in its end state and
        // not in the middle of a transition.
        view.setAnimationEnabled(false);
        view.setDisplayMode(mode);
        view.setPaneOpen(open);
        view.resize(1200, 800);
        header = sized(200, 40);
        // Without a minimum size of its own, main can take whatever is left between header and
        // footer, down to a pane 48 wide or one that is still growing.
        main = new QWidget;
        footer = sized(100, 30);
        view.setHeaderChromeWidget(header);
        view.setMainChromeWidget(main);
        view.setFooterChromeWidget(footer);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // From here on a change of mode or pane animates, unless the test turns animation off
        // again or MotionPolicy disables it.
        view.setAnimationEnabled(true);
    }
    NavigationView view;
    // Guarded pointers, because the chrome widgets can die before the fixture does:
    // deletedChromeWidgetEmptiesSlot() deletes main itself, after which the pointer reads null.
    QPointer<QWidget> header;
    QPointer<QWidget> main;
    QPointer<QWidget> footer;
};

// A page whose least size the test changes while it is shown.
class MinimumPage : public QWidget
{
public:
    explicit MinimumPage(const QSize &minimum)
        : m_minimum(minimum)
    { }
    // Stores the new size and announces it. Without updateGeometry() the layouts above would keep
    // working with the old hint until something else made them ask again.
    void setMinimum(const QSize &minimum)
    {
        m_minimum = minimum;
        updateGeometry();
    }
    // The size is given through the hint and not through setMinimumSize(), so a window keeps it
    // only if the view and its host pass the page's hint on.
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_minimum;
};

} // namespace

// Each private slot is one test, and a slot ending in _data fills the rows that the test of the
// same name runs with. As the class has Q_OBJECT inside a .cpp file, the generated .moc has to be
// included after it.
class NavigationViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again for each data row. The policy is a singleton, so a
    // row that sets Reduced or Disabled would otherwise change the transitions of the tests after
    // it.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    // ---- layout model ----

    void autoResolvesByWidth_data()
    {
        // An int and not a Mode, so that rows can hold values outside the enumeration. The rows
        // with 0, 9 and -3 resolve by width alike, while 4 asks for Top whatever the width.
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("width");
        QTest::addColumn<Mode>("expected");
        // Both thresholds are inclusive from above: 1008 is the least width that gives Left and
        // 640 the least that gives LeftCompact. Each is paired with the width one pixel below it.
        QTest::newRow("1008") << 0 << 1008 << Mode::Left;
        QTest::newRow("1007") << 0 << 1007 << Mode::LeftCompact;
        QTest::newRow("640") << 0 << 640 << Mode::LeftCompact;
        QTest::newRow("639") << 0 << 639 << Mode::LeftMinimal;
        QTest::newRow("explicit top") << 4 << 500 << Mode::Top;
        QTest::newRow("out of range like auto") << 9 << 700 << Mode::LeftCompact;
        QTest::newRow("negative like auto") << -3 << 1100 << Mode::Left;
    }

    void autoResolvesByWidth()
    {
        QFETCH(int, requested);
        QFETCH(int, width);
        QFETCH(Mode, expected);
        // The view is not shown: the mode and the geometry have to be right from the resize alone,
        // without a show or an exposed window.
        NavigationView view;
        view.setDisplayMode(Mode(requested));
        view.resize(width, 600);
        QCOMPARE(view.effectiveDisplayMode(), expected);
        // The first layout keeps the pane open, so every side mode has one.
        QCOMPARE(view.paneGeometry().isNull(), expected == Mode::Top);
    }

    void clampedProperties_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // The two thresholds stay at least one pixel apart. With the expanded one at 1008, 5000 is
        // stored as 1007; with the compact one at 640, an expanded threshold of 100 is stored as
        // 641. The lower end of the compact threshold is 1.
        QTest::newRow("compact threshold above expanded")
            << QByteArray("compactModeThresholdWidth") << 5000 << 1007;
        QTest::newRow("compact threshold zero") << QByteArray("compactModeThresholdWidth") << 0 << 1;
        QTest::newRow("compact threshold negative") << QByteArray("compactModeThresholdWidth") << -8 << 1;
        QTest::newRow("expanded threshold below compact")
            << QByteArray("expandedModeThresholdWidth") << 100 << 641;
        // Unlike the thresholds, the two pane widths may be equal: a compact width of 400 is cut
        // to the expanded 320, and an expanded width of 10 is raised to the compact 48.
        QTest::newRow("compact pane above expanded") << QByteArray("compactPaneWidth") << 400 << 320;
        QTest::newRow("compact pane zero") << QByteArray("compactPaneWidth") << 0 << 1;
        QTest::newRow("expanded pane below compact") << QByteArray("expandedPaneWidth") << 10 << 48;
        QTest::newRow("bar height below 40") << QByteArray("topBarHeight") << 20 << 40;
        QTest::newRow("bar height kept") << QByteArray("topBarHeight") << 56 << 56;
    }

    void clampedProperties()
    {
        QFETCH(QByteArray, property);
        QFETCH(int, value);
        QFETCH(int, stored);
        NavigationView view;
        // Reaching the property through the meta-object gives its notify signal as well, so one
        // test body serves properties with different setters and signals.
        const QMetaProperty meta = view.metaObject()->property(view.metaObject()->indexOfProperty(property));
        QSignalSpy changed(&view, meta.notifySignal());
        // The result only says that the property exists and accepted the type. Whether the value
        // was clamped shows in the reads that follow.
        QVERIFY(view.setProperty(property, value));
        QCOMPARE(view.property(property).toInt(), stored);
        QCOMPARE(changed.count(), 1);
        // The signal has to carry the clamped value and not the requested one, or listeners would
        // disagree with the property.
        QCOMPARE(changed.at(0).at(0).toInt(), stored);
        view.setProperty(property, value); // the same clamped value again: nothing
        QCOMPARE(changed.count(), 1);
    }

    void sideAndTopGeometry_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QRect>("pane");
        QTest::addColumn<QRect>("content");
        QTest::addColumn<double>("radius");
        // In Left the pane and the content share the width, 320 + 880 or 48 + 1152 = 1200. The
        // content has a rounded corner in Left and LeftCompact, and none in LeftMinimal and Top.
        QTest::newRow("left open") << Mode::Left << true << QRect(0, 0, 320, 800) << QRect(320, 0, 880, 800)
                                   << 8.0;
        QTest::newRow("left closed") << Mode::Left << false << QRect(0, 0, 48, 800) << QRect(48, 0, 1152, 800)
                                     << 8.0;
        // An open compact pane is 320 wide, yet the content still starts at 48: the pane covers
        // the content's left part and does not push it aside.
        QTest::newRow("compact open")
            << Mode::LeftCompact << true << QRect(0, 0, 320, 800) << QRect(48, 0, 1152, 800) << 8.0;
        QTest::newRow("compact closed")
            << Mode::LeftCompact << false << QRect(0, 0, 48, 800) << QRect(48, 0, 1152, 800) << 8.0;
        // Here the pane takes no room from the content at all. Open, it lies over the full 1200;
        // closed, there is no pane and its rectangle is null.
        QTest::newRow("minimal open")
            << Mode::LeftMinimal << true << QRect(0, 0, 320, 800) << QRect(0, 0, 1200, 800) << 0.0;
        QTest::newRow("minimal closed")
            << Mode::LeftMinimal << false << QRect() << QRect(0, 0, 1200, 800) << 0.0;
        QTest::newRow("top") << Mode::Top << true << QRect() << QRect(0, 48, 1200, 752) << 0.0;
    }

    void sideAndTopGeometry()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, open);
        QFETCH(QRect, pane);
        QFETCH(QRect, content);
        QFETCH(double, radius);
        ViewFixture f(mode, open);
        QCOMPARE(f.view.paneGeometry(), pane);
        QCOMPARE(f.view.contentGeometry(), content);
        QCOMPARE(f.view.contentHost()->geometry(), content);
        // The column only decides between a corner and none: 0 must stay 0, and any other value
        // stands for the theme's overlay radius, whatever number that theme has.
        QCOMPARE(
            f.view.contentHost()->topLeftRadius(), radius == 0 ? 0.0 : double(f.view.themeRadius().overlay));
        if (mode == Mode::Top) {
            // In the bar the widgets lie side by side and get the bar's full height of 48. Header
            // and footer keep their minimum widths at the two ends, and main gets the 900 between
            // them.
            QCOMPARE(f.view.topBarGeometry(), QRect(0, 0, 1200, 48));
            QCOMPARE(f.view.headerChromeGeometry(), QRect(0, 0, 200, 48));
            QCOMPARE(f.view.mainChromeGeometry(), QRect(200, 0, 900, 48));
            QCOMPARE(f.view.footerChromeGeometry(), QRect(1100, 0, 100, 48));
        } else if (pane.isNull()) {
            // With no pane on screen the chrome widgets must be hidden as well, not just given
            // empty slots, or they would stay visible over the content.
            QVERIFY(f.header->isHidden() && f.main->isHidden() && f.footer->isHidden());
            QCOMPARE(f.view.headerChromeGeometry(), QRect());
        } else {
            QCOMPARE(f.view.topBarGeometry(), QRect());
            // In a pane the slots are stacked and as wide as the pane, so a closed pane gives the
            // header a slot of 48 although its minimum width is 200.
            QCOMPARE(f.view.headerChromeGeometry(), QRect(0, 0, pane.width(), 40));
            QCOMPARE(f.view.mainChromeGeometry(), QRect(0, 40, pane.width(), 730));
            QCOMPARE(f.view.footerChromeGeometry(), QRect(0, 770, pane.width(), 30));
            // Main is the one whose widget geometry is compared: setGeometry() respects a minimum
            // size, so the header and footer widgets can be wider than a slot of 48, while main
            // has no minimum.
            QCOMPARE(f.main->geometry(), QRect(0, 40, pane.width(), 730));
            QVERIFY(f.main->isVisible());
        }
    }

    // A page switch asks the view for a layout; only the content changed, so the pane and the view's
    // own surface keep their pixels, and the screen still shows what a fresh paint shows.
    // The frames' outlines are drawn as stroked corners and filled runs; they must land on the pixels
    // of the whole outline stroked at once, at whole and fractional scales alike.
    void outlineInPiecesMatchesTheWholeStroke_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("topLeft");
        QTest::addColumn<bool>("right");
        // At fractional scales logical edges can fall between device pixels: 90 × 1.25 = 112.5
        // rows, which toSize() rounds to 113. That is where pieces placed separately could miss
        // each other by a pixel.
        for (const double scale : { 1.0, 1.25, 1.5, 2.0 }) {
            // The first two colours are translucent, so pieces that overlap would blend twice and
            // leave a darker or lighter spot. With the opaque blue a gap would show, but an
            // overlap would not.
            for (const QColor &color : { QColor(0, 0, 0, 36), QColor(255, 255, 255, 48), QColor(20, 90, 200) }) {
                const QByteArray look = QByteArray::number(scale) + " " + color.name(QColor::HexArgb).toLatin1();
                QTest::newRow(look + " content frame") << scale << color << true << false;
                QTest::newRow(look + " pane flyout") << scale << color << false << true;
                QTest::newRow(look + " square") << scale << color << false << false;
            }
        }
    }
    // Renders the outline twice into equal images, once as a single stroked path and once through
    // strokeOutline(), and allows no channel of any pixel to differ.
    void outlineInPiecesMatchesTheWholeStroke()
    {
        QFETCH(double, scale);
        QFETCH(QColor, color);
        QFETCH(bool, topLeft);
        QFETCH(bool, right);
        namespace detail = velora::navigation::detail;
        const QSize logical(120, 90);
        // Takes the answer of strokeOutline() out of the lambda. The last check needs it to be
        // true, so matching pixels alone are not enough to pass.
        bool split = false;
        const auto render = [&](bool whole) {
            QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(243, 243, 243));
            QPainter painter(&image);
            // The scale must be set before crispStroke() is called, as that takes the painter and
            // works out the rectangle and pen width both variants share.
            painter.setTransform(QTransform::fromScale(scale, scale));
            painter.setRenderHint(QPainter::Antialiasing);
            const detail::CrispStroke stroke = detail::crispStroke(painter, QRectF(QPointF(0, 0), logical), 1.0);
            const double radius = 8.0;
            if (whole) {
                // The same rectangle, radius, pen width and corner flags go into both variants:
                // the second and third corner follow the column "right", and the fourth is square
                // in each row. A change to one branch has to be made in the other too.
                painter.setPen(QPen(color, stroke.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.drawPath(velora::overlay::roundedCornerRectPath(
                    stroke.rect, radius, topLeft, right, right, false));
            } else {
                split = detail::strokeOutline(
                    painter, stroke.rect, radius, { topLeft, right, right, false }, color, stroke.penWidth);
            }
            // Ends painting explicitly, so that the painter no longer holds the image when it is
            // returned.
            painter.end();
            return image;
        };
        QCOMPARE(zuzezuza::test::maxChannelDifference(render(false), render(true)), 0);
        QVERIFY(split);
    }

    // Records the paint events of the view, the chrome widgets and the new page during a switch.
    // The new page has to be painted, while the view and the chrome must receive no paint event.
    void pageSwitchRepaintsTheContentAlone()
    {
        ViewFixture f(Mode::Left);
        // Activation repaints the whole view; it has to be over before the step.
        f.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        StackContentHost *host = f.view.contentHost();
        auto *first = new QLabel(QStringLiteral("First page"));
        auto *second = new QLabel(QStringLiteral("Second page"));
        QVERIFY(host->insertPage(0, first));
        QVERIFY(host->insertPage(1, second));
        host->setCurrentIndex(0, 0, false);
        // Lets the paints caused by inserting and showing the first page run out before the
        // recorders are installed, so that they do not count against the switch.
        QTest::qWait(50);

        zuzezuza::test::PaintRecorder view;
        zuzezuza::test::PaintRecorder pane;
        zuzezuza::test::PaintRecorder page;
        f.view.installEventFilter(&view);
        for (QWidget *chrome : { f.header.data(), f.main.data(), f.footer.data() })
            chrome->installEventFilter(&pane);
        second->installEventFilter(&page);
        host->setCurrentIndex(1, 1, false);
        // Waiting for the page's own paint first gives the empty records below a meaning: the
        // switch has reached the screen. The further 20 ms leave time for a late repaint of the
        // view or pane to be recorded.
        QTRY_VERIFY(!page.painted.isEmpty());
        QTest::qWait(20);

        // The page lies on the host, which paints the view's colour under its own fill itself.
        QVERIFY2(view.painted.isEmpty(), qPrintable(QDebug::toString(view.painted)));
        QVERIFY2(pane.painted.isEmpty(), qPrintable(QDebug::toString(pane.painted)));
        // Comes after the checks on the recorders, because grab() renders the widgets and would
        // itself add paint events to them.
        const QImage shown = zuzezuza::test::onScreen(&f.view);
        QCOMPARE(zuzezuza::test::maxChannelDifference(shown, f.view.grab().toImage()), 0);
    }

    // The host paints opaquely only over a colour the view paints beneath it: when the window's
    // backdrop changes that colour, or stops the view painting one, the screen follows.
    void contentFollowsTheBackdropBeneath_data()
    {
        QTest::addColumn<bool>("ownWindow");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("opaque");
        // The view is either the top-level widget itself or a child of a plain one. In both cases
        // the backdrop properties are set on the top-level widget, and the host has to notice.
        for (const bool ownWindow : { true, false }) {
            const QByteArray where = ownWindow ? "own window, " : "inside a window, ";
            QTest::newRow(where + "another colour")
                << ownWindow << QByteArray("veloraWindowBackdropEffect") << QVariant(1) << true;
            QTest::newRow(where + "no colour")
                << ownWindow << QByteArray("veloraMicaBackdrop") << QVariant(true) << false;
        }
    }
    void contentFollowsTheBackdropBeneath()
    {
        QFETCH(bool, ownWindow);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, opaque);
        QWidget window;
        window.resize(1200, 800);
        auto *view = new NavigationView(ownWindow ? nullptr : &window);
        // Exactly one owner deletes the view: the parent window when it is a child, this pointer
        // when it is a window of its own.
        std::unique_ptr<NavigationView> ownedView(ownWindow ? view : nullptr);
        view->setAnimationEnabled(false);
        view->setDisplayMode(Mode::Left);
        view->resize(1200, 800);
        QWidget *top = ownWindow ? static_cast<QWidget *>(view) : &window;
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        StackContentHost *host = view->contentHost();
        QVERIFY(host->insertPage(0, new QLabel(QStringLiteral("Page"))));
        // The starting picture has to be taken while the host already paints opaquely, since that
        // is the state in which a missed change beneath it would leave old pixels behind.
        QTRY_VERIFY(host->testAttribute(Qt::WA_OpaquePaintEvent));
        // Gives the largest channel difference between the screen and a fresh grab. Zero means
        // that no stale pixels are left; the 50 ms let the pending paints finish first.
        const auto settledOnScreen = [&] {
            QTest::qWait(50);
            return zuzezuza::test::maxChannelDifference(zuzezuza::test::onScreen(top), top->grab().toImage());
        };
        const QImage before = top->grab().toImage();

        // The window repaints itself on a change of its backdrop; the host lies over it opaquely.
        top->setProperty(property.constData(), value);
        top->update();
        QTRY_COMPARE(host->testAttribute(Qt::WA_OpaquePaintEvent), opaque);
        QCOMPARE(settledOnScreen(), 0);
        // A QLabel puts its text at mid-height by default, so a point 100 pixels below the centre
        // samples the background and not a letter.
        const QPoint inside = host->geometry().center() + QPoint(0, 100);
        // Makes sure the property changed the picture at all. Without it, a backdrop change
        // without effect would pass the comparison between screen and grab.
        QVERIFY(top->grab().toImage().pixel(inside) != before.pixel(inside));

        // Setting an invalid QVariant removes a dynamic property, which takes the window back to
        // its starting state. The last check compares the result with the first picture, pixel by
        // pixel.
        top->setProperty(property.constData(), QVariant());
        top->update();
        QTRY_VERIFY(host->testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(settledOnScreen(), 0);
        QCOMPARE(zuzezuza::test::maxChannelDifference(top->grab().toImage(), before), 0);
    }

    // In high contrast the pane lies on the theme's own solid backdrop, whichever material the window
    // asks for: no tint between pane and content, nothing showing through.
    void contrastPaneIsTheSolidBackdrop_data()
    {
        QTest::addColumn<BackdropEffect>("effect");
        QTest::newRow("solid") << BackdropEffect::Solid;
        QTest::newRow("mica") << BackdropEffect::Mica;
        QTest::newRow("acrylic") << BackdropEffect::Acrylic;
    }
    void contrastPaneIsTheSolidBackdrop()
    {
        QFETCH(BackdropEffect, effect);
        VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
        // The theme is static state, and QVERIFY, QSKIP and QFAIL leave the function early. The
        // guard restores Light on each of these ways out, so later tests do not run in high
        // contrast.
        const auto restore = qScopeGuard([] { VeloraElement::setTheme(VeloraElement::Theme::Light); });
        Window window;
        window.setBackdropEffect(effect);
        auto *view = new NavigationView;
        view->setAnimationEnabled(false);
        view->setDisplayMode(Mode::Left);
        window.setContentWidget(view);
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // The pixels are compared for an active window. A platform that cannot activate one skips
        // the test instead of failing it.
        if (!QTest::qWaitForWindowActive(&window))
            QSKIP("the platform does not activate windows");
        const QRect pane = view->paneGeometry();
        QVERIFY(pane.isValid());

        const QRgb solid = view->themeBackdrop(true).rgba();
        // An exact comparison needs an opaque colour: with an alpha below 255 the result would
        // depend on what lies underneath.
        QCOMPARE(qAlpha(solid), 255);
        // The pane's rectangle is in the view's coordinates and the grab in the window's, so
        // points have to be mapped before pixels are read.
        const QPoint centre = view->mapTo(&window, pane.center());
        // Polls one pixel until the painted state has settled, and only then takes a single
        // picture for the full scan.
        QTRY_COMPARE(window.grab().toImage().pixel(centre), solid);
        const QImage image = window.grab().toImage();
        // The loops use logical coordinates as pixel indices, which is right only at a ratio of 1.
        QCOMPARE(image.devicePixelRatio(), 1.0);
        // Beside the strip kept for the pane's own controls and the content's frame.
        const QRect backdrop(view->mapTo(&window, pane.topLeft() + QPoint(0, 60)),
            view->mapTo(&window, pane.bottomRight() - QPoint(2, 0)));
        for (int y = backdrop.top(); y <= backdrop.bottom(); ++y) {
            for (int x = backdrop.left(); x <= backdrop.right(); ++x) {
                if (image.pixel(x, y) != solid)
                    QFAIL(qPrintable(QStringLiteral("pane pixel (%1, %2) is not solid").arg(x).arg(y)));
            }
        }
    }

    // A child that asks for more room still moves the parts after it, on screen too.
    void grownChromeMovesThePartsAfterIt()
    {
        ViewFixture f(Mode::Left);
        QTest::qWait(50);
        // Growing the header from 40 to 60 must move main's top from 40 to 60, both in the answer
        // of the view and in the widget itself. The layout follows the request later, hence the
        // polling checks.
        f.header->setMinimumSize(200, 60);
        QTRY_COMPARE(f.view.mainChromeGeometry().top(), 60);
        QTRY_COMPARE(f.main->geometry().top(), 60);
        QTest::qWait(20);
        const QImage shown = zuzezuza::test::onScreen(&f.view);
        QCOMPARE(zuzezuza::test::maxChannelDifference(shown, f.view.grab().toImage()), 0);
    }

    // The header wants 600 rows in a view of 500. Its slot is cut to the pane's height, nothing is
    // left for the other two, and they are hidden instead of overlapping it.
    void tallHeaderTakesThePane()
    {
        ViewFixture f(Mode::Left);
        f.header->setMinimumHeight(600);
        f.view.resize(1200, 500);
        QCOMPARE(f.view.headerChromeGeometry(), QRect(0, 0, 320, 500));
        // Accepts zero as well as a negative height; all that counts is that no row is left for
        // main.
        QCOMPARE(f.view.mainChromeGeometry().height() <= 0, true);
        QVERIFY(f.main->isHidden());
        QVERIFY(f.footer->isHidden());
        QVERIFY(f.header->isVisible());
    }

    void windowKeepsThePageMinimumBesideThePane_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QSize>("pageMinimum");
        QTest::addColumn<QSize>("expected");
        // Left adds the whole open pane, 700 + 320 = 1020, and LeftCompact just its closed width,
        // 700 + 48 = 748, because its open pane covers the page. Top adds to the height instead:
        // 500 + 48 = 548.
        QTest::newRow("open pane beside the page") << Mode::Left << QSize(700, 500) << QSize(1020, 500);
        QTest::newRow("compact pane beside the page") << Mode::LeftCompact << QSize(700, 500) << QSize(748, 500);
        QTest::newRow("minimal pane floats over the page") << Mode::LeftMinimal << QSize(700, 500) << QSize(700, 500);
        QTest::newRow("top bar above the page") << Mode::Top << QSize(700, 500) << QSize(700, 548);
        // Auto has to find a width at which the mode it resolves to leaves the page enough room.
        // 700 + 48 = 748 is still a compact width, so it will do.
        QTest::newRow("auto, compact width fits the page") << Mode::Auto << QSize(700, 500) << QSize(748, 500);
        // 1000 + 48 = 1048 would already resolve to Left, where the pane takes 320, so the minimum
        // has to be 1000 + 320 = 1320.
        QTest::newRow("auto, page needs the expanded width") << Mode::Auto << QSize(1000, 300) << QSize(1320, 300);
        // A page of 100 × 100 would give less than the view's own least size, so the floor of 320
        // × 240 applies.
        QTest::newRow("auto, small page keeps the floor") << Mode::Auto << QSize(100, 100) << QSize(320, 240);
    }

    // As with a stacked widget, the window cannot squeeze the page shown below its own minimum; the
    // pane or the bar the mode puts beside it is added.
    void windowKeepsThePageMinimumBesideThePane()
    {
        QFETCH(Mode, mode);
        QFETCH(QSize, pageMinimum);
        QFETCH(QSize, expected);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new NavigationView;
        view->setAnimationEnabled(false);
        view->setDisplayMode(mode);
        layout->addWidget(view);
        auto *page = new MinimumPage(pageMinimum);
        // A page without demands. Switching to it later must bring the minimum back down to the
        // floor of 320 × 240 in each of the modes.
        auto *small = new MinimumPage(QSize(0, 0));
        view->contentHost()->setTransitionAnimationEnabled(false);
        view->contentHost()->insertPage(0, page);
        view->contentHost()->insertPage(1, small);
        view->contentHost()->setCurrentIndex(0, 0, false);
        // Smaller than each expected size, so the window can reach it only by being made to grow.
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The hint answers at once, while the window's minimum follows when its layout is next
        // activated. That is why the second check polls.
        QCOMPARE(view->minimumSizeHint(), expected);
        QTRY_COMPARE(window.minimumSize(), expected);
        QTRY_VERIFY(window.width() >= expected.width() && window.height() >= expected.height());
        QTRY_VERIFY(page->width() >= pageMinimum.width() && page->height() >= pageMinimum.height());

        // A page that needs more room later gets it, and another page brings its own minimum.
        page->setMinimum(pageMinimum + QSize(300, 0));
        const QSize grown = view->minimumSizeHint();
        // Only "wider" is asked for, because the growth need not be 300. In the Auto row with a
        // 700-wide page the new page width of 1000 no longer fits a compact mode, and the minimum
        // goes from 748 to 1320.
        QVERIFY(grown.width() > expected.width());
        QTRY_COMPARE(window.minimumSize(), grown);
        view->contentHost()->setCurrentIndex(1, 0, false);
        QTRY_COMPARE(window.minimumSize(), QSize(320, 240));

        // A minimum the application sets is never rewritten.
        view->setMinimumSize(50, 50);
        view->contentHost()->setCurrentIndex(0, 0, false);
        // Gives pending layout requests the chance to overwrite the application's minimum before
        // it is checked.
        QCoreApplication::processEvents();
        QCOMPARE(view->minimumSize(), QSize(50, 50));
    }

    // The pane's usual 320 is limited by the view: with 200 available it takes all 200.
    void narrowViewGetsNarrowPane()
    {
        NavigationView view;
        view.setDisplayMode(Mode::LeftMinimal);
        view.setMinimumSize(0, 0);
        view.resize(200, 300);
        QCOMPARE(view.paneGeometry(), QRect(0, 0, 200, 300));
    }

    // Crossing a threshold by resizing changes mode and pane within resize() itself, without
    // animation.
    void resizingAutoViewSwitchesModeAtOnce()
    {
        NavigationView view;
        view.resize(1200, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.effectiveDisplayMode(), Mode::Left);
        QSignalSpy open(&view, &NavigationView::paneOpenChanged);
        QSignalSpy effective(&view, &NavigationView::effectiveDisplayModeChanged);
        view.resize(800, 800);
        // Entering the compact range closes the pane, and widening the view opens it again further
        // down. The closing sends no paneOpenChanged, only the effective mode is announced.
        QVERIFY(!view.isPaneOpen());
        QCOMPARE(open.count(), 0);
        QCOMPARE(effective.count(), 1);
        QCOMPARE(effective.at(0).at(0).value<Mode>(), Mode::LeftCompact);
        // A progress of 1.0 means no transition is running, so the host already has its final
        // place: 48 + 752 = 800.
        QCOMPARE(view.layoutTransitionProgress(), 1.0);
        QCOMPARE(view.contentHost()->geometry(), QRect(48, 0, 752, 800));
        view.resize(1100, 800);
        QVERIFY(view.isPaneOpen());
        // An explicit mode never moves the pane.
        view.setDisplayMode(Mode::LeftCompact);
        QVERIFY(view.isPaneOpen());
    }

    // Only the first layout is treated this way. A view that becomes compact through a later
    // resize closes its pane, as resizingAutoViewSwitchesModeAtOnce() shows.
    void firstCompactLayoutStartsOpen()
    {
        NavigationView view;
        view.resize(700, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.effectiveDisplayMode(), Mode::LeftCompact);
        QVERIFY(view.isPaneOpen());
        QCOMPARE(view.paneGeometry().width(), 320);
    }

    // Checks the order of the two signals caused by one setDisplayMode() call: the effective mode
    // first, then the requested one.
    void effectiveModeSignalComesFirst()
    {
        NavigationView view;
        view.resize(1200, 800);
        // The answer is not used. The query asks for a layout before the slots are connected, so
        // that the list holds just what the mode change causes.
        view.contentGeometry();
        QStringList order;
        connect(&view, &NavigationView::effectiveDisplayModeChanged, this, [&] { order << "effective"; });
        connect(&view, &NavigationView::displayModeChanged, this, [&](Mode mode) {
            order << "requested";
            // The layout is applied by the time the signal arrives.
            QCOMPARE(view.contentHost()->geometry(), QRect(0, 48, 1200, 752));
            QCOMPARE(mode, Mode::Top);
        });
        view.setDisplayMode(Mode::Top);
        QCOMPARE(order, (QStringList { "effective", "requested" }));
    }

    // ---- chrome slots ----

    void sameWidgetOnlyChangesOwnership()
    {
        NavigationView view;
        auto *w = new QWidget;
        QVERIFY(view.setHeaderChromeWidget(w, WidgetOwnership::Borrowed));
        QSignalSpy changed(&view, &NavigationView::headerChromeWidgetChanged);
        QVERIFY(view.setHeaderChromeWidget(w, WidgetOwnership::Owned));
        QCOMPARE(view.headerChromeWidgetOwnership(), WidgetOwnership::Owned);
        QCOMPARE(changed.count(), 0);
        view.setHeaderChromeWidget(w);
        QCOMPARE(changed.count(), 0);
        QVERIFY(view.setFooterChromeWidget(nullptr, WidgetOwnership::Owned)); // empty stays empty
    }

    void replacingReleasesOrDetaches()
    {
        NavigationView view;
        QPointer<QWidget> w = new QWidget;
        view.setHeaderChromeWidget(w, WidgetOwnership::Owned);
        auto *w2 = new QWidget;
        bool goneInSlot = false;
        auto connection = connect(&view, &NavigationView::headerChromeWidgetChanged, this, [&](QWidget *now) {
            // Read inside the slot on purpose: an owned widget must already be deleted when
            // listeners hear of its successor.
            goneInSlot = !w;
            QCOMPARE(now, w2);
        });
        QVERIFY(view.setHeaderChromeWidget(w2, WidgetOwnership::Owned));
        QVERIFY(goneInSlot);
        // The slot expects w2, so it has to be disconnected before w3 goes into the same slot.
        disconnect(connection);

        // The one-argument form detaches the old widget to the caller and takes the new one Owned.
        auto *w3 = new QWidget;
        view.setHeaderChromeWidget(w3);
        QVERIFY(w2->isHidden());
        QCOMPARE(w2->parent(), nullptr);
        // The property is set on chrome widgets while the view has them. It must not be left
        // behind on a widget handed back to the caller.
        QCOMPARE(w2->property("veloraNavPaneFloating").toBool(), false);
        QCOMPARE(view.headerChromeWidgetOwnership(), WidgetOwnership::Owned);
        // After the detach the view no longer deletes w2, although it had been handed over as
        // Owned, so the test has to.
        delete w2;

        QSignalSpy footer(&view, &NavigationView::footerChromeWidgetChanged);
        QPointer<QWidget> oldFooter = new QWidget;
        view.setFooterChromeWidget(oldFooter, WidgetOwnership::Owned);
        QVERIFY(view.setFooterChromeWidget(nullptr, WidgetOwnership::Owned));
        QVERIFY(!oldFooter);
        // One signal for putting the footer in and one for emptying the slot. The Owned passed
        // along with nullptr has no effect, as an empty slot reports Borrowed.
        QCOMPARE(footer.count(), 2);
        QCOMPARE(footer.at(1).at(0).value<QWidget *>(), nullptr);
        QCOMPARE(view.footerChromeWidget(), nullptr);
        QCOMPARE(view.footerChromeWidgetOwnership(), WidgetOwnership::Borrowed);
    }

    void refusedChromeWidgets()
    {
        QWidget outer;
        auto *view = new NavigationView(&outer);
        auto *header = new QWidget;
        view->setHeaderChromeWidget(header, WidgetOwnership::Owned);
        QSignalSpy main(view, &NavigationView::mainChromeWidgetChanged);
        // A widget already in another slot, the view itself, its parent and its own content host.
        // Taking the view or its parent would make the view an ancestor of itself.
        QWidget *refused[] = { header, view, &outer, view->contentHost() };
        for (QWidget *widget : refused) {
            QVERIFY(!view->setMainChromeWidget(widget, WidgetOwnership::Borrowed));
            // The one-argument form has no result to check here, so its refusal shows in the
            // signal count, the empty main slot and the untouched header.
            view->setMainChromeWidget(widget);
        }
        QCOMPARE(main.count(), 0);
        QCOMPARE(view->mainChromeWidget(), nullptr);
        QCOMPARE(view->headerChromeWidget(), header);
        // The overlays are refused too, once they exist.
        view->setDisplayMode(Mode::LeftCompact);
        view->resize(900, 600);
        outer.resize(900, 600);
        outer.show();
        // An open pane in LeftCompact lies over the content, the state in which the view's
        // overlays are needed. They are recognised among its direct children by their object
        // names.
        view->setPaneOpen(true);
        const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child->objectName().startsWith("NavigationView"))
                QVERIFY(!view->setFooterChromeWidget(child, WidgetOwnership::Borrowed));
        }
    }

    // Taking or releasing from an empty slot gives nullptr or false and sends no signal. Otherwise
    // release follows the ownership, while take hands the widget to the caller.
    void takeAndRelease()
    {
        NavigationView view;
        QSignalSpy main(&view, &NavigationView::mainChromeWidgetChanged);
        QCOMPARE(view.takeMainChromeWidget(), nullptr);
        QVERIFY(!view.releaseFooterChromeWidget());
        QCOMPARE(main.count(), 0);

        QWidget former;
        auto *footer = new QWidget(&former);
        view.setFooterChromeWidget(footer, WidgetOwnership::Reparented);
        QCOMPARE(footer->parent(), &view);
        // Set by hand, so that the check after the release proves the property was reset and not
        // merely absent.
        footer->setProperty("veloraNavPaneFloating", true);
        QVERIFY(view.releaseFooterChromeWidget());
        // A Reparented widget goes back to the parent it had before, and hidden, so that it does
        // not suddenly appear there.
        QCOMPARE(footer->parent(), &former);
        QVERIFY(footer->isHidden());
        QCOMPARE(footer->property("veloraNavPaneFloating").toBool(), false);

        auto *taken = new QWidget;
        view.setMainChromeWidget(taken, WidgetOwnership::Owned);
        QCOMPARE(view.takeMainChromeWidget(), taken);
        // Even an Owned widget comes out of take without a parent and belongs to the caller, hence
        // the delete below.
        QCOMPARE(taken->parent(), nullptr);
        QCOMPARE(main.count(), 2);
        QCOMPARE(main.at(1).at(0).value<QWidget *>(), nullptr);
        delete taken;
    }

    void deletedChromeWidgetEmptiesSlot()
    {
        ViewFixture f(Mode::Left);
        QSignalSpy main(&f.view, &NavigationView::mainChromeWidgetChanged);
        // Deleting the widget behind the view's back must empty the slot just as a call would: one
        // signal with nullptr, no widget and no geometry.
        delete f.main.data();
        QCOMPARE(main.count(), 1);
        QCOMPARE(main.at(0).at(0).value<QWidget *>(), nullptr);
        QCOMPARE(f.view.mainChromeWidget(), nullptr);
        QCOMPARE(f.view.mainChromeGeometry(), QRect());
    }

    void destructionHandsWidgetsBack_data()
    {
        QTest::addColumn<WidgetOwnership>("ownership");
        QTest::addColumn<bool>("parentAlive");
        QTest::newRow("owned") << WidgetOwnership::Owned << true;
        QTest::newRow("borrowed") << WidgetOwnership::Borrowed << true;
        QTest::newRow("reparented") << WidgetOwnership::Reparented << true;
        QTest::newRow("reparented, parent gone") << WidgetOwnership::Reparented << false;
    }

    // Runs the same ownership through a chrome slot and a page, which must agree. Owned widgets
    // die with the view, Borrowed ones end up without a parent even though they had one, and
    // Reparented ones go back to their former parent if it still exists.
    void destructionHandsWidgetsBack()
    {
        QFETCH(WidgetOwnership, ownership);
        QFETCH(bool, parentAlive);
        auto former = std::make_unique<QWidget>();
        QPointer<QWidget> chrome = new QWidget(former.get());
        QPointer<QWidget> page = new QWidget(former.get());
        auto view = std::make_unique<NavigationView>();
        view->setMainChromeWidget(chrome, ownership);
        view->contentHost()->insertPage(0, page, ownership);
        view->contentHost()->setCurrentIndex(0);
        // By now both widgets are children in the view's tree, so deleting their former parent
        // does not delete them. The view must notice that there is no parent left to return them
        // to.
        if (!parentAlive)
            former.reset();
        view.reset();
        for (const QPointer<QWidget> &widget : { chrome, page }) {
            if (ownership == WidgetOwnership::Owned) {
                QVERIFY(!widget);
                continue;
            }
            QVERIFY(widget);
            QCOMPARE(widget->parentWidget(),
                ownership == WidgetOwnership::Reparented && parentAlive ? former.get() : nullptr);
            QCOMPARE(widget->property("veloraNavPaneFloating").toBool(), false);
        }
        // For Owned the guarded pointer is already null, and deleting null does nothing. Otherwise
        // the test deletes the widget here, before a former parent still alive could.
        delete chrome.data();
        delete page.data();
    }

    void slotsDeletingTheView_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::newRow("chrome change") << "chrome";
        QTest::newRow("pane open") << "pane";
        QTest::newRow("effective mode") << "effective";
        QTest::newRow("page index") << "page";
    }

    // Each row deletes the view from a slot while the setter that sent the signal is still on the
    // stack. The setter has to come back without using the deleted object.
    void slotsDeletingTheView()
    {
        QFETCH(QString, signal);
        auto *view = new NavigationView;
        view->resize(1200, 800);
        view->show();
        // Must outlive the view in each row and be left without a parent, even when destruction
        // starts in the middle of another call.
        QPointer<QWidget> borrowed = new QWidget;
        view->setFooterChromeWidget(borrowed, WidgetOwnership::Borrowed);
        view->contentHost()->insertPage(0, new QWidget);
        QPointer<NavigationView> guard(view);
        // Goes through the guarded pointer, so a second call would delete null instead of the view
        // twice.
        auto kill = [&] { delete guard.data(); };
        if (signal == "chrome") {
            connect(view, &NavigationView::headerChromeWidgetChanged, this, kill);
            view->setHeaderChromeWidget(new QWidget, WidgetOwnership::Owned);
        } else if (signal == "pane") {
            connect(view, &NavigationView::paneOpenChanged, this, kill);
            view->setPaneOpen(false);
        } else if (signal == "effective") {
            connect(view, &NavigationView::effectiveDisplayModeChanged, this, kill);
            view->setDisplayMode(Mode::Top);
        } else {
            connect(view->contentHost(), &StackContentHost::currentIndexChanged, this, kill);
            view->contentHost()->setCurrentIndex(0);
        }
        QVERIFY(!guard);
        QVERIFY(borrowed);
        QCOMPARE(borrowed->parent(), nullptr);
        delete borrowed.data();
    }

    // ---- transitions ----

    void closingPaneAnimatesSideSide()
    {
        ViewFixture f(Mode::Left);
        f.view.setPaneOpen(false);
        // The queries answer the target at once; the screen shows the start.
        QCOMPARE(f.view.paneGeometry(), QRect(0, 0, 48, 800));
        QCOMPARE(f.view.layoutTransitionProgress(), 0.0);
        QCOMPARE(f.main->width(), 320);
        f.view.setLayoutTransitionProgress(0.5);
        // Halfway from 320 to 48 is 320 - 136 = 184, and the content's left edge moves with it,
        // leaving 1200 - 184 = 1016.
        QCOMPARE(f.main->geometry(), QRect(0, 40, 184, 730));
        QCOMPARE(f.view.contentHost()->geometry(), QRect(184, 0, 1016, 800));
        // Progress may also be set backwards: an eighth of the way is 320 - 34 = 286. After that
        // the animation is left to run to its end by itself.
        f.view.setLayoutTransitionProgress(0.125);
        QCOMPARE(f.main->width(), 286);
        QTRY_COMPARE(f.view.layoutTransitionProgress(), 1.0);
        QCOMPARE(f.main->geometry(), QRect(0, 40, 48, 730));
        QCOMPARE(f.view.contentHost()->geometry(), QRect(48, 0, 1152, 800));
    }

    void sideToTopRevealsBar()
    {
        ViewFixture f(Mode::Left);
        f.view.setDisplayMode(Mode::Top);
        QCOMPARE(f.view.topBarGeometry(), QRect(0, 0, 1200, 48));
        // The bar starts just above the view, at minus its own height of 48, and slides down at
        // full size while its target geometry is already reported.
        QCOMPARE(f.header->geometry(), QRect(0, -48, 200, 48));
        QCOMPARE(f.view.contentHost()->geometry(), QRect(320, 0, 880, 800));
        f.view.setLayoutTransitionProgress(0.5);
        QCOMPARE(f.header->geometry(), QRect(0, -24, 200, 48));
        // The content moves in a straight line between both layouts: left 320 to 0, top 0 to 48,
        // width 880 to 1200 and height 800 to 752, each halfway here.
        QCOMPARE(f.view.contentHost()->geometry(), QRect(160, 24, 1040, 776));
        f.view.setLayoutTransitionProgress(1.0);
        QCOMPARE(f.view.contentHost()->geometry(), QRect(0, 48, 1200, 752));
    }

    void topToCompactRevealsPane()
    {
        ViewFixture f(Mode::Top);
        f.view.setPaneOpen(false);
        QCOMPARE(f.view.layoutTransitionProgress(), 1.0); // within Top nothing animates
        f.view.setDisplayMode(Mode::LeftCompact);
        // Coming from Top, the pane slides in from the left at its final width of 48, so it starts
        // at -48 instead of growing from zero.
        QCOMPARE(f.main->geometry(), QRect(-48, 40, 48, 730));
        f.view.setLayoutTransitionProgress(1.0);
        QCOMPARE(f.main->geometry(), QRect(0, 40, 48, 730));
    }

    void minimalPaneGrowsFromEdge()
    {
        ViewFixture f(Mode::LeftMinimal, false);
        f.view.setPaneOpen(true);
        QVERIFY(f.main->isHidden()); // zero width at the start
        f.view.setLayoutTransitionProgress(0.25);
        // Unlike the compact pane coming from Top, this one grows at the left edge: a quarter of
        // 320 is 80, at the full height of its slot.
        QCOMPARE(f.main->geometry(), QRect(0, 40, 80, 730));
    }

    // A pane toggled back during its animation turns around where it is on screen.
    void toggledBackReversesFromScreen()
    {
        ViewFixture f(Mode::Left, false);
        f.view.setPaneOpen(true);
        f.view.setLayoutTransitionProgress(0.5);
        QCOMPARE(f.main->width(), 184);
        f.view.setPaneOpen(false);
        QCOMPARE(f.view.layoutTransitionProgress(), 0.0);
        // The second transition starts at the 184 reached on screen and not at 320. Its own half
        // is therefore 184 - (184 - 48) / 2 = 116.
        QCOMPARE(f.main->width(), 184);
        f.view.setLayoutTransitionProgress(0.5);
        QCOMPARE(f.main->width(), 116);
        QTRY_COMPARE(f.view.layoutTransitionProgress(), 1.0);
        QCOMPARE(f.main->width(), 48);
    }

    void layoutChangesWithoutAnimation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("animation off") << "off";
        QTest::newRow("motion disabled") << "disabled";
        QTest::newRow("resize during transition") << "resize";
        QTest::newRow("switched off during transition") << "switch";
    }

    // The first two rows prevent a transition before the pane closes; the last two end one that
    // has just started. In all four the final layout must be there at once, without waiting.
    void layoutChangesWithoutAnimation()
    {
        QFETCH(QString, how);
        ViewFixture f(Mode::Left);
        if (how == "off")
            f.view.setAnimationEnabled(false);
        if (how == "disabled")
            MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        f.view.setPaneOpen(false);
        if (how == "resize")
            f.view.resize(1200, 700);
        if (how == "switch")
            f.view.setAnimationEnabled(false);
        QCOMPARE(f.view.layoutTransitionProgress(), 1.0);
        QCOMPARE(f.main->width(), 48);
        QCOMPARE(f.view.contentHost()->geometry().left(), 48);
        // Matters for the resize row: the interrupted transition must end in the layout for the
        // new height of 700, not the one it had started towards.
        QCOMPARE(f.view.contentHost()->height(), f.view.height());
    }

    void motionModesReachOneEnd_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("full") << int(MotionPolicy::Full);
        QTest::newRow("reduced") << int(MotionPolicy::Reduced);
        QTest::newRow("disabled") << int(MotionPolicy::Disabled);
    }

    // Full, Reduced and Disabled may take different ways and times, but have to leave the widgets
    // in the same geometry. The mode is set after the fixture, so it applies to the one change
    // below.
    void motionModesReachOneEnd()
    {
        QFETCH(int, mode);
        ViewFixture f(Mode::Left);
        MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
        f.view.setDisplayMode(Mode::Top);
        QTRY_COMPARE(f.view.layoutTransitionProgress(), 1.0);
        QCOMPARE(f.header->geometry(), QRect(0, 0, 200, 48));
        QCOMPARE(f.main->geometry(), QRect(200, 0, 900, 48));
        QCOMPARE(f.view.contentHost()->geometry(), QRect(0, 48, 1200, 752));
    }

    void rectangleInterpolation_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<double>("t");
        QTest::addColumn<QRect>("expected");
        // Halves go away from zero on both sides of the origin.
        QTest::newRow("half up") << "plain" << QRect(0, 0, 10, 10) << QRect(3, 3, 11, 10) << 0.5
                                 << QRect(2, 2, 11, 10);
        QTest::newRow("half down") << "plain" << QRect(0, 0, 10, 10) << QRect(-3, -3, 10, 10) << 0.5
                                   << QRect(-2, -2, 10, 10);
        // A null start has no place of its own, so the rectangle grows at the target's top-left
        // corner, from zero size to half of 100 × 50.
        QTest::newRow("from nothing")
            << "plain" << QRect() << QRect(10, 20, 100, 50) << 0.5 << QRect(10, 20, 50, 25);
        QTest::newRow("both invalid") << "plain" << QRect() << QRect() << 0.5 << QRect();
        QTest::newRow("shrinks to nothing") << "plain" << QRect(0, 0, 10, 10) << QRect() << 1.0 << QRect();
        QTest::newRow("side, grows at left edge")
            << "horizontal" << QRect() << QRect(0, 0, 320, 800) << 0.25 << QRect(0, 0, 80, 800);
        // Only the width is interpolated, 48 to 320 giving 184. Top and height are taken from the
        // target at once, even at the halfway point.
        QTest::newRow("side, target height") << "horizontal" << QRect(0, 0, 48, 600) << QRect(0, 10, 320, 800)
                                             << 0.5 << QRect(0, 10, 184, 800);
        QTest::newRow("reveal, start")
            << "reveal" << QRect(0, 0, 1200, 48) << QRect(0, -48, 0, 0) << 0.0 << QRect(0, -48, 1200, 48);
        // The size stays whole and just the offset shrinks towards zero: half of -47 is -23.5,
        // rounded away from zero to -24.
        QTest::newRow("reveal, half")
            << "reveal" << QRect(0, 0, 1200, 48) << QRect(0, -47, 0, 0) << 0.5 << QRect(0, -24, 1200, 48);
        QTest::newRow("reveal, invalid") << "reveal" << QRect() << QRect(-10, 0, 0, 0) << 0.5 << QRect();
    }

    void rectangleInterpolation()
    {
        QFETCH(QString, function);
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(double, t);
        QFETCH(QRect, expected);
        namespace nd = velora::navigation::detail;
        QRect result;
        if (function == "plain")
            result = nd::interpolatedRect(a, b, t);
        else if (function == "horizontal")
            result = nd::horizontallyInterpolatedRect(a, b, t);
        else
            result = nd::offsetRevealRect(a, b.topLeft(), t); // the offset rides in b's top-left
        QCOMPARE(result, expected);
    }

    // Progress is kept within 0 to 1 and ignores steps too small to matter.
    void progressIsClamped()
    {
        ViewFixture f(Mode::Left);
        f.view.setPaneOpen(false);
        f.view.setLayoutTransitionProgress(0.3);
        const int width = f.main->width();
        // A step of 0.00005 is dropped entirely: the stored value stays exactly 0.3 and the layout
        // is left alone.
        f.view.setLayoutTransitionProgress(0.30005);
        QCOMPARE(f.view.layoutTransitionProgress(), 0.3);
        QCOMPARE(f.main->width(), width);
        f.view.setLayoutTransitionProgress(1.7);
        QCOMPARE(f.view.layoutTransitionProgress(), 1.0);
        // NaN fails every ordinary comparison, so a plain clamp may let it through. It has to end
        // up as 0.
        f.view.setLayoutTransitionProgress(std::nan(""));
        QCOMPARE(f.view.layoutTransitionProgress(), 0.0);
    }

    // The view has no keys of its own: a Tab stop on it would be a silent, unnamed stop between the
    // controls before it and its pane and page.
    void tabGoesPastTheViewToItsParts_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("walk");
        QTest::newRow("Tab") << zuzezuza::test::kTab << "before" << QStringList { "pane", "page", "after" };
        QTest::newRow("Shift+Tab") << zuzezuza::test::kShiftTab << "after"
                                   << QStringList { "page", "pane", "before" };
    }

    // Starts at the control on one side of the view and presses the key once for each expected
    // stop. The object names given to the pane button and the page button are what the rows
    // compare.
    void tabGoesPastTheViewToItsParts()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, from);
        QFETCH(QStringList, walk);

        zuzezuza::test::FocusWindow f;
        auto *view = new NavigationView;
        view->setAnimationEnabled(false);
        view->setDisplayMode(Mode::Left);
        view->setMinimumHeight(300);
        view->setMainChromeWidget(new QPushButton(QStringLiteral("Inbox")));
        view->mainChromeWidget()->setObjectName(QStringLiteral("pane"));
        auto *page = new QPushButton(QStringLiteral("Reply"));
        page->setObjectName(QStringLiteral("page"));
        view->contentHost()->insertPage(0, page);
        // The page has to be the current one, as a hidden widget gets no focus from Tab.
        view->contentHost()->setCurrentIndex(0, 0, false);
        f.put(view);
        QVERIFY(f.show());
        f.window->findChild<QWidget *>(from)->setFocus();
        QStringList walked;
        for (int i = 0; i < walk.size(); ++i) {
            zuzezuza::test::pressKey(key);
            // Checked at each stop, so that a stop on the view itself is reported directly and not
            // just as a wrong name in the list.
            QVERIFY(QApplication::focusWidget() != view);
            walked.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(walked, walk);
    }
};

ZUZEZUZA_TEST(NavigationViewTest);

#include "tst_navigationview.moc"

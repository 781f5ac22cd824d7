#include "DataGridTestSupport.h"
#include "PixelTestSupport.h"
#include "RoundedCornerTestSupport.h"
#include "ScreenComparison.h"
#include "TestRunner.h"

#include "collections/DataGrid.h"
#include "collections/FileListView.h"
#include "collections/FlowView.h"
#include "collections/GridView.h"
#include "collections/ItemViewScrollChrome_p.h"
#include "collections/ListView.h"
#include "collections/TreeView.h"
#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollingClock_p.h"
#include "windowing/Window.h"

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QStringListModel>
#include <QtGui/QBackingStore>
#include <QtGui/QLinearGradient>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <qpa/qplatformbackingstore.h>

#include <memory>

using velora::collections::SelectionMode;
using velora::collections::detail::ItemViewScrollChrome;
using velora::scrolling::OverscrollController;
using zuzezuza::test::PaintRecorder;

namespace {

QStringList chromeRows(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("Row %1").arg(i);
    return result;
}

// A plain list with the chrome installed the way the grid and flow views install it.
class ChromedList : public QListView
{
public:
    explicit ChromedList(bool withController, QWidget *header = nullptr)
        : chrome(this)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        ItemViewScrollChrome::Options options;
        options.verticalBarName = QStringLiteral("testBar");
        options.topWidget = header;
        options.baseWheel = [this](QWheelEvent *event) {
            ++baseWheels;
            QListView::wheelEvent(event);
        };
        if (withController) {
            OverscrollController::Hooks hooks;
            hooks.scrollBar = [this]() -> QScrollBar * { return QAbstractScrollArea::verticalScrollBar(); };
            hooks.scrollBy = [this](double delta) {
                QScrollBar *bar = QAbstractScrollArea::verticalScrollBar();
                const int before = bar->value();
                bar->setValue(before - qRound(delta));
                return bar->value() != before;
            };
            hooks.changed = [this] { viewport()->update(); };
            hooks.defaultWheel = [this](QWheelEvent *event) { QListView::wheelEvent(event); };
            options.overscrollHooks = std::move(hooks);
        }
        chrome.install(std::move(options));
        chrome.sync();
    }

    using QListView::setViewportMargins;

    int verticalOffset() const override { return chrome.adjustedVerticalOffset(QListView::verticalOffset()); }
    void wheelEvent(QWheelEvent *event) override { chrome.handleWheel(event); }
    void resizeEvent(QResizeEvent *event) override
    {
        QListView::resizeEvent(event);
        chrome.sync();
    }

    ItemViewScrollChrome chrome;
    int baseWheels = 0;
};

bool wheel(QAbstractScrollArea *view, QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF pos(10, 10);
    QWheelEvent event(pos, view->viewport()->mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier, phase,
        false);
    event.setAccepted(false);
    QApplication::sendEvent(view->viewport(), &event);
    return event.isAccepted();
}

/// The union of the paint regions a widget receives.
/// Where the items it draws lie, in viewport coordinates.
class ChromeRecordingDelegate : public QStyledItemDelegate
{
public:
    mutable QList<QRect> drawn;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        drawn << option.rect;
        QStyledItemDelegate::paint(painter, option, index);
    }
};

/// Fills each item's rectangle in a colour of its row, so that every pixel of an item shows where it is.
class FillingDelegate : public QStyledItemDelegate
{
public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, QColor::fromHsv((index.row() * 37) % 360, 120, 220));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

/// One of the library's item views over a model long enough to scroll, shown at a fixed size.
struct ShownView
{
    std::unique_ptr<QStandardItemModel> model = std::make_unique<QStandardItemModel>();
    /// An opaque window around the view, as an application gives it.
    QWidget window;
    QAbstractItemView *view = nullptr;

    explicit ShownView(const QString &kind)
    {
        if (kind == QLatin1String("TreeView")) {
            for (int p = 0; p < 40; ++p) {
                auto *parent = new QStandardItem(QStringLiteral("Folder %1").arg(p));
                for (int c = 0; c < 10; ++c)
                    parent->appendRow(new QStandardItem(QStringLiteral("Leaf %1.%2").arg(p).arg(c)));
                model->appendRow(parent);
            }
        } else {
            const int columns = kind == QLatin1String("DataGrid") ? 6 : 1;
            for (int row = 0; row < 400; ++row) {
                QList<QStandardItem *> items;
                for (int column = 0; column < columns; ++column) {
                    auto *item = new QStandardItem(QStringLiteral("Item %1 / %2").arg(row).arg(column));
                    // Items of their own sizes for the flow layout; the file list measures a row once
                    // it shows, and a row of another height lays the list out again.
                    if (kind == QLatin1String("FlowView"))
                        item->setSizeHint(QSize(60 + (row * 37) % 120, 32 + (row * 13) % 40));
                    items << item;
                }
                model->appendRow(items);
            }
        }
        using namespace velora::collections;
        if (kind == QLatin1String("ListView"))
            view = new ListView(&window);
        else if (kind == QLatin1String("TreeView"))
            view = new TreeView(&window);
        else if (kind == QLatin1String("GridView"))
            view = new GridView(&window);
        else if (kind == QLatin1String("DataGrid"))
            view = new DataGrid(&window);
        else if (kind == QLatin1String("FlowView"))
            view = new FlowView(&window);
        else
            view = new FileListView(&window);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        view->setModel(model.get());
        if (auto *tree = qobject_cast<QTreeView *>(view))
            tree->expandAll();
        view->setGeometry(10, 10, 420, 360);
        window.setGeometry(300, 300, 440, 380);
        window.show();
    }

    /// Delivers the pending paints, and nothing driven by timers: a bounce that springs back or a bar
    /// that fades would move on while the screen is compared.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }

    /// The bands of the viewport, in its coordinates, that its overlay bars run along, from the bar to
    /// the viewport's edge: the scrolled pixels stay clear of them.
    QRegion barBands() const
    {
        QRegion bands;
        const QRect area = view->viewport()->rect();
        for (auto *bar : view->findChildren<velora::scrolling::ScrollBar *>(Qt::FindDirectChildrenOnly)) {
            if (!bar->isVisible())
                continue;
            const QRect r = bar->geometry().translated(-view->viewport()->pos());
            bands += bar->orientation() == Qt::Vertical
                ? QRect(r.left(), 0, area.width() - r.left(), area.height())
                : QRect(0, r.top(), area.width(), area.height() - r.top());
        }
        return bands;
    }
};

/// Where two images of one size differ, as RGB; all of @p first when the sizes differ.
QRect difference(const QImage &first, const QImage &second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return a.rect();
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                differing |= QRect(x, y, 1, 1);
        }
    }
    return differing;
}

/// Where the window's screen differs from a fresh paint of it, leaving out the view's overlay bars, whose
/// own pixels follow their fade and not the step.
QRect differenceFromFreshPaint(QWidget *window, QAbstractItemView *view)
{
    QImage a = zuzezuza::test::onScreen(window).convertToFormat(QImage::Format_RGB32);
    QImage b = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QImage *image : { &a, &b }) {
        QPainter painter(image);
        for (auto *bar : view->findChildren<velora::scrolling::ScrollBar *>(Qt::FindDirectChildrenOnly)) {
            if (bar->isVisible())
                painter.fillRect(QRect(bar->mapTo(window, QPoint(0, 0)), bar->size()), Qt::magenta);
        }
    }
    return difference(a, b);
}

/// One of the views that round their corners, with the library's defaults (background and border).
QAbstractItemView *roundedView(const QString &kind, QWidget *parent)
{
    using namespace velora::collections;
    if (kind == QLatin1String("TreeView"))
        return new TreeView(parent);
    if (kind == QLatin1String("GridView"))
        return new GridView(parent);
    if (kind == QLatin1String("FlowView"))
        return new FlowView(parent);
    return new ListView(parent);
}

} // namespace

class ItemViewScrollChromeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { velora::scrolling::detail::setScrollingClock([] { return qint64(1000); }); }
    void cleanup() { velora::scrolling::detail::setScrollingClock({}); }

    void headerTextNamesTheView_data()
    {
        QTest::addColumn<QString>("view");
        for (const char *view : { "ListView", "GridView", "TreeView", "FlowView" })
            QTest::newRow(view) << QString::fromLatin1(view);
    }

    // A reader hears the header a view shows as its name, unless the application named the view.
    void headerTextNamesTheView()
    {
        QFETCH(QString, view);
        std::unique_ptr<QAbstractItemView> shown;
        if (view == QLatin1String("ListView"))
            shown = std::make_unique<velora::collections::ListView>();
        else if (view == QLatin1String("GridView"))
            shown = std::make_unique<velora::collections::GridView>();
        else if (view == QLatin1String("TreeView"))
            shown = std::make_unique<velora::collections::TreeView>();
        else
            shown = std::make_unique<velora::collections::FlowView>();
        QVERIFY(shown->accessibleName().isEmpty());

        shown->setProperty("headerText", QStringLiteral("Recent files"));
        QCOMPARE(shown->accessibleName(), QStringLiteral("Recent files"));
        shown->setProperty("headerText", QStringLiteral("Shared files"));
        QCOMPARE(shown->accessibleName(), QStringLiteral("Shared files"));

        shown->setAccessibleName(QStringLiteral("Documents"));
        shown->setProperty("headerText", QStringLiteral("Pinned files"));
        QCOMPARE(shown->accessibleName(), QStringLiteral("Documents"));
    }

    void barFollowsRangeAndHidesWithout()
    {
        QStringListModel model(chromeRows(2));
        ChromedList view(true);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *bar = view.chrome.verticalBar();
        QCOMPARE(bar->objectName(), QStringLiteral("testBar"));
        QCOMPARE(bar->parentWidget(), &view);
        QVERIFY(!bar->isVisible());
        QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
        QVERIFY(native->testAttribute(Qt::WA_DontShowOnScreen));

        model.setStringList(chromeRows(200));
        QTRY_VERIFY(native->maximum() > native->minimum());
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), native->maximum());
        QCOMPARE(bar->pageStep(), native->pageStep());
        const int t = bar->thickness();
        QCOMPARE(bar->geometry(), QRect(200 - t, 2, t, 200 - 2 - 3));
        QVERIFY(!native->isVisible());

        model.setStringList(chromeRows(1));
        QTRY_VERIFY(!bar->isVisible());
    }

    // Thumb drag and keyboard scrolling each move the other side once, without a loop.
    void valuesMirrorWithoutLoop()
    {
        QStringListModel model(chromeRows(300));
        ChromedList view(true);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
        auto *bar = view.chrome.verticalBar();
        QSignalSpy nativeSpy(native, &QScrollBar::valueChanged);
        QSignalSpy overlaySpy(bar, &QScrollBar::valueChanged);

        bar->setValue(120);
        QCOMPARE(native->value(), 120);
        QCOMPARE(nativeSpy.count(), 1);
        QCOMPARE(overlaySpy.count(), 1);

        view.setCurrentIndex(model.index(0, 0));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(native->value(), native->maximum());
        QCOMPARE(bar->value(), native->maximum());
        QCOMPARE(nativeSpy.count(), overlaySpy.count());
    }

    void barStartsBelowTheTopWidget_data()
    {
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("headerHeight");
        QTest::addColumn<QRect>("expected");
        // bottom() of a header of height h is h - 1; the bar starts 2 px below it.
        QTest::newRow("header 30") << 200 << 30 << QRect(0, 31, 0, 200 - 31 - 3);
        QTest::newRow("no room") << 10 << 9 << QRect(0, 10, 0, 0);
    }

    void barStartsBelowTheTopWidget()
    {
        QFETCH(int, viewHeight);
        QFETCH(int, headerHeight);
        QFETCH(QRect, expected);
        QStringListModel model(chromeRows(300));
        auto *header = new QLabel(QStringLiteral("Header"));
        ChromedList view(true, header);
        header->setParent(&view);
        header->setGeometry(0, 0, 200, headerHeight);
        view.setViewportMargins(0, headerHeight, 0, 0);
        view.setModel(&model);
        view.resize(200, viewHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.chrome.sync();
        auto *bar = view.chrome.verticalBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->y(), expected.y());
        QCOMPARE(bar->height(), expected.height());
        QVERIFY(bar->height() >= 0);

        header->hide();
        view.chrome.sync();
        QCOMPARE(bar->y(), 2);
    }

    void selectionModeMapsAndReportsOnce_data()
    {
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<int>("qtMode");
        QTest::newRow("none") << SelectionMode::None << int(QAbstractItemView::NoSelection);
        QTest::newRow("multiple") << SelectionMode::Multiple << int(QAbstractItemView::MultiSelection);
        QTest::newRow("extended") << SelectionMode::Extended << int(QAbstractItemView::ExtendedSelection);
    }

    void selectionModeMapsAndReportsOnce()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(int, qtMode);
        ChromedList view(false);
        QCOMPARE(view.chrome.selectionMode(), SelectionMode::Single);
        QVERIFY(!view.chrome.setSelectionMode(SelectionMode::Single));
        QVERIFY(view.chrome.setSelectionMode(mode));
        QVERIFY(!view.chrome.setSelectionMode(mode));
        QCOMPARE(int(view.QAbstractItemView::selectionMode()), qtMode);
        QVERIFY(view.chrome.setSelectionMode(SelectionMode::Single));
        QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
    }

    // A pull past the start shifts the offset, and turning chaining on snaps it back.
    void overscrollOffsetAndChainingCancel()
    {
        QStringListModel model(chromeRows(300));
        ChromedList view(true);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.chrome.adjustedVerticalOffset(50), 50);
        QVERIFY(view.chrome.isOverscrollEnabled());
        QVERIFY(!view.chrome.isScrollChainingEnabled());

        QVERIFY(wheel(&view, {}, QPoint(0, 30), Qt::ScrollUpdate));
        const double offset = view.chrome.overscroll()->offset();
        QVERIFY(offset > 0);
        QCOMPARE(view.chrome.adjustedVerticalOffset(0), -qRound(offset));

        QVERIFY(view.chrome.setScrollChainingEnabled(true));
        QVERIFY(!view.chrome.setScrollChainingEnabled(true));
        QCOMPARE(view.chrome.overscroll()->offset(), 0.0);
        QCOMPARE(view.chrome.adjustedVerticalOffset(0), 0);

        // With chaining on, a wheel past the start goes to the parent.
        QVERIFY(!wheel(&view, QPoint(0, 120)));
        QCOMPARE(view.QAbstractScrollArea::verticalScrollBar()->value(), 0);

        QVERIFY(view.chrome.setOverscrollEnabled(false));
        QVERIFY(!view.chrome.setOverscrollEnabled(false));
    }

    // Without a controller the view keeps its own chaining flag and base wheel handling.
    void ownChainingWithoutController()
    {
        QStringListModel model(chromeRows(300));
        ChromedList view(false);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.chrome.overscroll());
        QVERIFY(!view.chrome.isOverscrollEnabled());
        QVERIFY(!view.chrome.setOverscrollEnabled(true));
        QCOMPARE(view.chrome.adjustedVerticalOffset(17), 17);

        QVERIFY(view.chrome.setScrollChainingEnabled(true));
        QVERIFY(view.chrome.isScrollChainingEnabled());
        QVERIFY(!wheel(&view, QPoint(0, 120)));
        QCOMPARE(view.baseWheels, 0);

        QVERIFY(wheel(&view, QPoint(0, -120)));
        QCOMPARE(view.baseWheels, 1);
        QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
        QVERIFY(native->value() > 0);
        QCOMPARE(view.chrome.verticalBar()->value(), native->value());

        native->setValue(native->maximum());
        QVERIFY(!wheel(&view, QPoint(0, -120)));
        QCOMPARE(view.baseWheels, 1);
    }

    // The column-header placement: both bars inset by 2 px, the vertical one below the viewport top.
    void insetPlacementWithTwoBars()
    {
        QStandardItemModel model(200, 30);
        QTableView view;
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setModel(&model);
        ItemViewScrollChrome chrome(&view);
        ItemViewScrollChrome::Options options;
        options.verticalBarName = QStringLiteral("v");
        options.horizontalBarName = QStringLiteral("h");
        options.placement = ItemViewScrollChrome::Placement::Inset;
        chrome.install(std::move(options));
        view.resize(300, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        chrome.sync();
        auto *v = chrome.verticalBar();
        auto *h = chrome.horizontalBar();
        QVERIFY(v && h && v->isVisible() && h->isVisible());
        const int t = v->thickness();
        const int top = view.viewport()->y() + 2;
        QCOMPARE(v->geometry(), QRect(300 - t - 2, top, t, 240 - top - 3));
        const int left = view.viewport()->x() + 2;
        QCOMPARE(h->geometry(), QRect(left, 240 - h->thickness() - 2, 300 - left - 2, h->thickness()));
        h->setValue(h->maximum());
        QCOMPARE(view.QAbstractScrollArea::horizontalScrollBar()->value(), h->maximum());
    }

    // A scroll step moves the pixels already on screen and paints only what it uncovers, the frame's
    // fixed corners and what lies under an overlay bar; the screen then shows what a full repaint
    // would. The wheel goes through the overscroll controller where the view has one, and a notch up
    // at the top moves the content down by the rubber band's jump.
    void scrollStepPaintsOnlyTheUncoveredStrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        for (const char *kind :
            { "ListView", "TreeView", "GridView", "DataGrid", "FlowView", "FileListView" }) {
            for (const char *input : { "bar", "wheel", "bounce" }) {
                if (qstrcmp(kind, "DataGrid") == 0 && qstrcmp(input, "bounce") == 0)
                    continue;
                QTest::addRow("%s %s", kind, input)
                    << QString::fromLatin1(kind) << QString::fromLatin1(input);
            }
        }
    }

    void scrollStepPaintsOnlyTheUncoveredStrip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        ShownView shown(kind);
        QAbstractItemView *view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QScrollBar *native = view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        if (kind == QLatin1String("FileListView")) {
            // The file list measures a row when it first shows and lays itself out again when the row
            // is not of the default height; a list scrolled through once knows them all.
            for (int value = 0; value <= native->maximum(); value += native->pageStep()) {
                native->setValue(value);
                QCoreApplication::processEvents();
            }
            QTest::qWait(50);
            native->setValue(0);
        }
        if (input != QLatin1String("bounce"))
            native->setValue(300);
        // Bars fade in on the first scroll; let that and the first paints pass.
        QTest::qWait(50);
        ShownView::settle();

        QWidget *viewport = view->viewport();
        PaintRecorder recorder;
        viewport->installEventFilter(&recorder);
        const int before = native->value();
        if (input == QLatin1String("bar"))
            native->setValue(before + 30);
        else
            QVERIFY(wheel(view, QPoint(0, input == QLatin1String("wheel") ? -120 : 120)));
        ShownView::settle();
        viewport->removeEventFilter(&recorder);

        // How far the content moved up: the value change, or the rubber band's jump down at the top
        // (a notch of wheel scale 40, halved).
        const int moved = input == QLatin1String("bounce") ? -20 : native->value() - before;
        QVERIFY2(moved != 0, "the step moved nothing");
        const QRect area = viewport->rect();
        // The pixels move beside a horizontal bar's band, so the strip they uncover lies above it.
        const QRegion bands = shown.barBands();
        int bottomBand = 0;
        for (const QRect &band : bands) {
            if (band.width() == area.width() && band.bottom() == area.bottom())
                bottomBand = std::max(bottomBand, band.height());
        }
        const QRect strip = moved > 0 ? QRect(0, area.height() - bottomBand - moved, area.width(), moved)
                                      : QRect(0, 0, area.width(), -moved);
        const int reach
            = kind == QLatin1String("DataGrid") ? 8 : velora::collections::detail::kScrolledCornerReach;
        // The frame's corners where they belong and where the move carried them.
        QRegion allowed = QRegion(strip) + bands;
        for (const QRect &edge :
            { QRect(0, 0, area.width(), reach), QRect(0, area.height() - reach, area.width(), reach) })
            allowed += QRegion(edge) + edge.translated(0, -moved);
        QVERIFY2((recorder.painted - allowed).isEmpty(),
            qPrintable(QStringLiteral("painted beyond the strip: %1 px of %2")
                           .arg((recorder.painted - allowed).boundingRect().height())
                           .arg(area.height())));
        // The pixels outside the rounded corners, which the viewport's mask leaves to the view beneath.
        const QRegion mask = viewport->mask();
        const QRegion beneath = mask.isEmpty() ? QRegion() : QRegion(area) - mask;
        QVERIFY((QRegion(strip) - beneath - recorder.painted).isEmpty());

        // What the moved pixels and the strip make up is what a full repaint paints.
        const QRect differing = differenceFromFreshPaint(&shown.window, view);
        QVERIFY2(differing.isEmpty(),
            qPrintable(QStringLiteral("the screen differs from a full repaint in %1 (view at %2)")
                           .arg(QDebug::toString(differing), QDebug::toString(view->geometry()))));
    }

    // A step's region is the strip plus the frame's corners and the band beneath the bar, which span the
    // viewport between them: the views draw only the items that meet the region itself, not everything
    // in its bounding rectangle.
    void scrollStepDrawsOnlyItemsThatShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("grid") << "GridView";
        QTest::newRow("flow") << "FlowView";
    }

    void scrollStepDrawsOnlyItemsThatShow()
    {
        QFETCH(QString, kind);
        ShownView shown(kind);
        QAbstractItemView *view = shown.view;
        ChromeRecordingDelegate delegate;
        view->setItemDelegate(&delegate);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QScrollBar *native = view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        // The grid's items are their text's size inside the cells; from here the strip holds a line of them.
        native->setValue(320);
        QTest::qWait(50);
        ShownView::settle();

        PaintRecorder recorder;
        view->viewport()->installEventFilter(&recorder);
        delegate.drawn.clear();
        native->setValue(350);
        ShownView::settle();
        view->viewport()->removeEventFilter(&recorder);

        QVERIFY(recorder.painted.rectCount() > 1);
        QVERIFY(!delegate.drawn.isEmpty());
        for (const QRect &rect : std::as_const(delegate.drawn)) {
            QVERIFY2(recorder.painted.intersects(rect),
                qPrintable(
                    QStringLiteral("drew %1, which the step's region misses").arg(QDebug::toString(rect))));
            // Far-apart parts of the region may be drawn one at a time; an item meeting two is drawn once.
            QCOMPARE(delegate.drawn.count(rect), 1);
        }
        QCOMPARE(differenceFromFreshPaint(&shown.window, view), QRect());
        view->setItemDelegate(nullptr);
    }

    // The grid draws far-apart parts of a paint's region one at a time: an item that meets two parts is
    // drawn once, and the screen shows what a fresh paint shows.
    void gridDrawsAnItemMeetingTwoPartsOnce()
    {
        ShownView shown(QStringLiteral("GridView"));
        for (int row = 0; row < shown.model->rowCount(); ++row)
            shown.model->item(row)->setSizeHint(QSize(100, 100));
        ChromeRecordingDelegate delegate;
        QAbstractItemView *view = shown.view;
        view->setItemDelegate(&delegate);
        const auto unset = qScopeGuard([&] { view->setItemDelegate(nullptr); });
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTest::qWait(50);
        ShownView::settle();

        // Two lines across the viewport, one near the top and one near the bottom of a line of items.
        const QRect item = view->visualRect(shown.model->index(3, 0));
        QVERIFY(item.top() > 10 && item.height() == 100);
        const int width = view->viewport()->width();
        QRegion region(0, item.top() + 2, width, 1);
        region += QRect(0, item.bottom() - 2, width, 1);
        delegate.drawn.clear();
        view->viewport()->update(region);
        ShownView::settle();
        QVERIFY(delegate.drawn.contains(item));
        for (const QRect &rect : std::as_const(delegate.drawn))
            QCOMPARE(delegate.drawn.count(rect), 1);
        QCOMPARE(difference(shown.window.backingStore()->handle()->toImage(), shown.window.grab().toImage()),
            QRect());
    }

    // The band beneath the vertical bar lies in the cells' far padding, where a cell draws no text: a
    // step reads the text of the rows in the uncovered strip only.
    void dataGridStepReadsTextOfTheStripOnly()
    {
        datagridtest::TextReadModel model(400, 3);
        for (int row = 0; row < 400; ++row) {
            for (int column = 0; column < 3; ++column)
                model.setItem(
                    row, column, new QStandardItem(QStringLiteral("Cell %1 / %2").arg(row).arg(column)));
        }
        QWidget window;
        auto *grid = new velora::collections::DataGrid(&window);
        grid->setModel(&model);
        // Three columns of 120 fill the viewport, so the last one lies under the vertical bar.
        grid->setGeometry(0, 0, 360, 300);
        window.resize(360, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar *native = grid->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        native->setValue(360);
        QTest::qWait(50);
        ShownView::settle();

        PaintRecorder recorder;
        grid->viewport()->installEventFilter(&recorder);
        model.textRows.clear();
        native->setValue(390);
        ShownView::settle();
        grid->viewport()->removeEventFilter(&recorder);

        // The rows that meet the full-width part of the region, the strip.
        QSet<int> stripRows;
        for (const QRect &rect : recorder.painted) {
            if (rect.width() < grid->viewport()->width() / 2)
                continue;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                stripRows.insert(grid->rowAt(y));
        }
        QVERIFY(!stripRows.isEmpty());
        QVERIFY2(model.textRows.size() <= stripRows.size() && (model.textRows - stripRows).isEmpty(),
            qPrintable(QStringLiteral("read the text of %1 rows for a strip of %2")
                           .arg(model.textRows.size())
                           .arg(stripRows.size())));
        QCOMPARE(differenceFromFreshPaint(&window, grid), QRect());
    }

    // A view that draws no background of its own over a flat surface fills its paint with that surface
    // and is opaque: a step paints the viewport alone, not the window and the view beneath it. When the
    // surface turns into a pattern it shows through again.
    void viewportOverFlatSurfacePaintsAlone()
    {
        ShownView shown(QStringLiteral("FileListView"));
        QAbstractItemView *view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QScrollBar *native = view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        for (int value = 0; value <= native->maximum(); value += native->pageStep()) {
            native->setValue(value);
            QCoreApplication::processEvents();
        }
        native->setValue(300);
        QTest::qWait(50);
        ShownView::settle();
        QVERIFY(view->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));

        PaintRecorder beneath;
        shown.window.installEventFilter(&beneath);
        view->installEventFilter(&beneath);
        native->setValue(330);
        ShownView::settle();
        QCOMPARE(beneath.painted, QRegion());
        QCOMPARE(differenceFromFreshPaint(&shown.window, view), QRect());

        QLinearGradient gradient(0, 0, 0, 380);
        gradient.setColorAt(0, QColor(250, 250, 250));
        gradient.setColorAt(1, QColor(40, 60, 120));
        QPalette palette = shown.window.palette();
        palette.setBrush(QPalette::Window, gradient);
        shown.window.setPalette(palette);
        QTRY_VERIFY(!view->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
        ShownView::settle();
        shown.window.removeEventFilter(&beneath);
        view->removeEventFilter(&beneath);
        QCOMPARE(differenceFromFreshPaint(&shown.window, view), QRect());
    }

    // A file list that is a window of its own, as a script shows it, stands on the fill Qt gives every
    // window: a step by the bar or the wheel moves the pixels and paints a strip, and the screen
    // still shows what a full repaint shows.
    void topLevelFileListPaintsOnlyTheExposedStrip_data()
    {
        QTest::addColumn<bool>("byWheel");
        QTest::newRow("single step") << false;
        QTest::newRow("wheel notch") << true;
    }

    void topLevelFileListPaintsOnlyTheExposedStrip()
    {
        QFETCH(bool, byWheel);
        QStandardItemModel model;
        for (int row = 0; row < 2000; ++row) {
            auto *item = new QStandardItem(row % 3 == 0
                    ? QStringLiteral("Quarterly report %1 with a long name that wraps onto a second line.pdf")
                          .arg(row)
                    : QStringLiteral("photo %1.jpg").arg(row));
            item->setData(QStringLiteral("%1 KB").arg(row), velora::collections::FileListView::MetadataRole);
            model.appendRow(item);
        }
        velora::collections::FileListView view;
        view.setModel(&model);
        view.resize(420, 360);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar *bar = view.verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 2000);
        // The rows that wrap are measured as they first show; the step below is past them.
        for (int value = 0; value <= 3000; value += bar->pageStep()) {
            bar->setValue(value);
            QCoreApplication::processEvents();
        }
        bar->setValue(1000);
        QCoreApplication::processEvents();
        ShownView::settle();

        PaintRecorder painted;
        view.viewport()->installEventFilter(&painted);
        const int before = bar->value();
        if (byWheel)
            QVERIFY(wheel(&view, QPoint(0, -120)));
        else
            bar->setValue(before + bar->singleStep());
        ShownView::settle();
        QVERIFY(bar->value() > before);
        view.viewport()->removeEventFilter(&painted);
        const int area = view.viewport()->width() * view.viewport()->height();
        qint64 pixels = 0;
        for (const QRect &rect : painted.painted)
            pixels += qint64(rect.width()) * rect.height();
        QVERIFY2(pixels > 0 && pixels < area / 2,
            qPrintable(QStringLiteral("the step painted %1 of %2 pixels").arg(pixels).arg(area)));
        QCOMPARE(differenceFromFreshPaint(&view, &view), QRect());
    }

    // Whether what shows through a translucent viewport is one flat fill decides whether its pixels may
    // move: anything that may paint a pattern beneath must keep the full repaint.
    void flatSurfaceBeneathTranslucentViewport_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("flat");
        QTest::newRow("plain window") << "window" << true;
        QTest::newRow("filled plain parent") << "filled" << true;
        QTest::newRow("unfilled plain parent") << "unfilled" << true;
        QTest::newRow("sibling below, beside") << "sibling beside" << true;
        QTest::newRow("sibling below, under the view") << "sibling under" << false;
        QTest::newRow("gradient window") << "gradient" << false;
        QTest::newRow("translucent parent fill") << "translucent fill" << true;
        QTest::newRow("translucent window") << "translucent window" << false;
        QTest::newRow("styled parent") << "styled" << false;
        QTest::newRow("parent of its own class") << "frame" << false;
        QTest::newRow("graphics effect") << "effect" << false;
        QTest::newRow("view as a window") << "top-level view" << true;
        QTest::newRow("view as a window, gradient") << "top-level gradient" << false;
        QTest::newRow("view as a translucent window") << "top-level translucent" << false;
    }

    void flatSurfaceBeneathTranslucentViewport()
    {
        QFETCH(QString, setup);
        QFETCH(bool, flat);
        QWidget window;
        window.resize(300, 300);
        QWidget *host = &window;
        if (setup == QLatin1String("sibling under")) {
            (new QLabel(QStringLiteral("Under"), &window))->setGeometry(20, 20, 50, 20);
        } else if (setup == QLatin1String("sibling beside")) {
            (new QLabel(QStringLiteral("Beside"), &window))->setGeometry(0, 0, 5, 5);
        } else if (setup == QLatin1String("gradient")) {
            QLinearGradient gradient(0, 0, 0, 300);
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(1, Qt::darkBlue);
            QPalette palette = window.palette();
            palette.setBrush(QPalette::Window, gradient);
            window.setPalette(palette);
        } else if (setup == QLatin1String("translucent window")) {
            window.setAttribute(Qt::WA_TranslucentBackground);
        } else if (setup == QLatin1String("frame")) {
            host = new QFrame(&window);
        } else if (setup == QLatin1String("effect")) {
            host = new QWidget(&window);
            host->setGraphicsEffect(new QGraphicsOpacityEffect(host));
        } else if (setup != QLatin1String("window") && !setup.startsWith(QLatin1String("top-level"))) {
            host = new QWidget(&window);
            if (setup == QLatin1String("styled")) {
                host->setAttribute(Qt::WA_StyledBackground);
            } else if (setup != QLatin1String("unfilled")) {
                QPalette palette = host->palette();
                palette.setColor(QPalette::Window,
                    setup == QLatin1String("filled") ? QColor(200, 220, 240) : QColor(200, 220, 240, 0));
                host->setPalette(palette);
                host->setAutoFillBackground(true);
            }
        }
        if (host != &window)
            host->setGeometry(0, 0, 300, 300);
        velora::collections::FileListView view(setup.startsWith(QLatin1String("top-level")) ? nullptr : host);
        view.setGeometry(10, 10, 200, 200);
        if (setup == QLatin1String("top-level gradient")) {
            QLinearGradient gradient(0, 0, 0, 200);
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(1, Qt::darkBlue);
            QPalette palette = view.palette();
            palette.setBrush(QPalette::Window, gradient);
            view.setPalette(palette);
        } else if (setup == QLatin1String("top-level translucent")) {
            view.setAttribute(Qt::WA_TranslucentBackground);
        }
        QVERIFY(!view.viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
        window.show();
        view.show();
        QCOMPARE(velora::collections::detail::showsFlatSurfaceBeneath(view.viewport()), flat);
    }

    // A fill clipped to a step's region gives the pixels of one fill of the rectangle under that clip,
    // whether it goes rectangle by rectangle or, translucent, in runs: no row is left out or blended
    // twice, and nothing lands outside the region.
    void fillExposedMatchesOneClippedFill_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QColor>("colour");
        const QColor translucent(20, 40, 200, 90);
        QTest::newRow("tall translucent column") << QRect(297, 3, 1, 393) << translucent;
        QTest::newRow("tall translucent band") << QRect(280, 0, 20, 400) << translucent;
        QTest::newRow("wide translucent strip") << QRect(0, 350, 300, 30) << translucent;
        QTest::newRow("tall opaque column") << QRect(0, 4, 1, 392) << QColor(20, 40, 200);
        QTest::newRow("beyond the region") << QRect(-10, -10, 320, 420) << translucent;
    }

    void fillExposedMatchesOneClippedFill()
    {
        QFETCH(QRect, rect);
        QFETCH(QColor, colour);
        // A step's region: the uncovered strip, the corners and the band beneath a bar.
        QRegion region(0, 340, 300, 30);
        region += QRect(0, 0, 6, 6);
        region += QRect(294, 0, 6, 6);
        region += QRect(0, 394, 300, 6);
        region += QRect(288, 0, 12, 400);
        QImage direct(300, 400, QImage::Format_ARGB32_Premultiplied);
        direct.fill(QColor(240, 240, 240));
        QImage exposed = direct;
        {
            QPainter painter(&direct);
            painter.setClipRegion(region);
            painter.fillRect(rect, colour);
        }
        {
            QPainter painter(&exposed);
            velora::collections::detail::fillExposed(painter, region, rect, colour);
        }
        QCOMPARE(exposed, direct);
    }

    // The frame drawn for a region shows there what the whole frame shows, so that a step's corners and
    // edges join the moved pixels; corner pieces and arcs that miss the region are left out.
    void roundedFrameWithinRegionMatchesWholeFrame_data()
    {
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<bool>("beneath");
        QTest::addColumn<qreal>("scale");
        QRegion step(0, 340, 300, 30);
        step += QRect(0, 0, 300, 1);
        step += QRect(0, 0, 6, 6);
        step += QRect(294, 0, 6, 6);
        step += QRect(0, 394, 300, 6);
        step += QRect(288, 0, 12, 400);
        // A step that keeps the lines and the band beneath the bar: one corner, one carried corner,
        // the strip and the thumb's part of the band.
        QRegion kept(0, 0, 6, 6);
        kept += QRect(0, 364, 6, 5);
        kept += QRect(0, 369, 300, 31);
        kept += QRect(294, 8, 5, 17);
        QTest::newRow("step") << step << false << qreal(1);
        QTest::newRow("step over an opaque layer") << step << true << qreal(1);
        QTest::newRow("step at scale 2") << step << true << qreal(2);
        QTest::newRow("kept lines") << kept << true << qreal(1);
        QTest::newRow("kept lines at scale 2") << kept << false << qreal(2);
        QTest::newRow("one corner") << QRegion(294, 394, 6, 6) << false << qreal(1);
        QTest::newRow("edges only") << QRegion(0, 100, 300, 50) << true << qreal(1);
        QTest::newRow("inside") << QRegion(50, 50, 100, 100) << false << qreal(1);
    }

    void roundedFrameWithinRegionMatchesWholeFrame()
    {
        QFETCH(QRegion, region);
        QFETCH(bool, beneath);
        QFETCH(qreal, scale);
        using velora::collections::detail::RoundedViewFrame;
        RoundedViewFrame::Colors colors;
        colors.corners = QColor(243, 243, 243);
        colors.stroke = QColor(0, 0, 0, 40);
        const QColor layer(251, 251, 251);
        if (beneath)
            colors.beneath = layer;
        const QSize size(300, 400);
        const auto paint = [&](const QRegion &clip) {
            QImage image(size * int(scale), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(layer);
            QPainter painter(&image);
            painter.setClipRegion(clip);
            RoundedViewFrame frame;
            frame.paint(painter, clip, size, colors);
            return image;
        };
        const QImage whole = paint(QRegion(QRect(QPoint(), size)));
        const QImage part = paint(region);
        QImage expected(size * int(scale), QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(scale);
        expected.fill(layer);
        {
            QPainter painter(&expected);
            painter.setClipRegion(region);
            painter.drawImage(0, 0, whole);
        }
        QCOMPARE(part, expected);
        // The corners show what lies around the view and the outline runs along the edges.
        const int s = int(scale);
        QCOMPARE(whole.pixelColor(0, 0), colors.corners);
        QVERIFY(whole.pixelColor(150 * s, 0) != layer);
        QVERIFY(whole.pixelColor(300 * s - 1, 200 * s) != layer);
        QCOMPARE(whole.pixelColor(150 * s, 200 * s), layer);
    }

    // The frame keeps its corners drawn from one paint to the next: after any of their inputs changes,
    // a frame that painted before paints what a frame painting for the first time paints.
    void roundedFrameCornersFollowTheirInputs_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QColor>("corners");
        QTest::addColumn<QColor>("stroke");
        const QColor corners(243, 243, 243);
        const QColor stroke(0, 0, 0, 40);
        QTest::newRow("size") << QSize(120, 90) << qreal(1) << corners << stroke;
        QTest::newRow("scale") << QSize(300, 400) << qreal(2) << corners << stroke;
        QTest::newRow("corner colour") << QSize(300, 400) << qreal(1) << QColor(20, 20, 20) << stroke;
        QTest::newRow("stroke colour") << QSize(300, 400) << qreal(1) << corners << QColor(200, 0, 0, 160);
        QTest::newRow("no corners") << QSize(300, 400) << qreal(1) << QColor() << stroke;
        QTest::newRow("tiny") << QSize(10, 9) << qreal(1) << corners << stroke;
    }

    void roundedFrameCornersFollowTheirInputs()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, scale);
        QFETCH(QColor, corners);
        QFETCH(QColor, stroke);
        using velora::collections::detail::RoundedViewFrame;
        const auto paint = [](RoundedViewFrame &frame, const QSize &size, qreal scale,
                               const RoundedViewFrame::Colors &colors) {
            QImage image(size * int(scale), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(QColor(251, 251, 251));
            QPainter painter(&image);
            frame.paint(painter, QRegion(QRect(QPoint(), size)), size, colors);
            return image;
        };
        RoundedViewFrame::Colors first;
        first.corners = QColor(243, 243, 243);
        first.stroke = QColor(0, 0, 0, 40);
        RoundedViewFrame used;
        paint(used, QSize(300, 400), 1, first);
        RoundedViewFrame::Colors colors;
        colors.corners = corners;
        colors.stroke = stroke;
        RoundedViewFrame fresh;
        QCOMPARE(paint(used, size, scale, colors), paint(fresh, size, scale, colors));
    }

    // Over a pattern the pixels must not move: a step repaints the viewport and the screen stays right.
    void translucentViewportOverPatternRepaintsAll()
    {
        QStandardItemModel model;
        for (int row = 0; row < 400; ++row)
            model.appendRow(new QStandardItem(QStringLiteral("Item %1").arg(row)));
        QWidget window;
        QLinearGradient gradient(0, 0, 0, 380);
        gradient.setColorAt(0, QColor(250, 250, 250));
        gradient.setColorAt(1, QColor(40, 60, 120));
        QPalette palette = window.palette();
        palette.setBrush(QPalette::Window, gradient);
        window.setPalette(palette);
        auto *view = new velora::collections::FileListView(&window);
        view->setModel(&model);
        view->setGeometry(10, 10, 420, 360);
        window.setGeometry(300, 300, 440, 380);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar *native = view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        native->setValue(300);
        QTest::qWait(50);
        ShownView::settle();

        PaintRecorder recorder;
        view->viewport()->installEventFilter(&recorder);
        native->setValue(330);
        ShownView::settle();
        view->viewport()->removeEventFilter(&recorder);
        QCOMPARE(recorder.painted, QRegion(view->viewport()->rect()));

        QCOMPARE(differenceFromFreshPaint(&window, view), QRect());
    }

    // Step by step with the overlay bar shown, bar included: the screen holds what the view paints
    // afresh, and that is what a view built at the same position paints. Neither the moved pixels nor
    // the bar's repaints of its thumb leave a trail, also for a move of the thumb below a pixel.
    void scrollStepsMatchAFreshViewWithTheBarShown_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "ListView", "GridView", "DataGrid", "FlowView" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void scrollStepsMatchAFreshViewWithTheBarShown()
    {
        QFETCH(QString, kind);
        // The bar's fade jumps to its end, in both views alike.
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        const auto restore
            = qScopeGuard([] { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); });
        ShownView shown(kind);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QScrollBar *native = shown.view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        auto *bar = shown.view->findChild<velora::scrolling::ScrollBar *>();
        QVERIFY(bar);
        QTest::qWait(50);
        ShownView::settle();

        for (const int value : { 300, 330, 331, 361, 240, native->maximum() }) {
            // The fresh view is made ready first: its waits run the event loop, and with it the shown
            // bar's hide timer, however long they take. From the two steps on, only posted events are
            // delivered, so both bars are compared at the same point of their fade.
            ShownView fresh(kind);
            QVERIFY(QTest::qWaitForWindowExposed(&fresh.window));
            QScrollBar *freshNative = fresh.view->QAbstractScrollArea::verticalScrollBar();
            QTRY_COMPARE(freshNative->maximum(), native->maximum());
            QTest::qWait(50);

            native->setValue(value);
            ShownView::settle();
            QCOMPARE(bar->opacity(), 1.0);
            QCOMPARE(
                difference(zuzezuza::test::onScreen(&shown.window), shown.window.grab().toImage()), QRect());

            freshNative->setValue(value);
            ShownView::settle();
            const auto bars = shown.view->findChildren<velora::scrolling::ScrollBar *>();
            const auto freshBars = fresh.view->findChildren<velora::scrolling::ScrollBar *>();
            QCOMPARE(freshBars.size(), bars.size());
            for (qsizetype i = 0; i < bars.size(); ++i)
                QCOMPARE(freshBars.at(i)->opacity(), bars.at(i)->opacity());
            QCOMPARE(difference(shown.window.grab().toImage(), fresh.window.grab().toImage()), QRect());
        }
    }

    // A grid's step keeps the pixels of the frame's top and bottom lines and, while no item reaches
    // under the bar, of the band beneath it. After every step, down and up, by a pixel and by more than
    // a screen, the window shows what a fresh paint shows, also when the view's looks, layout or rows
    // change between steps or together with one.
    void gridStepsKeepOnlyWhatLooksAlike_data()
    {
        QTest::addColumn<bool>("reach");
        QTest::addColumn<QString>("change");
        for (const bool reach : { false, true }) {
            for (const char *change : { "", "theme", "border", "background", "header", "rows inserted",
                     "row hidden", "cell size", "direction" }) {
                QTest::addRow(
                    "%s%s%s", reach ? "items under the bar" : "clear band", *change ? ", " : "", change)
                    << reach << QString::fromLatin1(change);
            }
        }
    }

    void gridStepsKeepOnlyWhatLooksAlike()
    {
        QFETCH(bool, reach);
        QFETCH(QString, change);
        using velora::collections::GridView;
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        const auto restore = qScopeGuard([] {
            velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
            velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
        });
        ShownView shown(QStringLiteral("GridView"));
        auto *grid = static_cast<GridView *>(shown.view);
        // Items as wide as their cells: with three cells filling the viewport, the last column's items
        // reach under the bar at the right edge.
        const QSize wideCell(135, 60);
        const auto widen = [&](QStandardItem *item) { item->setSizeHint(QSize(wideCell.width(), 40)); };
        if (reach) {
            for (int row = 0; row < shown.model->rowCount(); ++row)
                widen(shown.model->item(row));
            grid->setCellSize(wideCell);
        }
        FillingDelegate delegate;
        grid->setItemDelegate(&delegate);
        const auto unset = qScopeGuard([&] { grid->setItemDelegate(nullptr); });
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QScrollBar *native = grid->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 2000);
        native->setValue(300);
        QTest::qWait(50);
        ShownView::settle();

        const auto differenceFromFreshPaint = [&] {
            return difference(
                shown.window.backingStore()->handle()->toImage(), shown.window.grab().toImage());
        };
        QCOMPARE(differenceFromFreshPaint(), QRect());

        // Halfway down the band, away from the thumb, a step repaints only when an item reaches there.
        QWidget *vp = grid->viewport();
        const QRect band = shown.barBands().boundingRect();
        QVERIFY(!band.isEmpty());
        PaintRecorder recorder;
        vp->installEventFilter(&recorder);
        native->setValue(330);
        ShownView::settle();
        vp->removeEventFilter(&recorder);
        QCOMPARE(recorder.painted.contains(QPoint(band.center().x(), vp->height() / 2)), reach);
        QCOMPARE(differenceFromFreshPaint(), QRect());

        int round = 0;
        const auto apply = [&] {
            ++round;
            const bool odd = round % 2;
            if (change == QLatin1String("theme")) {
                velora::VeloraElement::setTheme(
                    odd ? velora::VeloraElement::Theme::Dark : velora::VeloraElement::Theme::Light);
            } else if (change == QLatin1String("border")) {
                grid->setBorderVisible(!odd);
            } else if (change == QLatin1String("background")) {
                grid->setBackgroundVisible(!odd);
            } else if (change == QLatin1String("header")) {
                grid->setHeaderText(odd ? QStringLiteral("Header") : QString());
            } else if (change == QLatin1String("rows inserted")) {
                auto *item = new QStandardItem(QStringLiteral("Inserted %1").arg(round));
                if (reach)
                    widen(item);
                shown.model->insertRow(grid->indexAt(QPoint(20, vp->height() / 2)).row() + 1, item);
            } else if (change == QLatin1String("row hidden")) {
                grid->setRowHidden(grid->indexAt(QPoint(20, vp->height() / 2)).row(), odd);
            } else if (change == QLatin1String("cell size")) {
                grid->setCellSize(odd == reach ? QSize(112, 112) : wideCell);
            } else if (change == QLatin1String("direction")) {
                grid->setLayoutDirection(odd ? Qt::RightToLeft : Qt::LeftToRight);
            }
            QCoreApplication::processEvents();
        };
        const int last = native->maximum();
        const int values[] = { 361, 362, 300, 299, 1200, 900, last, last - 1, 0, 45 };
        for (int i = 0; i < int(std::size(values)); ++i) {
            // A change painted before a step, and one that the step's own paint takes in.
            if ((i == 2 || i == 6) && !change.isEmpty()) {
                apply();
                ShownView::settle();
                QCOMPARE(differenceFromFreshPaint(), QRect());
            }
            native->setValue(std::min(values[i], native->maximum()));
            if ((i == 4 || i == 8) && !change.isEmpty())
                apply();
            ShownView::settle();
            const QRect differing = differenceFromFreshPaint();
            QVERIFY2(differing.isEmpty(),
                qPrintable(QStringLiteral("step %1 to %2 differs in %3")
                               .arg(i)
                               .arg(native->value())
                               .arg(QDebug::toString(differing))));
        }
    }

    // Outside its rounded corners a view shows what lies behind it, whatever paints that: a library
    // window's backdrop, a plain widget's themed background, a widget that paints something other than
    // its palette names, a card. A view that is a window of its own shows the canvas there.
    void roundedCornersShowWhatLiesBehind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("scale");
        using Theme = velora::VeloraElement::Theme;
        const std::pair<const char *, Theme> themes[] = { { "light", Theme::Light }, { "dark", Theme::Dark },
            { "high contrast", Theme::HighContrast } };
        for (const char *kind : { "ListView", "TreeView", "GridView" }) {
            for (const QString &container : cornertest::containerKinds()) {
                for (const auto &[name, theme] : themes) {
                    for (const double scale : { 1.0, 1.5 })
                        QTest::addRow("%s in %s, %s at %g", kind, qPrintable(container), name, scale)
                            << QString::fromLatin1(kind) << container << int(theme) << scale;
                }
            }
        }
    }

    void roundedCornersShowWhatLiesBehind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, container);
        QFETCH(int, theme);
        QFETCH(double, scale);
        const zuzezuza::test::ThemeScope themeScope(theme);
        cornertest::Surroundings around(container);
        QStringListModel model(chromeRows(3));
        QAbstractItemView *view = roundedView(kind, around.host);
        std::unique_ptr<QAbstractItemView> ownWindow(around.host ? nullptr : view);
        view->setModel(&model);
        QWidget *top = around.top ? around.top.get() : view;
        if (around.host) {
            // Odd places and sizes: at 1.5 every edge of the view falls between device pixels.
            view->setGeometry(21, 17, 151, 101);
            top->resize(240, 160);
        } else {
            // A window is whole device pixels wide and high.
            view->resize(150, 100);
        }
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));

        const QColor canvas = dynamic_cast<velora::VeloraElement *>(view)->themeColors().bgCanvas;
        const QString mismatch = cornertest::cornersMismatch(*top, *view, *view->viewport(), scale, canvas);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // At a fractional scale an edge of the view falls between device pixels. The viewport is opaque, so
    // nothing beneath it paints the device pixels Qt gives it: its surface covers all of them, the
    // last row and column too, or they show whatever the screen held (here the page beneath, which must
    // not show through anywhere between the rounded corners).
    void surfaceCoversItsDevicePixels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("theme");
        using Theme = velora::VeloraElement::Theme;
        const std::pair<const char *, Theme> themes[] = { { "light", Theme::Light }, { "dark", Theme::Dark },
            { "high contrast", Theme::HighContrast } };
        for (const char *kind : { "ListView", "TreeView", "GridView", "FlowView" }) {
            for (const int height : { 101, 100 }) {
                for (const auto &[name, theme] : themes)
                    QTest::addRow("%s %d high, %s", kind, height, name)
                        << QString::fromLatin1(kind) << height << int(theme);
            }
        }
    }

    void surfaceCoversItsDevicePixels()
    {
        QFETCH(QString, kind);
        QFETCH(int, height);
        QFETCH(int, theme);
        const zuzezuza::test::ThemeScope themeScope(theme);
        constexpr double scale = 1.5;
        QWidget top;
        QStringListModel model(chromeRows(3));
        QAbstractItemView *view = roundedView(kind, &top);
        view->setModel(&model);
        // The right edge lies between device pixels, the bottom edge at an odd height.
        view->setGeometry(20, 20, 151, height);
        top.resize(200, 160);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));

        const QImage onBlack = zuzezuza::test::renderOnPage(top, Qt::black, scale);
        const QImage onWhite = zuzezuza::test::renderOnPage(top, Qt::white, scale);
        QWidget *viewport = view->viewport();
        const QRect area(viewport->mapTo(&top, QPoint(0, 0)), viewport->size());
        const QList<QPoint> corners = cornertest::deviceCorners(area, scale);
        const QRect device(corners.at(0), corners.at(3));
        // The corners' squares show what lies behind the view.
        const int reach = int(std::ceil(velora::collections::detail::kScrolledCornerReach * scale));
        QRegion covered(device);
        for (const QPoint &corner : corners)
            covered -= QRect(corner - QPoint(reach, reach), QSize(2 * reach, 2 * reach));
        QList<QPoint> uncovered;
        for (const QRect &part : covered) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    if (onBlack.pixel(x, y) != onWhite.pixel(x, y))
                        uncovered << QPoint(x, y);
                }
            }
        }
        QVERIFY2(uncovered.isEmpty(),
            qPrintable(QStringLiteral("%1 device pixels of the viewport (%2) show what lies beneath it, the "
                                      "first at %3")
                           .arg(uncovered.size())
                           .arg(QDebug::toString(device))
                           .arg(uncovered.isEmpty() ? QString() : QDebug::toString(uncovered.first()))));
    }

    // A scroll step moves the viewport's pixels across the places its rounded corners leave to what lies
    // behind the view, and Qt repaints none of them for the viewport: after every step, and every bounce
    // of the rubber band, the screen shows the backdrop of the window there again.
    void scrolledCornersShowWhatLiesBehind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        for (const char *kind : { "ListView", "TreeView", "GridView" }) {
            for (const char *input : { "bar", "bounce" })
                QTest::addRow("%s %s", kind, input)
                    << QString::fromLatin1(kind) << QString::fromLatin1(input);
        }
    }

    void scrolledCornersShowWhatLiesBehind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        velora::windowing::Window window;
        auto *content = new QWidget;
        window.setContentWidget(content);
        QStringListModel model(chromeRows(300));
        QAbstractItemView *view = roundedView(kind, content);
        view->setModel(&model);
        view->setGeometry(21, 17, 200, 150);
        view->hide();
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage behind = window.grab().toImage();
        view->show();
        QScrollBar *native = view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 600);
        QTest::qWait(50);
        ShownView::settle();

        const double scale = window.devicePixelRatioF();
        QWidget *viewport = view->viewport();
        const QRect area(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
        const auto check = [&](const QString &step) {
            ShownView::settle();
            const QImage screen = window.backingStore()->handle()->toImage();
            for (const QPoint &corner : cornertest::deviceCorners(area, scale)) {
                const QColor expected = behind.pixelColor(corner);
                const QColor actual = screen.pixelColor(corner);
                if (zuzezuza::test::differs(actual, expected, 2))
                    return QStringLiteral("after %1 the corner at device pixel %2, %3 shows %4, not %5")
                        .arg(step)
                        .arg(corner.x())
                        .arg(corner.y())
                        .arg(actual.name(), expected.name());
            }
            return QString();
        };
        QString failure;
        if (input == QLatin1String("bounce")) {
            for (int notch = 0; notch < 3 && failure.isEmpty(); ++notch) {
                QVERIFY(wheel(view, QPoint(0, 120)));
                failure = check(QStringLiteral("notch %1").arg(notch));
            }
        } else {
            // Steps shorter than a corner, longer ones, both ways, and one across the viewport.
            for (const int value : { 3, 33, 30, 120, 119, 600, 590, 0 }) {
                native->setValue(value);
                failure = check(QStringLiteral("a step to %1").arg(value));
                if (!failure.isEmpty())
                    break;
            }
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

ZUZEZUZA_TEST(ItemViewScrollChromeTest);

#include "tst_itemviewscrollchrome.moc"

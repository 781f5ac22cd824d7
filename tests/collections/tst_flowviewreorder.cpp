#include "TestRunner.h"

#include "collections/FlowView.h"
#include "collections/FlowViewReorder_p.h"
#include "collections/ItemViewDragImage_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringListModel>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <cmath>
#include <limits>
#include <memory>

using velora::collections::FlowView;
using velora::collections::SelectionMode;
namespace detail = velora::collections::detail;

namespace {

QStandardItem *sizedItem(const QString &text, QSize size)
{
    auto *item = new QStandardItem(text);
    item->setSizeHint(size);
    return item;
}

void fillSizes(QStandardItem *parent, const QList<QSize> &sizes)
{
    for (qsizetype i = 0; i < sizes.size(); ++i)
        parent->appendRow(sizedItem(QString::number(i), sizes.at(i)));
}

QList<QSize> uniform(int count) { return QList<QSize>(count, QSize(80, 40)); }

QStringList flowOrder(const QStandardItemModel &model, const QModelIndex &parent = {})
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(parent); ++r)
        texts << model.index(r, 0, parent).data().toString();
    return texts;
}

void sendTo(FlowView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(vp, &event);
}

void press(FlowView *view, QPoint at)
{
    sendTo(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void moveTo(FlowView *view, QPoint to) { sendTo(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
void flowRelease(FlowView *view, QPoint at)
{
    sendTo(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void beginDrag(FlowView *view, QPoint from)
{
    press(view, from);
    moveTo(view, from + QPoint(QApplication::startDragDistance() + 1, 0));
}

void flowDragTo(FlowView *view, QPoint from, QPoint to)
{
    beginDrag(view, from);
    moveTo(view, to);
    flowRelease(view, to);
}

bool nearColour(const QColor &a, const QColor &b, int tolerance = 30)
{
    return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance
        && std::abs(a.blue() - b.blue()) < tolerance;
}

int accentPixels(FlowView *view)
{
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor accent = view->themeColors().accentDefault;
    int hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (nearColour(image.pixelColor(x, y), accent))
                ++hits;
        }
    }
    return hits;
}

// Paints items as solid tiles (so that images of them are visible) and remembers where each went.
class FlowRecordingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable QHash<QString, QRect> painted;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painted.insert(index.data().toString(), option.rect);
        painter->fillRect(option.rect, QColor(200, 80, 40));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// QStandardItemModel cannot move rows itself; this one announces a move of the last row under a parent,
// or a layout change naming only some parents.
class MovingModel : public QStandardItemModel
{
public:
    void announceMove(const QModelIndex &parent)
    {
        const int last = rowCount(parent) - 1;
        beginMoveRows(parent, last, last, parent, 0);
        endMoveRows();
    }
    void announceLayout(const QList<QPersistentModelIndex> &parents)
    {
        Q_EMIT layoutAboutToBeChanged(parents);
        Q_EMIT layoutChanged(parents);
    }
};

// With the default margins and spacing of 8, items of 80 x 40 in a view 300 px wide sit three to a band:
// x 8, 96, 184 and y 8, 56, 104, ...
struct ReorderFixture
{
    std::unique_ptr<QStandardItemModel> model = std::make_unique<QStandardItemModel>();
    std::unique_ptr<FlowView> view = std::make_unique<FlowView>();
    FlowRecordingDelegate delegate;

    explicit ReorderFixture(const QList<QSize> &sizes = uniform(6), QSize size = QSize(300, 300))
    {
        fillSizes(model->invisibleRootItem(), sizes);
        view->setItemDelegate(&delegate);
        view->setModel(model.get());
        view->setCanReorderItems(true);
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    ~ReorderFixture() { view.reset(); }

    QRect rect(int row) const { return view->visualRect(model->index(row, 0, view->rootIndex())); }
    QPoint centre(int row) const { return rect(row).center(); }
    void select(const QList<int> &rows) const
    {
        for (int row : rows)
            view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select);
    }
    QHash<QString, QRect> paint() const
    {
        delegate.painted.clear();
        view->viewport()->repaint();
        return delegate.painted;
    }
};

// The slots of the uniform fixture while one row is dragged.
QPoint slotPoint(int slot)
{
    static const QList<QPoint> points {
        { 9, 28 }, { 93, 28 }, { 181, 28 }, { 9, 76 }, { 93, 76 }, { 181, 76 }
    };
    return points.at(slot);
}

detail::FlowBandCursor cursorFor(int spacing, int width)
{
    detail::FlowBandCursor cursor;
    cursor.left = 8;
    cursor.limit = 8 + std::max(1, width - 16);
    cursor.horizontalSpacing = spacing;
    cursor.verticalSpacing = 8;
    cursor.x = 8;
    cursor.bandTop = 8;
    cursor.widestRight = 8;
    return cursor;
}

QList<QVariantAnimation *> runningSlides(FlowView *view)
{
    QList<QVariantAnimation *> running;
    for (QVariantAnimation *animation : view->findChildren<QVariantAnimation *>(
             QStringLiteral("_q_veloraFlowDragDisplacementAnimation"), Qt::FindDirectChildrenOnly)) {
        if (animation->state() == QAbstractAnimation::Running)
            running << animation;
    }
    return running;
}

QPixmap solid(QSize size, QColor colour, qreal dpr = 1.0)
{
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(colour);
    return pixmap;
}

detail::DragStackLook stackLook(const QColor &badge, const QColor &number, const QColor &card = Qt::white)
{
    return { card, QColor(), 4.0, badge, number };
}

} // namespace

class FlowViewReorderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }
    void cleanup() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    // Default geometry: margins 8, spacing 8, 300 px wide, so the band limit is 292.
    void dropIndicatorRects_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QSize>("dragged");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("expected");
        const QSize item(120, 64);
        // Slot 2 no longer fits the first band and opens the second; slots right of an item move into
        // the gap by half the spacing.
        QTest::newRow("two bands") << QList<QSize> { item, item, item } << item << 8 << 300
                                   << QList<QRect> { { 8, 10, 2, 60 }, { 132, 10, 2, 60 }, { 8, 82, 2, 60 },
                                          { 132, 82, 2, 60 } };
        QTest::newRow("narrow spacing moves 2 px")
            << QList<QSize> { item } << item << 4 << 300
            << QList<QRect> { { 8, 10, 2, 60 }, { 130, 10, 2, 60 } };
        // A narrow block fits after the second item even though a full item would not.
        QTest::newRow("narrow block")
            << QList<QSize> { item, item } << QSize(20, 30) << 8 << 300
            << QList<QRect> { { 8, 10, 2, 26 }, { 132, 10, 2, 26 }, { 260, 10, 2, 26 } };
        // The next band opens below the tallest item placed so far in this band.
        QTest::newRow("below the tallest")
            << QList<QSize> { { 100, 30 }, { 100, 90 } } << QSize(100, 30) << 8 << 300
            << QList<QRect> { { 8, 10, 2, 26 }, { 112, 10, 2, 26 }, { 8, 108, 2, 26 } };
        QTest::newRow("tiny block") << QList<QSize> { item } << QSize(10, 3) << 8 << 300
                                    << QList<QRect> { { 8, 10, 2, 1 }, { 132, 10, 2, 1 } };
        // Narrower than the margins: one item per band.
        QTest::newRow("no room") << QList<QSize> { item, item } << item << 8 << 10
                                 << QList<QRect> { { 8, 10, 2, 60 }, { 8, 82, 2, 60 }, { 8, 154, 2, 60 } };
        QTest::newRow("nothing stays")
            << QList<QSize> {} << item << 8 << 300 << QList<QRect> { { 8, 10, 2, 60 } };
        QTest::newRow("empty block") << QList<QSize> { item } << QSize() << 8 << 300 << QList<QRect> {};
    }

    void dropIndicatorRects()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QSize, dragged);
        QFETCH(int, spacing);
        QFETCH(int, width);
        QFETCH(QList<QRect>, expected);
        QCOMPARE(detail::flowDropIndicatorRects(sizes, dragged, cursorFor(spacing, width)), expected);
    }

    // The search that stops at far bands finds what a look at every indicator finds, ties included.
    void nearestIndicatorMatchesFullScan()
    {
        QRandomGenerator random(40);
        for (int round = 0; round < 20; ++round) {
            QList<QSize> sizes;
            const int count = random.bounded(0, 16);
            for (int i = 0; i < count; ++i)
                sizes << QSize(random.bounded(10, 140), random.bounded(10, 90));
            const QSize dragged(random.bounded(10, 140), random.bounded(10, 90));
            const QList<QRect> indicators = detail::flowDropIndicatorRects(sizes, dragged, cursorFor(8, 300));
            for (int y = -40; y <= 700; y += 7) {
                for (int x = -20; x <= 320; x += 9) {
                    const QPoint p(x, y);
                    double best = std::numeric_limits<double>::infinity();
                    int expected = 0;
                    for (int s = 0; s < indicators.size(); ++s) {
                        const double d = detail::flowDropIndicatorDistance(indicators.at(s), p);
                        if (d < best) {
                            best = d;
                            expected = s;
                        }
                    }
                    QCOMPARE(detail::flowNearestDropIndicator(indicators, p), expected);
                }
            }
        }
    }

    void indicatorDistance_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<double>("expected");
        // Indicator at x 100 spanning y 10 to 69.
        QTest::newRow("on the line") << QPoint(100, 40) << 0.0;
        QTest::newRow("beside, within the span") << QPoint(130, 69) << 30.0;
        QTest::newRow("only the left edge counts") << QPoint(101, 10) << 1.0;
        QTest::newRow("below") << QPoint(103, 73) << 5.0;
        QTest::newRow("above") << QPoint(94, 2) << 10.0;
    }

    void indicatorDistance()
    {
        QFETCH(QPoint, point);
        QFETCH(double, expected);
        QCOMPARE(detail::flowDropIndicatorDistance(QRect(100, 10, 2, 60), point), expected);
    }

    void hysteresis_data()
    {
        QTest::addColumn<QSize>("defaultSize");
        QTest::addColumn<double>("expected");
        QTest::newRow("default clamps up") << QSize(120, 64) << 4.0;
        QTest::newRow("proportional") << QSize(150, 100) << 6.0;
        QTest::newRow("large clamps down") << QSize(300, 300) << 12.0;
        QTest::newRow("one pixel") << QSize(1, 500) << 4.0;
    }

    void hysteresis()
    {
        QFETCH(QSize, defaultSize);
        QFETCH(double, expected);
        QVERIFY(qFuzzyCompare(detail::flowDropHysteresis(defaultSize), expected));
    }

    // The floating image: one item as it is; several stacked under the anchor with a count badge.
    void stackedDragImage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<int>("layers");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("one") << 1 << 1.0 << 0 << Qt::LeftToRight;
        QTest::newRow("two") << 2 << 1.0 << 1 << Qt::LeftToRight;
        QTest::newRow("three") << 3 << 1.0 << 2 << Qt::LeftToRight;
        QTest::newRow("seven caps the layers") << 7 << 1.0 << 2 << Qt::LeftToRight;
        QTest::newRow("three at ratio 2") << 3 << 2.0 << 2 << Qt::LeftToRight;
        QTest::newRow("one, right to left") << 1 << 1.0 << 0 << Qt::RightToLeft;
        QTest::newRow("three, right to left") << 3 << 1.0 << 2 << Qt::RightToLeft;
        QTest::newRow("two at ratio 2, right to left") << 2 << 2.0 << 1 << Qt::RightToLeft;
    }

    // Right to left the stack is the mirror image: the layers step down to the left, the badge sits in
    // the top-left corner.
    void stackedDragImage()
    {
        QFETCH(int, count);
        QFETCH(qreal, dpr);
        QFETCH(int, layers);
        QFETCH(Qt::LayoutDirection, direction);
        const QPixmap top = solid(QSize(60, 40), Qt::red, dpr);
        const QList<QPixmap> under {
            solid(QSize(60, 40), Qt::blue, dpr), solid(QSize(60, 40), Qt::green, dpr)
        };
        const QColor badge(10, 90, 200);
        const QPixmap image
            = detail::stackedDragImage(top, under, count, stackLook(badge, Qt::yellow), direction);
        if (count == 1) {
            QCOMPARE(image.cacheKey(), top.cacheKey());
            return;
        }
        const QSize logical(60 + 4 * layers, 40 + 4 * layers);
        QCOMPARE(image.devicePixelRatio(), dpr);
        QCOMPARE(image.size(), logical * dpr);
        const QImage pixels = image.toImage();
        // x counted from the leading edge.
        const auto at = [&](int x, int y) {
            const int seen = direction == Qt::RightToLeft ? logical.width() - 1 - x : x;
            return pixels.pixelColor(QPoint(seen, y) * dpr);
        };
        // The lowest layer shows past the others, translucent.
        const QColor corner = at(logical.width() - 1, logical.height() - 1);
        QVERIFY2(std::abs(corner.alpha() - 153) <= 2, qPrintable(QString::number(corner.alpha())));
        QCOMPARE(corner.rgb() & 0xffffff, QColor(layers == 2 ? Qt::green : Qt::blue).rgb() & 0xffffff);
        QCOMPARE(at(5, 30), QColor(Qt::red));
        QCOMPARE(at(0, logical.height() - 1).alpha(), 0);
        // The badge sits in the trailing top corner, its number drawn over the centre.
        QVERIFY(nearColour(at(logical.width() - 12 - 7, 12), badge));
        int number = 0;
        for (int y = 6; y < 18; ++y) {
            for (int x = logical.width() - 18; x < logical.width() - 6; ++x)
                number += nearColour(at(x, y), Qt::yellow, 60) ? 1 : 0;
        }
        QVERIFY(number > 3);
    }

    void floatingImagePlaceMirrors_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("inside") << QSize(68, 48) << QPoint(120, 90);
        QTest::newRow("odd width") << QSize(67, 47) << QPoint(120, 90);
        QTest::newRow("at the leading edge") << QSize(68, 48) << QPoint(3, 90);
        QTest::newRow("at the trailing edge") << QSize(68, 48) << QPoint(296, 4);
        QTest::newRow("wider than the area") << QSize(400, 48) << QPoint(20, 90);
    }

    // The floating image lies where the mirror image of the left-to-right place is, within the view:
    // centred on the pointer, kept inside, and an image too wide keeps its leading corner in view.
    void floatingImagePlaceMirrors()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, pointer);
        const QRect area(1, 1, 298, 198);
        const QPixmap image = solid(size, Qt::red);
        const QRect ltr = detail::floatingDragImageRect(image, pointer, area, Qt::LeftToRight);
        const QPoint mirroredPointer(area.left() + area.right() - pointer.x(), pointer.y());
        const QRect rtl = detail::floatingDragImageRect(image, mirroredPointer, area, Qt::RightToLeft);
        QCOMPARE(rtl.size(), size);
        QCOMPARE(rtl.top(), ltr.top());
        QCOMPARE(area.right() - rtl.right(), ltr.left() - area.left());
        if (size.width() <= area.width())
            QVERIFY(area.contains(rtl));
        else
            QCOMPARE(rtl.right(), area.right());
    }

    void stackedDragImageSkipsMissingLayers()
    {
        const QPixmap top = solid(QSize(60, 40), Qt::red);
        const QPixmap image = detail::stackedDragImage(top, { QPixmap() }, 2, stackLook(Qt::blue, Qt::white));
        QCOMPARE(image.size(), QSize(64, 44));
        QCOMPARE(image.toImage().pixelColor(63, 43).alpha(), 0);
        QVERIFY(detail::stackedDragImage(QPixmap(), {}, 4, stackLook(Qt::blue, Qt::white)).isNull());
    }

    // Layers wider or taller than the top item are held whole: nothing of them is cut off at the
    // canvas edge.
    void stackedDragImageHoldsLargerLayers()
    {
        const QPixmap top = solid(QSize(60, 32), Qt::red);
        const QList<QPixmap> under { solid(QSize(110, 32), Qt::blue), solid(QSize(80, 50), Qt::green) };
        const QPixmap image
            = detail::stackedDragImage(top, under, 3, stackLook(QColor(10, 90, 200), Qt::yellow));
        QCOMPARE(image.size(), QSize(4 + 110, 8 + 50));
        const QImage pixels = image.toImage();
        QCOMPARE(pixels.pixelColor(4 + 109, 4 + 31).rgb() & 0xffffff, QColor(Qt::blue).rgb() & 0xffffff);
        QCOMPARE(pixels.pixelColor(8 + 79, 8 + 49).rgb() & 0xffffff, QColor(Qt::green).rgb() & 0xffffff);
    }

    // Items painted on the view's page have no background of their own. Stacked, the labels of the
    // items below would print through the top one's; on cards, only the top label shows in its area.
    void stackedItemsWithoutBackgroundStayApart()
    {
        const auto label = [](const QColor &ink) {
            QPixmap item(60, 40);
            item.fill(Qt::transparent);
            QPainter(&item).fillRect(QRect(10, 15, 40, 10), ink);
            return item;
        };
        const QColor card(250, 250, 250);
        const QPixmap image = detail::stackedDragImage(
            label(Qt::red), { label(Qt::blue), label(Qt::green) }, 3, stackLook(Qt::black, Qt::white, card));
        const QImage pixels = image.toImage();
        // Inside the top card's rounded corners and left of the badge.
        for (int y = 4; y < 36; ++y) {
            for (int x = 4; x < 60 - 22; ++x) {
                const QColor pixel = pixels.pixelColor(x, y);
                QVERIFY2(
                    pixel.alpha() == 255, qPrintable(QStringLiteral("see-through at %1,%2").arg(x).arg(y)));
                const bool inLabel = QRect(10, 15, 40, 10).contains(x, y);
                QVERIFY2(nearColour(pixel, inLabel ? QColor(Qt::red) : card, 4),
                    qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel.name()).arg(x).arg(y)));
            }
        }
        // The cards below still show past the top one, as cards.
        QVERIFY(nearColour(pixels.pixelColor(63, 20), card, 4));
        QVERIFY(pixels.pixelColor(63, 20).alpha() > 0);
    }

    // On an item filled with the badge colour (a selected chip) the badge is still told apart by its
    // ring, not left as bare digits.
    void badgeRingedOnItsOwnColour()
    {
        const QColor accent(10, 90, 200);
        const QPixmap top = solid(QSize(120, 40), accent);
        const QPixmap image = detail::stackedDragImage(
            top, { solid(QSize(120, 40), accent) }, 2, stackLook(accent, Qt::white));
        const QImage pixels = image.toImage();
        // The badge is the circle in (W - 22, 2, 20, 20): its rim, left of the centre, is the ring.
        const int cx = image.width() - 12;
        QVERIFY(nearColour(pixels.pixelColor(cx, 12), accent)
            || nearColour(pixels.pixelColor(cx - 6, 12), accent));
        int ring = 0;
        for (int x = cx - 11; x <= cx - 8; ++x)
            ring += nearColour(pixels.pixelColor(x, 12), Qt::white, 90) ? 1 : 0;
        QVERIFY(ring >= 1);
    }

    void drops_data()
    {
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("one item to the front") << SelectionMode::Single << QList<int> {} << 4 << slotPoint(0)
                                               << QStringList { "4", "0", "1", "2", "3", "5" } << 4 << 0
                                               << QList<int> { 0 };
        QTest::newRow("selection to the front")
            << SelectionMode::Multiple << QList<int> { 2, 3 } << 2 << slotPoint(0)
            << QStringList { "2", "3", "0", "1", "4", "5" } << 2 << 0 << QList<int> { 0, 1 };
        // Pressed on the middle of a scattered selection: the lowest row is reported.
        QTest::newRow("scattered selection")
            << SelectionMode::Extended << QList<int> { 1, 3, 5 } << 3 << slotPoint(0)
            << QStringList { "1", "3", "5", "0", "2", "4" } << 1 << 0 << QList<int> { 0, 1, 2 };
        QTest::newRow("to the end")
            << SelectionMode::Extended << QList<int> { 0 } << 0 << slotPoint(5)
            << QStringList { "1", "2", "3", "4", "5", "0" } << 0 << 5 << QList<int> { 5 };
        // An unselected item is selected first, as a click would, and travels alone.
        QTest::newRow("unselected anchor in extended mode")
            << SelectionMode::Extended << QList<int> { 0, 1 } << 4 << slotPoint(0)
            << QStringList { "4", "0", "1", "2", "3", "5" } << 4 << 0 << QList<int> { 0 };
    }

    void drops()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(QList<int>, selected);
        QFETCH(int, anchor);
        QFETCH(QPoint, target);
        QFETCH(QStringList, expected);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, selectedAfter);
        ReorderFixture f;
        f.view->setSelectionMode(mode);
        f.select(selected);
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
        flowDragTo(f.view.get(), f.centre(anchor), target);
        QCOMPARE(flowOrder(*f.model), expected);
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(0).toInt(), from);
        QCOMPARE(reordered.first().at(1).toInt(), to);
        QCOMPARE(f.view->selectedRows(), selectedAfter);
        QCOMPARE(f.view->currentIndex().row(), to);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(accentPixels(f.view.get()), 0);
    }

    void shortMoveIsAClick()
    {
        ReorderFixture f;
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
        const QPoint start = f.centre(2);
        // A Manhattan distance one short of the drag distance, split over both axes.
        const int distance = QApplication::startDragDistance() - 1;
        press(f.view.get(), start);
        moveTo(f.view.get(), start + QPoint(distance / 2, distance - distance / 2));
        QCOMPARE(accentPixels(f.view.get()), 0);
        flowRelease(f.view.get(), start);
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 2);
        QCOMPARE(flowOrder(*f.model), (QStringList { "0", "1", "2", "3", "4", "5" }));
    }

    // Row 5 is dragged over the first band, whose slots 1 and 2 sit at x 92 and 180; their midpoint is
    // x 136 and the hysteresis 4 px, so the slot changes at x 139 going right and x 133 going left.
    void neighbouringSlotsHesitate_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("to");
        QTest::newRow("slowly just past the midpoint")
            << QList<int> { 100, 120, 130, 134, 136, 137, 138 } << 0 << 1;
        QTest::newRow("slowly beyond the hysteresis")
            << QList<int> { 100, 120, 130, 136, 138, 139 } << 1 << 2;
        QTest::newRow("back within the hysteresis") << QList<int> { 100, 139, 137, 135, 134 } << 1 << 2;
        QTest::newRow("back beyond it") << QList<int> { 100, 139, 135, 133 } << 2 << 1;
        QTest::newRow("trembling at the midpoint")
            << QList<int> { 100, 135, 137, 135, 138, 134, 137, 135, 136 } << 0 << 1;
    }

    void neighbouringSlotsHesitate()
    {
        QFETCH(QList<int>, path);
        QFETCH(int, changes);
        QFETCH(int, to);
        ReorderFixture f;
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        beginDrag(f.view.get(), f.centre(5));
        // Every change of slot restarts the slide; count them to see the indicator does not flicker.
        QSet<QVariantAnimation *> slides;
        for (int x : path) {
            moveTo(f.view.get(), QPoint(x, 28));
            for (QVariantAnimation *animation : runningSlides(f.view.get()))
                slides.insert(animation);
        }
        QCOMPARE(int(slides.size()), 1 + changes);
        flowRelease(f.view.get(), QPoint(path.last(), 28));
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(1).toInt(), to);
    }

    // Only neighbouring slots hesitate: a pointer that lands marginally nearer a slot two steps away
    // takes it at once.
    void jumpsSwitchAtOnce()
    {
        ReorderFixture f;
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        beginDrag(f.view.get(), f.centre(5));
        moveTo(f.view.get(), slotPoint(1));
        // Slot 1 is 42.6 px away, slot 3 (start of the second band) 42.4 px.
        moveTo(f.view.get(), QPoint(50, 52));
        flowRelease(f.view.get(), QPoint(50, 52));
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(1).toInt(), 3);
    }

    // While dragging, the other items are painted where the drop would put them; with motion off they
    // are there at once, with motion on they slide there from where they were.
    void itemsSlideAside_data()
    {
        QTest::addColumn<velora::MotionPolicy::Mode>("motion");
        QTest::newRow("disabled jumps") << velora::MotionPolicy::Disabled;
        QTest::newRow("full slides") << velora::MotionPolicy::Full;
    }

    void itemsSlideAside()
    {
        QFETCH(velora::MotionPolicy::Mode, motion);
        ReorderFixture f;
        velora::MotionPolicy::instance().setMode(motion);
        QList<QRect> before;
        for (int row = 0; row < 6; ++row)
            before << f.rect(row);
        beginDrag(f.view.get(), f.centre(0));
        moveTo(f.view.get(), slotPoint(5));
        // Dragging item 0 to the end moves each other item to the place of the one before it.
        const auto arrived = [&] {
            const QHash<QString, QRect> painted = f.paint();
            if (painted.contains(QStringLiteral("0")))
                return false;
            for (int row = 1; row < 6; ++row) {
                if (painted.value(QString::number(row)) != before.at(row - 1))
                    return false;
            }
            return true;
        };
        if (motion == velora::MotionPolicy::Disabled) {
            QVERIFY(runningSlides(f.view.get()).isEmpty());
            QVERIFY(arrived());
        } else {
            QCOMPARE(runningSlides(f.view.get()).size(), 1);
            QVERIFY(!arrived());
            QTRY_VERIFY(arrived());
        }
        flowRelease(f.view.get(), slotPoint(5));
        QCOMPARE(flowOrder(*f.model), (QStringList { "1", "2", "3", "4", "5", "0" }));
    }

    // A relayout under a running drag (here a resize to four items a band) takes the preview with it
    // at once, as it does every other item; offsets of the old layout would misplace them.
    void previewFollowsARelayout()
    {
        ReorderFixture f;
        beginDrag(f.view.get(), f.centre(0));
        moveTo(f.view.get(), slotPoint(5));
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        f.view->resize(390, 300);
        QList<QRect> relaid;
        for (int row = 0; row < 6; ++row)
            relaid << f.rect(row);
        QCOMPARE(relaid.at(3).top(), relaid.at(0).top());
        const QHash<QString, QRect> painted = f.paint();
        for (int row = 1; row < 6; ++row)
            QCOMPARE(painted.value(QString::number(row)), relaid.at(row - 1));
        flowRelease(f.view.get(), QPoint(relaid.at(5).right(), relaid.at(5).center().y()));
        QCOMPARE(flowOrder(*f.model), (QStringList { "1", "2", "3", "4", "5", "0" }));
    }

    // A change of slot in the middle of a slide continues from where the items are shown.
    void changingSlotMidSlideDoesNotJump()
    {
        ReorderFixture f;
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        const QRect home = f.rect(1);
        beginDrag(f.view.get(), f.centre(0));
        moveTo(f.view.get(), slotPoint(5));
        // Halfway through the slide, item 1 is on its way to item 0's place.
        const QList<QVariantAnimation *> running = runningSlides(f.view.get());
        QCOMPARE(running.size(), 1);
        running.first()->setCurrentTime(running.first()->duration() / 2);
        const QHash<QString, QRect> midway = f.paint();
        QVERIFY(midway.value(QStringLiteral("1")).left() < home.left() - 10);
        QVERIFY(midway.value(QStringLiteral("1")) != f.rect(0));
        moveTo(f.view.get(), slotPoint(0));
        const QHash<QString, QRect> after = f.paint();
        for (const QString &text : { QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5") }) {
            const QPoint step = after.value(text).topLeft() - midway.value(text).topLeft();
            QVERIFY2(step.manhattanLength() <= 2, qPrintable(text));
        }
        // Back at slot 0 nothing needs to move: everything slides home.
        QTRY_COMPARE(f.paint().value(QStringLiteral("1")), home);
        flowRelease(f.view.get(), slotPoint(0));
    }

    // The preview places items exactly where the drop then lays them out, whatever their sizes.
    void previewMatchesTheDrop_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("slot");
        QTest::newRow("to the front") << 5 << 0;
        QTest::newRow("back to its own place") << 3 << 3;
        QTest::newRow("forward into another band") << 1 << 5;
        QTest::newRow("to the end") << 0 << 6;
    }

    void previewMatchesTheDrop()
    {
        QFETCH(int, anchor);
        QFETCH(int, slot);
        const QList<QSize> sizes {
            { 60, 30 }, { 100, 50 }, { 40, 70 }, { 120, 40 }, { 70, 30 }, { 90, 60 }, { 50, 50 }
        };
        ReorderFixture f(sizes);
        QList<QSize> remaining;
        for (int row = 0; row < sizes.size(); ++row) {
            if (row != anchor)
                remaining << f.rect(row).size();
        }
        const detail::FlowBandCursor cursor = cursorFor(8, f.view->viewport()->width());
        const QRect indicator
            = detail::flowDropIndicatorRects(remaining, f.rect(anchor).size(), cursor).at(slot);
        const QPoint target(indicator.left(), indicator.center().y());

        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        beginDrag(f.view.get(), f.centre(anchor));
        moveTo(f.view.get(), target);
        const QHash<QString, QRect> preview = f.paint();
        flowRelease(f.view.get(), target);
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(1).toInt(), slot);
        QCOMPARE(preview.size(), sizes.size() - 1);
        for (int row = 0; row < f.model->rowCount(); ++row) {
            const QString text = f.model->index(row, 0).data().toString();
            if (text != QString::number(anchor))
                QCOMPARE(preview.value(text), f.rect(row));
        }
    }

    // In a scrolled view the drop may bring an item into sight from beyond an edge; the preview shows it
    // there too, instead of a hole until the drop.
    void previewFillsTheEdges_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("arriving");
        // Thirty items three to a band, scrolled so that bands 2 to 4 (rows 6 to 14) are in sight.
        QTest::newRow("up from below") << 7 << 15 << 15;
        QTest::newRow("down from above") << 13 << 5 << 5;
    }

    void previewFillsTheEdges()
    {
        QFETCH(int, anchor);
        QFETCH(int, slot);
        QFETCH(int, arriving);
        ReorderFixture f(uniform(30), QSize(300, 150));
        f.view->refreshVeloraScrollChrome();
        f.view->verticalScrollBar()->setValue(96);
        const QRect sight = f.view->viewport()->rect();
        QCOMPARE(f.rect(6).top(), 8);
        QVERIFY(!f.rect(arriving).intersects(sight));
        // The pointer goes past the edge, to the slot beyond the arriving item.
        const QList<QRect> indicators
            = detail::flowDropIndicatorRects(uniform(29), QSize(80, 40), cursorFor(8, sight.width()));
        const QRect indicator = indicators.at(slot).translated(0, -96);
        const QPoint target(indicator.left(), indicator.center().y());
        QVERIFY(!sight.contains(target));

        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        beginDrag(f.view.get(), f.centre(anchor));
        moveTo(f.view.get(), target);
        const QHash<QString, QRect> preview = f.paint();
        flowRelease(f.view.get(), target);
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(1).toInt(), slot);
        // The new current item was scrolled into view; look from where the preview was taken.
        f.view->verticalScrollBar()->setValue(96);
        QStringList inSight;
        for (int row = 0; row < f.model->rowCount(); ++row) {
            const QString text = f.model->index(row, 0).data().toString();
            if (text != QString::number(anchor) && f.rect(row).intersects(sight)) {
                inSight << text;
                QCOMPARE(preview.value(text), f.rect(row));
            }
        }
        QVERIFY(inSight.contains(QString::number(arriving)));
    }

    // The dragged items are carried as one image under the pointer, with a badge when there are several.
    void dragImageFollowsThePointer_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("badge");
        QTest::newRow("one") << QList<int> {} << false;
        QTest::newRow("three") << QList<int> { 1, 2, 4 } << true;
    }

    void dragImageFollowsThePointer()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, badge);
        ReorderFixture f(uniform(6), QSize(300, 400));
        f.view->setSelectionMode(SelectionMode::Multiple);
        f.select(selected);
        // Low in the view, clear of items and indicators.
        const QPoint park(150, 300);
        beginDrag(f.view.get(), f.centre(2));
        moveTo(f.view.get(), park);
        const int extra = selected.isEmpty() ? 0 : 2;
        const QSize size(80 + 4 * extra, 40 + 4 * extra);
        const QPoint topLeft = park - QPoint(size.width() / 2, size.height() / 2);
        const QImage image = f.view->viewport()->grab().toImage();
        const QColor background = f.view->themeColors().bgLayer;
        QVERIFY(!nearColour(image.pixelColor(topLeft + QPoint(4, 20)), background, 4));
        QVERIFY(nearColour(image.pixelColor(topLeft + QPoint(-3, 20)), background, 4));
        const QPoint badgeSide = topLeft + QPoint(size.width() - 12 - 7, 12);
        QCOMPARE(nearColour(image.pixelColor(badgeSide), f.view->themeColors().accentDefault, 50), badge);
        flowRelease(f.view.get(), park);
    }

    // The view shows the children of its root index; the drop moves and selects rows there.
    void dropUnderRootIndex()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("A")));
        auto *folder = new QStandardItem(QStringLiteral("B"));
        fillSizes(folder, uniform(6));
        model.appendRow(folder);
        model.appendRow(new QStandardItem(QStringLiteral("C")));
        ReorderFixture f(uniform(0));
        f.view->setModel(&model);
        f.view->setRootIndex(folder->index());
        const auto rect = [&](int row) { return f.view->visualRect(model.index(row, 0, folder->index())); };
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        flowDragTo(f.view.get(), rect(4).center(), slotPoint(0));
        QCOMPARE(flowOrder(model, folder->index()), (QStringList { "4", "0", "1", "2", "3", "5" }));
        QCOMPARE(flowOrder(model), (QStringList { "A", "B", "C" }));
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(0).toInt(), 4);
        QCOMPARE(reordered.first().at(1).toInt(), 0);
        QCOMPARE(f.view->currentIndex(), model.index(0, 0, folder->index()));
        QCOMPARE(f.view->selectionModel()->selectedIndexes(),
            QModelIndexList { model.index(0, 0, folder->index()) });
        f.view->setModel(nullptr);
    }

    // Press and drag hold row numbers of the rows shown: any other structural change there, a new model
    // or a new root ends them, as turning reordering off does. Changes elsewhere leave them alone.
    void structuralChangeEndsPressAndDrag_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<bool>("ends");
        for (bool dragging : { false, true }) {
            const char *phase = dragging ? "drag" : "press";
            for (const char *change : { "insert", "remove", "move", "sort", "reset", "model", "root",
                     "root removed", "layout of the root", "layout of an ancestor",
                     "layout of every level" }) {
                QTest::addRow("%s during %s", change, phase)
                    << QString::fromLatin1(change) << dragging << true;
            }
            for (const char *change : { "other parent", "data", "layout of another parent" }) {
                QTest::addRow("%s during %s", change, phase)
                    << QString::fromLatin1(change) << dragging << false;
            }
        }
    }

    void structuralChangeEndsPressAndDrag()
    {
        QFETCH(QString, change);
        QFETCH(bool, dragging);
        QFETCH(bool, ends);
        MovingModel model;
        auto *shelf = new QStandardItem(QStringLiteral("shelf"));
        auto *folder = new QStandardItem(QStringLiteral("folder"));
        fillSizes(folder, uniform(6));
        shelf->appendRow(folder);
        model.appendRow(shelf);
        auto *other = new QStandardItem(QStringLiteral("other"));
        other->appendRow(new QStandardItem(QStringLiteral("child")));
        model.appendRow(other);
        QStandardItemModel replacement;
        fillSizes(replacement.invisibleRootItem(), uniform(6));

        ReorderFixture f(uniform(0));
        f.view->setModel(&model);
        f.view->setRootIndex(folder->index());
        f.view->setSelectionMode(SelectionMode::Multiple);
        // A press on a selected item also holds a deferred selection.
        f.view->selectionModel()->select(model.index(4, 0, folder->index()), QItemSelectionModel::Select);
        const QModelIndex root = folder->index();
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        const QPoint start = f.view->visualRect(model.index(4, 0, root)).center();
        if (dragging) {
            beginDrag(f.view.get(), start);
            moveTo(f.view.get(), slotPoint(0));
            QVERIFY(accentPixels(f.view.get()) > 0);
        } else {
            press(f.view.get(), start);
        }

        if (change == QLatin1String("insert"))
            folder->insertRow(0, sizedItem(QStringLiteral("new"), QSize(80, 40)));
        else if (change == QLatin1String("remove"))
            folder->removeRow(1);
        else if (change == QLatin1String("move"))
            model.announceMove(root);
        else if (change == QLatin1String("sort"))
            model.sort(0, Qt::DescendingOrder);
        else if (change == QLatin1String("reset"))
            model.clear();
        else if (change == QLatin1String("model"))
            f.view->setModel(&replacement);
        else if (change == QLatin1String("root"))
            f.view->setRootIndex(other->index());
        else if (change == QLatin1String("root removed"))
            shelf->removeRow(0);
        else if (change == QLatin1String("other parent"))
            other->appendRow(new QStandardItem(QStringLiteral("second child")));
        else if (change == QLatin1String("layout of the root"))
            model.announceLayout({ root });
        else if (change == QLatin1String("layout of an ancestor"))
            model.announceLayout({ other->index(), shelf->index() });
        else if (change == QLatin1String("layout of every level"))
            model.announceLayout({});
        else if (change == QLatin1String("layout of another parent"))
            model.announceLayout({ other->index() });
        else
            folder->child(2)->setText(QStringLiteral("two"));

        // The indicator and the floating image go at once.
        if (dragging && ends)
            QCOMPARE(accentPixels(f.view.get()), 0);
        const QStringList shown = flowOrder(model, f.view->rootIndex());
        const QStringList replaced = flowOrder(replacement);
        // The held button moves on, far enough to start a drag if the press were still armed.
        if (!dragging)
            moveTo(f.view.get(), start + QPoint(QApplication::startDragDistance() + 1, 0));
        moveTo(f.view.get(), slotPoint(0) + QPoint(1, 0));
        flowRelease(f.view.get(), slotPoint(0) + QPoint(1, 0));
        QCOMPARE(reordered.count(), ends ? 0 : 1);
        if (ends) {
            QCOMPARE(flowOrder(model, f.view->rootIndex()), shown);
            QCOMPARE(flowOrder(replacement), replaced);
        } else {
            QCOMPARE(flowOrder(model, root).first(), QStringLiteral("4"));
        }
        f.view->setModel(nullptr);
    }

    void otherModelsAreLeftAlone()
    {
        QStringListModel model(QStringList { "0", "1", "2", "3" });
        FlowView view;
        view.setCanReorderItems(true);
        view.setDefaultItemSize(QSize(80, 40));
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy reordered(&view, &FlowView::itemReordered);
        const QPoint start = view.visualRect(model.index(3, 0)).center();
        beginDrag(&view, start);
        moveTo(&view, slotPoint(0));
        // The feedback shows as usual.
        QVERIFY(accentPixels(&view) > 0);
        flowRelease(&view, slotPoint(0));
        QCOMPARE(model.stringList(), (QStringList { "0", "1", "2", "3" }));
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(accentPixels(&view), 0);
    }

    void turningReorderOffEndsTheDrag()
    {
        ReorderFixture f;
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        QSignalSpy reordered(f.view.get(), &FlowView::itemReordered);
        QSignalSpy changed(f.view.get(), &FlowView::canReorderItemsChanged);
        beginDrag(f.view.get(), f.centre(4));
        moveTo(f.view.get(), slotPoint(0));
        QVERIFY(accentPixels(f.view.get()) > 0);
        QCOMPARE(runningSlides(f.view.get()).size(), 1);
        f.view->setCanReorderItems(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(accentPixels(f.view.get()), 0);
        QVERIFY(runningSlides(f.view.get()).isEmpty());
        // Every item is back on its own place, item 4 included.
        const QHash<QString, QRect> painted = f.paint();
        for (int row = 0; row < 6; ++row)
            QCOMPARE(painted.value(QString::number(row)), f.rect(row));
        moveTo(f.view.get(), slotPoint(1));
        flowRelease(f.view.get(), slotPoint(1));
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(flowOrder(*f.model), (QStringList { "0", "1", "2", "3", "4", "5" }));
    }

    // Slots the drop reaches may delete the view; the drop still completes in the model. (Not the
    // selection model's signals: it is the view's child and Qt does not let it be deleted from them.)
    void slotDeletingTheView_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::newRow("itemReordered") << QStringLiteral("itemReordered");
        QTest::newRow("model rowsRemoved") << QStringLiteral("rowsRemoved");
        QTest::newRow("model rowsInserted") << QStringLiteral("rowsInserted");
    }

    void slotDeletingTheView()
    {
        QFETCH(QString, signal);
        QStandardItemModel model;
        fillSizes(model.invisibleRootItem(), uniform(6));
        auto *view = new FlowView;
        view->setCanReorderItems(true);
        view->setModel(&model);
        view->resize(300, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QPointer<FlowView> guard(view);
        const QPoint start = view->visualRect(model.index(4, 0)).center();
        beginDrag(view, start);
        moveTo(view, slotPoint(0));
        const auto destroy = [&guard] { delete guard.data(); };
        if (signal == QLatin1String("itemReordered"))
            connect(view, &FlowView::itemReordered, view, destroy);
        else if (signal == QLatin1String("rowsRemoved"))
            connect(&model, &QAbstractItemModel::rowsRemoved, view, destroy);
        else
            connect(&model, &QAbstractItemModel::rowsInserted, view, destroy);
        flowRelease(view, slotPoint(0));
        QVERIFY(!guard);
        QCOMPARE(flowOrder(model), (QStringList { "4", "0", "1", "2", "3", "5" }));
    }
};

ZUZEZUZA_TEST(FlowViewReorderTest);

#include "tst_flowviewreorder.moc"

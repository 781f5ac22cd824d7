/*
 * Tests FlowView, an item view that lays rows out in wrapping bands, from its defaults to the
 * pixels it paints. A layout pass measures the items by model role, delegate or default size and
 * commits their rectangles, from which indexAt, visualRect and the scroll range are answered.
 * Spacing and margin setters just mark the layout stale; a query or the event loop then runs the
 * pass, which is why many tests count size hints around such calls. Theme and motion mode are
 * shared by the whole process, so init and cleanup set them around each test.
 */
#include "FlowViewTestSupport.h"
#include "PixelTestSupport.h"
#include "ScreenComparison.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

using namespace flowtest;
using velora::VeloraElement;

namespace {

// Every row's rectangle plus what the bands decide beyond them: the scroll range and which points
// between and below items hit something.
struct LayoutSnapshot
{
    // In viewport coordinates, indexed by row.
    QList<QRect> rects;
    int maximum = 0;
    // Row found at each grid point, -1 where nothing is hit, scanned left to right and then
    // downwards.
    QList<int> hits;
    bool operator==(const LayoutSnapshot &) const = default;
};

// Asks for the rectangles first, which brings the layout up to date, then refreshes the scroll
// range before reading it. The probe grid of 11 by 7 pixels spans the viewport, so wrong band
// heights or gaps can show up in the hits even where the rectangles agree.
LayoutSnapshot snapshot(FlowView &view, const QAbstractItemModel &model)
{
    LayoutSnapshot s;
    for (int row = 0; row < model.rowCount(); ++row)
        s.rects.append(view.visualRect(model.index(row, 0)));
    view.refreshVeloraScrollChrome();
    s.maximum = view.verticalScrollBar()->maximum();
    for (int y = 0; y < view.viewport()->height(); y += 7) {
        for (int x = 0; x < view.viewport()->width(); x += 11)
            s.hits.append(view.indexAt(QPoint(x, y)).row());
    }
    return s;
}

// The tolerance is inclusive and applies to each channel on its own, alpha included.
bool closeTo(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// What @p top looks like painted over @p bottom, as a grabbed image reads it back.
QColor composite(const QColor &top, const QColor &bottom)
{
    // Going through a premultiplied image first makes translucent colours round here as they do in
    // a painted widget.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(bottom);
    // The painter is a temporary that ends with this statement, which leaves the image free to be
    // read on the next line.
    QPainter(&image).fillRect(image.rect(), top);
    return image.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0);
}

QImage grabFlowViewport(FlowView &view)
{
    // One fixed format lets the pixels be compared with composite(), whatever format the grab came
    // in.
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A model that rewrites one row's size whenever it is measured, as a careless data() might.
class SelfChangingModel : public QStandardItemModel
{
public:
    // Rewrites still to come; at 0 this is an ordinary model.
    int remainingChanges = 0;
    // Mutable because data() is const. It also feeds the width written below, so that the width
    // varies.
    mutable int sizeQueries = 0;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::SizeHintRole) {
            ++sizeQueries;
            // Row 1 is the trigger and row 0 the one rewritten, so a pass that takes the rows in
            // order has already measured the row that changes.
            if (remainingChanges > 0 && index.row() == 1) {
                auto *self = const_cast<SelfChangingModel *>(this);
                // Counts down before the write, since setSizeHint emits dataChanged at once and
                // may lead back into this function.
                --self->remainingChanges;
                // The width moves between 40 and 46 with the query count. QStandardItem stays
                // silent when a value is set again unchanged, so a constant size would signal just
                // once.
                self->item(0)->setSizeHint(QSize(40 + self->sizeQueries % 7, 30));
            }
        }
        return QStandardItemModel::data(index, role);
    }
};

} // namespace

// Qt Test finds the slots by name: one ending in _data fills a table, and its partner then runs
// once for each row. The moc output is included at the end because a Q_OBJECT class defined in a
// source file needs it there.
class FlowViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called before each data row too. Both settings outlive a single view and would otherwise
    // leak from one test into the next.
    void init()
    {
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }
    void cleanup()
    {
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }

    // Pins defaults that later tests build their expected numbers on, such as the margins of 8 and
    // the minimum item size of 24 by 24.
    void freshViewConfiguration()
    {
        FlowView view;
        QCOMPARE(view.objectName(), QStringLiteral("FlowView"));
        QCOMPARE(view.frameStyle(), 0);
        QVERIFY(view.hasMouseTracking());
        QVERIFY(view.viewport()->hasMouseTracking());
        QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
        // Qualified so that it reads the base class's mode even where FlowView offers a
        // selectionMode of its own.
        QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!view.dragEnabled());
        QCOMPARE(view.defaultDropAction(), Qt::IgnoreAction);
        QCOMPARE(view.defaultItemSize(), QSize(120, 64));
        QCOMPARE(view.minimumItemSize(), QSize(24, 24));
        QCOMPARE(view.maximumItemSize(), QSize(-1, -1));
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(view.itemSizeRole(), int(Qt::SizeHintRole));
        QCOMPARE(view.contentMargins(), QMargins(8, 8, 8, 8));
        QVERIFY(view.isBorderVisible());
        QVERIFY(view.isOverscrollEnabled());
        QVERIFY(!view.isScrollChainingEnabled());
        QVERIFY(!view.canReorderItems());
        QCOMPARE(view.verticalVeloraScrollBar()->objectName(), QStringLiteral("veloraFlowViewScrollBar"));
        // Without a model a query has to return an invalid index.
        QCOMPARE(view.indexAt(QPoint(10, 10)), QModelIndex());
    }

    // Setters repair input in different ways. The unusable default size 0 by -5 falls back to 120
    // by 64, a minimum is raised to 1 in each direction, and spacings and margins stop at 0, while
    // maximum and role are stored as given. A negative role has a meaning of its own, shown in
    // itemSizeSources.
    void settersNormalise_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("default size zero and negative") << QByteArray("defaultItemSize")
                                                         << QVariant(QSize(0, -5)) << QVariant(QSize(120, 64));
        QTest::newRow("default size kept") << QByteArray("defaultItemSize") << QVariant(QSize(30, 20))
                                           << QVariant(QSize(30, 20));
        QTest::newRow("minimum zero") << QByteArray("minimumItemSize") << QVariant(QSize(0, 0))
                                      << QVariant(QSize(1, 1));
        QTest::newRow("minimum negative width") << QByteArray("minimumItemSize") << QVariant(QSize(-3, 40))
                                                << QVariant(QSize(1, 40));
        QTest::newRow("maximum as given") << QByteArray("maximumItemSize") << QVariant(QSize(0, 90))
                                          << QVariant(QSize(0, 90));
        QTest::newRow("negative role") << QByteArray("itemSizeRole") << QVariant(-1) << QVariant(-1);
        QTest::newRow("negative horizontal spacing") << QByteArray("horizontalSpacing") << QVariant(-4)
                                                     << QVariant(0);
        QTest::newRow("negative vertical spacing") << QByteArray("verticalSpacing") << QVariant(-1) << QVariant(0);
        // QVariant has no constructor for QMargins, so the value needs fromValue.
        QTest::newRow("negative margins") << QByteArray("contentMargins") << QVariant::fromValue(QMargins(-1, 3, -9, 4))
                                          << QVariant::fromValue(QMargins(0, 3, 0, 4));
    }

    void settersNormalise()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        FlowView view;
        // Looking the property up by name lets one body serve all rows and lets the spy listen to
        // whichever signal the property declares.
        const QMetaProperty meta = view.metaObject()->property(view.metaObject()->indexOfProperty(property));
        QSignalSpy spy(&view, meta.notifySignal());
        const QVariant before = view.property(property);
        // setProperty returns false for a name that is not a declared property, so a misspelt row
        // fails here.
        QVERIFY(view.setProperty(property, input));
        QCOMPARE(view.property(property), stored);
        // Input can normalise to what was already there: 0 by -5 becomes the standing 120 by 64
        // and emits nothing, while 30 by 20 emits once.
        const int emitted = before == stored ? 0 : 1;
        QCOMPARE(spy.count(), emitted);
        // Setting the same value again, raw or normalised, is silent.
        QVERIFY(view.setProperty(property, input));
        QVERIFY(view.setProperty(property, stored));
        QCOMPARE(spy.count(), emitted);
    }

    // Expected places follow from margins and gaps of 8. In the first row 120 + 8 + 120 = 248 fits
    // into 300 - 16 = 284 and a third item does not; the height is 8 + 64 + 8 + 64 + 8 = 152.
    void bandsWrapAndAlignTop_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<QList<QRect>>("rects");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        const Qt::LayoutDirection ltr = Qt::LeftToRight;
        const Qt::LayoutDirection rtl = Qt::RightToLeft;
        QTest::newRow("two by two") << repeated(4, QSize(120, 64)) << 300
                                    << QList<QRect> { QRect(8, 8, 120, 64), QRect(136, 8, 120, 64),
                                           QRect(8, 80, 120, 64), QRect(136, 80, 120, 64) }
                                    << 152 << ltr;
        // 400 exceeds the 284 available, so the item sits alone in its band. It keeps its full
        // width and runs out of the viewport, ending at x 407.
        QTest::newRow("too wide starts its own band")
            << QList<QSize> { QSize(50, 30), QSize(400, 30), QSize(50, 30) } << 300
            << QList<QRect> { QRect(8, 8, 50, 30), QRect(8, 46, 400, 30), QRect(8, 84, 50, 30) } << 122
            << ltr;
        // A band is as tall as its tallest item: the second one starts at 8 + 90 + 8 = 106,
        // although the item above it ends at 47.
        QTest::newRow("mixed heights share the top")
            << QList<QSize> { QSize(60, 40), QSize(60, 90), QSize(60, 30) } << 160
            << QList<QRect> { QRect(8, 8, 60, 40), QRect(76, 8, 60, 90), QRect(8, 106, 60, 30) } << 144
            << ltr;
        // The available width is 12 - 16, below zero. A band still takes one item, otherwise the
        // layout could not advance.
        QTest::newRow("narrower than the margins")
            << QList<QSize> { QSize(30, 30), QSize(30, 30) } << 12
            << QList<QRect> { QRect(8, 8, 30, 30), QRect(8, 46, 30, 30) } << 84 << ltr;
        // 138 + 8 + 138 is exactly 284. The gap counts between items and not after the last one,
        // or this pair would wrap.
        QTest::newRow("exact fit stays in the band")
            << QList<QSize> { QSize(138, 30), QSize(138, 30) } << 300
            << QList<QRect> { QRect(8, 8, 138, 30), QRect(154, 8, 138, 30) } << 46 << ltr;
        // Right to left the flow starts at the right margin and runs leftwards, as a stock icon view's.
        QTest::newRow("two by two, right to left")
            << repeated(4, QSize(120, 64)) << 300
            << QList<QRect> { QRect(172, 8, 120, 64), QRect(44, 8, 120, 64), QRect(172, 80, 120, 64),
                   QRect(44, 80, 120, 64) }
            << 152 << rtl;
        // Each x is mirrored as 300 - x - width: 8 becomes 242 for the narrow items and -108 for
        // the wide one.
        QTest::newRow("too wide overflows at the left, right to left")
            << QList<QSize> { QSize(50, 30), QSize(400, 30), QSize(50, 30) } << 300
            << QList<QRect> { QRect(242, 8, 50, 30), QRect(-108, 46, 400, 30), QRect(242, 84, 50, 30) }
            << 122 << rtl;
        // Mirroring touches x alone; tops, sizes and content height equal those of the
        // left-to-right row.
        QTest::newRow("mixed heights share the top, right to left")
            << QList<QSize> { QSize(60, 40), QSize(60, 90), QSize(60, 30) } << 160
            << QList<QRect> { QRect(92, 8, 60, 40), QRect(24, 8, 60, 90), QRect(92, 106, 60, 30) } << 144
            << rtl;
    }

    void bandsWrapAndAlignTop()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, viewWidth);
        QFETCH(QList<QRect>, rects);
        QFETCH(int, contentHeight);
        QFETCH(Qt::LayoutDirection, direction);
        FlowFixture f(sizes, QSize(viewWidth, 100));
        f.view->setLayoutDirection(direction);
        for (int row = 0; row < rects.size(); ++row) {
            QCOMPARE(f.rect(row), rects.at(row));
            // The place and the item hit there agree, at both ends of the item.
            if (rects.at(row).left() >= 0 && rects.at(row).right() < viewWidth) {
                // Items that leave the viewport sideways are left out. Below the viewport hits
                // still count: row 2 of the first case ends at y 143 in a view 100 high and must
                // be found there.
                QCOMPARE(f.view->indexAt(rects.at(row).topLeft()).row(), row);
                QCOMPARE(f.view->indexAt(rects.at(row).bottomRight()).row(), row);
            }
        }
        // Brings the scroll range up to date before it is read. Content of 152 in a height of 100
        // leaves 52 to scroll, content of 46 leaves 0.
        f.view->refreshVeloraScrollChrome();
        QCOMPARE(f.view->verticalScrollBar()->maximum(), std::max(0, contentHeight - 100));
    }

    void hitTestingLeavesGapsEmpty()
    {
        // The items cover (8, 8) to (67, 47) and (76, 8) to (135, 97). So x 72 falls into the gap,
        // y 70 below the short item but inside the band, and y 150 below everything.
        FlowFixture f({ QSize(60, 40), QSize(60, 90) }, QSize(300, 200));
        QCOMPARE(f.view->indexAt(QPoint(30, 20)).row(), 0);
        QCOMPARE(f.view->indexAt(QPoint(100, 90)).row(), 1);
        // Below the short item inside its band, in the spacing, in the margin and below all bands.
        for (const QPoint &p : { QPoint(30, 70), QPoint(72, 20), QPoint(3, 20), QPoint(30, 150) })
            QVERIFY2(!f.view->indexAt(p).isValid(), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        // Edges belong to the item.
        QCOMPARE(f.view->indexAt(QPoint(8, 8)).row(), 0);
        // Last pixel of the first item: QRect counts right as left + width - 1, here 8 + 60 - 1.
        QCOMPARE(f.view->indexAt(QPoint(67, 47)).row(), 0);
    }

    // A size is looked for in order: the model's role, the delegate, then the view's default. The
    // result is raised to the minimum and capped by the maximum. A role value of 0 by 50 is
    // dropped as a whole; its usable height is not combined with the delegate's width.
    void itemSizeSources_data()
    {
        QTest::addColumn<QVariant>("roleValue");
        QTest::addColumn<int>("sizeRole");
        QTest::addColumn<bool>("withDelegate");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("expected");
        const QVariant none;
        QTest::newRow("role") << QVariant(QSize(70, 40)) << int(Qt::SizeHintRole) << true << QSize(-1, -1)
                              << QSize(70, 40);
        QTest::newRow("zero width falls to delegate")
            << QVariant(QSize(0, 50)) << int(Qt::SizeHintRole) << true << QSize(-1, -1) << QSize(50, 30);
        QTest::newRow("not a size falls to delegate")
            << QVariant(QStringLiteral("wide")) << int(Qt::SizeHintRole) << true << QSize(-1, -1) << QSize(50, 30);
        QTest::newRow("negative role skips it") << QVariant(QSize(70, 40)) << -1 << true << QSize(-1, -1)
                                                << QSize(50, 30);
        QTest::newRow("no delegate takes the default") << none << int(Qt::SizeHintRole) << false << QSize(-1, -1)
                                                       << QSize(120, 64);
        QTest::newRow("raised to the minimum") << QVariant(QSize(10, 5)) << int(Qt::SizeHintRole) << true
                                               << QSize(-1, -1) << QSize(24, 24);
        QTest::newRow("capped by the maximum") << QVariant(QSize(300, 200)) << int(Qt::SizeHintRole) << true
                                               << QSize(100, 80) << QSize(100, 80);
        // A maximum with one part at 0 caps nothing, so the width is not held to 100 either.
        QTest::newRow("half a maximum is none") << QVariant(QSize(300, 200)) << int(Qt::SizeHintRole) << true
                                                << QSize(100, 0) << QSize(300, 200);
    }

    void itemSizeSources()
    {
        QFETCH(QVariant, roleValue);
        QFETCH(int, sizeRole);
        QFETCH(bool, withDelegate);
        QFETCH(QSize, maximum);
        QFETCH(QSize, expected);
        QStandardItemModel model;
        auto *item = new QStandardItem(QStringLiteral("x"));
        // The value goes into SizeHintRole whatever role the view reads, so the row with role -1
        // shows that the view ignores it.
        item->setData(roleValue, Qt::SizeHintRole);
        model.appendRow(item);
        // Declared before the view, like the model, so that both outlive it.
        CountingDelegate delegate;
        FlowView view;
        view.setItemDelegate(withDelegate ? &delegate : nullptr);
        view.setItemSizeRole(sizeRole);
        view.setMaximumItemSize(maximum);
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.visualRect(model.index(0, 0)).size(), expected);
    }

    // Appending measures the new row alone and carries on from the last band; inserting further up
    // starts over.
    void appendContinuesTheLastBand()
    {
        CountingDelegate delegate;
        FlowFixture f(repeated(5, QSize(60, 30)), QSize(300, 200));
        f.view->setItemDelegate(&delegate);
        // Switches off the model's sizes of 60 by 30, so that measuring goes through the delegate,
        // which answers 50 by 30 and counts.
        f.view->setItemSizeRole(-1);
        // Five items with gaps of 8 put the last one at 8 + 4 * 58 = 240. The query also finishes
        // the pending pass, so the counter below starts from a settled layout.
        QCOMPARE(f.rect(4), QRect(240, 8, 50, 30));
        delegate.sizeHints = 0;
        f.model->appendRow(new QStandardItem(QStringLiteral("5")));
        // A sixth item would start at 298, beyond the right margin at 292, so it opens a band at 8
        // + 30 + 8 = 46.
        QCOMPARE(f.rect(5), QRect(8, 46, 50, 30));
        QCOMPARE(delegate.sizeHints, 1);

        // A row in the middle moves every row after it, so everything is measured again.
        delegate.sizeHints = 0;
        f.model->insertRow(0, new QStandardItem(QStringLiteral("first")));
        QCOMPARE(f.rect(5), QRect(8, 46, 50, 30));
        // Seven rows exist now: the first five, the appended one and the inserted one.
        QCOMPARE(delegate.sizeHints, 7);
    }

    // Compares two routes to the same layout, continuing after appended rows and starting afresh,
    // on random sizes, widths and spacings. Scroll range and hits are compared too, because wrong
    // state kept about the last band could leave the rectangles right.
    void incrementalAppendMatchesFullPass()
    {
        auto *random = QRandomGenerator::global();
        for (int round = 0; round < 12; ++round) {
            const auto randomSizes = [&](int count) {
                QList<QSize> sizes;
                for (int i = 0; i < count; ++i)
                    sizes.append(QSize(random->bounded(1, 200), random->bounded(1, 120)));
                return sizes;
            };
            const QList<QSize> initial = randomSizes(random->bounded(1, 40));
            // The upper bound is exclusive: views are 40 to 499 wide and items up to 199, so an
            // item may be wider than its view.
            FlowFixture f(initial, QSize(random->bounded(40, 500), 300));
            f.view->setHorizontalSpacing(random->bounded(0, 12));
            f.view->setVerticalSpacing(random->bounded(0, 12));
            // A minimum of up to 29 can lift some of the random sizes, so both routes have to
            // apply the limit.
            f.view->setMinimumItemSize(QSize(random->bounded(1, 30), random->bounded(1, 30)));
            // Lets the first layout land, so that the rows added below are true appends and not
            // part of the first pass.
            QTRY_VERIFY(!f.rect(0).isEmpty());
            // Appends in several steps, each laid out before the next.
            for (int step = 0; step < 3; ++step) {
                for (const QSize &size : randomSizes(random->bounded(1, 15))) {
                    auto *item = new QStandardItem;
                    item->setSizeHint(size);
                    f.model->appendRow(item);
                }
                // Taken before the role is touched; asking for the rectangles is what runs the
                // pending append pass.
                const LayoutSnapshot incremental = snapshot(*f.view, *f.model);
                // The same content, laid out from scratch.
                f.view->setItemSizeRole(-1);
                // Switching the role away and back makes the kept layout stale without changing
                // any content.
                f.view->setItemSizeRole(Qt::SizeHintRole);
                const LayoutSnapshot full = snapshot(*f.view, *f.model);
                // Compared part by part, so a failure tells which one differs.
                QCOMPARE(incremental.rects, full.rects);
                QCOMPARE(incremental.maximum, full.maximum);
                QCOMPARE(incremental.hits, full.hits);
            }
        }
    }

    void invalidationsCoalesceIntoOnePass()
    {
        CountingDelegate delegate;
        FlowFixture f(repeated(20, QSize(60, 30)));
        f.view->setItemDelegate(&delegate);
        f.view->setItemSizeRole(-1);
        // Lets the pass caused by the new delegate and role finish before the counting starts.
        QTRY_COMPARE(delegate.sizeHints, 20);
        delegate.sizeHints = 0;
        f.view->setHorizontalSpacing(3);
        f.view->setVerticalSpacing(5);
        f.view->setContentMargins(QMargins(2, 2, 2, 2));
        // Three changes and no measurement yet: a setter that laid out at once would show up here.
        QCOMPARE(delegate.sizeHints, 0);
        QTRY_COMPARE(delegate.sizeHints, 20);
        // A second queued pass would run now and raise the count above 20.
        QCoreApplication::processEvents();
        QCOMPARE(delegate.sizeHints, 20);
        // The deferred update also brings the scroll range along without anyone asking.
        delegate.size = QSize(280, 100);
        // The view cannot see that the delegate's answer has changed, so the delegate is handed
        // over once more to make the layout stale.
        f.view->setItemDelegate(&delegate);
        QTRY_VERIFY(f.view->verticalScrollBar()->maximum() > 0);
        QCOMPARE(f.view->verticalVeloraScrollBar()->maximum(), f.view->verticalScrollBar()->maximum());
    }

    // A pass during which the model changes must not be committed, since its rectangles could mix
    // old and new sizes. The last good layout stays in use and the pass is repeated later, with a
    // limit on the repeats.
    void modelChangingDuringPassKeepsCommittedLayout()
    {
        SelfChangingModel model;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QStandardItem(QString::number(i));
            item->setSizeHint(QSize(50, 30));
            model.appendRow(item);
        }
        FlowView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The third item stands at 8 + 2 * (50 + 8) = 124.
        QTRY_COMPARE(view.visualRect(model.index(2, 0)), QRect(124, 8, 50, 30));

        // One change from inside a pass: that pass is dropped, the shown layout stays, a later one lands.
        model.remainingChanges = 1;
        // The outside change makes the layout stale; measuring row 1 then sets off the single
        // rewrite.
        model.item(2)->setSizeHint(QSize(60, 30));
        // The answer still comes from the last committed layout, where the third item is 50 wide
        // and not 60.
        QCOMPARE(view.visualRect(model.index(2, 0)), QRect(124, 8, 50, 30));
        QTRY_COMPARE(view.visualRect(model.index(2, 0)).size(), QSize(60, 30));

        // A model that changes on every measurement: a few retries, then the view stops trying.
        model.remainingChanges = 1000;
        model.item(2)->setSizeHint(QSize(70, 30));
        // Waits until at least one pass has met the rewriting model.
        QTRY_VERIFY(model.remainingChanges < 1000);
        const QRect kept = view.visualRect(model.index(2, 0));
        // 60 comes from the last pass that finished undisturbed; the 70 just set must not have
        // arrived.
        QCOMPARE(kept.size(), QSize(60, 30));
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        // The retries must have run out by now. Twenty more turns of the event loop may not add a
        // single size query, or the view would keep the loop busy for as long as the model
        // misbehaves.
        const int queries = model.sizeQueries;
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(model.sizeQueries, queries);
        // Fewer than 100 of the 1000 rewrites are used up, so it is the view that gives up and not
        // the model that runs dry.
        QVERIFY(model.remainingChanges > 900);

        // Once the model settles, the next outside change lays out again.
        model.remainingChanges = 0;
        model.item(2)->setSizeHint(QSize(80, 30));
        QTRY_COMPARE(view.visualRect(model.index(2, 0)).size(), QSize(80, 30));
    }

    // Covers re-entry: a delegate's sizeHint and paint call back into the view while it is busy
    // with its layout.
    void noLayoutOrSyncInsideAPassOrWhilePainting()
    {
        CountingDelegate delegate;
        FlowFixture f(repeated(6, QSize(60, 30)));
        f.view->setItemDelegate(&delegate);
        f.view->setItemSizeRole(-1);
        // Queries from inside a pass see the committed layout and start no pass of their own.
        int nested = 0;
        // If one of these calls started a pass, that pass would measure and call this hook again,
        // and the counts below would exceed six.
        delegate.onSizeHint = [&](const QModelIndex &index) {
            f.view->indexAt(QPoint(10, 10));
            f.view->visualRect(index);
            f.view->syncVeloraScrollBar();
            ++nested;
        };
        delegate.sizeHints = 0;
        f.view->setHorizontalSpacing(2);
        QTRY_COMPARE(delegate.sizeHints, 6);
        QCOMPARE(nested, 6);
        // Unhooked so that the painting part measures without these nested calls.
        delegate.onSizeHint = nullptr;

        // Painting invalidates and queries: the layout it paints with stays; the pass runs after it.
        bool changedOnce = false;
        // Starting at -1 tells a paint hook that never ran apart from one that measured nothing.
        int hintsDuringPaint = -1;
        delegate.onPaint = [&](const QStyleOptionViewItem &, const QModelIndex &index) {
            // The hook runs for each painted item and again in later repaints; without this guard
            // the measurement would be overwritten by each of them.
            if (changedOnce)
                return;
            changedOnce = true;
            const int before = delegate.sizeHints;
            f.view->setHorizontalSpacing(20);
            f.view->visualRect(index);
            f.view->syncVeloraScrollBar();
            hintsDuringPaint = delegate.sizeHints - before;
        };
        delegate.sizeHints = 0;
        // repaint() paints before it returns, so the hook has run by the next line.
        f.view->viewport()->repaint();
        QCOMPARE(hintsDuringPaint, 0);
        // Once painting is over the new gap applies and the second item moves to 78.
        QTRY_COMPARE(f.rect(1).left(), 8 + 50 + 20);
    }

    void removingAllRowsLeavesAnEmptyViewport()
    {
        // Two items of 100 fit into a band, so 30 rows make 15 bands and a height of 8 + 15 * 60 +
        // 14 * 8 + 8 = 1028, well beyond 200.
        FlowFixture f(repeated(30, QSize(100, 60)), QSize(300, 200));
        f.view->refreshVeloraScrollChrome();
        QVERIFY(f.view->verticalScrollBar()->maximum() > 0);
        QVERIFY(f.view->verticalVeloraScrollBar()->isVisible());
        f.model->removeRows(0, 30);
        // The range falls to zero through the deferred update; no refresh is asked for after the
        // removal.
        QTRY_COMPARE(f.view->verticalScrollBar()->maximum(), 0);
        QVERIFY(!f.view->verticalVeloraScrollBar()->isVisible());
        QVERIFY(!f.view->indexAt(QPoint(20, 20)).isValid());
    }

    void newModelsAndResets()
    {
        CountingDelegate delegate;
        FlowFixture f(repeated(3, QSize(60, 30)));
        f.view->setItemDelegate(&delegate);
        f.view->setItemSizeRole(-1);
        // Role sizes are off, so these 200 by 50 hints must not show. The delegate's 50 by 30
        // decides the rectangle below.
        auto other = sizedModel({ QSize(200, 50), QSize(200, 50) });
        f.view->setModel(other.get());
        QCOMPARE(f.view->visualRect(other->index(1, 0)), QRect(8 + 50 + 8, 8, 50, 30));
        // Drains work left over from the switch, so that the counter sees the old model's signals
        // alone.
        QCoreApplication::processEvents();
        // The old model no longer reaches the layout.
        delegate.sizeHints = 0;
        f.model->removeRows(0, 2);
        // A removal and a bare layoutChanged reach a view through different signals, so both are
        // tried on the old model.
        Q_EMIT f.model->layoutChanged();
        QCoreApplication::processEvents();
        QCOMPARE(delegate.sizeHints, 0);

        // clear() resets the model, which must drop the rectangles of rows that no longer exist.
        other->clear();
        QVERIFY(!f.view->indexAt(QPoint(20, 20)).isValid());
        f.view->refreshVeloraScrollChrome();
        QCOMPARE(f.view->verticalScrollBar()->maximum(), 0);

        f.view->setModel(nullptr);
        f.view->viewport()->repaint();
        QVERIFY(!f.view->indexAt(QPoint(20, 20)).isValid());
        // After clear() this index is invalid, and the view has no model either; the answer is an
        // empty rectangle.
        QCOMPARE(f.view->visualRect(other->index(0, 0)), QRect());
    }

    // The rows laid out are the children of the root index, not the top level, which holds just
    // the parent here.
    void layoutFollowsTheRootIndex()
    {
        QStandardItemModel model;
        auto *parentItem = new QStandardItem(QStringLiteral("parent"));
        model.appendRow(parentItem);
        for (int i = 0; i < 3; ++i) {
            auto *child = new QStandardItem(QString::number(i));
            child->setSizeHint(QSize(40, 30));
            parentItem->appendRow(child);
        }
        FlowView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setRootIndex(model.index(0, 0));
        const QModelIndex child2 = model.index(2, 0, model.index(0, 0));
        // Two steps of 40 + 8 from the margin: 8 + 96 = 104.
        QCOMPARE(view.visualRect(child2), QRect(104, 8, 40, 30));
        auto *wide = new QStandardItem(QStringLiteral("wide"));
        wide->setSizeHint(QSize(500, 30));
        parentItem->appendRow(wide);
        // Appending below the root is followed as well. 500 is wider than the 284 available, so a
        // second band starts at 46.
        QCOMPARE(view.visualRect(model.index(3, 0, model.index(0, 0))), QRect(8, 46, 500, 30));
    }

    // New text can change what a delegate measures, so the display role causes a new layout.
    // SizeHintRole does so too, even while the view reads its sizes from the custom role.
    void dataChangedRelayoutsOnlyForSizeRoles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("relayout");
        QTest::newRow("size hint") << int(Qt::SizeHintRole) << true;
        QTest::newRow("display") << int(Qt::DisplayRole) << true;
        QTest::newRow("custom size role") << int(Qt::UserRole + 3) << true;
        QTest::newRow("tooltip") << int(Qt::ToolTipRole) << false;
        QTest::newRow("decoration") << int(Qt::DecorationRole) << false;
    }

    void dataChangedRelayoutsOnlyForSizeRoles()
    {
        QFETCH(int, role);
        QFETCH(bool, relayout);
        CountingDelegate delegate;
        FlowFixture f(repeated(4, QSize(60, 30)));
        f.view->setItemDelegate(&delegate);
        // The model holds nothing under this role, so sizes come from the delegate and can be
        // counted.
        f.view->setItemSizeRole(Qt::UserRole + 3);
        QTRY_COMPARE(delegate.sizeHints, 4);
        delegate.sizeHints = 0;
        Q_EMIT f.model->dataChanged(f.index(1), f.index(1), { role });
        // A query runs the pass at once if one is due, which makes the count final without
        // waiting.
        f.rect(0);
        // A change to row 1 alone measures all four rows again.
        QCOMPARE(delegate.sizeHints, relayout ? 4 : 0);
    }

    // The native bar is never shown but holds the true position; the overlay mirrors it and writes
    // back when moved. The order in which range and value are copied decides whether a position
    // survives.
    void overlayBarMirrorsTheContent()
    {
        FlowFixture f(repeated(40, QSize(100, 60)), QSize(300, 200));
        f.view->refreshVeloraScrollChrome();
        QScrollBar *native = f.view->verticalScrollBar();
        velora::scrolling::ScrollBar *overlay = f.view->verticalVeloraScrollBar();
        QCOMPARE(native->pageStep(), f.view->viewport()->height());
        QCOMPARE(native->singleStep(), 24);
        QCOMPARE(overlay->maximum(), native->maximum());
        QVERIFY(overlay->isVisible());
        // Flush with the right edge, 2 pixels from the top and 3 from the bottom.
        QCOMPARE(overlay->geometry(), QRect(300 - overlay->thickness(), 2, overlay->thickness(), 200 - 2 - 3));

        // The content grows and the view jumps to its new end at once: the value lands beyond the old
        // range, and neither bar may clamp it back.
        const int oldMaximum = native->maximum();
        // Two items go into a band, so 20 bands give 1368 of content and a maximum of 1368 - 200 =
        // 1168. With 40 bands it becomes 2728 and 2528.
        for (int i = 0; i < 40; ++i) {
            auto *item = new QStandardItem;
            item->setSizeHint(QSize(100, 60));
            f.model->appendRow(item);
        }
        f.view->scrollTo(f.index(79), QAbstractItemView::PositionAtBottom);
        QVERIFY(native->value() > oldMaximum);
        QCOMPARE(overlay->maximum(), native->maximum());
        QCOMPARE(overlay->value(), native->value());
        // x 200 lies in the second column, 116 to 215, where the odd rows stand.
        QCOMPARE(f.view->indexAt(QPoint(200, 200 - 10)).row(), 79);
        // Dragging the overlay thumb scrolls the view.
        overlay->setValue(0);
        QCOMPARE(native->value(), 0);
        QCOMPARE(f.view->indexAt(QPoint(50, 20)).row(), 0);

        // The hidden bar already stands beyond the range the overlay last saw when the sync comes: the
        // overlay takes the new range before the value, so nothing is clamped and written back.
        const int shownMaximum = overlay->maximum();
        for (int i = 0; i < 40; ++i) {
            auto *item = new QStandardItem;
            item->setSizeHint(QSize(100, 60));
            f.model->appendRow(item);
        }
        {
            // Blocked so that the overlay hears nothing of the move. The range is widened for a
            // moment because setValue would clamp to the old maximum, and the target is 2528 + 500
            // = 3028.
            const QSignalBlocker blocker(native);
            native->setRange(0, 100000);
            native->setValue(shownMaximum + 500);
        }
        f.view->refreshVeloraScrollChrome();
        // 120 rows make 60 bands and a maximum of 3888, so 3028 is a legal position and has to
        // survive the refresh.
        QVERIFY(native->maximum() > shownMaximum + 500);
        QCOMPARE(native->value(), shownMaximum + 500);
        QCOMPARE(overlay->value(), shownMaximum + 500);
    }

    void headerTextDrivesMarginAndAccessibleName()
    {
        FlowFixture f(repeated(3, QSize(60, 30)));
        auto *label = f.view->findChild<QLabel *>(QStringLiteral("veloraFlowViewHeader"));
        QVERIFY(label);
        QVERIFY(!label->isVisible());
        QCOMPARE(f.view->viewport()->geometry().top(), 0);

        f.view->setHeaderText(QStringLiteral("Tags"));
        QVERIFY(label->isVisible());
        // The strip is the label's preferred height plus 8, and the viewport moves down by just
        // that.
        const int strip = label->sizeHint().height() + 8;
        QCOMPARE(f.view->viewport()->geometry().top(), strip);
        QCOMPARE(label->geometry(), QRect(0, 0, f.view->width(), strip));
        QCOMPARE(f.view->accessibleName(), QStringLiteral("Tags"));
        // Items keep their content margins inside the viewport below the header.
        QCOMPARE(f.rect(0).topLeft(), QPoint(8, 8));

        f.view->setHeaderText(QStringLiteral("Labels"));
        QCOMPARE(f.view->accessibleName(), QStringLiteral("Labels"));
        f.view->setHeaderText(QString());
        QVERIFY(!label->isVisible());
        QCOMPARE(f.view->viewport()->geometry().top(), 0);
        // Clearing the header keeps the last name, so the view does not become nameless.
        QCOMPARE(f.view->accessibleName(), QStringLiteral("Labels"));

        // A name set by the caller wins over the header; the next header text must leave it alone.
        f.view->setAccessibleName(QStringLiteral("Chosen"));
        f.view->setHeaderText(QStringLiteral("Other"));
        QCOMPARE(f.view->accessibleName(), QStringLiteral("Chosen"));
    }

    void overlayBarStartsBelowTheHeader_data() { zuzezuza::test::addThemeScaleRows(); }

    // The bar runs beside the framed items, not beside the header above them: also in a view painted
    // before it is ever shown, as a screenshot or a print paints it.
    void overlayBarStartsBelowTheHeader()
    {
        const zuzezuza::test::ThemeScaleRow row;
        // Four items of 60 fit into a band, so ten bands need 388 pixels and the bar has something
        // to scroll.
        const auto model = sizedModel(repeated(40, QSize(60, 30)));
        FlowView view;
        view.setModel(model.get());
        view.setHeaderText(QStringLiteral("Tags and pictures"));
        view.resize(300, 200);
        velora::scrolling::ScrollBar *bar = view.verticalVeloraScrollBar();
        const QColor page = view.themeColors().bgCanvas;
        // The returned image is ignored: this first rendering is there to make the view lay itself
        // out although it was never shown.
        zuzezuza::test::renderOnPage(view, page, row.scale);
        // isVisible() would be false for a child of a hidden window. isVisibleTo asks whether the
        // bar would show if its view did.
        QTRY_VERIFY(bar->isVisibleTo(&view));

        const int viewportTop = view.viewport()->geometry().top();
        // Without a header strip the band below would be empty and the loops would check nothing.
        QVERIFY(viewportTop > 0);
        QVERIFY2(bar->geometry().top() >= viewportTop,
            qPrintable(
                QStringLiteral("bar at %1, items from %2").arg(bar->geometry().top()).arg(viewportTop)));
        const QImage image = zuzezuza::test::renderOnPage(view, page, row.scale);
        // The bar's column from the top of the view down to the viewport, converted to device
        // pixels because the image may be scaled.
        const QRect band = zuzezuza::test::devicePixels(
            image, QRectF(bar->geometry().left(), 0, bar->width(), viewportTop));
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                QVERIFY2(!zuzezuza::test::differs(image.pixelColor(x, y), page),
                    qPrintable(
                        QStringLiteral("bar beside the header at device pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }

    void placeholderShowsOnlyWithoutRows()
    {
        QStandardItemModel model;
        FlowView view;
        view.setModel(&model);
        // A border would count as ink in the scans below.
        view.setBorderVisible(false);
        view.setPlaceholderText(QStringLiteral("Nothing yet"));
        view.resize(240, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Theme colours may be translucent, so the expected ones are mixed the way a grab reads
        // them back: the text over the layer, the layer over nothing.
        const QColor ink = composite(view.themeColors().textTertiary, view.themeColors().bgLayer);
        const QColor layer = composite(view.themeColors().bgLayer, Qt::transparent);
        // Gives the smallest rectangle around the pixels that differ from the layer, or a default
        // QRect when there are none.
        const auto inkBounds = [&](const QImage &image) {
            QRect bounds;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (!closeTo(image.pixelColor(x, y), layer))
                        bounds |= QRect(x, y, 1, 1);
                }
            }
            return bounds;
        };
        const QRect bounds = inkBounds(grabFlowViewport(view));
        QVERIFY(!bounds.isEmpty());
        // The text belongs in the centre of 240 by 120; glyphs are uneven in shape, which the few
        // pixels of slack allow for.
        QVERIFY(qAbs(bounds.center().x() - 120) <= 2);
        QVERIFY(qAbs(bounds.center().y() - 60) <= 3);
        // The darkest pixel of the text is its ink colour.
        QImage image = grabFlowViewport(view);
        // Smoothed glyph edges blend into the layer and would be too light to compare. Looking for
        // the darkest pixel works because init has set the light theme.
        int darkest = 255;
        QColor darkestColour;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < darkest) {
                    darkest = c.lightness();
                    darkestColour = c;
                }
            }
        }
        QVERIFY2(closeTo(darkestColour, ink, 12), qPrintable(darkestColour.name(QColor::HexArgb)));

        auto *item = new QStandardItem;
        item->setSizeHint(QSize(30, 20));
        model.appendRow(item);
        // Without a delegate the new row paints nothing, so ink found now would have to be the
        // placeholder.
        view.setItemDelegate(nullptr);
        image = grabFlowViewport(view);
        QCOMPARE(inkBounds(image), QRect());
    }

    // The width is the ratio rounded to whole device pixels: 1.25 gives 1 and 1.5 gives 2.
    void borderLandsOnDevicePixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("width");
        QTest::newRow("2") << qreal(2.0) << 2;
        QTest::newRow("1.25") << qreal(1.25) << 1;
        QTest::newRow("1.5") << qreal(1.5) << 2;
        QTest::newRow("1") << qreal(1.0) << 1;
    }

    void borderLandsOnDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, width);
        FlowView view;
        view.resize(160, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // At 1.25 a viewport of 160 by 100 becomes 200 by 125 device pixels.
        const QSize deviceSize = (QSizeF(view.viewport()->size()) * ratio).toSize();
        QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        view.viewport()->render(&image);
        const int midY = deviceSize.height() / 2;
        const int midX = deviceSize.width() / 2;
        // No model is set, so the middle shows the plain layer.
        const QColor layer = image.pixelColor(midX, midY);
        // Every border pixel is fully covered (one colour), and the first pixel inside is plain layer.
        const QColor edge = image.pixelColor(0, midY);
        QVERIFY(edge != layer);
        // Walks inwards from all four sides; a border that straddled device pixels would show a
        // blended colour in one of them.
        for (int i = 0; i < width; ++i) {
            QCOMPARE(image.pixelColor(i, midY), edge);
            QCOMPARE(image.pixelColor(deviceSize.width() - 1 - i, midY), edge);
            QCOMPARE(image.pixelColor(midX, i), edge);
            QCOMPARE(image.pixelColor(midX, deviceSize.height() - 1 - i), edge);
        }
        // Pixels count from 0, so index width is the first one past the border and must not be
        // tinted.
        QCOMPARE(image.pixelColor(width, midY), layer);
        QCOMPARE(image.pixelColor(deviceSize.width() - 1 - width, midY), layer);
        QCOMPARE(image.pixelColor(midX, width), layer);
        QCOMPARE(image.pixelColor(midX, deviceSize.height() - 1 - width), layer);
    }

    void itemStatesReachTheDelegate()
    {
        CountingDelegate delegate;
        QHash<int, QStyle::State> states;
        QList<const QWidget *> widgets;
        // Keeps the last state each row was painted with, and the widget named in each option.
        delegate.onPaint = [&](const QStyleOptionViewItem &option, const QModelIndex &index) {
            states[index.row()] = option.state;
            widgets.append(option.widget);
        };
        FlowFixture f(repeated(3, QSize(60, 30)));
        f.view->setItemDelegate(&delegate);
        f.view->setSelectedIndex(1);
        // The move carries no button, so it hovers row 2 and leaves the selection on row 1.
        sendToFlow(f.view.get(), QEvent::MouseMove, f.centre(2), Qt::NoButton, Qt::NoButton);
        // Forgets states from earlier paints, so the checks below see the repaint that follows.
        states.clear();
        f.view->viewport()->repaint();
        QVERIFY(states[1] & QStyle::State_Selected);
        QVERIFY(!(states[0] & QStyle::State_Selected));
        QVERIFY(states[2] & QStyle::State_MouseOver);
        QVERIFY(!(states[1] & QStyle::State_MouseOver));
        QVERIFY(states[0] & QStyle::State_Enabled);
        QVERIFY(!widgets.isEmpty());
        // Item rectangles are in viewport coordinates, so the widget handed to the delegate has to
        // be the viewport and not the view.
        QVERIFY(std::all_of(widgets.cbegin(), widgets.cend(), [&](const QWidget *w) { return w == f.view->viewport(); }));

        QEvent leave(QEvent::Leave);
        // Leave is sent to the view itself, which must then drop the hovered row.
        QApplication::sendEvent(f.view.get(), &leave);
        states.clear();
        f.view->viewport()->repaint();
        QVERIFY(!(states[2] & QStyle::State_MouseOver));

        f.view->setEnabled(false);
        states.clear();
        f.view->viewport()->repaint();
        QVERIFY(!(states[0] & QStyle::State_Enabled));
    }

    // A theme change alters colours and not sizes: palette, header style and background have to
    // follow at once, with no new measurement.
    void themeUpdateRestylesWithoutRelayout()
    {
        CountingDelegate delegate;
        FlowFixture f(repeated(3, QSize(60, 30)));
        f.view->setItemDelegate(&delegate);
        f.view->setItemSizeRole(-1);
        f.view->setHeaderText(QStringLiteral("Header"));
        // At least 3 and not exactly 3, because setting up delegate, role and header may take more
        // than one pass.
        QTRY_VERIFY(delegate.sizeHints >= 3);
        QCoreApplication::processEvents();
        delegate.sizeHints = 0;
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        const VeloraElement::Colors dark = f.view->themeColors();
        QCOMPARE(f.view->palette().color(QPalette::Text), dark.textPrimary);
        QCOMPARE(f.view->palette().color(QPalette::HighlightedText), dark.textPrimary);
        QCOMPARE(f.view->palette().color(QPalette::Highlight), QColor(Qt::transparent));
        auto *label = f.view->findChild<QLabel *>(QStringLiteral("veloraFlowViewHeader"));
        // The match stops before the alpha part, so the style sheet may write that in its own way.
        QVERIFY(label->styleSheet().contains(QStringLiteral("rgba(%1, %2, %3")
                                                 .arg(dark.textPrimary.red())
                                                 .arg(dark.textPrimary.green())
                                                 .arg(dark.textPrimary.blue())));
        const QImage image = grabFlowViewport(*f.view);
        QVERIFY(closeTo(image.pixelColor(f.view->viewport()->width() / 2, f.view->viewport()->height() - 20),
            composite(dark.bgLayer, Qt::transparent)));
        // A pass queued by the theme change would run here and be counted.
        QCoreApplication::processEvents();
        QCOMPARE(delegate.sizeHints, 0);
    }

    // A view turned right to left while shown shows its items mirrored at once, as a fresh paint does.
    void directionChangeRepaintsTheFlow()
    {
        FlowFixture f(repeated(3, QSize(80, 40)), QSize(300, 200));
        // One coloured item makes the order visible, so a mirrored flow can be told from a plain
        // one.
        f.model->item(0)->setBackground(QColor(200, 60, 40));
        // Waits until screen and grab agree, so that a later mismatch comes from the direction
        // change. RGB32 leaves alpha out of the comparison.
        QTRY_COMPARE(zuzezuza::test::onScreen(f.view.get()).convertToFormat(QImage::Format_RGB32),
            f.view->grab().toImage().convertToFormat(QImage::Format_RGB32));
        f.view->setLayoutDirection(Qt::RightToLeft);
        // The first item now starts at 300 - 8 - 80 = 212.
        QCOMPARE(f.rect(0), QRect(212, 8, 80, 40));
        // grab() paints afresh while the screen holds what was last painted, so the two agree once
        // the view has repainted itself.
        QTRY_COMPARE(zuzezuza::test::onScreen(f.view.get()).convertToFormat(QImage::Format_RGB32),
            f.view->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
};

ZUZEZUZA_TEST(FlowViewTest);

#include "tst_flowview.moc"

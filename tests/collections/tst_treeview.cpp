/*
 * Drives a TreeView with direct calls, synthetic mouse and wheel events and grabbed pixels,
 * covering its properties and scroll bars, the moving selection pill, the animated expanding of
 * rows, the coupling of selection to check boxes, and reordering by drag. Most tests start from
 * Fixture, which pairs a view with the small tree from treeModel() and paints rows as flat colours
 * of fixed height, so positions can be computed and found in images. Animations are reached by
 * object name and moved to chosen times instead of being timed. The motion policy is shared by the
 * whole process and is therefore reset around each test.
 */
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "collections/TreeView.h"
#include "core/MotionPolicy.h"
#include "scrolling/ScrollBar.h"
#include "windowing/BackdropState.h"

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>
#include <memory>

using velora::MotionPolicy;
using velora::collections::SelectionMode;
using velora::collections::TreeView;
using Direction = TreeView::IndicatorVerticalDirection;
using Transition = TreeView::IndicatorHierarchyTransition;

namespace {

// Drop offsets are chosen against this height: a quarter is 6 px, so 2 lies in a row's upper
// quarter, 22 in its lower quarter and 12 at its centre.
constexpr int kRowHeight = 24;

// Rows of a fixed height, each filled with the colour in its UserRole, so paint tests can find them.
class SolidRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Does not call the base class, so neither text, selection nor check box is drawn. Anything
    // other than the fill colour in a grabbed image therefore comes from the view itself.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QColor colour = index.data(Qt::UserRole).value<QColor>();
        painter->fillRect(option.rect, colour.isValid() ? colour : QColor(Qt::gray));
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return { 100, kRowHeight }; }
};

// With checkable false the item gets no CheckStateRole value at all. That absence, together with
// the missing flag, is how a row stays out of the check sync.
QStandardItem *item(const QString &text, bool checkable = true)
{
    auto *result = new QStandardItem(text);
    if (checkable) {
        result->setCheckable(true);
        result->setCheckState(Qt::Unchecked);
    }
    return result;
}

/*
    G ─┬─ P1 ─┬─ c1
       │      └─ c2
       └─ P2 ── c3
    H ── P3 ── c4
*/
std::unique_ptr<QStandardItemModel> treeModel()
{
    // Each appendRow passes ownership of the item on, and the top rows pass to the model, so the
    // returned pointer owns the whole tree.
    auto model = std::make_unique<QStandardItemModel>();
    QStandardItem *g = item("G");
    QStandardItem *p1 = item("P1");
    p1->appendRow(item("c1"));
    p1->appendRow(item("c2"));
    QStandardItem *p2 = item("P2");
    p2->appendRow(item("c3"));
    g->appendRow(p1);
    g->appendRow(p2);
    QStandardItem *h = item("H");
    QStandardItem *p3 = item("P3");
    p3->appendRow(item("c4"));
    h->appendRow(p3);
    model->appendRow(g);
    model->appendRow(h);
    return model;
}

// Searches depth and all, and stops at the first hit, so texts in a test's tree have to be unique.
// An unknown text or an empty model gives an invalid index.
QModelIndex find(const QAbstractItemModel *model, const QString &text)
{
    const QModelIndexList hits
        = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

// A view and its model with everything collapsed, so just G and H are visible at first. The view
// is 300 by 400, tall enough for all nine rows of the tree (9 * 24 = 216 px) without scrolling.
struct Fixture
{
    std::unique_ptr<TreeView> view = std::make_unique<TreeView>();
    std::unique_ptr<QStandardItemModel> model = treeModel();

    // Pass false for tests that need a view which has never been shown.
    explicit Fixture(bool show = true)
    {
        view->setItemDelegate(new SolidRowDelegate(view.get()));
        view->setModel(model.get());
        view->resize(300, 400);
        if (show) {
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        }
    }
    // Members are destroyed in reverse order, which would take the model away under a live view.
    // Resetting the view first avoids that; it does no harm if a test has already reset it.
    ~Fixture() { view.reset(); }

    // Looks the row up again on each call, so the result is right after rows have moved, where an
    // index kept from earlier may not be.
    QModelIndex at(const QString &text) const { return find(model.get(), text); }
    // The laid-out position in viewport coordinates. While a reveal runs, rows below it are drawn
    // elsewhere than this.
    QRect rect(const QString &text) const { return view->visualRect(at(text)); }
    // The view has no accessor for its animations, so tests depend on these object names. Renaming
    // one in the view gives a null pointer here.
    QVariantAnimation *reveal() const
    {
        return view->findChild<QVariantAnimation *>(QStringLiteral("veloraTreeViewRevealAnimation"));
    }
    QVariantAnimation *indicator() const
    {
        return view->findChild<QVariantAnimation *>(QStringLiteral("veloraTreeViewIndicatorAnimation"));
    }
};

// Delivers the event to the viewport at once, without the event loop. The two button arguments
// differ by event: a move has no button of its own but reports the held one in buttons, and a
// release names its button while buttons is already empty.
void send(TreeView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
}

// Leaves the button down, so a test can inspect the drop mark or change the model before it calls
// release().
void dragTo(TreeView *view, QPoint from, QPoint to)
{
    send(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The first move goes one pixel past the drag threshold so that the drag starts; the second
    // one then sets the drop position.
    send(view, QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 1), Qt::NoButton,
        Qt::LeftButton);
    send(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}

void release(TreeView *view, QPoint at)
{
    send(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Compares rgb() values, which ignore alpha, so the colour has to match exactly but its opacity
// does not matter.
int countPixels(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}

// Puts a running animation at @p time and keeps it running; no event is processed in between, so it
// stays there until the caller returns to the event loop.
void seek(QVariantAnimation *animation, int time)
{
    // Pausing keeps the clock from adding elapsed time while the position is set. Resuming puts
    // the state back to Running, so the animation can still finish by itself later.
    animation->pause();
    animation->setCurrentTime(time);
    animation->resume();
}

QImage grabViewport(TreeView *view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The check sync a row at a time: each changed row's subtree, then its ancestors, deselections first.
struct ReferenceSync
{
    // Not owned; the caller keeps the model alive during the walk.
    QStandardItemModel *model;

    // Both conditions are needed: the item has to be user-checkable and to hold a check state.
    bool takesPart(const QModelIndex &index) const
    {
        return index.isValid() && (model->flags(index) & Qt::ItemIsUserCheckable)
            && index.data(Qt::CheckStateRole).isValid();
    }
    // Writes the row before its children. A row that takes no part ends the descent, so anything
    // below it keeps its state, unlike in ancestors(), which passes such a row and goes on.
    void subtree(const QModelIndex &index, Qt::CheckState state)
    {
        if (!takesPart(index))
            return;
        model->setData(index, int(state), Qt::CheckStateRole);
        for (int row = 0; row < model->rowCount(index); ++row)
            subtree(model->index(row, 0, index), state);
    }
    // Works upwards, so each parent is computed from children that are already up to date. With c1
    // checked and c2 unchecked, P1 becomes partially checked, and that in turn makes G partially
    // checked.
    void ancestors(const QModelIndex &index)
    {
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            if (!takesPart(parent))
                continue;
            // Counts of participating, checked and unchecked children. A partially checked child
            // raises n alone, so neither c nor u can equal n and the parent becomes partial as
            // well. With n = 0 the parent is partial too.
            int n = 0, c = 0, u = 0;
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex child = model->index(row, 0, parent);
                if (!takesPart(child))
                    continue;
                ++n;
                c += child.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                u += child.data(Qt::CheckStateRole).toInt() == Qt::Unchecked;
            }
            const Qt::CheckState state = (n > 0 && c == n) ? Qt::Checked
                : (n > 0 && u == n)                         ? Qt::Unchecked
                                                            : Qt::PartiallyChecked;
            model->setData(parent, int(state), Qt::CheckStateRole);
        }
    }
    // Deselections go first so that a later selection wins where both touch the same rows. From an
    // unchecked tree, selecting P1 checks P1, c1 and c2, then leaves G partial because P2 is still
    // unchecked.
    void run(const QStringList &deselected, const QStringList &selected)
    {
        for (const QString &text : deselected) {
            subtree(find(model, text), Qt::Unchecked);
            ancestors(find(model, text));
        }
        for (const QString &text : selected) {
            subtree(find(model, text), Qt::Checked);
            ancestors(find(model, text));
        }
    }
};

// Lists a parent before its children, so comparing two lists shows a row that is missing, added or
// in another order.
QStringList allTexts(const QAbstractItemModel *model, const QModelIndex &parent = {})
{
    QStringList result;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        result << index.data().toString();
        result << allTexts(model, index);
    }
    return result;
}

} // namespace

class TreeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before and after each test because a failing check returns early: a test that switched
    // motion off would otherwise pass that on to the next one.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Full); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void constructionDefaults();
    void selectionModeMapping();
    void propertiesNotifyOnChangeOnly_data();
    void propertiesNotifyOnChangeOnly();
    void headerTextMovesViewportAndBar();
    void placeholder_data();
    void placeholder();
    void scrollBarsFollowContent();
    void transparentClear_data();
    void transparentClear();
    void borderIsWholeDevicePixels_data();
    void borderIsWholeDevicePixels();
    void setSelectedItem();
    void overscrollMovesRows();

    void indicatorInwardMotion();
    void indicatorSameLevelStretch();
    void indicatorWithoutAnimation();
    void indicatorClears_data();
    void indicatorClears();
    void indicatorCollapseOfPreviousParent();
    void indicatorStyleClamps();
    void indicatorPaintAndDirtyBand();
    void disabledTreeDimsItsPill();

    void revealExpandAndReverse();
    void revealSignalsAndBulk();
    void revealFallsBackToImmediate_data();
    void revealFallsBackToImmediate();
    void revealTogglingAnotherRowCompletesFirst();
    void revealHitTestingAndPainting();
    void revealEndsWhenCollapsedByOtherMeans_data();
    void revealEndsWhenCollapsedByOtherMeans();

    void checkSyncSingleModeLeavesChecks();
    void checkSyncSubtreeAndAncestors();
    void checkSyncDeselection();
    void checkSyncParentWithoutCheckableChildren();
    void checkSyncEqualsRowByRowWalk_data();
    void checkSyncEqualsRowByRowWalk();
    void checkSyncIgnoresSlotReentry();

    void dragDrops_data();
    void dragDrops();
    void dragIntoCollapsedRowExpandsIt();
    void dragKeepsSubtreeExpansion();
    void dragShortMoveIsAClick();
    void dragOntoOwnSubtreeOffersNothing();
    void dragOtherModelChangesNothing();
    void dragCancelledByModelChanges_data();
    void dragCancelledByModelChanges();
    void dragRefusedDestinationRestoresRow();
    void dragSlotDeletingView();
};

void TreeViewTest::constructionDefaults()
{
    TreeView view;
    QCOMPARE(view.selectionMode(), SelectionMode::Single);
    // TreeView has its own selectionMode() with a different type, which hides Qt's, so the base
    // class has to be named to read the Qt mode.
    QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.indentation(), 16);
    QVERIFY(!view.rootIsDecorated());
    QVERIFY(view.isHeaderHidden());
    QVERIFY(!view.isAnimated());
    QVERIFY(!view.expandsOnDoubleClick());
    QCOMPARE(view.frameShape(), QFrame::NoFrame);
    QVERIFY(view.testAttribute(Qt::WA_MouseTracking));
    QVERIFY(view.borderVisible() && view.backgroundVisible());
    QVERIFY(view.headerText().isEmpty() && view.placeholderText().isEmpty());
    QVERIFY(view.findChild<QLabel *>(QStringLiteral("veloraTreeViewHeader"))->isHidden());
    QVERIFY(view.isOverscrollEnabled());
    QVERIFY(!view.isScrollChainingEnabled());
    QVERIFY(!view.selectionIndicatorVisible());
    QCOMPARE(view.indicatorMotionProgress(), 1.0);
    QCOMPARE(view.verticalVeloraScrollBar()->objectName(), QStringLiteral("veloraTreeViewVScrollBar"));
    QCOMPARE(view.horizontalVeloraScrollBar()->objectName(), QStringLiteral("veloraTreeViewHScrollBar"));
    // Rows belong to the delegate: the style paints no row panel.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 10, 10);
    // Red would show at once if the style did fill the panel of a selected row; the image must
    // stay transparent instead.
    option.palette.setColor(QPalette::Highlight, Qt::red);
    option.state = QStyle::State_Selected | QStyle::State_Enabled;
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view.style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, &view);
    }
    QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
}

void TreeViewTest::selectionModeMapping()
{
    TreeView view;
    QSignalSpy spy(&view, &TreeView::selectionModeChanged);
    // None of these is the initial Single, so each step is a real change and emits once.
    const std::pair<SelectionMode, QAbstractItemView::SelectionMode> cases[] = {
        { SelectionMode::Multiple, QAbstractItemView::MultiSelection },
        { SelectionMode::Extended, QAbstractItemView::ExtendedSelection },
        { SelectionMode::None, QAbstractItemView::NoSelection },
    };
    for (const auto &[mode, qt] : cases) {
        view.setSelectionMode(mode);
        QCOMPARE(view.QAbstractItemView::selectionMode(), qt);
    }
    // Repeats the mode that is already set, so the count stays at three.
    view.setSelectionMode(SelectionMode::None);
    QCOMPARE(spy.count(), 3);
    // An unknown value is kept and announced; Qt's mode stays.
    view.setSelectionMode(SelectionMode(7));
    QCOMPARE(int(view.selectionMode()), 7);
    QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(spy.count(), 4);
}

// Each value has to differ from the property's default, or the first write would not be a change
// and no signal would come.
void TreeViewTest::propertiesNotifyOnChangeOnly_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("fontRole") << QByteArray("fontRole") << QVariant::fromValue(Typography::FontRole::Caption);
    QTest::newRow("borderVisible") << QByteArray("borderVisible") << QVariant(false);
    QTest::newRow("backgroundVisible") << QByteArray("backgroundVisible") << QVariant(false);
    QTest::newRow("placeholderText") << QByteArray("placeholderText") << QVariant(QStringLiteral("Empty"));
    QTest::newRow("canReorderItems") << QByteArray("canReorderItems") << QVariant(true);
    QTest::newRow("scrollChainingEnabled") << QByteArray("scrollChainingEnabled") << QVariant(true);
    QTest::newRow("overscrollEnabled") << QByteArray("overscrollEnabled") << QVariant(false);
    QTest::newRow("indicatorMotionAnimationEnabled") << QByteArray("indicatorMotionAnimationEnabled")
                                                     << QVariant(false);
    QTest::newRow("horizontalVeloraScrollBarEnabled") << QByteArray("horizontalVeloraScrollBarEnabled")
                                                      << QVariant(false);
}

void TreeViewTest::propertiesNotifyOnChangeOnly()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    TreeView view;
    // An unknown name gives index -1 and an invalid property, which fails on the next line instead
    // of passing unnoticed.
    const QMetaProperty property = view.metaObject()->property(view.metaObject()->indexOfProperty(name));
    QVERIFY(property.hasNotifySignal());
    QSignalSpy spy(&view, property.notifySignal());
    // Written twice on purpose: the first write changes the value and emits, the second must stay
    // silent.
    QVERIFY(property.write(&view, value));
    QVERIFY(property.write(&view, value));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(property.read(&view), value);
}

void TreeViewTest::headerTextMovesViewportAndBar()
{
    Fixture f;
    f.view->expandAll();
    // The nine expanded rows need 216 px, so at 120 px the vertical bar has to appear.
    f.view->resize(300, 120);
    QTRY_VERIFY(f.view->verticalVeloraScrollBar()->isVisible());
    auto *label = f.view->findChild<QLabel *>(QStringLiteral("veloraTreeViewHeader"));
    // Without a header the viewport starts 2 px down and the bar 4 px down; both values must
    // return once the header is cleared.
    QCOMPARE(f.view->viewport()->geometry().top(), 2);
    QCOMPARE(f.view->verticalVeloraScrollBar()->geometry().top(), 4);

    QSignalSpy spy(f.view.get(), &TreeView::headerTextChanged);
    f.view->setHeaderText(QStringLiteral("Folders"));
    QVERIFY(label->isVisible());
    const int band = label->sizeHint().height() + 8;
    QCOMPARE(f.view->viewport()->geometry().top(), band);
    QCOMPARE(label->geometry(), QRect(0, 0, f.view->width(), band));
    // QRect::bottom() is the last pixel inside, so bottom + 5 is band + 4: the bar keeps the same
    // 4 px gap below the header that it has below the view's top edge.
    QCOMPARE(f.view->verticalVeloraScrollBar()->geometry().top(), label->geometry().bottom() + 5);
    f.view->setHeaderText(QStringLiteral("Folders"));
    QCOMPARE(spy.count(), 1);

    f.view->setHeaderText(QString());
    QVERIFY(label->isHidden());
    QCOMPARE(f.view->viewport()->geometry().top(), 2);
    QCOMPARE(spy.count(), 2);
}

void TreeViewTest::placeholder_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("empty model with text") << true << QStringLiteral("Nothing here") << true;
    QTest::newRow("empty model without text") << true << QString() << false;
    QTest::newRow("rows with text") << false << QStringLiteral("Nothing here") << false;
}

void TreeViewTest::placeholder()
{
    QFETCH(bool, empty);
    QFETCH(QString, text);
    QFETCH(bool, drawn);
    Fixture f;
    // An empty model, not a missing one, is what brings out the placeholder.
    if (empty)
        f.model->clear();
    // Grabbed before the text is set, so the border and background cancel out and what differs is
    // the placeholder.
    const QImage bare = grabViewport(f.view.get());
    f.view->setPlaceholderText(text);
    const QImage image = grabViewport(f.view.get());
    // Only the middle band changes.
    int changed = 0;
    int outside = 0;
    // Differences less than 12 px from the middle line count as text; anything further away counts
    // as a stray change. More than 10 changed pixels are taken as drawn.
    const int middle = image.height() / 2;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == bare.pixel(x, y))
                continue;
            (qAbs(y - middle) < 12 ? changed : outside) += 1;
        }
    }
    QCOMPARE(changed > 10, drawn);
    QCOMPARE(outside, 0);
}

void TreeViewTest::scrollBarsFollowContent()
{
    Fixture f;
    // Two collapsed rows fit easily, so the bar has to be hidden here before it can be seen to
    // appear.
    f.view->resize(300, 400);
    QTRY_VERIFY(!f.view->verticalVeloraScrollBar()->isVisible());
    f.view->expandAll();
    f.view->resize(300, 100);
    velora::scrolling::ScrollBar *bar = f.view->verticalVeloraScrollBar();
    QTRY_VERIFY(bar->isVisible());
    // The bar keeps 4 px from the right, top and bottom edges, which leaves a height of 100 - 4 -
    // 4 = 92.
    QCOMPARE(bar->geometry(), QRect(300 - 4 - bar->thickness(), 4, bar->thickness(), 100 - 4 - 4));
    QCOMPARE(bar->maximum(), f.view->QAbstractScrollArea::verticalScrollBar()->maximum());
    // Qt's own bar stays hidden but still holds the scroll position, so the visible bar must pass
    // its value on to it.
    bar->setValue(10);
    QCOMPARE(f.view->QAbstractScrollArea::verticalScrollBar()->value(), 10);
    QVERIFY(!f.view->QAbstractScrollArea::verticalScrollBar()->isVisible());

    // Wider content than the viewport shows the horizontal bar unless it is switched off.
    f.view->setColumnWidth(0, 900);
    // Has the scroll bars worked out again for the new column width.
    f.view->refreshVeloraScrollChrome();
    QTRY_VERIFY(f.view->horizontalVeloraScrollBar()->isVisible());
    f.view->setHorizontalVeloraScrollBarEnabled(false);
    QVERIFY(!f.view->horizontalVeloraScrollBar()->isVisible());
    // A refresh must not bring back a bar that was switched off while the content is still too
    // wide.
    f.view->refreshVeloraScrollChrome();
    QVERIFY(!f.view->horizontalVeloraScrollBar()->isVisible());
}

// Clearing needs a translucent window and a composited backdrop together, and the preserve
// property overrules both. Each of the last three rows breaks one of these conditions.
void TreeViewTest::transparentClear_data()
{
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<bool>("composited");
    QTest::addColumn<bool>("preserve");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("composited translucent window") << true << true << false << true;
    QTest::newRow("preserved parent surface") << true << true << true << false;
    QTest::newRow("opaque backdrop") << true << false << false << false;
    QTest::newRow("window not translucent") << false << true << false << false;
}

void TreeViewTest::transparentClear()
{
    QFETCH(bool, translucent);
    QFETCH(bool, composited);
    QFETCH(bool, preserve);
    QFETCH(bool, cleared);
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    velora::windowing::BackdropState state;
    state.surfaceMode = composited ? velora::windowing::BackdropSurfaceMode::CompositedTransparent
                                   : velora::windowing::BackdropSurfaceMode::SolidOpaque;
    // Published before the view is created, so the view meets the state already in place.
    velora::windowing::publishWindowBackdropState(&window, state);
    auto *view = new TreeView(&window);
    view->resize(120, 80);
    // With background and border off, the view has nothing of its own to paint at the sampled
    // point.
    view->setBackgroundVisible(false);
    view->setBorderVisible(false);
    if (preserve)
        view->setProperty("veloraPreserveParentSurface", true);
    // Red stands for what the parent has already painted. After the render, alpha 0 at the centre
    // means that the view cleared it, and red means that it left it alone.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    // The flags leave out the widget's own background, which would otherwise cover the red before
    // the view's painting is judged.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor middle = image.pixelColor(60, 40);
    QCOMPARE(middle.alpha() == 0, cleared);
    if (!cleared)
        QCOMPARE(middle, QColor(Qt::red));
}

void TreeViewTest::borderIsWholeDevicePixels_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("devicePixels");
    QTest::newRow("1x") << 1.0 << 1;
    QTest::newRow("2x") << 2.0 << 2;
    QTest::newRow("1.25x") << 1.25 << 1;
    QTest::newRow("1.5x") << 1.5 << 2;
}

void TreeViewTest::borderIsWholeDevicePixels()
{
    QFETCH(double, ratio);
    QFETCH(int, devicePixels);
    TreeView view;
    view.resize(100, 80);
    view.setBackgroundVisible(false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Sized in device pixels and then given the ratio, so the view paints in logical coordinates
    // while the checks below read single device pixels.
    QImage image((QSizeF(view.viewport()->size()) * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor stroke = view.themeColors().strokeDefault;
    const int y = image.height() / 2;
    // The left edge: exactly the device width, fully covered, then nothing.
    for (int x = 0; x < devicePixels; ++x)
        QVERIFY(qAbs(image.pixelColor(x, y).alpha() - stroke.alpha()) <= 2);
    // A stroke that is not aligned to the device grid would spill a faint column here, so the next
    // pixel must be fully clear.
    QCOMPARE(image.pixelColor(devicePixels, y).alpha(), 0);
    // The right edge, which a fractional scale puts between device pixels, and the top and bottom ones.
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const int x = image.width() / 2;
    // i counts inwards from each edge, so a border of two device pixels is checked on both of its
    // lines.
    for (int i = 0; i < devicePixels; ++i) {
        QVERIFY2(qAbs(image.pixelColor(right - i, y).alpha() - stroke.alpha()) <= 2, "right edge");
        QVERIFY2(qAbs(image.pixelColor(x, i).alpha() - stroke.alpha()) <= 2, "top edge");
        QVERIFY2(qAbs(image.pixelColor(x, bottom - i).alpha() - stroke.alpha()) <= 2, "bottom edge");
    }
    QCOMPARE(image.pixelColor(right - devicePixels, y).alpha(), 0);
    QCOMPARE(image.pixelColor(x, devicePixels).alpha(), 0);
    QCOMPARE(image.pixelColor(x, bottom - devicePixels).alpha(), 0);
}

void TreeViewTest::setSelectedItem()
{
    Fixture f;
    f.view->setSelectedItem(f.at("H"));
    QCOMPARE(f.view->currentIndex(), f.at("H"));
    QCOMPARE(f.view->selectedItem(), f.at("H"));
    QCOMPARE(f.view->indicatorMotionCurrentIndex(), f.at("H"));
    // An invalid index means no selection: it clears the current row, the selected rows and the
    // pill together.
    f.view->setSelectedItem(QModelIndex());
    QVERIFY(!f.view->currentIndex().isValid());
    QVERIFY(f.view->selectedItems().isEmpty());
    QVERIFY(!f.view->indicatorMotionCurrentIndex().isValid());

    // A hidden view selects through the selection model directly.
    Fixture hidden(false);
    hidden.view->setSelectedItem(hidden.at("G"));
    QCOMPARE(hidden.view->selectedItem(), hidden.at("G"));
}

void TreeViewTest::overscrollMovesRows()
{
    Fixture f;
    f.view->expandAll();
    // Overscrolling is tried on content that really scrolls: 216 px of rows in a 150 px high view.
    f.view->resize(300, 150);
    QTRY_VERIFY(f.view->verticalVeloraScrollBar()->isVisible());
    // G is the top row, so the first red pixel in a column shows where the rows start.
    f.model->item(0)->setData(QColor(Qt::red), Qt::UserRole);
    const int top = f.rect("G").top();
    QCOMPARE(grabViewport(f.view.get()).pixelColor(50, top + 2).rgb(), QColor(Qt::red).rgb());
    // Pull past the start: the rubber band moves every row down with it.
    QWheelEvent wheel(QPointF(50, 50), f.view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(0, 80),
        QPoint(0, 80), Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(f.view->viewport(), &wheel);
    // Looked at before returning to the event loop, which would let the band spring back.
    const QImage image = grabViewport(f.view.get());
    // Stays -1 when no red is found, which also fails the check below.
    int firstRed = -1;
    for (int y = 0; y < image.height() && firstRed < 0; ++y) {
        if (image.pixelColor(50, y).rgb() == QColor(Qt::red).rgb())
            firstRed = y;
    }
    // The 80 px pull has to move the rows by more than one row height, far enough that it cannot
    // be taken for a small rounding shift.
    QVERIFY(firstRed > top + kRowHeight);
}

void TreeViewTest::indicatorInwardMotion()
{
    Fixture f;
    f.view->expandAll();
    f.view->setCurrentIndex(f.at("G"));
    f.view->setSelectionIndicatorInset(4);
    // Ends the motion begun by selecting G, so the next change starts from a pill at rest.
    f.indicator()->stop();
    const QModelIndex child = f.at("P1");
    f.view->setCurrentIndex(child);
    QCOMPARE(f.view->indicatorMotionDirection(), Direction::Down);
    QCOMPARE(f.view->indicatorHierarchyTransition(), Transition::Inward);
    QCOMPARE(f.view->indicatorMotionPreviousIndex(), f.at("G"));
    QVERIFY(f.view->isIndicatorMotionActiveForIndex(child));
    // Passing a progress asks for the pill's place at that point, whatever the running animation
    // has reached, so these checks do not depend on time.
    const QRectF from = f.view->selectedIndicatorRect(0.0);
    const QRectF to = f.view->selectedIndicatorRect(1.0);
    // One level deeper means one indentation step, 16 px by default.
    QCOMPARE(to.x() - from.x(), 16.0);
    // After 18 % the pill sits in the child's column; its centre moves with the progress throughout.
    const QRectF early = f.view->selectedIndicatorRect(0.09);
    // 0.09 is half of the 0.18 in which the sideways move is completed, so 8 of the 16 px are
    // done.
    QCOMPARE(early.x(), from.x() + 8.0);
    QCOMPARE(f.view->selectedIndicatorRect(0.18).x(), to.x());
    const QRectF half = f.view->selectedIndicatorRect(0.5);
    QCOMPARE(half.center().y(), (from.center().y() + to.center().y()) / 2);
    QCOMPARE(half.height(), 16.0);
}

void TreeViewTest::indicatorSameLevelStretch()
{
    Fixture f;
    f.view->setCurrentIndex(f.at("G"));
    f.view->setCurrentIndex(f.at("H"));
    QCOMPARE(f.view->indicatorHierarchyTransition(), Transition::SameLevel);
    QCOMPARE(f.view->indicatorMotionDirection(), Direction::Down);
    const QRectF s = f.view->selectedIndicatorRect(0.0);
    const QRectF t = f.view->selectedIndicatorRect(1.0);
    // G is collapsed, so H is the next row and the pill travels one row height, 24 px.
    const double distance = t.bottom() - s.bottom();
    QCOMPARE(distance, double(kRowHeight));
    // Half way the leading (bottom) edge has covered 0.675 of the way, the trailing one about 0.39.
    const QRectF r = f.view->selectedIndicatorRect(0.5);
    // Of the 24 px the bottom edge has covered 0.675 * 24 = 16.2 and the top edge about 9.4, so
    // the pill is stretched by some 6.8 px half way.
    QVERIFY(qAbs((r.bottom() - s.bottom()) - 0.675 * distance) < 1e-9);
    QVERIFY(qAbs((r.top() - s.top()) - (0.32 / 0.82) * distance) < 1e-9);

    // Moving up, the top edge leads.
    f.view->setCurrentIndex(f.at("G"));
    QCOMPARE(f.view->indicatorMotionDirection(), Direction::Up);
    // Now t, the resting place on H, is the start, so the distance covered is measured upwards
    // from it.
    const QRectF up = f.view->selectedIndicatorRect(0.5);
    QVERIFY(qAbs((t.top() - up.top()) - 0.675 * distance) < 1e-9);
}

void TreeViewTest::indicatorWithoutAnimation()
{
    Fixture f;
    f.view->setIndicatorMotionAnimationEnabled(false);
    f.view->setCurrentIndex(f.at("G"));
    // Created after the first selection so that it hears the change from G to H alone.
    QSignalSpy progress(f.view.get(), &TreeView::indicatorMotionProgressChanged);
    f.view->setCurrentIndex(f.at("H"));
    // Direction and previous row are recorded even without an animation; the progress simply stays
    // at 1.0 and sends no signal.
    QCOMPARE(f.view->indicatorMotionDirection(), Direction::Down);
    QCOMPARE(f.view->indicatorMotionPreviousIndex(), f.at("G"));
    QCOMPARE(f.view->indicatorMotionProgress(), 1.0);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(f.view->selectedIndicatorRect(), f.view->selectedIndicatorRect(1.0));

    // With motion switched off globally the animation jumps to its end.
    f.view->setIndicatorMotionAnimationEnabled(true);
    // The animation stays enabled on the view here, so it is the global policy that must bring it
    // to its end at once. cleanup() restores the policy.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    f.view->setCurrentIndex(f.at("G"));
    QCOMPARE(f.view->indicatorMotionProgress(), 1.0);
    QVERIFY(f.indicator()->state() != QAbstractAnimation::Running);
}

// Each action is carried as a function, so one test body can run all of them on its own fixture.
// All must leave the pill in the same cleared state.
void TreeViewTest::indicatorClears_data()
{
    QTest::addColumn<std::function<void(Fixture &)>>("action");
    // Without auto-scrolling, which would expand the parent to show the row.
    QTest::newRow("current row in a collapsed parent") << std::function<void(Fixture &)>([](Fixture &f) {
        // P3 then becomes current while H is still closed, so there is no visible row for the pill
        // to stand on.
        f.view->setAutoScroll(false);
        f.view->setCurrentIndex(f.at("P3"));
    });
    QTest::newRow("collapse of the current row's parent")
        << std::function<void(Fixture &)>([](Fixture &f) { f.view->collapse(f.at("G")); });
    QTest::newRow("model reset") << std::function<void(Fixture &)>([](Fixture &f) { f.model->clear(); });
    // Row 1 is H, which the pill came from and not where it is going. Its removal is still enough
    // to clear both.
    QTest::newRow("row removal")
        << std::function<void(Fixture &)>([](Fixture &f) { f.model->removeRow(1); });
    QTest::newRow("new selection model") << std::function<void(Fixture &)>(
        [](Fixture &f) { f.view->setSelectionModel(new QItemSelectionModel(f.model.get(), f.view.get())); });
}

void TreeViewTest::indicatorClears()
{
    QFETCH(std::function<void(Fixture &)>, action);
    Fixture f;
    f.view->expand(f.at("G"));
    // H and then P1 become current, so the motion has a previous as well as a current row and the
    // action has both to clear.
    f.view->setCurrentIndex(f.at("H"));
    f.view->setCurrentIndex(f.at("P1"));
    QVERIFY(f.view->indicatorMotionCurrentIndex().isValid());
    action(f);
    QVERIFY(!f.view->indicatorMotionCurrentIndex().isValid());
    QVERIFY(!f.view->indicatorMotionPreviousIndex().isValid());
    QCOMPARE(f.view->indicatorMotionDirection(), Direction::None);
    QCOMPARE(f.view->indicatorMotionProgress(), 1.0);
    QVERIFY(f.view->selectedIndicatorRect().isEmpty());
}

void TreeViewTest::indicatorCollapseOfPreviousParent()
{
    Fixture f;
    f.view->expand(f.at("G"));
    f.view->setCurrentIndex(f.at("P1"));
    f.view->setCurrentIndex(f.at("H"));
    QCOMPARE(f.indicator()->state(), QAbstractAnimation::Running);
    // Closing G hides P1, the row the pill is leaving. The motion must end at once on H, which
    // stays current, rather than go on from a row that has no place any more.
    f.view->collapse(f.at("G"));
    QCOMPARE(f.view->indicatorMotionCurrentIndex(), f.at("H"));
    QVERIFY(!f.view->indicatorMotionPreviousIndex().isValid());
    QCOMPARE(f.view->indicatorMotionDirection(), Direction::None);
    QCOMPARE(f.view->indicatorMotionProgress(), 1.0);
    QVERIFY(f.indicator()->state() != QAbstractAnimation::Running);
}

void TreeViewTest::indicatorStyleClamps()
{
    TreeView view;
    QSignalSpy spy(&view, &TreeView::selectionIndicatorStyleChanged);
    // A negative inset becomes 0. The signal shows that this differs from the default and that the
    // clamped value is what gets announced.
    view.setSelectionIndicatorInset(-5);
    QCOMPARE(view.selectionIndicatorInset(), 0.0);
    QCOMPARE(spy.count(), 1);
    TreeView::SelectionIndicatorStyle style = view.selectionIndicatorStyle();
    // Writing back the style just read is no change, so the count stays at one.
    view.setSelectionIndicatorStyle(style);
    QCOMPARE(spy.count(), 1);
    // NaN is never equal to itself, so a stored NaN would make each later comparison report a
    // change. It becomes 0 here, and any negative role becomes -1; both corrections arrive in one
    // write and give one signal.
    style.height = qQNaN();
    style.insetRole = -9;
    view.setSelectionIndicatorStyle(style);
    QCOMPARE(view.selectionIndicatorHeight(), 0.0);
    QCOMPARE(view.selectionIndicatorStyle().insetRole, -1);
    QCOMPARE(spy.count(), 2);
}

void TreeViewTest::indicatorPaintAndDirtyBand()
{
    Fixture f;
    // Gives H an inset of its own. With insetRole pointing at this role, the row's value puts the
    // pill 20 px from the row's left edge.
    f.model->item(1)->setData(20.0, Qt::UserRole + 1);
    TreeView::SelectionIndicatorStyle style;
    style.insetRole = Qt::UserRole + 1;
    f.view->setSelectionIndicatorStyle(style);
    f.view->setIndicatorMotionAnimationEnabled(false);
    f.view->setCurrentIndex(f.at("H"));
    const QRectF pill = f.view->selectedIndicatorRect();
    QCOMPARE(pill.x(), f.rect("H").left() + 20.0);
    const QColor accent = f.view->themeColors().accentDefault;
    // The rectangle is computed even while the pill is invisible, but no accent pixel may be
    // painted until it is switched on.
    QVERIFY(countPixels(grabViewport(f.view.get()), accent) == 0);
    f.view->setSelectionIndicatorVisible(true);
    const QImage image = grabViewport(f.view.get());
    QCOMPARE(image.pixelColor(pill.center().toPoint()).rgb(), accent.rgb());

    // Frames repaint only the band around the two rows.
    f.view->setIndicatorMotionAnimationEnabled(true);
    QRegion painted;
    // Collects the regions of paint events sent to the viewport. Returning false lets the viewport
    // go on and paint as usual.
    struct Recorder : QObject
    {
        QRegion *region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } recorder;
    recorder.region = &painted;
    // Lets repaints left over from the setup happen before the filter is installed, since they
    // would cover the whole viewport.
    QCoreApplication::processEvents();
    f.view->viewport()->installEventFilter(&recorder);
    f.view->setCurrentIndex(f.at("G"));
    // Starts the record afresh after the selection change, so that what follows are repaints
    // delivered from the event loop.
    painted = QRegion();
    QTRY_VERIFY(!painted.isEmpty());
    // The two rows may be exceeded by 2 px above and below; sideways the full viewport width is
    // allowed.
    const QRect band = f.rect("G").united(f.rect("H")).adjusted(0, -2, 0, 2);
    QVERIFY(QRegion(QRect(0, band.top(), f.view->viewport()->width(), band.height())).contains(painted.boundingRect()));
    f.view->viewport()->removeEventFilter(&recorder);
}

// A disabled tree keeps its selection in view in the disabled accent, as its text is in the disabled ink.
void TreeViewTest::disabledTreeDimsItsPill()
{
    Fixture f;
    f.view->setIndicatorMotionAnimationEnabled(false);
    f.view->setSelectionIndicatorVisible(true);
    f.view->setCurrentIndex(f.at("H"));
    // Taken before the view is disabled; disabling must change the pill's colour and not its
    // place.
    const QPoint centre = f.view->selectedIndicatorRect().center().toPoint();
    f.view->setEnabled(false);
    const QImage image = grabViewport(f.view.get());
    // The point 6 px to the right of the centre lies beside the pill and supplies the row colour
    // under it, which the expected colour needs because the accent is laid over it.
    const QColor expected
        = zuzezuza::test::over(f.view->themeColors().accentDisabled, image.pixelColor(centre + QPoint(6, 0)));
    QVERIFY2(!zuzezuza::test::differs(image.pixelColor(centre), expected, 3),
        qPrintable(QStringLiteral("%1 instead of %2").arg(image.pixelColor(centre).name(), expected.name())));
}

void TreeViewTest::revealExpandAndReverse()
{
    Fixture f;
    const QModelIndex g = f.at("G");
    QSignalSpy expanded(f.view.get(), &QTreeView::expanded);
    f.view->toggleExpanded(g);
    // Qt's expanded state and signal come at the start of the reveal. The animation changes how
    // the rows are drawn, not when they are laid out.
    QVERIFY(f.view->isExpanded(g));
    QCOMPARE(expanded.count(), 1);
    QVariantAnimation *reveal = f.reveal();
    QCOMPARE(reveal->state(), QAbstractAnimation::Running);
    QCOMPARE(reveal->duration(), 150);
    int time = 0;
    // Steps the time one millisecond at a time until the eased value reaches 0.6, so the test
    // needs no knowledge of the easing curve. The limit of 150 ends the loop at the animation's
    // full length.
    while (reveal->currentValue().toDouble() < 0.6 && time < 150)
        seek(reveal, ++time);
    const double p = reveal->currentValue().toDouble();
    // The chevron turns with the same value that reveals the rows.
    QCOMPARE(f.view->chevronRotation(g), p);

    // Reverse mid-way: from where it is, for the remaining share, collapsed in Qt only at the end.
    f.view->toggleExpanded(g);
    QCOMPARE(reveal->startValue().toDouble(), p);
    QCOMPARE(reveal->endValue().toDouble(), 0.0);
    // The way back takes its share of the full time: from p = 0.6 it is 90 ms. The lower limit of
    // 1 keeps a very small p from giving a duration of zero.
    QCOMPARE(reveal->duration(), qMax(1, qRound(p * 150)));
    QVERIFY(f.view->isExpanded(g));
    QTRY_VERIFY(!f.view->isExpanded(g));
    QCOMPARE(f.view->chevronRotation(g), 0.0);

    // And a collapse reversed back into an expansion.
    f.view->toggleExpanded(g);
    // Waits for the row to be fully open, so the toggle below starts a collapse from 1.0.
    QTRY_VERIFY(reveal->state() != QAbstractAnimation::Running);
    f.view->toggleExpanded(g);
    // Stops part way through that collapse; the toggle after it must start from this value and not
    // from 0.
    seek(reveal, 50);
    const double q = reveal->currentValue().toDouble();
    f.view->toggleExpanded(g);
    QCOMPARE(reveal->startValue().toDouble(), q);
    QCOMPARE(reveal->endValue().toDouble(), 1.0);
    QTRY_VERIFY(reveal->state() != QAbstractAnimation::Running);
    QVERIFY(f.view->isExpanded(g));
    QCOMPARE(f.view->chevronRotation(g), 1.0);
}

void TreeViewTest::revealSignalsAndBulk()
{
    Fixture f;
    const QModelIndex g = f.at("G");
    // Qt's own expand() goes through the animation as well, not just toggleExpanded().
    f.view->expand(g);
    QCOMPARE(f.reveal()->state(), QAbstractAnimation::Running);
    QTRY_VERIFY(f.reveal()->state() != QAbstractAnimation::Running);
    // A plain collapse is immediate.
    f.view->collapse(g);
    QVERIFY(!f.view->isExpanded(g));
    QVERIFY(f.reveal()->state() != QAbstractAnimation::Running);

    // Opens many rows at once without animating any of them, so each chevron must already be at
    // its final 1.0.
    f.view->expandAll();
    QVERIFY(f.reveal()->state() != QAbstractAnimation::Running);
    for (const char *text : { "G", "P1", "P2", "H", "P3" })
        QCOMPARE(f.view->chevronRotation(f.at(text)), 1.0);
    f.view->collapseAll();
    QCOMPARE(f.view->chevronRotation(g), 0.0);
}

// Each reason leaves nothing that could be seen moving, so both directions must take effect within
// the call.
void TreeViewTest::revealFallsBackToImmediate_data()
{
    QTest::addColumn<QString>("reason");
    QTest::newRow("hidden view") << QStringLiteral("hidden");
    QTest::newRow("all children hidden") << QStringLiteral("children");
    QTest::newRow("motion disabled") << QStringLiteral("motion");
}

void TreeViewTest::revealFallsBackToImmediate()
{
    QFETCH(QString, reason);
    Fixture f(reason != QLatin1String("hidden"));
    const QModelIndex g = f.at("G");
    if (reason == QLatin1String("children")) {
        // Rows 0 and 1 are P1 and P2, all that G has, so opening it would show no new row.
        f.view->setRowHidden(0, g, true);
        f.view->setRowHidden(1, g, true);
    }
    if (reason == QLatin1String("motion"))
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    f.view->toggleExpanded(g);
    QVERIFY(f.view->isExpanded(g));
    QVERIFY(f.reveal()->state() != QAbstractAnimation::Running);
    f.view->toggleExpanded(g);
    QVERIFY(!f.view->isExpanded(g));
    QVERIFY(f.reveal()->state() != QAbstractAnimation::Running);
}

void TreeViewTest::revealTogglingAnotherRowCompletesFirst()
{
    Fixture f;
    const QModelIndex g = f.at("G");
    const QModelIndex h = f.at("H");
    // With both rows open, each of the toggles below is a collapse.
    f.view->expandAll();
    f.view->toggleExpanded(g);
    QCOMPARE(f.reveal()->state(), QAbstractAnimation::Running);
    // G still counts as expanded because an animated collapse is carried out in Qt at its end.
    QVERIFY(f.view->isExpanded(g));
    f.view->toggleExpanded(h);
    // The pending collapse of G is done at once, and H runs its own collapse.
    QVERIFY(!f.view->isExpanded(g));
    QVERIFY(f.view->isExpanded(h));
    QCOMPARE(f.reveal()->state(), QAbstractAnimation::Running);
    QCOMPARE(f.reveal()->endValue().toDouble(), 0.0);
    QTRY_VERIFY(!f.view->isExpanded(h));
}

void TreeViewTest::revealHitTestingAndPainting()
{
    Fixture f;
    const QColor below(Qt::blue);
    f.model->item(1)->setData(below, Qt::UserRole);
    const QModelIndex g = f.at("G");
    const QRect hBefore = f.rect("H");
    f.view->toggleExpanded(g);
    QVariantAnimation *reveal = f.reveal();
    // Some time may have passed since the toggle, so the animation is put back to its very start.
    seek(reveal, 0);
    QCOMPARE(reveal->currentValue().toDouble(), 0.0);
    // At the start the row after the subtree is drawn where it was before, and a click there hits it.
    const QRect hLaidOut = f.rect("H");
    // Qt has already made room for P1 and P2, both collapsed: 2 * 24 = 48 px. The view has to
    // shift H back up by the part not yet revealed.
    QCOMPARE(hLaidOut.top() - hBefore.top(), 2 * kRowHeight);
    QCOMPARE(f.view->indexAt(hBefore.center()), f.at("H"));
    QImage image = grabViewport(f.view.get());
    QCOMPARE(image.pixelColor(hBefore.center()).rgb(), below.rgb());
    QVERIFY(image.pixelColor(hLaidOut.center()).rgb() != below.rgb());

    // Half way the following rows have moved half the way.
    seek(reveal, 75);
    const double p = reveal->currentValue().toDouble();
    // The shift is the share still hidden, so it shrinks from 48 px to 0. A value of 0.75 would
    // leave 12 px.
    const int shift = qRound((1.0 - p) * 2 * kRowHeight);
    const QPoint drawn(5, hLaidOut.center().y() - shift);
    // Hit testing must apply the same shift as painting, or clicks during a reveal would reach
    // another row than the one under the pointer.
    QCOMPARE(f.view->indexAt(drawn), f.at("H"));
    image = grabViewport(f.view.get());
    QCOMPARE(image.pixelColor(drawn).rgb(), below.rgb());
    QTRY_VERIFY(reveal->state() != QAbstractAnimation::Running);
    QCOMPARE(f.view->indexAt(hLaidOut.center()), f.at("H"));
}

void TreeViewTest::revealEndsWhenCollapsedByOtherMeans_data()
{
    QTest::addColumn<bool>("ancestor");
    QTest::newRow("the row itself") << false;
    QTest::newRow("an ancestor") << true;
}

void TreeViewTest::revealEndsWhenCollapsedByOtherMeans()
{
    QFETCH(bool, ancestor);
    Fixture f;
    f.view->expandAll();
    f.model->item(1)->setData(QColor(Qt::blue), Qt::UserRole);
    const QModelIndex p1 = f.at("P1");
    // Starts an animated collapse, which is still pending when the plain collapse below comes in.
    f.view->toggleExpanded(p1);
    QCOMPARE(f.reveal()->state(), QAbstractAnimation::Running);
    QVERIFY(f.view->isExpanded(p1));
    f.view->collapse(ancestor ? f.at("G") : p1);
    QVERIFY(f.reveal()->state() != QAbstractAnimation::Running);
    // P1 has to end up closed even when it was G that was collapsed: the pending collapse is
    // completed and not dropped.
    QVERIFY(!f.view->isExpanded(p1));
    // Nothing is drawn shifted: H sits where it is laid out.
    QCOMPARE(grabViewport(f.view.get()).pixelColor(f.rect("H").center()).rgb(), QColor(Qt::blue).rgb());
}

void TreeViewTest::checkSyncSingleModeLeavesChecks()
{
    Fixture f;
    // Selects through the selection model, the same way as the sync tests below, so the mode is
    // the one thing that differs.
    f.view->selectionModel()->select(f.at("P1"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.at("P1").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f.at("c1").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TreeViewTest::checkSyncSubtreeAndAncestors()
{
    Fixture f;
    f.view->expandAll();
    f.view->setSelectionMode(SelectionMode::Multiple);
    f.view->selectionModel()->select(f.at("P1"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Checking a parent reaches its children, and each row that becomes checked is selected too.
    for (const char *text : { "P1", "c1", "c2" }) {
        QCOMPARE(f.at(text).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(f.view->selectionModel()->isRowSelected(f.at(text).row(), f.at(text).parent()));
    }
    // G has one of two children checked, so it is partial, and a partial row is not selected.
    QCOMPARE(f.at("G").data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QVERIFY(!f.view->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(f.at("c3").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The current row follows the last row that the sync selected.
    QCOMPARE(f.view->currentIndex(), f.at("c2"));

    // Completing G's children makes G checked, selected and current.
    f.view->selectionModel()->select(f.at("P2"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.at("G").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(f.view->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(f.view->currentIndex(), f.at("G"));
}

void TreeViewTest::checkSyncDeselection()
{
    Fixture f;
    f.view->setSelectionMode(SelectionMode::Extended);
    QItemSelectionModel *selection = f.view->selectionModel();
    selection->select(f.at("P1"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Taking out one child leaves P1 with c2 alone: P1 turns partial and loses its own selection,
    // while c2 stays checked.
    selection->select(f.at("c1"), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QCOMPARE(f.at("c1").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f.at("P1").data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QVERIFY(!selection->isRowSelected(0, f.at("G")));
    // Now neither child of P1 is checked, so P1 becomes unchecked, and G follows because P2 never
    // was checked.
    selection->select(f.at("c2"), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QCOMPARE(f.at("P1").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f.at("G").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

// Builds Lone > plain > leaf, where just the middle row has no check state. Lone then has no child
// to count, so neither "all checked" nor "all unchecked" can hold and it ends partial.
void TreeViewTest::checkSyncParentWithoutCheckableChildren()
{
    Fixture f;
    f.view->setSelectionMode(SelectionMode::Multiple);
    QStandardItem *lone = item("Lone");
    QStandardItem *plain = item("plain", false);
    QStandardItem *leaf = item("leaf");
    plain->appendRow(leaf);
    lone->appendRow(plain);
    f.model->appendRow(lone);
    f.view->selectionModel()->select(f.model->indexFromItem(leaf), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(leaf->checkState(), Qt::Checked);
    // The walk skips the plain row but goes on above it; Lone has no participating child.
    QCOMPARE(f.model->indexFromItem(plain).data(Qt::CheckStateRole), QVariant());
    QCOMPARE(lone->checkState(), Qt::PartiallyChecked);
    QVERIFY(!f.view->selectionModel()->isRowSelected(lone->row(), QModelIndex()));
}

// "initial" is selected first, on its own, when it is not empty; "selection" then replaces it in
// one change. The lists mix parents with their own descendants and put rows out of tree order, so
// the result must not depend on either.
void TreeViewTest::checkSyncEqualsRowByRowWalk_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QStringList>("selection");
    QTest::newRow("parent and a sibling's child") << QString() << QStringList { "P1", "c3" };
    QTest::newRow("grandparent and deeper rows") << QString() << QStringList { "c1", "G", "c4" };
    QTest::newRow("swap parent for child") << "P1" << QStringList { "c2" };
    QTest::newRow("swap grandparent for a parent and a top row") << "G" << QStringList { "P2", "H" };
    QTest::newRow("everything") << QString()
                                << QStringList { "G", "P1", "P2", "c1", "c2", "c3", "H", "P3", "c4" };
}

void TreeViewTest::checkSyncEqualsRowByRowWalk()
{
    QFETCH(QString, initial);
    QFETCH(QStringList, selection);
    Fixture f;
    f.view->expandAll();
    f.view->setSelectionMode(SelectionMode::Multiple);
    // A second, equal tree without a view. The reference writes to it, and both trees are compared
    // at the end.
    auto reference = treeModel();
    // A middle row that takes no part: the walk skips it but goes on above it.
    for (QStandardItemModel *model : { f.model.get(), reference.get() }) {
        // This is P3. Clearing the flag alone would leave the stored check state in place, so the
        // role's value is removed too.
        model->item(1)->child(0)->setCheckable(false);
        model->item(1)->child(0)->setData(QVariant(), Qt::CheckStateRole);
    }
    ReferenceSync walk { reference.get() };
    QItemSelectionModel *selectionModel = f.view->selectionModel();
    if (!initial.isEmpty()) {
        selectionModel->select(f.at(initial), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        walk.run({}, { initial });
    }

    // One change carrying every row at once; the reference replays what the view was told.
    QItemSelection change;
    for (const QString &text : selection)
        change.select(f.at(text), f.at(text));
    // The reported change can differ from the request. After P1 was selected, c1 and c2 are
    // selected too, so asking for c2 alone reports P1 and c1 as deselected and nothing as newly
    // selected.
    QSignalSpy changes(selectionModel, &QItemSelectionModel::selectionChanged);
    selectionModel->select(change, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(!changes.isEmpty());
    const auto texts = [](const QItemSelection &rows) {
        QStringList result;
        for (const QModelIndex &index : rows.indexes()) {
            // Takes one index per row, so that a row would not be listed once for each column.
            if (index.column() == 0)
                result << index.data().toString();
        }
        return result;
    };
    // The view's own writes emit nested changes that reach the spy first; the caller's change is last.
    walk.run(texts(changes.last().at(1).value<QItemSelection>()), {});
    // Argument 0 holds the selected rows and argument 1 the deselected ones. Deselections have
    // been replayed above, in the order that ReferenceSync uses.
    walk.run({}, texts(changes.last().at(0).value<QItemSelection>()));
    for (const QString &text : allTexts(f.model.get())) {
        const QModelIndex ours = f.at(text);
        const QModelIndex theirs = find(reference.get(), text);
        QCOMPARE(ours.data(Qt::CheckStateRole), theirs.data(Qt::CheckStateRole));
        // For rows that take part, being selected and being checked must mean the same. P3 has no
        // check state and is left out.
        if (theirs.data(Qt::CheckStateRole).isValid()) {
            QCOMPARE(selectionModel->isRowSelected(ours.row(), ours.parent()),
                theirs.data(Qt::CheckStateRole).toInt() == Qt::Checked);
        }
    }
}

void TreeViewTest::checkSyncIgnoresSlotReentry()
{
    Fixture f;
    f.view->setSelectionMode(SelectionMode::Multiple);
    int calls = 0;
    // A slot that changes the selection while the view writes check states is not synced again,
    // and the sync still finishes its own writes.
    connect(f.model.get(), &QStandardItemModel::dataChanged, f.view.get(), [&](const QModelIndex &index) {
        ++calls;
        // Runs in the middle of the sync, as c1 is being written, and selects a row in another
        // branch.
        if (index == f.at("c1"))
            f.view->selectionModel()->select(f.at("c3"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    f.view->selectionModel()->select(f.at("P1"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.at("c2").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // c3 is selected by the slot but not checked, since selection changes made during the sync's
    // own writes are not synced.
    QCOMPARE(f.at("c3").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(f.view->selectionModel()->isRowSelected(0, f.at("P2")));
    // Selecting P1 writes at least P1, c1, c2 and G.
    QVERIFY(calls >= 4);
    // And the guard is down again afterwards.
    f.view->selectionModel()->select(f.at("P2"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.at("G").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TreeViewTest::dragDrops_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("over");
    // Distance in pixels from the top of the "over" row; unused when that row is empty.
    QTest::addColumn<int>("dy");
    QTest::addColumn<QString>("dstParent");
    // The row after the move, counted without the source in its old place. G dropped above K,
    // which is row 2, therefore reports 1, as G's own leaving moves K up.
    QTest::addColumn<int>("dstRow");
    QTest::addColumn<QStringList>("children");
    // Top level G, H, K, everything expanded, rows 24 px high.
    QTest::newRow("upper quarter of a row in another parent") << "c1" << "c4" << 2 << "P3" << 0
                                                              << QStringList { "c1", "c4" };
    QTest::newRow("upper quarter of a sibling further down") << "G" << "K" << 2 << "" << 1
                                                             << QStringList { "H", "G", "K" };
    QTest::newRow("lower quarter of an earlier sibling") << "K" << "G" << kRowHeight - 2 << "" << 1
                                                         << QStringList { "G", "K", "H" };
    QTest::newRow("lower quarter of a sibling further down") << "P1" << "P2" << kRowHeight - 2 << "G" << 1
                                                             << QStringList { "P2", "P1" };
    QTest::newRow("empty space below the rows") << "P1" << "" << 0 << "" << 3
                                                << QStringList { "G", "H", "K", "P1" };
}

void TreeViewTest::dragDrops()
{
    QFETCH(QString, source);
    QFETCH(QString, over);
    QFETCH(int, dy);
    QFETCH(QString, dstParent);
    QFETCH(int, dstRow);
    QFETCH(QStringList, children);
    Fixture f;
    // A third top-level row makes room for moves that pass over a sibling.
    f.model->appendRow(item("K"));
    f.view->expandAll();
    f.view->setCanReorderItems(true);
    // The source's parent and row are read before the drag, because the move changes them while
    // the signal reports the old ones.
    const QPersistentModelIndex src = f.at(source);
    const QModelIndex srcParent = src.parent();
    const int srcRow = src.row();
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    // The ten rows take 240 px of the 400 px high view, so 5 px above the lower edge is empty
    // space.
    const QPoint to = over.isEmpty() ? QPoint(40, f.view->viewport()->height() - 5)
                                     : QPoint(40, f.rect(over).top() + dy);
    dragTo(f.view.get(), f.rect(source).center(), to);
    release(f.view.get(), to);
    QCOMPARE(spy.count(), 1);
    const QModelIndex parent = dstParent.isEmpty() ? QModelIndex() : f.at(dstParent);
    QCOMPARE(spy.at(0).at(0).value<QModelIndex>(), srcParent);
    QCOMPARE(spy.at(0).at(1).toInt(), srcRow);
    QCOMPARE(spy.at(0).at(2).value<QModelIndex>(), parent);
    QCOMPARE(spy.at(0).at(3).toInt(), dstRow);
    QStringList actual;
    for (int row = 0; row < f.model->rowCount(parent); ++row)
        actual << f.model->index(row, 0, parent).data().toString();
    QCOMPARE(actual, children);
    // The current row is compared by text, since the moved row has a new index.
    QCOMPARE(f.view->currentIndex().data().toString(), source);
}

void TreeViewTest::dragIntoCollapsedRowExpandsIt()
{
    Fixture f;
    f.view->setCanReorderItems(true);
    const QModelIndex h = f.at("H");
    QVERIFY(!f.view->isExpanded(h));
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    // The middle of a row means into it, not before or after it.
    const QPoint into = f.rect("H").center();
    dragTo(f.view.get(), f.rect("G").center(), into);
    release(f.view.get(), into);
    QCOMPARE(spy.count(), 1);
    // H is looked up again because G's departure has moved it to row 0. G becomes its second
    // child, after P3, and H opens to show it.
    QCOMPARE(spy.at(0).at(2).value<QModelIndex>(), f.at("H"));
    QCOMPARE(spy.at(0).at(3).toInt(), 1);
    QVERIFY(f.view->isExpanded(f.at("H")));
    QCOMPARE(f.model->item(0)->child(1)->text(), QStringLiteral("G"));

    // Into its own parent as the last child already: no move, no signal.
    f.view->expandAll();
    // G already is the last child of H, so dropping it there once more changes nothing and the
    // count stays at one.
    const QPoint parent = f.rect("H").center();
    dragTo(f.view.get(), f.rect("G").center(), parent);
    release(f.view.get(), parent);
    QCOMPARE(spy.count(), 1);
}

void TreeViewTest::dragKeepsSubtreeExpansion()
{
    Fixture f;
    f.view->expand(f.at("G"));
    f.view->expand(f.at("P1"));
    f.view->expand(f.at("H"));
    // Rows are drawn shifted while a reveal runs, so the drag positions are taken after it has
    // finished.
    QTRY_VERIFY(f.reveal()->state() != QAbstractAnimation::Running);
    f.view->setCanReorderItems(true);
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    const QPoint to(40, f.rect("P3").top() + 2);
    dragTo(f.view.get(), f.rect("G").center(), to);
    release(f.view.get(), to);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.at("G").parent(), f.at("H"));
    // Moving a row takes it out and puts it back, so the view has to carry over which rows of the
    // subtree were open; P2, closed before, must stay closed.
    QVERIFY(f.view->isExpanded(f.at("G")));
    QVERIFY(f.view->isExpanded(f.at("P1")));
    QVERIFY(!f.view->isExpanded(f.at("P2")));

    // Just after itself (over the next sibling's top) and just before itself (over the previous
    // sibling's bottom) is the row's own slot: no move, no signal.
    const std::pair<const char *, const char *> ownSlots[] = { { "P1", "P2" }, { "P2", "P1" } };
    for (const auto &[source, over] : ownSlots) {
        // Over P2 the drop lies 2 px below its top, just after P1; over P1 it lies 22 px down,
        // just before P2.
        const QPoint drop(40, f.rect(over).top() + (QLatin1String(over) == QLatin1String("P2") ? 2 : kRowHeight - 2));
        dragTo(f.view.get(), f.rect(source).center(), drop);
        release(f.view.get(), drop);
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.at("P1").row(), 0);
    QCOMPARE(f.at("P2").row(), 1);
}

void TreeViewTest::dragShortMoveIsAClick()
{
    Fixture f;
    f.view->setCanReorderItems(true);
    QSignalSpy clicked(f.view.get(), &TreeView::itemClicked);
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    const QPoint at = f.rect("H").center();
    send(f.view.get(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // One pixel is well below the drag threshold, so press and release must still count as a click
    // and select the row.
    send(f.view.get(), QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    release(f.view.get(), at + QPoint(1, 0));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(f.view->currentIndex(), f.at("H"));
}

void TreeViewTest::dragOntoOwnSubtreeOffersNothing()
{
    Fixture f;
    f.view->expandAll();
    f.view->setCanReorderItems(true);
    // The selection pill is off by default, so accent pixels in these images can come from the
    // drop mark alone.
    const QColor accent = f.view->themeColors().accentDefault;
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    // The row itself, its child and its grandchild: dropping G on any of them would put it inside
    // itself.
    for (const char *over : { "G", "P1", "c2" }) {
        const QPoint to = f.rect(over).center();
        dragTo(f.view.get(), f.rect("G").center(), to);
        QCOMPARE(countPixels(grabViewport(f.view.get()), accent), 0);
        release(f.view.get(), to);
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.model->item(0)->text(), QStringLiteral("G"));
    // Elsewhere the drop box shows.
    dragTo(f.view.get(), f.rect("G").center(), f.rect("H").center());
    QVERIFY(countPixels(grabViewport(f.view.get()), accent) > 0);
    // This one is a valid drop; it ends the drag after the counts have been checked.
    release(f.view.get(), f.rect("H").center());
}

void TreeViewTest::dragOtherModelChangesNothing()
{
    Fixture f;
    // A sorting proxy is not the QStandardItemModel that the view reorders, though it shows the
    // same rows.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(f.model.get());
    f.view->setModel(&proxy);
    f.view->setCanReorderItems(true);
    const QColor accent = f.view->themeColors().accentDefault;
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    const QPoint to(40, f.view->visualRect(proxy.index(1, 0)).top() + 2);
    dragTo(f.view.get(), f.view->visualRect(proxy.index(0, 0)).center(), to);
    // The drop mark still appears; it is the release that must leave the model untouched.
    QVERIFY(countPixels(grabViewport(f.view.get()), accent) > 0);
    release(f.view.get(), to);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.model->item(0)->text(), QStringLiteral("G"));
    // The proxy is declared after the fixture and so is destroyed before it; the view is detached
    // while the proxy still exists.
    f.view->setModel(nullptr);
}

void TreeViewTest::dragCancelledByModelChanges_data()
{
    QTest::addColumn<std::function<void(Fixture &)>>("change");
    QTest::newRow("rows inserted") << std::function<void(Fixture &)>([](Fixture &f) { f.model->insertRow(0, item("new")); });
    // Removes P3, the row the pointer is over while c1 is being dragged.
    QTest::newRow("rows removed")
        << std::function<void(Fixture &)>([](Fixture &f) { f.model->item(1)->removeRow(0); });
    // Nothing in the model really changes here: the signal alone must cancel the drag.
    QTest::newRow("layout changed")
        << std::function<void(Fixture &)>([](Fixture &f) { Q_EMIT f.model->layoutChanged(); });
    QTest::newRow("reset") << std::function<void(Fixture &)>([](Fixture &f) {
        f.model->setRowCount(0);
        f.model->appendRow(item("only"));
    });
    // Sets the model that is already set, and even that has to cancel the drag.
    QTest::newRow("new model") << std::function<void(Fixture &)>([](Fixture &f) { f.view->setModel(f.model.get()); });
}

void TreeViewTest::dragCancelledByModelChanges()
{
    QFETCH(std::function<void(Fixture &)>, change);
    Fixture f;
    f.view->expandAll();
    f.view->setCanReorderItems(true);
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    const QPoint to(40, f.rect("P3").top() + 2);
    dragTo(f.view.get(), f.rect("c1").center(), to);
    // Happens while the button is still down, after the drop place has been chosen.
    change(f);
    // Taken after the change, so what is compared is the effect of the release alone.
    const QStringList after = allTexts(f.model.get());
    release(f.view.get(), to);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(allTexts(f.model.get()), after);
}

void TreeViewTest::dragRefusedDestinationRestoresRow()
{
    // The destination shrinks behind the view's back (no signal reaches it): the drop row no longer
    // fits, so the commit refuses before taking the row.
    Fixture f;
    f.view->expandAll();
    f.view->setCanReorderItems(true);
    QSignalSpy spy(f.view.get(), &TreeView::itemReordered);
    // Empty space below the rows means the end of the top level, row 2 behind G and H.
    const QPoint to(40, f.view->viewport()->height() - 5);
    dragTo(f.view.get(), f.rect("c1").center(), to);
    {
        const QSignalBlocker blocker(f.model.get());
        // Removes H, so that one top-level row is left and a drop at row 2 lies past the end.
        f.model->invisibleRootItem()->removeRow(1);
    }
    // With the model's signals blocked the view still holds layout for rows that are gone; this
    // makes it start over before the release arrives.
    f.view->reset();
    release(f.view.get(), to);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.model->item(0)->child(0)->child(0)->text(), QStringLiteral("c1"));
    QCOMPARE(f.model->rowCount(), 1);
}

void TreeViewTest::dragSlotDeletingView()
{
    auto f = std::make_unique<Fixture>();
    f->view->setCanReorderItems(true);
    QPointer<TreeView> guard(f->view.get());
    // The slot destroys the view inside its own signal, while the release is still being handled,
    // so the view may not touch its members after emitting.
    connect(f->view.get(), &TreeView::itemReordered, f->view.get(), [&] { f->view.reset(); });
    // The lower quarter of H puts G after it, at row 1.
    const QPoint to(40, f->rect("H").top() + kRowHeight - 2);
    QWidget *viewport = f->view->viewport();
    const QPoint from = f->rect("G").center();
    send(f->view.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A single move does here: from G's centre to this point is 34 px, which both starts the drag
    // and sets the drop place.
    send(f->view.get(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &up);
    QVERIFY(!guard);
    // The view is gone but the move was finished before the signal, and the model, owned by the
    // fixture, is still there to show it.
    QCOMPARE(f->model->item(1)->text(), QStringLiteral("G"));
}

// TreeViewTest is declared in this source file with Q_OBJECT, so moc's output has to be included
// below for its slots to be found.
ZUZEZUZA_TEST(TreeViewTest);
#include "tst_treeview.moc"

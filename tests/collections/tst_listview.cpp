/*
 * Exercises a list view widget end to end: its defaults, painting, selection rules, section bands,
 * moving selection pill, row measuring and drag reordering. Most tests build a fixture that shows
 * a view over a string model, then send mouse events straight to the viewport and compare
 * selection, signals, geometry or rendered pixels. Small subclasses of models, delegates, styles
 * and the view record or refuse what a test has to observe. Motion is switched off around each
 * test through a shared policy object, and tests about animation turn it on themselves. Models and
 * delegates on the stack are taken out of a fixture's view before they go out of scope.
 */
#include "ContrastRatio.h"
#include "ImageComparison.h"
#include "PixelTestSupport.h"
#include "PointerTestSupport.h"
#include "ScreenComparison.h"
#include "TestRunner.h"

#include "collections/ListView.h"
#include "collections/ListViewDelegates.h"
#include "collections/ListView_p.h"
#include "core/MotionPolicy.h"
#include "scrolling/ScrollBar.h"
#include "windowing/BackdropState.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringListModel>
#include <QtCore/QVariantAnimation>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <memory>

using velora::collections::ListView;
using velora::collections::SelectionMode;
using MotionDirection = velora::collections::ListView::IndicatorMotionDirection;

namespace {

// Labels count from zero, so "Row 3" starts out at index 3. The drag tests rely on this to tell by
// its label which row landed where.
QStringList rows(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("Row %1").arg(i);
    return result;
}

// Owns a shown view and its string model. Members are destroyed in reverse order of declaration,
// which would take the model away first, so the destructor drops the view explicitly while the
// model still exists.
struct ListFixture
{
    std::unique_ptr<ListView> view = std::make_unique<ListView>();
    std::unique_ptr<QStringListModel> model;

    // Returns once the window is exposed, so that tests can read row rectangles and paint straight
    // away. The default size of 600 px leaves room for the short lists of most tests without
    // scrolling.
    explicit ListFixture(int count = 10, QSize size = QSize(240, 600))
        : model(std::make_unique<QStringListModel>(rows(count)))
    {
        view->setModel(model.get());
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    ~ListFixture()
    {
        // A test may have released the view beforehand to let a slot delete it; resetting an empty
        // pointer does nothing.
        view.reset();
    }

    // The point is in viewport coordinates, which is what the mouse helpers below expect. It is
    // worked out anew at each call, so it follows a changed layout.
    QPoint centre(int row) const { return view->visualRect(model->index(row, 0)).center(); }
};

// Delivers one mouse event synchronously: when it returns, the view's handlers and the slots they
// triggered have run. The argument buttons is the state after the event, so a press includes its
// own button and a release does not.
void sendToList(ListView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A scroll area gets its mouse input through the viewport, so both the event's position and
    // its receiver have to be the viewport's.
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(vp, &event);
}

// Sends a press and a release at the same point. The view must survive the press, as the release
// uses the same pointer; a test whose slot deletes the view on press sends that press alone.
void clickList(ListView *view, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendToList(view, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendToList(view, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Presses, then moves twice, and leaves the button down: the caller sends the release, and can
// look at the view or change the model before it.
void drag(ListView *view, QPoint from, QPoint to)
{
    sendToList(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The first move goes just past the platform's drag distance, so that the gesture counts as a
    // drag before it reaches its goal. With a distance of 10 it ends 11 px below the press. Moves
    // carry NoButton as the cause and the left button as held.
    sendToList(view, QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 1), Qt::NoButton,
        Qt::LeftButton);
    sendToList(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}

// A model whose moveRows refuses, to reach the fallbacks.
class RefusingModel : public QStringListModel
{
public:
    using QStringListModel::QStringListModel;
    // Reports failure without touching the strings, so a view that relies on the result must leave
    // the order and its own signals alone.
    bool moveRows(const QModelIndex &, int, int, const QModelIndex &, int) override { return false; }
};

// Remembers the state each row was last painted with.
class RecordingDelegate : public QStyledItemDelegate
{
public:
    // Filled from the const paint(), hence mutable. Tests clear it before a repaint, so a row
    // missing from it was not painted in that pass and reads as no state at all.
    mutable QHash<int, QStyle::State> states;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        states.insert(index.row(), option.state);
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Measures a row as the view does, with the style option the view fills in for its rows.
class ListRowOptionView : public ListView
{
public:
    // Being a subclass gives access to the protected initViewItemOption(), so font, palette and
    // features come from the view itself. The height of 36 is the same in each call; the width is
    // what tests vary, because wrapped text depends on it.
    QStyleOptionViewItem listRowOption(int width) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, width, 36);
        return option;
    }
    // Goes through the delegate the view has at the moment, with a fresh option each time, so two
    // calls with the same width ask exactly the same question.
    QSize measureListRow(const QModelIndex &index, int width) const
    {
        return itemDelegate()->sizeHint(listRowOption(width), index);
    }
};

// Counts the rows the style measures.
class RowMeasureCountingStyle : public QProxyStyle
{
public:
    // Passes each request on to the base style, so sizes stay what they would be without the
    // counter.
    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override
    {
        // Other contents types, such as those of scroll bars or labels, would blur the count of
        // row measurements.
        if (type == CT_ItemViewItem)
            ++measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    mutable int measured = 0;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test
// with the same stem, and init() and cleanup() run around each row of such a table.
class ListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without motion a selection change reaches its final state at once, so a test can check or
    // render right after it without waiting.
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }
    // The policy is one shared instance: a mode set inside a test would otherwise carry over. Qt
    // Test calls cleanup() after a failed test as well.
    void cleanup() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    void defaultsAndEqualValues();
    void painting();
    void disabledListDimsItsPill_data();
    void disabledListDimsItsPill();
    void rowStatesStandOutInHighContrast_data();
    void rowStatesStandOutInHighContrast();
    void transparentClear_data();
    void transparentClear();
    void headerTextAndFooter();
    void headerWidgetGuards();
    void edgeWidgetIsInOneSlot_data();
    void edgeWidgetIsInOneSlot();
    void overlayBars();
    void clickSelection_data();
    void clickSelection();
    void releaseElsewhereSelectsNothing();
    void pressFeedbackFollowsPointer();
    void pressFeedbackGoesWithThePressedItem();
    void signalOrderAndDeletingSlot();
    void selectionQueries();
    void sections();
    void sectionProxyGuardsWrappedDelegate();
    void movingIndicator();
    void indicatorUnderMotionPolicy();
    void selectionRepaintsOnlyTheRowsItMoves_data();
    void selectionRepaintsOnlyTheRowsItMoves();
    void selectedRowFitsItsOwnWidth();
    void rowBaselinesIgnoreDescenders_data();
    void rowBaselinesIgnoreDescenders();
    void rowSizeSeesEveryChangeOfLook_data();
    void rowSizeSeesEveryChangeOfLook();
    void rowSizeFollowsStyleSheetChange();
    void rowSizeMeasuredAgainOnlyAfterFontsChange();
    void revealIndicatorsOnlyOnScreen();
    void dragReorder_data();
    void dragReorder();
    void dragFallbacks();
    void dragCancelledByModelChanges_data();
    void dragCancelledByModelChanges();
    void rowsMadeToRoomStayPutOnTheDrop_data();
    void rowsMadeToRoomStayPutOnTheDrop();
    void dropRowMatchesFullWalk_data();
    void dropRowMatchesFullWalk();
};

// Checks the initial values, then that writing a property's current value back stays silent, and
// last how the view's own selection mode and flow map onto the base classes.
void ListViewTest::defaultsAndEqualValues()
{
    ListView view;
    QCOMPARE(view.selectionMode(), SelectionMode::Single);
    // The view's selectionMode() hides the base class's one of the same name, so the qualified
    // call is needed to see what the base was told.
    QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.spacing(), 2);
    QVERIFY(view.borderVisible() && view.backgroundVisible() && view.selectionIndicatorVisible());
    QVERIFY(!view.isScrollChainingEnabled());
    QCOMPARE(view.selectedIndex(), -1);
    QVERIFY(dynamic_cast<velora::collections::DefaultListItemDelegate *>(view.itemDelegate()));

    const QMetaObject *meta = view.metaObject();
    int emitted = 0;
    // Starting at propertyOffset() leaves out inherited properties, so just those the view
    // declares itself are tried, including ones added later.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // A property that can't be written or has no notify signal has nothing to check here.
        if (!property.isWritable() || !property.hasNotifySignal())
            continue;
        const QVariant value = property.read(&view);
        QSignalSpy spy(&view, property.notifySignal());
        // Writes the value just read. A setter that emits without comparing first raises the
        // total, and a type the property system can't convert makes write() itself fail.
        QVERIFY(property.write(&view, value));
        emitted += spy.count();
    }
    QCOMPARE(emitted, 0);

    QSignalSpy mode(&view, &ListView::selectionModeChanged);
    view.setSelectionMode(SelectionMode::Extended);
    QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(mode.count(), 1);
    // Pins both the number behind the enumerator and its registration with the meta-object system,
    // which saved values or bindings by name depend on.
    QCOMPARE(QMetaEnum::fromType<SelectionMode>().valueToKey(3), "Extended");

    view.setFlow(QListView::LeftToRight);
    // Changing the flow has to bring per-pixel scrolling to the horizontal axis too, as that is
    // now the axis the rows run along.
    QCOMPARE(view.horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
}

// The view sits inside a parent so that its clipped corners have something to show behind them.
// Pixels of a grab are compared with one sample of the plain surface.
void ListViewTest::painting()
{
    QWidget parent;
    auto *view = new ListView(&parent);
    view->resize(200, 120);
    view->setPlaceholderText(QStringLiteral("Nothing here"));
    parent.resize(200, 120);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QImage image = view->grab().toImage();
    // The sample at (100, 20) lies inside the border and above the band where the placeholder is
    // expected, so it gives the bare surface colour.
    const QColor surface = image.pixelColor(100, 20);
    QVERIFY(image.pixelColor(0, 0) != surface); // corner mask
    QVERIFY(image.pixelColor(100, 0) != surface); // border
    // Stops at the first pixel that isn't the given colour, so it answers whether anything at all
    // is drawn in the area.
    const auto differsIn = [](const QImage &picture, QRect area, const QColor &colour) {
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                if (picture.pixelColor(x, y) != colour)
                    return true;
            }
        }
        return false;
    };
    // Covers x 40 to 159 and y 50 to 69, around the centre of the 200 by 120 view at (100, 60),
    // where the placeholder is drawn. A single row at the top ends above it.
    const QRect middle(40, 50, 120, 20);
    QVERIFY(differsIn(image, middle, surface)); // the placeholder
    QStringListModel model(QStringList { QStringLiteral("one") });
    view->setModel(&model);
    image = view->grab().toImage();
    QVERIFY(!differsIn(image, middle, surface)); // one row at the top, no placeholder

    // The model was declared after the parent and so is destroyed before the view; it is detached
    // first.
    view->setModel(nullptr);
}

// The test fetches state, scale and textScale, so the helper has to supply all three columns. The
// state names must match the strings compared in the test, where anything that is neither hovered
// nor pressed is treated as selected.
void ListViewTest::rowStatesStandOutInHighContrast_data()
{
    zuzezuza::test::addScaleAndTextRows(
        { QStringLiteral("hovered"), QStringLiteral("pressed"), QStringLiteral("selected") });
}

// The high-contrast theme's hover and selection fills are greys barely off its black (1.3:1, pressed
// 2:1): a row in each state must still show a line across it at 3:1 against the row at rest.
void ListViewTest::rowStatesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Theme and text scale are set before the fixture is built and outlive it, so the view is
    // created, laid out and destroyed under them.
    const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    ListFixture f(4, QSize(240, 240));
    f.view->setSelectedIndicatorAnimationEnabled(false);
    const QColor page = f.view->themeColorsRef().bgLayer;
    // visualRect() is relative to the viewport while the picture shows the whole view, so the row
    // is moved by the viewport's position.
    const QRect row = f.view->visualRect(f.model->index(1, 0)).translated(f.view->viewport()->pos());
    // The row at rest has to be rendered before any state is applied: it is the baseline that the
    // marked picture is compared with.
    const QImage rest = zuzezuza::test::renderOnPage(*f.view, page, scale);
    QWidget *viewport = f.view->viewport();
    const QPointF at(f.centre(1));
    if (state == QLatin1String("hovered")) {
        zuzezuza::test::hoverAt(viewport, at);
    } else if (state == QLatin1String("pressed")) {
        sendToList(f.view.get(), QEvent::MouseButtonPress, f.centre(1), Qt::LeftButton, Qt::LeftButton);
    } else {
        f.view->setSelectedIndex(1);
    }
    const QImage marked = zuzezuza::test::renderOnPage(*f.view, page, scale);
    const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(row));
    // Looks for the longest unbroken run of changed pixels, not their number, so scattered changes
    // don't pass for a visible line.
    const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
    // Half the row's width is enough, which leaves room for rounded ends and insets. A row 200
    // device pixels wide needs a run of at least 100.
    QVERIFY2(run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
    // Ends the press begun above, so the fixture isn't torn down in the middle of a gesture.
    if (state == QLatin1String("pressed"))
        sendToList(f.view.get(), QEvent::MouseButtonRelease, f.centre(1), Qt::LeftButton, Qt::NoButton);
}

// The viewport is cleared when the window is translucent and composited and the parent surface is
// not to be preserved. The first row meets all three conditions; each of the others breaks exactly
// one of them.
void ListViewTest::transparentClear_data()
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

void ListViewTest::transparentClear()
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
    // The state is published on the window before the view paints, since the view has to find it
    // there when it decides whether to clear.
    velora::windowing::publishWindowBackdropState(&window, state);
    auto *view = new ListView(&window);
    view->resize(120, 80);
    // With background and border off and no model set, clearing is the one thing left that could
    // change the middle pixel.
    view->setBackgroundVisible(false);
    view->setBorderVisible(false);
    if (preserve)
        view->viewport()->setProperty("veloraPreserveParentSurface", true);
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    // Red stands for what the parent has painted already: a cleared pixel ends with alpha 0, an
    // untouched one stays opaque red.
    image.fill(Qt::red);
    // DrawChildren without DrawWindowBackground keeps render() from filling the background itself,
    // which would hide the difference.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor middle = image.pixelColor(60, 40);
    QCOMPARE(middle.alpha() == 0, cleared);
    if (!cleared)
        QCOMPARE(middle, QColor(Qt::red));
}

// A text set on the view makes it create a label of its own. The test follows that label from
// creation through reuse to removal, and then checks that a footer takes its room at the bottom.
void ListViewTest::headerTextAndFooter()
{
    ListFixture f(3);
    QSignalSpy header(f.view.get(), &ListView::headerChanged);
    QSignalSpy text(f.view.get(), &ListView::headerTextChanged);
    f.view->setHeaderText(QStringLiteral("A"));
    auto *label = qobject_cast<QLabel *>(f.view->header());
    QVERIFY(label);
    QCOMPARE(label->objectName(), QStringLiteral("veloraListViewHeader"));
    // The viewport starts below the label's hinted height plus a gap of 8 px: a 20 px label puts
    // it at 28.
    QCOMPARE(f.view->viewport()->geometry().top(), label->sizeHint().height() + 8);
    f.view->setHeaderText(QStringLiteral("B"));
    // A second text goes into the existing label; replacing the label would announce a header
    // change that didn't happen.
    QCOMPARE(f.view->header(), label);
    QCOMPARE(label->text(), QStringLiteral("B"));
    QPointer<QLabel> guard(label);
    f.view->setHeaderText(QString());
    QVERIFY(!f.view->header());
    // The header changed twice, when the label appeared and when it went. The text changed three
    // times: to "A", to "B" and to empty.
    QCOMPARE(header.count(), 2);
    QCOMPARE(text.count(), 3);
    QCOMPARE(f.view->viewport()->geometry().top(), 0);
    // The label may be deleted later from the event loop, so the check waits; it mustn't linger
    // once it is no longer the header.
    QTRY_VERIFY(!guard);

    f.view->setFooterText(QStringLiteral("Footer"));
    QCOMPARE(f.view->footer()->objectName(), QStringLiteral("veloraListViewFooter"));
    // bottom() is the last row inside the viewport, hence the extra 1. With a height of 600 and a
    // bottom of 569, 30 px are left for the footer, which must exceed the 8 px gap alone.
    QVERIFY(f.view->height() - f.view->viewport()->geometry().bottom() - 1 > 8);
}

// Covers header and footer widgets handed in by the caller: impossible parents are refused, a
// widget deleted from outside empties its slot, and a replaced one is kept.
void ListViewTest::headerWidgetGuards()
{
    QWidget root;
    auto *view = new ListView(&root);
    QSignalSpy changed(view, &ListView::headerChanged);
    // The view itself or an ancestor would end up inside its own descendant.
    view->setHeader(view);
    // The root is the view's parent, so taking it as a header would close a loop in the widget
    // tree. Refusing must also be silent, as the signal count below shows.
    view->setHeader(&root);
    QVERIFY(!view->header());
    QCOMPARE(changed.count(), 0);

    auto *widget = new QLabel(QStringLiteral("Caller"));
    view->setHeader(widget);
    QCOMPARE(widget->parentWidget(), view);
    QVERIFY(view->viewport()->geometry().top() > 0);
    // The caller may delete the widget at any time. The view has to notice, drop its pointer and
    // give the header's room back to the viewport.
    delete widget;
    QVERIFY(!view->header());
    QCOMPARE(view->viewport()->geometry().top(), 0);
    // One signal for setting the widget and one for its deletion.
    QCOMPARE(changed.count(), 2);
    // A header text after the deletion must build a new label and not reach for the dead widget.
    view->setHeaderText(QStringLiteral("Still works"));
    QVERIFY(qobject_cast<QLabel *>(view->header()));

    // A replaced caller widget is only hidden.
    auto *footer = new QLabel(QStringLiteral("F"));
    view->setFooter(footer);
    view->setFooter(nullptr);
    // The widget still belongs to the view as a child, so its owner can fetch it and show it
    // again; hiding keeps it from covering the rows.
    QVERIFY(footer->isHidden());
    QCOMPARE(footer->parentWidget(), view);
}

// Both orders are tried, because moving a widget from header to footer and from footer to header
// empty different slots.
void ListViewTest::edgeWidgetIsInOneSlot_data()
{
    QTest::addColumn<bool>("headerFirst");
    QTest::newRow("header, then footer") << true;
    QTest::newRow("footer, then header") << false;
}

// Handing the same widget to the second slot must take it out of the first, since one widget can't
// stand at both edges.
void ListViewTest::edgeWidgetIsInOneSlot()
{
    QFETCH(bool, headerFirst);
    ListFixture f(3);
    auto *widget = new QLabel(QStringLiteral("Totals"));
    QSignalSpy header(f.view.get(), &ListView::headerChanged);
    QSignalSpy footer(f.view.get(), &ListView::footerChanged);
    // True puts the widget at the top, false at the bottom, so calling it with headerFirst and
    // then its opposite moves the widget across.
    const auto put = [&](bool top) { top ? f.view->setHeader(widget) : f.view->setFooter(widget); };
    put(headerFirst);
    put(!headerFirst);

    QCOMPARE(headerFirst ? f.view->footer() : f.view->header(), widget);
    QVERIFY(!(headerFirst ? f.view->header() : f.view->footer()));
    // Each slot announces each change: the first both times, the second once.
    QCOMPARE(header.count(), headerFirst ? 2 : 1);
    QCOMPARE(footer.count(), headerFirst ? 1 : 2);
    const QRect viewport = f.view->viewport()->geometry();
    // No empty band is left where the widget was.
    QCOMPARE(headerFirst ? viewport.top() : f.view->height() - 1 - viewport.bottom(), 0);
    QVERIFY(widget->isVisibleTo(f.view.get()));
    // The widget must also have moved: as a footer it starts on the row right after the viewport's
    // last one, as a header at the top edge.
    QCOMPARE(widget->geometry().top(), headerFirst ? viewport.bottom() + 1 : 0);
}

// The view shows its own scroll bar and keeps the native one hidden but working. Range and value
// have to agree in both directions.
void ListViewTest::overlayBars()
{
    ListFixture f(50, QSize(200, 200));
    auto *bar = f.view->verticalVeloraScrollBar();
    // The qualified call gets the base class's bar, whose range is set by the item layout.
    QScrollBar *native = f.view->QAbstractScrollArea::verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(!native->isVisible());
    QCOMPARE(bar->maximum(), native->maximum());
    QCOMPARE(bar->geometry().top(), 2);
    // right() is the last column inside the bar. In a view 200 px wide it is 197, which leaves
    // columns 198 and 199 free, the same 2 px inset as at the top.
    QCOMPARE(bar->geometry().right(), f.view->width() - 3);

    // Range before value: scrolled to the end, a longer model keeps the value.
    native->setValue(native->maximum());
    const int end = native->value();
    QCOMPARE(bar->value(), end);
    f.model->setStringList(rows(100));
    // The layout after a model change is normally put off to the event loop; doing it now brings
    // the native range up to date before it is compared.
    f.view->doItemsLayout();
    native->setValue(native->maximum());
    QCOMPARE(bar->maximum(), native->maximum());
    QCOMPARE(bar->value(), native->value());
    // The other direction: a value set on the shown bar scrolls the native one, and with it the
    // rows.
    bar->setValue(10);
    QCOMPARE(native->value(), 10);

    f.view->setHeaderText(QStringLiteral("Header"));
    // The header takes the top edge, so the bar has to start below it. bottom() is the header's
    // last pixel row, which leaves one clear row between them.
    QCOMPARE(bar->geometry().top(), f.view->header()->geometry().bottom() + 2);

    f.model->setStringList(rows(2));
    f.view->doItemsLayout();
    // Two rows fit into 200 px, so there is nothing left to scroll. The wait allows the bar to go
    // a little later than the layout.
    QTRY_VERIFY(!bar->isVisible());
}

// Each row gives a mode, the selection and current row beforehand, one click with its modifiers,
// and what must be selected and current afterwards.
void ListViewTest::clickSelection_data()
{
    QTest::addColumn<SelectionMode>("mode");
    QTest::addColumn<QList<int>>("preselected");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("currentAfter");

    // Columns are matched by exact type, so plain enumerators are wrapped in Qt::KeyboardModifiers
    // before they go into the table.
    const auto none = Qt::KeyboardModifiers();
    // With selection off the click still moves the current row, so keyboard navigation goes on
    // from there.
    QTest::newRow("none") << SelectionMode::None << QList<int>() << -1 << 2 << none << QList<int>() << 2;
    QTest::newRow("single") << SelectionMode::Single << QList<int> { 1 } << 1 << 2 << none << QList<int> { 2 } << 2;
    // Ctrl doesn't deselect or add in single mode; it acts like a plain click.
    QTest::newRow("single ctrl") << SelectionMode::Single << QList<int> { 1 } << 1 << 2
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << QList<int> { 2 } << 2;
    // In multiple mode a plain click toggles its row: row 3 joins row 1 here and leaves it in the
    // next case.
    QTest::newRow("multiple adds") << SelectionMode::Multiple << QList<int> { 1 } << 1 << 3 << none
                                   << QList<int> { 1, 3 } << 3;
    QTest::newRow("multiple deselects") << SelectionMode::Multiple << QList<int> { 1, 3 } << 1 << 3 << none
                                        << QList<int> { 1 } << 3;
    QTest::newRow("extended plain") << SelectionMode::Extended << QList<int> { 1, 2 } << 1 << 4 << none
                                    << QList<int> { 4 } << 4;
    // Shift selects from the current row 1 to the clicked row 4 and replaces the earlier selection
    // of row 6.
    QTest::newRow("extended shift") << SelectionMode::Extended << QList<int> { 6 } << 1 << 4
                                    << Qt::KeyboardModifiers(Qt::ShiftModifier) << QList<int> { 1, 2, 3, 4 } << 4;
    // Ctrl added to Shift keeps what was selected before, so row 6 stays beside the range 1 to 4.
    QTest::newRow("extended ctrl+shift") << SelectionMode::Extended << QList<int> { 6 } << 1 << 4
                                         << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                         << QList<int> { 1, 2, 3, 4, 6 } << 4;
    QTest::newRow("extended ctrl toggles") << SelectionMode::Extended << QList<int> { 1, 4 } << 1 << 4
                                           << Qt::KeyboardModifiers(Qt::ControlModifier) << QList<int> { 1 } << 4;
    // Meta toggles like Ctrl, here adding row 4 to row 1.
    QTest::newRow("extended meta toggles") << SelectionMode::Extended << QList<int> { 1 } << 1 << 4
                                           << Qt::KeyboardModifiers(Qt::MetaModifier) << QList<int> { 1, 4 } << 4;
}

void ListViewTest::clickSelection()
{
    QFETCH(SelectionMode, mode);
    QFETCH(QList<int>, preselected);
    QFETCH(int, current);
    QFETCH(int, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, selected);
    QFETCH(int, currentAfter);

    ListFixture f(8);
    // The mode comes before the preselection, so that the rows are selected under the mode being
    // tested.
    f.view->setSelectionMode(mode);
    auto *selection = f.view->selectionModel();
    for (int row : preselected)
        selection->select(f.model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate sets the current row without touching the selection just made. The current row is
    // where a Shift range starts, so the two have to be set apart; -1 leaves no current row.
    if (current >= 0)
        selection->setCurrentIndex(f.model->index(current, 0), QItemSelectionModel::NoUpdate);
    QSignalSpy clickedSpy(f.view.get(), &ListView::itemClicked);
    clickList(f.view.get(), f.centre(clicked), modifiers);
    QCOMPARE(f.view->selectedRows(), selected);
    QCOMPARE(f.view->currentIndex().row(), currentAfter);
    // Every click is reported exactly once, also when it selects nothing or deselects.
    QCOMPARE(clickedSpy.count(), 1);
    QCOMPARE(clickedSpy.at(0).at(0).toInt(), clicked);
}

// Selection happens on release and needs press and release on the same row. Pressing row 2 and
// letting go over row 4 selects neither and reports no click.
void ListViewTest::releaseElsewhereSelectsNothing()
{
    ListFixture f(8);
    QSignalSpy clicked(f.view.get(), &ListView::itemClicked);
    QSignalSpy pressed(f.view.get(), &QAbstractItemView::pressed);
    sendToList(f.view.get(), QEvent::MouseButtonPress, f.centre(2), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(!f.view->selectionModel()->hasSelection()); // nothing on press
    sendToList(f.view.get(), QEvent::MouseMove, f.centre(4), Qt::NoButton, Qt::LeftButton);
    sendToList(f.view.get(), QEvent::MouseButtonRelease, f.centre(4), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!f.view->selectionModel()->hasSelection());

    // Disabled rows still report the click but are not selected.
    QStandardItemModel model;
    // A standard model is used because its items can be disabled one by one.
    for (int i = 0; i < 4; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Item %1").arg(i)));
    model.item(1)->setEnabled(false);
    f.view->setModel(&model);
    clickList(f.view.get(), f.view->visualRect(model.index(1, 0)).center());
    // The abandoned press above added nothing, so this is the first click counted.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(f.view->selectedIndex(), -1);
    // The local model is destroyed before the fixture, so the view goes back to the fixture's own
    // model.
    f.view->setModel(f.model.get());
}

// A pressed row looks sunken while the pointer is on it, loses that look when the pointer leaves
// with the button held, and regains it when the pointer returns.
void ListViewTest::pressFeedbackFollowsPointer()
{
    ListFixture f(8);
    RecordingDelegate delegate;
    // The view doesn't own a delegate it is given, and this one is destroyed before the fixture;
    // it is taken out again at the end.
    f.view->setItemDelegate(&delegate);
    // repaint() paints before it returns. The record is cleared first, so what it holds afterwards
    // comes from this pass alone.
    const auto paintedState = [&](int row) {
        delegate.states.clear();
        f.view->viewport()->repaint();
        return delegate.states.value(row);
    };
    sendToList(f.view.get(), QEvent::MouseButtonPress, f.centre(2), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(paintedState(2) & QStyle::State_Sunken);
    sendToList(f.view.get(), QEvent::MouseMove, f.centre(4), Qt::NoButton, Qt::LeftButton);
    const QStyle::State over4 = paintedState(4);
    QVERIFY(over4 & QStyle::State_MouseOver);
    // Row 4 may look hovered but not pressed, because releasing there wouldn't click it.
    QVERIFY(!(over4 & QStyle::State_Sunken));
    // Reads the same paint pass as row 4, so both rows are judged at one moment.
    QVERIFY(!(delegate.states.value(2) & QStyle::State_Sunken));
    sendToList(f.view.get(), QEvent::MouseMove, f.centre(2), Qt::NoButton, Qt::LeftButton);
    QVERIFY(paintedState(2) & QStyle::State_Sunken);
    sendToList(f.view.get(), QEvent::MouseButtonRelease, f.centre(2), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!(paintedState(2) & QStyle::State_Sunken));
    f.view->setItemDelegate(nullptr);
}

// Rows inserted above the pressed one carry it away from the pointer: the press feedback goes with it,
// not to the row that took its place, and a removed pressed row takes its feedback along.
void ListViewTest::pressFeedbackGoesWithThePressedItem()
{
    ListFixture f(8);
    RecordingDelegate delegate;
    f.view->setItemDelegate(&delegate);
    // Lists the rows painted as pressed or hovered. Order in the hash is unspecified, which
    // doesn't matter as at most one row is expected.
    const auto fedBack = [&] {
        delegate.states.clear();
        f.view->viewport()->repaint();
        QList<int> rows;
        for (auto it = delegate.states.cbegin(); it != delegate.states.cend(); ++it) {
            if (it.value() & (QStyle::State_Sunken | QStyle::State_MouseOver))
                rows << it.key();
        }
        return rows;
    };
    sendToList(f.view.get(), QEvent::MouseButtonPress, f.centre(2), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(fedBack(), QList<int> { 2 });
    // The pressed row 2 becomes row 3 while the pointer stays put. The row now under the pointer
    // must not take over any feedback.
    f.model->insertRows(0, 1);
    QCOMPARE(fedBack(), QList<int> { 3 });
    QVERIFY(delegate.states.value(3) & QStyle::State_Sunken);
    // Removes the pressed item itself. No row may be left marked, although the button is still
    // down.
    f.model->removeRows(3, 1);
    QCOMPARE(fedBack(), QList<int>());
    sendToList(f.view.get(), QEvent::MouseButtonRelease, f.centre(2), Qt::LeftButton, Qt::NoButton);
    f.view->setItemDelegate(nullptr);
}

void ListViewTest::signalOrderAndDeletingSlot()
{
    ListFixture f(8);
    QStringList order;
    // The view is the context object of these connections, so they end with it and their lambdas
    // can't run after the view is gone.
    connect(f.view->selectionModel(), &QItemSelectionModel::selectionChanged, f.view.get(),
        [&] { order << QStringLiteral("selection"); });
    connect(f.view.get(), &QAbstractItemView::clicked, f.view.get(), [&] { order << QStringLiteral("clicked"); });
    connect(f.view.get(), &ListView::itemClicked, f.view.get(), [&] { order << QStringLiteral("itemClicked"); });
    clickList(f.view.get(), f.centre(2));
    // The view re-emits clicked() as itemClicked() from a connection made when it was built, so slots
    // connected later to clicked() run after itemClicked().
    QCOMPARE(order, (QStringList { QStringLiteral("selection"), QStringLiteral("itemClicked"), QStringLiteral("clicked") }));

    // A slot that deletes the view ends the handler; nothing touches the freed view afterwards.
    ListView *raw = f.view.release();
    QPointer<ListView> guard(raw);
    connect(raw, &ListView::itemClicked, raw, [raw] { delete raw; });
    clickList(raw, raw->visualRect(f.model->index(3, 0)).center());
    // The guard shows the deletion took place inside the click, so the release handler had to
    // return without using the view.
    QVERIFY(!guard);

    auto *second = new ListView;
    second->setModel(f.model.get());
    second->resize(200, 300);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QPointer<ListView> secondGuard(second);
    connect(second, &QAbstractItemView::pressed, second, [second] { delete second; });
    // Deleting on press is a separate path through the handlers. No release follows, as there is
    // no view left to receive it.
    sendToList(second, QEvent::MouseButtonPress, second->visualRect(f.model->index(1, 0)).center(),
        Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!secondGuard);
}

void ListViewTest::selectionQueries()
{
    ListFixture f(8);
    f.view->setSelectionMode(SelectionMode::Multiple);
    // Selected out of order on purpose: the query has to return the rows ascending, not in the
    // order they were picked.
    for (int row : { 5, 1, 3 })
        f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
    QCOMPARE(f.view->selectedRows(), (QList<int> { 1, 3, 5 }));
    // An index past the last row acts as no index and clears the selection, here all three rows.
    f.view->setSelectedIndex(99);
    QVERIFY(f.view->selectedRows().isEmpty());
    f.view->setSelectionMode(SelectionMode::Single);
    f.view->setSelectedIndex(4);
    QCOMPARE(f.view->selectedIndex(), 4);
    QVERIFY(!f.view->selectedIndicatorRect().isNull());
    f.view->setSelectedIndex(-1);
    QCOMPARE(f.view->selectedIndex(), -1);
    // Without a selected row there is no pill, and its rectangle is null rather than left at the
    // old place.
    QVERIFY(f.view->selectedIndicatorRect().isNull());
}

// A section band is drawn above each row whose key differs from the row before it. The proxy
// delegate adds the band's height to that row, so the band is inside the row's visual rectangle
// but isn't part of the clickable item.
void ListViewTest::sections()
{
    ListFixture f(5);
    // The keys A, A, B, B, A start a section at rows 0, 2 and 4. The last A gets a band again
    // because keys are compared with the previous row, not gathered across the list.
    const QStringList keys { QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B"),
        QStringLiteral("A") };
    auto *original = f.view->itemDelegate();
    f.view->setSectionEnabled(true);
    QCOMPARE(f.view->itemDelegate(), original); // nothing without a key function
    // The keys are captured by value, so the function doesn't depend on this local list. value()
    // gives an empty string for a row outside it.
    f.view->setSectionKeyFunction([keys](int row) { return keys.value(row); });
    auto *proxy = dynamic_cast<velora::collections::SectionProxyDelegate *>(f.view->itemDelegate());
    QVERIFY(proxy);
    QCOMPARE(proxy->wrappedDelegate(), original);
    // Section heights come from size hints, so the layout is done now, before rectangles are read.
    f.view->doItemsLayout();
    const int band = proxy->bandHeight();
    QVERIFY(band > 4);
    const auto height = [&](int row) { return f.view->visualRect(f.model->index(row, 0)).height(); };
    QCOMPARE(height(0), height(1) + band);
    QCOMPARE(height(2), height(1) + band);
    QCOMPARE(height(3), height(1));
    QCOMPARE(height(4), height(1) + band);

    // A press in the band of row 2 selects nothing; below it, row 2.
    const QRect row2 = f.view->visualRect(f.model->index(2, 0));
    // Half a band below the top of row 2 still lies in the band, though visualRect() counts it as
    // row 2.
    clickList(f.view.get(), QPoint(row2.center().x(), row2.top() + band / 2));
    QCOMPARE(f.view->selectedIndex(), -1);
    clickList(f.view.get(), QPoint(row2.center().x(), row2.top() + band + 5));
    QCOMPARE(f.view->selectedIndex(), 2);

    f.view->setSectionEnabled(false);
    // Switching sections off must hand back the very delegate that was wrapped, not a copy or a
    // new default.
    QCOMPARE(f.view->itemDelegate(), original);
}

// The delegate inside the section proxy belongs to the caller and may be deleted while wrapped.
// The proxy must then see a null pointer and carry on.
void ListViewTest::sectionProxyGuardsWrappedDelegate()
{
    ListFixture f(4);
    auto *custom = new QStyledItemDelegate;
    f.view->setItemDelegate(custom);
    // Dividing by 2 gives the keys 0, 0, 1, 1. Here the key function comes before sections are
    // enabled, the reverse of the order in the test above.
    f.view->setSectionKeyFunction([](int row) { return QString::number(row / 2); });
    f.view->setSectionEnabled(true);
    auto *proxy = dynamic_cast<velora::collections::SectionProxyDelegate *>(f.view->itemDelegate());
    QVERIFY(proxy);
    delete custom;
    QVERIFY(!proxy->wrappedDelegate());
    // Painting and size hints go on without it.
    f.view->doItemsLayout();
    QVERIFY(!f.view->grab().isNull());
    QVERIFY(f.view->visualRect(f.model->index(0, 0)).height() > 0);
    f.view->setSectionEnabled(false);
    // There is no wrapped delegate to restore any more, so the view falls back to one of its
    // default kind.
    QVERIFY(dynamic_cast<velora::collections::DefaultListItemDelegate *>(f.view->itemDelegate()));
}

// Follows the selection pill from one row to another: its two ends move at different rates, so it
// stretches on the way and shrinks again on arrival.
void ListViewTest::movingIndicator()
{
    // Overrides the mode set by init(), as the first half needs the move to run over time.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    ListFixture f(8);
    f.view->setSelectedIndex(1);
    const QRectF from = f.view->selectedIndicatorRect();
    QVERIFY(!from.isNull());
    QCOMPARE(from.width(), 3.0);
    QCOMPARE(from.height(), 16.0);
    f.view->setSelectedIndex(3);
    QCOMPARE(f.view->selectedIndicatorMotionDirection(), MotionDirection::Down);
    const QRectF to = f.view->selectedIndicatorRectForRow(3, 1.0);
    const QRectF half = f.view->selectedIndicatorRect(0.5);
    // Halfway through, the leading edge has covered 0.675 of its way and the trailing one 0.32 /
    // 0.82, about 0.39. Over 80 px that is 54 and about 31 px, so a 16 px pill is nearly 39 px
    // long at that point.
    QCOMPARE(half.bottom(), from.bottom() + (to.bottom() - from.bottom()) * 0.675);
    QVERIFY(qAbs(half.top() - (from.top() + (to.top() - from.top()) * (0.32 / 0.82))) < 1e-9);
    // The leading edge has arrived by three quarters of the time; the rest is left to the trailing
    // edge.
    QCOMPARE(f.view->selectedIndicatorRect(0.75).bottom(), to.bottom());
    QTRY_COMPARE(f.view->selectedIndicatorProgress(), 1.0);

    f.view->setSelectedIndex(1);
    QCOMPARE(f.view->selectedIndicatorMotionDirection(), MotionDirection::Up);

    // Without animation the pill jumps but the direction is still reported.
    f.view->setSelectedIndicatorAnimationEnabled(false);
    f.view->setSelectedIndex(5);
    QCOMPARE(f.view->selectedIndicatorProgress(), 1.0);
    QCOMPARE(f.view->selectedIndicatorMotionDirection(), MotionDirection::Down);
    QCOMPARE(f.view->selectedIndicatorRect(), f.view->selectedIndicatorRectForRow(5, 1.0));

    // Removing a row clears the indicator.
    f.model->removeRows(7, 1);
    // Row 7 lies below the selected row 5, so the pill is cleared even when the removed row isn't
    // the selected one.
    QVERIFY(f.view->selectedIndicatorRect().isNull());

    // Left-to-right lists put the pill under the item, 16 to 24 px long.
    ListView horizontal;
    QStringListModel wide(QStringList { QStringLiteral("a fairly long label"), QStringLiteral("b") });
    horizontal.setModel(&wide);
    horizontal.setFlow(QListView::LeftToRight);
    horizontal.resize(600, 80);
    horizontal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&horizontal));
    horizontal.setSelectedIndex(0);
    const QRectF pill = horizontal.selectedIndicatorRect();
    QCOMPARE(pill.height(), 3.0);
    // The long label would allow a longer pill, so the upper limit of 24 px applies.
    QCOMPARE(pill.width(), 24.0);
    horizontal.setSelectedIndex(1);
    QCOMPARE(horizontal.selectedIndicatorMotionDirection(), MotionDirection::Right);
}

// A row laid out at its own width (in a horizontal flow) keeps its whole text once selected, although the
// selection draws it at a stronger weight.
void ListViewTest::selectedRowFitsItsOwnWidth()
{
    ListView view;
    view.setFlow(QListView::LeftToRight);
    QStringListModel model(QStringList { QStringLiteral("Albums and playlists") });
    view.setModel(&model);
    const QModelIndex index = model.index(0, 0);
    QAbstractItemDelegate *delegate = view.itemDelegate();
    // The option is filled by hand because the row is measured and painted through the delegate
    // directly, without a shown window.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    // The state is set before the hint is asked for, so the same selected row is measured and
    // painted.
    option.state |= QStyle::State_Selected | QStyle::State_Enabled;
    const QSize hint = delegate->sizeHint(option, index);
    // Paints the row at a given width and at the hinted height. It changes the shared option's
    // rectangle and nothing else, so two pictures differ by width alone.
    const auto render = [&](int width) {
        QImage image(width, hint.height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        option.rect = QRect(0, 0, width, hint.height());
        delegate->paint(&painter, option, index);
        return image;
    };
    // Left of the fill's rounded end the row at its hint looks as it does with room to spare.
    const QRect text(0, 0, hint.width() - 10, hint.height());
    // If the hint were too narrow, the text would be elided or cut, and the picture at the hint
    // would differ from the one with 200 px to spare. The 10 px at the right are left out.
    QCOMPARE(render(hint.width()).copy(text), render(hint.width() + 200).copy(text));
}

// Both words of a pair reach equally high, and just the second has letters below the baseline. Any
// difference at the top must then come from where the row puts its text.
void ListViewTest::rowBaselinesIgnoreDescenders_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("descending");
    QTest::newRow("lower case") << "moon"
                                << "moony";
    QTest::newRow("capitalised") << "Music"
                                 << "Musicpy";
    QTest::newRow("ascender") << "Photos"
                              << "Photography";
}

// Rows whose text has a descender were centred on their own ink and sat higher than their neighbours.
void ListViewTest::rowBaselinesIgnoreDescenders()
{
    QFETCH(QString, plain);
    QFETCH(QString, descending);
    ListView view;
    QStringListModel model(QStringList { plain, descending });
    view.setModel(&model);
    QAbstractItemDelegate *delegate = view.itemDelegate();
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.state |= QStyle::State_Enabled;
    // Returns the bounding box of the dark pixels of a painted row. Both rows are painted at the
    // origin, so their boxes can be compared directly.
    const auto ink = [&](int row) {
        const QModelIndex index = model.index(row, 0);
        option.rect = QRect(QPoint(0, 0), QSize(300, delegate->sizeHint(option, index).height()));
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate->paint(&painter, option, index);
        painter.end();
        QRect inked;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The threshold takes in the strokes of the text and skips the white ground and
                // the faintest antialiased edges.
                if (qGray(image.pixel(x, y)) < 160)
                    inked |= QRect(x, y, 1, 1);
            }
        }
        return inked;
    };
    const QRect plainInk = ink(0);
    const QRect descendingInk = ink(1);
    // Proves that the second text really reaches lower in the font in use; without that, equal
    // tops would show nothing.
    QVERIFY(descendingInk.bottom() > plainInk.bottom());
    QCOMPARE(descendingInk.top(), plainInk.top());
}

// Each case changes one thing a row's size depends on. A role of -1 stands for no model change, so
// in those cases the width alone differs.
void ListViewTest::rowSizeSeesEveryChangeOfLook_data()
{
    QTest::addColumn<QListView::Flow>("flow");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("changedWidth");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");

    QFont large;
    large.setPixelSize(30);
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::red);
    const auto down = QListView::TopToBottom;
    const auto across = QListView::LeftToRight;
    QTest::newRow("text") << down << false << 600 << 600 << int(Qt::DisplayRole) << QVariant(QStringLiteral("Albums"));
    QTest::newRow("font role") << down << false << 600 << 600 << int(Qt::FontRole) << QVariant(large);
    QTest::newRow("decoration") << down << false << 600 << 600 << int(Qt::DecorationRole) << QVariant(QIcon(pixmap));
    QTest::newRow("check state") << down << false << 600 << 600 << int(Qt::CheckStateRole)
                                 << QVariant(int(Qt::Checked));
    // Wrapping ties the height to the width, so a size kept for 600 px is wrong at 120 px, and the
    // other way round.
    QTest::newRow("wrapped, narrower") << down << true << 600 << 120 << -1 << QVariant();
    QTest::newRow("wrapped, wider") << down << true << 120 << 600 << -1 << QVariant();
    QTest::newRow("size hint role") << down << false << 600 << 600 << int(Qt::SizeHintRole)
                                    << QVariant(QSize(50, 70));
    QTest::newRow("across, text") << across << false << 600 << 600 << int(Qt::DisplayRole)
                                  << QVariant(QStringLiteral("Albums"));
    QTest::newRow("across, font role") << across << false << 600 << 600 << int(Qt::FontRole) << QVariant(large);
}

// A view that measured a row once must not answer with that size after the row's look changed: it
// measures as a view that never saw the row does.
void ListViewTest::rowSizeSeesEveryChangeOfLook()
{
    QFETCH(QListView::Flow, flow);
    QFETCH(bool, wrap);
    QFETCH(int, width);
    QFETCH(int, changedWidth);
    QFETCH(int, role);
    QFETCH(QVariant, value);

    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Albums, artists and playlists in one long row")));
    const QModelIndex index = model.index(0, 0);
    // Builds views of the same setup over the same model, so a second one can serve as a reference
    // that has not measured the row yet.
    const auto makeView = [&] {
        auto view = std::make_unique<ListRowOptionView>();
        view->setFlow(flow);
        view->setWordWrap(wrap);
        view->setModel(&model);
        return view;
    };
    const auto view = makeView();
    const QSize before = view->measureListRow(index, width);
    // Asking twice gives the view the chance to answer from a kept size, which must equal the
    // measured one.
    QCOMPARE(view->measureListRow(index, width), before);
    if (role >= 0)
        QVERIFY(model.setData(index, value, role));

    const QSize after = view->measureListRow(index, changedWidth);
    // Makes sure the change shows in the size at all. If it didn't, an outdated answer would pass
    // the comparison below.
    QVERIFY(after != before);
    QCOMPARE(after, makeView()->measureListRow(index, changedWidth));
    // Without a view the delegate measures every time, as QStyledItemDelegate does; only the
    // selected weight's room in a horizontal flow needs the view.
    if (flow == QListView::TopToBottom) {
        // Built with a null view, the delegate has nothing to keep sizes for, so its answer is a
        // plain measurement to compare with.
        const velora::collections::DefaultListItemDelegate unbound(nullptr);
        QCOMPARE(after, unbound.sizeHint(view->listRowOption(changedWidth), index));
    }
    if (role == Qt::SizeHintRole)
        QCOMPARE(after, QSize(50 + 26, 70));
}

// A new style sheet has to discard sizes measured under the old one, even though neither the model
// nor the style pointer changes.
void ListViewTest::rowSizeFollowsStyleSheetChange()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Albums")));
    const QModelIndex index = model.index(0, 0);
    const auto makeView = [&](const QString &sheet) {
        auto view = std::make_unique<ListRowOptionView>();
        view->setModel(&model);
        // The view is polished first, so that setting the sheet is a change on a finished widget,
        // as it would be in a running application.
        view->ensurePolished();
        view->setStyleSheet(sheet);
        return view;
    };
    const QString thin = QStringLiteral("QListView::item { padding: 2px; }");
    const QString thick = QStringLiteral("QListView::item { padding: 20px; }");
    const auto view = makeView(thin);
    // Kept to show further down that comparing style pointers wouldn't reveal the change.
    const QStyle *style = view->style();
    const QSize before = view->measureListRow(index, 600);
    view->setStyleSheet(thick);
    // The sheet's style object stays: only the style change tells the view its rows measure anew.
    QCOMPARE(view->style(), style);
    const QSize after = view->measureListRow(index, 600);
    QVERIFY(after.height() > before.height());
    // Matches a view that had the thick padding from the start, so nothing of the thin one is left
    // in the size.
    QCOMPARE(after, makeView(thick)->measureListRow(index, 600));
}

// A row asked for again is not laid out again, until the application's fonts change: a font added
// may answer the row's font request with another face.
void ListViewTest::rowSizeMeasuredAgainOnlyAfterFontsChange()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Albums")));
    const QModelIndex index = model.index(0, 0);
    // Declared before the view and therefore destroyed after it; setStyle() doesn't take
    // ownership.
    RowMeasureCountingStyle style;
    ListRowOptionView view;
    view.setModel(&model);
    view.setStyle(&style);
    const QSize first = view.measureListRow(index, 600);
    // Later counts are compared with this one, so the test doesn't depend on how often the first
    // measurement asks the style.
    const int measured = style.measured;
    QCOMPARE(view.measureListRow(index, 600), first);
    QCOMPARE(style.measured, measured);
    // Emitted by hand to stand for an added font. The fonts themselves are the same, so the size
    // must not change; what counts is that the row is measured again.
    Q_EMIT qApp->fontDatabaseChanged();
    QCOMPARE(view.measureListRow(index, 600), first);
    // Exactly one more: the row is measured once after the change, not repeatedly.
    QCOMPARE(style.measured, measured + 1);
}

// The pill goes between rows 2 and 5 in both directions, once in a jump and once in a slide,
// because each way has its own area to repaint.
void ListViewTest::selectionRepaintsOnlyTheRowsItMoves_data()
{
    QTest::addColumn<velora::MotionPolicy::Mode>("motion");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("jump down") << velora::MotionPolicy::Disabled << 2 << 5;
    QTest::newRow("jump up") << velora::MotionPolicy::Disabled << 5 << 2;
    QTest::newRow("slide down") << velora::MotionPolicy::Full << 2 << 5;
    QTest::newRow("slide up") << velora::MotionPolicy::Full << 5 << 2;
}

// The pill runs from one row to the other; rows away from its way keep their pixels, and the screen
// after the move equals a fresh paint (nothing of the pill left behind).
void ListViewTest::selectionRepaintsOnlyTheRowsItMoves()
{
    QFETCH(velora::MotionPolicy::Mode, motion);
    QFETCH(int, from);
    QFETCH(int, to);
    velora::MotionPolicy::instance().setMode(motion);
    ListFixture f(10);
    // Activation repaints the whole view; it has to be over before the step.
    f.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
    f.view->setSelectedIndex(from);
    QTRY_COMPARE(f.view->selectedIndicatorProgress(), 1.0);
    // Lets paint events still pending from the first selection run before recording starts, so
    // they aren't charged to the step.
    QTest::qWait(20);

    zuzezuza::test::PaintRecorder recorder;
    f.view->viewport()->installEventFilter(&recorder);
    f.view->setSelectedIndex(to);
    QTRY_COMPARE(f.view->selectedIndicatorProgress(), 1.0);
    // Progress reaches 1.0 before the last frame is necessarily on screen; the wait lets that
    // paint be recorded too.
    QTest::qWait(50);
    f.view->viewport()->removeEventFilter(&recorder);

    QVERIFY(recorder.painted.intersects(f.view->visualRect(f.model->index(to, 0))));
    // These rows are clear of the way between 2 and 5. The direct neighbours are left out, so a
    // small overlap at the ends is tolerated.
    for (int row : { 0, 8, 9 }) {
        QVERIFY2(!recorder.painted.intersects(f.view->visualRect(f.model->index(row, 0))),
            qPrintable(
                QStringLiteral("row %1 repainted: %2").arg(row).arg(QDebug::toString(recorder.painted))));
    }
    const QImage shown = zuzezuza::test::onScreen(f.view.get());
    // grab() paints the view afresh. Any difference from what is on screen would be an area that
    // needed repainting and didn't get it.
    QCOMPARE(zuzezuza::test::maxChannelDifference(shown, f.view->grab().toImage()), 0);
}

// Compares two motion modes: with motion disabled the pill is at its goal at once, with reduced
// motion it still moves, but briefly.
void ListViewTest::indicatorUnderMotionPolicy()
{
    ListFixture f(8);
    f.view->setSelectedIndex(1);
    // Disabled (set by init): the pill jumps.
    f.view->setSelectedIndex(3);
    QCOMPARE(f.view->selectedIndicatorMotionDirection(), MotionDirection::Down);
    QCOMPARE(f.view->selectedIndicatorProgress(), 1.0);

    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Reduced);
    f.view->setSelectedIndex(5);
    QVERIFY(f.view->selectedIndicatorProgress() < 1.0);
    // The view's animations are its direct children, so they can be found without access to its
    // private parts.
    const auto animations = f.view->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
    const auto running = std::find_if(animations.cbegin(), animations.cend(),
        [](QVariantAnimation *animation) { return animation->state() == QAbstractAnimation::Running; });
    QVERIFY(running != animations.cend());
    // Reduced motion caps the move at 50 ms; checking the running animation's duration avoids
    // timing it.
    QVERIFY((*running)->duration() <= 50);
    QTRY_COMPARE(f.view->selectedIndicatorProgress(), 1.0);
}

// Selecting 100000 rows at once must not start 100000 animations. Reveals are limited to rows on
// screen, and the others have no pill until they are shown.
void ListViewTest::revealIndicatorsOnlyOnScreen()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    ListFixture f(100000, QSize(240, 400));
    f.view->setSelectionMode(SelectionMode::Multiple);
    f.view->selectAll();
    const auto reveals = f.view->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
    // One reveal per row on screen (about 400 / 40), plus the moving pill's animation.
    QVERIFY2(reveals.size() < 30, qPrintable(QString::number(reveals.size())));
    QVERIFY(reveals.size() > 5);
    const QRectF growing = f.view->selectedIndicatorRectForRow(0);
    QVERIFY(!growing.isNull());
    // Right after selecting, the pill is still growing to its full 16 px, which tells a reveal
    // from a pill that was simply drawn.
    QVERIFY(growing.height() < 16.0);
    QVERIFY(f.view->selectedIndicatorRectForRow(5000).isNull()); // off screen
    QTRY_COMPARE(f.view->selectedIndicatorRectForRow(0).height(), 16.0);

    // Deselecting removes the pill at once.
    f.view->selectionModel()->select(f.model->index(1, 0), QItemSelectionModel::Deselect);
    QVERIFY(f.view->selectedIndicatorRectForRow(1).isNull());

    // Switching the mode on an existing selection shows full pills at once.
    f.view->setSelectionMode(SelectionMode::Single);
    f.view->setSelectedIndex(2);
    f.view->setSelectionMode(SelectionMode::Extended);
    // Checked without waiting although motion is on: a pill that was animated in again would still
    // be shorter here.
    QCOMPARE(f.view->selectedIndicatorRectForRow(2).height(), 16.0);
}

// The row is dropped just below the target. Going down, row 1 dropped under row 3 ends at 3, as
// taking it out moves the others up. Going up, row 3 dropped under row 0 ends at 1. A pair of -1
// means no move is expected.
void ListViewTest::dragReorder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("target"); // row whose lower half the pointer lies in (-1: upper half of row 0)
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    // Chooses a QStandardItemModel instead of the string list model, so that reordering is tried
    // on a second kind of model.
    QTest::addColumn<bool>("standard");

    QTest::newRow("down") << 1 << 3 << 1 << 3 << false;
    QTest::newRow("up") << 3 << 0 << 3 << 1 << false;
    QTest::newRow("own slot") << 2 << 2 << -1 << -1 << false;
    QTest::newRow("standard down") << 1 << 3 << 1 << 3 << true;
    QTest::newRow("standard to end") << 0 << 4 << 0 << 4 << true;
}

void ListViewTest::dragReorder()
{
    QFETCH(int, from);
    QFETCH(int, target);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    QFETCH(bool, standard);

    ListFixture f(5);
    QStandardItemModel items;
    for (int i = 0; i < 5; ++i)
        items.appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
    // Points at whichever model the view shows, so the checks below are the same for both kinds.
    QAbstractItemModel *model = f.model.get();
    if (standard) {
        f.view->setModel(&items);
        model = &items;
    }
    f.view->setCanReorderItems(true);
    QSignalSpy reordered(f.view.get(), &ListView::itemReordered);
    QSignalSpy clicked(f.view.get(), &ListView::itemClicked);
    // The move and the new current row are in place when itemReordered() arrives.
    int currentAtSignal = -1;
    connect(f.view.get(), &ListView::itemReordered, f.view.get(),
        [&] { currentAtSignal = f.view->currentIndex().row(); });
    // Both rectangles are taken before the drag begins, as rows shift to make room once it is
    // under way.
    const QRect source = f.view->visualRect(model->index(from, 0));
    const QRect goal = f.view->visualRect(model->index(target, 0));
    // A quarter of the height below the centre lies in the lower half. In a row 36 px high the
    // centre is at 17 and the pointer at 26.
    drag(f.view.get(), source.center(), QPoint(goal.center().x(), goal.center().y() + goal.height() / 4));
    sendToList(f.view.get(), QEvent::MouseButtonRelease, goal.center(), Qt::LeftButton, Qt::NoButton);
    // The release that ends a drag must not count as a click.
    QCOMPARE(clicked.count(), 0);
    if (fromRow < 0) {
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(model->index(from, 0).data().toString(), QStringLiteral("Row %1").arg(from));
    } else {
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.at(0).at(0).toInt(), fromRow);
        QCOMPARE(reordered.at(0).at(1).toInt(), toRow);
        // The label at the new place is that of the dragged row, so the item itself moved and not
        // just the reported numbers.
        QCOMPARE(model->index(toRow, 0).data().toString(), QStringLiteral("Row %1").arg(fromRow));
        QCOMPARE(f.view->currentIndex().row(), toRow);
        QCOMPARE(currentAtSignal, toRow);
    }
    // Catches a move done as insert and remove that leaves a copy behind or loses the row.
    QCOMPARE(model->rowCount(), 5);
    // The standard model is a local that goes before the fixture, so the view must let go of it.
    if (standard)
        f.view->setModel(f.model.get());
}

// When the model turns a move down, the order stays as it was and no reordering is announced.
void ListViewTest::dragFallbacks()
{
    ListFixture f(5);
    RefusingModel refusing(rows(5));
    f.view->setModel(&refusing);
    f.view->setCanReorderItems(true);
    QSignalSpy reordered(f.view.get(), &ListView::itemReordered);
    // The lower edge of row 3 is a real drop place for row 0, so the refusal is what prevents the
    // move here, not a drop onto the row's own slot.
    drag(f.view.get(), f.view->visualRect(refusing.index(0, 0)).center(),
        f.view->visualRect(refusing.index(3, 0)).bottomLeft());
    sendToList(f.view.get(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(reordered.count(), 0);
    QCOMPARE(refusing.stringList(), rows(5));
    f.view->setModel(f.model.get());
}

// The numbers are the case labels of the switch in the test, so the two have to be kept in step.
void ListViewTest::dragCancelledByModelChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("insert") << 0;
    QTest::newRow("remove") << 1;
    QTest::newRow("move") << 2;
    QTest::newRow("layout") << 3;
    QTest::newRow("reset") << 4;
    QTest::newRow("setModel") << 5;
}

// A drag remembers a row, and a model change in between can make it point elsewhere. Each kind of
// change must end the drag, so the release moves nothing.
void ListViewTest::dragCancelledByModelChanges()
{
    QFETCH(int, change);
    ListFixture f(6);
    QStringListModel other(rows(3));
    f.view->setCanReorderItems(true);
    QSignalSpy reordered(f.view.get(), &ListView::itemReordered);
    // Held over the lower part of row 4, where a release would move row 1 if nothing had changed.
    drag(f.view.get(), f.centre(1), f.centre(4) + QPoint(0, 10));
    switch (change) {
    case 0: f.model->insertRows(0, 1); break;
    case 1: f.model->removeRows(0, 1); break;
    // Moves the last row to the top, so the dragged row 1 becomes row 2 without being touched
    // itself.
    case 2: QVERIFY(f.model->moveRows(QModelIndex(), 5, 1, QModelIndex(), 0)); break;
    case 3: f.model->sort(0, Qt::DescendingOrder); break;
    // The new strings equal the old ones, so the reset has to cancel the drag even though the
    // contents look the same.
    case 4: f.model->setStringList(rows(6)); break;
    case 5: f.view->setModel(&other); break;
    }
    // Taken after the change and before the release, so it holds what the model itself did and
    // nothing of a drop.
    const QStringList expected = f.model->stringList();
    sendToList(f.view.get(), QEvent::MouseButtonRelease, f.centre(4), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(reordered.count(), 0);
    QCOMPARE(f.model->stringList(), expected);
    // After the switch to another model a drag still alive would reorder that one, so it is
    // checked too.
    QCOMPARE(other.stringList(), rows(3));
    f.view->setModel(f.model.get());
}

void ListViewTest::rowsMadeToRoomStayPutOnTheDrop_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The rows a drag passes make room by one row and the spacing beside it, so that each already stands
// where the drop puts it: nothing they show moves when the button is released.
void ListViewTest::rowsMadeToRoomStayPutOnTheDrop()
{
    const zuzezuza::test::ThemeScaleRow row;
    // Row 1 down before row 4, rows 2 and 3 moving up; row 4 up before row 1, rows 1 to 3 moving down.
    for (const auto &[from, before] : { std::pair(1, 4), std::pair(4, 1) }) {
        ListFixture f(6);
        f.view->setCanReorderItems(true);
        const QColor page = f.view->themeColorsRef().bgCanvas;
        const QPoint origin = f.view->viewport()->mapTo(f.view.get(), QPoint(0, 0));
        const QRect target = f.view->visualRect(f.model->index(before, 0));
        // Below the middle of the row above the drop place, above the middle of the row below it.
        const QPoint pointer(target.center().x(), target.top());
        drag(f.view.get(), f.centre(from), pointer);
        // Rendered with the button still down, when the passed rows have made room but the model
        // is still in its old order.
        const QImage dragging = zuzezuza::test::renderOnPage(*f.view, page, row.scale);
        sendToList(f.view.get(), QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton);
        // Going down, taking the row out moves the place up by one: before row 4 becomes row 3.
        // Going up, nothing above the place changes, so before row 1 stays row 1.
        const int landed = from < before ? before - 1 : before;
        QCOMPARE(f.model->index(landed, 0).data().toString(), QStringLiteral("Row %1").arg(from));
        const QImage dropped = zuzezuza::test::renderOnPage(*f.view, page, row.scale);

        // Gives the rows that made room, by their numbers after the drop. From 1 to 3 these are
        // rows 1 and 2; from 4 to 1 they are rows 2 to 4. The dropped row itself is left out.
        const int first = std::min(from, landed) + (from < before ? 0 : 1);
        const int last = std::max(from, landed) - (from < before ? 1 : 0);
        for (int moved = first; moved <= last; ++moved) {
            // The row's band in device pixels, clear of the drop line's end dots beside it.
            const QRect band
                = f.view->visualRect(f.model->index(moved, 0)).translated(origin).adjusted(16, 0, -16, 0);
            const QRect pixels((QRectF(band).topLeft() * row.scale).toPoint(),
                (QRectF(band).bottomRight() * row.scale).toPoint());
            // Compares the same pixels exactly, so a shift of a single device pixel between making
            // room and dropping fails.
            QVERIFY2(dragging.copy(pixels) == dropped.copy(pixels),
                qPrintable(QStringLiteral("%1 moved on the drop of row %2")
                               .arg(f.model->index(moved, 0).data().toString())
                               .arg(from)));
        }
    }
}

// Row heights, the dragged row, and one offset shared by the listed rows. QList<int>(40, 36) is
// forty rows of 36 px. The last case puts offsets on rows that don't adjoin, a layout no finished
// drag would have.
void ListViewTest::dropRowMatchesFullWalk_data()
{
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("dragRow");
    QTest::addColumn<QList<int>>("offsetRows");
    QTest::addColumn<double>("offset");

    QTest::newRow("even, no offsets") << QList<int>(40, 36) << 5 << QList<int>() << 0.0;
    QTest::newRow("moving down") << QList<int>(40, 36) << 5 << QList<int> { 6, 7, 8 } << -36.0;
    QTest::newRow("moving up, partway") << QList<int>(40, 36) << 20 << QList<int> { 15, 16, 17, 18, 19 } << 14.4;
    QTest::newRow("uneven, tall dragged row") << QList<int> { 30, 30, 90, 30, 30, 30, 30 } << 2
                                              << QList<int> { 3, 4, 5 } << -90.0;
    QTest::newRow("stale offsets") << QList<int>(12, 20) << 0 << QList<int> { 2, 9 } << -7.5;
}

// Checks the drop place function against a plain walk over all rows, for pointer positions across
// the whole list.
void ListViewTest::dropRowMatchesFullWalk()
{
    QFETCH(QList<int>, heights);
    QFETCH(int, dragRow);
    QFETCH(QList<int>, offsetRows);
    QFETCH(double, offset);

    QList<int> tops;
    int y = 0;
    for (int h : heights) {
        tops.append(y);
        // Rows are stacked with 2 px between them, the view's default spacing: with heights of 36
        // the tops are 0, 38 and 76.
        y += h + 2;
    }
    QHash<int, double> offsets;
    for (int row : offsetRows)
        offsets.insert(row, offset);
    // Halfway between the row's first and last pixel, in whole numbers. Row 1 with top 38 and
    // height 36 gives (38 + 73) / 2 = 55, and 19 when shifted by -36.
    const auto middle = [&](int row, int shift) {
        return (tops[row] + shift + tops[row] + heights[row] - 1 + shift) / 2;
    };
    const int count = int(heights.size());
    // Runs from 80 px above the first row to nearly 80 px below the last, so places before and
    // after the list are covered.
    for (int pointer = -80; pointer < y + 80; pointer += 3) {
        // Stays at the row count when the pointer is past each middle, which means a drop at the
        // end.
        int expected = count;
        for (int i = 0; i < count; ++i) {
            // The dragged row has left its place, so it can't be the one to drop in front of.
            if (i == dragRow)
                continue;
            const int shift = offsets.contains(i) ? velora::collections::detail::roundHalfAway(offsets.value(i)) : 0;
            // The first row whose middle lies below the pointer is the drop place. The comparison
            // is strict: at 55, exactly on the middle of row 1, the pointer counts as past it and
            // the answer is row 2.
            if (middle(i, shift) > pointer) {
                expected = i;
                break;
            }
        }
        QCOMPARE(velora::collections::detail::dropRowFor(count, dragRow, offsets, pointer, middle), expected);
    }
}

void ListViewTest::disabledListDimsItsPill_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// A disabled list keeps its selection in view in the disabled accent, as its text is in the disabled
// ink; in full accent it would look as if it still took input.
void ListViewTest::disabledListDimsItsPill()
{
    const zuzezuza::test::ThemeScaleRow row;
    // Both modes are checked because a single selection has one moving pill, while in multiple
    // mode rows carry their own.
    for (const SelectionMode mode : { SelectionMode::Single, SelectionMode::Multiple }) {
        ListFixture f(4);
        f.view->setSelectionMode(mode);
        f.view->setSelectedIndex(1);
        const velora::VeloraElement::Colors &colors = f.view->themeColorsRef();
        // The pill's rectangle is relative to the viewport and the picture shows the whole view,
        // so it is moved to match.
        const QRectF pill = f.view->selectedIndicatorRectForRow(1).translated(
            f.view->viewport()->mapTo(f.view.get(), QPoint(0, 0)));
        QVERIFY(!pill.isEmpty());
        // Takes the colour at the pill's centre and another a little to its right, 4.5 px past the
        // edge of a 3 px pill, where the row's own fill shows.
        const auto pillAndBeside = [&] {
            const QImage image = zuzezuza::test::renderOnPage(*f.view, colors.bgCanvas, row.scale);
            return std::pair(zuzezuza::test::pixelAt(image, pill.center()),
                zuzezuza::test::pixelAt(image, pill.center() + QPointF(pill.width() + 3, 0)));
        };
        // Confirms first that the sample hits the pill in full accent; otherwise the disabled
        // check could pass on some other pixel.
        QCOMPARE(pillAndBeside().first, colors.accentDefault.toRgb());

        f.view->setEnabled(false);
        const auto [ink, beside] = pillAndBeside();
        // The disabled accent may be see-through, so the expected colour is that accent laid over
        // the fill sampled beside the pill.
        const QColor expected = zuzezuza::test::over(colors.accentDisabled, beside);
        // A tolerance of 3 allows for rounding when the colours are blended.
        QVERIFY2(!zuzezuza::test::differs(ink, expected, 3),
            qPrintable(QStringLiteral("%1 instead of %2").arg(ink.name(), expected.name())));
    }
}

ZUZEZUZA_TEST(ListViewTest);

#include "tst_listview.moc"

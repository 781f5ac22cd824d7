#include "ContrastRatio.h"
#include "GridViewTestSupport.h"
#include "PixelTestSupport.h"
#include "PointerTestSupport.h"
#include "ScreenComparison.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "collections/GridView_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

using namespace gridtest;
using velora::collections::SelectionMode;

namespace {

int countNearColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 24)
{
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++hits;
        }
    }
    return hits;
}

QImage grabGridViewport(GridView *view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Items without size hints of their own, so that each fills its cell: short and long texts, one that the
// cell elides.
std::unique_ptr<QStandardItemModel> wordsFillingCells(int count)
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int i = 0; i < count; ++i) {
        model->appendRow(
            new QStandardItem(i % 5 == 3 ? QStringLiteral("A name far too long for a cell %1").arg(i)
                                         : QStringLiteral("Item %1").arg(i)));
    }
    return model;
}

// The viewport as it paints at a device pixel ratio. In place, the painter carries a clip of its own,
// under which no cell is copied from what the view keeps: every pixel is painted where it lands.
QImage renderViewport(GridView &view, qreal ratio, bool inPlace)
{
    QWidget *viewport = view.viewport();
    QImage image(viewport->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (inPlace)
        painter.setClipRect(viewport->rect());
    viewport->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class GridViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }
    void cleanup() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    void freshViewConfiguration()
    {
        GridView view;
        QCOMPARE(view.gridSize(), QSize(116, 116));
        QCOMPARE(view.cellSize(), QSize(112, 112));
        QCOMPARE(view.viewMode(), QListView::IconMode);
        QVERIFY(view.isWrapping());
        QCOMPARE(view.movement(), QListView::Static);
        QCOMPARE(view.resizeMode(), QListView::Adjust);
        QVERIFY(!view.dragEnabled());
        QCOMPARE(view.selectionMode(), SelectionMode::Single);
        QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view.isBorderVisible() && view.isBackgroundVisible() && view.isOverscrollEnabled());
        QVERIFY(!view.isScrollChainingEnabled() && !view.canReorderItems());
        auto *header = view.findChild<QLabel *>(QStringLiteral("veloraGridViewHeader"));
        QVERIFY(header && header->isHidden());
        QCOMPARE(view.viewport()->geometry().top(), 0);
        QCOMPARE(view.verticalVeloraScrollBar()->objectName(), QStringLiteral("veloraGridViewScrollBar"));
        QCOMPARE(view.QAbstractScrollArea::verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // Each setter emits once on a change and nothing on an equal value; spacing and cell feed the grid.
    void settersEmitOnceAndFeedTheGrid()
    {
        GridView view;
        QSignalSpy cell(&view, &GridView::cellSizeChanged);
        QSignalSpy hs(&view, &GridView::horizontalSpacingChanged);
        QSignalSpy vs(&view, &GridView::verticalSpacingChanged);
        QSignalSpy cols(&view, &GridView::maxColumnsChanged);
        QSignalSpy mode(&view, &GridView::selectionModeChanged);
        for (int i = 0; i < 2; ++i) {
            view.setCellSize(QSize(80, 60));
            view.setHorizontalSpacing(10);
            view.setVerticalSpacing(-2);
            view.setMaxColumns(2);
            view.setSelectionMode(SelectionMode::Extended);
        }
        QCOMPARE(cell.count() + hs.count() + vs.count() + cols.count() + mode.count(), 5);
        QCOMPARE(view.gridSize(), QSize(90, 58));
        QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void maxColumnsMovesNoCell()
    {
        GridFixture f(10);
        const QRect before = f.rect(7);
        f.view->setMaxColumns(1);
        QCoreApplication::processEvents();
        QCOMPARE(f.rect(7), before);
    }

    void headerTextShowsAndHidesTheLabel()
    {
        GridFixture f(60);
        QSignalSpy spy(f.view.get(), &GridView::headerTextChanged);
        f.view->setHeaderText(QStringLiteral("Photos"));
        auto *header = f.view->findChild<QLabel *>(QStringLiteral("veloraGridViewHeader"));
        QVERIFY(header->isVisible());
        QCOMPARE(header->text(), QStringLiteral("Photos"));
        const int h = header->sizeHint().height() + 8;
        QCOMPARE(header->geometry(), QRect(0, 0, f.view->width(), h));
        QCOMPARE(f.view->viewport()->geometry().top(), h);
        QTRY_VERIFY(f.view->verticalVeloraScrollBar()->isVisible());
        QCOMPARE(f.view->verticalVeloraScrollBar()->y(), h + 1);

        f.view->setHeaderText(QString());
        QVERIFY(header->isHidden());
        QCOMPARE(f.view->viewport()->geometry().top(), 0);
        QCOMPARE(f.view->verticalVeloraScrollBar()->y(), 2);
        QCOMPARE(spy.count(), 2);
    }

    void placeholderOnlyWithoutRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withModel");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("no model") << 0 << false << true;
        QTest::newRow("empty model") << 0 << true << true;
        QTest::newRow("one row") << 1 << true << false;
    }

    void placeholderOnlyWithoutRows()
    {
        QFETCH(int, rows);
        QFETCH(bool, withModel);
        QFETCH(bool, drawn);
        auto model = letters(rows);
        GridView view;
        view.setPlaceholderText(QStringLiteral("WWWWWWWW"));
        view.setBorderVisible(false);
        if (withModel)
            view.setModel(model.get());
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = grabGridViewport(&view);
        const QRect middle(QPoint(90, 85), QPoint(210, 115));
        // The token may be translucent; its ink lands on the layer fill.
        const QColor ink = view.themeColors().textTertiary;
        const QColor layer = view.themeColors().bgLayer;
        const double a = ink.alphaF();
        const QColor expected = QColor::fromRgbF(a * ink.redF() + (1 - a) * layer.redF(),
            a * ink.greenF() + (1 - a) * layer.greenF(), a * ink.blueF() + (1 - a) * layer.blueF());
        const int hits = countNearColour(image, middle, expected, 16);
        QCOMPARE(hits > 10, drawn);
    }

    // The outline is strokeDefault over the layer fill along every edge, one pixel wide.
    void outlineOverLayer()
    {
        GridView view;
        view.resize(200, 150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = grabGridViewport(&view);
        const QColor ink = view.themeColors().strokeDefault;
        const QColor layer = view.themeColors().bgLayer;
        const double a = ink.alphaF();
        const auto channelNear = [](int value, double expected) { return std::abs(value - expected * 255) <= 2; };
        for (const QPoint &p : { QPoint(0, 75), QPoint(199, 75), QPoint(100, 0), QPoint(100, 149) }) {
            const QColor c = image.pixelColor(p);
            QVERIFY2(channelNear(c.red(), a * ink.redF() + (1 - a) * layer.redF())
                    && channelNear(c.green(), a * ink.greenF() + (1 - a) * layer.greenF())
                    && channelNear(c.blue(), a * ink.blueF() + (1 - a) * layer.blueF()),
                qPrintable(QStringLiteral("%1,%2: %3").arg(p.x()).arg(p.y()).arg(c.name())));
        }
        QCOMPARE(image.pixelColor(1, 75).rgb(), layer.rgb());
        QCOMPARE(image.pixelColor(100, 1).rgb(), layer.rgb());
    }

    void selectionAccessors()
    {
        GridFixture f(8);
        f.view->setSelectionMode(SelectionMode::Multiple);
        QItemSelectionModel *selection = f.view->selectionModel();
        for (int row : { 5, 2 })
            selection->select(f.model->index(row, 0), QItemSelectionModel::Select);
        QCOMPARE(f.view->selectedRows(), (QList<int> { 2, 5 }));
        // The first index as the selection model lists it, not the smallest row.
        QCOMPARE(f.view->selectedIndex(), selection->selectedIndexes().first().row());
        QCOMPARE(f.view->selectedIndex(), 5);

        for (int outOfRange : { -1, 8 }) {
            f.view->setSelectedIndex(3);
            QVERIFY(!f.view->selectedRows().isEmpty());
            f.view->setSelectedIndex(outOfRange);
            QVERIFY(f.view->selectedRows().isEmpty());
            QCOMPARE(f.view->selectedIndex(), -1);
        }
        GridView bare;
        QCOMPARE(bare.selectedIndex(), -1);
        QVERIFY(bare.selectedRows().isEmpty());
        bare.setSelectedIndex(0);
    }

    void clicksBecomeRows()
    {
        GridFixture f(8);
        QSignalSpy clicked(f.view.get(), &GridView::itemClicked);
        clickGrid(f.view.get(), f.centre(6));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 6);
        QCOMPARE(f.view->selectedIndex(), 6);
    }

    void hoverFollowsEnterAndLeave()
    {
        GridFixture f(2);
        QEvent leave(QEvent::Leave);
        // The pointer of the test platform may already be over the new window.
        QApplication::sendEvent(f.view.get(), &leave);
        QVERIFY(!f.view->viewportHovered());
        QSignalSpy spy(f.view.get(), &GridView::viewportHoveredChanged);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(f.view.get(), &enter);
        QApplication::sendEvent(f.view.get(), &enter);
        QVERIFY(f.view->isViewportHovered());
        QApplication::sendEvent(f.view.get(), &leave);
        QVERIFY(!f.view->viewportHovered());
        QCOMPARE(spy.count(), 2);
    }

    // While the content is pulled past its start, painting and hit tests move together.
    void hitTestsFollowTheBounce()
    {
        velora::scrolling::detail::setScrollingClock([] { return qint64(1000); });
        GridFixture f(40);
        const QRect rest = f.rect(5);
        const QPointF pos(10, 10);
        QWheelEvent pull(pos, f.view->viewport()->mapToGlobal(pos), QPoint(0, 30), QPoint(), Qt::NoButton,
            Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(f.view->viewport(), &pull);
        const QRect pulled = f.rect(5);
        QVERIFY(pulled.top() > rest.top());
        QCOMPARE(f.view->indexAt(pulled.center()).row(), 5);
        velora::scrolling::detail::setScrollingClock({});
    }

    void keyboardScrollingMovesTheOverlayThumb()
    {
        GridFixture f(200);
        QScrollBar *native = f.view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(f.view->verticalVeloraScrollBar()->isVisible());
        f.view->setFocus();
        f.view->setCurrentIndex(f.model->index(0, 0));
        QTest::keyClick(f.view.get(), Qt::Key_End);
        QVERIFY(native->value() > 0);
        QCOMPARE(f.view->verticalVeloraScrollBar()->value(), native->value());
        f.view->verticalVeloraScrollBar()->setValue(0);
        QCOMPARE(native->value(), 0);
    }

    void chainingAndOverscrollProperties()
    {
        GridView view;
        QSignalSpy chaining(&view, &GridView::scrollChainingEnabledChanged);
        QSignalSpy overscroll(&view, &GridView::overscrollEnabledChanged);
        view.setScrollChainingEnabled(true);
        view.setScrollChainingEnabled(true);
        view.setOverscrollEnabled(false);
        view.setOverscrollEnabled(false);
        QCOMPARE(chaining.count(), 1);
        QCOMPARE(overscroll.count(), 1);
        QVERIFY(view.isScrollChainingEnabled() && !view.isOverscrollEnabled());
    }

    void deletingSlots()
    {
        auto model = letters(6);
        auto *view = new GridView;
        view->setCellSize(QSize(60, 40));
        view->setModel(model.get());
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QPointer<GridView> guard(view);
        connect(view, &GridView::itemClicked, view, [view] { delete view; });
        clickGrid(view, view->visualRect(model->index(1, 0)).center());
        QVERIFY(!guard);

        // Pressing a selected cell with reordering on emits pressed() itself.
        view = new GridView;
        view->setCellSize(QSize(60, 40));
        view->setModel(model.get());
        view->setCanReorderItems(true);
        view->setSelectionMode(SelectionMode::Multiple);
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select);
        guard = view;
        connect(view, &QAbstractItemView::pressed, view, [view] { delete view; });
        sendToGrid(view, QEvent::MouseButtonPress, view->visualRect(model->index(2, 0)).center(),
            Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!guard);
    }

    void selectedCellShows_data()
    {
        zuzezuza::test::addThemeRows();
    }

    // A selected cell that looked like any other could not be told from the rest: selecting one changes
    // its pixels, its outline stands out from the view's layer, and a cell under the pointer looks
    // otherwise.
    void selectedCellShows()
    {
        QFETCH(int, theme);
        const zuzezuza::test::ThemeScope themeScope(theme);
        GridFixture f(6);
        const QRect cell = f.rect(1);
        const auto grabCell = [&f, &cell] { return f.view->viewport()->grab(cell).toImage(); };
        // The cell is the current one throughout, so that only its selection changes.
        const QModelIndex index = f.model->index(1, 0);
        f.view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        const QImage plain = grabCell();
        f.view->selectionModel()->select(index, QItemSelectionModel::Select);
        const QImage selected = grabCell();
        QVERIFY(selected != plain);
        const QColor layer = f.view->themeColors().bgLayer;
        const double outline = zuzezuza::test::strongestContrast(selected, QRect(0, cell.height() / 2 - 4, 3, 8), layer);
        QVERIFY2(outline >= 3.0, qPrintable(QString::number(outline)));

        f.view->selectionModel()->clearSelection();
        QCOMPARE(grabCell(), plain);
        const QPointF at = cell.center();
        QWidget *viewport = f.view->viewport();
        QHoverEvent hover(QEvent::HoverMove, at, viewport->mapToGlobal(at), QPointF(-1, -1));
        QApplication::sendEvent(viewport, &hover);
        const QImage hovered = grabCell();
        QVERIFY(hovered != plain);
        QVERIFY(hovered != selected);
    }

    void cellStatesStandOutInHighContrast_data()
    {
        zuzezuza::test::addScaleAndTextRows({ QStringLiteral("hovered"), QStringLiteral("selected") });
    }

    // The high-contrast theme's hover fill is a grey barely off its black (1.3:1): a cell under the
    // pointer, as a selected one, must still show a line across it at 3:1 against the cell at rest.
    void cellStatesStandOutInHighContrast()
    {
        QFETCH(QString, state);
        QFETCH(double, scale);
        QFETCH(double, textScale);
        const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
        const zuzezuza::test::TextScaleScope text(textScale);
        GridFixture f(6);
        QWidget *viewport = f.view->viewport();
        const QRect cell = f.rect(1).translated(viewport->pos());
        const QColor page = f.view->themeColorsRef().bgLayer;
        const QImage rest = zuzezuza::test::renderOnPage(*f.view, page, scale);
        if (state == QLatin1String("hovered"))
            zuzezuza::test::hoverAt(viewport, f.rect(1).center());
        else
            f.view->setSelectedIndex(1);
        const QImage marked = zuzezuza::test::renderOnPage(*f.view, page, scale);
        const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(cell));
        const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
        QVERIFY2(
            run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
    }

    void focusOnASelectedCellShows_data()
    {
        zuzezuza::test::addThemeRows();
    }

    // Tab onto a view whose current cell is selected: the ring must change the cell at 3:1 (where it
    // lay on the selection outline, HighContrast drew both in one colour and nothing changed), and the
    // selection must still show beside it.
    void focusOnASelectedCellShows()
    {
        QFETCH(int, theme);
        const zuzezuza::test::ThemeScope themeScope(theme);
        GridFixture f(6);
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        f.view->setSelectedIndex(1);
        const QRect cell = f.rect(1);
        const auto grabCell = [&f, &cell] { return f.view->viewport()->grab(cell).toImage(); };
        f.view->clearFocus();
        const QImage unfocused = grabCell();
        f.view->setFocus(Qt::TabFocusReason);
        QVERIFY(velora::detail::showsKeyboardFocus(f.view.get()));
        const QImage focused = grabCell();
        const int changed = zuzezuza::test::pixelsChangedAtContrast(unfocused, focused);
        QVERIFY2(changed >= cell.width() + cell.height(), qPrintable(QString::number(changed)));
        // The outline's pixels along the left edge are untouched.
        const QRect edge(0, cell.height() / 2 - 4, velora::collections::detail::kCellSelectionOutline, 8);
        QCOMPARE(focused.copy(edge), unfocused.copy(edge));
    }

    // The first line of cells keeps half the vertical spacing from the frame, as Qt keeps half the
    // horizontal spacing on either side: a selected cell's outline stays clear of the frame's, also
    // after the keyboard scrolled back to it, and the last line ends as far from the bottom edge.
    void cellsKeepOffTheFrame()
    {
        GridFixture f(40, QSize(4 * 64 + 10, 150));
        const int inset = f.view->verticalSpacing() / 2;
        QCOMPARE(inset, 2);
        QCOMPARE(f.rect(0).top(), inset);
        QCOMPARE(f.rect(0).left(), inset);
        f.view->setSelectedIndex(0);
        const QImage image = grabGridViewport(f.view.get());
        const int x = f.rect(0).center().x();
        const QColor layer = f.view->themeColors().bgLayer;
        QCOMPARE(image.pixelColor(x, inset - 1).rgb(), layer.rgb());
        QCOMPARE(image.pixelColor(x, inset).rgb(), f.view->themeColors().accentDefault.rgb());

        f.view->scrollTo(f.model->index(39, 0));
        const int height = f.view->viewport()->height();
        QCOMPARE(f.rect(39).bottom(), height - 1 - inset);
        f.view->scrollTo(f.model->index(0, 0));
        QCOMPARE(f.rect(0).top(), inset);
        QScrollBar *native = f.view->QAbstractScrollArea::verticalScrollBar();
        native->setValue(native->maximum());
        QVERIFY2(f.rect(39).bottom() <= height - 1 - inset, qPrintable(QString::number(f.rect(39).bottom())));
    }

    void cellPaintLeavesPainterAsFound_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("contentOnly");
        const int enabled = int(QStyle::State_Enabled);
        QTest::newRow("plain") << enabled << true;
        QTest::newRow("hovered") << (enabled | int(QStyle::State_MouseOver)) << false;
        QTest::newRow("selected") << (enabled | int(QStyle::State_Selected)) << false;
        QTest::newRow("selected-hovered")
            << (enabled | int(QStyle::State_Selected | QStyle::State_MouseOver)) << false;
        QTest::newRow("disabled-hovered") << int(QStyle::State_MouseOver) << true;
        QTest::newRow("disabled-selected") << int(QStyle::State_Selected) << false;
    }

    // Cells paint one after another with the view's painter: a cell that left its pen, brush or
    // antialiasing behind would change the cells painted after it. A cell without a fill of its own
    // draws exactly its content, without the base's selection or hover look.
    void cellPaintLeavesPainterAsFound()
    {
        QFETCH(int, state);
        QFETCH(bool, contentOnly);
        GridFixture f(3);
        const QModelIndex index = f.model->index(1, 0);
        QStyleOptionViewItem option;
        option.initFrom(f.view->viewport());
        option.widget = f.view.get();
        option.rect = QRect(QPoint(2, 2), f.rect(1).size());
        option.state = QStyle::State(state);
        const QSize size = option.rect.size() + QSize(4, 4);

        QImage cell(size, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::white);
        {
            QPainter painter(&cell);
            const QPen pen(Qt::red, 3);
            painter.setPen(pen);
            painter.setBrush(Qt::green);
            painter.setRenderHint(QPainter::Antialiasing, false);
            f.view->itemDelegate()->paint(&painter, option, index);
            QCOMPARE(painter.pen(), pen);
            QCOMPARE(painter.brush(), QBrush(Qt::green));
            QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
        }

        QImage content(size, QImage::Format_ARGB32_Premultiplied);
        content.fill(Qt::white);
        {
            QPainter painter(&content);
            QStyleOptionViewItem plain(option);
            plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
            QStyledItemDelegate().paint(&painter, plain, index);
        }
        QCOMPARE(cell == content, contentOnly);
    }

    void wordFitsItsCell_data() { zuzezuza::test::addThemeScaleRows(); }

    // Qt measured an item's text against the icon's width, not the cell's, and one item's measure served
    // them all: a nine-letter word showed as three letters and an ellipsis in a 112 px cell. The
    // whole word shows, with and without an icon, and an icon stays with its text in the cell's middle.
    void wordFitsItsCell()
    {
        const zuzezuza::test::ThemeScaleRow row;
        const QString word = QStringLiteral("Documents");
        QPixmap picture(32, 32);
        picture.fill(QColor(0x40, 0x80, 0xC0));
        QStandardItemModel model;
        // Qt measures the last item for all of them.
        model.appendRow(new QStandardItem(word));
        model.appendRow(new QStandardItem(QIcon(picture), word));
        model.appendRow(new QStandardItem(QStringLiteral("Mu")));
        GridView view;
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QColor layer = view.themeColors().bgLayer;
        const QImage image = zuzezuza::test::renderOnPage(*view.viewport(), layer, row.scale);
        const double advance = QFontMetricsF(view.font()).horizontalAdvance(word);
        for (const int item : { 0, 1 }) {
            const QRect cell = view.visualRect(model.index(item, 0));
            const QRect area = zuzezuza::test::devicePixels(image, QRectF(cell));
            QRect ink;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (zuzezuza::test::differs(image.pixelColor(x, y), layer, 40))
                        ink |= QRect(x, y, 1, 1);
                }
            }
            const QRectF logical(
                ink.x() / row.scale, ink.y() / row.scale, ink.width() / row.scale, ink.height() / row.scale);
            QVERIFY2(logical.width() >= advance - 4,
                qPrintable(QStringLiteral("item %1 inks %2 px of a %3 px word")
                               .arg(item)
                               .arg(logical.width())
                               .arg(advance)));
            QVERIFY2(std::abs(logical.center().y() - QRectF(cell).center().y()) <= 3,
                qPrintable(QStringLiteral("item %1 inks %2..%3 in a cell %4..%5")
                               .arg(item)
                               .arg(logical.top())
                               .arg(logical.bottom())
                               .arg(cell.top())
                               .arg(cell.bottom())));
        }
    }

    void keptCellsMatchCellsPaintedInPlace_data() { zuzezuza::test::addThemeScaleRows(); }

    // A plain cell's text, and a hovered or selected cell's marks, are painted once and then copied
    // where they show: the copies must land on exactly the pixels that painting in place gives, for a
    // cell under the pointer and a selected one too, and before and after the first copy.
    void keptCellsMatchCellsPaintedInPlace()
    {
        const zuzezuza::test::ThemeScaleRow row;
        const auto model = wordsFillingCells(12);
        GridView view;
        view.setModel(model.get());
        view.resize(500, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setSelectionMode(SelectionMode::Multiple);
        view.selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select);
        view.selectionModel()->select(model->index(3, 0), QItemSelectionModel::Select);
        QWidget *viewport = view.viewport();
        for (const int hovered : { 1, 3 }) {
            const QPointF at = view.visualRect(model->index(hovered, 0)).center();
            QHoverEvent hover(QEvent::HoverMove, at, viewport->mapToGlobal(at), QPointF(-1, -1));
            QApplication::sendEvent(viewport, &hover);
            const QImage inPlace = renderViewport(view, row.scale, true);
            QCOMPARE(renderViewport(view, row.scale, false), inPlace);
            QCOMPARE(renderViewport(view, row.scale, false), inPlace);
        }
    }

    void keptLinesLandWhereTheirCellsMoved_data() { zuzezuza::test::addThemeScaleRows(); }

    // A cell's line of text is laid out once and drawn again for each look of the cell: a cell painted
    // plain, scrolled and then hovered draws its line where the cell now is, as painting in place does,
    // either way round.
    void keptLinesLandWhereTheirCellsMoved()
    {
        const zuzezuza::test::ThemeScaleRow row;
        const auto model = wordsFillingCells(24);
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            GridView view;
            view.setLayoutDirection(direction);
            view.setModel(model.get());
            view.resize(500, 300);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
            QTRY_VERIFY(native->maximum() > 40);
            renderViewport(view, row.scale, false);
            native->setValue(37);
            QWidget *viewport = view.viewport();
            const QPointF at = view.visualRect(model->index(5, 0)).center();
            QHoverEvent hover(QEvent::HoverMove, at, viewport->mapToGlobal(at), QPointF(-1, -1));
            QApplication::sendEvent(viewport, &hover);
            const QImage inPlace = renderViewport(view, row.scale, true);
            QCOMPARE(renderViewport(view, row.scale, false), inPlace);
        }
    }

    // A scroll step paints the strip it uncovers, where a cell whose line of text lies outside the strip
    // lays out no text. What else an item draws (its background, its check box) may lie anywhere in its
    // cell: the screen shows it whole after every step, as a fresh paint does.
    void itemLooksStayWholeAcrossScrollSteps()
    {
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        const auto model = wordsFillingCells(120);
        for (int i = 0; i < model->rowCount(); i += 2)
            model->item(i)->setBackground(QColor(0x30, 0x90, 0x60));
        model->item(5)->setCheckable(true);
        model->item(5)->setCheckState(Qt::Checked);
        QWidget window;
        auto *view = new GridView(&window);
        view->setModel(model.get());
        view->setGeometry(0, 0, 400, 300);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar *native = view->QAbstractScrollArea::verticalScrollBar();
        QTRY_VERIFY(native->maximum() > 400);
        const auto masked = [view, &window](QImage image) {
            // The overlay bar follows its fade, not the step.
            QPainter painter(&image);
            for (auto *bar : view->findChildren<velora::scrolling::ScrollBar *>())
                painter.fillRect(QRect(bar->mapTo(&window, QPoint(0, 0)), bar->size()), Qt::magenta);
            painter.end();
            return image.convertToFormat(QImage::Format_RGB32);
        };
        for (int value = 7; value <= 140; value += 7) {
            native->setValue(value);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents();
            QCOMPARE(masked(zuzezuza::test::onScreen(&window)), masked(window.grab().toImage()));
        }
    }

    void themeChangeRestylesHeader()
    {
        GridFixture f(3);
        f.view->setHeaderText(QStringLiteral("Header"));
        auto *header = f.view->findChild<QLabel *>(QStringLiteral("veloraGridViewHeader"));
        QVERIFY(header->styleSheet().startsWith(QStringLiteral("color: ")));
        QCOMPARE(f.view->palette().color(QPalette::Text), f.view->themeColors().textPrimary);
        QCOMPARE(f.view->palette().color(QPalette::Highlight).alpha(), 0);
        f.view->setFontRole(Typography::FontRole::Caption);
        QCOMPARE(f.view->font().pixelSize(), f.view->themeFont(Typography::FontRole::Caption).pixelSize);
    }
};

ZUZEZUZA_TEST(GridViewTest);

#include "tst_gridview.moc"

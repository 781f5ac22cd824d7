#include "ContrastRatio.h"
#include "DataGridTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"
#include "core/ThemeRegistry.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QBackingStore>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/qpa/qplatformbackingstore.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

using namespace datagridtest;

namespace {

struct Shown
{
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<DataGrid> grid = std::make_unique<DataGrid>();

    explicit Shown(int rows = 6, int columns = 3, QSize size = QSize(420, 320))
        : model(table(rows, columns))
    {
        grid->resize(size);
        grid->setModel(model.get());
        grid->show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(grid.get()); }
    QHeaderView *header() const { return grid->horizontalHeader(); }
    /// Section @p logical in header viewport coordinates.
    QRect section(int logical) const
    {
        return QRect(header()->sectionViewportPosition(logical), 0, header()->sectionSize(logical),
            header()->viewport()->height());
    }
    QRect cell(int row, int column) const { return grid->visualRect(model->index(row, column)); }
};

/// Moves the pointer over @p row, as the window system would deliver the move.
void hoverRow(Shown &s, int row)
{
    const QPointF at(s.cell(row, 2).center());
    QMouseEvent move(QEvent::MouseMove, at, s.grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(s.grid->viewport(), &move);
}

/// Pixels that differ clearly from the section's background, inside @p area.
QRect inkBounds(const QImage &image, const QRect &area, const QColor &background)
{
    QRect bounds;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (!near(image.pixelColor(x, y), background, 30))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

/// A grid in an opaque window, wider and longer than its viewport so that both overlay bars show, with
/// text long enough to run beneath the vertical bar.
struct ScrolledGrid
{
    TextReadModel model { 200, 6 };
    QWidget window;
    DataGrid *grid = new DataGrid(&window);

    ScrolledGrid()
    {
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                model.setItem(
                    r, c, new QStandardItem(QStringLiteral("Cell %1 / %2 and more words").arg(r).arg(c)));
        }
        grid->setModel(&model);
        // The fourth column's text crosses the band beneath the vertical bar.
        grid->setGeometry(10, 10, 420, 320);
        window.resize(440, 340);
        window.setAutoFillBackground(true);
        window.show();
    }

    QScrollBar *native() const { return grid->QAbstractScrollArea::verticalScrollBar(); }

    /// Delivers the pending paints and nothing driven by timers, so that the overlay bars show on screen
    /// the state a grab paints them in.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }

    /// Where the window on screen differs from a fresh paint of it, in device pixels.
    QRect differenceFromFreshPaint()
    {
        const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen
            = window.backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.width() < fresh.width() || screen.height() < fresh.height())
            return fresh.rect();
        QRect differing;
        for (int y = 0; y < fresh.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(fresh.constScanLine(y));
            for (int x = 0; x < fresh.width(); ++x) {
                if (a[x] != b[x])
                    differing |= QRect(x, y, 1, 1);
            }
        }
        return differing;
    }
};

/// Sets the font scale for as long as it lives.
class FontScaleScope
{
public:
    explicit FontScaleScope(double scale) { velora::ThemeRegistry::instance().setFontScale(scale); }
    ~FontScaleScope() { velora::ThemeRegistry::instance().setFontScale(1.0); }
    FontScaleScope(const FontScaleScope &) = delete;
    FontScaleScope &operator=(const FontScaleScope &) = delete;
};

/// True when the pixels of @p area are the same in both images.
bool samePixels(const QImage &a, const QImage &b, const QRect &area)
{
    return a.copy(area) == b.copy(area);
}

} // namespace

class DataGridPaintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sections end in a short divider, except the model's last column wherever it stands.
    void headerDividers_data()
    {
        QTest::addColumn<bool>("lastMovedToFront");
        QTest::newRow("model order") << false;
        QTest::newRow("last column moved to the front") << true;
    }

    void headerDividers()
    {
        QFETCH(bool, lastMovedToFront);
        Shown s(4, 3);
        QVERIFY(s.exposed());
        if (lastMovedToFront)
            s.header()->moveSection(2, 0);
        const QImage image = grabImage(s.header()->viewport());
        const int mid = image.height() / 2;
        for (int logical = 0; logical < 3; ++logical) {
            const int x = s.section(logical).right();
            const QColor background = image.pixelColor(x - 4, mid);
            const bool divider = !near(image.pixelColor(x, mid), background, 3);
            QCOMPARE(divider, logical != 2);
            // 10 px short of the top edge.
            QVERIFY(near(image.pixelColor(x, 8), background, 3));
            // Every section rests on the bottom rule.
            QVERIFY(!near(image.pixelColor(x - 4, image.height() - 1), background, 3));
        }
    }

    // With the model's later columns hidden, the last one shown ends without a divider as the model's
    // last column does: against the frame, a divider there drew a double line.
    void lastShownColumnEndsWithoutDivider_data() { zuzezuza::test::addThemeScaleRows(); }

    void lastShownColumnEndsWithoutDivider()
    {
        const zuzezuza::test::ThemeScaleRow row;
        Shown s(4, 4);
        s.grid->setColumnHidden(2, true);
        s.grid->setColumnHidden(3, true);
        QVERIFY(s.exposed());
        const QImage image = zuzezuza::test::renderOnPage(*s.grid, s.grid->themeColors().bgCanvas, row.scale);
        const QPoint origin = s.header()->viewport()->mapTo(s.grid.get(), QPoint(0, 0));
        const double middle = origin.y() + s.header()->viewport()->height() / 2.0;
        const auto endsInDivider = [&](int logical) {
            const QRect r = s.section(logical).translated(origin);
            const QColor background = zuzezuza::test::pixelAt(image, QPointF(r.right() - 4, middle));
            const QRect line = zuzezuza::test::devicePixels(image, QRectF(r.right() - 0.5, middle, 1.5, 1));
            for (int x = line.left(); x <= line.right(); ++x) {
                if (zuzezuza::test::differs(image.pixelColor(x, line.top()), background, 3))
                    return true;
            }
            return false;
        };
        QVERIFY(endsInDivider(0));
        QVERIFY(!endsInDivider(1));
    }

    void headerHoverAndPress_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("hovered") << true << false;
        QTest::newRow("pressed") << true << true;
        QTest::newRow("disabled header") << false << false;
    }

    void headerHoverAndPress()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        Shown s(4, 3);
        QVERIFY(s.exposed());
        const velora::VeloraElement::Colors colors = s.grid->themeColors();
        s.header()->setEnabled(enabled);
        QWindow *window = s.grid->window()->windowHandle();
        const QPoint inHeader = s.section(1).center() + QPoint(30, 0);
        const QPoint inWindow = s.header()->viewport()->mapTo(s.grid->window(), inHeader);
        QTest::mouseMove(window, inWindow);
        QCursor::setPos(s.header()->viewport()->mapToGlobal(inHeader));
        s.header()->setAttribute(Qt::WA_UnderMouse, true);
        if (pressed) {
            QTest::mousePress(window, Qt::LeftButton, {}, inWindow);
            QVERIFY(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
        }
        const QImage image = grabImage(s.header()->viewport());
        if (pressed)
            QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);

        const QRect hovered = s.section(1);
        const QColor fill = image.pixelColor(hovered.right() - 4, 4);
        const QColor expected = !enabled ? colors.bgLayerAlt
            : over(pressed ? colors.subtleTertiary : colors.subtleSecondary, colors.bgLayerAlt);
        QVERIFY2(near(fill, expected, 6), qPrintable(fill.name() + QStringLiteral(" vs ") + expected.name()));
        // The section beside it stays plain.
        QVERIFY(near(image.pixelColor(s.section(0).right() - 4, 4), colors.bgLayerAlt, 6));
        // Text colour follows the enabled state.
        // Text colour follows the enabled state: the darkest ink of the caption is that colour.
        const QColor text = over(enabled ? colors.textSecondary : colors.textDisabled, colors.bgLayerAlt);
        const QRect caption = s.section(0).adjusted(8, 8, -8, -8);
        QColor darkest = colors.bgLayerAlt;
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x) {
                if (image.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = image.pixelColor(x, y);
            }
        }
        QVERIFY2(near(darkest, text, 30), qPrintable(darkest.name() + QStringLiteral(" vs ") + text.name()));
    }

    // Moving the pointer from one section to the next repaints both, so no fill is left behind.
    void headerHoverFollowsThePointer()
    {
        Shown s(4, 3);
        QVERIFY(s.exposed());
        QWindow *window = s.grid->window()->windowHandle();
        const auto moveTo = [&](int logical) {
            const QPoint inHeader = s.section(logical).center();
            QCursor::setPos(s.header()->viewport()->mapToGlobal(inHeader));
            QTest::mouseMove(window, s.header()->viewport()->mapTo(s.grid->window(), inHeader));
        };
        moveTo(1);
        QCoreApplication::processEvents();
        QRegion painted;
        struct Recorder : QObject
        {
            QRegion *region;
            explicit Recorder(QRegion *r)
                : region(r)
            {
            }
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    *region |= static_cast<QPaintEvent *>(event)->region();
                return false;
            }
        } recorder(&painted);
        s.header()->viewport()->installEventFilter(&recorder);
        moveTo(0);
        QTRY_VERIFY(painted.contains(s.section(0).center()));
        QVERIFY(painted.contains(s.section(1).center()));
        // Press and release repaint the section too, so the pressed fill comes and goes.
        const QPoint inWindow = s.header()->viewport()->mapTo(s.grid->window(), s.section(0).center());
        for (const bool press : { true, false }) {
            painted = QRegion();
            if (press)
                QTest::mousePress(window, Qt::LeftButton, {}, inWindow);
            else
                QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
            QTRY_VERIFY(painted.contains(s.section(0).center()));
        }
        s.header()->viewport()->removeEventFilter(&recorder);
    }

    // A sorted section keeps 32 px for its chevron at the chevron's end; its text is elided before it;
    // the chevron points up for ascending and down for descending order.
    void headerSortChevron_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("unsorted") << false << Qt::AscendingOrder << Qt::LeftToRight;
        QTest::newRow("ascending") << true << Qt::AscendingOrder << Qt::LeftToRight;
        QTest::newRow("descending") << true << Qt::DescendingOrder << Qt::LeftToRight;
        QTest::newRow("descending, right to left") << true << Qt::DescendingOrder << Qt::RightToLeft;
        QTest::newRow("ascending, right to left") << true << Qt::AscendingOrder << Qt::RightToLeft;
    }

    void headerSortChevron()
    {
        QFETCH(bool, sorted);
        QFETCH(Qt::SortOrder, order);
        QFETCH(Qt::LayoutDirection, direction);
        Shown s(4, 3);
        s.grid->setLayoutDirection(direction);
        QVERIFY(s.exposed());
        s.model->setHeaderData(
            0, Qt::Horizontal, QStringLiteral("A header text far longer than its section"));
        if (sorted) {
            s.header()->setSortIndicatorShown(true);
            s.header()->setSortIndicator(0, order);
        }
        const QImage image = grabImage(s.header()->viewport());
        const QRect r = s.section(0);
        const QColor background = s.grid->themeColors().bgLayerAlt;
        const QRect body(r.left() + 1, r.top(), r.width() - 2, r.height() - 2);
        const QRect ink = inkBounds(image, body, background);
        QVERIFY(!ink.isEmpty());
        // The text never passes its inset: elided at 12 px from the edge, or 32 px when sorted.
        const bool rtl = direction == Qt::RightToLeft;
        const int chevronX = rtl ? r.left() + 12 : r.right() - 12;
        if (!sorted) {
            QVERIFY(ink.right() <= r.right() - 12);
            QVERIFY(ink.right() >= r.right() - 30);
            return;
        }
        // The 32 px stand at the chevron's end: right to left the text keeps clear of the chevron at
        // the left and runs up to the inset at the right.
        const QRect text = inkBounds(
            image, QRect(rtl ? r.left() + 20 : r.left(), 0, r.width() - 20, r.height() - 2), background);
        if (rtl) {
            QVERIFY2(text.left() >= r.left() + 32, qPrintable(QString::number(text.left() - r.left())));
            QVERIFY(text.right() <= r.right() - 12);
            QVERIFY(text.right() >= r.right() - 30);
        } else {
            QVERIFY(text.right() <= r.right() - 32);
        }
        // The chevron: its middle column reaches the pointing end, its arms the other one.
        const QRect tip = inkBounds(image, QRect(chevronX, 0, 1, r.height() - 2), background);
        const QRect arm = inkBounds(image, QRect(chevronX - 3, 0, 1, r.height() - 2), background);
        QVERIFY(!tip.isEmpty() && !arm.isEmpty());
        QVERIFY(std::abs(tip.center().y() - r.center().y()) <= 3);
        if (order == Qt::AscendingOrder)
            QVERIFY(tip.top() < arm.top());
        else
            QVERIFY(tip.bottom() > arm.bottom());
    }

    // Header labels were set at the column's padding, a few pixels outside the cells' text, which the
    // style insets further: a label stands over its column's text.
    void headerLabelsStandOverTheirColumnText()
    {
        Shown s(4, 3);
        QVERIFY(s.exposed());
        s.model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Name"));
        s.model->item(0, 0)->setText(QStringLiteral("Nora"));
        s.model->setHeaderData(
            1, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        s.model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Sum"));
        s.model->item(0, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        s.model->item(0, 1)->setText(QStringLiteral("Sum"));
        const QImage header = grabImage(s.header()->viewport());
        const QImage cells = grabImage(s.grid->viewport());
        const QColor headerPage = s.grid->themeColors().bgLayerAlt;
        const QColor cellPage = s.grid->themeColors().bgLayer;
        const auto headerInk = [&](int logical) {
            const QRect r = s.section(logical);
            return inkBounds(header, QRect(r.left() + 1, 2, r.width() - 3, r.height() - 4), headerPage);
        };
        const auto cellInk = [&](int column) {
            const QRect r = s.cell(0, column);
            return inkBounds(
                cells, QRect(r.left() + 1, r.top() + 2, r.width() - 3, r.height() - 4), cellPage);
        };
        QVERIFY(!headerInk(0).isEmpty() && !cellInk(0).isEmpty());
        QVERIFY2(std::abs(headerInk(0).left() - cellInk(0).left()) <= 1,
            qPrintable(QStringLiteral("header %1, cell %2").arg(headerInk(0).left()).arg(cellInk(0).left())));
        QVERIFY2(std::abs(headerInk(1).right() - cellInk(1).right()) <= 1,
            qPrintable(
                QStringLiteral("header %1, cell %2").arg(headerInk(1).right()).arg(cellInk(1).right())));
    }

    void headerAlignmentAndFontRoles()
    {
        Shown s(4, 3);
        QVERIFY(s.exposed());
        s.model->setHeaderData(
            1, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        s.model->setHeaderData(2, Qt::Horizontal, QBrush(QColor(200, 0, 0)), Qt::ForegroundRole);
        const QImage image = grabImage(s.header()->viewport());
        const QColor background = s.grid->themeColors().bgLayerAlt;
        const auto textOf = [&](int logical) {
            const QRect r = s.section(logical);
            return inkBounds(image, QRect(r.left() + 1, 2, r.width() - 3, r.height() - 4), background);
        };
        const int inset
            = 12 + s.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, s.grid.get()) + 1;
        QVERIFY(std::abs(textOf(0).left() - (s.section(0).left() + inset)) <= 2);
        QVERIFY(std::abs(textOf(1).right() - (s.section(1).right() - inset)) <= 2);
        QVERIFY(countNear(image, s.section(2), QColor(200, 0, 0), 40) > 0);
    }

    // Model brushes fill the cell; hover and selection lay their fills over it; rows rest on a divider.
    void cellFills()
    {
        Shown s(4, 3);
        QVERIFY(s.exposed());
        const velora::VeloraElement::Colors colors = s.grid->themeColors();
        const QColor red(220, 40, 40);
        s.model->item(0, 0)->setBackground(red);
        s.model->item(2, 1)->setBackground(red);
        s.grid->selectionModel()->select(s.model->index(2, 1), QItemSelectionModel::Select);
        QMouseEvent move(QEvent::MouseMove, QPointF(s.cell(0, 2).center()),
            s.grid->viewport()->mapToGlobal(QPointF(s.cell(0, 2).center())), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(s.grid->viewport(), &move);

        const QImage image = grabImage(s.grid->viewport());
        const auto corner = [&](int row, int column) {
            const QRect r = s.cell(row, column);
            return image.pixelColor(r.right() - 4, r.top() + 4);
        };
        QVERIFY(near(corner(1, 0), colors.bgLayer, 4));
        QVERIFY(near(corner(0, 0), over(colors.subtleSecondary, red), 6));
        QVERIFY(near(corner(0, 1), over(colors.subtleSecondary, colors.bgLayer), 6));
        QVERIFY(near(corner(2, 1), over(colors.controlAltTertiary, over(colors.subtleSecondary, red)), 6));
        QVERIFY(near(corner(3, 1), colors.bgLayer, 4));
        const QRect r = s.cell(1, 0);
        QVERIFY(near(
            image.pixelColor(r.center().x(), r.bottom()), over(colors.strokeDivider, colors.bgLayer), 6));
    }

    void selectedAndHoveredRowsDiffer_data()
    {
        zuzezuza::test::addThemeRows();
    }

    // The row the pointer is on must not pass for a selected one, nor a selected row under the pointer
    // for one that is not selected.
    void selectedAndHoveredRowsDiffer()
    {
        QFETCH(int, theme);
        const zuzezuza::test::ThemeScope themeScope(theme);
        Shown s(4, 3);
        QVERIFY(s.exposed());
        s.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        s.grid->setSelectionMode(velora::collections::SelectionMode::Multiple);
        s.grid->selectionModel()->select(
            s.model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        s.grid->selectionModel()->select(
            s.model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const auto fillOf = [&s](int row) {
            const QImage image = grabImage(s.grid->viewport());
            const QRect r = s.cell(row, 1);
            return image.pixelColor(r.right() - 4, r.top() + 4);
        };
        const auto hover = [&s](int row) { hoverRow(s, row); };
        hover(0);
        const QColor plain = fillOf(3);
        const QColor hovered = fillOf(0);
        const QColor selected = fillOf(1);
        hover(2);
        const QColor selectedHovered = fillOf(2);

        const QColor page = plain;
        const double hoverStep = zuzezuza::test::contrastRatio(hovered, page, page);
        const double selectionStep = zuzezuza::test::contrastRatio(selected, page, page);
        QVERIFY2(hovered != plain, qPrintable(hovered.name()));
        QVERIFY2(selected != hovered && selectionStep > hoverStep,
            qPrintable(QStringLiteral("selected %1 (%2), hovered %3 (%4)")
                           .arg(selected.name()).arg(selectionStep).arg(hovered.name()).arg(hoverStep)));
        QVERIFY2(selectedHovered != hovered && selectedHovered != plain, qPrintable(selectedHovered.name()));
        // A selection only a shade past the hover reads as one more hovered row: it stands apart from
        // the hovered row at least as far as the hover stands apart from the page.
        const double apart = zuzezuza::test::contrastRatio(selected, hovered, page);
        QVERIFY2(apart >= hoverStep,
            qPrintable(QStringLiteral("selected %1, hovered %2: %3 against %4")
                           .arg(selected.name(), hovered.name())
                           .arg(apart)
                           .arg(hoverStep)));
    }

    void selectedCellStandsApart_data() { zuzezuza::test::addThemeScaleRows(); }

    // A cell selected on its own shared the hovered row's fill, a step of 1.2:1 to 2.3:1 from its
    // neighbours: it must change pixels at 3:1 against the cell unselected and against the hovered cell.
    void selectedCellStandsApart()
    {
        const zuzezuza::test::ThemeScaleRow row;
        Shown s(4, 3);
        s.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        QVERIFY(s.exposed());
        const QColor page = s.grid->themeColors().bgCanvas;
        const QRect cell = s.cell(1, 1).translated(s.grid->viewport()->mapTo(s.grid.get(), QPoint(0, 0)));
        const auto cellImage = [&] {
            const QImage image = zuzezuza::test::renderOnPage(*s.grid, page, row.scale);
            return image.copy(zuzezuza::test::devicePixels(image, QRectF(cell)));
        };
        const auto hover = [&s](int hovered) { hoverRow(s, hovered); };
        hover(3);
        const QImage plain = cellImage();
        hover(1);
        const QImage hovered = cellImage();
        hover(3);
        s.grid->selectionModel()->select(s.model->index(1, 1), QItemSelectionModel::ClearAndSelect);
        const QImage selected = cellImage();
        hover(1);
        const QImage selectedHovered = cellImage();

        // The pill's 3 x 16 pixels, less their antialiased rims.
        const int enough = int(30 * row.scale * row.scale);
        const int fromPlain = zuzezuza::test::pixelsChangedAtContrast(plain, selected);
        const int fromHover = zuzezuza::test::pixelsChangedAtContrast(hovered, selected);
        const int hoveredFromHover = zuzezuza::test::pixelsChangedAtContrast(hovered, selectedHovered);
        QVERIFY2(fromPlain >= enough && fromHover >= enough && hoveredFromHover >= enough,
            qPrintable(QStringLiteral("%1, %2 and %3 pixels at 3:1, %4 needed")
                           .arg(fromPlain)
                           .arg(fromHover)
                           .arg(hoveredFromHover)
                           .arg(enough)));
    }

    void selectedRowPill_data()
    {
        QTest::addColumn<QAbstractItemView::SelectionBehavior>("behaviour");
        QTest::addColumn<bool>("hideFirst");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("pillColumn"); // -1: none
        QTest::addColumn<bool>("enabled");
        QTest::newRow("rows") << QAbstractItemView::SelectRows << false << Qt::LeftToRight << 0 << true;
        QTest::newRow("rows, first column hidden")
            << QAbstractItemView::SelectRows << true << Qt::LeftToRight << 1 << true;
        QTest::newRow("rows, right to left")
            << QAbstractItemView::SelectRows << false << Qt::RightToLeft << 0 << true;
        // A cell selected on its own carries the pill in itself.
        QTest::newRow("items") << QAbstractItemView::SelectItems << false << Qt::LeftToRight << 1 << true;
        QTest::newRow("items, right to left")
            << QAbstractItemView::SelectItems << false << Qt::RightToLeft << 1 << true;
        QTest::newRow("items, disabled grid")
            << QAbstractItemView::SelectItems << false << Qt::LeftToRight << 1 << false;
        // A disabled grid keeps the pill in the disabled accent, as its text takes the disabled ink.
        QTest::newRow("rows, disabled grid")
            << QAbstractItemView::SelectRows << false << Qt::LeftToRight << 0 << false;
    }

    void selectedRowPill()
    {
        QFETCH(QAbstractItemView::SelectionBehavior, behaviour);
        QFETCH(bool, hideFirst);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, pillColumn);
        QFETCH(bool, enabled);
        Shown s(4, 3);
        s.grid->setEnabled(enabled);
        s.grid->setLayoutDirection(direction);
        s.grid->setSelectionBehavior(behaviour);
        if (hideFirst)
            s.grid->setColumnHidden(0, true);
        QVERIFY(s.exposed());
        s.grid->selectionModel()->select(s.model->index(1, 1),
            QItemSelectionModel::ClearAndSelect
                | (behaviour == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                              : QItemSelectionModel::NoUpdate));
        const QImage image = grabImage(s.grid->viewport());
        const velora::VeloraElement::Colors colors = s.grid->themeColors();
        const QColor accent = enabled ? colors.accentDefault : over(colors.accentDisabled, colors.bgLayer);
        int pills = 0;
        for (int column = 0; column < 3; ++column) {
            if (s.grid->isColumnHidden(column))
                continue;
            const QRect r = s.cell(1, column);
            const int x = direction == Qt::RightToLeft ? r.right() - 5 : r.left() + 5;
            const int cy = (r.top() + r.bottom()) / 2;
            if (near(image.pixelColor(x, cy), accent, 30)) {
                ++pills;
                QCOMPARE(column, pillColumn);
                // 16 px tall, 3 px wide.
                const QRect pill
                    = boundsOf(image, QRect(x - 4, r.top(), 9, r.height()), accent, enabled ? 60 : 12);
                QVERIFY(std::abs(pill.height() - 16) <= 1 && std::abs(pill.width() - 3) <= 1);
            }
        }
        QCOMPARE(pills, pillColumn >= 0 ? 1 : 0);
    }

    void focusRing_data()
    {
        QTest::addColumn<QAbstractItemView::SelectionBehavior>("behaviour");
        QTest::addColumn<int>("reason"); // -1: no focus
        QTest::addColumn<bool>("ring");
        QTest::newRow("items, Tab") << QAbstractItemView::SelectItems << int(Qt::TabFocusReason) << true;
        QTest::newRow("items, click") << QAbstractItemView::SelectItems << int(Qt::MouseFocusReason) << false;
        QTest::newRow("items, not focused") << QAbstractItemView::SelectItems << -1 << false;
        QTest::newRow("rows, Tab") << QAbstractItemView::SelectRows << int(Qt::TabFocusReason) << true;
    }

    // The keyboard focus indicator around the current cell, also while whole rows are selected: its left
    // edge lies in the current cell, not in the row's first one.
    void focusRing()
    {
        QFETCH(QAbstractItemView::SelectionBehavior, behaviour);
        QFETCH(int, reason);
        QFETCH(bool, ring);
        Shown s(4, 3);
        s.grid->setSelectionBehavior(behaviour);
        QVERIFY(s.exposed());
        s.grid->setCurrentIndex(s.model->index(1, 1));
        s.grid->selectionModel()->clearSelection();
        s.grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.grid.get()));
        if (reason >= 0) {
            // Focus that arrives, not focus the grid already had from the window's activation.
            s.grid->clearFocus();
            s.grid->setFocus(Qt::FocusReason(reason));
            QTRY_VERIFY(s.grid->hasFocus());
        } else {
            s.grid->clearFocus();
            QVERIFY(!s.grid->hasFocus());
        }
        const QImage image = grabImage(s.grid->viewport());
        const QRect r = s.cell(1, 1);
        const QColor outer = s.grid->themeColors().strokeFocusOuter;
        const int hits = countNear(image, QRect(r.left(), r.center().y() - 4, 2, 8), outer, 50);
        QCOMPARE(hits > 0, ring);
    }

    void statesStandOutInHighContrast_data()
    {
        zuzezuza::test::addScaleAndTextRows({ QStringLiteral("hovered row"), QStringLiteral("selected row"),
            QStringLiteral("selected cell"), QStringLiteral("current cell"),
            QStringLiteral("hovered section"), QStringLiteral("pressed section") });
    }

    // The high-contrast theme's hover and selection fills are greys barely off its black (1.3:1, pressed
    // and selected 2:1): a row, a cell or a header section in each state must still show a line across
    // it at 3:1 against itself at rest.
    void statesStandOutInHighContrast()
    {
        QFETCH(QString, state);
        QFETCH(double, scale);
        QFETCH(double, textScale);
        const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
        const zuzezuza::test::TextScaleScope text(textScale);
        Shown s(4, 3, QSize(900, 480));
        const bool rows = state == QLatin1String("selected row");
        s.grid->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        s.grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.grid.get()));
        s.grid->clearFocus();
        const QPoint viewport = s.grid->viewport()->mapTo(s.grid.get(), QPoint(0, 0));
        const QPoint header = s.header()->viewport()->mapTo(s.grid.get(), QPoint(0, 0));
        QRect area = state.endsWith(QLatin1String("row")) ? (s.cell(1, 0) | s.cell(1, 2)).translated(viewport)
                                                          : s.cell(1, 1).translated(viewport);
        if (state.endsWith(QLatin1String("section")))
            area = s.section(1).translated(header);
        QVERIFY(s.grid->rect().contains(area));

        const QColor page = s.grid->themeColorsRef().bgCanvas;
        const QImage rest = zuzezuza::test::renderOnPage(*s.grid, page, scale);
        QWindow *window = s.grid->windowHandle();
        const QPoint inSection = s.header()->viewport()->mapTo(s.grid.get(), s.section(1).center());
        // The pointer goes back where it was, so that no later grid finds it over its header.
        const QPoint pointer = QCursor::pos();
        const auto restorePointer = qScopeGuard([&] {
            if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
                QTest::mouseRelease(window, Qt::LeftButton, {}, inSection);
            QCursor::setPos(pointer);
        });
        if (state == QLatin1String("hovered row")) {
            hoverRow(s, 1);
        } else if (state == QLatin1String("current cell")) {
            s.grid->setCurrentIndex(s.model->index(1, 1));
            s.grid->selectionModel()->clearSelection();
            s.grid->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(s.grid->hasFocus());
        } else if (state.endsWith(QLatin1String("section"))) {
            QTest::mouseMove(window, inSection);
            QCursor::setPos(s.grid->mapToGlobal(inSection));
            s.header()->setAttribute(Qt::WA_UnderMouse, true);
            if (state.startsWith(QLatin1String("pressed"))) {
                QTest::mousePress(window, Qt::LeftButton, {}, inSection);
                QVERIFY(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
            }
        } else {
            s.grid->selectionModel()->select(s.model->index(1, rows ? 0 : 1),
                QItemSelectionModel::ClearAndSelect
                    | (rows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
        }
        const QImage marked = zuzezuza::test::renderOnPage(*s.grid, page, scale);
        const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(area));
        const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
        QVERIFY2(
            run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
    }

    void rightMovesTheFocusRingWhileRowsAreSelected_data() { zuzezuza::test::addThemeScaleRows(); }
    // With whole rows selected F2 still edits one cell, the current one: a keyboard user must see it
    // move along the row.
    void rightMovesTheFocusRingWhileRowsAreSelected()
    {
        const zuzezuza::test::ThemeScaleRow row;
        Shown s(4, 3);
        s.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        QVERIFY(s.exposed());
        s.grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.grid.get()));
        s.grid->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(s.grid->hasFocus());
        s.grid->setCurrentIndex(s.model->index(1, 0));
        QTest::keyClick(s.grid.get(), Qt::Key_Down);
        QCOMPARE(s.grid->currentIndex(), s.model->index(2, 0));
        const QColor page = s.grid->themeColors().bgCanvas;
        const QImage before = zuzezuza::test::renderOnPage(*s.grid->viewport(), page, row.scale);
        QTest::keyClick(s.grid.get(), Qt::Key_Right);
        QCOMPARE(s.grid->currentIndex(), s.model->index(2, 1));
        const QImage after = zuzezuza::test::renderOnPage(*s.grid->viewport(), page, row.scale);
        QVERIFY(!zuzezuza::test::differingPixels(before, after).isEmpty());

        // The ring stands at the leading edge of the current cell and has left the one before.
        const QColor outer = s.grid->themeColors().strokeFocusOuter;
        const auto ringAt = [&](const QImage &image, int column) {
            const QRect r = s.cell(2, column);
            const QRect edge
                = zuzezuza::test::devicePixels(image, QRectF(r.left(), r.center().y() - 4, 2, 8));
            return countNear(image, edge, outer, 50) > 0;
        };
        QVERIFY(ringAt(before, 0));
        QVERIFY(!ringAt(before, 1));
        QVERIFY(ringAt(after, 1));
        QVERIFY(!ringAt(after, 0));
    }

    void rowsAreAtLeast36High()
    {
        DataGrid grid;
        QStandardItemModel model(2, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("short")));
        model.item(0, 0)->setSizeHint(QSize(40, 20));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("tall")));
        model.item(1, 0)->setSizeHint(QSize(40, 50));
        grid.setModel(&model);
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        QCOMPARE(grid.itemDelegate()->sizeHint(option, model.index(0, 0)).height(), 36);
        QCOMPARE(grid.itemDelegate()->sizeHint(option, model.index(1, 0)).height(), 50);
    }

    // Scroll steps draw what the overlay bars' bands showed from pixels kept since the paint before.
    // Whatever changes between and during the steps, the screen must show what a fresh paint shows.
    void scrollStepsShowWhatAFreshPaintShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("step");
        const char *changes[] = { "", "column width", "theme", "sort", "cell text", "rows inserted",
            "selection", "hover", "focus", "background", "sliver column", "sliver cell text" };
        for (const char *change : changes) {
            for (const int step : { 37, -37 }) {
                QTest::addRow("%s %s", *change ? change : "steps alone", step > 0 ? "down" : "up")
                    << QString::fromLatin1(change) << step;
            }
        }
    }

    void scrollStepsShowWhatAFreshPaintShows()
    {
        QFETCH(QString, change);
        QFETCH(int, step);
        ScrolledGrid s;
        DataGrid *grid = s.grid;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        if (change == QLatin1String("focus")) {
            s.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&s.window));
        }
        const auto restoreTheme
            = qScopeGuard([] { velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light); });
        QScrollBar *native = s.native();
        QTRY_VERIFY(native->maximum() > 2000);
        native->setValue(step > 0 ? 300 : 1800);
        QTest::qWait(20);
        ScrolledGrid::settle();
        QCOMPARE(s.differenceFromFreshPaint(), QRect());

        QWidget *vp = grid->viewport();
        if (change.startsWith(QLatin1String("sliver"))) {
            // A column of which only a few pixels show, all of them beneath the vertical bar.
            QScrollBar *across = grid->QAbstractScrollArea::horizontalScrollBar();
            across->setValue(grid->horizontalHeader()->sectionPosition(4) - vp->width() + 4);
            // A current cell there stays a sliver.
            grid->setAutoScroll(false);
            ScrolledGrid::settle();
        }
        int round = 0;
        const auto apply = [&] {
            ++round;
            const int row = grid->rowAt(vp->height() / 2);
            if (change == QLatin1String("column width")) {
                grid->horizontalHeader()->resizeSection(3, round % 2 ? 150 : 110);
            } else if (change == QLatin1String("theme")) {
                velora::VeloraElement::setTheme(
                    round % 2 ? velora::VeloraElement::Theme::Dark : velora::VeloraElement::Theme::Light);
            } else if (change == QLatin1String("sort")) {
                grid->sortByColumn(3, round % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
            } else if (change == QLatin1String("cell text")) {
                s.model.item(row, 3)->setText(QStringLiteral("Changed beneath the bar, round %1").arg(round));
            } else if (change == QLatin1String("rows inserted")) {
                s.model.insertRow(row, new QStandardItem(QStringLiteral("Inserted %1").arg(round)));
            } else if (change == QLatin1String("selection")) {
                grid->setCurrentIndex(s.model.index(row + round, 3));
            } else if (change == QLatin1String("hover")) {
                // Through the window, as the pointer moves: the header keeps its own hover in step.
                QTest::mouseMove(
                    s.window.windowHandle(), vp->mapTo(&s.window, QPoint(vp->width() - 20, 40 + 36 * round)));
            } else if (change == QLatin1String("focus")) {
                grid->setCurrentIndex(s.model.index(row, 3));
                if (round % 2)
                    grid->setFocus();
                else
                    grid->clearFocus();
            } else if (change == QLatin1String("background")) {
                grid->setBackgroundVisible(round % 2 == 0);
            } else if (change == QLatin1String("sliver column")) {
                // Repaints only beneath the vertical bar.
                grid->setCurrentIndex(s.model.index(row + round, 4));
            } else if (change == QLatin1String("sliver cell text")) {
                // A model change repaints only beneath the vertical bar, with no word to the grid.
                s.model.item(row, 4)->setBackground(round % 2 ? QColor(Qt::yellow) : QColor(Qt::cyan));
            }
            // Timers of the base views (a column resize lays out on one) run here; the bars may start to
            // fade too, and settle() paints what they show then.
            QCoreApplication::processEvents();
        };

        for (int i = 0; i < 6; ++i) {
            // A change before a step, painted first, and one that the step's own paint picks up.
            if (i == 4 && !change.isEmpty()) {
                apply();
                ScrolledGrid::settle();
                QCOMPARE(s.differenceFromFreshPaint(), QRect());
            }
            s.model.textRows.clear();
            native->setValue(native->value() + step);
            if (i == 2 && !change.isEmpty())
                apply();
            ScrolledGrid::settle();
            // Before the fresh paint, which reads all of them.
            const QSet<int> textRows = s.model.textRows;
            const QRect differing = s.differenceFromFreshPaint();
            QVERIFY2(differing.isEmpty(),
                qPrintable(QStringLiteral("step %1 differs in %2").arg(i).arg(QDebug::toString(differing))));
            if (!change.isEmpty())
                continue;
            // Steps alone paint the strip they uncover and no cell beneath the vertical bar: going down,
            // the horizontal bar's band is kept too; going up, it shows rows it did not show before.
            QSet<int> allowed;
            const int h = vp->height();
            const QRect bottomBand = s.grid->horizontalVeloraScrollBar()->geometry().translated(-vp->pos());
            const int first = step > 0 ? h - step : 0;
            const int last = step > 0 ? h - 1 : -step - 1;
            for (int y = first; y <= last; ++y)
                allowed.insert(grid->rowAt(y));
            for (int y = bottomBand.top(); step < 0 && y < h; ++y)
                allowed.insert(grid->rowAt(y));
            QVERIFY2((textRows - allowed).isEmpty(),
                qPrintable(QStringLiteral("step %1 painted the text of %2 rows for a strip of %3")
                               .arg(i)
                               .arg(textRows.size())
                               .arg(allowed.size())));
        }
    }

    void fittedColumnsShowTheirWidestTextWhole_data()
    {
        QTest::addColumn<double>("fontScale");
        QTest::newRow("font scale 1") << 1.0;
        QTest::newRow("font scale 2") << 2.0;
        QTest::newRow("font scale 4") << 4.0;
    }

    // resizeColumnsToContents() makes each column as wide as what its cells and its header paint:
    // every text is drawn as it is in a column far wider than it, none elided. Column 0 is the sorted
    // one and its header the widest, column 1 has the widest cells, column 2 an unsorted header.
    void fittedColumnsShowTheirWidestTextWhole()
    {
        QFETCH(double, fontScale);
        const FontScaleScope scale(fontScale);
        Shown s(3, 3, QSize(4000, 420));
        const QStringList texts[] = { { QStringLiteral("Zelle"), QStringLiteral("Zellen") },
            { QStringLiteral("Bestellnummer 4711"), QStringLiteral("Nr. 12") },
            { QStringLiteral("x"), QStringLiteral("y") } };
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r)
                s.model->item(r, c)->setText(texts[c].at(r % 2));
        }
        s.model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Artikelbezeichnung"));
        s.model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nr"));
        s.model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Lieferdatum und Uhrzeit"));
        s.header()->setSortIndicatorShown(true);
        s.header()->setSortIndicator(0, Qt::AscendingOrder);
        QVERIFY(s.exposed());
        QTRY_COMPARE(s.grid->font(), s.grid->themeFont(Typography::FontRole::Body).toQFont());
        // The focus ring of a current cell follows the cell's width.
        s.grid->selectionModel()->clearCurrentIndex();

        s.grid->resizeColumnsToContents();
        const QImage cells = grabImage(s.grid->viewport());
        const QImage header = grabImage(s.header()->viewport());
        for (int c = 0; c < 3; ++c) {
            const int fitted = s.grid->columnWidth(c);
            const QRect section = s.section(c);
            QList<QRect> rows;
            for (int r = 0; r < 3; ++r)
                rows.append(s.cell(r, c));
            s.grid->setColumnWidth(c, fitted + 600);
            const QImage wideCells = grabImage(s.grid->viewport());
            const QImage wideHeader = grabImage(s.header()->viewport());
            s.grid->setColumnWidth(c, fitted);
            for (const QRect &cell : std::as_const(rows)) {
                QVERIFY2(samePixels(cells, wideCells, cell),
                    qPrintable(
                        QStringLiteral("column %1 cuts a cell's text at width %2").arg(c).arg(fitted)));
            }
            // The label's part of the section, short of the divider (drawn over two pixels' halves) and
            // of the sorted one's chevron.
            const int trailing = c == 0 ? 32 : 2;
            QVERIFY2(samePixels(header, wideHeader, section.adjusted(0, 0, -trailing, 0)),
                qPrintable(QStringLiteral("column %1 cuts its label at width %2").arg(c).arg(fitted)));
        }
    }

    void defaultColumnWidthGrowsWithTheText_data()
    {
        QTest::addColumn<double>("fontScale");
        QTest::newRow("font scale 1") << 1.0;
        QTest::newRow("font scale 2") << 2.0;
        QTest::newRow("font scale 4") << 4.0;
    }

    // Rows grow with the font scale, and so does the default column: a text that fits a fresh column
    // at scale 1 fits it at every scale. A column the user made wider or narrower keeps its width.
    void defaultColumnWidthGrowsWithTheText()
    {
        QFETCH(double, fontScale);
        Shown s(2, 3, QSize(2400, 320));
        s.model->item(0, 0)->setText(QStringLiteral("Zelle"));
        QVERIFY(s.exposed());
        QCOMPARE(s.header()->defaultSectionSize(), 120);
        s.grid->setColumnWidth(2, 90);

        const FontScaleScope scale(fontScale);
        QTRY_COMPARE(s.grid->font(), s.grid->themeFont(Typography::FontRole::Body).toQFont());
        const int width = s.header()->defaultSectionSize();
        if (fontScale == 1.0)
            QCOMPARE(width, 120);
        else
            QVERIFY2(width >= 120 * fontScale * 0.9, qPrintable(QString::number(width)));
        QCOMPARE(s.grid->columnWidth(0), width);
        QCOMPARE(s.grid->columnWidth(1), width);
        QCOMPARE(s.grid->columnWidth(2), 90);

        s.grid->selectionModel()->clearCurrentIndex();
        const QRect cell = s.cell(0, 0);
        const QImage fresh = grabImage(s.grid->viewport());
        s.grid->setColumnWidth(0, width + 600);
        QVERIFY(samePixels(fresh, grabImage(s.grid->viewport()), cell));
    }

    void sizesFollowALiveFontScaleChange_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QList<double>>("scales");
        QTest::newRow("shown, up and back") << true << QList<double> { 1.5, 2.0, 1.0 };
        QTest::newRow("shown, down from 2") << true << QList<double> { 2.0, 1.5, 1.0 };
        QTest::newRow("hidden page, up and back") << false << QList<double> { 1.5, 2.0, 1.0 };
    }

    // A grid that lives through font scale changes has, after each, the rows, header and default
    // column of a grid made fresh at that scale, shown or not; a row height the application set stays.
    void sizesFollowALiveFontScaleChange()
    {
        QFETCH(bool, shown);
        QFETCH(QList<double>, scales);
        const auto model = table(4, 2);
        DataGrid live;
        live.resize(420, 320);
        live.setModel(model.get());
        live.setRowHeight(3, 70);
        if (shown) {
            live.show();
            QVERIFY(QTest::qWaitForWindowExposed(&live));
        }
        const auto sizes = [](const DataGrid &grid) {
            return QList<int> { grid.rowHeight(0), grid.rowHeight(2),
                grid.verticalHeader()->defaultSectionSize(), grid.verticalHeader()->minimumSectionSize(),
                grid.horizontalHeader()->height(),
                grid.horizontalHeader()->defaultSectionSize(), grid.columnWidth(1) };
        };
        const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
        for (const double scale : std::as_const(scales)) {
            velora::ThemeRegistry::instance().setFontScale(scale);
            DataGrid fresh;
            fresh.setModel(model.get());
            QTRY_COMPARE(live.font(), fresh.font());
            QCOMPARE(sizes(live), sizes(fresh));
            QCOMPARE(live.rowHeight(3), 70);
        }
        QCOMPARE(live.rowHeight(0), 36);
    }

    void frameEnclosesHeaderAndCells()
    {
        Shown s(20, 3);
        QVERIFY(s.exposed());
        const QColor card = s.grid->themeColors().strokeCard;
        const QImage image = grabImage(s.grid.get());
        const int w = image.width();
        const int h = image.height();
        const QColor header = image.pixelColor(w / 2, 3);
        QVERIFY(near(image.pixelColor(w / 2, 0), over(card, header), 6));
        QVERIFY(!near(image.pixelColor(0, h / 2), image.pixelColor(3, h / 2), 2));
        QVERIFY(!near(image.pixelColor(w - 1, h / 2), image.pixelColor(w - 20, h / 2), 2));

        s.grid->setBorderVisible(false);
        const QImage plain = grabImage(s.grid.get());
        QVERIFY(near(plain.pixelColor(w / 2, 0), header, 2));
    }
};

ZUZEZUZA_TEST(DataGridPaintingTest);
#include "tst_datagridpainting.moc"

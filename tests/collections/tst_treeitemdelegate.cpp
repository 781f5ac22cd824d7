#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "PointerTestSupport.h"
#include "TestRunner.h"

#include "collections/TreeItemDelegate_p.h"
#include "collections/TreeView.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyledItemDelegate>

#include <cmath>
#include <memory>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::collections::SelectionMode;
using velora::collections::TreeView;
using velora::collections::detail::TreeItemDelegate;
using namespace zuzezuza::test;

namespace {

/*
    Projects ── Website
    Notes
    Projects (a leaf of the same text)
*/
struct Tree
{
    std::unique_ptr<TreeView> view = std::make_unique<TreeView>();
    std::unique_ptr<QStandardItemModel> model = std::make_unique<QStandardItemModel>();
    QStandardItem *projects = new QStandardItem(QStringLiteral("Projects"));
    QStandardItem *notes = new QStandardItem(QStringLiteral("Notes"));
    QStandardItem *twin = new QStandardItem(QStringLiteral("Projects"));

    explicit Tree(bool checkable = false)
    {
        auto *website = new QStandardItem(QStringLiteral("Website"));
        for (QStandardItem *item : { projects, notes, twin, website }) {
            if (checkable) {
                item->setCheckable(true);
                item->setCheckState(Qt::Unchecked);
            }
        }
        projects->appendRow(website);
        model->appendRow(projects);
        model->appendRow(notes);
        model->appendRow(twin);
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        view->setModel(model.get());
        view->resize(260, 160);
        view->show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(view.get()); }
    QModelIndex index(QStandardItem *item) const { return model->indexFromItem(item); }
    TreeItemDelegate::Parts parts(QStandardItem *item) const
    {
        const TreeItemDelegate delegate(view.get());
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index(item));
        return delegate.partsOf(option, index(item));
    }
    /// The row of @p item as painted at @p scale over the page, in device pixels.
    QImage row(QStandardItem *item, double scale) const
    {
        const QImage image = renderOnPage(*view, view->themeColors().bgCanvas, scale);
        const QRect r
            = view->visualRect(index(item)).translated(view->viewport()->mapTo(view.get(), QPoint()));
        return image.copy(devicePixels(image, QRectF(r)));
    }
    void click(const QPoint &at)
    {
        QWidget *viewport = view->viewport();
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
};

} // namespace

class TreeItemDelegateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(velora::initializeResources()); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void viewStartsWithItUntilTheApplicationSetsItsOwn();
    void parentsSelectionAndDisablingShow_data() { addThemeScaleRows(); }
    void parentsSelectionAndDisablingShow();
    void rowStatesStandOutInHighContrast_data();
    void rowStatesStandOutInHighContrast();
    void chevronAndCheckBoxAnswerPresses_data();
    void chevronAndCheckBoxAnswerPresses();
    void partsMirrorRightToLeft();
};

void TreeItemDelegateTest::viewStartsWithItUntilTheApplicationSetsItsOwn()
{
    Tree tree;
    QVERIFY(dynamic_cast<TreeItemDelegate *>(tree.view->itemDelegate()));
    QVERIFY(tree.view->sizeHintForRow(0) >= 32);
    auto *own = new QStyledItemDelegate(tree.view.get());
    tree.view->setItemDelegate(own);
    QCOMPARE(tree.view->itemDelegate(), own);
}

// Beside stock Qt a tree with Qt's delegate showed a parent row like a leaf, a selected row like an
// unselected one and a disabled view like an enabled one: each must change pixels a user can see.
void TreeItemDelegateTest::parentsSelectionAndDisablingShow()
{
    const ThemeScaleRow row;
    Tree tree;
    QVERIFY(tree.exposed());
    const double scale = row.scale;

    // The chevron: the parent row differs at 3:1 from a leaf of the same text, in the chevron's slot
    // and nowhere else.
    const QRect slot = tree.parts(tree.projects).chevron;
    QVERIFY(!slot.isEmpty());
    QVERIFY(tree.parts(tree.twin).chevron.isEmpty());
    const QImage parent = tree.row(tree.projects, scale);
    const QImage leaf = tree.row(tree.twin, scale);
    const QRect slotPixels = devicePixels(
        parent, QRectF(slot.translated(-tree.view->visualRect(tree.index(tree.projects)).topLeft())));
    const int chevronInk = pixelsChangedAtContrast(leaf.copy(slotPixels), parent.copy(slotPixels));
    QVERIFY2(chevronInk >= int(4 * scale), qPrintable(QStringLiteral("%1 chevron pixels").arg(chevronInk)));
    // Inside the row, clear of the view's outline and rounded corners at its edges.
    const int inset = int(std::ceil(4 * scale));
    const QRect inner = parent.rect().adjusted(inset, inset, -inset, -inset);
    QCOMPARE(pixelsChangedAtContrast(leaf.copy(inner), parent.copy(inner), 1.01),
        pixelsChangedAtContrast(leaf.copy(slotPixels & inner), parent.copy(slotPixels & inner), 1.01));

    // The selection: the pill stands at 3:1 from the row at rest.
    const QImage rest = tree.row(tree.notes, scale);
    tree.view->setSelectedItem(tree.index(tree.notes));
    const QImage selected = tree.row(tree.notes, scale);
    const int enough = int(30 * scale * scale);
    QVERIFY2(pixelsChangedAtContrast(rest, selected) >= enough,
        qPrintable(QStringLiteral("%1 pixels at 3:1").arg(pixelsChangedAtContrast(rest, selected))));

    // Disabled: the text takes the disabled ink, which stands out less from the page where the theme
    // makes it fainter (the high-contrast theme gives it a hue of its own instead).
    tree.view->setSelectedItem(QModelIndex());
    const QImage enabledRow = tree.row(tree.notes, scale);
    tree.view->setEnabled(false);
    const QImage disabledRow = tree.row(tree.notes, scale);
    const int changed = pixelsChangedAtContrast(enabledRow, disabledRow, 1.2);
    QVERIFY2(
        changed >= int(20 * scale * scale), qPrintable(QStringLiteral("%1 pixels changed").arg(changed)));
    const VeloraElement::Colors colors = tree.view->themeColors();
    const QColor page = colors.bgLayer;
    if (contrastRatio(colors.textDisabled, page, page) < contrastRatio(colors.textPrimary, page, page)) {
        const double enabledInk = strongestContrast(enabledRow, inner, page);
        const double disabledInk = strongestContrast(disabledRow, inner, page);
        QVERIFY2(disabledInk < enabledInk,
            qPrintable(QStringLiteral("ink %1 enabled, %2 disabled").arg(enabledInk).arg(disabledInk)));
    }
}

void TreeItemDelegateTest::rowStatesStandOutInHighContrast_data()
{
    addScaleAndTextRows({ QStringLiteral("hovered"), QStringLiteral("pressed"), QStringLiteral("selected") });
}

// The high-contrast theme's hover and selection fills are greys barely off its black (1.3:1, pressed
// 2:1): a row in each state must still show a line across it at 3:1 against the row at rest.
void TreeItemDelegateTest::rowStatesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    const ThemeScope theme(int(VeloraElement::Theme::HighContrast));
    const TextScaleScope text(textScale);
    Tree tree;
    QVERIFY(tree.exposed());
    const QImage rest = tree.row(tree.notes, scale);
    QWidget *viewport = tree.view->viewport();
    const QPointF at(tree.view->visualRect(tree.index(tree.notes)).center());
    if (state == QLatin1String("selected")) {
        tree.view->setSelectedItem(tree.index(tree.notes));
    } else {
        zuzezuza::test::hoverAt(viewport, at);
        if (state == QLatin1String("pressed"))
            zuzezuza::test::sendLeftButton(viewport, QEvent::MouseButtonPress, at);
    }
    const QImage marked = tree.row(tree.notes, scale);
    const int run = longestRunChangedAtContrast(rest, marked, rest.rect());
    QVERIFY2(run >= rest.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(rest.width())));
    if (state == QLatin1String("pressed"))
        zuzezuza::test::sendLeftButton(viewport, QEvent::MouseButtonRelease, at);
}

void TreeItemDelegateTest::chevronAndCheckBoxAnswerPresses_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("single") << int(SelectionMode::Single);
    QTest::newRow("multiple, the selection checks") << int(SelectionMode::Multiple);
}

void TreeItemDelegateTest::chevronAndCheckBoxAnswerPresses()
{
    QFETCH(int, mode);
    Tree tree(true);
    tree.view->setSelectionMode(SelectionMode(mode));
    QVERIFY(tree.exposed());

    const QModelIndex projects = tree.index(tree.projects);
    QVERIFY(!tree.view->isExpanded(projects));
    tree.click(tree.parts(tree.projects).chevron.center());
    QVERIFY(tree.view->isExpanded(projects));
    tree.click(tree.parts(tree.projects).chevron.center());
    QVERIFY(!tree.view->isExpanded(projects));

    // One click on the box checks the row once, whether the box or the selection does it.
    const QRect box = tree.parts(tree.notes).check;
    QVERIFY(!box.isEmpty());
    tree.click(box.center());
    QCOMPARE(tree.notes->checkState(), Qt::Checked);
    tree.click(box.center());
    QCOMPARE(tree.notes->checkState(), Qt::Unchecked);
    // The text is no check box.
    tree.click(QPoint(box.right() + 40, box.center().y()));
    QCOMPARE(tree.notes->checkState(), mode == int(SelectionMode::Single) ? Qt::Unchecked : Qt::Checked);
}

void TreeItemDelegateTest::partsMirrorRightToLeft()
{
    Tree tree(true);
    QVERIFY(tree.exposed());
    const QRect row = tree.view->visualRect(tree.index(tree.projects));
    const TreeItemDelegate::Parts leftToRight = tree.parts(tree.projects);
    tree.view->setLayoutDirection(Qt::RightToLeft);
    const QRect mirroredRow = tree.view->visualRect(tree.index(tree.projects));
    const TreeItemDelegate::Parts rightToLeft = tree.parts(tree.projects);
    // The same distance from the leading edge, and the check box after the chevron from it.
    QCOMPARE(leftToRight.chevron.left() - row.left(), mirroredRow.right() - rightToLeft.chevron.right());
    QCOMPARE(leftToRight.check.left() - row.left(), mirroredRow.right() - rightToLeft.check.right());
    QVERIFY(rightToLeft.check.right() < rightToLeft.chevron.left());
}

ZUZEZUZA_TEST(TreeItemDelegateTest);
#include "tst_treeitemdelegate.moc"

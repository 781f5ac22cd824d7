/*
 * Drives a combo box and the flyout list it opens inside its own window through presses, keys,
 * wheel turns, accessibility calls and direct painting. Most tests build a small window with one
 * box, open the list, act on it and compare the emitted signals, geometry, focus or rendered
 * pixels. Slots ending in _data supply the rows that the slot of the same name fetches. Opening,
 * closing and committing may finish later than the call that starts them, so many checks poll, and
 * a check made without polling demands that the effect is already there. Theme, font scale and
 * application style sheet are process-wide, so they are reset before a row or put back by scope
 * guards.
 */
#include "ButtonTestSupport.h"
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "ItemRowStateSupport.h"
#include "KeyboardFocusTestSupport.h"
#include "LayoutDirectionSupport.h"

#include "basicinput/ComboBox.h"
#include "basicinput/ComboBoxPopup_p.h"
#include "collections/ListView.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "scrolling/ScrollBar.h"
#include "textfields/LineEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtGui/QTransform>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionViewItem>

#include <functional>
#include <memory>

using velora::VeloraElement;
using velora::basicinput::ComboBox;
using velora::collections::ListView;
using velora::dialogs_flyouts::Flyout;

namespace {

// A shown window with one box at a chosen place; the box's popup lives in this window.
struct Host
{
    // The box keeps the height it gives itself and gets a fixed place and width, on which the
    // geometry rows build. The window is shown but not awaited here: a test that sends input waits
    // for exposure itself.
    explicit Host(const QSize &size = QSize(400, 500))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        box = new ComboBox(window.get());
        box->move(20, 20);
        box->resize(160, box->height());
        window->show();
    }

    // Searched by object name on each call, so the result is null until the box has created its
    // popup and again after the popup is deleted. Tests that may ask before the first opening
    // check for null first.
    Flyout *popup() const { return window->findChild<Flyout *>(QStringLiteral("ComboBoxPopup")); }
    ListView *list() const { return window->findChild<ListView *>(QStringLiteral("ComboBoxPopupListView")); }
    void addItems(int n, const QString &prefix = QStringLiteral("Item "))
    {
        for (int i = 0; i < n; ++i)
            box->addItem(prefix + QString::number(i));
    }

    // The window owns the box as its Qt child. The guarded pointer turns null when a test deletes
    // the box early, which is how the deletion tests see that it has gone.
    std::unique_ptr<QWidget> window;
    QPointer<ComboBox> box;
};

// Press and release go to the widget in one call, with no waiting between them or after them, so
// callers poll for what the click brings about.
void pressOn(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// The bounding box of the pixels inside the border that differ clearly from the box's fill.
QRect inkInside(const QImage &image)
{
    // Sampled at the middle of the width and 4 px down, where neither the leading text nor the
    // trailing chevron reaches, so it stands for the bare fill.
    const QColor fill = image.pixelColor(image.width() / 2, 4);
    // Starts as a null rectangle, which a union replaces with the other operand. Without ink it
    // stays invalid, and the caller checks that before using its edges.
    QRect ink;
    // The outer 3 px on each side are left out so that the border and the bottom stroke do not
    // count as ink.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Lightness runs from 0 to 255. A difference above 40 keeps faint antialiased pixels
            // out, so a glyph's box may vary by a column when the glyph is drawn lighter.
            if (std::abs(c.lightness() - fill.lightness()) > 40)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Empty render flags leave out the window background and the child widgets, so the chosen
// background shows through the translucent fills and an editor would not be drawn.
QImage renderBox(ComboBox &box, Qt::GlobalColor background = Qt::white)
{
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    box.render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}

// The popup widget is 16 px larger than its visible card on each side. A popup 192 px wide
// therefore holds a card of 160 px, and the size checks add 32 px for the same reason.
QRect cardInWindow(const Flyout *popup)
{
    return popup->geometry().adjusted(16, 16, -16, -16);
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls init and cleanup around
// each data row, not just around each function.
class ComboBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sizeHintMeasuresEveryItem_data();
    void sizeHintMeasuresEveryItem();
    void emptyBoxNeverOpens();
    void pressWhileOpenClosesOnce();
    void pressWhileOpenClosesOnceThroughTransform();
    void returnCommitsActivatedThenText();
    void onlyValidEnabledSelectableRowsCommit_data();
    void onlyValidEnabledSelectableRowsCommit();
    void deletionFromSlotsStops_data();
    void deletionFromSlotsStops();
    void popupGeometry_data();
    void popupGeometry();
    void modelChangeWhileOpenReloads();
    void editableHostsFramelessLineEdit();
    void editableOffFromReturnPressed();
    void userFontAndFixedHeightSurviveTheme();
    void editableBoxTakesAFontUnderAFontStyleSheet_data();
    void editableBoxTakesAFontUnderAFontStyleSheet();
    void wheelOverUnfocusedBoxGoesToParent();
    void openingKeysOpenOwnList_data();
    void openingKeysOpenOwnList();
    void tabClosesTheListAndMovesOn_data();
    void tabClosesTheListAndMovesOn();
    void chevronPlaceAndDip_data();
    void chevronPlaceAndDip();
    void rowsMirrorRightToLeft_data();
    void rowsMirrorRightToLeft();
    void listRowStatesStandOutInHighContrast_data();
    void listRowStatesStandOutInHighContrast();
    void surfaceByState_data();
    void surfaceByState();
    void accessibleOpenStateFollowsOwnList();
    void accessibleNameValueAndActions();
    void closedBoxChoiceReadFromItsItems();
    void textsStandOnOneBaseline_data();
    void textsStandOnOneBaseline();
    void openingFocusesTheListAlone_data();
    void openingFocusesTheListAlone();
};

void ComboBoxTest::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so the measurements and renderings are
    // not taken without the resources.
    QVERIFY(velora::initializeResources());
}

void ComboBoxTest::init()
{
    // Some tests leave another theme or font scale behind, for example the one that ends at font
    // scale 2, so the state is reset before each row instead of being undone by the tests.
    zuzezuza::test::resetThemeState();
}

void ComboBoxTest::cleanup()
{
    // Runs after a failed row as well, so a changed motion mode does not reach the next test.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
}

// Each row carries a change to the box and the text that must be the widest afterwards. The change
// is a function because the rows touch items, model, column and font in different ways.
void ComboBoxTest::sizeHintMeasuresEveryItem_data()
{
    QTest::addColumn<std::function<void(ComboBox *)>>("change");
    QTest::addColumn<QString>("widest");

    const QString longText = QStringLiteral("A considerably longer entry");
    QTest::newRow("item added") << std::function<void(ComboBox *)>([=](ComboBox *b) { b->addItem(longText); })
                                << longText;
    QTest::newRow("item text changed")
        << std::function<void(ComboBox *)>([=](ComboBox *b) { b->setItemText(1, longText); }) << longText;
    // Removing index 2 takes away the longest text, so the hint has to shrink to the next longest
    // one. This catches a width that can only grow.
    QTest::newRow("item removed") << std::function<void(ComboBox *)>([](ComboBox *b) { b->removeItem(2); })
                                  << QStringLiteral("Middle item");
    QTest::newRow("model replaced") << std::function<void(ComboBox *)>([=](ComboBox *b) {
        // The model is a child of the box, so it lives as long as the box uses it.
        auto *model = new QStandardItemModel(b);
        model->appendRow(new QStandardItem(longText));
        b->setModel(model);
    }) << longText;
    QTest::newRow("model column changed") << std::function<void(ComboBox *)>([=](ComboBox *b) {
        auto *model = new QStandardItemModel(1, 2, b);
        model->setItem(0, 0, new QStandardItem(QStringLiteral("x")));
        model->setItem(0, 1, new QStandardItem(longText));
        b->setModel(model);
        // Measures column 0, which holds just "x", before the column changes. The box then has a
        // narrow width in store that the switch to column 1 must replace.
        b->sizeHint();
        b->setModelColumn(1);
    }) << longText;
    // The texts stay as they are and the font grows to 30 px, so the width has to be measured
    // again with the new font.
    QTest::newRow("font changed") << std::function<void(ComboBox *)>([](ComboBox *b) {
        QFont big = b->font();
        big.setPixelSize(30);
        b->setFont(big);
    }) << QStringLiteral("The longest item of all");
}

void ComboBoxTest::sizeHintMeasuresEveryItem()
{
    QFETCH(std::function<void(ComboBox *)>, change);
    QFETCH(QString, widest);

    QWidget window;
    auto *box = new ComboBox(&window);
    box->addItems({ QStringLiteral("Short"), QStringLiteral("Middle item"),
        QStringLiteral("The longest item of all") });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asks once before the change so that the box has measured its first items. Without this call
    // a stale measurement could not show up.
    box->sizeHint();
    change(box);
    // The root index and the model column change silently; the box notices at its next event (the
    // repaint Qt asks for) and drops what it kept.
    const int expected = std::max(80, QFontMetrics(box->font()).horizontalAdvance(widest))
        + box->contentPaddingH() + box->chevronOffset().x() + box->chevronSize() + 8;
    // The widest text counts for at least 80 px: a text of 50 px gives the same width as one of
    // 80, a text of 130 px counts in full. Padding, chevron offset, chevron size and 8 px are
    // added. The check polls because some changes are noticed only at a later event.
    QTRY_COMPARE(box->sizeHint().width(), expected);
    QCOMPARE(box->sizeHint().width(), expected);
    QVERIFY(box->sizeHint().height() >= 32);
}

void ComboBoxTest::emptyBoxNeverOpens()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    // The popup may not have been created at this point, so both a missing popup and a closed one
    // satisfy the next check.
    pressOn(host.box, host.box->rect().center());
    QVERIFY(!host.popup() || !host.popup()->isOpen());
    host.box->addItem(QStringLiteral("One"));
    pressOn(host.box, host.box->rect().center());
    QVERIFY(host.popup());
    QTRY_VERIFY(host.popup()->isOpen());

    // The disabled box is asked through code instead of a press, since a disabled widget gets no
    // mouse input anyway. The check after it does not poll, so hidePopup must have ended the open
    // state at once and showPopup must not have begun a new one.
    host.box->hidePopup();
    host.box->setEnabled(false);
    host.box->showPopup();
    QVERIFY(!host.popup()->isOpen());
}

// A press on the box is also a press outside the open list. If the list closed for the second
// reason and the box then handled the press as a fresh one, the list would be open again at the
// end.
void ComboBoxTest::pressWhileOpenClosesOnce()
{
    Host host;
    host.addItems(3);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    const QPoint centre = host.box->rect().center();

    pressOn(host.box, centre);
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());
    pressOn(host.box, centre);
    QTRY_VERIFY(!host.popup()->isVisible());
    QVERIFY(!host.popup()->isOpen());
    // A further press has to open the list again, so the press that closed it must not leave the
    // box ignoring later ones.
    pressOn(host.box, centre);
    QTRY_VERIFY(host.popup()->isOpen());
}

void ComboBoxTest::pressWhileOpenClosesOnceThroughTransform()
{
    Host host;
    host.addItems(3);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    // The box is shown 200 px lower than its geometry says, as a presentation would show it.
    velora::overlay::presentation::setTransform(host.box, QTransform::fromTranslate(0, 200));
    host.box->showPopup();
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());

    // The press lands where the box is presented; the presentation then forwards it to the box.
    const QPoint presented = host.box->rect().center() + QPoint(0, 200);
    // mapTo knows the widget geometry but not the presentation transform, so the 200 px are added
    // by hand. The press goes to the window, as one at that place on the screen would.
    QTest::mousePress(host.window.get(), Qt::LeftButton, {}, host.box->mapTo(host.window.get(), presented));
    QTRY_VERIFY(!host.popup()->isOpen());
    // The same press arrives a second time, now at the box and in its own coordinates. The list
    // has just closed because of it, so the box must not take it as a request to open.
    QMouseEvent forwarded(QEvent::MouseButtonPress, QPointF(host.box->rect().center()),
        QPointF(host.box->mapToGlobal(host.box->rect().center())), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(host.box, &forwarded);
    QVERIFY(!host.popup()->isOpen());
    // The release ends the gesture. Only a press after it counts as new, which the event sent next
    // shows by opening the list.
    QTest::mouseRelease(host.window.get(), Qt::LeftButton, {}, host.box->mapTo(host.window.get(), presented));

    QMouseEvent again(QEvent::MouseButtonPress, QPointF(host.box->rect().center()),
        QPointF(host.box->mapToGlobal(host.box->rect().center())), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(host.box, &again);
    QTRY_VERIFY(host.popup()->isOpen());
}

void ComboBoxTest::returnCommitsActivatedThenText()
{
    Host host;
    host.addItems(4);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    // Both signals append to one list, so the comparison checks their order and number as well as
    // their arguments.
    QStringList order;
    connect(host.box, &QComboBox::activated, host.box,
        [&](int row) { order << QStringLiteral("activated %1").arg(row); });
    connect(host.box, &QComboBox::textActivated, host.box,
        [&](const QString &text) { order << QStringLiteral("text %1").arg(text); });
    // The text is read before the index changes: a slot renaming items on the change must not show.
    connect(host.box, &QComboBox::currentIndexChanged, host.box,
        [&](int row) { host.box->setItemText(row, QStringLiteral("renamed")); });

    host.box->showPopup();
    QTRY_VERIFY(host.popup()->isOpen());
    ListView *list = host.list();
    // Making row 2 current in the list does not commit it. The commit comes with Return, so the
    // box keeps its old index until then.
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The index moves from 0 to 2 on the commit, and the slot above then renames the item. "Item
    // 2" in the second entry shows that the text was taken before that, since a later read would
    // give "renamed".
    QCOMPARE(order, QStringList({ QStringLiteral("activated 2"), QStringLiteral("text Item 2") }));
    QCOMPARE(host.box->currentIndex(), 2);
    QTRY_VERIFY(!host.popup()->isOpen());
}

// The two refused rows each lack one flag: the disabled row can be selected but is not enabled,
// the unselectable one is enabled but cannot be selected. A check for a single flag would let one
// of them through.
void ComboBoxTest::onlyValidEnabledSelectableRowsCommit_data()
{
    QTest::addColumn<Qt::ItemFlags>("flags");
    QTest::addColumn<bool>("commits");
    QTest::newRow("enabled selectable") << Qt::ItemFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable) << true;
    QTest::newRow("disabled") << Qt::ItemFlags(Qt::ItemIsSelectable) << false;
    QTest::newRow("unselectable") << Qt::ItemFlags(Qt::ItemIsEnabled) << false;
}

void ComboBoxTest::onlyValidEnabledSelectableRowsCommit()
{
    QFETCH(Qt::ItemFlags, flags);
    QFETCH(bool, commits);

    Host host;
    host.addItems(3);
    auto *model = qobject_cast<QStandardItemModel *>(host.box->model());
    // setFlags replaces the item's whole set of flags, so row 1 has exactly the ones under test
    // while its neighbours keep the defaults.
    model->item(1)->setFlags(flags);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    QSignalSpy activated(host.box, &QComboBox::activated);

    host.box->showPopup();
    QTRY_VERIFY(host.popup()->isOpen());
    ListView *list = host.list();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    if (commits)
        QTRY_COMPARE(activated.count(), 1);
    // A refused click brings nothing to wait for, so a short pause gives a late commit time to
    // appear. For the accepted row it would expose a second signal.
    QTest::qWait(20);
    QCOMPARE(activated.count(), commits ? 1 : 0);
    QCOMPARE(host.popup()->isOpen(), !commits);

    // An index of another model never commits.
    QStandardItemModel foreign(3, 1);
    // The accepted row has closed the list, so it is opened again. For the refused rows it is
    // still open.
    host.box->showPopup();
    QTRY_VERIFY(host.popup()->isOpen());
    // With no current row the list offers nothing that could be committed in place of the foreign
    // index.
    list->setCurrentIndex(QModelIndex());
    // The foreign index has row 0 and column 0, which also exist in the box's model. Only the
    // model tells them apart, so a check of the row number alone would commit here.
    QMetaObject::invokeMethod(list, "clicked", Q_ARG(QModelIndex, foreign.index(0, 0)));
    QTest::qWait(20);
    QCOMPARE(activated.count(), commits ? 1 : 0);
    QVERIFY(host.popup()->isOpen());
}

void ComboBoxTest::deletionFromSlotsStops_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("activated") << QStringLiteral("activated");
    QTest::newRow("textActivated") << QStringLiteral("textActivated");
    QTest::newRow("popup closed") << QStringLiteral("closed");
    QTest::newRow("while open") << QStringLiteral("open");
    QTest::newRow("activated by a click") << QStringLiteral("click");
}

// The box is deleted while it is still emitting or its popup is closing. Any step of the box or
// popup that follows the signal must first find out whether the box still exists, or it works on
// freed memory.
void ComboBoxTest::deletionFromSlotsStops()
{
    QFETCH(QString, where);

    Host host;
    host.addItems(3);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    host.box->showPopup();
    QTRY_VERIFY(host.popup()->isOpen());
    // Guarded, since the popup is expected to die during the test and its end is checked below.
    QPointer<Flyout> popup = host.popup();
    ComboBox *box = host.box;
    // Deletes at once instead of with deleteLater, so the box is already gone when the signal
    // returns to the code that emitted it.
    const auto kill = [&host] { delete host.box.data(); };

    // The window is the context of the connections, so they do not depend on the life of the box
    // that the slot deletes.
    if (where == QLatin1String("activated") || where == QLatin1String("click"))
        connect(box, &QComboBox::activated, host.window.get(), kill);
    else if (where == QLatin1String("textActivated"))
        connect(box, &QComboBox::textActivated, host.window.get(), kill);
    else if (where == QLatin1String("closed"))
        connect(popup, &velora::dialogs_flyouts::Popup::closed, host.window.get(), kill);

    if (where == QLatin1String("open")) {
        // Here no signal of the box is on the call stack. The plain deletion with the list open
        // checks that the popup is taken down without having been closed first.
        kill();
    } else if (where == QLatin1String("click")) {
        ListView *list = host.list();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        // The click rows poll because the commit may come after the click returns. The Return rows
        // do not, so there the box must be gone by the time keyClick is back.
        QTRY_VERIFY(host.box.isNull());
    } else {
        ListView *list = host.list();
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
    QVERIFY(host.box.isNull());
    // The popup goes with its box and leaves no filter behind that would see the next press.
    QTRY_VERIFY(popup.isNull());
    // The point lies outside the box, which starts at 20, 20. An event filter left on the window
    // or the application would run at this press with its box already deleted.
    QTest::mouseClick(host.window.get(), Qt::LeftButton, {}, QPoint(5, 5));
}

// The column rows gives the number of full rows the card must show. A value of -1 means that the
// height depends on the space left and is only bounded from above.
void ComboBoxTest::popupGeometry_data()
{
    QTest::addColumn<int>("boxY");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("above");
    QTest::addColumn<int>("rows");

    QTest::newRow("seven items show six rows") << 20 << 160 << 7 << false << 6;
    QTest::newRow("three items fit") << 20 << 160 << 3 << false << 3;
    // The card is at least 120 px wide, so it is wider than this box of 60 px.
    QTest::newRow("narrow box gets 120") << 20 << 60 << 2 << false << 2;
    // In a window 500 px high a box at 440 leaves less than 60 px below it, while five rows need
    // at least 200 px.
    QTest::newRow("near the bottom opens upwards") << 440 << 160 << 5 << true << 5;
    // Six rows of 40 px need 240 px. With a box 32 px high there are 238 px below it and 230 px
    // above, so neither side holds them, and the list stays below with less height.
    QTest::newRow("middle stays below, shorter") << 230 << 160 << 7 << false << -1;
}

void ComboBoxTest::popupGeometry()
{
    QFETCH(int, boxY);
    QFETCH(int, boxWidth);
    QFETCH(int, items);
    QFETCH(bool, above);
    QFETCH(int, rows);

    Host host;
    host.box->move(20, boxY);
    host.box->resize(boxWidth, host.box->height());
    host.addItems(items, QStringLiteral("Entry "));
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    host.box->showPopup();
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());
    Flyout *popup = host.popup();
    const QRect card = cardInWindow(popup);
    const QRect boxRect = host.box->geometry();
    // A row is the font height plus 16 px but at least 40 px: a font height of 19 gives 35 and so
    // 40, a height of 30 gives 46.
    const int rowHeight = std::max(40, QFontMetrics(host.box->font()).height() + 16);

    QCOMPARE(card.left(), boxRect.left());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge just
    // below it. The gap between the box and the card is popupOffset on either side.
    if (above)
        QCOMPARE(card.bottom() + 1, boxRect.top() - host.box->popupOffset());
    else
        QCOMPARE(card.top(), boxRect.bottom() + 1 + host.box->popupOffset());
    // The 36 px are the two 16 px margins around the card and 4 px more. Six rows of 40 px make
    // 240, so the popup is 276 px high.
    if (rows > 0)
        QCOMPARE(popup->height(), rows * rowHeight + 36);
    else
        QVERIFY(popup->height() - 36 < 6 * rowHeight);
    // The card keeps 4 px from the surface edges.
    QVERIFY(card.top() >= 4);
    QVERIFY(card.bottom() <= host.window->height() - 1 - 3);

    // The indexes have one digit in every row of the data, so the last entry stands for the widest
    // text.
    const int widest
        = QFontMetrics(host.box->font()).horizontalAdvance(QStringLiteral("Entry %1").arg(items - 1));
    // Undoes the height formula to count the rows that fit. For seven items in 276 px this is 240
    // / 40 = 6, and 7 > 6 means the list scrolls. Three items in 156 px fit exactly and do not.
    const bool scrolls = items > (popup->height() - 36) / rowHeight;
    const int thickness = host.list()->verticalVeloraScrollBar()
        ? std::max(4, host.list()->verticalVeloraScrollBar()->thickness())
        : 4;
    // A scrolling list needs room for the scroll bar besides the text, and a bar thinner than 4 px
    // counts as 4.
    const int extra = scrolls ? 54 + thickness : 54;
    // The card takes the largest of the box width, 120 px and the text with its extra space. A box
    // of 60 px with short entries gives 120, and with the margins a popup of 152 px.
    QCOMPARE(popup->width(), std::max(std::max(boxWidth, 120), widest + extra) + 32);
}

void ComboBoxTest::modelChangeWhileOpenReloads()
{
    Host host;
    host.addItems(2);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    host.box->showPopup();
    QTRY_VERIFY(host.popup()->isOpen());
    // Five rows without any items are enough, because the height depends on the number of rows and
    // not on their texts.
    auto *model = new QStandardItemModel(5, 1, host.box);
    host.box->setModel(model);
    // Checked without polling: the open list must have the new model by the time setModel returns.
    // If it kept the old one, it would show rows the box no longer has.
    QCOMPARE(host.list()->model(), model);
    QVERIFY(host.popup()->isOpen());
    const int rowHeight = std::max(40, QFontMetrics(host.box->font()).height() + 16);
    // The popup grows while open. With rows of 40 px it goes from 2 * 40 + 36 = 116 to 5 * 40 + 36
    // = 236.
    QCOMPARE(host.popup()->height(), 5 * rowHeight + 36);
}

void ComboBoxTest::editableHostsFramelessLineEdit()
{
    ComboBox box;
    box.resize(200, box.height());
    box.addItem(QStringLiteral("One"));
    box.setEditable(true);
    velora::textfields::LineEdit *edit = box.veloraLineEdit();
    QVERIFY(edit);
    QVERIFY(!edit->isFrameVisible());
    // A click focus policy keeps the editor out of the Tab chain, so the box and its editor do not
    // make two stops.
    QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(edit->fontRole(), box.fontRole());
    // The editor leaves the chevron zone free.
    QVERIFY(edit->geometry().right() < box.width() - box.chevronOffset().x() - box.chevronSize());
    // The chevron moves to the left edge, so the editor has to leave its free zone on that side.
    // The box is not shown here, so the new geometry may not wait for a show or a paint.
    box.setLayoutDirection(Qt::RightToLeft);
    QVERIFY(edit->geometry().left() > box.chevronOffset().x() + box.chevronSize());

    // A caller's editor keeps its own look and becomes the editor.
    auto *plain = new QLineEdit;
    // The hosted editor is replaced here, so the pointer to it is not used again below.
    box.setLineEdit(plain);
    QCOMPARE(box.lineEdit(), plain);
    QVERIFY(!box.veloraLineEdit());
    // Null does not remove the editor: the box keeps the one it has. Leaving the editable state
    // goes through setEditable.
    box.setLineEdit(nullptr);
    QCOMPARE(box.lineEdit(), plain);
}

void ComboBoxTest::editableOffFromReturnPressed()
{
    Host host;
    host.addItems(2);
    host.box->setEditable(true);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    QPointer<QLineEdit> edit = host.box->lineEdit();
    QVERIFY(edit);
    // The slot switches editing off while the editor is still emitting returnPressed. Deleting the
    // editor right there would let its key handling continue in a dead object.
    connect(edit, &QLineEdit::returnPressed, host.box, [&] { host.box->setEditable(false); });
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!host.box->isEditable());
    QVERIFY(!host.box->lineEdit());
    // If the editor outlives the key press it must at least be hidden, so that no text field stays
    // on top of a box that is no longer editable.
    if (edit)
        QVERIFY(!edit->isVisible());
    // The postponed deletion takes place once the event loop runs, which the polling allows.
    QTRY_VERIFY(edit.isNull());
}

void ComboBoxTest::userFontAndFixedHeightSurviveTheme()
{
    ComboBox box;
    QFont custom = box.font();
    custom.setPixelSize(22);
    box.setFont(custom);
    // A theme change gives widgets their theme font again. The font set by the caller has to
    // survive that.
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    QCOMPARE(box.font().pixelSize(), 22);
    // The box grows to the font while nobody else fixed its height.
    QCOMPARE(box.height(), box.sizeHint().height());

    // Setting the role counts as asking for the theme font again, even when the role is the one
    // the box already has, so the custom size of 22 px is dropped.
    box.setFontRole(box.fontRole());
    QCOMPARE(box.font().pixelSize(), box.themeFont(box.fontRole()).pixelSize);

    box.setFixedHeight(50);
    // The Title role and the theme change would both make the box compute a new height. The
    // minimum is checked too, because a box that changed its own limits would undo the fixed
    // height.
    box.setFontRole(Typography::FontRole::Title);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    QCOMPARE(box.height(), 50);
    QCOMPARE(box.minimumHeight(), 50);
}

void ComboBoxTest::editableBoxTakesAFontUnderAFontStyleSheet_data()
{
    QTest::addColumn<std::function<void(ComboBox *)>>("change");
    QTest::addColumn<bool>("open");
    // The point size differs from the 15 pt of the sheet, so the box and the style sheet want
    // different fonts for the editor.
    const std::function<void(ComboBox *)> setFont = [](ComboBox *box) { box->setFont(QFont(QStringLiteral("Sans"), 9)); };
    const std::function<void(ComboBox *)> setRole
        = [](ComboBox *box) { box->setFontRole(Typography::FontRole::Subtitle); };
    QTest::newRow("font") << setFont << false;
    QTest::newRow("font role") << setRole << false;
    QTest::newRow("font, list open") << setFont << true;
}

void ComboBoxTest::editableBoxTakesAFontUnderAFontStyleSheet()
{
    QFETCH(std::function<void(ComboBox *)>, change);
    QFETCH(bool, open);
    const QString previousSheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { font: 15pt; }"));
    // Restores the sheet even when a failed check returns early. The guard is made before the box,
    // so the box is destroyed first and does not go through another style change.
    const auto restoreSheet = qScopeGuard([&] { qApp->setStyleSheet(previousSheet); });
    ComboBox box;
    box.setEditable(true);
    box.addItems({ QStringLiteral("Inbox"), QStringLiteral("Archive") });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (open)
        box.showPopup();

    // The sheet gives the edit its font back each time the box mirrors its own onto it. Past a bound
    // the edit's font changes are swallowed, so that an endless mirror ends and is reported.
    struct Counter : QObject
    {
        int changes = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Other events fail the first test and are neither counted nor stopped. The first 100
            // font changes pass, and from the 101st on the filter returns true, which keeps the
            // editor from seeing them.
            return event->type() == QEvent::FontChange && ++changes > 100;
        }
    } counter;
    QVERIFY(box.lineEdit());
    // Installed after the box is shown, so the font changes of setting it up do not count towards
    // the bound.
    box.lineEdit()->installEventFilter(&counter);
    change(&box);
    // Delivers font changes that were posted instead of sent, so a loop running through the event
    // queue is counted as well.
    QCoreApplication::processEvents();
    QVERIFY2(counter.changes <= 100, qPrintable(QString::number(counter.changes)));
}

void ComboBoxTest::wheelOverUnfocusedBoxGoesToParent()
{
    QWidget window;
    auto *box = new ComboBox(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 60);
    box->addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    // The middle item is current, so a turn in either direction would be able to move the index.
    box->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Another widget takes the focus explicitly, since the box might otherwise get it when the
    // window is activated.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    const QPoint inside = box->rect().center();
    // One notch downwards, sent straight to the box. The returned flag tells whether the box took
    // the turn or left it to its parent.
    const auto turn = [&] {
        QWheelEvent wheel(QPointF(inside), QPointF(box->mapToGlobal(inside)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        return wheel.isAccepted();
    };
    // Left unaccepted, the turn reaches the surrounding scroll area instead.
    QVERIFY(!turn());
    QCOMPARE(box->currentIndex(), 1);

    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    turn();
    // The same turn that had no effect without focus now moves the choice by one, from 1 to 2.
    QCOMPARE(box->currentIndex(), 2);
}

void ComboBoxTest::openingKeysOpenOwnList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
}

void ComboBoxTest::openingKeysOpenOwnList()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Host host;
    host.addItems(3);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    // Without focus the key is left for the parent.
    host.box->clearFocus();
    QVERIFY(!host.box->hasFocus());
    // Built by hand instead of with keyClick, so that its accepted flag can be read after the
    // delivery.
    QKeyEvent unfocused(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(host.box, &unfocused);
    QVERIFY(!unfocused.isAccepted());
    QVERIFY(!host.popup() || !host.popup()->isOpen());

    host.box->setFocus();
    QTRY_VERIFY(host.box->hasFocus());
    QTest::keyClick(host.box, Qt::Key(key), modifiers);
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());
    // Qt's own list window never shows.
    QVERIFY(!host.box->view()->isVisible());
}

void ComboBoxTest::tabClosesTheListAndMovesOn_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("lands");
    // Two kinds of box with two keys make four rows. The last column is the object name of the
    // control that must have the focus in the end.
    for (const bool editable : { false, true }) {
        const char *kind = editable ? "editable" : "plain";
        QTest::addRow("%s, tab", kind) << editable << zuzezuza::test::kTab << QStringLiteral("after");
        QTest::addRow("%s, shift+tab", kind)
            << editable << zuzezuza::test::kShiftTab << QStringLiteral("before");
    }
}

// As in Qt's own combo box: Tab in the open list closes it and goes on to the control after the box,
// Shift+Tab to the one before it; never to the window's first control or to the list's container.
void ComboBoxTest::tabClosesTheListAndMovesOn()
{
    QFETCH(bool, editable);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, lands);

    zuzezuza::test::FocusWindow window;
    auto *box = new ComboBox;
    box->addItems({ QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large") });
    box->setEditable(editable);
    window.put(box);
    QVERIFY(window.show());
    box->setFocus(Qt::TabFocusReason);
    // The key goes to whichever widget has the focus, because in an editable box this may be the
    // editor and not the box itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    auto *popup = window.window->findChild<Flyout *>(QStringLiteral("ComboBoxPopup"));
    QTRY_VERIFY(popup && popup->isOpen());
    // Waits until the focus is inside the popup. A Tab sent earlier would act on the box and pass
    // the test without touching the list.
    QTRY_VERIFY(popup->isAncestorOf(QApplication::focusWidget()));

    zuzezuza::test::pressKey(key);
    QTRY_VERIFY(!popup->isOpen());
    // No polling here: once the popup counts as closed, the focus must already be on the neighbour
    // and not on a stop in between.
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
    QVERIFY(QAccessible::queryAccessibleInterface(box)->state().collapsed);
}

// The dip is a way down and back within one progress from 0 to 1: it is 0 at both ends and 3 px in
// the middle.
void ComboBoxTest::chevronPlaceAndDip_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("dip");
    QTest::newRow("rest") << Qt::LeftToRight << 0.0 << 0;
    QTest::newRow("half way down") << Qt::LeftToRight << 0.5 << 3;
    QTest::newRow("back at the end") << Qt::LeftToRight << 1.0 << 0;
    QTest::newRow("right to left") << Qt::RightToLeft << 0.0 << 0;
    QTest::newRow("right to left, dipped") << Qt::RightToLeft << 0.5 << 3;
}

void ComboBoxTest::chevronPlaceAndDip()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(double, progress);
    QFETCH(int, dip);

    // Without items the chevron is the only ink inside the border.
    ComboBox box;
    box.resize(160, 32);
    box.setLayoutDirection(direction);
    // The position at rest is measured from the same box, so the dip is a difference between two
    // renderings and does not depend on the shape of the glyph or its font.
    const QRect rest = inkInside(renderBox(box));
    QVERIFY(rest.isValid());
    box.setPressProgress(progress);
    const QRect ink = inkInside(renderBox(box));
    QCOMPARE(ink.top() - rest.top(), dip);
    // Only down: the lighter glyph of a press may lose a column of faint edge pixels.
    QVERIFY(std::abs(ink.left() - rest.left()) <= 1);

    // The glyph sits in its zone at the trailing edge: chevronOffset.x from the edge to its right side.
    const int far = box.chevronOffset().x() + box.chevronSize() + 4;
    // The limits allow a few pixels of slack around the zone. If offset and size were 12 each, far
    // would be 28: in a box of 160 px the ink would start at 132 or later, and mirrored it would
    // end before 28.
    if (direction == Qt::LeftToRight) {
        QVERIFY(ink.left() >= box.width() - far);
        QVERIFY(ink.right() <= box.width() - box.chevronOffset().x() + 4);
    } else {
        QVERIFY(ink.right() < far);
        QVERIFY(ink.left() >= box.chevronOffset().x() - 5);
    }
}

void ComboBoxTest::rowsMirrorRightToLeft_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void ComboBoxTest::rowsMirrorRightToLeft()
{
    QFETCH(Qt::LayoutDirection, direction);

    ComboBox box;
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Text")));
    // The delegate is used without a view, so the test fills in the option that a view would
    // normally prepare, including rectangle, direction and font.
    velora::basicinput::ComboBoxItemDelegate delegate(&box, nullptr, nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 40);
    option.direction = direction;
    option.font = box.font();
    option.fontMetrics = QFontMetrics(box.font());
    option.state = QStyle::State_Enabled;
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(),
        std::max(40, QFontMetrics(box.font()).height() + 16));

    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Dark pixels on the white image are taken as text. A faint row fill stays lighter
            // than 128 and does not widen the box.
            if (image.pixelColor(x, y).lightness() < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // The leading edge of the text is 5 + 16 = 21 px. Mirrored in a row of 200 px, the last column
    // that text may use is 200 - 21 - 1 = 178, because QRect::right() is inclusive.
    QVERIFY(ink.isValid());
    // Text starts 16 px inside the 5 px row inset, at the leading edge.
    if (direction == Qt::LeftToRight)
        QVERIFY(ink.left() >= 21 && ink.right() < 100);
    else
        QVERIFY(ink.right() <= 200 - 22 && ink.left() > 100);
}

void ComboBoxTest::listRowStatesStandOutInHighContrast_data()
{
    // The helper adds the columns for the state, the scale and the text scale that the test
    // fetches, and combines them with the states named here.
    zuzezuza::test::addScaleAndTextRows(
        { QStringLiteral("hovered"), QStringLiteral("pressed"), QStringLiteral("selected") });
}

// The open list's rows took the high-contrast theme's greys, 1.3:1 hovered or selected and 2:1 pressed
// on the card's black: a row in each state must show a line across it at 3:1 against the row at rest.
void ComboBoxTest::listRowStatesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Both scopes are made before the host, so the box and its list are created under this theme
    // and text scale and are destroyed before the scopes end.
    const zuzezuza::test::ThemeScope theme(int(VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    Host host;
    host.addItems(4);
    // Without a current choice no row is marked from the start, so row 1 differs from its rest
    // look only by the state asked for.
    host.box->setCurrentIndex(-1);
    host.box->showPopup();
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());
    ListView *list = host.list();
    const auto [run, width]
        = zuzezuza::test::rowStateRun(*list, 1, state, list->themeColorsRef().bgLayer, scale);
    // The line must cover at least half the width: of 200 px at least 100. A small mark at one end
    // of the row is not enough.
    QVERIFY2(run >= width / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(width)));
}

void ComboBoxTest::surfaceByState_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::newRow("rest") << true << false;
    QTest::newRow("hovered") << true << true;
    QTest::newRow("disabled") << false << false;
}

void ComboBoxTest::surfaceByState()
{
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);

    ComboBox box;
    box.resize(160, 32);
    box.setEnabled(enabled);
    if (hovered) {
        // The enter event is sent by hand, so the hover state does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&box, &enter);
    }
    // Over black the translucent fills of the states stay far apart.
    const QImage image = renderBox(box, Qt::black);
    const VeloraElement::Colors colors = box.themeColors();
    const QColor token = !enabled ? colors.controlDisabled
        : hovered                 ? colors.controlSecondary
                                  : colors.controlDefault;
    // Over black a translucent colour leaves its channel times its alpha: 200 at an alpha of 0.5
    // gives 100. This is the value expected in the rendered pixel.
    const auto over = [](const QColor &c, int channel) { return qRound(channel * c.alphaF()); };
    // The box has no items and the chevron sits at the trailing edge, so the middle of the width
    // at y = 8 shows the fill alone.
    const QColor interior = image.pixelColor(box.width() / 2, 8);
    // Two steps of tolerance cover the rounding in the premultiplied image.
    QVERIFY(std::abs(interior.red() - over(token, token.red())) <= 2);
    QVERIFY(std::abs(interior.green() - over(token, token.green())) <= 2);
    QVERIFY(std::abs(interior.blue() - over(token, token.blue())) <= 2);
    // The bottom stroke leaves the row above the border only while enabled.
    const bool stroke = image.pixelColor(box.width() / 2, box.height() - 2) != interior;
    QCOMPARE(stroke, enabled);
}

void ComboBoxTest::accessibleOpenStateFollowsOwnList()
{
    Host host;
    host.addItems(3);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.box.data());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QVERIFY(iface->state().expandable);
    QVERIFY(iface->state().hasPopup);
    QVERIFY(iface->state().collapsed);
    QVERIFY(!iface->state().expanded);
    // A closed box reports no controlled object. The relation exists only while the list is open,
    // so a screen reader is not led to a hidden list.
    QVERIFY(iface->relations(QAccessible::Controlled).isEmpty());

    zuzezuza::test::AccessibilityEventRecorder recorder;
    host.box->showPopup();
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());
    QVERIFY(iface->state().expanded);
    QVERIFY(!iface->state().collapsed);
    // The box controls its list: heard as the list's controller, never as controlled by it.
    const auto relations = iface->relations(QAccessible::Controlled);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), host.list());
    QCOMPARE(relations.first().second, QAccessible::Controlled);
    QVERIFY(iface->relations(QAccessible::Controller).isEmpty());
    // One opening must be announced once. Two events, for example one from the box and one from
    // the popup, would be heard twice.
    const QList<QAccessible::State> changes = recorder.stateChanges(host.box.data());
    QCOMPARE(changes.size(), 1);
    // In a state change event the flags tell which states have changed, not what they are now.
    // Opening changes both, so both are set.
    QVERIFY(changes.first().expanded && changes.first().collapsed);

    // Closed from the list itself (Escape) as much as from the box.
    recorder.clear();
    // Closes the popup directly, without the box being asked. The box must hear of it, or it would
    // go on reporting an open list.
    host.popup()->close();
    QTRY_VERIFY(iface->state().collapsed);
    QVERIFY(!iface->state().expanded);
    QVERIFY(iface->relations(QAccessible::Controlled).isEmpty());
    QCOMPARE(recorder.stateChanges(host.box.data()).size(), 1);

    host.box->showPopup();
    QTRY_VERIFY(iface->state().expanded);
    host.box->hidePopup();
    // Not polled, unlike the close through the popup above: after hidePopup the box has to report
    // the collapsed state at once.
    QVERIFY(iface->state().collapsed);
}

void ComboBoxTest::accessibleNameValueAndActions()
{
    Host host;
    host.addItems(3);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    host.box->setCurrentIndex(1);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.box.data());
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Item 1"));
    // Unnamed, the box is heard by its choice; a name of the application's comes first.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Item 1"));
    host.box->setAccessibleName(QStringLiteral("Size"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Size"));

    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::showMenuAction()),
        QStringList({ QStringLiteral("Alt+Down"), QStringLiteral("F4") }));
    // The press action toggles: the first call opens the list and the second, with the list open,
    // closes it.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(host.popup() && host.popup()->isOpen());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!host.popup()->isOpen());
    QVERIFY(iface->state().collapsed);

    // An editable box offers its editor as its one child.
    host.box->setEditable(true);
    // While the box is editable its items are not offered as children, so the editor is the only
    // one, at index 0.
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->object(), host.box->lineEdit());
    QCOMPARE(iface->indexOfChild(iface->child(0)), 0);
    QVERIFY(iface->state().editable);
}

// A named box is heard by its name, so its choice must be readable elsewhere while the list is
// closed: from its items, as Qt's own combo box offers them through its list.
void ComboBoxTest::closedBoxChoiceReadFromItsItems()
{
    Host host;
    host.addItems(3);
    host.box->setAccessibleName(QStringLiteral("Size"));
    auto *items = qobject_cast<QStandardItemModel *>(host.box->model());
    QVERIFY(items);
    // Disabled to check that a child reports the state of its model item. The row is still counted
    // among the children.
    items->item(2)->setEnabled(false);
    QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.box.data());
    QAccessibleSelectionInterface *selection = iface->selectionInterface();
    QVERIFY(selection);
    QCOMPARE(iface->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *item = iface->child(i);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Item %1").arg(i));
        QCOMPARE(iface->indexOfChild(item), i);
        // Read only: choosing goes through the box's own actions.
        QVERIFY(item->actionInterface()->actionNames().isEmpty());
    }
    QVERIFY(iface->child(2)->state().disabled);
    QCOMPARE(selection->selectedItemCount(), 1);
    QCOMPARE(selection->selectedItem(0)->text(QAccessible::Name), QStringLiteral("Item 0"));

    // Created after the first queries, so the single event expected below belongs to the change of
    // index.
    zuzezuza::test::AccessibilityEventRecorder recorder;
    host.box->setCurrentIndex(1);
    QCOMPARE(selection->selectedItem(0)->text(QAccessible::Name), QStringLiteral("Item 1"));
    QVERIFY(iface->child(1)->state().selected);
    QVERIFY(!iface->child(0)->state().selected);
    // Qt's bridge hears this as a selection change of the box.
    QCOMPARE(recorder.eventsFor(host.box.data(), { QAccessible::ValueChanged }).size(), 1);

    // With index -1 the items remain but none is selected, so the count is 0 instead of pointing
    // at some row.
    host.box->setCurrentIndex(-1);
    QCOMPARE(selection->selectedItemCount(), 0);
    host.box->clear();
    // After clear the children go away with the items, and asking for child 0 gives null instead
    // of an interface for a row that no longer exists.
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(!iface->child(0));
}

namespace {

// The lowest row of dark ink among the columns of \a columns: the baseline under letters without
// descenders.
int lowestInkRow(const QImage &image, const QRect &columns)
{
    // Stays -1 when no pixel is dark enough, so a caller has to rule this out before comparing
    // results.
    int lowest = -1;
    for (int y = columns.top(); y <= columns.bottom(); ++y) {
        for (int x = columns.left(); x <= columns.right(); ++x) {
            if (image.pixelColor(x, y).lightness() < 110)
                lowest = y;
        }
    }
    return lowest;
}

} // namespace

void ComboBoxTest::textsStandOnOneBaseline_data()
{
    QTest::addColumn<double>("fontScale");
    QTest::newRow("font scale 1") << 1.0;
    QTest::newRow("font scale 2") << 2.0;
}

// Texts of one font stand on one line, whatever ink they have: a box or row showing "mmmg" beside one
// showing "Mmm" keeps the letters level, as Qt's own styles place text by the font's metrics.
void ComboBoxTest::textsStandOnOneBaseline()
{
    QFETCH(double, fontScale);
    // Set before the boxes are created and not put back here. The reset before each row takes care
    // of that.
    velora::ThemeRegistry::instance().setFontScale(fontScale);

    QList<int> boxBaselines;
    QList<int> rowBaselines;
    // "mmmg" has ink below the baseline and "Mmm" has ink higher up. Centring a text by its ink
    // would shift both against plain "mmm".
    for (const QString &text : { QStringLiteral("mmm"), QStringLiteral("mmmg"), QStringLiteral("Mmm") }) {
        ComboBox box;
        box.addItem(text);
        // The font of the box must have the scaled size before it is measured, or the hint and the
        // strip below would be those of another size.
        QTRY_COMPARE(box.font().pixelSize(), box.themeFont(Typography::FontRole::Body).toQFont().pixelSize());
        box.resize(box.sizeHint());
        // The first letter, an m or an M, sits on the baseline with every text.
        const int letter = QFontMetrics(box.font()).horizontalAdvance(QLatin1Char('m')) / 2;
        const QImage closed = renderBox(box);
        // A strip half an "m" wide covers just the first letter and keeps the descender of the "g"
        // out. The rows at the top and bottom are cut off because the border is dark too: at a
        // height of 32 the scan covers rows 2 to 28.
        boxBaselines << lowestInkRow(closed, QRect(box.contentPaddingH(), 2, letter, box.height() - 5));

        QStandardItemModel model;
        model.appendRow(new QStandardItem(text));
        velora::basicinput::ComboBoxItemDelegate delegate(&box, nullptr, nullptr);
        QStyleOptionViewItem option;
        option.font = box.font();
        option.fontMetrics = QFontMetrics(box.font());
        // The row gets the height the delegate asks for, so at font scale 2 the text is not
        // squeezed into a fixed height.
        option.rect = QRect(QPoint(0, 0), QSize(400, delegate.sizeHint(option, model.index(0, 0)).height()));
        option.direction = Qt::LeftToRight;
        option.state = QStyle::State_Enabled;
        QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::white);
        QPainter painter(&row);
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        // Text starts 16 px inside the 5 px row inset.
        rowBaselines << lowestInkRow(row, QRect(21, 0, letter, row.height()));
    }
    // Three misses would all be -1 and compare as equal, so it is made sure first that ink was
    // found.
    QVERIFY(boxBaselines.first() > 0 && rowBaselines.first() > 0);
    // Each list is compared with three copies of its own first value. Box and rows may have
    // different baselines, as their heights differ.
    QCOMPARE(boxBaselines, QList<int>(3, boxBaselines.first()));
    QCOMPARE(rowBaselines, QList<int>(3, rowBaselines.first()));
}

void ComboBoxTest::openingFocusesTheListAlone_data()
{
    using zuzezuza::test::Direction;
    QTest::addColumn<Direction>("direction");
    for (const Direction direction :
        { Direction::LeftToRight, Direction::RightToLeftApplication, Direction::RightToLeftWindow })
        QTest::newRow(zuzezuza::test::directionName(direction)) << direction;
}

// As in Qt's own combo box the list takes the focus: the card around it is no focus stop of its own,
// which a screen reader would announce as an unnamed pane on the way into the list.
void ComboBoxTest::openingFocusesTheListAlone()
{
    QFETCH(zuzezuza::test::Direction, direction);

    zuzezuza::test::FocusWindow window;
    auto *box = new ComboBox;
    box->addItems({ QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large") });
    window.put(box);
    // The direction is set before the window is shown, so the box and its popup are laid out in it
    // from the start.
    const zuzezuza::test::DirectionScope scope(direction, window.window.get());
    QVERIFY(window.show());
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());

    // Guarded pointers, as a widget that had the focus may be deleted before the list is looked
    // at. A change to no widget at all is recorded as null and counts as well.
    QList<QPointer<QWidget>> focused;
    const QMetaObject::Connection watch = connect(qApp, &QApplication::focusChanged, this,
        [&focused](QWidget *, QWidget *now) { focused << QPointer<QWidget>(now); });
    // The slot writes to a local list while its context object outlives this function. Without the
    // disconnect a later focus change would write to a list that is gone.
    const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    auto *popup = window.window->findChild<Flyout *>(QStringLiteral("ComboBoxPopup"));
    auto *list = window.window->findChild<ListView *>(QStringLiteral("ComboBoxPopupListView"));
    QTRY_VERIFY(popup && popup->isOpen() && list->hasFocus());
    // Exactly one change is allowed. A brief stop on the card on the way to the list would leave a
    // second entry, even though the list has the focus in the end.
    QCOMPARE(focused.size(), 1);
    QCOMPARE(focused.first().data(), list);
}

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it, as the last line does.
ZUZEZUZA_TEST(ComboBoxTest);

#include "tst_combobox.moc"

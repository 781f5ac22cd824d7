/*
 * Calls a control through the qualified name of its Qt or library base class and checks that the
 * control's own getters, signals and side effects agree with the call. The _data slot fills a
 * table with one closure per case, some written in place and some made by the templates above it,
 * which serve controls that share a rule. The test slot then gives each closure a fresh, shown
 * window to put its control in. Checks that may be met only after events have run use the QTRY_
 * macros; the plain ones demand the state at once.
 */
#include "TestRunner.h"

#include <zuzezuza/basicinput/Button.h>
#include <zuzezuza/basicinput/ComboBox.h>
#include <zuzezuza/basicinput/DropDownButton.h>
#include <zuzezuza/basicinput/SplitButton.h>
#include <zuzezuza/basicinput/ToggleSwitch.h>
#include <zuzezuza/collections/DataGrid.h>
#include <zuzezuza/collections/DrawerView.h>
#include <zuzezuza/collections/FlowView.h>
#include <zuzezuza/collections/GridView.h>
#include <zuzezuza/collections/ListView.h>
#include <zuzezuza/collections/StackView.h>
#include <zuzezuza/collections/TreeView.h>
#include <zuzezuza/date_time/CalendarDatePicker.h>
#include <zuzezuza/date_time/CalendarView.h>
#include <zuzezuza/date_time/DatePicker.h>
#include <zuzezuza/date_time/TimePicker.h>
#include <zuzezuza/dialogs_flyouts/CoachMark.h>
#include <zuzezuza/dialogs_flyouts/Dialog.h>
#include <zuzezuza/dialogs_flyouts/Popup.h>
#include <zuzezuza/dialogs_flyouts/TeachingTip.h>
#include <zuzezuza/menus_toolbars/CommandBar.h>
#include <zuzezuza/menus_toolbars/CommandBarFlyout.h>
#include <zuzezuza/scrolling/ScrollView.h>
#include <zuzezuza/status_info/ToolTip.h>
#include <zuzezuza/textfields/AutoSuggestBox.h>
#include <zuzezuza/textfields/Label.h>
#include <zuzezuza/textfields/LineEdit.h>
#include <zuzezuza/textfields/TextEdit.h>

#include <QtGui/QAction>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

using namespace velora;

namespace {

// One call through a Qt base class of a control whose own member of that name hides it: the control
// must end in the state the same call through its own member gives. The window is shown.
using BaseCall = std::function<void(QWidget *window)>;

// A font no role of the type ramp gives.
QFont applicationFont()
{
    QFont font(QStringLiteral("ZuzezuZa UI Display"));
    // The checks look for 23 and italic by value, here in fontKeptOverThemeUpdates() and in the
    // ToolTip row, so a change to either has to be made there too.
    font.setPixelSize(23);
    font.setItalic(true);
    return font;
}

// A font set through QWidget::setFont() is the application's: the next theme update keeps it.
template<typename Control>
BaseCall fontKeptOverThemeUpdates()
{
    return [](QWidget *window) {
        auto *control = new Control(window);
        // QWidget::setFont() is not virtual, so the qualified call runs none of the control's own
        // code directly; the control can learn of it only through what QWidget does, such as
        // sending a FontChange event.
        control->QWidget::setFont(applicationFont());
        // Calling the hook directly spares the row a change of the global theme, which would
        // outlive it. Through the VeloraElement type, access is checked in that class and not in
        // the control.
        static_cast<VeloraElement *>(control)->onThemeUpdated();
        QCOMPARE(control->font().pixelSize(), 23);
        QVERIFY(control->font().italic());
    };
}

// Checks both directions: a mode set through Qt is read with the view's getter (MultiSelection
// becomes Multiple), then one set through the view is read with Qt's (None becomes NoSelection).
// Nothing waits in between, so a mode that is only brought in line later, from the event loop,
// fails.
template<typename View>
BaseCall selectionModeFollowsQt()
{
    return [](QWidget *window) {
        auto *view = new View(window);
        view->QAbstractItemView::setSelectionMode(QAbstractItemView::MultiSelection);
        QCOMPARE(view->selectionMode(), collections::SelectionMode::Multiple);
        view->setSelectionMode(collections::SelectionMode::None);
        QCOMPARE(view->QAbstractItemView::selectionMode(), QAbstractItemView::NoSelection);
    };
}

// The picker's own locale() has to return what QWidget::setLocale() was given, on return from that
// call and with no event processed in between.
template<typename Picker>
BaseCall localeFollowsQt()
{
    return [](QWidget *window) {
        auto *picker = new Picker(window);
        const QLocale german(QLocale::German, QLocale::Germany);
        picker->QWidget::setLocale(german);
        QCOMPARE(picker->locale(), german);
    };
}

// A menu given to QPushButton::setMenu() is the button's: it reports it, and its open state follows it.
template<typename MenuButton>
BaseCall menuFollowsQt()
{
    return [](QWidget *window) {
        auto *button = new MenuButton(QStringLiteral("Menu"), window);
        button->move(10, 10);
        // The window is already visible, and a child added to a visible parent stays hidden until
        // it is shown itself; the click and the menu need it on screen.
        button->show();
        auto *menu = new QMenu(button);
        menu->addAction(QStringLiteral("One"));
        // Has to exist before setMenu(), since a spy counts only the signals emitted after it is
        // made.
        QSignalSpy menuChanged(button, &MenuButton::menuChanged);
        button->QPushButton::setMenu(menu);
        QCOMPARE(button->menu(), menu);
        // A press opens it once, as the button's own (QPushButton would run a menu of its own).
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 8, button->height() / 2));
        QTRY_VERIFY(menu->isVisible());
        // The menu now belongs to the control alone: its own menu() gave it above, while
        // QPushButton's pointer is null again. This is checked only once the menu is open, so the
        // handover may come at any time up to the press.
        QCOMPARE(button->QPushButton::menu(), nullptr);
        // Taking the menu back from QPushButton must not be reported as a second change, or the
        // count would be 2.
        QCOMPARE(menuChanged.count(), 1);
        QTRY_VERIFY(button->isOpen());
        // Hides the menu itself and leaves the button alone, so that isOpen() has to follow the
        // menu's state.
        menu->hide();
        QTRY_VERIFY(!button->isOpen());
    };
}

// QWidget::close() on an open surface runs the surface's own close: it ends up closed, not hidden open.
template<typename Surface>
BaseCall closeEndsOpenState(std::function<void(Surface *)> open)
{
    // Captures the opener by value, because the closure runs long after closeEndsOpenState() has
    // returned and its parameter is gone.
    return [open](QWidget *window) {
        auto *surface = new Surface(window);
        surface->setAnimationEnabled(false);
        open(surface);
        QTRY_VERIFY(surface->isOpen());
        // Made once the surface is open, so that the count covers the close alone.
        QSignalSpy closed(surface, &Surface::closed);
        surface->QWidget::close();
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!surface->isOpen());
        QVERIFY(!surface->isVisible());
    };
}

// A model of three parents with a child each.
QStandardItemModel *treeModel(QObject *parent)
{
    // The parent owns the model, and the model owns its items, so callers pass their view and
    // delete nothing.
    auto *model = new QStandardItemModel(parent);
    for (int row = 0; row < 3; ++row) {
        // Row 1, for example, is "Parent 1" with the single child "Child 1". The tree rows address
        // the parents as index(0, 0) to index(2, 0).
        auto *item = new QStandardItem(QStringLiteral("Parent %1").arg(row));
        item->appendRow(new QStandardItem(QStringLiteral("Child %1").arg(row)));
        model->appendRow(item);
    }
    return model;
}

// Gives each item the same size whatever its content or style, so the height of 70 in the FlowView
// row can come only from this delegate.
class TallDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(90, 70); }
};

// The using-declarations in the public section take over the base's constructors and let a test
// read automaticPositionAnchor() from outside the class.
class ProbeCommandBarFlyout : public menus_toolbars::CommandBarFlyout
{
public:
    using CommandBarFlyout::CommandBarFlyout;
    using CommandBarFlyout::automaticPositionAnchor;
};

} // namespace

// Makes the closure type known to Qt's meta-type system, through which a test table stores its
// values. The macro specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(BaseCall)

class BaseCallsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs these slots by name: the one ending in _data runs first and fills the table,
    // then the other runs once per row. Renaming one means renaming both.
    void baseCallGivesOneState_data();
    void baseCallGivesOneState();
};

void BaseCallsTest::baseCallGivesOneState_data()
{
    // The column name has to match the variable name in QFETCH, which looks the value up by it.
    QTest::addColumn<BaseCall>("call");

    QTest::newRow("Label: QLabel::setText") << BaseCall([](QWidget *window) {
        auto *label = new textfields::Label(QStringLiteral("Own"), window);
        label->setTextElideMode(Qt::ElideRight);
        // At 60 pixels the long text below cannot fit, which forces the elided case, while "Own"
        // at the end is expected to show whole.
        label->resize(60, 20);
        label->show();
        QSignalSpy changed(label, &textfields::Label::textChanged);
        label->QLabel::setText(QStringLiteral("A text set through the base class"));
        QCOMPARE(label->text(), QStringLiteral("A text set through the base class"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), label->text());
        // The full text is elided as any other: what shows is the elided form of text().
        QTRY_VERIFY(label->isTextElided());
        // The two getters differ on purpose here: Label::text() keeps the full string,
        // QLabel::text() holds the shortened one that is painted.
        QCOMPARE(label->QLabel::text(),
            label->fontMetrics().elidedText(label->text(), Qt::ElideRight, label->contentsRect().width()));
        label->setText(QStringLiteral("Own"));
        QCOMPARE(label->QLabel::text(), QStringLiteral("Own"));
    });
    QTest::newRow("Label: QLabel::text") << BaseCall([](QWidget *window) {
        auto *label = new textfields::Label(QStringLiteral("Short"), window);
        QCOMPARE(label->QLabel::text(), label->text());
    });
    QTest::newRow("Label: QWidget::setFont") << fontKeptOverThemeUpdates<textfields::Label>();
    QTest::newRow("Button: QWidget::setFont") << fontKeptOverThemeUpdates<basicinput::Button>();
    QTest::newRow("ComboBox: QWidget::setFont") << fontKeptOverThemeUpdates<basicinput::ComboBox>();
    QTest::newRow("ToggleSwitch: QWidget::setFont") << fontKeptOverThemeUpdates<basicinput::ToggleSwitch>();
    QTest::newRow("ToolTip: QWidget::setFont") << BaseCall([](QWidget *window) {
        auto *tip = new status_info::ToolTip(window);
        tip->setText(QStringLiteral("Tip"));
        tip->QWidget::setFont(applicationFont());
        const QList<QLabel *> texts = tip->findChildren<QLabel *>();
        // Besides ruling out a second label, this guards first() below, which must not be called
        // on an empty list.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->font().pixelSize(), 23);
    });

    QTest::newRow("ComboBox: QComboBox::setEditable") << BaseCall([](QWidget *window) {
        auto *combo = new basicinput::ComboBox(window);
        combo->QComboBox::setEditable(true);
        QVERIFY(combo->isEditable());
        // A QPointer turns null when its object is deleted, so it can show that the editor is
        // really gone after setEditable(false). The wait below allows for a deferred delete.
        QPointer<QLineEdit> editor = combo->lineEdit();
        QVERIFY(editor);
        combo->setEditable(false);
        QTRY_VERIFY(!editor);
    });
    QTest::newRow("ComboBox: QComboBox::setLineEdit") << BaseCall([](QWidget *window) {
        auto *combo = new basicinput::ComboBox(window);
        // Made without a parent because QComboBox::setLineEdit() takes ownership of the editor.
        auto *editor = new textfields::LineEdit;
        combo->QComboBox::setLineEdit(editor);
        QCOMPARE(combo->veloraLineEdit(), editor);
        QVERIFY(combo->isEditable());
    });

    QTest::newRow("DropDownButton: QPushButton::setMenu") << menuFollowsQt<basicinput::DropDownButton>();
    QTest::newRow("SplitButton: QPushButton::setMenu") << menuFollowsQt<basicinput::SplitButton>();

    QTest::newRow("ListView: QAbstractItemView::setSelectionMode") << selectionModeFollowsQt<collections::ListView>();
    QTest::newRow("TreeView: QAbstractItemView::setSelectionMode") << selectionModeFollowsQt<collections::TreeView>();
    QTest::newRow("GridView: QAbstractItemView::setSelectionMode") << selectionModeFollowsQt<collections::GridView>();
    QTest::newRow("FlowView: QAbstractItemView::setSelectionMode") << selectionModeFollowsQt<collections::FlowView>();
    QTest::newRow("DataGrid: QAbstractItemView::setSelectionMode") << selectionModeFollowsQt<collections::DataGrid>();

    QTest::newRow("ListView: QListView::setFlow") << BaseCall([](QWidget *window) {
        auto *view = new collections::ListView(window);
        view->show();
        // QListView::setFlow() has no change signal of its own, so flowChanged has to come from
        // the control noticing the new value; the count below may therefore be reached late.
        QSignalSpy changed(view, &collections::ListView::flowChanged);
        view->QListView::setFlow(QListView::LeftToRight);
        QCOMPARE(view->flow(), QListView::LeftToRight);
        // What setFlow() does besides: a horizontal list scrolls by pixels.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(view->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
    });
    QTest::newRow("FlowView: QAbstractItemView::setItemDelegate") << BaseCall([](QWidget *window) {
        auto *view = new collections::FlowView(window);
        auto *model = new QStandardItemModel(view);
        model->appendRow(new QStandardItem(QStringLiteral("Item")));
        view->setModel(model);
        view->resize(400, 300);
        view->show();
        // Waits for a first layout with the default delegate, so the check after the swap shows
        // that the view lays its items out again.
        QTRY_VERIFY(view->visualRect(model->index(0, 0)).isValid());
        // The view does not take ownership of a delegate set this way, so the delegate gets the
        // view as its parent.
        view->QAbstractItemView::setItemDelegate(new TallDelegate(view));
        QTRY_COMPARE(view->visualRect(model->index(0, 0)).height(), 70);
    });
    QTest::newRow("TreeView: QTreeView::expandAll") << BaseCall([](QWidget *window) {
        auto *view = new collections::TreeView(window);
        QStandardItemModel *model = treeModel(view);
        view->setModel(model);
        view->show();
        view->QTreeView::expandAll();
        for (int row = 0; row < 3; ++row) {
            QVERIFY(view->isExpanded(model->index(row, 0)));
            // A rotation of 1.0 stands for an open chevron and 0.0 for a closed one; the wait
            // leaves room for it to turn gradually.
            QTRY_COMPARE(view->chevronRotation(model->index(row, 0)), 1.0);
        }
    });
    QTest::newRow("TreeView: QTreeView::collapseAll") << BaseCall([](QWidget *window) {
        auto *view = new collections::TreeView(window);
        QStandardItemModel *model = treeModel(view);
        view->setModel(model);
        view->show();
        // Opens the parents first, so that the rotation of 0.0 checked below is a result of
        // collapsing and not just the starting value.
        view->expandAll();
        view->QTreeView::collapseAll();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(view->chevronRotation(model->index(row, 0)), 0.0);
    });

    QTest::newRow("StackView: QStackedWidget::setCurrentIndex") << BaseCall([](QWidget *window) {
        auto *stack = new collections::StackView(window);
        // Pages that join through the base are borrowed: the stack leaves them alive.
        const auto first = std::make_unique<QWidget>();
        // Both pages are destroyed when the closure returns, before the window and the stack in
        // it. A QWidget leaves its parent on destruction, so it is not deleted twice.
        const auto second = std::make_unique<QWidget>();
        stack->QStackedWidget::addWidget(first.get());
        stack->QStackedWidget::addWidget(second.get());
        // QStackedWidget makes the first page added the current one by itself, so asking for index
        // 0 would prove nothing.
        stack->QStackedWidget::setCurrentIndex(1);
        QCOMPARE(stack->currentItem(), second.get());
    });
    QTest::newRow("StackView: QStackedWidget::setCurrentWidget") << BaseCall([](QWidget *window) {
        auto *stack = new collections::StackView(window);
        const auto first = std::make_unique<QWidget>();
        const auto second = std::make_unique<QWidget>();
        stack->QStackedWidget::addWidget(first.get());
        stack->QStackedWidget::addWidget(second.get());
        stack->QStackedWidget::setCurrentWidget(second.get());
        QCOMPARE(stack->currentItem(), second.get());
    });

    QTest::newRow("Dialog: QDialog::setModal") << BaseCall([](QWidget *window) {
        auto *dialog = new dialogs_flyouts::Dialog(window);
        dialog->QDialog::setModal(true);
        QVERIFY(dialog->isModal());
        dialog->setModal(false);
        QVERIFY(!dialog->QDialog::isModal());
    });
    QTest::newRow("Popup: QWidget::close") << closeEndsOpenState<dialogs_flyouts::Popup>(
        [](dialogs_flyouts::Popup *popup) { popup->open(); });
    // Written out instead of using closeEndsOpenState(): it leaves the animation setting as it is
    // and ends with isOpen(), without checking visibility.
    QTest::newRow("CoachMark: QWidget::close") << BaseCall([](QWidget *window) {
        auto *mark = new dialogs_flyouts::CoachMark(window);
        mark->open();
        QTRY_VERIFY(mark->isOpen());
        QSignalSpy closed(mark, &dialogs_flyouts::CoachMark::closed);
        mark->QWidget::close();
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!mark->isOpen());
    });
    QTest::newRow("DrawerView: QWidget::close") << closeEndsOpenState<collections::DrawerView>(
        [](collections::DrawerView *drawer) { drawer->open(); });
    QTest::newRow("TeachingTip: Popup::closeWithReason") << BaseCall([](QWidget *window) {
        auto *tip = new dialogs_flyouts::TeachingTip(window);
        tip->setAnimationEnabled(false);
        tip->open();
        QTRY_VERIFY(tip->isOpen());
        QSignalSpy closing(tip, &dialogs_flyouts::TeachingTip::closing);
        tip->dialogs_flyouts::Popup::closeWithReason(dialogs_flyouts::Popup::Programmatic);
        QTRY_VERIFY(!tip->isOpen());
        QCOMPARE(closing.count(), 1);
        // The reason goes in as Popup's enum value and has to come out of the signal as
        // TeachingTip's own CloseReason.
        QCOMPARE(closing.at(0).at(0).value<dialogs_flyouts::TeachingTip::CloseReason>(),
            dialogs_flyouts::TeachingTip::Programmatic);
    });

    QTest::newRow("CommandBar: QWidget::addAction") << BaseCall([](QWidget *window) {
        auto *bar = new menus_toolbars::CommandBar(window);
        auto *action = new QAction(QStringLiteral("Save"), bar);
        // QWidget announces a new action to the widget with an event it sends at once, so
        // primaryActions() has to be right as soon as the call returns. The call does not take
        // ownership; the bar owns the action as its parent.
        bar->QWidget::addAction(action);
        QCOMPARE(bar->primaryActions(), QList<QAction *> { action });
    });
    QTest::newRow("CommandBar: QWidget::insertAction") << BaseCall([](QWidget *window) {
        auto *bar = new menus_toolbars::CommandBar(window);
        auto *last = new QAction(QStringLiteral("Last"), bar);
        auto *first = new QAction(QStringLiteral("First"), bar);
        bar->addAction(last);
        bar->QWidget::insertAction(last, first);
        // The extra parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        QCOMPARE(bar->primaryActions(), (QList<QAction *> { first, last }));
    });
    QTest::newRow("CommandBar: QWidget::removeAction") << BaseCall([](QWidget *window) {
        auto *bar = new menus_toolbars::CommandBar(window);
        auto *action = new QAction(QStringLiteral("Save"), bar);
        bar->addAction(action);
        bar->QWidget::removeAction(action);
        QVERIFY(bar->primaryActions().isEmpty());
    });
    QTest::newRow("CommandBarFlyout: QWidget::addAction") << BaseCall([](QWidget *window) {
        auto *flyout = new menus_toolbars::CommandBarFlyout(window);
        auto *action = new QAction(QStringLiteral("Copy"), flyout);
        flyout->QWidget::addAction(action);
        QCOMPARE(flyout->primaryActions(), QList<QAction *> { action });
        // Removing an action does not delete it, so the same one can be inserted again below.
        flyout->QWidget::removeAction(action);
        QVERIFY(flyout->primaryActions().isEmpty());
        // With a null "before" action, insertAction() appends, which makes this a second way to
        // add.
        flyout->QWidget::insertAction(nullptr, action);
        QCOMPARE(flyout->primaryActions(), QList<QAction *> { action });
    });
    QTest::newRow("CommandBarFlyout: Flyout::setAnchor") << BaseCall([](QWidget *window) {
        auto *flyout = new ProbeCommandBarFlyout(window);
        flyout->addAction(new QAction(QStringLiteral("Copy"), flyout));
        auto *anchor = new QWidget(window);
        anchor->setGeometry(200, 200, 40, 20);
        anchor->show();
        flyout->showAtPoint(window, QPoint(10, 10));
        // Comes after showAtPoint() on purpose: the anchor set through the base has to replace the
        // placement the flyout was opened with.
        flyout->dialogs_flyouts::Flyout::setAnchor(anchor);
        QCOMPARE(flyout->automaticPositionAnchor(), anchor);
    });

    QTest::newRow("ScrollView: QScrollArea::setWidget") << BaseCall([](QWidget *window) {
        auto *view = new scrolling::ScrollView(window);
        auto *content = new QWidget;
        view->QScrollArea::setWidget(content);
        QCOMPARE(view->contentWidget(), content);
        QCOMPARE(view->QScrollArea::takeWidget(), content);
        QCOMPARE(view->contentWidget(), nullptr);
        // setWidget() handed the content to the scroll area and takeWidget() handed it back, so it
        // has no owner left to delete it.
        delete content;
    });
    QTest::newRow("ScrollView: QScrollArea::setWidgetResizable") << BaseCall([](QWidget *window) {
        auto *view = new scrolling::ScrollView(window);
        view->setContentWidget(new QWidget);
        view->show();
        QSignalSpy changed(view, &scrolling::ScrollView::widgetResizableChanged);
        view->QScrollArea::setWidgetResizable(true);
        QVERIFY(view->widgetResizable());
        // The resize comes before the count, which must still be 1: laying the content out anew is
        // not another change of the property.
        view->resize(300, 200);
        QTRY_COMPARE(changed.count(), 1);
    });

    QTest::newRow("AutoSuggestBox: LineEdit::setClearButtonSize") << BaseCall([](QWidget *window) {
        auto *box = new textfields::AutoSuggestBox(window);
        box->textfields::LineEdit::setClearButtonSize(30);
        QCOMPARE(box->clearButtonSize(), 30);
        // Uses a value other than 30, so the base getter cannot pass with what the first call left
        // behind.
        box->setClearButtonSize(28);
        QCOMPARE(box->textfields::LineEdit::clearButtonSize(), 28);
    });
    QTest::newRow("LineEdit: QLineEdit::setClearButtonEnabled") << BaseCall([](QWidget *window) {
        auto *edit = new textfields::LineEdit(window);
        edit->QLineEdit::setClearButtonEnabled(true);
        QVERIFY(edit->isClearButtonEnabled());
        // One clear button, the edit's own: Qt's is taken back.
        QTRY_VERIFY(!edit->QLineEdit::isClearButtonEnabled());
        // Asked a second time because switching Qt's button off must not switch off the edit's own
        // along with it.
        QVERIFY(edit->isClearButtonEnabled());
        edit->setClearButtonEnabled(false);
        QVERIFY(!edit->isClearButtonEnabled());
    });
    QTest::newRow("TextEdit: QWidget::setFocus") << BaseCall([](QWidget *window) {
        auto *edit = new textfields::TextEdit(window);
        edit->show();
        // A widget gets the keyboard focus only in the active window; without this step and the
        // wait, setFocus() would only mark the edit for later.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        edit->QWidget::setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(edit->isAncestorOf(QApplication::focusWidget()));
    });

    QTest::newRow("CalendarView: QWidget::setLocale") << localeFollowsQt<date_time::CalendarView>();
    QTest::newRow("CalendarDatePicker: QWidget::setLocale") << localeFollowsQt<date_time::CalendarDatePicker>();
    QTest::newRow("DatePicker: QWidget::setLocale") << localeFollowsQt<date_time::DatePicker>();
    QTest::newRow("TimePicker: QWidget::setLocale") << localeFollowsQt<date_time::TimePicker>();
}

void BaseCallsTest::baseCallGivesOneState()
{
    QFETCH(BaseCall, call);
    // Lives for one row and owns the controls made in it, so they are destroyed on return and no
    // row sees another's widgets.
    QWidget window;
    window.resize(640, 480);
    window.show();
    // Returns on failure, so a closure never runs in a window that has not appeared.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A failed check inside returns only from the closure, though Qt Test still records it for the
    // row. Code added after this call would run even then.
    call(&window);
}

ZUZEZUZA_TEST(BaseCallsTest);

#include "tst_basecalls.moc"

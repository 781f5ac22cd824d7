#pragma once

// One table of controls and the widgets they make for themselves (a clear button, a label, an inner
// editor), each taken by the application as a focus slot may take a tool bar's button: moved into
// another window, or deleted. The control is then used every way that reaches its parts. A moved
// widget belongs to its new window: the control neither moves, resizes, shows, hides, enables nor
// fills it, does not delete it with itself, and is not reached by it once the control is gone. A
// deleted one is never reached again.

#include "core/VeloraElement.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace zuzezuza::test {

/// One widget a control makes for itself.
struct InnerWidgetRow
{
    const char *name;
    /// A new control inside @p parent.
    std::function<QWidget *(QWidget *parent)> make;
    /// The widget the application takes.
    std::function<QWidget *(QWidget *control)> find;
    /// The control's own calls that lay out, show or fill that widget.
    std::function<void(QWidget *control)> use;
};

/// The widget of @p control named @p objectName.
inline std::function<QWidget *(QWidget *)> innerWidgetNamed(const char *objectName)
{
    const QLatin1StringView name(objectName);
    return [name](QWidget *control) { return control->findChild<QWidget *>(name); };
}

/// The data table: columns "row" (index into @p rows) and "deleted", one row per widget and way.
inline void addInnerWidgetRows(const QList<InnerWidgetRow> &rows)
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    for (int i = 0; i < rows.size(); ++i) {
        QTest::addRow("%s, moved", rows.at(i).name) << i << false;
        QTest::addRow("%s, deleted", rows.at(i).name) << i << true;
    }
}

namespace detail {

/// What a control could change on a widget it lays out or fills, and on the fields inside it.
inline QVariantList innerWidgetState(const QWidget *widget)
{
    QVariantList state { widget->geometry(), widget->isHidden(), widget->isEnabled() };
    QList<const QWidget *> parts { widget };
    for (const QWidget *child : widget->findChildren<QWidget *>())
        parts << child;
    for (const QWidget *part : parts) {
        if (const auto *edit = qobject_cast<const QLineEdit *>(part))
            state << edit->text();
        if (const auto *slider = qobject_cast<const QAbstractSlider *>(part))
            state << slider->value();
    }
    return state;
}

/// A moved widget goes on in its new window once its former control is gone: painted, typed at, pressed.
inline void useAfterControl(QWidget *widget)
{
    widget->window()->grab();
    QTest::keyClick(widget, Qt::Key_Right);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
    widget->window()->grab();
}

/// Everything that reaches a control's parts: layout, painting, themes, focus, keys, accessibility.
inline void useControl(QWidget *control, const InnerWidgetRow &row)
{
    control->resize(420, 300);
    control->resize(460, 320);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    control->setFocus(Qt::TabFocusReason);
    if (QWidget *focus = QApplication::focusWidget()) {
        QTest::keyClick(focus, Qt::Key_Right);
        QTest::keyClick(focus, Qt::Key_A);
    }
    if (row.use)
        row.use(control);
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control)) {
        for (int i = 0; i < accessible->childCount(); ++i) {
            if (QAccessibleInterface *child = accessible->child(i)) {
                child->text(QAccessible::Name);
                child->state();
            }
        }
    }
    control->setEnabled(false);
    control->setEnabled(true);
    control->hide();
    control->show();
    QCoreApplication::processEvents();
    control->grab();
}

} // namespace detail

inline void runInnerWidgetRow(const QList<InnerWidgetRow> &rows)
{
    QFETCH(int, row);
    QFETCH(bool, deleted);
    const InnerWidgetRow &current = rows.at(row);

    QWidget window;
    window.resize(520, 380);
    auto *layout = new QVBoxLayout(&window);
    QWidget *control = current.make(&window);
    layout->addWidget(control);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPointer<QWidget> taken = current.find(control);
    QVERIFY(taken);

    auto elsewhere = std::make_unique<QWidget>();
    elsewhere->resize(300, 300);
    taken->setParent(elsewhere.get());
    taken->move(3, 5);
    taken->show();
    elsewhere->show();
    QVERIFY(QTest::qWaitForWindowExposed(elsewhere.get()));
    const QVariantList state = detail::innerWidgetState(taken);
    if (deleted) {
        elsewhere.reset();
        QVERIFY(!taken);
    }

    detail::useControl(control, current);
    if (!deleted) {
        QVERIFY(taken);
        QCOMPARE(taken->parentWidget(), elsewhere.get());
        QCOMPARE(detail::innerWidgetState(taken), state);
    }
    delete control;
    if (!deleted) {
        QVERIFY2(taken, "the control deleted a widget another window holds");
        detail::useAfterControl(taken);
        QVERIFY(taken);
    }
}

} // namespace zuzezuza::test

#pragma once

// One table of controls that take widgets, run through the moves that Qt code makes every day: the
// widget handed to control A is then added to another control of the same kind, put into a plain
// widget's layout, given a parent by hand, or deleted. Afterwards A must have let go of it: it counts
// nothing, sizes nothing, and neither its own later calls nor its deletion reach the widget.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "core/MotionPolicy.h"
#include "core/WidgetOwnership.h"
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace zuzezuza::test {

/// How to drive one control that takes widgets.
struct HostingControl
{
    QByteArray name;
    /// A new control inside @p parent, sized by the fixture.
    std::function<QWidget *(QWidget *parent)> make;
    /// Hands @p widget to @p control; true when it took it.
    std::function<bool(QWidget *control, QWidget *widget)> add;
    /// How many hosted widgets the control counts (pages, panes, content: 0 or 1).
    std::function<int(QWidget *control)> count;
    /// Whether the control reports @p widget as one of its own (content(), indexOf() >= 0, …).
    std::function<bool(QWidget *control, const QWidget *widget)> holds;
    /// The control's own later calls that would reach a hosted widget: take, replace, clear.
    std::function<void(QWidget *control)> letGo;
    /// Watches the control's signal for a removal; it must fire once when the widget moves away.
    std::function<std::unique_ptr<QSignalSpy>(QWidget *control)> removalSpy;
    /// The widget to host; a label unless the control takes only widgets of its own kind.
    std::function<QWidget *()> makeWidget = [] { return new QLabel(QStringLiteral("hosted")); };
    /// A Qt stacked layout in or under the control hides a widget that leaves it, as QStackedWidget
    /// does, so a move keeps it hidden.
    bool baseHidesWhatLeaves = false;
    /// The control presents what it hosts only while motion runs (a spatial presentation): the row
    /// keeps the motion policy as it is instead of holding it still.
    bool needsMotion = false;
};

/// The three ownerships with the names rows carry, for controls that take one.
inline constexpr std::pair<velora::WidgetOwnership, const char *> kHostedOwnerships[] = {
    { velora::WidgetOwnership::Owned, "owned" },
    { velora::WidgetOwnership::Reparented, "reparented" },
    { velora::WidgetOwnership::Borrowed, "borrowed" },
};

/// The control a row drives, as its own type.
template<typename Control> Control *hostingControl(QWidget *control)
{
    return static_cast<Control *>(control);
}

enum class HostedMove {
    SameKind, ///< added to another control of the same kind
    Layout, ///< added to a plain widget's layout
    SetParent, ///< given a plain widget as parent by hand
    Deleted, ///< deleted by the application while shown
};

/// The data table: one row per control and move, columns "control" (index into @p controls) and "move".
inline void addHostingRows(const QList<HostingControl> &controls)
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("move");
    static const std::pair<HostedMove, const char *> moves[] = {
        { HostedMove::SameKind, "same kind" },
        { HostedMove::Layout, "layout" },
        { HostedMove::SetParent, "setParent" },
        { HostedMove::Deleted, "deleted" },
    };
    for (int i = 0; i < controls.size(); ++i) {
        for (const auto &[move, moveName] : moves)
            QTest::addRow("%s, %s", controls.at(i).name.constData(), moveName) << i << int(move);
    }
}

/// Runs the row the data table selected; fails through QtTest's macros.
inline void runHostingRow(const QList<HostingControl> &controls)
{
    QFETCH(int, control);
    QFETCH(int, move);
    const HostingControl &row = controls.at(control);
    const auto how = HostedMove(move);

    // Geometry is compared before and after steps: a control still sliding its own pages into place
    // would move them between the two readings.
    struct StillMotion
    {
        velora::MotionPolicy::Mode before = velora::MotionPolicy::instance().mode();
        explicit StillMotion(bool still)
        {
            if (still)
                velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        }
        ~StillMotion() { velora::MotionPolicy::instance().setMode(before); }
    } stillMotion(!row.needsMotion);

    QWidget window;
    window.resize(820, 420);
    QPointer<QWidget> a = row.make(&window);
    QVERIFY(a);
    a->setGeometry(0, 0, 400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int countBefore = row.count(a);
    QPointer<QWidget> widget = row.makeWidget();
    QVERIFY(row.add(a, widget));
    QVERIFY(row.holds(a, widget));
    QCOMPARE(row.count(a), countBefore + 1);
    QCoreApplication::processEvents();
    const bool hiddenWhileHosted = widget->isHidden();
    const std::unique_ptr<QSignalSpy> removal = row.removalSpy ? row.removalSpy(a) : nullptr;

    QPointer<QWidget> b;
    switch (how) {
    case HostedMove::SameKind:
        b = row.make(&window);
        b->setGeometry(410, 0, 400, 400);
        b->show();
        QVERIFY(row.add(b, widget));
        QVERIFY(row.holds(b, widget));
        break;
    case HostedMove::Layout: {
        b = new QWidget(&window);
        b->setGeometry(410, 0, 400, 400);
        auto *layout = new QVBoxLayout(b);
        layout->addWidget(widget);
        b->show();
        break;
    }
    case HostedMove::SetParent:
        b = new QWidget(&window);
        b->setGeometry(410, 0, 400, 400);
        widget->setParent(b);
        widget->setGeometry(7, 9, 120, 60);
        widget->show();
        b->show();
        break;
    case HostedMove::Deleted:
        delete widget;
        break;
    }
    QVERIFY(a);
    if (widget)
        QVERIFY(!row.holds(a, widget));
    QCOMPARE(row.count(a), countBefore);
    if (removal)
        QCOMPARE(removal->count(), 1);
    if (how == HostedMove::Deleted) {
        // The control goes on without it: its later calls and its deletion find nothing.
        a->resize(300, 300);
        QCoreApplication::processEvents();
        if (row.letGo)
            row.letGo(a);
        delete a;
        return;
    }
    QVERIFY(widget);
    // Where the move put it: the other control may keep it in an inner container of its own.
    const QPointer<QWidget> placed = widget->parentWidget();
    QVERIFY(placed);
    if (how == HostedMove::SameKind)
        QVERIFY(b->isAncestorOf(widget));
    else
        QCOMPARE(placed.data(), b.data());
    QCoreApplication::processEvents();
    // A shown parent's layout shows what it is given unless it was hidden on purpose: a widget the
    // control showed must not come out of the move hidden by the control letting go of it.
    if (how == HostedMove::Layout && !hiddenWhileHosted && !row.baseHidesWhatLeaves)
        QVERIFY(widget->isVisible());
    // Nor may it keep a clip the control cut for its own outline.
    if (how != HostedMove::SameKind)
        QVERIFY(widget->mask().isEmpty());
    const QRect geometry = widget->geometry();
    const bool hidden = widget->isHidden();

    // A lays out what it holds: a pass now must leave the widget where its new parent put it.
    a->resize(330, 280);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(widget->parentWidget(), placed.data());
    QCOMPARE(widget->geometry(), geometry);

    if (row.letGo) {
        row.letGo(a);
        QCoreApplication::processEvents();
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), placed.data());
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->isHidden(), hidden);
    }

    delete a;
    QCoreApplication::processEvents();
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), placed.data());
    QCOMPARE(widget->isHidden(), hidden);
    if (how == HostedMove::SameKind)
        QVERIFY(row.holds(b, widget));
    // A control that borrowed the widget, or gives it back to a parent gone meanwhile, leaves it
    // without a parent when it goes, as it should: the row deletes what is left.
    delete b;
    delete widget;
}

} // namespace zuzezuza::test

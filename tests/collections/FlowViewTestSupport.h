/*
 * Builds fixed-size rows, shows them in a FlowView and drives that view with synthetic mouse
 * input, so layout and clicks can be checked by row number. The fixture turns a row into a
 * viewport rectangle or centre point, which the mouse helpers take as it is. The counting delegate
 * is separate and must be set on a view before it sees any calls.
 */
#pragma once

#include "collections/FlowView.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyledItemDelegate>

#include <memory>

namespace flowtest {

using velora::collections::FlowView;

/// Rows sized through Qt::SizeHintRole, named by their row number.
inline std::unique_ptr<QStandardItemModel> sizedModel(const QList<QSize> &sizes)
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int i = 0; i < sizes.size(); ++i) {
        auto *item = new QStandardItem(QString::number(i));
        item->setSizeHint(sizes.at(i));
        model->appendRow(item);
    }
    return model;
}

inline QList<QSize> repeated(int count, QSize size) { return QList<QSize>(count, size); }

/// Sizes rows without a size role and counts how often it was asked, i.e. how many items were laid out.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize size { 50, 30 };
    // Mutable because sizeHint() is const in the base class yet has to count.
    mutable int sizeHints = 0;
    std::function<void(const QModelIndex &)> onSizeHint;
    std::function<void(const QStyleOptionViewItem &, const QModelIndex &)> onPaint;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        ++sizeHints;
        if (onSizeHint)
            onSizeHint(index);
        return size;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (onPaint)
            onPaint(option, index);
        // The hook runs first, so it sees the option as the view passed it, before the base class
        // draws.
        QStyledItemDelegate::paint(painter, option, index);
    }
};

inline void sendToFlow(FlowView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Item views take mouse input on their viewport, so the event goes there and pos is in
    // viewport coordinates.
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(vp, &event);
}

inline void clickFlow(FlowView *view, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendToFlow(view, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    // Qt reports the buttons still held after the event, hence NoButton on release.
    sendToFlow(view, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

/// A shown view over a model of the given item sizes.
struct FlowFixture
{
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<FlowView> view = std::make_unique<FlowView>();

    explicit FlowFixture(const QList<QSize> &sizes, QSize viewSize = QSize(300, 400))
        : model(sizedModel(sizes))
    {
        view->setModel(model.get());
        view->resize(viewSize);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // The view goes before the model it points to.
    ~FlowFixture() { view.reset(); }

    QModelIndex index(int row) const { return model->index(row, 0); }
    QRect rect(int row) const { return view->visualRect(index(row)); }
    // Integer centre: a 50x30 rectangle at 0,0 gives 24,14.
    QPoint centre(int row) const { return rect(row).center(); }
};

} // namespace flowtest

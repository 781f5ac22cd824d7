/*
 * Puts a GridView over a one-column model of numbered items and drives it with hand-made mouse
 * events. A test builds a GridFixture, clicks at centre(row) through clickGrid(), and reads the
 * resulting sequence of texts with order(). The events go straight to the viewport and are handled
 * before the helper returns.
 */
#pragma once

#include "collections/GridView.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

namespace gridtest {

using velora::collections::GridView;

inline std::unique_ptr<QStandardItemModel> letters(int count)
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int i = 0; i < count; ++i) {
        auto *item = new QStandardItem(QString::number(i));
        // Icon mode sizes items by their hint, not by the grid; make them fill the cells of Fixture.
        item->setSizeHint(QSize(60, 40));
        model->appendRow(item);
    }
    return model;
}

// Reads the first column below parent from top to bottom; the default invalid parent means the top
// level, and a parent without rows gives an empty list.
inline QStringList order(const QStandardItemModel &model, const QModelIndex &parent = {})
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(parent); ++r)
        texts << model.index(r, 0, parent).data().toString();
    return texts;
}

inline void sendToGrid(GridView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(vp, &event);
}

inline void clickGrid(GridView *view, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendToGrid(view, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    // The released button is named as the cause but no longer counted among the held ones, as Qt
    // reports a real release.
    sendToGrid(view, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A view of cells 60 x 40 (pitch 64 x 44) wide enough for four columns.
struct GridFixture
{
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<GridView> view = std::make_unique<GridView>();

    // The default width is 4 * 64 + 10 = 266: four pitches take 256, and the spare 10 is too
    // little for a fifth.
    explicit GridFixture(int count = 6, QSize size = QSize(4 * 64 + 10, 300))
        : model(letters(count))
    {
        view->setCellSize(QSize(60, 40));
        view->setModel(model.get());
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // The view must go before the model it points to, whatever order the members are declared in.
    ~GridFixture() { view.reset(); }

    QRect rect(int row) const { return view->visualRect(model->index(row, 0, view->rootIndex())); }
    QPoint centre(int row) const { return rect(row).center(); }
};

} // namespace gridtest
